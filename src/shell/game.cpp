/*
 * Puts the screen flow under the stage's root and finds the living level among its children for a
 * driver.
 */
#include "shell/game.hpp"

#include "level/level_view.hpp"

namespace morvane {

kambariai_1& startGame(Stage& stage, std::function<void(int)> onScreen) {
    auto flow = std::make_unique<kambariai_1>(stage);
    // Set before the clip joins the display, so the first screen is reported too.
    flow->onScreenEntered = std::move(onScreen);
    return static_cast<kambariai_1&>(*stage.root().addChild(std::move(flow), "kambariai"));
}

std::optional<LevelOnScreen> levelOnScreen(const kambariai_1& flow) {
    for (Clip* c : flow.children()) {
        auto* v = dynamic_cast<LevelView*>(c);
        if (!v || !c->alive()) continue;
        LevelOnScreen on;
        on.level = c;
        on.targetFigure = v->targetFigure();
        for (int k = 1; k <= 63; ++k) on.tiles[std::size_t(k - 1)] = v->tile(k);
        return on;
    }
    return std::nullopt;
}

}  // namespace morvane
