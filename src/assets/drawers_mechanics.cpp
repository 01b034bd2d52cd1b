// The clips of the levels with a mechanic: the shake level's static, the broom and the egg shells.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "assets/catalog.hpp"
#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

// Draws the shake level's static, a sweeping broom and egg shells in two sizes. The public drawers
// at the end turn a clip into a frame number or a variant and hand it to the helpers above them.
// Random detail comes from Walk, seeded afresh from that number, so a redraw gives the same
// picture and the static and the shells can be cached under it. The broom is drawn directly for
// its frame. The helpers work around the clip's own origin and wrap their moves and turns in save
// and restore.
constexpr Color kShadow{0x0d, 0x0c, 0x24, 120};
constexpr Color kShell{0xf7, 0xef, 0xdf, 255};
constexpr Color kShellEdge{0xd9, 0xc8, 0xa8, 255};
constexpr Color kSpeckle{0xb9, 0x93, 0x6a, 150};
constexpr Color kWood{0xb4, 0x7b, 0x4c, 255};
constexpr Color kGlass{0xbf, 0xe8, 0xff, 200};

// A small repeatable random walk: the same seed always draws the same picture.
struct Walk {
    unsigned s;
    explicit Walk(unsigned seed) : s(2166136261u ^ (seed * 16777619u)) {}
    double operator()() {
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat in short cycles, so bits 8 to 23 are used. Both
        // 0 and exactly 1.0 can come out, which a caller making an index has to allow for.
        return double((s >> 8) & 0xffff) / 65535.0;
    }
};

// ---- glitch: static over the empty board, 12 frames

constexpr double kBoardW = 508, kBoardH = 397;

void phone(Canvas& c, double tilt) {
    c.save();
    c.rotate(tilt);
    c.fillRoundRect(-17, -29, 34, 60, 8, kShadow);
    c.fillRoundRect(-17, -31, 34, 60, 8, palette::ink);
    c.fillRoundRect(-13, -25, 26, 44, 4, palette::sky);
    c.fillRoundRect(-13, -25, 26, 14, 4, mix(palette::sky, palette::white, 0.35));
    c.fillCircle(0, 23, 2.6, withAlpha(palette::white, 0.7));
    c.restore();
}

void glitchFrame(Canvas& c, int frame) {
    Walk rnd(unsigned(frame) * 7919u + 13u);
    double left = -kBoardW / 2 + 8, top = -kBoardH / 2 + 8, w = kBoardW - 16, h = kBoardH - 16;
    c.fillRoundRect(left, top, w, h, 14, Color{0x10, 0x0f, 0x2c, 235});
    // Scan bands that jump from frame to frame: the board is there, but scrambled.
    const Color tints[] = {palette::sky, palette::rose, palette::mint, palette::dusk, palette::white};
    for (int k = 0; k < 30; ++k) {
        // The lowest start is h - 14 below top and the tallest band is 12, so a band stays at
        // least 2 inside the panel.
        double y = top + 6 + rnd() * (h - 20), bh = 2 + rnd() * 10;
        double x = left + 6 + rnd() * w * 0.5, bw = 40 + rnd() * (w * 0.55);
        // A band that starts furthest right, 252 from left, has 492 - 6 - 252 = 234 to go;
        // anything longer is cut there.
        bw = std::min(bw, left + w - 6 - x);
        // A draw of exactly 1.0 gives 5, which the modulo brings back to index 0.
        Color col = tints[int(rnd() * 5) % 5];
        c.fillRect(x, y, bw, bh, withAlpha(col, 0.10 + rnd() * 0.22));
    }
    // Broken tile outlines peeking through the noise.
    for (int k = 0; k < 7; ++k) {
        int col = int(rnd() * 9), row = int(rnd() * 7);
        // Offsets 34 and 32 and the 55.5 pitch match levelBackdrop, whose first tile centre (62,
        // 100) lies in a panel at (28, 68).
        double x = -kBoardW / 2 + 34 + 55.5 * col + (rnd() - 0.5) * 10, y = -kBoardH / 2 + 32 + 55.5 * row;
        strokeRoundRect(c, x - 24, y - 24, 48, 48, 8, 2, withAlpha(palette::white, 0.12));
    }
    for (int k = 0; k < 3; ++k) c.fillRect(left, top + rnd() * h, w, 1.5, withAlpha(palette::white, 0.18));
    // The way out, in the middle: a shaking phone and a split-colour word.
    double jig = (frame % 4 < 2 ? 1 : -1) * (2 + frame % 3);
    c.fillRoundRect(-150, -62, 300, 128, 24, kShadow);
    c.fillRoundRect(-150, -66, 300, 128, 24, palette::ink);
    strokeRoundRect(c, -150, -66, 300, 128, 24, 2, withAlpha(palette::gold, 0.45));
    c.save();
    c.translate(-92, -2);
    phone(c, frame % 2 ? 14 : -14);
    for (int s = -1; s <= 1; s += 2) {
        c.arc(0, 0, 40, s > 0 ? 60 : 240, s > 0 ? 120 : 300, 3, withAlpha(palette::gold, 0.85));
        c.arc(0, 0, 50, s > 0 ? 65 : 245, s > 0 ? 115 : 295, 3, withAlpha(palette::gold, 0.45));
    }
    c.restore();
    double tx = 34, ty = -22;
    // The two tinted copies move as mirror images around the white word: frame 5 has jig 4 and
    // puts them 0.6 to either side, frame 2 has jig -4 and puts them 5.4 away.
    c.text("SHAKE!", tx - 3 + jig * 0.6, ty, 40, withAlpha(palette::rose, 0.8), Align::Center);
    c.text("SHAKE!", tx + 3 - jig * 0.6, ty, 40, withAlpha(palette::sky, 0.8), Align::Center);
    c.text("SHAKE!", tx, ty, 40, palette::white, Align::Center);
    c.text("to see the board", tx, 20, 17, withAlpha(palette::white, 0.8), Align::Center);
}

