// Filled outlines on an SDL renderer. The software renderer fills each shape from the exact share of every
// pixel it covers, through one streaming texture; an accelerated renderer gets triangles with an alpha fringe.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/sdl/coverage.hpp"
#include "platform/sdl/fonts_fallback.hpp"
#include "platform/sdl/outline.hpp"

namespace morvane {

class ShapePainter {
public:
    ShapePainter(SDL_Renderer* r, bool coverageFills);
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;

    // The output's size, taken at the start of each frame.
    void setOutput(int w, int h) { outW_ = w, outH_ = h; }
    // The picture being drawn into, {0, 0} when drawing to the output: what shapes are clipped to.
    struct Area {
        int w = 0, h = 0;
    };
    Area area() const { return area_; }
    void setArea(Area a) { area_ = a; }

    // A closed outline in output pixels, filled, with an outward alpha ramp.
    void fillOutline(std::vector<Point> p, Color c);
    // A band between two matching polylines in output pixels (strokes), ramped on both long edges.
    void fillBand(const std::vector<Point>& a, const std::vector<Point>& b, bool closed, Color c);
    // The built-in face's strokes through t, in one batch so a translucent text blends once where strokes cross.
    void strokeText(const StrokeText& text, double left, double y, const Affine& t, Color c);

private:
    void drawBatch();
    void flush(std::uint8_t alpha);
    bool ensureScratch();
    bool ensureShapeTexture(int w, int h);
    bool fillCovered(const std::vector<std::vector<Point>>& outlines, Color c);
    void solid(Point a, Point b, Point c, Color col);
    void fringe(Point p, Point q, Point qOut, Point pOut, Color c);
    int limitW() const { return area_.w ? area_.w : outW_; }
    int limitH() const { return area_.h ? area_.h : outH_; }

    SDL_Renderer* r_;
    int outW_ = 0, outH_ = 0;
    Area area_;
    // Shapes as triangles, on an accelerated renderer (or where the shape texture below cannot be made).
    std::vector<SDL_Vertex> verts_;  // the fringes, blended
    // A shape's opaque inside, written without blending: SDL's software rasteriser blends a triangle through a
    // surface of its own, which costs many times a plain fill, and an opaque colour blends to itself anyway.
    std::vector<SDL_Vertex> solids_;
    // Translucent shapes are drawn opaque here first, then blended once: the software rasteriser
    // covers some pixels on shared triangle edges twice, which shows as seams in see-through fills.
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    bool scratchFailed_ = false;
    // On the software renderer shapes are filled from their exact coverage, through one streaming texture:
    // one blended copy a shape, where its triangles would each be blended through a surface of their own.
    bool coverageFills_;
    CoverageGrid grid_;
    std::vector<float> coverageRow_;
    SDL_Texture* shapeTex_ = nullptr;
    int shapeW_ = 0, shapeH_ = 0;
};

}  // namespace morvane
