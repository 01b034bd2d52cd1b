// Every art drawn at every frame and every screen drawn as the game enters it, through the real SDL canvas:
// in the sanitizer build this is where a drawer's out-of-bounds read or overflow shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalog.hpp"
#include "platform/sdl/software_target.hpp"
#include "sim/sim_driver.hpp"

namespace morvane {
namespace {

TEST(DrawEverything, EveryArtAtEveryFrame) {
    SoftwareTarget target(400, 240);
    ASSERT_TRUE(target.ok()) << target.error();
    SdlCanvas canvas(target.renderer(), target.font());
    SimDriver sim({}, {});
    for (std::string_view name : assets::artNames()) {
        const ArtDef& def = assets::art(name);
        Clip clip(sim.stage(), &def);
        for (int f = 1; f <= clip.totalFrames(); ++f) {
            clip.gotoAndStop(f);
            target.draw(canvas, [&](Canvas& c) {
                c.translate(200, 120);
                if (def.draw) def.draw(c, clip);
            }, 0.5);
        }
    }
}

TEST(DrawEverything, EveryScreenAsTheGameEntersIt) {
    SoftwareTarget target(800, 480);
    ASSERT_TRUE(target.ok()) << target.error();
    SdlCanvas canvas(target.renderer(), target.font());
    for (int screen = 1; screen <= 33; ++screen) {
        SimDriver sim({}, {});
        sim.run("goto " + std::to_string(screen));
        // The first frames, the end of a level's start, and a reveal where there is one.
        for (const char* step : {"frames 1", "frames 8", "press-wrong", "press-wrong", "press-wrong", "frames 40"}) {
            if (sim.ended()) break;
            sim.run(step);
            target.draw(canvas, sim.stage());
        }
    }
}

std::vector<std::uint32_t> pixels(const SoftwareTarget& t, int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(t.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    return px;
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
