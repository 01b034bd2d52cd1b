// Every art drawn at every frame and every screen drawn as the game enters it, through the real SDL canvas: each
// art paints where a press finds it, the screens lie on the stage and show what the game shows; in the sanitizer
// build this is also where a drawer's out-of-bounds read or overflow shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assets/catalog.hpp"
#include "platform/display_digest.hpp"
#include "platform/sdl/software_target.hpp"
#include "platform/stage.hpp"
#include "sim/sim_driver.hpp"

namespace morvane {
namespace {

std::vector<std::uint32_t> pixels(const SoftwareTarget& t, int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(t.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    return px;
}

// A press hits an art's bounds: what it paints stays inside them, but for a drop shadow or a glow this wide.
constexpr double kShadow = 8;

TEST(DrawEverything, EveryArtAtEveryFrame) {
    // Half scale, the art's origin in the middle: an art as large as the stage fits whichever way it reaches.
    constexpr int kW = 800, kH = 480;
    constexpr double kScale = 0.5, kOriginX = kW / 2, kOriginY = kH / 2;
    SoftwareTarget target(kW, kH);
    ASSERT_TRUE(target.ok()) << target.error();
    SdlCanvas canvas(target.renderer(), target.font());
    SimDriver sim({}, {});
    for (std::string_view name : assets::artNames()) {
        const ArtDef& def = assets::art(name);
        const Bounds& b = def.bounds;
        if (!b.empty()) {
            EXPECT_TRUE(b.w <= 800 && b.h <= 480) << name << ": bounds larger than the stage";
        }
        // Output pixels a bounded art may paint: its bounds and their shadow.
        const int x0 = int(kOriginX + (b.x - kShadow) * kScale), x1 = int(kOriginX + (b.x + b.w + kShadow) * kScale);
        const int y0 = int(kOriginY + (b.y - kShadow) * kScale), y1 = int(kOriginY + (b.y + b.h + kShadow) * kScale);
        Clip clip(sim.stage(), &def);
        for (int f = 1; f <= clip.totalFrames(); ++f) {
            clip.gotoAndStop(f);
            target.draw(canvas, [&](Canvas& c) {
                c.translate(kOriginX / kScale, kOriginY / kScale);
                if (def.draw) def.draw(c, clip);
            }, kScale);
            if (b.empty()) continue;  // takes no presses: it may paint anywhere
            const std::vector<std::uint32_t> px = pixels(target, kW, kH);
            int outside = 0, firstX = 0, firstY = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if ((x < x0 || x >= x1 || y < y0 || y >= y1) && (px[std::size_t(y) * kW + x] & 0xffffff) != 0 &&
                        outside++ == 0)
                        firstX = x, firstY = y;
            EXPECT_EQ(outside, 0) << name << " frame " << f << " paints outside its bounds, first at ("
                                  << (firstX - kOriginX) / kScale << ", " << (firstY - kOriginY) / kScale << ")";
        }
    }
}

void eachShown(const Clip& c, const std::function<void(const Clip&)>& visit) {
    if (!c.alive() || !c.visible()) return;
    visit(c);
    for (const Clip* k : c.children()) eachShown(*k, visit);
}

std::uint64_t hashOf(const std::vector<std::uint32_t>& px) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : px) h = (h ^ p) * 1099511628211ull;
    return h;
}

TEST(DrawEverything, EveryScreenAsTheGameEntersIt) {
    SoftwareTarget target(800, 480);
    ASSERT_TRUE(target.ok()) << target.error();
    SdlCanvas canvas(target.renderer(), target.font());
    std::map<int, std::uint64_t> screenLooks;  // each frame of the screens' art on show: how it came out
    std::uint64_t digestBefore = 0;             // the stage the step before, and how it came out
    std::vector<std::uint32_t> before;
    for (int screen = 1; screen <= 33; ++screen) {
        SimDriver sim({}, {});
        sim.run("goto " + std::to_string(screen));
        // The first frames, the end of a level's start, and a reveal where there is one.
        for (const char* step : {"frames 1", "frames 8", "press-wrong", "press-wrong", "press-wrong", "frames 40"}) {
            if (sim.ended()) break;
            sim.run(step);
            const std::string at = "screen " + std::to_string(screen) + " after " + step;
            const Clip* backdrop = nullptr;
            eachShown(sim.stage().root(), [&](const Clip& c) {
                if (!c.art()) return;
                if (c.art()->name == "screens") backdrop = &c;
                const Bounds& b = c.art()->bounds;
                if (b.empty()) return;
                const Point p = c.toStage({b.x, b.y}), q = c.toStage({b.x + b.w, b.y + b.h});
                EXPECT_TRUE(std::min(p.x, q.x) >= 0 && std::min(p.y, q.y) >= 0 && std::max(p.x, q.x) <= 800 &&
                            std::max(p.y, q.y) <= 480)
                    << at << ": " << c.art()->name << " " << c.name() << " reaches off the stage";
            });
            ASSERT_TRUE(backdrop) << at << ": no screen on show";
            // The screen alone, through the canvas that keeps its pictures: each frame looks its own.
            target.draw(canvas, [&](Canvas& c) {
                c.translate(backdrop->x(), backdrop->y());
                backdrop->art()->draw(c, *backdrop);
            });
            const std::uint64_t look = hashOf(pixels(target, 800, 480));
            const int shown = backdrop->currentFrame();
            for (const auto& [frame, other] : screenLooks) {
                if (frame == shown) continue;
                EXPECT_NE(look, other) << at << ": screen " << shown << " drawn as screen " << frame;
            }
            if (!screenLooks.count(shown)) screenLooks[shown] = look;
            EXPECT_EQ(screenLooks[shown], look) << at << ": screen " << shown << " drawn otherwise than before";
            // A frame is presented only when the digest changes: the same digest must mean the same picture.
            target.draw(canvas, sim.stage());
            const std::uint64_t digest = displayDigest(sim.stage().root());
            std::vector<std::uint32_t> now = pixels(target, 800, 480);
            if (!before.empty() && digest == digestBefore) {
                EXPECT_EQ(now, before) << at << ": the same digest, another picture";
            }
            digestBefore = digest, before = std::move(now);
        }
    }
}

// A picture drawn ahead between frames is the one the next frame asks for, at its sub-pixel place, and looks
// as drawn when asked for; a playing level's tiles leave their next figures to be drawn so.
TEST(DrawEverything, PicturesDrawnAheadAreTheOnesAskedForNext) {
    SoftwareTarget ahead(200, 100), direct(200, 100);
    ASSERT_TRUE(ahead.ok() && direct.ok()) << ahead.error() << direct.error();
    SdlCanvas early(ahead.renderer(), ahead.font()), late(direct.renderer(), direct.font());
    int drawn = 0;
    auto dot = [&drawn](Canvas& c) {
        ++drawn;
        c.fillCircle(0, 0, 9.3, Color{0x2f, 0x86, 0xe6, 255});
        c.fillRoundRect(-4, -2, 8, 4, 1.5, Color{0xff, 0xff, 0xff, 200});
    };
    const Bounds box{-10, -10, 20, 20};
    ahead.draw(early, [&](Canvas& c) {
        c.translate(60.5, 40.5);
        c.prefetch("dot", box, dot);
    });
    EXPECT_TRUE(early.drawAhead(UINT64_MAX));
    EXPECT_EQ(drawn, 1);
    auto frame = [&](Canvas& c) {
        c.translate(60.5, 40.5);
        c.cached("dot", box, dot);
    };
    ahead.draw(early, frame);
    EXPECT_EQ(drawn, 1) << "the picture drawn ahead was drawn again";
    direct.draw(late, frame);
    EXPECT_EQ(pixels(ahead, 200, 100), pixels(direct, 200, 100));

    SoftwareTarget board(800, 480), fresh(800, 480);
    SdlCanvas kept(board.renderer(), board.font());
    SimDriver sim({}, {});
    sim.run("goto 5");
    sim.run("frames 1");
    board.draw(kept, sim.stage());
    EXPECT_FALSE(kept.drawAhead(0)) << "a level's start asks for no picture ahead";
    EXPECT_TRUE(kept.drawAhead(UINT64_MAX));
    sim.run("frames 1");
    board.draw(kept, sim.stage());
    SdlCanvas once(fresh.renderer(), fresh.font());
    fresh.draw(once, sim.stage());
    EXPECT_EQ(pixels(board, 800, 480), pixels(fresh, 800, 480));
}

}  // namespace
}  // namespace morvane
