// The figures and what shows them: tiles, the target and the two markers placed on tiles.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"
#include "assets/figures.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

// One colour per outer shape: a second cue besides the shape, never the only one. Each stays at least 3:1
// against the cream tile in luminance, so the figures read in greyscale too.
constexpr Color kShapeFill[kFigureShapes] = {
    {0x2f, 0x86, 0xe6, 255},  // circle: blue
    {0x14, 0x94, 0x68, 255},  // square: green
    {0xe0, 0x5a, 0x12, 255},  // triangle: orange
    {0x7c, 0x52, 0xd8, 255},  // hexagon: violet
    {0xbf, 0x78, 0x00, 255},  // star: amber
    {0x1c, 0x8f, 0xa8, 255},  // cross: teal
    {0xe2, 0x3e, 0x62, 255},  // heart: red
};
// Where each shape's inner mark sits (its visual centre), in the 100-unit figure box.
constexpr Point kMarkCentre[kFigureShapes] = {{0, 0}, {0, 0}, {0, 8}, {0, 0}, {0, 2}, {0, 0}, {0, -3}};

std::vector<Point> crossOutline(double arm, double half) {
    return {{-half, -arm}, {half, -arm}, {half, -half}, {arm, -half}, {arm, half},   {half, half},
            {half, arm},   {-half, arm}, {-half, half}, {-arm, half}, {-arm, -half}, {-half, -half}};
}

// The outer shape, grown by `grow` units all round (the outline pass draws it grown, in a darker tone).
void outerShape(Canvas& c, int shape, double grow, Color col) {
    switch (shape) {
        case 0: c.fillCircle(0, 0, 33 + grow, col); break;
        case 1: c.fillRoundRect(-27 - grow, -27 - grow, 54 + 2 * grow, 54 + 2 * grow, 9 + grow, col); break;
        case 2: c.fillPolygon(regular(0, 7, 40 + 2 * grow, 3), col); break;
        case 3: c.fillPolygon(regular(0, 0, 36 + grow * 1.15, 6), col); break;
        case 4: c.fillPolygon(star(0, 3, 42 + grow * 1.7, 21 + grow, 5), col); break;
        case 5: c.fillPolygon(crossOutline(34 + grow, 15 + grow), col); break;
        default: c.fillPolygon(heart(0, 0, 68 + grow * 2.2), col); break;
    }
}

void innerMark(Canvas& c, int mark, Color col) {
    switch (mark) {
        case 0: c.fillCircle(0, 0, 9, col); break;
        case 1: c.strokeCircle(0, 0, 8.5, 4.6, col); break;
        case 2: c.fillRoundRect(-13, -3.8, 26, 7.6, 3, col); break;
        case 3:
            c.fillRect(-12, -3.4, 24, 6.8, col);
            c.fillRect(-3.4, -12, 6.8, 24, col);
            break;
        case 4: c.fillPolygon(regular(0, 2, 13, 3), col); break;
        case 5: c.fillRect(-7.5, -7.5, 15, 15, col); break;
        case 6:
            c.fillCircle(-7.5, 0, 5, col);
            c.fillCircle(7.5, 0, 5, col);
            break;
        case 7:
            for (const Point& p : regular(0, 0.5, 8, 3)) c.fillCircle(p.x, p.y, 4.4, col);
            break;
        default:
            c.fillRect(-11, -8.5, 22, 5.6, col);
            c.fillRect(-11, 2.9, 22, 5.6, col);
            break;
    }
}

// The look-alike mark of digit d: a dot (0-4) or a dash (5-9) in the figure's own paint and outline, on its
// rim at one of five spots between the star's points, as far out as the tile leaves room for. A thin cut of
// tile colour sets it off from the figure, so it reads as a part, not a smudge.
constexpr Point kVariantSpot[5] = {{24.7, -34}, {36.1, 11.7}, {0, 37}, {-36.1, 11.7}, {-24.7, -34}};
constexpr double kDotR = 9, kDashHalfLong = 14, kDashHalfThick = 7, kCut = 1.8, kRim = 3.2;

void variantMark(Canvas& c, int d, Color fill) {
    Point p = kVariantSpot[d % 5];
    Color rim = mix(fill, palette::ink, 0.55);
    if (d < 5) {
        c.fillCircle(p.x, p.y, kDotR + kCut, palette::paper);
        c.fillCircle(p.x, p.y, kDotR, rim);
        c.fillCircle(p.x, p.y, kDotR - kRim, fill);
        return;
    }
    // Dashes run along the nearest edge of the tile: across at the top and bottom spots, upright at the sides.
    bool upright = d % 5 == 1 || d % 5 == 3;
    double hw = upright ? kDashHalfThick : kDashHalfLong, hh = upright ? kDashHalfLong : kDashHalfThick;
    auto capsule = [&](double grow, Color col) {
        c.fillRoundRect(p.x - hw - grow, p.y - hh - grow, 2 * (hw + grow), 2 * (hh + grow), kDashHalfThick + grow, col);
    };
    capsule(kCut, palette::paper);
    capsule(0, rim);
    capsule(-kRim, fill);
}

