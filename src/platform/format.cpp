/*
 * Writes a double as plain decimal text, with zero and non-finite values handled before the
 * conversion.
 */
#include "platform/format.hpp"

#include <charconv>
#include <cmath>

namespace morvane {

std::string formatNumber(double value) {
    if (value == 0) return "0";  // also folds -0
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Room for the longest fixed results, about 330 characters for tiny values.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace morvane
