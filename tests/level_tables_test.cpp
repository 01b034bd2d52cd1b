// The level screens and their classes, the figure tables (63 distinct numbers each, the target table within
// the board table, each the base list 2..64 with the replacements that define it) and the debug lines per class.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "level/engine_levels.hpp"
#include "level/level_view.hpp"
#include "level/screen_flow.hpp"
#include "level_fixture.hpp"
#include "levels/mechanic_levels.hpp"
#include "levels/plain_levels.hpp"
#include "test_support.hpp"

using morvane::FigureTable;
using morvane::LevelDef;

namespace {

// Base list entry i = i + 2, with the level's own replacement rule.
FigureTable fromRule(const std::function<int(int index, int base)>& rule) {
    // A rule gets both the index and the base number, so it can replace by position or shift by
    // value: index 3 has base 5, which kZaidimas1_13 turns into 115.
    FigureTable t{};
    for (int i = 0; i < 63; ++i) t[i] = rule(i, i + 2);
    return t;
}

struct TableCase {
    const LevelDef* def;
    std::function<int(int, int)> rule;
};

// Built on the first call and shared after that, so both table tests walk the same cases.
const std::vector<TableCase>& cases() {
    static const std::vector<TableCase> v{
        {&morvane::kZaidimas1_13,
         [](int i, int b) {
             // The keys are table indexes, not figure numbers: key 8 replaces base 10 with 101,
             // key 14 replaces base 16 with 160.
             static const std::map<int, int> r{{3, 115}, {8, 101}, {14, 160}, {21, 230}, {27, 229},
                                               {35, 137}, {44, 146}, {50, 252}, {57, 159}};
             return r.count(i) ? r.at(i) : b;
         }},
        {&morvane::kZaidimas11_71, [](int i, int b) { return i >= 28 && i <= 49 ? b + 200 : b; }},
        {&morvane::kZaidimas2_21,
         [](int i, int b) {
             static const std::map<int, int> r{{3, 115}, {8, 110}, {11, 123}, {18, 230}, {21, 213},
                                               {26, 128}, {32, 134}, {37, 139}, {38, 240}, {45, 147},
                                               {52, 254}, {58, 160}, {61, 163}};
             return r.count(i) ? r.at(i) : b;
         }},
        {&morvane::kZaidimas10_25,
         [](int i, int b) {
             // The order of the branches matters, since each upper bound relies on the returns
             // before it. They give 222 to 229, 210 to 219, 202, then 121 and 122; indexes 35 to
             // 38 become 137 to 140, and those from 52 on become 154 to 164.
             if (i <= 7) return 222 + i;
             if (i <= 17) return 210 + (i - 8);
             if (i == 18) return 202;
             if (i <= 20) return 121 + (i - 19);
             if (i >= 35 && i <= 38) return b + 100;
             if (i >= 52) return b + 100;
             return b;
         }},
        {&morvane::kZaidimas3_24,
         [](int i, int b) { return i <= 7 ? b + 110 : (i >= 11 && i <= 27 ? b * 10 + 1 : b); }},
        {&morvane::kZaidimas6_31,
         [](int i, int b) {
             // Bases 7 to 9 become 71, 81 and 91, bases 10 and 11 become 100 and 110, and from
             // base 12 the added digit is 7, as in 127. Indexes 16 and 17 lie between the ranges
             // and keep 18 and 19.
             if (i >= 5 && i <= 7) return b * 10 + 1;
             if (i == 8 || i == 9) return b * 10;
             if ((i >= 10 && i <= 15) || (i >= 18 && i <= 21)) return b * 10 + 7;
             return b;
         }},
        {&morvane::kZaidimas7_36,
         [](int i, int b) { return i >= 17 && i <= 27 ? b * 10 + 4 : (i >= 55 ? b + 100 : b); }},
        {&morvane::kZaidimas8_39, [](int i, int b) { return i >= 16 && i <= 27 ? b * 10 + 3 : b; }},
        {&morvane::kZaidimas4_29, [](int, int b) { return b; }},
        {&morvane::kZaidimas5_45, [](int, int b) { return b; }},
        {&morvane::kZaidimas9_41, [](int i, int b) { return i <= 7 ? b + 70 : (i <= 16 ? b * 10 + 7 : b); }},
        {&morvane::kZaidimas12_73,
         [](int i, int b) {
             if (i <= 7) return b + 110;
             if (i <= 9) return b + 100;
             if (i >= 18 && i <= 28) return b + 200;
             return b;
         }},
    };
    return v;
}

}  // namespace

TEST(FigureTables, EveryTableFollowsItsRule) {
    for (const auto& c : cases()) {
        EXPECT_EQ(c.def->board, fromRule(c.rule)) << c.def->className;
        // With the board already held to the rule, equality here holds the target table to it too,
        // order included.
        EXPECT_EQ(c.def->target, c.def->board) << c.def->className;
    }
}

TEST(FigureTables, DistinctAndTheTargetWithinTheBoard) {
    std::set<int> all;
    for (const auto& c : cases()) {
        std::set<int> board(c.def->board.begin(), c.def->board.end());
        std::set<int> target(c.def->target.begin(), c.def->target.end());
        // A set drops repeats, so 63 members mean that no number occurs twice.
        EXPECT_EQ(board.size(), 63u) << c.def->className;
        EXPECT_EQ(target.size(), 63u) << c.def->className;
        for (int n : target) EXPECT_TRUE(board.count(n)) << c.def->className << " " << n;
        // Frame 1 has to stay free of figures: the tests of a single attempt park tiles there to
        // get a board without a match.
        for (int n : board) EXPECT_GE(n, 2);
        all.insert(board.begin(), board.end());
    }
    // The set is sorted, so its last member is the highest figure of all the tables: 294, from
    // index 27 of kZaidimas7_36, where base 29 becomes 29 * 10 + 4.
    EXPECT_LE(*all.rbegin(), 294);
}

