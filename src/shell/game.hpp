// Puts the screen flow on the root display; its screen 1 runs the start-up.
#pragma once
#include "shell/kambariai.hpp"

namespace morvane {

// onScreen, when given, hears of every screen entered from the first one on.
kambariai_1& startGame(Stage& stage, std::function<void(int)> onScreen = {});

}  // namespace morvane
