// Every art drawn at every frame and every screen drawn as the game enters it, through the real SDL canvas:
// in the sanitizer build this is where a drawer's out-of-bounds read or overflow shows.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace morvane
