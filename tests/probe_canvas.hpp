// A canvas for art tests: it paints filled shapes into a small grid by sampling each pixel's centre (no
// antialiasing, so colours stay exact) and notes where every text lands, measured by the headless estimate.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/art.hpp"

namespace morvane::test {

// Keeps one affine transform, m_, from local to device units, which translate, rotate and scale
// extend and save and restore stack. Each filled shape hands paint its local bounding box and a
// test for a local point; paint maps the box to the grid, takes pixel centres back to local units
// and blends where the test holds. Text bypasses the grid and is stored as a device box in drawing
// order, and images leave no mark. The free functions after the class compare colours.
class ProbeCanvas final : public Canvas {
public:
    // A grid of w x h pixels whose (0, 0) corner lies at device point (originX, originY); 0 x 0 keeps texts only.
    ProbeCanvas(int w, int h, Color background, double originX = 0, double originY = 0)
        : w_(w), h_(h), ox_(originX), oy_(originY), px_(std::size_t(w) * std::size_t(h), background) {}

    struct TextBox {
        std::string s;
        // The size as passed in, before any scaling by the transform; only the box reflects that.
        double size;
        double x0, y0, x1, y1;  // device bounding box
    };
    const std::vector<TextBox>& texts() const { return texts_; }
    // Coordinates are not checked: x must lie in 0 to width() - 1 and y in 0 to height() - 1.
    Color pixel(int x, int y) const { return px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    int width() const { return w_; }
    int height() const { return h_; }

    void save() override { stack_.push_back(m_); }
    void restore() override {
        // A restore without a matching save leaves the transform as it is.
        if (stack_.empty()) return;
        m_ = stack_.back();
        stack_.pop_back();
    }
    // The new step applies to local points before the earlier ones: after translate(10, 0) and
    // scale(2, 2), local (1, 0) lands at (12, 0).
    void translate(double dx, double dy) override { m_ = m_.times({1, 0, 0, 1, dx, dy}); }
    void rotate(double deg) override {
        double r = deg * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
        m_ = m_.times({c, s, -s, c, 0, 0});
    }
    void scale(double sx, double sy) override { m_ = m_.times({sx, 0, 0, sy, 0, 0}); }

    void fillRect(double x, double y, double w, double h, Color c) override {
        // The right and bottom edges are excluded, so rectangles that share an edge never blend
        // the same pixel twice.
        paint(x, y, x + w, y + h, c,
              [=](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; });
    }
    void fillRoundRect(double x, double y, double w, double h, double r, Color c) override {
        // At most half the shorter side: a 10 x 4 box asked for radius 5 gets 2.
        r = std::clamp(r, 0.0, std::min(w, h) / 2);
        paint(x, y, x + w, y + h, c, [=](double px, double py) {
            if (px < x || px >= x + w || py < y || py >= y + h) return false;
            // The nearest point of the box shrunk by r. Away from the corners the distance to it
            // is at most r, so only the corners are cut.
            double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        });
    }
    void fillCircle(double cx, double cy, double r, Color c) override { fillEllipse(cx, cy, r, r, c); }
    void fillEllipse(double cx, double cy, double rx, double ry, Color c) override {
        if (rx <= 0 || ry <= 0) return;
        paint(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](double px, double py) {
            double u = (px - cx) / rx, v = (py - cy) / ry;
            return u * u + v * v <= 1;
        });
    }
    void fillPolygon(const std::vector<Point>& pts, Color c) override {
        if (pts.size() < 3) return;
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (const Point& p : pts)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        // pts may be captured by reference because paint has finished with the test before it
        // returns.
        paint(x0, y0, x1, y1, c, [&pts](double px, double py) {
            int winding = 0;  // non-zero rule
            for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
                const Point& a = pts[i];
                const Point& b = pts[(i + 1) % n];
                double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
                // Counting one end of an edge but not the other makes a shared vertex count once
                // and skips horizontal edges. For the square (0,0), (2,0), (2,2), (0,2) and the
                // point (1,1), the right edge gives side 2 and adds one, the left edge adds
                // nothing, and the winding is 1.
                if (a.y <= py && b.y > py && side > 0) ++winding;
                if (a.y > py && b.y <= py && side < 0) --winding;
            }
            return winding != 0;
        });
    }
    void line(double x1, double y1, double x2, double y2, double width, Color c) override {
        double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
        // Too short a line has no direction to divide by len, so it draws nothing, not even a dot.
        if (len < 1e-9 || width <= 0) return;
        // Half the width along the normal. From (0,0) to (10,0) at width 2 this is (0,1), a band
        // from y -1 to 1 with no caps beyond the ends.
        double nx = -dy / len * width / 2, ny = dx / len * width / 2;
        fillPolygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, c);
    }
    void strokeCircle(double cx, double cy, double r, double width, Color c) override {
        arc(cx, cy, r, 0, 360, width, c);
    }
    void arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) override {
        // The order of the two angles does not matter: the sweep runs from the smaller one.
        double lo = std::min(startDeg, endDeg), sweep = std::fabs(endDeg - startDeg);
        // A width of zero or less fills the whole sector out to r instead of a band around it.
        double outer = width > 0 ? r + width / 2 : r, inner = width > 0 ? std::max(0.0, r - width / 2) : 0;
        paint(cx - outer, cy - outer, cx + outer, cy + outer, c, [=](double px, double py) {
            double d = std::hypot(px - cx, py - cy);
            if (d > outer || d < inner) return false;
            if (sweep >= 360) return true;
            double a = std::atan2(px - cx, -(py - cy)) * 180 / 3.14159265358979323846;  // clockwise from 12
            // fmod keeps the sign, hence the correction below. For an arc from 350 to 370 and a
            // point at 5 degrees, -345 becomes 15, which is within the sweep of 20.
            double off = std::fmod(a - lo, 360.0);
            if (off < 0) off += 360;
            return off <= sweep;
        });
    }
    void text(const std::string& s, double x, double y, double size, Color c, Align align) override {
        if (s.empty() || size <= 0 || c.a == 0) return;
        double w = measureText(s, size), h = size * 1.17;  // the face's line height
        // y is the middle of the line and x depends on the alignment: with w 40 and x 100, left is
        // 100, 80 or 60.
        double left = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
        // All four corners are mapped, since under a rotation any of them can be the extreme one.
        Point p[4] = {m_.apply(left, y - h / 2), m_.apply(left + w, y - h / 2), m_.apply(left, y + h / 2),
                      m_.apply(left + w, y + h / 2)};
        TextBox b{s, size, 1e18, 1e18, -1e18, -1e18};
        for (const Point& q : p)
            b.x0 = std::min(b.x0, q.x), b.y0 = std::min(b.y0, q.y), b.x1 = std::max(b.x1, q.x),
            b.y1 = std::max(b.y1, q.y);
        texts_.push_back(b);
    }
    void image(const std::string&, double, double, double, double) override {}

