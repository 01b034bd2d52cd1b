#include "ads/reklama.hpp"

#include <algorithm>
#include <memory>

#include "assets/catalog.hpp"
#include "build_settings.hpp"

namespace morvane {
namespace {

std::string slotName(int n) { return "reklama_" + std::to_string(n); }

}  // namespace

reklama_77::reklama_77(Stage& stage) : Clip(stage, &assets::art("ad_banner"), kCycleFrames) {
    // Every slot stands for the whole cycle, so each loads its image once and is ready when its turn comes;
    // only the slot whose turn it is shows and takes presses.
    for (int n = 0; n < kAdSlots; ++n)
        place({slotName(n), FrameSet::all(), 0, 0, [n](Stage& s) {
                   auto slot = std::make_unique<AdSlot>(s, n);
                   slot->setVisible(n == slotShownOn(1));
                   return slot;
               }});
}

int reklama_77::slotShownOn(int frame) {
    auto after = std::upper_bound(kArmingFrames.begin(), kArmingFrames.end(), frame);
    return after == kArmingFrames.begin() ? 0 : int(after - kArmingFrames.begin()) - 1;
}

AdSlot* reklama_77::slot(int n) const { return childAs<AdSlot>(slotName(n)); }

void reklama_77::onEnter(int frame) {
    int shown = slotShownOn(frame);
    for (int n = 0; n < kAdSlots; ++n)
        if (AdSlot* s = slot(n)) s->setVisible(n == shown);
}

void reklama_77::frameScript(int frame) {
    if (frame == 1) return startCycle();
    auto it = std::find(kArmingFrames.begin(), kArmingFrames.end(), frame);
    if (it != kArmingFrames.end()) arm(int(it - kArmingFrames.begin()));
}

void reklama_77::startCycle() {
    myXML3 = LinksFile{};
    XML_URL3 = std::string(settings::kAdServer) + "/images/reklama.xml";
    myXMLURL3 = UrlRequest{XML_URL3};
    // The previous cycle's download, if it is still running, could only find the document empty: stop it.
    if (myLoader3) stage().cancelFetch(myLoader3);
    myLoader3 = stage().fetchText(*this, myXMLURL3.url, [this, cycle = ++cycle_](const Download& d) {
        if (cycle == cycle_) xmlLoaded3(d);
    });
    arm(0);
}

void reklama_77::xmlLoaded3(const Download& d) {
    // A failed download or broken markup leaves the document as frame 1 emptied it.
    if (!d.ok) return;
    if (auto file = readLinksFile(d.body, kAdSlots - 1)) myXML3 = std::move(*file);
}

void reklama_77::arm(int n) {
    if (AdSlot* s = slot(n))
        s->addListener(PointerEvent::Press, slotName(n) + "clicked", [this, n] { reklama_clicked(n); });
}

void reklama_77::reklama_clicked(int n) {
    // The file is remote: the system service opens only a web page, and an empty link not at all.
    stage().services().system->openLink(myXML3.elementText(n), "_blank");
    if (n == 0) stage().services().log->line("labas");
}

}  // namespace morvane
