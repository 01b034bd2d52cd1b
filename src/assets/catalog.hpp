// The art of every named clip: frames, hit bounds and drawer. Game code asks for art by name.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "assets/figures.hpp"
#include "platform/art.hpp"
#include "platform/stage_size.hpp"

namespace morvane::assets {

// The definition for a name; an unknown name is a programming error and throws std::out_of_range.
const ArtDef& art(std::string_view name);
std::vector<std::string_view> artNames();

// Stage layout shared by screens and levels.
inline constexpr int kFigureFrames = 320;  // tiles and target: frame N shows figure N
// The broom's timeline: its length and the frames at which glass clinks (the art glints there too).
inline constexpr int kBroomFrames = 120;
inline constexpr std::array<int, 13> kGlassFrames{20, 33, 43, 47, 52, 55, 62, 64, 72, 77, 86, 97, 110};

// The tiles and the target of a level: frames and bounds of "tile" and "target", figures drawn with the
// level's looks. Made once per distinct table and kept for the program's life, so clips may point at them.
struct LevelArt {
    ArtDef tile, target, roundTarget;
};
const LevelArt& levelArt(FigureTableView table);

}  // namespace morvane::assets
