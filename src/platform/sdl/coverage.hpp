// The exact share of each pixel that filled outlines cover, worked out edge by edge: the software renderer's
// way to draw antialiased shapes. Its own triangles blend one at a time, each through a surface of its own.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/art.hpp"

namespace morvane {

// A w x h grid of the pixels from (x0, y0) on: pixel (i, j) covers [x0+i, x0+i+1) x [y0+j, y0+j+1). Outlines
// are added, then each row read out: where outlines overlap (a stroke's segments at a bend), a pixel is still
// covered once.
class CoverageGrid {
public:
    void reset(int w, int h, int x0 = 0, int y0 = 0);
    int width() const { return w_; }
    int height() const { return h_; }
    // A closed outline, either way round; points may lie off the grid, and one not finite drops it all.
    void add(const std::vector<Point>& outline);
    // Row y's coverage, each 0 to 1, into out[0, width()).
    void row(int y, float* out) const;

private:
    void edge(Point a, Point b);
    int w_ = 0, h_ = 0;
    double x0_ = 0, y0_ = 0;
    std::size_t stride_ = 0;
    std::vector<float> acc_;  // per pixel, what the edges change the winding by from there on to the right
};

}  // namespace morvane
