#include "platform/sdl/coverage.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

void CoverageGrid::reset(int w, int h, int x0, int y0) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    x0_ = x0, y0_ = y0;
    // Two spare cells a row: an edge on the right border still has somewhere to put its share.
    stride_ = std::size_t(w_) + 2;
    acc_.assign(stride_ * std::size_t(h_), 0.0f);
}

void CoverageGrid::add(const std::vector<Point>& p) {
    // An outline with a point nowhere has no inside.
    for (Point q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    for (std::size_t i = 0, n = p.size(); n >= 3 && i < n; ++i) edge(p[i], p[(i + 1) % n]);
}

// Each row the edge crosses gets its height there (signed by direction), spread over the cells the edge
// passes through by the area it leaves on their right.
void CoverageGrid::edge(Point a, Point b) {
    a = {a.x - x0_, a.y - y0_}, b = {b.x - x0_, b.y - y0_};
    if (a.y == b.y) return;
    double dir = 1.0;
    if (a.y > b.y) {
        std::swap(a, b);
        dir = -1.0;
    }
    const double dxdy = (b.x - a.x) / (b.y - a.y);
    if (!std::isfinite(dxdy)) return;  // all but flat: it changes no pixel
    const double top = std::max(a.y, 0.0), bottom = std::min(b.y, double(h_));
    if (top >= bottom) return;
    const double right = double(w_);
    double x = a.x + (top - a.y) * dxdy;
    for (int y = int(top); y < h_ && double(y) < bottom; ++y) {
        float* row = acc_.data() + std::size_t(y) * stride_;
        const double dy = std::min(double(y + 1), bottom) - std::max(double(y), top);
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        // Off the grid to the left counts as on its left edge, to the right as past its right one.
        const double x0 = std::clamp(std::min(x, xnext), 0.0, right);
        const double x1 = std::clamp(std::max(x, xnext), 0.0, right);
        const double x0floor = std::floor(x0), x1ceil = std::ceil(x1);
        const int x0i = int(x0floor), x1i = int(x1ceil);
        if (x1i <= x0i + 1) {
            const double mid = 0.5 * (x0 + x1) - x0floor;
            row[x0i] += float(d * (1.0 - mid));
            row[x0i + 1] += float(d * mid);
        } else {
            const double s = 1.0 / (x1 - x0);
            const double x0f = x0 - x0floor;
            const double first = 0.5 * s * (1.0 - x0f) * (1.0 - x0f);
            const double x1f = x1 - x1ceil + 1.0;
            const double last = 0.5 * s * x1f * x1f;
            row[x0i] += float(d * first);
            if (x1i == x0i + 2) {
                row[x0i + 1] += float(d * (1.0 - first - last));
            } else {
                const double second = s * (1.5 - x0f);
                row[x0i + 1] += float(d * (second - first));
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += float(d * s);
                const double beforeLast = second + double(x1i - x0i - 3) * s;
                row[x1i - 1] += float(d * (1.0 - beforeLast - last));
            }
            row[x1i] += float(d * last);
        }
        x = xnext;
    }
}

void CoverageGrid::row(int y, float* out) const {
    if (y < 0 || y >= h_) return;
    const float* row = acc_.data() + std::size_t(y) * stride_;
    float winding = 0.0f;
    for (int i = 0; i < w_; ++i) {
        winding += row[i];
        out[i] = std::min(1.0f, std::fabs(winding));
    }
}

}  // namespace morvane