namespace {

// Which level class stands on which screen, and the screen flow's name for it, in the order of a run.
struct ScreenCase {
    int screen;
    const char* className;
    const char* instanceName;
};
constexpr ScreenCase kScreens[] = {
    {5, "Zaidimas1_13", "Zaidimas1"}, {7, "Zaidimas2_21", ""},  {9, "Zaidimas3_24", ""},
    {11, "Zaidimas10_25", ""},        {13, "Zaidimas4_29", ""}, {15, "Zaidimas6_31", ""},
    {17, "Zaidimas7_36", ""},         {19, "Zaidimas8_39", ""}, {21, "Zaidimas9_41", "zaidimas9"},
    {23, "Zaidimas5_45", ""},         {30, "Zaidimas11_71", ""}, {32, "Zaidimas12_73", ""},
};

// Searches exactly two steps below the root, the children of the flow, and returns the first
// living level or null when the screen has none.
morvane::Clip* levelOnScreen(morvane::test::Sim& sim) {
    for (morvane::Clip* flow : sim.driver.stage().root().children())
        for (morvane::Clip* c : flow->children())
            if (c->alive() && dynamic_cast<morvane::LevelView*>(c)) return c;
    return nullptr;
}

}  // namespace

TEST(LevelScreens, EachScreenHoldsItsClassUnderItsName) {
    morvane::test::Sim sim;
    for (const auto& c : kScreens) {
        sim.run("goto " + std::to_string(c.screen));
        morvane::Clip* level = levelOnScreen(sim);
        ASSERT_NE(level, nullptr) << c.screen;
        EXPECT_EQ(level->className(), c.className) << c.screen;
        EXPECT_EQ(level->name(), c.instanceName) << c.screen;
        // The parent is a Clip, so the cast across to the interface proves that the level hangs
        // directly on the screen flow and gives access to zaidimas9().
        auto* flow = dynamic_cast<morvane::ScreenFlow*>(level->parent());
        ASSERT_NE(flow, nullptr);
        // Only the broom level is the flow's zaidimas9, and only while its screen is shown.
        EXPECT_EQ(flow->zaidimas9() == level, c.screen == 21) << c.screen;
    }
    // The screen visited just before held a level, so this also shows that leaving a screen takes
    // its level away.
    sim.run("goto 22");
    EXPECT_EQ(levelOnScreen(sim), nullptr);
}

// The debug lines each class writes: the listing of both draws at the start, the "ne:" lines of a marker pass.
template <class L, bool Listing, bool NoMatch>
struct Traces {
    using Level = L;
    static constexpr bool listing = Listing, noMatch = NoMatch;
};

template <class T>
class LevelTraces : public ::testing::Test {};
using AllLevels = ::testing::Types<
    Traces<morvane::Zaidimas1_13, false, false>, Traces<morvane::Zaidimas2_21, false, true>,
    Traces<morvane::Zaidimas3_24, true, true>, Traces<morvane::Zaidimas10_25, false, true>,
    Traces<morvane::Zaidimas4_29, true, true>, Traces<morvane::Zaidimas6_31, true, true>,
    Traces<morvane::Zaidimas7_36, true, true>, Traces<morvane::Zaidimas8_39, true, true>,
    Traces<morvane::Zaidimas9_41, true, true>, Traces<morvane::Zaidimas5_45, false, false>,
    Traces<morvane::Zaidimas11_71, false, false>, Traces<morvane::Zaidimas12_73, false, false>>;
TYPED_TEST_SUITE(LevelTraces, AllLevels);

TYPED_TEST(LevelTraces, ListingAndNoMatchLinesAsTheClassWrites) {
    morvane::test::LevelFixture<typename TypeParam::Level> fx(7);
    // Searching backwards from position 0 can match only at the start of a line, so this counts
    // lines that begin with the prefix.
    auto logs = [&](std::size_t from, const std::string& prefix) {
        int n = 0;
        for (const auto& l : fx.since(from)) n += l.rfind(prefix, 0) == 0;
        return n;
    };
    // The count starts at 0, the whole trace, because the listing is written while the fixture
    // builds the level.
    EXPECT_EQ(logs(0, "log figurosisrinktos:  "), TypeParam::listing ? 1 : 0);
    EXPECT_EQ(logs(0, "log figurosisrinktos2:  "), TypeParam::listing ? 1 : 0);
    EXPECT_EQ(logs(0, "log ss:  0"), TypeParam::listing ? 1 : 0);
    fx.endStart();
    auto m = fx.mark();
    fx.press(fx.targetTile());  // the success-marker pass
    // One tile matches and the other 62 miss, each writing its x and its y: 62 * 2 = 124.
    EXPECT_EQ(logs(m, "log ne:  "), TypeParam::noMatch ? 124 : 0);
    // Equal counts mean that the press wrote no debug lines of another kind.
    EXPECT_EQ(logs(m, "log "), logs(m, "log ne:  "));
}
