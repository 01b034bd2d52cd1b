// The clips every level holds: the level clock, the success sequence and the lives display.
#pragma once
#include "platform/stage.hpp"

namespace morvane {

// Frames 1-101 the running time, 102 time up, 141 game over.
class laikrodis_14 : public Clip {
public:
    static constexpr int kTimeUp = 102;
    static constexpr int kGameOver = 141;
    explicit laikrodis_14(Stage& stage);
    std::string className() const override { return "laikrodis_14"; }
    Sound mySoundlaikas, mySoundggg;

protected:
    void frameScript(int frame) override;
};

// After a right press: at frame 29 the screen flow moves on.
class laikrodis2_15 : public Clip {
public:
    static constexpr int kNextScreen = 29;
    explicit laikrodis2_15(Stage& stage);
    std::string className() const override { return "laikrodis2_15"; }

protected:
    void frameScript(int frame) override;
};

// Frame k stands for k - 1 wrong presses; frame 4 ends the attempt.
class givybes_17 : public Clip {
public:
    explicit givybes_17(Stage& stage);
    std::string className() const override { return "givybes_17"; }

protected:
    void frameScript(int frame) override;
};

}  // namespace morvane
