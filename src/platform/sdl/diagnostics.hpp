// The game's stderr: what the player must know always, the diagnostics and the debug log only when asked for
// (--verbose). Every line is escaped as the trace is: a remote text can neither break it nor reach the terminal.
#pragma once
#include <string>

namespace morvane {

void setVerbose(bool on);
bool verbose();
// One line "morvane: TEXT" on stderr, always.
void tell(const std::string& text);
// The same line, only when verbose.
void diagnose(const std::string& text);
// A line of the game's debug log, bare, only when verbose.
void debugLine(const std::string& text);

}  // namespace morvane
