// The game's own mixer: plays of made sounds and of streams summed in float, then a peak limiter, so no
// number of overlapping plays ever reaches full scale. No SDL here: the sound bank feeds it the device's
// blocks, and tests feed it their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pcm.hpp"
#include "platform/play_count.hpp"

namespace morvane {

// Instant attack, smooth release: a sample never leaves the output louder than kCeiling, and below it the
// limiter lets everything through untouched.
class Limiter {
public:
    static constexpr float kCeiling = 0.891f;  // -1 dBFS
    explicit Limiter(int rate, double releaseMs = 120);
    void process(float* stereo, std::size_t frames);
    float gain() const { return gain_; }

private:
    float gain_ = 1.0f;
    float release_;  // share of the way back to unity gain per frame
};

// A sound made ahead: interleaved stereo 16-bit samples at the mixer's rate (half the memory of floats).
struct MadeSound {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

// A stream's play ready to join the mix.
struct StreamPlay {
    std::unique_ptr<PcmStream> stream;
    std::int64_t framesLeft = 0;  // -1: for good
};
// A stream's play with its first `skip` frames already passed, plays counting whole passes (kForever: for
// good). The passed frames cost as much to make as to play: they are made and dropped here, on the caller's
// thread, never under the device's lock. No stream when nothing is left to play.
StreamPlay skipAhead(std::unique_ptr<PcmStream> stream, std::size_t skip, std::int32_t plays);

class MixCore {
public:
    // blockFrames: the most the device asks for at once, so that its blocks are mixed without allocating.
    explicit MixCore(int rate, std::size_t blockFrames = 4096);
    int rate() const { return rate_; }
    // A play standing at frame `at`, each repeat starting again at frame `from`; plays counts the plays left,
    // the current one included (kForever: for good).
    void play(std::shared_ptr<const MadeSound> sound, std::size_t from, std::size_t at, std::int32_t plays);
    // A stream's play joins the mix. A stream that ends is kept, silent, until here, where it goes into
    // `ended` for the caller to free after it lets the device go: rendering frees nothing.
    void play(StreamPlay stream, std::vector<StreamPlay>& ended);
    // Ends every play. The streams go into `dropped`, an empty vector whose buffer the mixer keeps instead, so
    // the caller frees them after it lets the device go.
    void stopAll(std::vector<StreamPlay>& dropped);
    std::size_t playing() const;
    // The next frames of the mix, interleaved stereo.
    void render(float* out, std::size_t frames);

private:
    struct SoundPlay {
        std::shared_ptr<const MadeSound> sound;
        std::size_t pos, from;
        std::int32_t plays;
    };
    int rate_;
    std::vector<SoundPlay> sounds_;
    std::vector<StreamPlay> streams_;
    std::vector<float> scratch_;
    Limiter limiter_;
};

}  // namespace morvane
