// Figure looks: every number a tile can show is drawn differently, and big numbers mimic their base.
#include <gtest/gtest.h>

#include <map>

#include "assets/catalog.hpp"
#include "assets/figures.hpp"

namespace morvane::assets {
namespace {

TEST(FigureLook, EveryFigureFrameLooksDifferent) {
    std::map<std::tuple<int, int, int>, int> seen;
    for (int n = kFirstFigure; n <= kFigureFrames; ++n) {
        FigureLook l = figureLook(n);
        ASSERT_GE(l.shape, 0) << n;
        auto [it, fresh] = seen.emplace(std::tuple{l.shape, l.mark, l.variant}, n);
        EXPECT_TRUE(fresh) << n << " looks like " << it->second;
    }
}

TEST(FigureLook, LargeNumbersKeepTheirBasesShapeAndMark) {
    // Tables replace a figure with base*10+d (131 for 13, 100 for 10): those must stay near look-alikes.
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

}  // namespace
}  // namespace morvane::assets
