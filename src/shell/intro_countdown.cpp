/*
 * Each clip here plays to its last frame, stops there and sends the parent flow to the next
 * screen; under a parent of another type it just stops.
 */
#include "shell/intro_countdown.hpp"

#include "assets/catalog.hpp"
#include "shell/kambariai.hpp"

namespace morvane {

intro_2::intro_2(Stage& stage) : Clip(stage, &assets::art("intro"), 50) {}

void intro_2::frameScript(int frame) {
    if (frame != 50) return;
    stop();
    if (auto* flow = dynamic_cast<kambariai_1*>(parent())) flow->showScreen(2);
}

_321_12::_321_12(Stage& stage) : Clip(stage, &assets::art("countdown"), 38) {}

void _321_12::frameScript(int frame) {
    if (frame != 38) return;
    stop();
    if (auto* flow = dynamic_cast<kambariai_1*>(parent())) flow->showScreen(flow->go123);
}

}  // namespace morvane
