// Small drawing helpers shared by the drawers.
#include "assets/draw_kit.hpp"

#include <algorithm>
#include <cmath>

#include "assets/drawers.hpp"
#include "assets/figures.hpp"
#include "platform/stage_size.hpp"
#include "platform/text_input.hpp"

namespace morvane::assets::kit {

Color mix(Color a, Color b, double t) {
    t = clamp01(t);
    // The difference is taken as int, so fading downwards works: 200 to 100 at t = 0.25 gives 175.
    // With t clamped, the result stays within a byte.
    auto m = [t](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color withAlpha(Color c, double alpha) {
    // Clamping means this can only lower the opacity: 200 at 0.5 becomes 100, and a factor above 1
    // changes nothing.
    c.a = std::uint8_t(std::lround(c.a * clamp01(alpha)));
    return c;
}

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double easeOut(double t) {
    t = clamp01(t);
    // Fast first, then slowing: t = 0.5 is already at 0.875.
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
double easeInOut(double t) {
    t = clamp01(t);
    // The two cubic halves meet at 0.5 when t = 0.5; t = 0.25 gives 0.0625 and t = 0.75 gives
    // 0.9375.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

std::vector<Point> regular(double cx, double cy, double r, int sides, double rotationDeg) {
    std::vector<Point> p;
    for (int i = 0; i < sides; ++i) {
        double a = (rotationDeg + 360.0 * i / sides) * kPi / 180;
        // Sine for x and minus cosine for y put the first corner straight above the centre, as y
        // grows downwards, and send the rest clockwise.
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

std::vector<Point> star(double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    std::vector<Point> p;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, half a point's angle apart: a five-pointed star has
        // ten corners at 36 degree steps.
        double a = (rotationDeg + 180.0 * i / points) * kPi / 180, r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

std::vector<Point> heart(double cx, double cy, double size) {
    // The classic parametric heart, normalised so its width is about `size`.
    std::vector<Point> p;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double x = 16 * std::pow(std::sin(t), 3);
        double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve spans 32 units across, so size 34 gives a heart 32 wide. Its y runs from -17
        // to about 12, and adding 2.5 centres that on cy.
        p.push_back({cx + x * size / 34, cy - (y + 2.5) * size / 34});
    }
    return p;
}

void strokeRoundRect(Canvas& c, double x, double y, double w, double h, double r, double width, Color col) {
    // Capped at half the shorter side so the corners cannot overlap: a 100 by 20 box asked for
    // radius 18 gets 10.
    r = std::min(r, std::min(w, h) / 2);
    c.line(x + r, y, x + w - r, y, width, col);
    c.line(x + r, y + h, x + w - r, y + h, width, col);
    c.line(x, y + r, x, y + h - r, width, col);
    c.line(x + w, y + r, x + w, y + h - r, width, col);
    // Arc angles run clockwise from straight up, so 0 to 90 is the top right corner.
    c.arc(x + w - r, y + r, r, 0, 90, width, col);
    c.arc(x + w - r, y + h - r, r, 90, 180, width, col);
    c.arc(x + r, y + h - r, r, 180, 270, width, col);
    c.arc(x + r, y + r, r, 270, 360, width, col);
}

void strokePolygon(Canvas& c, const std::vector<Point>& pts, double width, Color col) {
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        c.line(a.x, a.y, b.x, b.y, width, col);
        // A dot as wide as the line fills the notch where two segments meet at an angle.
        c.fillCircle(a.x, a.y, width / 2, col);
    }
}

double fittedSize(Canvas& c, const std::string& s, double size, double maxWidth) {
    if (maxWidth <= 0) return 0;
    // Width grows about linearly with size; hinting may add a little, so check and step down.
    for (int k = 0; k < 8; ++k) {
        double w = c.measureText(s, size);
        if (w <= maxWidth) return size;
        // Scales by the overshoot, so 400 wide against 300 takes size 30 to 22.5. The 0.97 cap
        // forces a real step when the text is only just too wide.
        size *= std::min(0.97, maxWidth / w);
    }
    return size;
}

void fitText(Canvas& c, const std::string& s, double x, double y, double maxWidth, double size, Color col, Align a,
             double drop) {
    size = fittedSize(c, s, size, maxWidth);
    // The shadow uses the already fitted size and goes first, so the text lies on top of it.
    if (drop > 0) c.text(s, x, y + drop, size, Color{0x0d, 0x0c, 0x24, 150}, a);
    c.text(s, x, y, size, col, a);
}

void shadowText(Canvas& c, const std::string& s, double x, double y, double size, Color col, Align a, double drop) {
    c.text(s, x, y + drop, size, Color{0x0d, 0x0c, 0x24, 150}, a);
    c.text(s, x, y, size, col, a);
}

void gradient(Canvas& c, double x, double y, double w, double h, Color top, Color bottom, int bands) {
    double bh = h / bands;
    // Each band takes the colour at its middle and reaches 0.6 units into the next, which hides
    // seams between fractional edges.
    for (int i = 0; i < bands; ++i) c.fillRect(x, y + i * bh, w, bh + 0.6, mix(top, bottom, (i + 0.5) / bands));
}

void backdrop(Canvas& c, int seed, bool figures) {
    gradient(c, 0, 0, kStageW, kStageH, palette::night, palette::dusk);
    // Soft light blobs for depth.
    c.fillCircle(120, 420, 220, Color{0x5a, 0x3f, 0x9a, 40});
    c.fillCircle(700, 60, 180, Color{0x3a, 0x6f, 0xc0, 34});
    if (!figures) return;
    // Faint figures scattered by a fixed pseudo-random walk, different per screen.
    unsigned s = 2166136261u ^ (unsigned(seed) * 16777619u);
    auto rnd = [&s] {
        // Unsigned arithmetic wraps by definition, so a seed gives the same scatter on every
        // redraw. The result is taken from above the low eight bits, which repeat soonest in such
        // a generator.
        s = s * 1103515245u + 12345u;
        return double((s >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < 14; ++i) {
        // The calls run in the order written, so adding, removing or swapping one rearranges the
        // figures that follow.
        double x = 30 + rnd() * 740, y = 30 + rnd() * 420, sz = 34 + rnd() * 40, rot = rnd() * 360;
        int fig = 2 + int(rnd() * 63);
        c.save();
        c.translate(x, y);
        c.rotate(rot);
        c.fillCircle(0, 0, sz * 0.5, Color{0xff, 0xff, 0xff, 10});
        drawFigureGhost(c, fig, sz);
        c.restore();
    }
}

void card(Canvas& c, double x, double y, double w, double h, double r) {
    c.fillRoundRect(x, y + 4, w, h, r, Color{0x0b, 0x0a, 0x22, 90});
    c.fillRoundRect(x, y, w, h, r, Color{0xff, 0xff, 0xff, 28});
    strokeRoundRect(c, x, y, w, h, r, 2, Color{0xff, 0xff, 0xff, 50});
}

namespace {

constexpr std::size_t kMostShown = 300;  // characters; no field is wider than that

// Byte offsets where the characters of a valid UTF-8 text start, and its end.
std::vector<std::size_t> charStarts(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. An "a" followed by a
    // two-byte letter gives 0, 1 and the end, 3.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) at.push_back(i);
    at.push_back(s.size());
    return at;
}

}  // namespace

std::string fitted(Canvas& c, const std::string& s, double size, double maxWidth) {
    std::string line = plainLine(s, kMostShown);
    if (c.measureText(line, size) <= maxWidth) return line;
    const std::string ellipsis = "\u2026";
    std::vector<std::size_t> at = charStarts(line);
    // The most characters that fit with the ellipsis after them.
    std::size_t lo = 0, hi = at.size() - 2;
    while (lo < hi) {
        // Rounds up because lo = mid must make progress when hi is lo + 1. With ten characters of
        // which six fit, mid goes 5, 7, 6 and lo ends at 6.
        std::size_t mid = (lo + hi + 1) / 2;
        if (c.measureText(line.substr(0, at[mid]) + ellipsis, size) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If not even one character fits beside it, the ellipsis is returned alone.
    return line.substr(0, at[lo]) + ellipsis;
}

std::size_t fittedStart(Canvas& c, const std::string& line, std::size_t end, double size, double maxWidth) {
    std::vector<std::size_t> at = charStarts(line.substr(0, end));
    // The earliest start whose run up to end fits.
    std::size_t lo = 0, hi = at.size() - 1;
    while (lo < hi) {
        // Rounds down here, since it is hi that takes mid. With eight characters of which the last
        // three fit, mid goes 4, 6, 5 and the start is the sixth character.
        std::size_t mid = (lo + hi) / 2;
        if (c.measureText(line.substr(at[mid], end - at[mid]), size) <= maxWidth)
            hi = mid;
        else
            lo = mid + 1;
    }
    // When no character fits, this is the end itself, an empty run.
    return at[lo];
}

}  // namespace morvane::assets::kit
