// Sampled sound as the generators make it and a backend plays it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morvane {

struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;  // interleaved
};

// Where a sound bank gets its sounds: every name, and the sound of a name at a sample rate.
struct SoundSource {
    std::vector<std::string> names;
    std::function<Pcm(const std::string& name, int rate)> synthesize;
};

}  // namespace morvane
