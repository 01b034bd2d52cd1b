// The advertising banner's frame, the ad slots' own art shown until (or instead of) their remote image: a card
// of the game's own, and the button of slot 0.
#include <array>
#include <string>

#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

// One hue per slot, so the player sees the slots take turns even before any image arrives.
constexpr std::array<Color, 7> kHues{palette::accent,
                                     palette::mint,
                                     palette::sky,
                                     palette::rose,
                                     palette::gold,
                                     Color{0x9b, 0x7b, 0xff, 255},
                                     Color{0x4c, 0xc9, 0xe8, 255}};

// What the game's own cards say, in turn: about the game, never a call to press.
const std::array<std::string, 6> kLines{"Spot the twin tile",  "Twelve boards to beat", "One twin in 63 tiles",
                                        "Every mark counts", "Sharp eyes win",        "Made by code, all of it"};

void slotFace(Canvas& c, int slot) {
    const double w = kAdSlotW, h = kAdSlotH;
    Color hue = kHues[std::size_t(slot) % kHues.size()];
    c.fillRoundRect(0, 0, w, h, 12, mix(palette::night, hue, 0.35));
    c.fillRoundRect(3, 3, w - 6, h - 6, 10, mix(palette::dusk, hue, 0.55));
    // A diagonal sheen and a few faint figures make the empty space read as a poster, not a hole.
    c.fillPolygon({{w * 0.52, 3}, {w * 0.74, 3}, {w * 0.5, h - 3}, {w * 0.28, h - 3}}, Color{0xff, 0xff, 0xff, 22});
    for (int k = 0; k < 3; ++k) {
        c.save();
        c.translate(w - 30 - k * 26, h - 24 + (k % 2) * 6);
        c.rotate(k * 25 - 20);
        drawFigureGhost(c, 2 + (slot * 3 + k * 11) % 63, 30);
        c.restore();
    }
    // A small tile with a figure of the slot's own on the left.
    c.save();
    c.translate(44, h / 2);
    c.fillRoundRect(-30, -28, 60, 60, 11, Color{0x0d, 0x0c, 0x24, 120});
    c.fillRoundRect(-30, -30, 60, 60, 11, palette::paper);
    drawFigure(c, 2 + (slot * 13) % 63, 58);
    c.restore();
    // The game's own card: its name and a line about it, nothing to press for.
    const std::string& line = kLines[std::size_t(slot) % kLines.size()];
    shadowText(c, "MORVANE", 86, 38, fittedSize(c, "MORVANE", 22, w - 96), palette::gold, Align::Left, 2);
    fitText(c, line, 86, 64, w - 96, 13, withAlpha(palette::white, 0.85), Align::Left);
}

}  // namespace

namespace {

// Whether the slot on show has its remote picture: only a real ad is labelled as one.
bool showsAnAd(const Clip& banner) {
    for (const Clip* slot : banner.children()) {
        if (!slot->alive() || !slot->visible()) continue;
        const Clip* picture = slot->child("imageLoader");
        if (picture && !picture->bounds().empty()) return true;
    }
    return false;
}

void bannerFrame(Canvas& c, bool ad) {
    const double w = kAdSlotW, h = kAdSlotH;
    // An ad has a strip above it that says so; the game's own card needs none.
    const double top = ad ? -26 : -6, bottom = ad ? h + 4 : h + 6;
    c.fillRoundRect(-8, top + 4, w + 16, bottom - top, 16, Color{0x0b, 0x0a, 0x22, 110});
    c.fillRoundRect(-8, top, w + 16, bottom - top, 16, Color{0x14, 0x13, 0x33, 225});
    strokeRoundRect(c, -8, top, w + 16, bottom - top, 16, 2, Color{0xff, 0xff, 0xff, 45});
    if (!ad) return;
    c.fillRoundRect(0, -20, 26, 14, 7, withAlpha(palette::gold, 0.85));
    c.text("AD", 13, -13, 10, palette::ink, Align::Center);
    c.text("from our friends", 34, -13, 11, withAlpha(palette::white, 0.6), Align::Left);
}

}  // namespace

void drawAdBanner(Canvas& c, const Clip& clip) {
    const bool ad = showsAnAd(clip);
    c.cached(ad ? "ad_banner:ad" : "ad_banner:house", {-10, -28, kAdSlotW + 20, kAdSlotH + 44},
             [ad](Canvas& c) { bannerFrame(c, ad); });
}

void drawAdButton(Canvas&, const Clip&) {
    // Slot 0's button is part of the card: drawn as a button it would promise a page that a card without a
    // link does not open. It still takes presses for the slot, and an ad's picture lies over it.
}

void drawAdSlot(Canvas& c, int slot) {
    c.cached("ad_slot:" + std::to_string(slot), {-1, -1, kAdSlotW + 2, kAdSlotH + 4},
             [slot](Canvas& c) { slotFace(c, slot); });
}

}  // namespace morvane::assets
