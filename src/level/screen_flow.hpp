// What a level and its clips need of the clip the level stands on (implemented by the screen flow).
#pragma once

namespace morvane {

class Clip;

class ScreenFlow {
public:
    virtual ~ScreenFlow() = default;
    virtual void showScreen(int screen) = 0;  // show screen N and stop
    virtual void nextScreen() = 0;            // the screen after the one shown, and stop
    virtual Clip* zaidimas9() const = 0;      // the level on screen 21 while it is shown
};

}  // namespace morvane
