// Our own sound bank, synthesised at start-up: one generator per named sound.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pcm.hpp"

namespace morvane::assets {

using morvane::Pcm;

// Every name of the sound bank.
const std::vector<std::string_view>& soundNames();
// The sound of a name; an unknown name gives an empty Pcm.
Pcm synthesize(std::string_view name, int rate = 44100);
// The whole bank as a sound bank's source.
SoundSource soundSource();

}  // namespace morvane::assets
