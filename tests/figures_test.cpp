// Figure looks: every number a tile can show is drawn differently, and replacements mimic the figure they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/catalog.hpp"
#include "assets/drawers.hpp"
#include "assets/figures.hpp"
#include "level/engine_levels.hpp"
#include "level_fixture.hpp"
#include "levels/mechanic_levels.hpp"
#include "levels/plain_levels.hpp"
#include "probe_canvas.hpp"

namespace morvane::assets {
namespace {

// These tests check figure looks in three layers: the look computed for a number, the pixels that
// look produces, and the looks a level derives from its own board. The first group calls
// figureLook directly, with no level involved. The pixel tests pass a look to TileShot, which
// draws it onto a probe canvas they then sample and measure. The later tests build a LevelLooks
// from a board, or fetch its LevelArt, and compare the results with the global looks and the
// catalog. The table below drives the loops that must hold for each listed level.
const LevelDef* const kLevels[] = {&kZaidimas1_13, &kZaidimas11_71, &kZaidimas2_21, &kZaidimas10_25,
                                   &kZaidimas3_24, &kZaidimas6_31,  &kZaidimas7_36, &kZaidimas8_39,
                                   &kZaidimas4_29, &kZaidimas5_45,  &kZaidimas9_41, &kZaidimas12_73};

TEST(FigureLook, EveryFigureFrameLooksDifferent) {
    // Keyed by the full look, with the number that first produced it as the value. emplace leaves
    // an existing entry alone, so on a collision it->second names the earlier number in the
    // failure message.
    std::map<std::tuple<int, int, int>, int> seen;
    for (int n = kFirstFigure; n <= kFigureFrames; ++n) {
        FigureLook l = figureLook(n);
        ASSERT_GE(l.shape, 0) << n;
        auto [it, fresh] = seen.emplace(std::tuple{l.shape, l.mark, l.variant}, n);
        EXPECT_TRUE(fresh) << n << " looks like " << it->second;
    }
}

TEST(FigureLook, OutsideALevelLargeNumbersMimicATenth) {
    // Integer division gives the figure to mimic and the last digit gives the variant: 131 takes
    // the shape and mark of 13 with variant 1, and 320 those of 32 with variant 0. The mimicked
    // figure itself must carry variant -1, meaning no look-alike mark.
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

// Shape -1 stands for no figure, which is why the first test insists on a shape of at least 0 from
// kFirstFigure on.
TEST(FigureLook, FrameOneIsTheBlankBack) { EXPECT_EQ(figureLook(1).shape, -1); }

// A tile as the player sees it at 800x480, one stage unit a pixel, on the board's dark ground.
constexpr int kTilePx = 56;
constexpr Color kGround{0x14, 0x13, 0x33, 255};
struct TileShot {
    // The origin of -28, -28 puts stage point 0, 0 at the tile's centre. at() adds the same 28
    // back, so valid coordinates run from -28 to 27 on both axes.
    test::ProbeCanvas canvas{kTilePx, kTilePx, kGround, -kTilePx / 2.0, -kTilePx / 2.0};
    explicit TileShot(FigureLook look) { drawTileLook(canvas, look); }
    Color at(int x, int y) const { return canvas.pixel(x + kTilePx / 2, y + kTilePx / 2); }
};
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// Packs the colour into one ordered integer to serve as a map key; kGround becomes 0x141333. Alpha
// is left out here as in same(), so two colours share a key exactly when same() calls them equal.
std::uint32_t key(Color c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

TEST(FigureLook, EveryFigureStandsOutFromItsTileInGreyscale) {
    for (int n = kFirstFigure; n <= kLastBaseFigure; ++n) {
        TileShot shot(figureLook(n));
        Color tile = shot.at(-20, -20);
        // The sample near the corner must be bare paper, since the count below drops pixels of
        // this colour as background.
        ASSERT_TRUE(same(tile, palette::paper)) << n;
        // The figure's body: the colour that covers most of the face apart from the tile's own.
        std::map<std::uint32_t, int> count;
        std::map<std::uint32_t, Color> colour;
        for (int y = -16; y < 16; ++y)
            for (int x = -20; x < 20; ++x) {
                Color c = shot.at(x, y);
                if (same(c, tile)) continue;
                ++count[key(c)];
                colour[key(c)] = c;
            }
        auto body = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; });
        // max_element returns end() for an empty map, so a face showing nothing but paper has to
        // stop here, before body is dereferenced.
        ASSERT_NE(body, count.end()) << n;
        EXPECT_GE(test::contrast(colour[body->first], tile), 3.0) << "figure " << n;
    }
}

TEST(FigureLook, LookAlikeMarksAreBigEnoughToSeeAndStandOut) {
    for (int n = kFirstFigure; n <= kLastBaseFigure; ++n) {
        FigureLook base = figureLook(n);
        TileShot plain(base);
        std::vector<std::vector<Color>> shots;
        for (int d = 0; d < 10; ++d) {
            FigureLook alike = base;
            alike.variant = d;
            TileShot shot(alike);
            // The box starts inside out, with limits beyond the tile's -28 to 27, so the first
            // changed pixel sets all four sides.
            int x0 = 99, y0 = 99, x1 = -99, y1 = -99, changed = 0;
            std::map<std::uint32_t, int> count;
            std::map<std::uint32_t, Color> colour;
            for (int y = -kTilePx / 2; y < kTilePx / 2; ++y)
                for (int x = -kTilePx / 2; x < kTilePx / 2; ++x) {
                    Color c = shot.at(x, y);
                    if (same(c, plain.at(x, y))) continue;
                    ++changed;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    ++count[key(c)];
                    colour[key(c)] = c;
                }
            std::string what = "figure " + std::to_string(n) + " mark " + std::to_string(d);
            // With no changed pixel the box would still be inside out and the colour map empty,
            // making the sizes meaningless and the dereference of mark below invalid.
            ASSERT_GT(changed, 0) << what;
            // Both ends are inclusive, hence the + 1: changes from x = 3 to x = 10 are 8 wide.
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            EXPECT_GE(std::max(w, h), 8) << what;
            EXPECT_GE(std::min(w, h), 6) << what;
            EXPECT_GE(changed, 40) << what;
            // On the tile's face, not spilling over its edge.
            EXPECT_TRUE(x0 >= -24 && x1 < 24 && y0 >= -24 && y1 < 24) << what;
            // Only pixels that differ from the unmarked tile were counted, so this is the main
            // colour of the mark and not of the figure beneath it.
            auto mark =
                std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; });
            EXPECT_GE(test::contrast(colour[mark->first], palette::paper), 3.0) << what;
            // Each shot is stored row by row in the same order, so one index means the same pixel
            // in each of them, and shots[d] holds variant d.
            std::vector<Color> px;
            for (int y = 0; y < kTilePx; ++y)
                for (int x = 0; x < kTilePx; ++x) px.push_back(shot.canvas.pixel(x, y));
            shots.push_back(std::move(px));
        }
        // The look-alikes of one figure tell apart from each other as well as from it.
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b) {
                int differ = 0;
                for (std::size_t i = 0; i < shots[a].size(); ++i) differ += !same(shots[a][i], shots[b][i]);
                EXPECT_GE(differ, 40) << "figure " << n << " marks " << a << " and " << b;
            }
    }
}

