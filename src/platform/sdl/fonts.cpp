// Finding the game's font through fontconfig: DejaVu Sans when installed, else the best sans match.
#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/sdl/canvas.hpp"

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
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

std::string findFont(bool bold) {
    if (!FcInit()) return {};
    FcConfig* config = FcConfigGetCurrent();
    std::string path = match(config, bold ? "DejaVu Sans:bold" : "DejaVu Sans");
    if (path.empty()) path = match(config, bold ? "sans-serif:bold" : "sans-serif");
    return path;
}

}  // namespace morvane
