#include "shell/prize_list.hpp"

#include <string>

#include "assets/catalog.hpp"
#include "shell/kambariai.hpp"
#include "shell/prize_fetch.hpp"
#include "shell/screens.hpp"

namespace morvane {
namespace {

// What a slot shows until the prize file has arrived.
const char* const kSlotPlaceholder = "???";

// A slot of the list: its art and the one text field `field1` with a prize name.
class PrizeSlot : public Clip {
public:
    explicit PrizeSlot(Stage& stage) : Clip(stage, &assets::art("diamond_slot"), 1) {
        place({"field1", FrameSet::all(), 12, 0,
               [](Stage& s) { return std::make_unique<TextField>(s, &assets::art("text_slot"), kSlotPlaceholder); }});
    }
    std::string className() const override { return "PrizeSlot"; }
};

std::string slotName(int n) { return "mc_" + std::to_string(n); }

}  // namespace

diamonds_48::diamonds_48(Stage& stage) : Clip(stage, &assets::art("diamonds"), kFrames) {
    // Two columns of eight, every slot there from the first frame: the file can arrive at any frame.
    for (int n = 1; n <= kPrizes; ++n) {
        int col = (n - 1) / 8, row = (n - 1) % 8;
        place({slotName(n), FrameSet::all(), 250.0 + 300 * col, 100.0 + 37 * row,
               [](Stage& s) { return std::make_unique<PrizeSlot>(s); }});
    }
}

void diamonds_48::frameScript(int frame) {
    if (frame == 1) {
        mySound1var = Sound(stage(), "mySound1");
    } else if (frame >= 4 && frame < kFrames) {
        mySound1var.play();
    } else if (frame == kFrames) {
        stop();
        mySound1var.play();
    }
}

void enterPrizeList(kambariai_1& flow) {
    flow.stop();
    if (Clip* back = flow.child("play_back2"))
        back->addListener(PointerEvent::Press, "play_back2_clicked", [&flow] { play_back2_clicked(flow); });
    prizeFetch(flow.stage(), flow, flow.prizeListFetch(),
               [&flow](RequestId done, const Download& d) { xmlLoaded(flow, done, d); });
}

void xmlLoaded(kambariai_1& flow, RequestId done, const Download& d) {
    if (takePrizeFile(flow.prizeListFetch(), done, d)) linkputter(flow);
}

void linkputter(kambariai_1& flow) {
    if (flow.currentFrame() != screens::kPrizeList) return;
    Clip* list = flow.child("diamonds");
    if (!list) return;
    for (int n = 1; n <= kPrizes; ++n) {
        Clip* slot = list->child(slotName(n));
        if (auto* field = slot ? slot->childAs<TextField>("field1") : nullptr)
            field->setText(flow.myXML.displayText(n));
    }
}

void play_back2_clicked(kambariai_1& flow) {
    Sound(flow.stage(), "click").play();
    flow.showScreen(screens::kAbout);
}

}  // namespace morvane
