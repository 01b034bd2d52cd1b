// The stage's size in stage units: what the art and the layout are made for, and what a window shows scaled.
#pragma once

namespace morvane {

inline constexpr double kStageW = 800, kStageH = 480;

}  // namespace morvane
