// What a clip looks like and what a press hits: the drawing surface and an art definition.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class Clip;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Point {
    double x = 0, y = 0;
};

// Rectangle in a clip's own coordinates; an empty one means the clip takes no presses.
struct Bounds {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(double px, double py) const { return !empty() && px >= x && px < x + w && py >= y && py < y + h; }
};

enum class Align { Left, Center, Right };

// How wide text(s, ..., size, ...) comes out, in the same units as size, for the game's face (a bold sans):
// never narrower than the real thing, so what fits by this estimate fits on screen. Canvases without a font
// measure with it.
double estimateTextWidth(std::string_view s, double size);

// Implemented by the SDL backend; the headless backend draws nothing.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void rotate(double degrees) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void fillRect(double x, double y, double w, double h, Color c) = 0;
    virtual void fillRoundRect(double x, double y, double w, double h, double radius, Color c) = 0;
    virtual void fillCircle(double cx, double cy, double r, Color c) = 0;
    virtual void fillEllipse(double cx, double cy, double rx, double ry, Color c) = 0;
    virtual void fillPolygon(const std::vector<Point>& pts, Color c) = 0;
    virtual void line(double x1, double y1, double x2, double y2, double width, Color c) = 0;
    virtual void strokeCircle(double cx, double cy, double r, double width, Color c) = 0;
    // Arc from startDeg to endDeg (clockwise from 12 o'clock), as a filled pie when width <= 0.
    virtual void arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) = 0;
    // Text anchored at (x, y): horizontally by align, vertically centred on y.
    virtual void text(const std::string& s, double x, double y, double size, Color c, Align align) = 0;
    // The width text(s, ..., size, ...) takes, in local units.
    virtual double measureText(const std::string& s, double size) { return estimateTextWidth(s, size); }
    // A decoded remote image (ad slots), scaled into the rectangle.
    virtual void image(const std::string& imageKey, double x, double y, double w, double h) = 0;
    // A picture that comes out the same whenever it is drawn under this key: a backend may draw it once
    // and reuse it. box, in local units, holds everything draw paints. By default it is simply drawn.
    virtual void cached(const std::string& /*key*/, Bounds /*box*/, const std::function<void(Canvas&)>& draw) {
        draw(*this);
    }
    // The picture cached(key, box, draw) will likely be asked for on the next frame under the current transform:
    // a backend may draw it ahead, between frames. By default nothing.
    virtual void prefetch(const std::string& /*key*/, Bounds /*box*/, const std::function<void(Canvas&)>& /*draw*/) {}
};

struct ArtDef {
    std::string name;
    int frames = 1;
    Bounds bounds;  // same in every backend: hit-testing depends only on this
    std::function<void(Canvas&, const Clip&)> draw;
};

}  // namespace morvane
