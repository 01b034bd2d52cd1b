// Screen numbers that more than one unit of the screen flow names.
#pragma once

namespace morvane::screens {
inline constexpr int kMainMenu = 2;
inline constexpr int kPrizeList = 25;
inline constexpr int kAbout = 27;
inline constexpr int kPrizeWheel = 28;
inline constexpr int kClaim = 29;
}  // namespace morvane::screens