private:
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        Point apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
        // The product applies m first and this transform second.
        Affine times(const Affine& m) const {
            return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
                    b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
        }
        Point unapply(double x, double y) const {
            // Must not be zero; paint turns such transforms away before it calls this.
            double det = a * d - b * c;
            x -= e, y -= f;
            return {(d * x - c * y) / det, (a * y - b * x) / det};
        }
    };

    // Blends c into every grid pixel whose centre, taken back to local units, is inside.
    template <class Inside>
    void paint(double lx0, double ly0, double lx1, double ly1, Color c, Inside inside) {
        if (w_ == 0 || c.a == 0 || std::fabs(m_.a * m_.d - m_.b * m_.c) < 1e-12) return;
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (Point q : {m_.apply(lx0, ly0), m_.apply(lx1, ly0), m_.apply(lx0, ly1), m_.apply(lx1, ly1)})
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        // Clamping keeps the indices inside the grid. The rounded range may take in a pixel too
        // many, which the inside test then drops.
        int gx0 = std::max(0, int(std::floor(x0 - ox_))), gy0 = std::max(0, int(std::floor(y0 - oy_)));
        int gx1 = std::min(w_ - 1, int(std::ceil(x1 - ox_))), gy1 = std::min(h_ - 1, int(std::ceil(y1 - oy_)));
        for (int gy = gy0; gy <= gy1; ++gy)
            for (int gx = gx0; gx <= gx1; ++gx) {
                Point l = m_.unapply(ox_ + gx + 0.5, oy_ + gy + 0.5);
                if (!inside(l.x, l.y)) continue;
                Color& d = px_[std::size_t(gy) * std::size_t(w_) + std::size_t(gx)];
                auto mixc = [&](std::uint8_t s, std::uint8_t t) {
                    // A source of 200 over 100 at alpha 128 gives 150; at alpha 255 the source
                    // value comes through exactly.
                    return std::uint8_t(std::lround(t + (s - t) * (c.a / 255.0)));
                };
                d = {mixc(c.r, d.r), mixc(c.g, d.g), mixc(c.b, d.b), 255};
            }
    }

    int w_, h_;
    double ox_, oy_;
    std::vector<Color> px_;
    Affine m_;
    std::vector<Affine> stack_;
    std::vector<TextBox> texts_;
};

// WCAG relative luminance of an sRGB colour, what a greyscale view keeps of it.
inline double luminance(Color c) {
    // Undoes the sRGB curve for one channel, so that the weights below apply to linear light.
    // Alpha plays no part.
    auto lin = [](std::uint8_t v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the argument order does not matter: black and white give
    // 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace morvane::test
