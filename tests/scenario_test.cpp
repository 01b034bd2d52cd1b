// Every tests/scenarios/NAME.sim is played and its trace compared with NAME.trace.
// A "# seed: N" line in the script picks the seed (default 1); "# time" turns on the time prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/sim_driver.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

// Plays command scripts through the simulated driver and checks the text it emits against a stored
// transcript. The names are listed while the tests are being registered, and each becomes one
// parameter of the suite. A test then reads its whole script, takes the options from it, builds
// the driver and feeds it line by line until a command returns false.
std::vector<std::string> scenarioNames() {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(MORVANE_SCENARIO_DIR))
        if (e.path().extension() == ".sim") v.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the test order the same everywhere.
    std::sort(v.begin(), v.end());
    return v;
}

class Scenario : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

TEST_P(Scenario, TraceMatches) {
    fs::path dir = MORVANE_SCENARIO_DIR;
    std::ifstream script(dir / (GetParam() + ".sim"));
    std::ifstream expected(dir / (GetParam() + ".trace"));
    ASSERT_TRUE(script) << "no script";
    ASSERT_TRUE(expected) << "no expected trace " << GetParam() << ".trace";
    std::vector<std::string> lines;
    morvane::SimOptions opts = morvane::test::simOptions();
    opts.baseDir = dir.string();
    // The options go in when the driver is built, so the script is read to its end first.
    for (std::string l; std::getline(script, l);) {
        // For "# seed: 7" the text after seven characters is " 7"; stoull skips the blank.
        if (l.rfind("# seed:", 0) == 0) opts.seed = std::stoull(l.substr(7));
        if (l == "# time") opts.time = true;
        lines.push_back(l);
    }
    std::ostringstream got;
    morvane::SimDriver sim(opts, [&](const std::string& l) { got << l << '\n'; });
    for (const auto& l : lines)
        if (!sim.run(l)) break;
    std::stringstream want;
    want << expected.rdbuf();
    EXPECT_EQ(got.str(), want.str()) << "scenario " << GetParam();
    EXPECT_EQ(sim.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(scenarioNames()),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores here, so "a-b"
                             // becomes "a_b".
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
