// How a figure number looks, as a small descriptor: outer shape, inner mark and an optional variant mark.
#pragma once
#include "platform/art.hpp"

namespace morvane::assets {

// Figures 2..64 are the base set: 7 outer shapes x 9 inner marks, shape changing with every number so
// consecutive frames visibly differ. Any n >= 65 is a near look-alike of base n / 10 (131 of 13, 291 of 29,
// 100 of 10) plus a small mark for digit n % 10 on a ring around the figure: a dot (0-4) or a dash (5-9) at
// one of five angles. Distinct numbers always get distinct descriptors.
inline constexpr int kFigureShapes = 7;
inline constexpr int kFigureMarks = 9;
inline constexpr int kFirstFigure = 2;
inline constexpr int kLastBaseFigure = kFirstFigure + kFigureShapes * kFigureMarks - 1;  // 64

struct FigureLook {
    int shape = -1;    // 0..6: circle, square, triangle, hexagon, star, cross, heart; -1 for no figure
    int mark = -1;     // 0..8: dot, ring, bar, plus, triangle, square, two dots, three dots, two bars
    int variant = -1;  // -1 for a base figure, else the digit 0..9 of the look-alike mark
    bool operator==(const FigureLook&) const = default;
};

FigureLook figureLook(int figure);
// A faint, single-colour figure for decoration.
void drawFigureGhost(Canvas& c, int figure, double size);

}  // namespace morvane::assets
