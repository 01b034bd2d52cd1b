/*
 * Ties a level's clock, success sequence and lives display to frame numbers and carries their
 * outcome upward. Each clip finds the level through its parent and the screen flow one step
 * higher. Losing the last life sends the clock to kTimeUp, so that ending and running out of time
 * share the same frames up to game over.
 */
#include "level/level_clips.hpp"

#include "assets/catalog.hpp"
#include "level/level_host.hpp"
#include "level/screen_flow.hpp"

namespace morvane {
namespace {

LevelHost* hostOf(const Clip& c) { return dynamic_cast<LevelHost*>(c.parent()); }

// Null when the clip has no parent or the level stands on something other than a ScreenFlow.
ScreenFlow* flowOf(const Clip& c) {
    return c.parent() ? dynamic_cast<ScreenFlow*>(c.parent()->parent()) : nullptr;
}

}  // namespace

laikrodis_14::laikrodis_14(Stage& stage) : Clip(stage, &assets::art("clock"), kGameOver) {}

void laikrodis_14::frameScript(int frame) {
    switch (frame) {
        case 1:
            stop();
            mySoundlaikas = Sound(stage(), "laikas");
            break;
        case 61: case 71: case 81: case 91:
            mySoundlaikas.play();
            break;
        case kTimeUp:
            mySoundggg = Sound(stage(), "ggg");
            mySoundggg.play();
            if (LevelHost* level = hostOf(*this)) {
                level->stabdom();
                for (int k = 1; k <= 63; ++k) level->Patikra(k);
            }
            break;
        case kGameOver:
            if (ScreenFlow* flow = flowOf(*this)) flow->showScreen(26);
            break;
        default: break;
    }
}

laikrodis2_15::laikrodis2_15(Stage& stage) : Clip(stage, &assets::art("success"), kNextScreen) {}

void laikrodis2_15::frameScript(int frame) {
    if (frame == 1) stop();
    if (frame == kNextScreen)
        if (ScreenFlow* flow = flowOf(*this)) flow->nextScreen();
}

givybes_17::givybes_17(Stage& stage) : Clip(stage, &assets::art("lives"), 4) {}

void givybes_17::frameScript(int frame) {
    if (frame == 1) stop();
    if (frame != 4) return;
    stop();
    if (LevelHost* level = hostOf(*this)) {
        // The clock's kTimeUp script calls stabdom too, so stabdom must bear being called twice in
        // one attempt.
        if (Clip* clock = level->levelClock()) clock->gotoAndPlay(laikrodis_14::kTimeUp);
        level->stabdom();
    }
}

}  // namespace morvane
