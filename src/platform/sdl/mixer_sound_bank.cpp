// Chunks built from our PCM, converted to the device's format on the worker; plays take a free channel each.
#include "platform/sdl/mixer_sound_bank.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/clip.hpp"
#include "platform/sdl/diagnostics.hpp"

namespace morvane {
namespace {

// playChunk doubles the channels up to this cap: 32, 64, 128, then 256.
constexpr int kMaxMixChannels = 256;

// A chunk that owns a copy of bytes; Mix_FreeChunk frees both.
Mix_Chunk* ownedChunk(const Uint8* bytes, Uint32 len) {
    auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    // An empty buffer still gets one byte, so that null here can mean only a failed allocation.
    auto* buf = static_cast<Uint8*>(SDL_malloc(len ? len : 1));
    if (!c || !buf) {
        SDL_free(c);
        SDL_free(buf);
        return nullptr;
    }
    std::memcpy(buf, bytes, len);
    // With allocated set, Mix_FreeChunk releases abuf through SDL_free, so the buffer has to come
    // from SDL_malloc.
    c->allocated = 1;
    c->abuf = buf;
    c->alen = len;
    c->volume = MIX_MAX_VOLUME;
    return c;
}

}  // namespace

// The mixer counts repeats after the first pass: 3 plays become 2, while 0, 1 and negative counts
// become 0.
int mixerLoops(std::int32_t loops) {
    if (loops >= kForever) return -1;
    return loops <= 1 ? 0 : loops - 1;
}

// Whole passes already gone are taken off the elapsed time, and the remainder is counted from
// fromMs. A 1000 ms sound from 200 ms with 3 plays has an 800 ms segment: after 1000 ms one pass
// is done, so it stands at 400 ms with 2 plays left; at 2400 ms it is over.
PlayPosition positionAfter(double lengthMs, double fromMs, std::int32_t loops, double elapsedMs) {
    fromMs = std::max(fromMs, 0.0);
    const double segment = lengthMs - fromMs;
    // Written as a negation so that a NaN length counts as over too.
    if (!(segment > 0)) return {true, 0, 0};
    const bool endless = loops >= kForever;
    const std::int32_t plays = std::max<std::int32_t>(loops, 1);
    if (!(elapsedMs > 0)) return {false, fromMs, endless ? kForever : plays};
    const double done = std::floor(elapsedMs / segment);
    // This test also keeps the cast below in range: a finite play gets there only with done
    // smaller than plays.
    if (!endless && done >= plays) return {true, 0, 0};
    return {false, fromMs + (elapsedMs - done * segment), endless ? kForever : plays - std::int32_t(done)};
}

// Owns bytes from SDL_malloc until a chunk takes them.
struct MixerSoundBank::Converted {
    Uint8* bytes = nullptr;
    Uint32 len = 0;
    // Frees nothing once chunkOwning has taken the buffer, as bytes is null by then.
    ~Converted() { SDL_free(bytes); }
};

namespace {

// Our PCM in the device's format; null when there is nothing to play.
std::shared_ptr<MixerSoundBank::Converted> convert(const Pcm& pcm, SDL_AudioFormat format, int channels, int rate) {
    if (pcm.samples.empty() || pcm.channels <= 0 || pcm.channels > 8 || pcm.rate <= 0) return nullptr;
    Uint32 len = Uint32(pcm.samples.size() * sizeof(std::int16_t));
    SDL_AudioCVT cvt;
    // Negative means the conversion is impossible, 0 that the formats already match, and positive
    // that SDL_ConvertAudio has to run.
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(pcm.channels), pcm.rate, format, Uint8(channels), rate);
    if (need < 0) return nullptr;
    auto out = std::make_shared<MixerSoundBank::Converted>();
    // SDL converts in place, so the buffer must hold the largest intermediate stage, len_mult
    // times the input.
    std::size_t room = std::size_t(len) * std::size_t(need ? cvt.len_mult : 1);
    out->bytes = static_cast<Uint8*>(SDL_malloc(room ? room : 1));
    if (!out->bytes) return nullptr;
    std::memcpy(out->bytes, pcm.samples.data(), len);
    out->len = len;
    if (need > 0) {
        cvt.buf = out->bytes;
        cvt.len = int(len);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        // The converted length can be smaller than the room allocated; only this much is sound.
        out->len = Uint32(cvt.len_cvt);
    }
    return out;
}

// Moves the buffer into a chunk without copying it. If the chunk cannot be allocated, the bytes
// stay with c, whose destructor frees them.
Mix_Chunk* chunkOwning(MixerSoundBank::Converted& c) {
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) return nullptr;
    chunk->allocated = 1;
    chunk->abuf = std::exchange(c.bytes, nullptr);
    chunk->alen = c.len;
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

MixerSoundBank::MixerSoundBank(SoundSource source, MsClock clock) : clock_(std::move(clock)) {
    if (!clock_) {
        auto t0 = std::chrono::steady_clock::now();
        clock_ = [t0] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
    }
    // Audio is started here, apart from video: a missing or misspelt driver only silences the game.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tell(std::string("cannot start audio (") + SDL_GetError() + "), running silent");
            return;
        }
        ownsAudio_ = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        tell(std::string("no audio device (") + Mix_GetError() + "), running silent");
        if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
        return;
    }
    open_ = true;
    // Sounds are converted to what the mixer reports, which can differ from what was asked for.
    Mix_QuerySpec(&rate_, &format_, &channels_);
    mixChannels_ = Mix_AllocateChannels(32);
    std::vector<std::promise<std::shared_ptr<Converted>>> made(source.names.size());
    // Each future is taken before its promise moves to the worker, and coming_ then stays with the
    // bank's own thread.
    for (std::size_t i = 0; i < made.size(); ++i) coming_.emplace_back(source.names[i], made[i].get_future());
    // One sound at a time, so a quit waits for one sound at most; promises left unkept read as silence.
    worker_ = std::thread([this, source = std::move(source), made = std::move(made), format = format_,
                           channels = channels_, rate = rate_]() mutable {
        // The atomic stop_ is the one member the worker reads; everything else it uses was
        // captured by value.
        for (std::size_t i = 0; i < made.size() && !stop_; ++i) {
            try {
                made[i].set_value(source.synthesize
                                      ? convert(source.synthesize(source.names[i], rate), format, channels, rate)
                                      : nullptr);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so a sound that
                // fails becomes a silent one.
                made[i].set_value(nullptr);
            }
        }
    });
}