TEST(LevelLooks, EveryEntryOfALevelLooksDifferent) {
    for (const LevelDef* def : kLevels) {
        LevelLooks looks(def->board);
        // Starts afresh for each level, as two levels may give one look to different numbers. A
        // number listed twice in a board would fail too, because its second emplace finds its own
        // look.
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
            // Position in the board decides which figure is replaced: slot i belongs to
            // kFirstFigure + i. A slot holding its own number stays unmarked with variant -1,
            // while 157 in the slot of 57 gets 57's shape and mark with variant 7.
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
        // The looks of the whole table are gathered first, so that each other number can be
        // checked against all of them.
        for (int n : table) entryLooks[{looks(n).shape, looks(n).mark, looks(n).variant}] = n;
        for (int n = 1; n <= kFigureFrames; ++n) {
            if (table.count(n)) continue;
            FigureLook l = looks(n), g = figureLook(n);
            auto clash = entryLooks.find({l.shape, l.mark, l.variant});
            EXPECT_TRUE(clash == entryLooks.end()) << def->className << ": " << n << " looks like " << clash->second;
            EXPECT_EQ(std::tie(l.shape, l.mark), std::tie(g.shape, g.mark)) << def->className << " " << n;
            // A number keeps its exact global look only if no entry has taken it; otherwise just
            // shape and mark must stay, and the variant has to differ. In kZaidimas2_21, 110
            // replaces 10 and so has variant 0, which is also the global look of 100.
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
        // The round target has no catalog name of its own here and is held to the frames and
        // bounds of "target".
        const ArtDef& cat = art(name);
        EXPECT_EQ(mine->frames, cat.frames) << name;
        EXPECT_EQ(std::tuple(mine->bounds.x, mine->bounds.y, mine->bounds.w, mine->bounds.h),
                  std::tuple(cat.bounds.x, cat.bounds.y, cat.bounds.w, cat.bounds.h))
            << name;
        EXPECT_TRUE(mine->draw) << name;
    }
    // Addresses are compared, not contents: asking again for the same board must return the same
    // object, and another board a different one.
    EXPECT_EQ(&levelArt(kZaidimas2_21.board), &a);
    EXPECT_NE(&levelArt(kZaidimas3_24.board), &a);
}

TEST(LevelArt, ALevelDrawsItsTilesAndTargetWithItsOwnLooks) {
    test::LevelFixture<Zaidimas7_36> fx;
    const LevelArt& mine = levelArt(kZaidimas7_36.board);
    // Comparing pointers works because levelArt hands back one object per board. Tiles are
    // numbered from 1, so kTiles itself is included.
    for (int k = 1; k <= kTiles; ++k) EXPECT_EQ(fx.level->tile(k)->art(), &mine.tile) << k;
    EXPECT_EQ(fx.level->seselis->art(), &mine.target);
}

}  // namespace
}  // namespace morvane::assets
