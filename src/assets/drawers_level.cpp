// The level's own clips beside the board: the clock, the success sequence and the lives display.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

constexpr int kClockRunEnd = 101;  // frames 1..101 run the time down; 102.. is time up
constexpr Color kShadow{0x0d, 0x0c, 0x24, 120};
// The board's rows lie between y 100 and 433 in the level; the banner stands above or below its middle.
constexpr double kBoardMiddleY = 240;
constexpr double kBannerHighY = 168;  // it clears row 3 (266) and below
constexpr double kBannerLowY = 362;   // it clears row 2 (211) and above

void clockFace(Canvas& c, double remaining, int frame) {
    // Colour and motion both warn: the pie turns gold then red, and in the last fifth the dial shakes.
    Color pie = remaining > 0.4 ? palette::mint : remaining > 0.2 ? palette::gold : palette::rose;
    if (remaining <= 0.2 && frame < kClockRunEnd) c.rotate((frame % 2 ? 5 : -5) * (1 - remaining * 3));
    // The dial and the bell's frame never change: drawn once and kept, like the ticks over the pie.
    c.cached("clock:dial", {-53, -63, 106, 119}, [](Canvas& c) {
        c.fillCircle(0, 3, 52, kShadow);
        c.fillCircle(0, 0, 52, palette::ink);
        c.fillCircle(0, 0, 46, Color{0x2e, 0x2a, 0x52, 255});
        c.fillRoundRect(-9, -62, 18, 9, 3, palette::ink);
    });
    if (remaining > 0) c.arc(0, 0, 44, 0, 360 * remaining, 0, pie);
    // Hour ticks; the warning quarter (the last 40%) is marked by longer ticks.
    c.cached("clock:ticks", {-48, -48, 96, 96}, [](Canvas& c) {
        for (int k = 0; k < 12; ++k) {
            double a = k * 30 * kPi / 180, s = std::sin(a), co = -std::cos(a);
            bool warn = k >= 8 || k == 0;
            double r0 = warn ? 38 : 41;
            c.line(r0 * s, r0 * co, 46 * s, 46 * co, warn ? 3.2 : 2.2, withAlpha(palette::white, 0.8));
        }
    });
    // The hand at the edge of what is left.
    double a = 360 * remaining * kPi / 180;
    c.line(0, 0, 40 * std::sin(a), -40 * std::cos(a), 4, palette::white);
    c.fillCircle(0, 0, 7, palette::white);
    c.fillCircle(0, 0, 3.5, palette::ink);
    // The bell on top: a shape cue that the clock rings as time runs short.
    c.fillRoundRect(-6, -60, 12, 5, 2, pie);
}

enum class Ending { Time, Tries, Left };

// Why the attempt ended, for the time-up frames: the lives display of the same level at its last frame means
// the third wrong press did it; a clock that stands still on its first time-up frame was sent there when the
// player left the window; otherwise the time ran out.
Ending endingOf(const Clip& clock) {
    const Clip* level = clock.parent();
    const Clip* lives = level ? level->child("givybes") : nullptr;
    if (lives && lives->currentFrame() >= 4) return Ending::Tries;
    if (!clock.isPlaying() && clock.currentFrame() == kClockRunEnd + 1) return Ending::Left;
    return Ending::Time;
}

void timeUp(Canvas& c, int frame, Ending why) {
    int t = frame - (kClockRunEnd + 1);  // 0..39
    double pulse = 1 + 0.06 * std::sin(t * 0.9) * std::exp(-t * 0.05);
    c.scale(pulse, pulse);
    c.fillCircle(0, 3, 52, kShadow);
    c.fillCircle(0, 0, 52, palette::ink);
    c.fillCircle(0, 0, 46, palette::rose);
    c.fillRoundRect(-9, -62, 18, 9, 3, palette::ink);
    if (why == Ending::Left) {
        // A window with an arrow leaving it.
        c.fillRoundRect(-20, -34, 26, 24, 3, palette::white);
        c.fillRoundRect(-17, -27, 20, 14, 1.5, palette::rose);
        c.line(-12, -20, 12, -20, 7, palette::ink);
        c.fillPolygon({{9, -29}, {22, -20}, {9, -11}}, palette::ink);
        c.line(-10.5, -20, 12, -20, 3.6, palette::white);
        c.fillPolygon({{11, -25.5}, {18.5, -20}, {11, -14.5}}, palette::white);
        fitText(c, "YOU LEFT", 0, 5, 68, 15, palette::white);
        fitText(c, "THE GAME", 0, 23, 64, 15, palette::white);
        return;
    }
    if (why == Ending::Tries) {
        // The lost life of the lives display, so the two say the same thing.
        c.fillPolygon(heart(0, -21, 30), palette::ink);
        strokePolygon(c, heart(0, -21, 30), 2.5, palette::white);
        c.line(-5.5, -27.5, 5.5, -16.5, 3.2, palette::white);
        c.line(5.5, -27.5, -5.5, -16.5, 3.2, palette::white);
        fitText(c, "OUT OF", 0, 5, 68, 15, palette::white);
        fitText(c, "TRIES!", 0, 23, 60, 16, palette::white);
        return;
    }
    // An hourglass shape says "empty" without relying on the red.
    c.fillPolygon({{-14, -30}, {14, -30}, {2, -16}, {2, -14}, {-2, -14}, {-2, -16}}, palette::white);
    c.fillPolygon({{-2, -14}, {2, -14}, {2, -12}, {14, 2}, {-14, 2}, {-2, -12}}, withAlpha(palette::white, 0.35));
    fitText(c, "TIME", 0, 13, 70, 17, palette::white);
    fitText(c, "UP!", 0, 32, 66, 17, palette::white);
}