MixerSoundBank::~MixerSoundBank() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    // Without a device no worker was started, and the constructor has already undone its own audio
    // start.
    if (!open_) return;
    // Playing channels read from the chunks' buffers, so they stop before any chunk is freed.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : offsets_) Mix_FreeChunk(c);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (Mix_Chunk* c : lateLoops_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSoundBank::poll() {
    if (coming_.empty()) return;
    // Read once, so that all plays released by this call are measured against the same moment.
    double now = clock_();
    for (auto it = coming_.begin(); it != coming_.end();) {
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        std::shared_ptr<Converted> c;
        try {
            c = it->second.get();
        } catch (const std::future_error&) {
            // The worker stopped before this sound.
        }
        std::string name = std::move(it->first);
        it = coming_.erase(it);
        // A failed sound gets a null entry, which tells play() that it is settled and not worth
        // waiting for.
        chunks_[name] = c ? chunkOwning(*c) : nullptr;
        // Plays asked for meanwhile start where they would stand now, in the order asked.
        std::vector<Pending> waiting;
        auto mine =
            std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.asset != name; });
        waiting.assign(std::make_move_iterator(mine), std::make_move_iterator(pending_.end()));
        pending_.erase(mine, pending_.end());
        // A play asked for at 500 ms whose sound is taken at 800 ms starts 300 ms late.
        for (const Pending& p : waiting) start(p.asset, p.fromMs, p.loops, now - p.askedAtMs);
    }
}

Mix_Chunk* MixerSoundBank::chunkFrom(const std::string& asset, double fromMs) {
    auto found = chunks_.find(asset);
    Mix_Chunk* whole = found != chunks_.end() ? found->second : nullptr;
    if (!whole || !(fromMs > 0)) return whole;
    int frameBytes = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
    // Rounded down to whole frames, so the cut never splits a sample or swaps the channels.
    double frames = std::floor(fromMs * rate_ / 1000.0);
    // Compared as doubles before the cast, since a huge fromMs would not fit in Uint32.
    if (frames * frameBytes >= double(whole->alen)) return nullptr;  // starts past its end
    auto offset = Uint32(frames) * Uint32(frameBytes);
    // Keyed by byte offset, so start times that fall in the same frame share one copy.
    auto key = std::make_pair(asset, offset);
    auto it = offsets_.find(key);
    if (it != offsets_.end()) return it->second;
    Mix_Chunk* c = ownedChunk(whole->abuf + offset, whole->alen - offset);
    offsets_[key] = c;
    return c;
}