void tileFace(Canvas& c, double half) {
    c.fillRoundRect(-half, -half + 2.5, 2 * half, 2 * half, 8, Color{0x0d, 0x0c, 0x24, 110});
    c.fillRoundRect(-half, -half, 2 * half, 2 * half, 8, palette::paper);
    c.fillRoundRect(-half + 3, half - 6, 2 * half - 6, 3, 1.5, Color{0xe6, 0xdc, 0xcc, 255});
}

void tileBack(Canvas& c, double half) {
    c.fillRoundRect(-half, -half + 2.5, 2 * half, 2 * half, 8, Color{0x0d, 0x0c, 0x24, 110});
    c.fillRoundRect(-half, -half, 2 * half, 2 * half, 8, palette::dusk);
    strokeRoundRect(c, -half + 4, -half + 4, 2 * half - 8, 2 * half - 8, 5, 1.5, withAlpha(palette::gold, 0.5));
    c.fillPolygon(regular(0, 0, half * 0.42, 4), withAlpha(palette::gold, 0.75));
    c.fillPolygon(regular(0, 0, half * 0.2, 4), palette::dusk);
}

// A tile's back at a tile's size times scale: a target that shows no figure yet.
void tileBackScaled(Canvas& c, double scale) {
    c.save();
    c.scale(scale, scale);
    tileBack(c, 24);
    c.restore();
}

// Names a look in picture keys: equal looks share one picture.
std::string lookKey(FigureLook l) {
    return std::to_string((l.shape * kFigureMarks + l.mark) * 11 + l.variant + 1);
}

}  // namespace

FigureLook figureLook(int n) {
    if (n < kFirstFigure) return {};
    if (n <= kLastBaseFigure) {
        int i = n - kFirstFigure;
        return {i % kFigureShapes, i / kFigureShapes, -1};
    }
    FigureLook base = figureLook(n / 10);
    base.variant = n % 10;
    return base;
}

LevelLooks::LevelLooks(FigureTableView table) {
    for (int i = 0; i < kTableSize; ++i)
        if (table[i] != kFirstFigure + i) replaced_.emplace_back(table[i], kFirstFigure + i);
    std::sort(replaced_.begin(), replaced_.end());
}

FigureLook LevelLooks::operator()(int n) const {
    auto it = std::lower_bound(replaced_.begin(), replaced_.end(), std::pair{n, 0});
    if (it == replaced_.end() || it->first != n) {
        // A frame passed at the start must not pose as a replacement of this level (133 as 123): a base
        // has at most one replacement, so the opposite variant is free.
        FigureLook look = figureLook(n);
        for (const auto& [number, base] : replaced_) {
            FigureLook entry = figureLook(base);
            if (look.variant >= 0 && entry.shape == look.shape && entry.mark == look.mark &&
                number % 10 == look.variant) {
                look.variant = (look.variant + 5) % 10;
                break;
            }
        }
        return look;
    }
    FigureLook look = figureLook(it->second);
    look.variant = n % 10;
    return look;
}

void drawLook(Canvas& c, FigureLook look, double size) {
    if (look.shape < 0) return;
    c.save();
    c.scale(size / 100, size / 100);
    Color fill = kShapeFill[look.shape];
    outerShape(c, look.shape, 3.2, mix(fill, palette::ink, 0.55));
    outerShape(c, look.shape, 0, fill);
    c.save();
    c.translate(kMarkCentre[look.shape].x, kMarkCentre[look.shape].y);
    c.scale(1.25, 1.25);  // marks read better a little larger than their drawing box
    innerMark(c, look.mark, palette::white);
    c.restore();
    if (look.variant >= 0) variantMark(c, look.variant, fill);
    c.restore();
}

void drawFigure(Canvas& c, int figure, double size) { drawLook(c, figureLook(figure), size); }

void drawFigureGhost(Canvas& c, int figure, double size) {
    FigureLook look = figureLook(figure);
    if (look.shape < 0) return;
    c.save();
    c.scale(size / 100, size / 100);
    outerShape(c, look.shape, 0, Color{0xff, 0xff, 0xff, 16});
    c.translate(kMarkCentre[look.shape].x, kMarkCentre[look.shape].y);
    innerMark(c, look.mark, Color{0xff, 0xff, 0xff, 20});
    c.restore();
}

namespace {

constexpr Bounds kTileBox{-25, -25, 50, 52};

std::function<void(Canvas&)> tilePicture(FigureLook look) {
    return [look](Canvas& c) {
        if (look.shape < 0) return tileBack(c, 24);
        // Every face is the same blank under its figure: copied, not drawn again for each look.
        c.cached("tile:blank", kTileBox, [](Canvas& c) { tileFace(c, 24); });
        drawLook(c, look, 50);
    };
}

}  // namespace

