// Sounds converted to the mixer's stereo on the worker; the device's thread asks the mixer for blocks.
#include "platform/sdl/device_sound_bank.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/play_count.hpp"
#include "platform/sdl/diagnostics.hpp"
#include "platform/sdl/quiet_alsa.hpp"

namespace morvane {

// Each play runs from fromMs to the end, so a repeat goes back to fromMs and not to zero. With
// lengthMs 1000, fromMs 200, loops 3 and elapsedMs 1700, a play lasts 800 ms: two are done, the
// third stands at 300 and one play is left, the current one included. At 2400 ms it is over.
PlayPosition positionAfter(double lengthMs, double fromMs, std::int32_t loops, double elapsedMs) {
    fromMs = std::max(fromMs, 0.0);
    const double segment = lengthMs - fromMs;
    // Negated so that a NaN length or offset ends here too, as does an offset at or past the end;
    // the division below needs a positive segment.
    if (!(segment > 0)) return {true, 0, 0};
    const bool endless = loops >= kForever;
    // Zero or a negative count still plays once.
    const std::int32_t plays = std::max<std::int32_t>(loops, 1);
    if (!(elapsedMs > 0)) return {false, fromMs, endless ? kForever : plays};
    const double done = std::floor(elapsedMs / segment);
    if (!endless && done >= plays) return {true, 0, 0};
    return {false, fromMs + (elapsedMs - done * segment), endless ? kForever : plays - std::int32_t(done)};
}

namespace {

// Our PCM as the mixer's 16-bit stereo at rate; null when there is nothing to play.
std::shared_ptr<MadeSound> convert(const Pcm& pcm, int rate) {
    // Uint8 holds the channel count below, and the upper bound keeps it in range.
    if (pcm.samples.empty() || pcm.channels <= 0 || pcm.channels > 8 || pcm.rate <= 0) return nullptr;
    const auto len = int(pcm.samples.size() * sizeof(std::int16_t));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(pcm.channels), pcm.rate, AUDIO_S16SYS, 2, rate) < 0) return nullptr;
    // SDL converts in place, so the buffer needs room for the largest intermediate step, len_mult
    // times the input.
    std::vector<Uint8> buf(std::size_t(len) * std::size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(buf.data(), pcm.samples.data(), std::size_t(len));
    cvt.buf = buf.data();
    cvt.len = len;
    // When the input already has the wanted format, no conversion runs and the input length
    // stands.
    int outLen = len;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        outLen = cvt.len_cvt;
    }
    auto out = std::make_shared<MadeSound>();
    // Rounded down to whole stereo frames: 10 bytes are 5 samples, of which 4 are kept.
    out->samples.resize(std::size_t(outLen) / sizeof(std::int16_t) / 2 * 2);
    std::memcpy(out->samples.data(), buf.data(), out->samples.size() * sizeof(std::int16_t));
    return out->samples.empty() ? nullptr : out;
}

}  // namespace

DeviceSoundBank::DeviceSoundBank(SoundSource source, MsClock clock, bool openNow)
    : source_(std::move(source)), clock_(std::move(clock)) {
    if (!clock_) {
        auto t0 = std::chrono::steady_clock::now();
        clock_ = [t0] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
    }
    // Until openDevice has run, play only queues the sounds it knows, with the time they were
    // asked for.
    if (openNow) openDevice();
}

void DeviceSoundBank::openDevice() {
    if (tried_) return;
    // Set before the attempt, so a failure is not tried again; tried_ without a device_ is what
    // play takes as silent.
    tried_ = true;
    // Without a sound card libasound would speak for itself; the game's one line says enough, but --verbose
    // lets it speak.
    std::optional<QuietAlsa> quiet;
    if (!verbose()) quiet.emplace();
    // Audio starts apart from video: a missing or misspelt driver only silences the game.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tell(std::string("cannot start audio (") + SDL_GetError() + "), running silent");
            pending_.clear();
            return;
        }
        // The destructor shuts the audio subsystem down only if it was started here.
        ownsAudio_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceSoundBank::fill;
    want.userdata = this;
    // SDL converts format and channels itself; the sounds are made at the device's own rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        tell(std::string("no audio device (") + SDL_GetError() + "), running silent");
        pending_.clear();
        return;
    }
    rate_ = have.freq;
    // Must exist before the device is unpaused below, since fill uses core_ without a check.
    core_ = std::make_unique<MixCore>(rate_, have.samples);
    // One promise per name; poll collects the matching futures from coming_ as the worker fulfils
    // them.
    std::vector<std::promise<std::shared_ptr<MadeSound>>> made(source_.names.size());
    for (std::size_t i = 0; i < made.size(); ++i) coming_.emplace_back(source_.names[i], made[i].get_future());
    // One sound at a time, so a quit waits for one short sound at most; the thread ends when all are made.
    worker_ = std::thread([this, made = std::move(made), rate = rate_]() mutable {
        for (std::size_t i = 0; i < made.size(); ++i) {
            std::shared_ptr<MadeSound> c;
            // Once stop_ is set the remaining sounds are skipped, but their promises are still
            // fulfilled, with null.
            if (!stop_) {
                // An exception leaving the thread would end the program; a sound that throws
                // becomes null instead and stays silent.
                try {
                    c = source_.synthesize ? convert(source_.synthesize(source_.names[i], rate), rate) : nullptr;
                } catch (...) {
                }
            }
            made[i].set_value(std::move(c));
        }
    });
    SDL_PauseAudioDevice(device_, 0);
    // Streamed sounds need no worker, so those queued before the device opened can start at once.
    poll();
}

