// The prize screens' clips: the prize list's gems and slots, and the prize wheel.
#include <cmath>

#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

void gem(Canvas& c, double r, Color col) {
    c.fillPolygon({{-r, -r * 0.35}, {-r * 0.55, -r * 0.8}, {r * 0.55, -r * 0.8}, {r, -r * 0.35}, {0, r}}, palette::ink);
    double k = r - 3;
    c.fillPolygon({{-k, -k * 0.35}, {-k * 0.55, -k * 0.8}, {k * 0.55, -k * 0.8}, {k, -k * 0.35}, {0, k}}, col);
    c.fillPolygon({{-k, -k * 0.35}, {-k * 0.55, -k * 0.8}, {0, -k * 0.35}}, withAlpha(palette::white, 0.5));
    c.fillPolygon({{-k * 0.4, -k * 0.35}, {k * 0.4, -k * 0.35}, {0, k}}, withAlpha(palette::white, 0.25));
}

}  // namespace

void drawDiamonds(Canvas& c, const Clip& clip) {
    // The list clip stands at the stage origin: two gems beside the heading grow in over the first ten of
    // its 20 frames and turn, with a sparkle, until it holds on the last.
    int f = clip.currentFrame();
    double grow = easeOut(clamp01((f - 1) / 9.0));
    double t = (f - 1) / 19.0;
    for (int side = -1; side <= 1; side += 2) {
        c.save();
        c.translate(400 + side * 150, 46);
        c.scale(grow * (0.55 + 0.45 * std::fabs(std::cos(t * kPi + side * 0.6))), grow);
        gem(c, 22, side < 0 ? palette::sky : palette::mint);
        c.restore();
        double s = grow * (5 + 4 * std::sin(t * 2 * kPi + side));
        c.fillPolygon(star(400 + side * 150 + 14, 30, s, s * 0.3, 4), palette::white);
    }
}

void drawDiamondSlot(Canvas& c, const Clip&) {
    c.fillRoundRect(-130, -18, 260, 36, 18, Color{0xff, 0xff, 0xff, 200});
    c.save();
    c.translate(-112, 0);
    gem(c, 11, palette::sky);
    c.restore();
}

void drawWheel(Canvas& c, const Clip& clip) {
    // 32 segments, odd ones prizes (gold), even ones misses; frame N brings segment N under the pointer.
    int f = clip.currentFrame();
    c.fillCircle(0, 4, 122, Color{0x0d, 0x0c, 0x24, 120});
    c.fillCircle(0, 0, 122, palette::ink);
    c.save();
    c.rotate(-(f - 1) * 360.0 / 32);
    for (int k = 0; k < 32; ++k) {
        Color col = k % 2 == 0 ? palette::gold : (k % 4 == 1 ? palette::dusk : Color{0x4a, 0x3c, 0x86, 255});
        c.arc(0, 0, 114, k * 11.25 - 5.625, k * 11.25 + 5.625, 0, col);
        if (k % 2 == 0) {
            double a = k * 11.25 * kPi / 180;
            c.fillPolygon(star(96 * std::sin(a), -96 * std::cos(a), 6, 2.6, 4), palette::white);
        }
    }
    c.restore();
    c.fillCircle(0, 0, 24, palette::ink);
    c.fillCircle(0, 0, 19, palette::accent);
    c.fillPolygon({{0, -104}, {-12, -132}, {12, -132}}, palette::ink);
    c.fillPolygon({{0, -108}, {-8, -128}, {8, -128}}, palette::white);
}

}  // namespace morvane::assets
