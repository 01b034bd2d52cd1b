// Figure looks: every number a tile can show is drawn differently, and replacements mimic the figure they replace.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "assets/catalog.hpp"
#include "assets/figures.hpp"
#include "level/engine_levels.hpp"
#include "level_fixture.hpp"
#include "levels/mechanic_levels.hpp"
#include "levels/plain_levels.hpp"

namespace morvane::assets {
namespace {

const LevelDef* const kLevels[] = {&kZaidimas1_13, &kZaidimas11_71, &kZaidimas2_21, &kZaidimas10_25,
                                   &kZaidimas3_24, &kZaidimas6_31,  &kZaidimas7_36, &kZaidimas8_39,
                                   &kZaidimas4_29, &kZaidimas5_45,  &kZaidimas9_41, &kZaidimas12_73};

TEST(FigureLook, EveryFigureFrameLooksDifferent) {
    std::map<std::tuple<int, int, int>, int> seen;
    for (int n = kFirstFigure; n <= kFigureFrames; ++n) {
        FigureLook l = figureLook(n);
        ASSERT_GE(l.shape, 0) << n;
        auto [it, fresh] = seen.emplace(std::tuple{l.shape, l.mark, l.variant}, n);
        EXPECT_TRUE(fresh) << n << " looks like " << it->second;
    }
}

TEST(FigureLook, OutsideALevelLargeNumbersMimicATenth) {
    for (int n : {71, 100, 110, 131, 194, 202, 229, 291, 294, 320}) {
        FigureLook l = figureLook(n), b = figureLook(n / 10);
        EXPECT_EQ(l.shape, b.shape) << n;
        EXPECT_EQ(l.mark, b.mark) << n;
        EXPECT_EQ(b.variant, -1) << n;
        EXPECT_EQ(l.variant, n % 10) << n;
    }
}

TEST(FigureLook, ConsecutiveBaseFiguresChangeShape) {
    // The tiles run through consecutive frames at a level's start; each step should be visible.
    for (int n = kFirstFigure; n < kLastBaseFigure; ++n) EXPECT_NE(figureLook(n).shape, figureLook(n + 1).shape) << n;
}

TEST(FigureLook, FrameOneIsTheBlankBack) { EXPECT_EQ(figureLook(1).shape, -1); }

TEST(LevelLooks, EveryEntryOfALevelLooksDifferent) {
    for (const LevelDef* def : kLevels) {
        LevelLooks looks(def->board);
        std::map<std::tuple<int, int, int>, int> seen;
        for (int n : def->board) {
            FigureLook l = looks(n);
            auto [it, fresh] = seen.emplace(std::tuple{l.shape, l.mark, l.variant}, n);
            EXPECT_TRUE(fresh) << def->className << ": " << n << " looks like " << it->second;
        }
    }
}

TEST(LevelLooks, AReplacementIsALookAlikeOfTheFigureItReplaces) {
    for (const LevelDef* def : kLevels) {
        LevelLooks looks(def->board);
        for (int i = 0; i < kTableSize; ++i) {
            int n = def->board[i];
            FigureLook base = figureLook(kFirstFigure + i), l = looks(n);
            EXPECT_EQ(l.shape, base.shape) << def->className << " " << n;
            EXPECT_EQ(l.mark, base.mark) << def->className << " " << n;
            EXPECT_EQ(l.variant, n == kFirstFigure + i ? -1 : n % 10) << def->className << " " << n;
        }
    }
}

TEST(LevelLooks, ReplacementsTheTenthRuleGotWrong) {
    // (level, number, the base figure it replaces there)
    const std::tuple<const LevelDef*, int, int> cases[] = {
        {&kZaidimas7_36, 157, 57}, {&kZaidimas3_24, 112, 2}, {&kZaidimas1_13, 160, 16},
        {&kZaidimas7_36, 160, 60}, {&kZaidimas10_25, 160, 60}, {&kZaidimas2_21, 110, 10},
    };
    for (auto [def, n, base] : cases) {
        FigureLook l = LevelLooks(def->board)(n), b = figureLook(base);
        EXPECT_EQ(std::pair(l.shape, l.mark), std::pair(b.shape, b.mark)) << def->className << " " << n;
    }
}

TEST(LevelLooks, OtherNumbersKeepTheirGlobalLookUnlessItPosesAsAnEntry) {
    // Base entries and the frames tiles pass through at the start: none may pass for an entry of the level.
    for (const LevelDef* def : kLevels) {
        LevelLooks looks(def->board);
        std::set<int> table(def->board.begin(), def->board.end());
        std::map<std::tuple<int, int, int>, int> entryLooks;
        for (int n : table) entryLooks[{looks(n).shape, looks(n).mark, looks(n).variant}] = n;
        for (int n = 1; n <= kFigureFrames; ++n) {
            if (table.count(n)) continue;
            FigureLook l = looks(n), g = figureLook(n);
            auto clash = entryLooks.find({l.shape, l.mark, l.variant});
            EXPECT_TRUE(clash == entryLooks.end()) << def->className << ": " << n << " looks like " << clash->second;
            EXPECT_EQ(std::tie(l.shape, l.mark), std::tie(g.shape, g.mark)) << def->className << " " << n;
            if (!entryLooks.count({g.shape, g.mark, g.variant})) {
                EXPECT_EQ(l, g) << def->className << " " << n;
            }
        }
    }
}

TEST(LevelArt, TilesAndTargetKeepTheCatalogsFramesAndBoundsAndAreMadeOncePerTable) {
    const LevelArt& a = levelArt(kZaidimas2_21.board);
    for (auto [mine, name] :
         {std::pair{&a.tile, "tile"}, std::pair{&a.target, "target"}, std::pair{&a.roundTarget, "target"}}) {
        const ArtDef& cat = art(name);
        EXPECT_EQ(mine->frames, cat.frames) << name;
        EXPECT_EQ(std::tuple(mine->bounds.x, mine->bounds.y, mine->bounds.w, mine->bounds.h),
                  std::tuple(cat.bounds.x, cat.bounds.y, cat.bounds.w, cat.bounds.h))
            << name;
        EXPECT_TRUE(mine->draw) << name;
    }
    EXPECT_EQ(&levelArt(kZaidimas2_21.board), &a);
    EXPECT_NE(&levelArt(kZaidimas3_24.board), &a);
}

TEST(LevelArt, ALevelDrawsItsTilesAndTargetWithItsOwnLooks) {
    test::LevelFixture<Zaidimas7_36> fx;
    const LevelArt& mine = levelArt(kZaidimas7_36.board);
    for (int k = 1; k <= kTiles; ++k) EXPECT_EQ(fx.level->tile(k)->art(), &mine.tile) << k;
    EXPECT_EQ(fx.level->seselis->art(), &mine.target);
}

}  // namespace
}  // namespace morvane::assets
