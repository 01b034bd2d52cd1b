// Puts the screen flow on the root display; its screen 1 runs the start-up.
#pragma once
#include <array>
#include <optional>

#include "shell/kambariai.hpp"

namespace morvane {

// onScreen, when given, hears of every screen entered from the first one on.
kambariai_1& startGame(Stage& stage, std::function<void(int)> onScreen = {});

// The level on screen as a driver of the game sees it: the level clip, the target's figure and the tiles.
struct LevelOnScreen {
    Clip* level = nullptr;
    int targetFigure = -1;
    std::array<Clip*, 63> tiles{};
};
std::optional<LevelOnScreen> levelOnScreen(const kambariai_1& flow);

}  // namespace morvane
