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

struct Script {
    morvane::SimOptions opts;
    std::vector<std::string> lines;
};

Script load(const std::string& name) {
    fs::path dir = MORVANE_SCENARIO_DIR;
    Script s{morvane::test::simOptions(), {}};
    s.opts.baseDir = dir.string();
    std::ifstream in(dir / (name + ".sim"));
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("# seed:", 0) == 0) s.opts.seed = std::stoull(l.substr(7));
        if (l == "# time") s.opts.time = true;
        s.lines.push_back(l);
    }
    return s;
}

std::vector<std::string> scenarioNames(bool onlyWithListingsOff = false) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(MORVANE_SCENARIO_DIR)) {
        if (e.path().extension() != ".sim") continue;
        std::string name = e.path().stem().string();
        auto lines = load(name).lines;
        if (!onlyWithListingsOff || std::find(lines.begin(), lines.end(), "listings off") != lines.end())
            v.push_back(name);
    }
    std::sort(v.begin(), v.end());
    return v;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class Scenario : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

TEST_P(Scenario, TraceMatches) {
    fs::path dir = MORVANE_SCENARIO_DIR;
    ASSERT_TRUE(fs::exists(dir / (GetParam() + ".sim"))) << "no script";
    std::ifstream expected(dir / (GetParam() + ".trace"));
    ASSERT_TRUE(expected) << "no expected trace " << GetParam() << ".trace";
    Script script = load(GetParam());
    std::ostringstream got;
    morvane::SimDriver sim(script.opts, [&](const std::string& l) { got << l << '\n'; });
    for (const auto& l : script.lines)
        if (!sim.run(l)) break;
    std::stringstream want;
    want << expected.rdbuf();
    EXPECT_EQ(got.str(), want.str()) << "scenario " << GetParam();
    EXPECT_EQ(sim.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(scenarioNames()), testName);

// The levels' debug listings as the trace writes them, with or without the time prefix.
bool isListing(std::string_view line) {
    if (line.rfind("[t=", 0) == 0) line.remove_prefix(line.find("] ") + 2);
    for (std::string_view p : {"log figurosisrinktos:  ", "log figurosisrinktos2:  ", "log ss:  ", "log ne:  "})
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

class ListingsOff : public ::testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ListingsOff);

// A scenario with `listings off` is played twice in step, once with the listings commands left out: line for
// line, the trace with them is the trace without them less the listings, and some listings were left out.
TEST_P(ListingsOff, LeavesOutTheListingsAndNothingElse) {
    Script script = load(GetParam());
    morvane::SimDriver off(script.opts, {}), on(script.opts, {});
    bool listings = true;
    std::size_t left = 0;
    for (const auto& l : script.lines) {
        std::size_t fromOff = off.trace().lines().size(), fromOn = on.trace().lines().size();
        bool switchLine = l == "listings off" || l == "listings on";
        bool goesOn = off.run(l);
        if (!switchLine) on.run(l);
        if (switchLine) listings = l == "listings on";
        std::vector<std::string> want;
        for (auto i = fromOn; i < on.trace().lines().size(); ++i) {
            const std::string& line = on.trace().lines()[i];
            if (listings || !isListing(line)) want.push_back(line);
            else ++left;
        }
        std::vector<std::string> got(off.trace().lines().begin() + long(fromOff), off.trace().lines().end());
        ASSERT_EQ(got, want) << "after the script line: " << l;
        if (!goesOn) break;
    }
    EXPECT_GT(left, 0u) << "nothing to leave out: the scenario needs no listings off";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ListingsOff, ::testing::ValuesIn(scenarioNames(true)), testName);

}  // namespace
