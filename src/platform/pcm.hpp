// Sampled sound as the generators make it and a backend plays it.
#pragma once
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;  // interleaved
};

// A sound made as it plays, a block at a time: long music costs neither start-up time nor memory.
// It repeats for good, each pass flowing into the next.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual int rate() const = 0;
    virtual std::size_t passFrames() const = 0;  // one pass, in frames
    // The next frames as interleaved stereo floats, each within [-1, 1].
    virtual void read(float* out, std::size_t frames) = 0;
};

// Where a sound bank gets its sounds: the names made ahead (in this order) and the sound of a name at a
// sample rate; the names made as they play, and a stream of one at a sample rate.
struct SoundSource {
    std::vector<std::string> names;
    std::function<Pcm(const std::string& name, int rate)> synthesize;
    std::vector<std::string> streamed;
    std::function<std::unique_ptr<PcmStream>(const std::string& name, int rate)> stream;
};

}  // namespace morvane
