// Chunks built from our PCM, converted to the device's format; plays take a free channel each.
#include "platform/sdl/mixer_sound_bank.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/sounds.hpp"
#include "platform/clip.hpp"

namespace morvane {
namespace {

constexpr int kMaxMixChannels = 256;

// A chunk that owns a copy of bytes; Mix_FreeChunk frees both.
Mix_Chunk* ownedChunk(const Uint8* bytes, Uint32 len) {
    auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    auto* buf = static_cast<Uint8*>(SDL_malloc(len ? len : 1));
    if (!c || !buf) {
        SDL_free(c);
        SDL_free(buf);
        return nullptr;
    }
    std::memcpy(buf, bytes, len);
    c->allocated = 1;
    c->abuf = buf;
    c->alen = len;
    c->volume = MIX_MAX_VOLUME;
    return c;
}

}  // namespace

int mixerLoops(std::int32_t loops) {
    if (loops >= kForever) return -1;
    return loops <= 1 ? 0 : loops - 1;
}

MixerSoundBank::MixerSoundBank() {
    // Audio is started here, apart from video: a missing or misspelt driver only silences the game.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "morvane: cannot start audio (%s), running silent\n", SDL_GetError());
            return;
        }
        ownsAudio_ = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "morvane: no audio device (%s), running silent\n", Mix_GetError());
        if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
        return;
    }
    open_ = true;
    Mix_QuerySpec(&rate_, &format_, &channels_);
    mixChannels_ = Mix_AllocateChannels(32);
    synthesis_ = std::async(std::launch::async, [rate = rate_] {
        std::map<std::string, assets::Pcm> all;
        for (std::string_view n : assets::soundNames()) all.emplace(std::string(n), assets::synthesize(n, rate));
        return all;
    });
}

MixerSoundBank::~MixerSoundBank() {
    if (synthesis_.valid()) synthesis_.wait();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : offsets_) Mix_FreeChunk(c);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSoundBank::loadAll() {
    if (!open_) return;
    for (std::string_view n : assets::soundNames()) chunk(std::string(n));
}

Mix_Chunk* MixerSoundBank::chunk(const std::string& asset) {
    auto it = chunks_.find(asset);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* made = nullptr;
    if (synthesis_.valid()) pcm_ = synthesis_.get();
    auto found = pcm_.find(asset);
    assets::Pcm pcm = found != pcm_.end() ? std::move(found->second) : assets::synthesize(asset, rate_);
    if (found != pcm_.end()) pcm_.erase(found);
    if (!pcm.samples.empty() && pcm.channels > 0 && pcm.rate > 0) {
        SDL_AudioCVT cvt;
        Uint32 len = Uint32(pcm.samples.size() * sizeof(std::int16_t));
        int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(pcm.channels), pcm.rate, format_, Uint8(channels_), rate_);
        if (need == 0) {
            made = ownedChunk(reinterpret_cast<const Uint8*>(pcm.samples.data()), len);
        } else if (need > 0) {
            std::vector<Uint8> buf(std::size_t(len) * std::size_t(cvt.len_mult));
            std::memcpy(buf.data(), pcm.samples.data(), len);
            cvt.buf = buf.data();
            cvt.len = int(len);
            if (SDL_ConvertAudio(&cvt) == 0) made = ownedChunk(buf.data(), Uint32(cvt.len_cvt));
        }
    }
    chunks_[asset] = made;
    return made;
}

Mix_Chunk* MixerSoundBank::chunkFrom(const std::string& asset, double fromMs) {
    Mix_Chunk* whole = chunk(asset);
    if (!whole || !(fromMs > 0)) return whole;
    int frameBytes = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
    double frames = std::floor(fromMs * rate_ / 1000.0);
    if (frames * frameBytes >= double(whole->alen)) return nullptr;  // starts past its end
    auto offset = Uint32(frames) * Uint32(frameBytes);
    auto key = std::make_pair(asset, offset);
    auto it = offsets_.find(key);
    if (it != offsets_.end()) return it->second;
    Mix_Chunk* c = ownedChunk(whole->abuf + offset, whole->alen - offset);
    offsets_[key] = c;
    return c;
}

void MixerSoundBank::play(const std::string& asset, double fromMs, std::int32_t loops) {
    if (!open_) return;
    Mix_Chunk* c = chunkFrom(asset, fromMs);
    if (!c) return;
    int mixLoops = mixerLoops(loops);
    if (Mix_PlayChannel(-1, c, mixLoops) >= 0) return;
    // Every channel busy: overlapping plays are never dropped, so grow the mixer.
    if (mixChannels_ >= kMaxMixChannels) return;
    mixChannels_ = Mix_AllocateChannels(mixChannels_ * 2);
    Mix_PlayChannel(-1, c, mixLoops);
}

void MixerSoundBank::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace morvane
