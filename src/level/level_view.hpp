// What the scenario driver and tests read of the level on screen.
#pragma once

namespace morvane {

class Clip;

class LevelView {
public:
    virtual ~LevelView() = default;
    virtual int targetFigure() const = 0;  // the target's figure number
    virtual Clip* tile(int k) const = 0;   // f_1 .. f_63
};

}  // namespace morvane
