// The figure tables: 63 distinct numbers each, the target table within the board table, and every
// table exactly the base list 2..64 with the replacements that define it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "level/engine_levels.hpp"
#include "levels/plain_levels.hpp"

using morvane::FigureTable;
using morvane::LevelDef;

namespace {

// Base list entry i = i + 2, with the level's own replacement rule.
FigureTable fromRule(const std::function<int(int index, int base)>& rule) {
    FigureTable t{};
    for (int i = 0; i < 63; ++i) t[i] = rule(i, i + 2);
    return t;
}

struct TableCase {
    const LevelDef* def;
    std::function<int(int, int)> rule;
};

const std::vector<TableCase>& cases() {
    static const std::vector<TableCase> v{
        {&morvane::kZaidimas1_13,
         [](int i, int b) {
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
             if (i >= 5 && i <= 7) return b * 10 + 1;
             if (i == 8 || i == 9) return b * 10;
             if ((i >= 10 && i <= 15) || (i >= 18 && i <= 21)) return b * 10 + 7;
             return b;
         }},
        {&morvane::kZaidimas7_36,
         [](int i, int b) { return i >= 17 && i <= 27 ? b * 10 + 4 : (i >= 55 ? b + 100 : b); }},
        {&morvane::kZaidimas8_39, [](int i, int b) { return i >= 16 && i <= 27 ? b * 10 + 3 : b; }},
    };
    return v;
}

}  // namespace

TEST(FigureTables, EveryTableFollowsItsRule) {
    for (const auto& c : cases()) {
        EXPECT_EQ(c.def->board, fromRule(c.rule)) << c.def->className;
        EXPECT_EQ(c.def->target, c.def->board) << c.def->className;
    }
}

TEST(FigureTables, DistinctAndTheTargetWithinTheBoard) {
    std::set<int> all;
    for (const auto& c : cases()) {
        std::set<int> board(c.def->board.begin(), c.def->board.end());
        std::set<int> target(c.def->target.begin(), c.def->target.end());
        EXPECT_EQ(board.size(), 63u) << c.def->className;
        EXPECT_EQ(target.size(), 63u) << c.def->className;
        for (int n : target) EXPECT_TRUE(board.count(n)) << c.def->className << " " << n;
        for (int n : board) EXPECT_GE(n, 2);
        all.insert(board.begin(), board.end());
    }
    EXPECT_LE(*all.rbegin(), 294);
}
