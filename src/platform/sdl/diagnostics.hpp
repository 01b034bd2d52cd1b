// The game's stderr: what the player must know always, the diagnostics only when asked for (--verbose).
#pragma once
#include <string>

namespace morvane {

void setVerbose(bool on);
bool verbose();
// One line "morvane: TEXT" on stderr, always.
void tell(const std::string& text);
// The same line, only when verbose.
void diagnose(const std::string& text);

}  // namespace morvane
