// How a figure number looks, as a small descriptor: outer shape, inner mark and an optional variant mark.
#pragma once
#include <span>
#include <utility>
#include <vector>

#include "platform/art.hpp"

namespace morvane::assets {

// Figures 2..64 are the base set: 7 outer shapes x 9 inner marks, shape changing with every number so
// consecutive frames visibly differ. A variant adds a mark for a digit on the figure's rim, in the figure's
// own paint: a dot (0-4) or a dash (5-9) at one of five spots.
//
// A level's table holds base figure i + 2 at entry i, except where the level replaced it by a larger number;
// the replacement must pass for the figure it replaced, so in that level it is drawn as base i + 2 with
// variant n % 10 (LevelLooks). Every other number keeps the global look: any n >= 65 is base n / 10 with
// variant n % 10 (131 of 13, 291 of 29) - the frames tiles run through during a level's start; within a level
// such a frame takes the opposite variant where it would pass for one of the level's replacements. Distinct
// numbers always get distinct global looks, and distinct entries of a table distinct looks in its level.
inline constexpr int kFigureShapes = 7;
inline constexpr int kFigureMarks = 9;
inline constexpr int kFirstFigure = 2;
inline constexpr int kLastBaseFigure = kFirstFigure + kFigureShapes * kFigureMarks - 1;  // 64
inline constexpr int kTableSize = kFigureShapes * kFigureMarks;                         // one entry per base figure

struct FigureLook {
    int shape = -1;    // 0..6: circle, square, triangle, hexagon, star, cross, heart; -1 for no figure
    int mark = -1;     // 0..8: dot, ring, bar, plus, triangle, square, two dots, three dots, two bars
    int variant = -1;  // -1 for a base figure, else the digit 0..9 of the look-alike mark
    bool operator==(const FigureLook&) const = default;
};

FigureLook figureLook(int figure);

// A level's figure table: entry i is base figure i + 2 or the number that replaces it.
using FigureTableView = std::span<const int, kTableSize>;

// Figure looks in one level: its replacements first, the global look for every other number.
class LevelLooks {
public:
    LevelLooks() = default;
    explicit LevelLooks(FigureTableView table);
    FigureLook operator()(int figure) const;

private:
    std::vector<std::pair<int, int>> replaced_;  // (number, base it replaces), sorted by number
};

void drawLook(Canvas& c, FigureLook look, double size);  // centred on the origin; nothing for no figure
// A faint, single-colour figure for decoration.
void drawFigureGhost(Canvas& c, int figure, double size);

}  // namespace morvane::assets