// Channel -1 takes any free one; ticks limits the play in milliseconds, with -1 for no limit.
bool MixerSoundBank::playChunk(Mix_Chunk* c, int mixLoops, int ticks) {
    if (Mix_PlayChannelTimed(-1, c, mixLoops, ticks) >= 0) return true;
    // Every channel busy: overlapping plays are never dropped, so grow the mixer.
    if (mixChannels_ >= kMaxMixChannels) return false;
    mixChannels_ = Mix_AllocateChannels(mixChannels_ * 2);
    return Mix_PlayChannelTimed(-1, c, mixLoops, ticks) >= 0;
}

void MixerSoundBank::start(const std::string& asset, double fromMs, std::int32_t loops, double lateMs) {
    auto found = chunks_.find(asset);
    Mix_Chunk* whole = found != chunks_.end() ? found->second : nullptr;
    if (!whole) return;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
    const double lengthMs = double(whole->alen / Uint32(frameBytes)) * 1000.0 / rate_;
    const PlayPosition p = positionAfter(lengthMs, fromMs, loops, lateMs);
    if (p.over) return;
    auto byteAt = [&](double ms) {
        return std::min(Uint32(std::floor(ms * rate_ / 1000.0)) * Uint32(frameBytes), whole->alen);
    };
    const Uint32 from = byteAt(std::max(fromMs, 0.0)), at = byteAt(p.atMs);
    // The play still stands on the first frame of its segment, so the plain chunk can loop by
    // itself.
    if (at <= from) {
        if (Mix_Chunk* c = chunkFrom(asset, fromMs)) playChunk(c, mixerLoops(p.playsLeft), -1);
        return;
    }
    if (p.playsLeft == 1) {
        if (Mix_Chunk* c = chunkFrom(asset, p.atMs)) playChunk(c, 0, -1);
        return;
    }
    // Repeats after a late start: the segment turned to begin where the play stands, cut after the last repeat.
    std::vector<Uint8> turned(whole->abuf + at, whole->abuf + whole->alen);
    // With the segment from 200 to 1000 ms and the play at 400, this holds 400 to 1000 followed by
    // 200 to 400, and looping it runs on without a gap.
    turned.insert(turned.end(), whole->abuf + from, whole->abuf + at);
    Mix_Chunk* c = ownedChunk(turned.data(), Uint32(turned.size()));
    if (!c) return;
    // Each late start has its own turn, so these chunks are not shared; they are kept until the
    // destructor frees them.
    lateLoops_.push_back(c);
    if (p.playsLeft >= kForever) {
        playChunk(c, -1, -1);
        return;
    }
    // Two plays left at 400 ms last 600 + 800 = 1400 ms, but two passes of the turned chunk last
    // 1600. The time limit cuts the extra 200 ms.
    const double segmentMs = double((whole->alen - from) / Uint32(frameBytes)) * 1000.0 / rate_;
    const double restMs =
        double((whole->alen - at) / Uint32(frameBytes)) * 1000.0 / rate_ + (p.playsLeft - 1) * segmentMs;
    playChunk(c, p.playsLeft - 1, int(std::min(std::ceil(restMs), 2.0e9)));
}

void MixerSoundBank::play(const std::string& asset, double fromMs, std::int32_t loops) {
    if (!open_) return;
    // Taking finished sounds first lets earlier waiting plays of this asset start before the new
    // one.
    poll();
    if (chunks_.count(asset)) {
        start(asset, fromMs, loops, 0);
        return;
    }
    // A name that is neither made nor coming is ignored, as nothing would ever release its play.
    bool coming = std::any_of(coming_.begin(), coming_.end(), [&](const auto& c) { return c.first == asset; });
    if (coming) pending_.push_back({asset, fromMs, loops, clock_()});
}

void MixerSoundBank::stopAll() {
    if (!open_) return;
    // Waiting plays go too, or a later poll() would start them after the stop.
    pending_.clear();
    Mix_HaltChannel(-1);
}

}  // namespace morvane
