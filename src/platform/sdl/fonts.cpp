// Finding the game's font: $MORVANE_FONT when set, else through fontconfig DejaVu Sans when installed or the best
// sans match, else a few well-known files (fontconfig may be set up with no font folders at all).
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/fonts.hpp"

namespace morvane {
namespace {

// The file fontconfig picks for a pattern, or empty.
std::string match(FcConfig* config, const char* pattern) {
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return path;
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(config, pat, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file &&
            access(reinterpret_cast<const char*>(file), R_OK) == 0)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

std::string findFont(bool bold) {
    // The player's choice is taken as it is: when it cannot be opened the canvas says so and uses its own face.
    if (const char* chosen = std::getenv("MORVANE_FONT"); chosen && *chosen) return chosen;
    std::string path;
    // A configuration of our own, destroyed after the one look-up: fontconfig's global one would stay allocated
    // for the life of the process.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        path = match(config, bold ? "DejaVu Sans:bold" : "DejaVu Sans");
        if (path.empty()) path = match(config, bold ? "sans-serif:bold" : "sans-serif");
        FcConfigDestroy(config);
    }
    static const char* const kWellKnown[][2] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        {"/usr/share/fonts/truetype/freefont/FreeSansBold.ttf", "/usr/share/fonts/truetype/freefont/FreeSans.ttf"},
        {"/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"},
    };
    for (const auto& pair : kWellKnown) {
        if (!path.empty()) break;
        for (const char* file : {pair[bold ? 0 : 1], pair[bold ? 1 : 0]})
            if (access(file, R_OK) == 0) {
                path = file;
                break;
            }
    }
    return path;
}

}  // namespace morvane
