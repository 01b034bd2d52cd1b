// The game's music, made as it plays.
#pragma once
#include <memory>

#include "platform/pcm.hpp"

namespace morvane::assets {

// The music as it plays, each pass flowing into the next.
std::unique_ptr<PcmStream> musicStream(int rate);
// One seamless pass of it: the stream's second, so the first pass's notes ring into it.
Pcm musicPass(int rate);

}  // namespace morvane::assets
