#include "shell/game.hpp"

namespace morvane {

kambariai_1& startGame(Stage& stage, std::function<void(int)> onScreen) {
    auto flow = std::make_unique<kambariai_1>(stage);
    flow->onScreenEntered = std::move(onScreen);
    return static_cast<kambariai_1&>(*stage.root().addChild(std::move(flow), "kambariai"));
}

}  // namespace morvane
