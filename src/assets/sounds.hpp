// Our own sound bank: one generator per named sound; the music is also a stream made as it plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pcm.hpp"

namespace morvane::assets {

using morvane::Pcm;
using morvane::PcmStream;

// Every name of the sound bank.
const std::vector<std::string_view>& soundNames();
// The sound of a name; an unknown name gives an empty Pcm.
Pcm synthesize(std::string_view name, int rate = 44100);
// The sound of a name made as it plays, or null for a name that is made ahead only.
std::unique_ptr<PcmStream> openStream(std::string_view name, int rate = 44100);
// The whole bank as a sound bank's source.
SoundSource soundSource();

}  // namespace morvane::assets
