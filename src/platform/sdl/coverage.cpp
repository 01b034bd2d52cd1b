#include "platform/sdl/coverage.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

void CoverageGrid::reset(int w, int h) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    // Two spare cells a row: an edge on the right border still has somewhere to put its share.
    stride_ = std::size_t(w_) + 2;
    acc_.assign(stride_ * std::size_t(h_), 0.0f);
}

void CoverageGrid::add(const std::vector<GridPoint>& p) {
    // An outline with a point nowhere has no inside.
    for (GridPoint q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    for (std::size_t i = 0, n = p.size(); n >= 3 && i < n; ++i) edge(p[i], p[(i + 1) % n]);
}

// Each row the edge crosses gets its height there (signed by direction), spread over the cells the edge
// passes through by the area it leaves on their right.
void CoverageGrid::edge(GridPoint a, GridPoint b) {
    if (a.y == b.y) return;
    float dir = 1.0f;
    if (a.y > b.y) {
        std::swap(a, b);
        dir = -1.0f;
    }
    const float dxdy = (b.x - a.x) / (b.y - a.y);
    if (!std::isfinite(dxdy)) return;  // all but flat: it changes no pixel
    const float top = std::max(a.y, 0.0f), bottom = std::min(b.y, float(h_));
    if (top >= bottom) return;
    const float right = float(w_);
    float x = a.x + (top - a.y) * dxdy;
    for (int y = int(top); y < h_ && float(y) < bottom; ++y) {
        float* row = acc_.data() + std::size_t(y) * stride_;
        const float dy = std::min(float(y + 1), bottom) - std::max(float(y), top);
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        // Off the grid to the left counts as on its left edge, to the right as past its right one.
        const float x0 = std::clamp(std::min(x, xnext), 0.0f, right);
        const float x1 = std::clamp(std::max(x, xnext), 0.0f, right);
        const float x0floor = std::floor(x0), x1ceil = std::ceil(x1);
        const int x0i = int(x0floor), x1i = int(x1ceil);
        if (x1i <= x0i + 1) {
            const float mid = 0.5f * (x0 + x1) - x0floor;
            row[x0i] += d * (1.0f - mid);
            row[x0i + 1] += d * mid;
        } else {
            const float s = 1.0f / (x1 - x0);
            const float x0f = x0 - x0floor;
            const float first = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            const float x1f = x1 - x1ceil + 1.0f;
            const float last = 0.5f * s * x1f * x1f;
            row[x0i] += d * first;
            if (x1i == x0i + 2) {
                row[x0i + 1] += d * (1.0f - first - last);
            } else {
                const float second = s * (1.5f - x0f);
                row[x0i + 1] += d * (second - first);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
                const float beforeLast = second + float(x1i - x0i - 3) * s;
                row[x1i - 1] += d * (1.0f - beforeLast - last);
            }
            row[x1i] += d * last;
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
