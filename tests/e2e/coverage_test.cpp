// Antialiased fills on the software renderer: the share of each pixel an outline covers.
#include "platform/sdl/coverage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using morvane::CoverageGrid;
using morvane::Point;
using Outline = std::vector<Point>;

namespace {

std::vector<float> coverageOf(int w, int h, const std::vector<Outline>& outlines) {
    CoverageGrid g;
    g.reset(w, h);
    for (const Outline& o : outlines) g.add(o);
    std::vector<float> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) g.row(y, out.data() + std::size_t(y) * w);
    return out;
}

double total(const std::vector<float>& c) {
    double t = 0;
    for (float v : c) t += v;
    return t;
}

Outline square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Outline reversed(Outline o) { return {o.rbegin(), o.rend()}; }

}  // namespace

TEST(Coverage, EachPixelGetsTheShareOfItTheOutlineCovers) {
    // A rectangle on fractional edges, either way round: every pixel's share is its overlap with it.
    for (bool flip : {false, true}) {
        Outline r = square(1.25f, 0.5f, 3.75f, 2.0f);
        auto c = coverageOf(5, 3, {flip ? reversed(r) : r});
        auto overlap = [](float a0, float a1, float b0, float b1) { return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)); };
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_NEAR(c[std::size_t(y) * 5 + x], overlap(1.25f, 3.75f, float(x), x + 1.0f) * overlap(0.5f, 2.0f, float(y), y + 1.0f), 1e-5)
                    << x << "," << y << (flip ? " clockwise" : "");
    }
}

TEST(Coverage, SlantedAndCurvedOutlinesCoverTheirArea) {
    const Outline triangle{{0.3f, 0.2f}, {9.7f, 3.1f}, {2.2f, 7.9f}};
    Outline circle;
    for (int k = 0; k < 64; ++k) {
        double a = k * 2 * M_PI / 64;
        circle.push_back({10 + 6.5 * std::cos(a), 10 + 6.5 * std::sin(a)});
    }
    for (const Outline& o : {triangle, circle}) {
        double area = 0;
        for (std::size_t i = 0; i < o.size(); ++i) {
            const Point &p = o[i], &q = o[(i + 1) % o.size()];
            area += p.x * q.y - q.x * p.y;
        }
        EXPECT_NEAR(total(coverageOf(20, 20, {o})), std::fabs(area) / 2, 1e-3);
    }
}

TEST(Coverage, OverlapsCountOnceHolesStayOpenAndTheGridClips) {
    // Two squares over each other the same way round: the overlap is covered once.
    auto two = coverageOf(6, 6, {square(0, 0, 4, 4), square(2, 2, 6, 6)});
    EXPECT_FLOAT_EQ(two[3 * 6 + 3], 1.0f);
    EXPECT_NEAR(total(two), 16 + 16 - 4, 1e-4);
    // A ring: the inner outline the other way round leaves its hole open.
    auto ring = coverageOf(6, 6, {square(0, 0, 6, 6), reversed(square(2, 2, 4, 4))});
    EXPECT_FLOAT_EQ(ring[2 * 6 + 2], 0.0f);
    EXPECT_NEAR(total(ring), 36 - 4, 1e-4);
    // Reaching off every side: only what lies on the grid counts.
    EXPECT_NEAR(total(coverageOf(4, 4, {square(-5, -5, 2.5f, 9)})), 2.5 * 4, 1e-4);
    EXPECT_NEAR(total(coverageOf(4, 4, {square(1.5f, 1, 40, 3)})), 2.5 * 2, 1e-4);
    // Nothing, or nothing sensible, covers nothing.
    EXPECT_EQ(total(coverageOf(4, 4, {{{1, 1}, {3, 1}}})), 0.0);
    EXPECT_EQ(total(coverageOf(4, 4, {{{1, 1}, {NAN, 2}, {3, 3}}})), 0.0);
    EXPECT_NEAR(total(coverageOf(4, 4, {{{0, 1}, {4e30f, 1 + 1e-30f}, {4e30f, 3}, {0, 3}}})), 8, 1e-3);
}

TEST(Coverage, AGridAwayFromTheOriginCoversWhatLiesOnItsOwnPixels) {
    // A band of rows further down a shape sees the outline where it is, not shifted to its own corner.
    const Outline r = square(101.25, 60.5, 103.75, 62.0);
    CoverageGrid g;
    g.reset(5, 3, 100, 60);
    g.add(r);
    std::vector<float> away(15);
    for (int y = 0; y < 3; ++y) g.row(y, away.data() + std::size_t(y) * 5);
    EXPECT_EQ(away, coverageOf(5, 3, {square(1.25, 0.5, 3.75, 2.0)}));
}
