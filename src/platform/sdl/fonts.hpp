// The font the game draws with.
#pragma once
#include <string>

namespace morvane {

// $MORVANE_FONT, else a sans-serif TrueType font found through fontconfig or at a well-known path (DejaVu Sans
// on Debian); empty when none. The canvas falls back on its built-in face.
std::string findFont(bool bold = true);

}  // namespace morvane
