// Number formatting shared by the debug log, shown texts and the scenario trace.
#pragma once
#include <string>
#include <string_view>

namespace morvane {

// Shortest decimal text that reads back as the same value, never an exponent: 120, 85.5, -0.25.
std::string formatNumber(double value);

// The text with every control byte written as \xNN: a log line stays one line and carries no terminal codes,
// whatever remote or typed text it quotes.
std::string escapeControls(std::string_view text);

}  // namespace morvane
