// The two draws on a fixed seed over many attempts: every figure is the target, and every tile the one
// that shows it, about equally often.
#include <gtest/gtest.h>

#include <map>

#include "level/engine_levels.hpp"
#include "level_fixture.hpp"

namespace {

double chiSquare(const std::vector<int>& counts, double expected) {
    double chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

}  // namespace

TEST(ShuffleStatistics, TargetFigureAndItsTileAreUniform) {
    constexpr int kAttempts = 63 * 150;
    morvane::test::LevelFixture<morvane::Zaidimas1_13> fx(2024);
    std::map<int, int> figureIndex;
    for (int i = 0; i < 63; ++i) figureIndex[morvane::kZaidimas1_13.board[i]] = i;
    std::vector<int> byFigure(63), byTile(63);
    for (int a = 0; a < kAttempts; ++a) {
        if (a) fx.restart();
        ++byFigure[figureIndex.at(fx.level->targetFigure())];
        int tile = fx.targetTile();
        ASSERT_GT(tile, 0);
        ++byTile[tile - 1];
    }
    // 62 degrees of freedom: mean 62, sd about 11; 110 is far in the tail for a fair draw.
    EXPECT_LT(chiSquare(byFigure, kAttempts / 63.0), 110);
    EXPECT_LT(chiSquare(byTile, kAttempts / 63.0), 110);
    // And not suspiciously flat either (a draw that cycled would give nearly zero).
    EXPECT_GT(chiSquare(byFigure, kAttempts / 63.0), 25);
    EXPECT_GT(chiSquare(byTile, kAttempts / 63.0), 25);
}
