// Glyphs on a grid: x from 0 to the glyph's width, y from 0 (cap top) to 6 (baseline), 2 the x-height,
// 8 the descender. Polylines are separated by '|', points by blanks.
#include "platform/sdl/fonts_fallback.hpp"

#include <cstdlib>
#include <string>

namespace morvane {
namespace {

// One drawable character. The width is the advance in grid units and is not measured from the
// points: 'i' has points only at x 0.5 and a width of 1, which leaves its bar in the middle of its
// cell. The strokes must follow the format strictly, one blank between points and none around '|',
// because addStrokes steps over exactly one separator character and checks nothing.
struct Glyph {
    double width;
    const char* strokes;
};

constexpr double kGap = 1.5;        // between glyphs, in grid units
// Changing this scales the points, the advances, the gaps and the vertical centring together, but
// not kStroke.
constexpr double kUnit = 0.12;      // one grid unit per size unit: a cap height of 0.72 size
// At 0.11 against 0.12 a stroke is about 0.92 grid units thick. Two uprights that face each other
// across a gap, as in "HH", are 1.5 units apart, so about 0.58 units stay clear between them.
constexpr double kStroke = 0.11;    // stroke width per size unit

// The first point is repeated at the end because addStrokes never closes a polyline by itself.
const Glyph kBox{4, "0,0 4,0 4,6 0,6 0,0"};

// '!' to '~'
const Glyph kAscii[] = {
    {1, "0.5,0 0.5,4.2|0.5,5.6 0.5,6"},                                                   // !
    {2, "0.3,0 0.3,1.5|1.7,0 1.7,1.5"},                                                   // "
    {5, "1.8,0.5 1.2,5.5|3.8,0.5 3.2,5.5|0,2 5,2|0,4 5,4"},                               // #
    {4, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5|2,-0.8 2,6.8"},                  // $
    {4, "4,0 0,6|0.3,0.3 1.2,0.3 1.2,1.2 0.3,1.2 0.3,0.3|2.8,4.8 3.7,4.8 3.7,5.7 2.8,5.7 2.8,4.8"},  // %
    {5, "5,6 1,2 1,1 2,0 3,1 3,2 0,4 0,5 1,6 3,6 5,3.5"},                                 // &
    {1, "0.5,0 0.5,1.5"},                                                                 // '
    {2, "2,-0.5 0.7,1 0.3,3 0.7,5 2,6.5"},                                                // (
    {2, "0,-0.5 1.3,1 1.7,3 1.3,5 0,6.5"},                                                // )
    {4, "2,0.5 2,3.5|0.7,1.2 3.3,2.8|0.7,2.8 3.3,1.2"},                                    // *
    {4, "2,1.5 2,5.5|0,3.5 4,3.5"},                                                       // +
    {1, "0.7,5.5 0.7,6.2 0,7.2"},                                                         // ,
    {3, "0,3.5 3,3.5"},                                                                   // -
    {1, "0.5,5.6 0.5,6"},                                                                 // .
    {3, "3,0 0,6"},                                                                       // /
    {4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|3.5,0.5 0.5,5.5"},                           // 0
    {3, "0,1 1.5,0 1.5,6|0,6 3,6"},                                                       // 1
    {4, "0,1 1,0 3,0 4,1 4,2 0,6 4,6"},                                                   // 2
    {4, "0,1 1,0 3,0 4,1 4,2 3,3 4,4 4,5 3,6 1,6 0,5|1.5,3 3,3"},                         // 3
    {4, "3,6 3,0 0,4 4,4"},                                                               // 4
    {4, "4,0 0,0 0,3 3,3 4,4 4,5 3,6 1,6 0,5"},                                           // 5
    {4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},                                   // 6
    {4, "0,0 4,0 1.5,6"},                                                                 // 7
    {4, "1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3|1,3 0,2 0,1 1,0"},           // 8
    {4, "0,5 1,6 3,6 4,5 4,1 3,0 1,0 0,1 0,2 1,3 4,3"},                                   // 9
    {1, "0.5,2.2 0.5,2.6|0.5,5.6 0.5,6"},                                                 // :
    {1, "0.5,2.2 0.5,2.6|0.7,5.5 0.7,6.2 0,7.2"},                                         // ;
    {3, "3,1.5 0,3.5 3,5.5"},                                                             // <
    {4, "0,2.5 4,2.5|0,4.5 4,4.5"},                                                       // =
    {3, "0,1.5 3,3.5 0,5.5"},                                                             // >
    {4, "0,1 1,0 3,0 4,1 4,2 2,3.3 2,4.2|2,5.6 2,6"},                                     // ?
    {6, "4.5,2 4.5,4.8 5.3,5.2 6,4 6,2 5,0.5 3,0 1,0.5 0,2 0,4.5 1,6 4,6.3|4.5,3 3.5,2 2.5,2 2,3 2,4 2.5,5 3.5,5 4.5,4"},  // @
    {4, "0,6 2,0 4,6|0.7,4 3.3,4"},                                                       // A
    {4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|0,0 3,0 4,1 4,2 3,3"},                               // B
    {4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},                                               // C
    {4, "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},                                                   // D
    {4, "4,0 0,0 0,6 4,6|0,3 3,3"},                                                       // E
    {4, "4,0 0,0 0,6|0,3 3,3"},                                                           // F
    {4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3"},                                       // G
    {4, "0,0 0,6|4,0 4,6|0,3 4,3"},                                                       // H
    {2, "0,0 2,0|1,0 1,6|0,6 2,6"},                                                       // I
    {4, "4,0 4,5 3,6 1,6 0,5"},                                                           // J
    {4, "0,0 0,6|4,0 0,4|1.3,3 4,6"},                                                     // K
    {4, "0,0 0,6 4,6"},                                                                   // L
    {5, "0,6 0,0 2.5,3.5 5,0 5,6"},                                                       // M
    {4, "0,6 0,0 4,6 4,0"},                                                               // N
    {4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},                                           // O
    {4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},                                                   // P
    {4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.5,4.5 4,6.3"},                             // Q
    {4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6"},                                           // R
    {4, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},                               // S
    {4, "0,0 4,0|2,0 2,6"},                                                               // T
    {4, "0,0 0,5 1,6 3,6 4,5 4,0"},                                                       // U
    {4, "0,0 2,6 4,0"},                                                                   // V
    {5, "0,0 1,6 2.5,3 4,6 5,0"},                                                         // W
    {4, "0,0 4,6|4,0 0,6"},                                                               // X
    {4, "0,0 2,3 4,0|2,3 2,6"},                                                           // Y
    {4, "0,0 4,0 0,6 4,6"},                                                               // Z
    {2, "2,-0.5 0.5,-0.5 0.5,6.5 2,6.5"},                                                 // [
    {3, "0,0 3,6"},                                                                       // backslash
    {2, "0,-0.5 1.5,-0.5 1.5,6.5 0,6.5"},                                                 // ]
    {4, "0,2 2,0 4,2"},                                                                   // ^
    {4, "0,7 4,7"},                                                                       // _
    {1.5, "0,0 1.2,1"},                                                                   // `
    {4, "1,2 3,2 4,3 4,6|4,4 1,4 0,5 1,6 3,6 4,5"},                                       // a
    {4, "0,0 0,6|0,3 1,2 3,2 4,3 4,5 3,6 1,6 0,5"},                                       // b
    {4, "4,3 3,2 1,2 0,3 0,5 1,6 3,6 4,5"},                                               // c
    {4, "4,0 4,6|4,3 3,2 1,2 0,3 0,5 1,6 3,6 4,5"},                                       // d
    {4, "0,4 4,4 4,3 3,2 1,2 0,3 0,5 1,6 3,6 4,5.5"},                                     // e
    {3, "3,0.5 2.5,0 1.5,0 1,0.5 1,6|0,2 3,2"},                                           // f
    {4, "4,2 4,7 3,8 1,8 0,7.5|4,3 3,2 1,2 0,3 0,4.5 1,5.5 3,5.5 4,4.5"},                 // g
    {4, "0,0 0,6|0,3 1,2 3,2 4,3 4,6"},                                                   // h
    {1, "0.5,0.4 0.5,0.8|0.5,2 0.5,6"},                                                   // i
    {2, "1.5,0.4 1.5,0.8|1.5,2 1.5,7 0.8,8 0,8"},                                         // j
    {4, "0,0 0,6|3.5,2 0,4.5|1.3,3.6 4,6"},                                               // k
    {1.5, "0.5,0 0.5,5.3 1.2,6"},                                                         // l
    {6, "0,6 0,2|0,3 1,2 2,2 3,3 3,6|3,3 4,2 5,2 6,3 6,6"},                               // m
    {4, "0,6 0,2|0,3 1,2 3,2 4,3 4,6"},                                                   // n
    {4, "1,2 3,2 4,3 4,5 3,6 1,6 0,5 0,3 1,2"},                                           // o
    {4, "0,2 0,8|0,3 1,2 3,2 4,3 4,5 3,6 1,6 0,5"},                                       // p
    {4, "4,2 4,8|4,3 3,2 1,2 0,3 0,5 1,6 3,6 4,5"},                                       // q
    {3, "0,2 0,6|0,3.5 1.5,2 3,2"},                                                       // r
    {4, "4,2.5 3,2 1,2 0,2.7 0,3.3 1,4 3,4 4,4.7 4,5.3 3,6 1,6 0,5.5"},                   // s
    {3, "1,0.5 1,5.3 1.7,6 3,6|0,2 3,2"},                                                 // t
    {4, "0,2 0,5 1,6 3,6 4,5|4,2 4,6"},                                                   // u
    {4, "0,2 2,6 4,2"},                                                                   // v
    {6, "0,2 1.5,6 3,3 4.5,6 6,2"},                                                       // w
    {4, "0,2 4,6|4,2 0,6"},                                                               // x
    {4, "0,2 2,6|4,2 1,8"},                                                               // y
    {4, "0,2 4,2 0,6 4,6"},                                                               // z
    {3, "3,-0.5 2,-0.5 1.5,0 1.5,2.5 0,3 1.5,3.5 1.5,6 2,6.5 3,6.5"},                     // {
    {1, "0.5,-0.5 0.5,7"},                                                                // |
    {3, "0,-0.5 1,-0.5 1.5,0 1.5,2.5 3,3 1.5,3.5 1.5,6 1,6.5 0,6.5"},                     // }
    {4, "0,3.8 1,3 3,4 4,3.2"},                                                           // ~
};

// The base letters of U+00C0 to U+017F.
const char kLatin1[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
// Sixteen code points to a row, so the row is the second-last hex digit and the column the last:
// U+0142 is row 4, column 2, an 'l'. The literals join into one array that glyphOf indexes
// directly, so a letter dropped or added shifts the ones after it. Every entry has to be printable
// ASCII, since that is what kAscii can draw.
const char kLatinA[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// The next code point of a UTF-8 text; a malformed byte is taken alone, as U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // Reads at i without a check, so the caller must make sure that i is inside the text. At least
    // one byte is consumed whatever it holds, which is what lets the loop in fallbackText end.
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The number of continuation bytes the lead byte promises. 0x80 to 0xBF cannot lead, and 0xC0
    // and 0xC1 could only encode ASCII in two bytes, so these give -1. Bytes from 0xF8 up fall
    // into the branch for 2 and are turned away by the next line.
    int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (extra < 0 || b >= 0xF8) return 0xFFFD;
    // Keeps the payload bits of the lead byte: 0x1F for one continuation byte, 0x0F for two, 0x07
    // for three. For C3 A9 that leaves 3, and the loop makes it 3 * 64 + 0x29 = 0xE9, an e with an
    // acute accent.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call reads it afresh: E2
        // 82 41 gives one U+FFFD for the first two bytes and then 'A'. The size check comes first,
        // so a text cut off in the middle of a character is not read past its end.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Folds accented letters to ASCII first, then looks the result up, so U+00E9 becomes 'e' and is
// drawn from kAscii. Null means a blank that only advances the pen, not an error. Control
// characters, newline included, and U+FFFD end up as the box. The pointer refers to a static
// table, so nobody frees it.
const Glyph* glyphOf(char32_t cp) {
    if (cp >= 0xC0 && cp <= 0xFF) cp = static_cast<unsigned char>(kLatin1[cp - 0xC0]);
    else if (cp >= 0x100 && cp <= 0x17F) cp = static_cast<unsigned char>(kLatinA[cp - 0x100]);
    // Tested before the table look-up, because kAscii starts at '!' and has no entry for a space.
    if (cp == ' ' || cp == 0xA0) return nullptr;
    if (cp > ' ' && cp < 0x7F) return &kAscii[cp - '!'];
    return &kBox;
}

// Appends one glyph's polylines to out, with x0 as the glyph's left edge and top as the y of the
// cap line. For 'V' at size 10 a grid unit is 1.2, so with x0 = 0 and top = -3.6 the points "0,0
// 2,6 4,0" become (0, -3.6), (2.4, 3.6) and (4.8, -3.6). strtod follows the numeric locale, so the
// tables read as written only while '.' is the decimal point.
void addStrokes(const char* strokes, double x0, double size, double top, StrokeText& out) {
    std::vector<Point> line;
    const char* p = strokes;
    while (*p) {
        char* end = nullptr;
        double x = std::strtod(p, &end);
        double y = std::strtod(end + 1, &end);  // past the comma
        line.push_back({x0 + x * kUnit * size, top + y * kUnit * size});
        p = end;
        // The terminator ends a polyline just as '|' does; without that test the last stroke of
        // each glyph would be lost.
        if (*p == '|' || *p == '\0') {
            out.strokes.push_back(std::move(line));
            // A moved-from vector is only promised to be valid, not empty, so it is cleared before
            // it collects the next polyline.
            line.clear();
        }
        // Steps over the blank or '|', but never over the terminator, which the loop condition
        // still has to see.
        if (*p) ++p;
    }
}

}  // namespace

// Lays the text out on a single line, moving a pen x from glyph to glyph. "A A" at size 10 takes 4
// + 1.5 + 2 + 1.5 + 4 = 13 grid units, a width of 15.6. An empty text gives no strokes and a width
// of 0, but strokeWidth is set all the same.
StrokeText fallbackText(std::string_view utf8, double size) {
    StrokeText out;
    out.strokeWidth = kStroke * size;
    // Half the cap height of 6 units, so capitals span -0.36 to 0.36 of the size. A descender at
    // grid y 8 reaches down to 0.6 of it.
    double top = -3 * kUnit * size;  // caps centred on y = 0, as the TrueType path centres its lines
    double x = 0;
    bool first = true;
    // There is no increment here because nextCodePoint moves i past the bytes it used, one or
    // several.
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph* g = glyphOf(nextCodePoint(utf8, i));
        // The gap goes before each character except the first, so the width ends at the last
        // character's advance with no gap after it. Blanks count as characters here and get a gap
        // on either side.
        if (!first) x += kGap * kUnit * size;
        first = false;
        if (!g) {
            x += 2 * kUnit * size;
            continue;
        }
        addStrokes(g->strokes, x, size, top, out);
        x += g->width * kUnit * size;
    }
    out.width = x;
    return out;
}

}  // namespace morvane
