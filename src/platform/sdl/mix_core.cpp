/*
 * Mixes interleaved stereo float blocks from two kinds of play: sounds held whole as 16-bit
 * samples, and streams read as the block needs them. Each render adds both onto silence and sends
 * the sum through one limiter. Sounds that end are erased there, while ended streams stay listed
 * until a later play or stopAll hands them to the caller. Nothing here locks, so calls on one core
 * must not overlap.
 */
#include "platform/sdl/mix_core.hpp"

#include <algorithm>
#include <cmath>

#include "platform/play_count.hpp"

namespace morvane {

// The share of the gap to unity regained per frame: 100 ms at 44100 Hz is 4410 frames, giving
// about 0.000227, and the gap shrinks to 37% in that time.
Limiter::Limiter(int rate, double releaseMs)
    : release_(float(1.0 - std::exp(-1000.0 / (std::max(releaseMs, 1.0) * std::max(rate, 1))))) {}

void Limiter::process(float* s, std::size_t frames) {
    for (std::size_t k = 0; k < frames; ++k) {
        float& l = s[2 * k];
        float& r = s[2 * k + 1];
        // A NaN from a broken sound must not reach the device.
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        const float peak = std::max(std::abs(l), std::abs(r));
        // Back towards unity, never above what keeps this frame under the ceiling.
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // A loud frame cuts the gain at once, recovery is gradual. One gain for both channels
        // keeps the stereo balance, and it carries over between blocks.
        gain_ = std::min(allowed, gain_ + (1.0f - gain_) * release_);
        // The clamp only takes the last rounding off.
        l = std::clamp(l * gain_, -kCeiling, kCeiling);
        r = std::clamp(r * gain_, -kCeiling, kCeiling);
    }
}

MixCore::MixCore(int rate, std::size_t blockFrames) : rate_(rate), scratch_(2 * blockFrames), limiter_(rate) {
    sounds_.reserve(64);
    streams_.reserve(4);
}

// The first pass starts at `at`, repeats at `from`. Both must lie inside the sound, or render's
// loop could get n = 0 and never finish.
void MixCore::play(std::shared_ptr<const MadeSound> sound, std::size_t from, std::size_t at, std::int32_t plays) {
    if (!sound || plays <= 0 || from >= sound->frames() || at >= sound->frames()) return;
    sounds_.push_back({std::move(sound), at, from, plays});
}

StreamPlay skipAhead(std::unique_ptr<PcmStream> stream, std::size_t skip, std::int32_t plays) {
    if (!stream || plays <= 0) return {};
    const std::size_t pass = stream->passFrames();
    if (pass == 0 || (plays < kForever && skip >= pass * std::size_t(plays))) return {};
    std::vector<float> drop(2 * 1024);
    // Skipping costs a real read of every frame. With a pass of 1000, 3 plays and skip 2500, it
    // drops 1024, 1024 and 452, leaving 500.
    for (std::size_t left = skip; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 1024);
        stream->read(drop.data(), n);
        left -= n;
    }
    const std::int64_t framesLeft = plays >= kForever ? -1 : std::int64_t(pass) * plays - std::int64_t(skip);
    return {std::move(stream), framesLeft};
}

void MixCore::play(StreamPlay stream, std::vector<StreamPlay>& ended) {
    const auto over = [](const StreamPlay& p) { return p.framesLeft == 0; };
    for (StreamPlay& p : streams_)
        if (over(p)) ended.push_back(std::move(p));
    streams_.erase(std::remove_if(streams_.begin(), streams_.end(), over), streams_.end());
    if (stream.stream && stream.framesLeft != 0) streams_.push_back(std::move(stream));
}

std::size_t MixCore::playing() const {
    return sounds_.size() + std::size_t(std::count_if(streams_.begin(), streams_.end(),
                                                      [](const StreamPlay& p) { return p.framesLeft != 0; }));
}

// `dropped` must come in empty: the swap would make its contents the playing streams.
void MixCore::stopAll(std::vector<StreamPlay>& dropped) {
    sounds_.clear();
    dropped.swap(streams_);
}

void MixCore::render(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (SoundPlay& p : sounds_) {
        const std::vector<std::int16_t>& s = p.sound->samples;
        const std::size_t length = p.sound->frames();
        // One block may span several passes: length 100, from 40, pos 90, 3 plays and 200 frames
        // give 10 + 60 + 60, then silence.
        for (std::size_t k = 0; k < frames && p.plays > 0;) {
            const std::size_t n = std::min(frames - k, length - p.pos);
            const std::int16_t* from = s.data() + 2 * p.pos;
            float* to = out + 2 * k;
            for (std::size_t j = 0; j < 2 * n; ++j) to[j] += float(from[j]) * (1.0f / 32768.0f);
            k += n;
            p.pos += n;
            if (p.pos == length) {
                if (p.plays < kForever) --p.plays;
                p.pos = p.from;
            }
        }
    }
    sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(), [](const SoundPlay& p) { return p.plays <= 0; }),
                  sounds_.end());
    if (scratch_.size() < 2 * frames) scratch_.resize(2 * frames);
    for (StreamPlay& p : streams_) {
        if (p.framesLeft == 0) continue;  // ended: freed by the next play, away from this thread
        const std::size_t n = p.framesLeft < 0 ? frames : std::min<std::size_t>(frames, std::size_t(p.framesLeft));
        p.stream->read(scratch_.data(), n);
        for (std::size_t j = 0; j < 2 * n; ++j) out[j] += scratch_[j];
        if (p.framesLeft > 0) p.framesLeft -= std::int64_t(n);
    }
    limiter_.process(out, frames);
}

}  // namespace morvane