// ---- broom: it pushes the glass along its strip into a dustpan, one shard taken at each clink

constexpr double kFloorY = 16;
constexpr double kStartX = -76;      // the broom's head at the start of a pass
constexpr double kPanLip = 68;       // glass pushed past here has gone into the dustpan
constexpr double kBristles = 15;     // from the head's middle to the bristles' front
constexpr double kStrokeFrames = 10;  // the broom advances in short pushes
constexpr int kSweepEnd = kGlassFrames.back();  // the last shard goes in with the last clink

// Where the head stands while it sweeps, frames 1 to kSweepEnd: always moving on, so the bristles reach each
// shard at exactly the frame it clinks.
double sweepX(double frame) {
    constexpr double pushes = (kSweepEnd - 1) / kStrokeFrames;
    constexpr double push = (kPanLip - kBristles - kStartX) / pushes;
    double u = (frame - 1) / kStrokeFrames, n = std::floor(u);
    return kStartX + push * (n + easeInOut(u - n));
}

// Shard k lies where the bristles' front will be at its clink, kGlassFrames[k].
double shardRestX(std::size_t k) { return sweepX(kGlassFrames[k]) + kBristles; }

void shard(Canvas& c, double x, double y, double size, double rot, double alpha) {
    c.save();
    c.translate(x, y);
    c.rotate(rot);
    c.fillPolygon({{-size, size * 0.5}, {size * 0.2, -size}, {size, size * 0.6}}, withAlpha(kGlass, alpha));
    c.line(-size * 0.3, size * 0.1, size * 0.1, -size * 0.5, 1.2, withAlpha(palette::white, 0.9 * alpha));
    c.restore();
}

void dustpan(Canvas& c) {
    c.fillPolygon({{kPanLip - 2, kFloorY + 1}, {92, kFloorY + 1}, {92, kFloorY - 15}, {kPanLip + 6, kFloorY - 9}},
                  Color{0x0d, 0x0c, 0x24, 90});
    c.fillPolygon({{kPanLip - 2, kFloorY}, {90, kFloorY}, {90, kFloorY - 16}, {kPanLip + 6, kFloorY - 10}}, palette::sky);
    c.line(kPanLip - 2, kFloorY, 90, kFloorY, 2.2, mix(palette::sky, palette::ink, 0.4));
    c.line(90, kFloorY - 16, 90, kFloorY - 30, 3.5, mix(palette::sky, palette::ink, 0.4));
}

void broomAt(Canvas& c, double x, double lift, double lean) {
    c.save();
    c.translate(x, kFloorY - lift);
    c.rotate(lean);
    c.line(2, -6, 2, -40, 5, Color{0x0d, 0x0c, 0x24, 90});
    c.line(0, -6, 0, -40, 4.5, kWood);
    c.fillCircle(0, -40, 3, mix(kWood, palette::ink, 0.3));
    // Bristles fan out from the band to the floor.
    c.fillPolygon({{-7, -14}, {7, -14}, {15, 0}, {-15, 0}}, palette::gold);
    for (int k = -3; k <= 3; ++k) c.line(k * 1.6, -12, k * 4.2, 0, 1.2, mix(palette::gold, palette::accent, 0.5));
    c.fillRoundRect(-8, -18, 16, 6, 2, palette::rose);
    c.restore();
}

