#include <gtest/gtest.h>

#include "platform/format.hpp"
#include "platform/plain_text.hpp"

TEST(FormatNumber, ShortestRoundTripWithoutExponent) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{120.0, "120"}, {85.5, "85.5"},     {100000.0, "100000"}, {-12.5, "-12.5"},
                 {-0.0, "0"},    {0.1, "0.1"},       {1e21, "1000000000000000000000"},
                 {40.75, "40.75"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(morvane::formatNumber(c.v), c.text) << c.v;
}

// A quoted remote or typed text cannot break a log line or reach the terminal as a control sequence.
TEST(EscapeControls, ControlBytesBecomeHexAndTheRestStays) {
    EXPECT_EQ(morvane::escapeControls("a\nb\x1b[31mc\x7f"), "a\\x0ab\\x1b[31mc\\x7f");
    EXPECT_EQ(morvane::escapeControls("\xc5\xbe plain"), "\xc5\xbe plain");
    EXPECT_EQ(morvane::escapeControls(std::string("\0x", 2)), "\\x00x");
}
