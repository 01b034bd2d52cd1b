// The prize list (screen 25): the clip `diamonds_48` with its 16 prize slots, filled from the prize file.
#pragma once
#include "platform/stage.hpp"

namespace morvane {

class kambariai_1;

class diamonds_48 : public Clip {
public:
    static constexpr int kFrames = 20;
    explicit diamonds_48(Stage& stage);
    std::string className() const override { return "diamonds_48"; }
    Sound mySound1var;

protected:
    void frameScript(int frame) override;
};

// The entry script of screen 25.
void enterPrizeList(kambariai_1& flow);
// The prize list's completion: the file of its latest request into `myXML`, then into the slots.
void xmlLoaded(kambariai_1& flow, RequestId done, const Download& d);
// Slot N shows prize name N of `myXML`; only while the prize list is on screen.
void linkputter(kambariai_1& flow);
void play_back2_clicked(kambariai_1& flow);

}  // namespace morvane