void broomFrame(Canvas& c, int frame) {
    c.line(-92, kFloorY + 1, 92, kFloorY + 1, 1.5, withAlpha(palette::white, 0.15));
    // After the last shard the broom is lifted and carried back for the next pass.
    double x, lift = 0, speed = 0;
    if (frame <= kSweepEnd) {
        x = sweepX(frame);
        speed = std::clamp((sweepX(frame + 0.5) - sweepX(frame - 0.5)) / 3, 0.0, 1.0);
    } else {
        double back = easeInOut((frame - kSweepEnd) / double(kBroomFrames - kSweepEnd));
        x = sweepX(kSweepEnd) + (kStartX - sweepX(kSweepEnd)) * back;
        lift = 8 * std::sin(back * kPi);
    }
    const double front = x + kBristles;
    // Fresh glass settles on the strip at the start of a pass; the swept glass rides in front of the bristles.
    double settle = clamp01((frame - 1) / 10.0);
    for (std::size_t k = 0; k < kGlassFrames.size(); ++k) {
        bool taken = frame >= kGlassFrames[k];
        if (taken && frame > kSweepEnd) continue;
        double gx = taken ? front + double(k % 3) * 1.8 : shardRestX(k);
        double gy = kFloorY - 3 - (taken ? double(k % 2) * 1.5 : 0) - (1 - settle) * 10;
        if (gx > kPanLip) continue;
        shard(c, gx, gy, 2.5 + double(k % 3), double(k) * 47, taken ? 1 : settle);
    }
    for (int k = 1; k <= 3; ++k)
        c.fillCircle(x - 10 - k * 8, kFloorY - 4 - k * 2, 3 + k, withAlpha(palette::white, 0.12 * speed));
    dustpan(c);
    // The handle leans back while the broom pushes, and hangs straighter while it is carried.
    broomAt(c, x, lift, frame <= kSweepEnd ? -12 - 10 * speed : -4);
    // A glint where the glass clinks, fading over a few frames.
    for (std::size_t k = 0; k < kGlassFrames.size(); ++k) {
        int age = frame - kGlassFrames[k];
        if (age < 0 || age > 4) continue;
        double s = 9 - age * 1.6;
        c.fillPolygon(star(shardRestX(k), kFloorY - 10, s, s * 0.3, 4), withAlpha(palette::white, 1 - age * 0.18));
    }
}

// ---- egg shells

void crack(Canvas& c, double half, double y, double width, Walk& rnd) {
    std::vector<Point> pts;
    int steps = 6;
    // Seven points alternate below and above y. For half 27 they run from -19.44 to 19.44 and
    // swing by 2.7 to 4.86.
    for (int k = 0; k <= steps; ++k)
        pts.push_back({-half * 0.72 + 1.44 * half * k / steps, y + (k % 2 ? -1 : 1) * half * (0.1 + 0.08 * rnd())});
    for (std::size_t k = 1; k < pts.size(); ++k)
        c.line(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y, width, kShellEdge);
}

void shellFace(Canvas& c, double half, int variant) {
    Walk rnd(unsigned(variant) * 131u + 7u);
    double r = half * 0.42;
    c.fillRoundRect(-half, -half + 2.5, 2 * half, 2 * half, r, kShadow);
    c.fillRoundRect(-half, -half, 2 * half, 2 * half, r, kShellEdge);
    c.fillRoundRect(-half + 1.5, -half + 1.5, 2 * half - 3, 2 * half - 3, r - 1, kShell);
    // An egg's sheen on the upper left.
    c.fillEllipse(-half * 0.35, -half * 0.42, half * 0.34, half * 0.2, withAlpha(palette::white, 0.75));
    for (int k = 0; k < 7; ++k) {
        double x = (rnd() - 0.5) * half * 1.5, y = (rnd() - 0.3) * half * 1.3;
        c.fillCircle(x, y, half * (0.035 + 0.04 * rnd()), kSpeckle);
    }
    // The floor of 1.4 matters for shells with half below 20; 27 gives 1.89 and 60 gives 4.2. The
    // crack continues the same walk, so adding a draw before it changes its shape.
    crack(c, half, half * (0.1 + 0.15 * rnd()), std::max(1.4, half * 0.07), rnd);
}

// Position alone decides the variant, so a shell keeps its face between draws: (62, 100) gives 734
// % 5 = 4 and (173, 100) gives 1511 % 5 = 1.
int shellVariant(const Clip& clip) { return (int(clip.x()) * 7 + int(clip.y()) * 3) % 5; }

}  // namespace

void drawGlitch(Canvas& c, const Clip& clip) {
    int f = std::max(1, clip.currentFrame());
    c.cached("glitch:" + std::to_string(f), {-kBoardW / 2, -kBoardH / 2, kBoardW, kBoardH},
             [f](Canvas& c) { glitchFrame(c, f); });
}

void drawBroom(Canvas& c, const Clip& clip) { broomFrame(c, std::max(1, clip.currentFrame())); }

void drawEggShell(Canvas& c, const Clip& clip) {
    int v = shellVariant(clip);
    // The box is 3 taller than the shell because the shadow reaches down to 29.5.
    c.cached("eggshell:" + std::to_string(v), {-27, -27, 54, 57}, [v](Canvas& c) { shellFace(c, 27, v); });
}

void drawEggShellTarget(Canvas& c, const Clip&) {
    c.cached("eggshell:target", {-60, -60, 120, 123}, [](Canvas& c) {
        shellFace(c, 60, 11);
        c.text("CLICK TO", 0, -10, 17, mix(palette::ink, kShellEdge, 0.3), Align::Center);
        c.text("PEEK", 0, 12, 24, palette::ink, Align::Center);
    });
}

}  // namespace morvane::assets
