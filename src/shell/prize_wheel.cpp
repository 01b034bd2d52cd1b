/*
 * Lets the wheel decide between a prize and a loss by the frame on which it is stopped. While it
 * turns, each frame writes its text into the flow, odd ones from the prize file and even ones from
 * a fixed list; STOP then shows what the last frame left there. enterPrizeWheel has to run before
 * that, as it creates the outcome sounds, starts the download and arms STOP. The button for the
 * outcome is armed after the stop.
 */
#include "shell/prize_wheel.hpp"

#include "assets/catalog.hpp"
#include "shell/kambariai.hpp"
#include "shell/prize_fetch.hpp"
#include "shell/screens.hpp"

namespace morvane {
namespace {

const char* const kNiceTry = "NICE TRY ";

void arm(kambariai_1& flow, const std::string& control, void (*handler)(kambariai_1&)) {
    if (Clip* c = flow.child(control))
        c->addListener(PointerEvent::Press, control + "_clicked", [&flow, handler] { handler(flow); });
}

void show(kambariai_1& flow, const std::string& control, bool visible) {
    if (Clip* c = flow.child(control)) c->setVisible(visible);
}

}  // namespace

rulete_67::rulete_67(Stage& stage) : Clip(stage, &assets::art("wheel"), kFrames) {}

std::string rulete_67::loseText(int frame) {
    static const char* const texts[16] = {
        "Try again next time", "Bad Luck",      "Oh No!!! NOTHING",         "Nothing!!!",
        "Come back tomorrow ", "Nothing!!!",    "You are LOOSER... hahaha", "GAME OVER",
        "Try again later",     "Not this time", "NOT TODAY  ....",          "So close..",
        "Ouch ... HAHHAHAHA",  "GAME OVER",     "Oh WOW Nothing...LOL! ",   "Almost, come back later... looser",
    };
    if (frame < 2 || frame > kFrames || frame % 2 != 0) return {};
    // Frame 2 gives index 0 and frame 32 index 15, the last one.
    return texts[frame / 2 - 1];
}

void rulete_67::frameScript(int frame) {
    // The wheel reaches the screen flow from the root, by its instance name.
    if (auto* flow = dynamic_cast<kambariai_1*>(stage().root().child("kambariai"))) {
        if (frame % 2 == 1) {
            // Frame 1 gives prize 1, frame 3 prize 2 and frame 31 prize 16.
            int k = (frame + 1) / 2;
            flow->frameTexta = flow->myXML2.displayText(k);
            flow->frameTexta2 = flow->myXML2.elementText(k);
        } else {
            flow->frameTexta = loseText(frame);
            flow->frameTexta2 = kNiceTry;
        }
    }
    // Created on the first frame, ahead of the play below, which runs on every frame.
    if (frame == 1) mySound1var = Sound(stage(), "mySound1");
    mySound1var.play();
}

void enterPrizeWheel(kambariai_1& flow) {
    flow.stop();
    show(flow, "stop1", true);
    show(flow, "claim", false);
    show(flow, "byebye", false);
    // No frame has this number, so it cannot be taken for a result before STOP.
    flow.frameNumber = -1;
    if (auto* status = flow.childAs<TextField>("frameText")) status->setText("Press STOP when Ready");
    prizeFetch(flow.stage(), flow, flow.prizeWheelFetch(),
               [&flow](RequestId done, const Download& d) { xmlLoaded2(flow, done, d); });
    // Blanks what an earlier visit left; the wheel's frames fill both texts again.
    flow.frameTexta = " ";
    flow.frameTexta2 = " ";
    flow.mySoundvirus2 = Sound(flow.stage(), "virus2");
    flow.mySoundbadluck1 = Sound(flow.stage(), "badluck1");
    if (auto* v = flow.childAs<TextField>("version2")) v->setText("Version: " + flow.version);
    arm(flow, "stop1", stop1_clicked);
}

// The result can be ignored because nothing has to be redrawn: the wheel reads myXML2 on each odd
// frame, so new prizes appear as it turns.
void xmlLoaded2(kambariai_1& flow, RequestId done, const Download& d) {
    takePrizeFile(flow.prizeWheelFetch(), done, d);
}

void stop1_clicked(kambariai_1& flow) {
    Clip* wheel = flow.child("rulete");
    if (!wheel) return;
    flow.frameNumber = wheel->currentFrame();
    wheel->stop();
    // Read again now that the wheel is at rest; this value decides the outcome.
    flow.frameNumber = wheel->currentFrame();
    show(flow, "stop1", false);
    // Written by the script of the frame the wheel stands on, so the text agrees with the test for
    // even and odd below.
    if (auto* status = flow.childAs<TextField>("frameText")) status->setText(flow.frameTexta);
    DebugLog& log = *flow.stage().services().log;
    // Stopping on 8 is a loss and shows the bye button; stopping on 7 wins prize 4 and shows the
    // claim button.
    if (flow.frameNumber % 2 == 0) {
        log.line("NIEKO!" + std::to_string(flow.frameNumber));
        show(flow, "byebye", true);
        arm(flow, "byebye", byebye_clicked);
        flow.mySoundbadluck1.play();
    } else {
        flow.mySoundvirus2.play();
        log.line("frameNumber:" + std::to_string(flow.frameNumber));
        show(flow, "claim", true);
        arm(flow, "claim", claim_clicked);
    }
}

void claim_clicked(kambariai_1& flow) {
    Sound(flow.stage(), "click").play();
    flow.showScreen(screens::kClaim);
}

void byebye_clicked(kambariai_1& flow) {
    Sound(flow.stage(), "click").play();
    // Below the first screen, which does not exist: the main menu instead of the start-up again.
    flow.showScreen(screens::kMainMenu);
}

}  // namespace morvane
