// The text width estimate: advances of a bold sans (DejaVu Sans Bold, the face fontconfig gives on Debian).
#include <array>

#include "platform/art.hpp"

namespace morvane {
namespace {

// Advances of ' ' .. '~' in thousandths of an em.
constexpr std::array<short, 95> kAdvance{
    348,  456, 521, 838, 696, 1002, 872, 306,  457, 457, 523, 838, 380, 415,  380, 365,  //
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 580,  //
    1000, 774, 762, 734, 830, 683,  683, 821,  837, 372, 372, 775, 637, 995,  837, 850,  //
    733,  850, 770, 720, 682, 812,  774, 1103, 771, 724, 725, 457, 365, 457,  838, 500,  //
    500,  675, 716, 593, 716, 678,  435, 716,  712, 343, 343, 665, 343, 1042, 712, 687,  //
    716,  716, 493, 595, 478, 712,  652, 924,  645, 652, 582, 712, 365, 712,  838};
// Anything else (accents, symbols, other scripts) counts as a full em, wider than most such glyphs.
constexpr int kOther = 1000;
// A backend rasterises at a whole pixel size, up to half a pixel larger than asked for (when the output has at
// least the stage's resolution), and hinting rounds glyph positions to whole pixels: a fifth of an em covers that.
constexpr double kPixelRounding = 0.5;
constexpr double kHinting = 0.2;

}  // namespace

double estimateTextWidth(std::string_view s, double size) {
    if (s.empty() || size <= 0) return 0;
    long em = 0;
    for (unsigned char ch : s) {
        if (ch >= 0x20 && ch < 0x7f)
            em += kAdvance[ch - 0x20];
        else if ((ch & 0xc0) != 0x80)  // one per UTF-8 character, on its leading byte
            em += kOther;
    }
    return double(em) / 1000 * (size + kPixelRounding) + kHinting * size;
}

}  // namespace morvane
