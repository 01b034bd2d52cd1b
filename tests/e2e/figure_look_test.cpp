// How figures come out through the real SDL canvas on the software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/software_target.hpp"
#include "platform/stage.hpp"
#include "sim/sim_driver.hpp"

namespace morvane {
namespace {

const Clip* findClip(const Clip& c, const std::string& name) {
    if (c.name() == name) return &c;
    for (const Clip* k : c.children())
        if (const Clip* found = findClip(*k, name)) return found;
    return nullptr;
}

// The largest change between two neighbouring pixels of the ring r0..r1 round (cx, cy) that lie as far from
// its centre, give or take a fifth of a pixel: next to each other along the rim. Only red counts: every colour
// at the turning target's rim is full red, so red there is how much of a pixel the gold disc covers, whichever
// way the target stands. A smooth edge changes little along itself; a picture sampled pixel by pixel steps
// from outside to inside.
int largestStepAlongRing(const std::vector<std::uint32_t>& px, int w, int h, double cx, double cy, double r0,
                         double r1) {
    auto red = [&](int x, int y) { return int((px[std::size_t(y) * w + x] >> 16) & 0xff); };
    auto dist = [&](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); };
    int largest = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const double d = dist(x, y);
            if (d < r0 || d > r1) continue;
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    if (std::fabs(dist(nx, ny) - d) < 0.2) largest = std::max(largest, std::abs(red(x, y) - red(nx, ny)));
        }
    return largest;
}

TEST(FigureLook, TheTurningTargetIsAsSmoothAtEveryAngleAsUpright) {
    SimDriver sim({}, {});
    sim.run("goto 13");  // the level whose target turns
    sim.run("frames 1");
    const Clip* target = findClip(sim.stage().root(), "seselis");
    ASSERT_TRUE(target && target->art() && target->art()->draw);
    constexpr int kSide = 200;
    SoftwareTarget out(kSide, kSide);
    ASSERT_TRUE(out.ok()) << out.error();
    SdlCanvas canvas(out.renderer(), out.font());
    auto stepAt = [&](double degrees) {
        out.draw(canvas, [&](Canvas& c) {
            c.translate(kSide / 2, kSide / 2);
            c.rotate(degrees);
            target->art()->draw(c, *target);
        });
        std::vector<std::uint32_t> px(std::size_t(kSide) * kSide);
        EXPECT_EQ(SDL_RenderReadPixels(out.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kSide * 4), 0);
        // The gold ring's outer edge is at 57 units: the ring of pixels just inside and outside it.
        return largestStepAlongRing(px, kSide, kSide, kSide / 2, kSide / 2, 55.5, 59.5);
    };
    const int upright = stepAt(0);
    EXPECT_LT(upright, 128) << "the upright rim is no smooth edge to measure against";
    // The level turns it 2 degrees at a time; a few angles between and beyond. A turned rim's pixels fall
    // otherwise on the grid, so it may step a little more than the upright one; stairs step twice as much.
    for (double degrees : {2.0, 9.0, 30.0, 45.0, 133.0, 358.0})
        EXPECT_LE(stepAt(degrees), upright * 4 / 3) << "turned " << degrees << " degrees";
}

}  // namespace
}  // namespace morvane
