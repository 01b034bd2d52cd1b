// The built-in stroke face: text stays readable when no font file can be found or opened.
#pragma once
#include <string_view>
#include <vector>

#include "platform/art.hpp"

namespace morvane {

struct StrokeText {
    std::vector<std::vector<Point>> strokes;  // polylines; x from 0 (left), y centred on 0
    double width = 0;                          // the advance of the whole text
    double strokeWidth = 0;
};

// The strokes of a UTF-8 text at a size (about the cap height a TrueType face of that size has): ASCII is
// drawn as itself, accented Latin letters as their base letter, anything else as a box.
StrokeText fallbackText(std::string_view utf8, double size);

}  // namespace morvane
