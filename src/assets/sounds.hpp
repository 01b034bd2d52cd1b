// Our own sound bank, synthesised at start-up: one generator per named sound.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane::assets {

struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;  // interleaved
};

// Every name of the sound bank.
const std::vector<std::string_view>& soundNames();
// The sound of a name; an unknown name gives an empty Pcm.
Pcm synthesize(std::string_view name, int rate = 44100);

}  // namespace morvane::assets
