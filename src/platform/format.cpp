/*
 * Turns numbers and text into plain, single-line forms.
 */
#include "platform/format.hpp"

#include <charconv>
#include <cmath>

namespace morvane {

std::string formatNumber(double value) {
    if (value == 0) return "0";  // also folds -0
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Ample for fixed notation: the longest doubles, tiny negative ones, need about 330
    // characters.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string escapeControls(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast, UTF-8 bytes above 0x7f could be negative and pass for control
        // characters.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace morvane
