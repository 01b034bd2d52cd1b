/*
 * Computes the points of curved shapes and cuts polygons into triangles and strokes into quads.
 * curveSegments picks how finely a curve is divided, and its result can serve as the point count
 * for the outline functions. isConvex, triangulate and outward rely on points ordered for a
 * positive signedArea; the rounded rectangle and ellipse come out that way, and bandQuads reverses
 * quads that do not. No state is kept between calls.
 */
#include "platform/sdl/outline.hpp"

#include <algorithm>

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Points on an edge count as inside, so a vertex that merely touches an ear blocks it.
bool insideTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

int curveSegments(double r, double scale, double sweepDeg) {
    double rd = std::max(0.5, r * scale);
    // A chord strays from its arc by r * (1 - cos(step / 2)); this solves for a quarter pixel. A
    // full circle of 50 pixels radius gets a step of about 0.2 radians, hence 32 segments.
    double step = 2 * std::acos(std::max(-1.0, 1 - 0.25 / rd));
    int n = int(std::ceil((sweepDeg * kPi / 180.0) / std::max(step, 1e-3)));
    // At least one segment per 30 degrees keeps tiny circles round: 12 for a full turn.
    return std::clamp(n, std::max(3, int(sweepDeg / 30)), 512);
}

std::vector<Point> roundRectOutline(double x, double y, double w, double h, double rr, int n) {
    std::vector<Point> p;
    const double cx[4] = {x + w - rr, x + w - rr, x + rr, x + rr};
    const double cy[4] = {y + rr, y + h - rr, y + h - rr, y + rr};
    for (int k = 0; k < 4; ++k) {
        double start = -90 + 90 * k;  // top-right corner sweeps from -90 to 0 degrees, and so on
        // Both ends of each corner are included, giving 4 * (n + 1) points; the straight sides are
        // the gaps between corners.
        for (int i = 0; i <= n; ++i) {
            double a = (start + 90.0 * i / n) * kPi / 180.0;
            p.push_back({cx[k] + rr * std::cos(a), cy[k] + rr * std::sin(a)});
        }
    }
    return p;
}

std::vector<Point> ellipseOutline(double cx, double cy, double rx, double ry, int n) {
    std::vector<Point> p(n);
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        p[i] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    return p;
}

Point arcPoint(double cx, double cy, double rad, double startDeg, double sweepDeg, int i, int n) {
    double t = (startDeg + sweepDeg * i / n) * kPi / 180.0;
    // Sine and cosine trade places to put 0 degrees at the top: 90 degrees gives (cx + rad, cy).
    return Point{cx + rad * std::sin(t), cy - rad * std::cos(t)};
}

double signedArea(const std::vector<Point>& p) {
    double s = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) s += cross(p[i], p[(i + 1) % n]);
    return s / 2;
}

bool isConvex(const std::vector<Point>& p) {
    bool convex = true;
    // The small tolerance lets nearly straight corners pass despite rounding.
    for (std::size_t i = 0, n = p.size(); i < n && convex; ++i)
        convex = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) >= -1e-3;
    return convex;
}

std::vector<int> triangulate(const std::vector<Point>& pts) {
    std::vector<int> out, idx(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) idx[i] = int(i);
    int guard = 0;
    while (idx.size() > 3 && guard < 10000) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0, n = idx.size(); i < n; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            Point a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(b - a, c - b) <= 0) continue;  // reflex
            bool empty = true;
            for (int j : idx)
                if (j != ia && j != ib && j != ic && insideTriangle(pts[j], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            // The scan starts over, because n and the neighbours changed with the erase.
            break;
        }
        if (!clipped) break;  // not simple: fan the rest
    }
    // Normally this adds the last triangle; with fewer than three indices it adds none.
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

std::vector<Point> outward(const std::vector<Point>& p, double d) {
    std::size_t n = p.size();
    std::vector<Point> outer(n);
    for (std::size_t i = 0; i < n; ++i) {
        Point prev = p[(i + n - 1) % n], here = p[i], next = p[(i + 1) % n];
        // Counter-clockwise in y-down output means the outward normal of (dx,dy) is (dy,-dx).
        Point e1 = normalised(here - prev), e2 = normalised(next - here);
        Point n1{e1.y, -e1.x}, n2{e2.y, -e2.x};
        Point m = normalised(n1 + n2);
        double cosHalf = m.x * n1.x + m.y * n1.y;
        // A right-angled corner moves by d / 0.707, about 1.41 d; sharper ones stop at 4 d, so
        // spikes stay short.
        double len = cosHalf > 0.25 ? d / cosHalf : d * 4;
        outer[i] = here + m * len;
    }
    return outer;
}

std::vector<std::vector<Point>> bandQuads(const std::vector<Point>& a, const std::vector<Point>& b, bool closed) {
    std::size_t n = std::min(a.size(), b.size());
    std::size_t segs = closed ? n : n - 1;
    std::vector<std::vector<Point>> quads;
    quads.reserve(segs);
    for (std::size_t i = 0; i < segs; ++i) {
        std::size_t j = (i + 1) % n;
        // Each side moves out half a pixel, so a band 3 pixels wide becomes 4.
        Point di = normalised(a[i] - b[i]) * (kFringe / 2), dj = normalised(a[j] - b[j]) * (kFringe / 2);
        std::vector<Point> q{a[i] + di, a[j] + dj, b[j] - dj, b[i] - di};
        if (signedArea(q) < 0) std::reverse(q.begin(), q.end());
        quads.push_back(std::move(q));
    }
    return quads;
}

}  // namespace morvane
