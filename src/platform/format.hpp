// Number formatting shared by the debug log, shown texts and the scenario trace.
#pragma once
#include <string>

namespace morvane {

// Shortest decimal text that reads back as the same value, never an exponent: 120, 85.5, -0.25.
std::string formatNumber(double value);

}  // namespace morvane
