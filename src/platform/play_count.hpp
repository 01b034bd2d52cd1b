// How many times a sound plays: the repeat count that means for good, shared by the game and the mixer.
#pragma once

namespace morvane {

// A repeat count so large that a play runs for good.
inline constexpr int kForever = 2147483647;

}  // namespace morvane
