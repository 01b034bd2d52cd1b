// Shapes as outlines in output pixels, before any renderer sees them: the transform that takes local units
// there, curves as points, outlines moved out for their fringes, polygons cut into triangles. No SDL here.
#pragma once
#include <cmath>
#include <vector>

#include "platform/art.hpp"

namespace morvane {

// x' = a*x + c*y + e, y' = b*x + d*y + f
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    Affine times(const Affine& m) const {  // this * m: m applied first
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    double scaleFactor() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

inline Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
inline Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
inline Point operator*(Point p, double s) { return {p.x * s, p.y * s}; }
inline double cross(Point p, Point q) { return p.x * q.y - p.y * q.x; }
inline Point normalised(Point p) {
    double l = std::sqrt(p.x * p.x + p.y * p.y);
    return l > 1e-6 ? Point{p.x / l, p.y / l} : Point{0, 0};
}

constexpr double kFringe = 1.0;  // output pixels of the antialiasing ramp

// Segments for a curve of radius r (local units) drawn at `scale` output pixels a unit, so the chord error
// stays under a quarter pixel.
int curveSegments(double r, double scale, double sweepDeg = 360);
// A rounded rectangle's outline with n segments a corner, clockwise from the top right; rr > 0.
std::vector<Point> roundRectOutline(double x, double y, double w, double h, double rr, int n);
std::vector<Point> ellipseOutline(double cx, double cy, double rx, double ry, int n);
// Point i of n along an arc of radius rad, clockwise from 12 o'clock.
Point arcPoint(double cx, double cy, double rad, double startDeg, double sweepDeg, int i, int n);

double signedArea(const std::vector<Point>& p);
// p given counter-clockwise (positive area).
bool isConvex(const std::vector<Point>& p);
// Ear clipping of a simple polygon given counter-clockwise; indices into pts, three a triangle.
std::vector<int> triangulate(const std::vector<Point>& pts);
// The outline p (counter-clockwise in output pixels) moved out by d, corners mitred within a limit.
std::vector<Point> outward(const std::vector<Point>& p, double d);
// A band between two matching polylines (a stroke's two sides) as one quad a segment, each counter-clockwise
// and grown by half a fringe across the band.
std::vector<std::vector<Point>> bandQuads(const std::vector<Point>& a, const std::vector<Point>& b, bool closed);

}  // namespace morvane