void lives(Canvas& c, int lost) {
    c.text("LIVES", 0, -34, 15, withAlpha(palette::white, 0.75), Align::Center);
    for (int k = 0; k < 3; ++k) {
        double x = (k - 1) * 52;
        // Lives are lost from the right; a lost one is an empty outline with a cross, not just a grey heart.
        bool gone = k >= 3 - lost;
        if (!gone) {
            c.fillPolygon(heart(x, 2, 44), palette::ink);
            c.fillPolygon(heart(x, 0, 40), palette::rose);
            c.fillEllipse(x - 8, -7, 6, 4, Color{0xff, 0xff, 0xff, 110});
        } else {
            c.fillPolygon(heart(x, 0, 40), Color{0x1b, 0x1a, 0x33, 200});
            strokePolygon(c, heart(x, 0, 40), 2.5, withAlpha(palette::white, 0.35));
            c.line(x - 9, -9, x + 9, 9, 3.5, withAlpha(palette::white, 0.55));
            c.line(x + 9, -9, x - 9, 9, 3.5, withAlpha(palette::white, 0.55));
        }
    }
}

}  // namespace

void drawClock(Canvas& c, const Clip& clip) {
    int f = clip.currentFrame();
    c.save();
    if (f <= kClockRunEnd)
        clockFace(c, double(kClockRunEnd - f) / (kClockRunEnd - 1), f);
    else
        timeUp(c, f, endingOf(clip));
    c.restore();
}

namespace {

void wellDoneBanner(Canvas& c) {
    c.fillRoundRect(-170, -40, 340, 88, 26, kShadow);
    c.fillRoundRect(-170, -46, 340, 88, 26, palette::ink);
    c.fillRoundRect(-164, -40, 328, 76, 22, palette::gold);
    c.fillRoundRect(-164, -40, 328, 34, 22, Color{0xff, 0xde, 0x7a, 255});
    c.fillRect(-164, -16, 328, 12, palette::gold);
    fitText(c, "WELL DONE!", 0, -1, 280, 42, palette::ink);
}

}  // namespace

void drawSuccess(Canvas& c, const Clip& clip) {
    int f = clip.currentFrame();
    if (f <= 1) return;  // idle
    double t = (f - 2) / 27.0;
    // The found tile stays in view: the stars burst from it and the banner stands in the half of the board
    // it is not in. The success marker, beside this clip in the level, says where it is.
    const Clip* level = clip.parent();
    const Clip* found = level ? level->child("suradimui2") : nullptr;
    Point from{0, 0};
    double bannerY = 0;
    if (found && found->visible()) {
        from = {found->x() - clip.x(), found->y() - clip.y()};
        bannerY = (found->y() < kBoardMiddleY ? kBannerLowY : kBannerHighY) - clip.y();
    }
    for (int k = 0; k < 14; ++k) {
        double a = (k * 360.0 / 14 + 11) * kPi / 180;
        // They start clear of the found tile and its marker.
        double r = 72 + 210 * easeOut(t * 1.3) * (0.75 + 0.25 * ((k * 7) % 4) / 3.0);
        double fade = 1 - clamp01((t - 0.55) / 0.45);
        double sz = 9 + (k % 3) * 4;
        Color col = k % 2 ? palette::gold : palette::white;
        c.save();
        c.translate(from.x + r * std::sin(a), from.y - r * std::cos(a) * 0.8);
        c.rotate(t * 240 + k * 30);
        c.fillPolygon(star(0, 0, sz, sz * 0.45, 5), withAlpha(col, fade));
        c.restore();
    }
    // The banner pops in with a small overshoot and stays; standing, it is one kept picture.
    const bool standing = t >= 0.4;
    double pop = standing ? 1 : t < 0.25 ? easeOut(t / 0.25) * 1.15 : 1.15 - 0.15 * clamp01((t - 0.25) / 0.15);
    c.save();
    c.translate(0, bannerY);
    c.scale(pop, pop);
    if (standing)
        c.cached("success_banner", {-172, -48, 344, 98}, wellDoneBanner);
    else
        wellDoneBanner(c);
    c.restore();
}

void drawLives(Canvas& c, const Clip& clip) {
    int lost = std::clamp(clip.currentFrame() - 1, 0, 3);
    c.cached("lives:" + std::to_string(lost), {-78, -46, 156, 72}, [lost](Canvas& c) { lives(c, lost); });
}

}  // namespace morvane::assets
