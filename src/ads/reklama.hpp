// The advertising carousel: its 21 ad slots shown in turn, the ad links file fetched at the start of every
// cycle, and a press on a slot opening that slot's link from the file.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ads/ad_slot.hpp"
#include "platform/links_file.hpp"
#include "platform/stage.hpp"

namespace morvane {

class reklama_77 : public Clip {
public:
    // The frame at whose script each slot is armed; slot N is shown from its frame until the next slot's.
    static constexpr std::array<int, kAdSlots> kArmingFrames{1,   54,  108, 160, 212, 263, 316, 368, 421,  473, 526,
                                                             578, 631, 683, 736, 788, 841, 894, 947, 1000, 1053};
    // Slot 20 stands as long as the others before the cycle starts over.
    static constexpr int kCycleFrames = 1105;

    explicit reklama_77(Stage& stage);
    std::string className() const override { return "reklama_77"; }

    static int slotShownOn(int frame);
    AdSlot* slot(int n) const;  // reklama_N

    // The ad links document, empty from each cycle's frame 1 until that cycle's download completes.
    LinksFile myXML3;
    std::string XML_URL3;
    UrlRequest myXMLURL3;
    RequestId myLoader3 = 0;

    void xmlLoaded3(const Download& d);
    // reklama_0clicked to reklama_20clicked.
    void reklama_clicked(int n);

protected:
    void onEnter(int frame) override;
    void frameScript(int frame) override;

private:
    void startCycle();
    void arm(int n);
    std::uint64_t cycle_ = 0;
};

}  // namespace morvane
