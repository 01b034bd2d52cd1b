// Where the application descriptor lives: beside the running binary.
#pragma once
#include <string>

namespace morvane {

inline constexpr const char* kDescriptorFile = "morvane.xml";
// The descriptor's text, or empty when it cannot be read.
std::string readDescriptorBesideBinary();

}  // namespace morvane
