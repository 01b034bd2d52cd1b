// The prize wheel (screen 28): `rulete_67` runs through 32 positions until STOP, odd ones the 16 prizes
// of the prize file, even ones lose texts; a win leads to the claim screen.
#pragma once
#include <string>

#include "platform/stage.hpp"

namespace morvane {

class kambariai_1;

class rulete_67 : public Clip {
public:
    static constexpr int kFrames = 32;
    explicit rulete_67(Stage& stage);
    std::string className() const override { return "rulete_67"; }
    Sound mySound1var;

    // The lose text of an even frame (2 to 32); empty for any other.
    static std::string loseText(int frame);

protected:
    void frameScript(int frame) override;
};

// The entry script of screen 28.
void enterPrizeWheel(kambariai_1& flow);
// The wheel's completion: the file of its latest request into `myXML2`, nothing else.
void xmlLoaded2(kambariai_1& flow, RequestId done, const Download& d);
void stop1_clicked(kambariai_1& flow);
void claim_clicked(kambariai_1& flow);
void byebye_clicked(kambariai_1& flow);

}  // namespace morvane