DeviceSoundBank::~DeviceSoundBank() {
    // The worker goes first, then the device, so that no callback runs any more when core_ is
    // destroyed with the members.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL DeviceSoundBank::fill(void* self, Uint8* stream, int len) {
    auto* bank = static_cast<DeviceSoundBank*>(self);
    // A stereo float frame is 8 bytes, so a len of 8192 asks for 1024 frames.
    bank->core_->render(reinterpret_cast<float*>(stream), std::size_t(len) / (2 * sizeof(float)));
}

std::size_t DeviceSoundBank::playing() const {
    if (!device_) return 0;
    std::size_t n = 0;
    locked([&] { n = core_->playing(); });
    return n;
}

bool DeviceSoundBank::knows(const std::string& asset) const {
    return std::find(source_.names.begin(), source_.names.end(), asset) != source_.names.end() ||
           std::find(source_.streamed.begin(), source_.streamed.end(), asset) != source_.streamed.end();
}

void DeviceSoundBank::poll() {
    if (coming_.empty()) {
        if (worker_.joinable()) worker_.join();  // it has returned already
        if (pending_.empty() || !device_) return;
    }
    // Read once, so plays asked for at the same moment are equally late and stay in step.
    double now = clock_();
    for (auto it = coming_.begin(); it != coming_.end();) {
        // A zero wait only asks whether the sound is ready and never holds up the caller.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        // A null result is stored as well: it counts as made, so plays waiting for it leave the
        // queue and start drops them.
        made_[it->first] = it->second.get();
        it = coming_.erase(it);
    }
    if (!device_) return;
    // Plays asked for meanwhile start where they would stand now, in the order asked.
    std::vector<Pending> ready;
    // Those still waiting for the worker move to the front and stay queued; the rest, made or
    // streamed, are taken out before they start.
    auto waiting = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return !made_.count(p.asset) && std::find(source_.streamed.begin(), source_.streamed.end(), p.asset) ==
                                            source_.streamed.end();
    });
    ready.assign(std::make_move_iterator(waiting), std::make_move_iterator(pending_.end()));
    pending_.erase(waiting, pending_.end());
    for (const Pending& p : ready) start(p.asset, p.fromMs, p.loops, now - p.askedAtMs);
}

void DeviceSoundBank::start(const std::string& asset, double fromMs, std::int32_t loops, double lateMs) {
    // At 44100 Hz, 250 ms is frame 11025; negative times give frame 0.
    auto frameAt = [&](double ms) { return std::size_t(std::max(0.0, std::floor(ms * rate_ / 1000.0))); };
    if (std::find(source_.streamed.begin(), source_.streamed.end(), asset) != source_.streamed.end()) {
        std::unique_ptr<PcmStream> s = source_.stream ? source_.stream(asset, rate_) : nullptr;
        if (!s || s->rate() != rate_) return;
        const double passMs = double(s->passFrames()) * 1000.0 / rate_;
        // A stream's repeats follow each other whole; an offset counts once, from its start.
        const PlayPosition p = positionAfter(passMs, 0, loops, std::max(fromMs, 0.0) + std::max(lateMs, 0.0));
        if (p.over) return;
        // Skipping may take a while, so it is done before the lock is taken.
        StreamPlay ready = skipAhead(std::move(s), frameAt(p.atMs), p.playsLeft);
        std::vector<StreamPlay> ended;  // freed once the lock is let go
        ended.reserve(4);
        locked([&] { core_->play(std::move(ready), ended); });
        return;
    }
    auto found = made_.find(asset);
    if (found == made_.end() || !found->second) return;
    std::shared_ptr<const MadeSound> sound = found->second;
    const double lengthMs = double(sound->frames()) * 1000.0 / rate_;
    const PlayPosition p = positionAfter(lengthMs, fromMs, loops, lateMs);
    if (p.over) return;
    // Two positions: the frame repeats go back to, and the frame to begin at now, which is further
    // on when the play is late.
    locked([&] { core_->play(std::move(sound), frameAt(std::max(fromMs, 0.0)), frameAt(p.atMs), p.playsLeft); });
}

void DeviceSoundBank::play(const std::string& asset, double fromMs, std::int32_t loops) {
    if (tried_ && !device_) return;  // silent
    // Earlier plays that have become ready start before this one, and a sound finished just now is
    // found below.
    poll();
    if (device_ && (made_.count(asset) || std::find(source_.streamed.begin(), source_.streamed.end(), asset) !=
                                              source_.streamed.end())) {
        start(asset, fromMs, loops, 0);
        return;
    }
    // An unknown name is dropped here, since nothing would ever take it out of the queue.
    if (knows(asset)) pending_.push_back({asset, fromMs, loops, clock_()});
}

void DeviceSoundBank::stopAll() {
    // Queued plays go too, or a later poll would start them after the stop.
    pending_.clear();
    if (!device_) return;
    std::vector<StreamPlay> dropped;
    dropped.reserve(4);  // the mixer keeps this buffer for the next streams
    locked([&] { core_->stopAll(dropped); });
}

}  // namespace morvane
