#include "ads/reklama.hpp"

#include <algorithm>
#include <memory>

#include "assets/catalog.hpp"
#include "build_settings.hpp"
#include "platform/links.hpp"

namespace morvane {
namespace {

std::string slotName(int n) { return "reklama_" + std::to_string(n); }

// A remote text made fit for one log line: control bytes shown as '?', and not endless.
std::string printable(const std::string& s) {
    constexpr std::size_t kMost = 200;
    std::string out;
    for (char ch : s.substr(0, kMost)) {
        auto c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7f ? '?' : ch;
    }
    if (s.size() > kMost) out += "...";
    return out;
}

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
    std::string link = myXML3.elementText(n);
    DebugLog& log = *stage().services().log;
    // The file is remote: only a web page is ever handed to the browser.
    if (linkAllowed(link, LinkUse::Web))
        stage().services().system->openLink(link, "_blank");
    else if (link.empty())
        log.line(slotName(n) + "clicked: no link to open");
    else
        log.line(slotName(n) + "clicked: refused " + printable(link));
    if (n == 0) log.line("labas");
}

}  // namespace morvane
