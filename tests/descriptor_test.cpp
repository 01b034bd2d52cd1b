// The version comes from the application descriptor's versionNumber in the descriptor's own namespace.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace {

// Feeds descriptor texts to a simulated game and checks that the version found in each one turns
// up in a start-up line, in the value queried as "member version" and in a text after "goto 27".
// Each table row gets a Sim of its own, so no state passes between rows. An empty version is what
// a row expects when the lookup finds nothing or the markup is broken.
struct Case {
    const char* name;
    const char* descriptor;
    const char* version;
};

const Case kCases[] = {
    {"ours", R"(<application xmlns="urn:morvane:application:1"><versionNumber>2.3.4</versionNumber></application>)",
     "2.3.4"},
    {"prefixed", R"(<a:application xmlns:a="urn:x"><a:versionNumber>7</a:versionNumber></a:application>)", "7"},
    {"missing file", "", ""},
    {"no element", R"(<application xmlns="urn:morvane:application:1"><name>M</name></application>)", ""},
    {"other namespace",
     R"(<application xmlns="urn:a"><versionNumber xmlns="urn:b">9</versionNumber></application>)", ""},
    {"broken markup", "<application><versionNumber>1</application>", ""},
};

}  // namespace

TEST(Descriptor, VersionReadAtStartUpAndShownOnTheAboutScreen) {
    for (const Case& c : kCases) {
        morvane::SimOptions o = morvane::test::simOptions();
        o.descriptor = c.descriptor;
        morvane::test::Sim sim(o);
        // The second line must be there even without a version: the "missing file" row expects
        // "log version: " with nothing after it.
        EXPECT_EQ(sim.lines().at(1), std::string("log version: ") + c.version) << c.name;
        EXPECT_EQ(sim.query("member version"), c.version) << c.name;
        sim.run("goto 27");
        EXPECT_EQ(sim.query("text version1"), std::string("Version: ") + c.version) << c.name;
    }
}

TEST(Descriptor, InstalledDescriptorCarriesTheBuildVersion) {
    morvane::test::Sim sim;
    EXPECT_EQ(sim.query("member version"), MORVANE_VERSION_TEXT);
}