void drawTileLook(Canvas& c, FigureLook look) {
    // Faces repeat every frame unchanged: the canvas may keep each one drawn.
    c.cached("tile:" + lookKey(look), kTileBox, tilePicture(look));
}

void drawPlayingTileLook(Canvas& c, FigureLook look, FigureLook next) {
    drawTileLook(c, look);
    // A level's start runs every tile through a new figure each frame, each at its own sub-pixel phase: drawn
    // between frames, they cost the frames nothing.
    if (next != look) c.prefetch("tile:" + lookKey(next), kTileBox, tilePicture(next));
}

int nextFrameOf(const Clip& clip) {
    return clip.totalFrames() > 0 ? clip.currentFrame() % clip.totalFrames() + 1 : clip.currentFrame();
}

void drawTargetLook(Canvas& c, FigureLook look) {
    c.cached("target:" + lookKey(look), {-58, -55, 116, 116}, [look](Canvas& c) {
        // A glowing gold frame: the one thing on screen the player looks for.
        c.fillRoundRect(-58, -55, 116, 116, 22, Color{0x0d, 0x0c, 0x24, 120});
        c.fillRoundRect(-55, -55, 110, 110, 20, palette::gold);
        c.fillRoundRect(-55, -55, 110, 55, 20, Color{0xff, 0xe0, 0x86, 255});
        c.fillRect(-55, -20, 110, 20, palette::gold);
        if (look.shape < 0) return tileBackScaled(c, 2);
        c.fillRoundRect(-48, -48, 96, 96, 15, palette::paper);
        drawLook(c, look, 96);
    });
}

void drawRoundTargetLook(Canvas& c, FigureLook look) {
    c.cached("round-target:" + lookKey(look), {-60, -60, 120, 123}, [look](Canvas& c) {
        c.fillCircle(0, 3, 58, Color{0x0d, 0x0c, 0x24, 120});
        c.fillCircle(0, 0, 57, palette::gold);
        c.arc(0, 0, 57, 270, 450, 0, Color{0xff, 0xe0, 0x86, 255});
        // Notches on the ring show the turning even while the figure is round.
        for (int k = 0; k < 4; ++k) {
            c.save();
            c.rotate(90 * k);
            c.fillPolygon({{0, -49}, {-5, -56}, {5, -56}}, palette::accent);
            c.restore();
        }
        c.fillCircle(0, 0, 48, palette::paper);
        if (look.shape < 0) return tileBackScaled(c, 1.6);
        drawLook(c, look, 84);
    });
}

void drawTile(Canvas& c, const Clip& clip) {
    if (!clip.isPlaying()) return drawTileLook(c, figureLook(clip.currentFrame()));
    drawPlayingTileLook(c, figureLook(clip.currentFrame()), figureLook(nextFrameOf(clip)));
}
void drawTarget(Canvas& c, const Clip& clip) { drawTargetLook(c, figureLook(clip.currentFrame())); }

void drawAnswerMarker(Canvas& c, const Clip&) {
    // The tile that was right: a gold ring with four arrows pointing at it.
    c.strokeCircle(0, 0, 35, 7, Color{0x0d, 0x0c, 0x24, 120});
    c.strokeCircle(0, 0, 34, 5, palette::gold);
    for (int k = 0; k < 4; ++k) {
        c.save();
        c.rotate(45 + 90 * k);
        c.fillPolygon({{0, -38}, {-8, -50}, {8, -50}}, palette::ink);
        c.fillPolygon({{0, -40}, {-6, -49}, {6, -49}}, palette::gold);
        c.restore();
    }
}

namespace {

// The tile the player found: a green frame, a tick badge and a few sparkles.
void successMarker(Canvas& c) {
    strokeRoundRect(c, -30, -30, 60, 60, 11, 7, Color{0x0d, 0x0c, 0x24, 110});
    strokeRoundRect(c, -30, -30, 60, 60, 11, 5, palette::mint);
    c.fillCircle(27, -27, 12, palette::ink);
    c.fillCircle(27, -27, 10.5, palette::mint);
    c.line(21.5, -27, 25.5, -22.5, 3.2, palette::white);
    c.line(25, -22.5, 32.5, -32, 3.2, palette::white);
    c.fillPolygon(star(-33, -31, 7, 2.6, 4), palette::gold);
    c.fillPolygon(star(-36, 30, 5, 2, 4), palette::white);
    c.fillPolygon(star(34, 33, 6, 2.2, 4), palette::gold);
}

}  // namespace

void drawSuccessMarker(Canvas& c, const Clip&) {
    c.cached("success_marker", {-43, -43, 86, 86}, successMarker);
}

}  // namespace morvane::assets
