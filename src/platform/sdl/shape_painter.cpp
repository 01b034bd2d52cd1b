#include "platform/sdl/shape_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace morvane {
namespace {

constexpr int kShapeBandRows = 64;  // rows of a shape filled from its coverage at a time

SDL_Vertex vert(Point p, Color c, std::uint8_t alpha) {
    SDL_Vertex v;
    v.position = {float(p.x), float(p.y)};
    v.color = {c.r, c.g, c.b, alpha};
    v.tex_coord = {0, 0};
    return v;
}

// t replaced by a new blended w x h texture with the access given; false when it cannot be made.
bool remake(SDL_Renderer* r, SDL_Texture*& t, int access, int w, int h) {
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t != nullptr;
}

}  // namespace

ShapePainter::ShapePainter(SDL_Renderer* r, bool coverageFills) : r_(r), coverageFills_(coverageFills) {}

ShapePainter::~ShapePainter() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (shapeTex_) SDL_DestroyTexture(shapeTex_);
}

// The insides first, unblended, then the fringes over them.
void ShapePainter::drawBatch() {
    if (!solids_.empty()) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r_, nullptr, solids_.data(), int(solids_.size()), nullptr, 0);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        solids_.clear();
    }
    if (!verts_.empty()) SDL_RenderGeometry(r_, nullptr, verts_.data(), int(verts_.size()), nullptr, 0);
    verts_.clear();
}

void ShapePainter::flush(std::uint8_t alpha) {
    if (verts_.empty() && solids_.empty()) return;
    if (alpha == 255) return drawBatch();
    if (!ensureScratch()) {
        // See-through insides must blend: they join the fringes.
        verts_.insert(verts_.begin(), solids_.begin(), solids_.end());
        solids_.clear();
        for (SDL_Vertex& v : verts_) v.color.a = std::uint8_t(v.color.a * alpha / 255);
        return drawBatch();
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const std::vector<SDL_Vertex>* list : {&solids_, &verts_})
        for (const SDL_Vertex& v : *list) {
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(limitW(), int(std::ceil(x1)) + 1), iy1 = std::min(limitH(), int(std::ceil(y1)) + 1);
    if (ix1 <= ix0 || iy1 <= iy0) {
        verts_.clear();
        solids_.clear();
        return;
    }
    SDL_Rect box{ix0, iy0, ix1 - ix0, iy1 - iy0};
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, scratch_);
    SDL_Color col = (solids_.empty() ? verts_ : solids_).front().color;
    // Cleared to the shape's own colour at zero alpha, so the fringe keeps its colour as it fades.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, 0);
    SDL_RenderFillRect(r_, &box);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    drawBatch();
    SDL_SetRenderTarget(r_, prev);
    SDL_SetTextureAlphaMod(scratch_, alpha);
    SDL_RenderCopy(r_, scratch_, &box, &box);
}

bool ShapePainter::ensureScratch() {
    if (scratchFailed_) return false;
    // As large as the output and any picture being drawn: flush copies the same rectangle back.
    int w = std::max({outW_, area_.w, 1}), h = std::max({outH_, area_.h, 1});
    if (scratch_ && w <= scratchW_ && h <= scratchH_) return true;
    scratchW_ = w, scratchH_ = h;
    scratchFailed_ = !remake(r_, scratch_, SDL_TEXTUREACCESS_TARGET, w, h);
    return !scratchFailed_;
}

bool ShapePainter::ensureShapeTexture(int w, int h) {
    if (shapeTex_ && w <= shapeW_ && h <= shapeH_) return true;
    shapeW_ = std::max(w, shapeW_), shapeH_ = std::max(h, shapeH_);
    if (remake(r_, shapeTex_, SDL_TEXTUREACCESS_STREAMING, shapeW_, shapeH_)) return true;
    coverageFills_ = false;  // drawn as triangles from now on
    return false;
}

void ShapePainter::solid(Point a, Point b, Point c, Color col) {
    solids_.push_back(vert(a, col, 255));
    solids_.push_back(vert(b, col, 255));
    solids_.push_back(vert(c, col, 255));
}

// The ramp outside the edge p-q, opaque there and gone at pOut-qOut.
void ShapePainter::fringe(Point p, Point q, Point qOut, Point pOut, Color c) {
    verts_.insert(verts_.end(), {vert(p, c, 255), vert(q, c, 255), vert(qOut, c, 0)});
    verts_.insert(verts_.end(), {vert(p, c, 255), vert(qOut, c, 0), vert(pOut, c, 0)});
}

// The union of closed outlines (output pixels) in c, each pixel's alpha c's times the share covered;
// false when it cannot be drawn this way.
bool ShapePainter::fillCovered(const std::vector<std::vector<Point>>& outlines, Color c) {
    if (!coverageFills_) return false;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const std::vector<Point>& o : outlines)
        for (const Point& v : o) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
    if (!std::isfinite(x0 + y0 + x1 + y1)) return true;
    const int limW = limitW(), limH = limitH();
    auto within = [](double v, int limit) { return std::clamp(v, 0.0, double(limit)); };
    const int ix0 = int(std::floor(within(x0, limW))), iy0 = int(std::floor(within(y0, limH)));
    const int ix1 = int(std::ceil(within(x1, limW))), iy1 = int(std::ceil(within(y1, limH)));
    if (ix1 <= ix0 || iy1 <= iy0) return true;
    const int w = ix1 - ix0;
    // A band of rows at a time: the texture and the grid stay small however large the shape.
    if (!ensureShapeTexture(w, std::min(iy1 - iy0, kShapeBandRows))) return false;
    coverageRow_.resize(std::size_t(w));
    const std::uint32_t rgb = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    for (int top = iy0; top < iy1; top += kShapeBandRows) {
        const int h = std::min(kShapeBandRows, iy1 - top);
        grid_.reset(w, h, ix0, top);
        for (const std::vector<Point>& o : outlines) grid_.add(o);
        SDL_Rect src{0, 0, w, h};
        void* pixels = nullptr;
        int pitch = 0;
        // Drawn in part, the rest is lost rather than drawn twice.
        if (SDL_LockTexture(shapeTex_, &src, &pixels, &pitch) != 0) return top > iy0;
        for (int y = 0; y < h; ++y) {
            grid_.row(y, coverageRow_.data());
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + std::ptrdiff_t(y) * pitch);
            for (int x = 0; x < w; ++x) {
                const auto a = std::uint32_t(coverageRow_[std::size_t(x)] * 255.0f + 0.5f);
                out[x] = a ? (a << 24) | rgb : 0;
            }
        }
        SDL_UnlockTexture(shapeTex_);
        // The colour's own alpha as the copy's: SDL's blend of a translucent copy keeps an opaque pixel
        // opaque, where its plain per-pixel blend loses a step of alpha for each translucent layer.
        SDL_SetTextureAlphaMod(shapeTex_, c.a);
        SDL_Rect dst{ix0, top, w, h};
        SDL_RenderCopy(r_, shapeTex_, &src, &dst);
    }
    return true;
}

void ShapePainter::fillOutline(std::vector<Point> p, Color c) {
    if (p.size() < 3 || c.a == 0) return;
    double area = signedArea(p);
    if (std::fabs(area) < 1e-4) return;
    if (area < 0) std::reverse(p.begin(), p.end());
    // The ramp's middle is where the covered share of a pixel is a half.
    if (coverageFills_) {
        std::vector<std::vector<Point>> covered;
        covered.push_back(outward(p, kFringe / 2));  // moved in: an initializer list would copy it
        if (fillCovered(covered, c)) return;
    }
    std::uint8_t alpha = c.a;
    c.a = 255;
    const std::size_t n = p.size();
    if (isConvex(p)) {
        // A fan from the centroid keeps triangles fat, which the software rasteriser prefers.
        Point mid{0, 0};
        for (Point q : p) mid = mid + q;
        mid = mid * (1.0f / float(n));
        for (std::size_t i = 0; i < n; ++i) solid(mid, p[i], p[(i + 1) % n], c);
    } else {
        std::vector<int> t = triangulate(p);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) solid(p[t[i]], p[t[i + 1]], p[t[i + 2]], c);
    }
    std::vector<Point> outer = outward(p, kFringe);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        fringe(p[i], p[j], outer[j], outer[i], c);
    }
    flush(alpha);
}

void ShapePainter::fillBand(const std::vector<Point>& a, const std::vector<Point>& b, bool closed, Color c) {
    std::size_t n = std::min(a.size(), b.size());
    if (n < 2 || c.a == 0) return;
    // Each segment's quad on its own, the same way round: where they overlap at a bend it counts once.
    if (coverageFills_ && fillCovered(bandQuads(a, b, closed), c)) return;
    std::uint8_t alpha = c.a;
    c.a = 255;
    std::size_t segs = closed ? n : n - 1;
    std::vector<Point> ao(n), bo(n);
    for (std::size_t i = 0; i < n; ++i) {
        Point dir = normalised(a[i] - b[i]);
        ao[i] = a[i] + dir * kFringe;
        bo[i] = b[i] - dir * kFringe;
    }
    for (std::size_t i = 0; i < segs; ++i) {
        std::size_t j = (i + 1) % n;
        solid(a[i], a[j], b[j], c);
        solid(a[i], b[j], b[i], c);
        fringe(a[i], a[j], ao[j], ao[i], c);
        fringe(b[i], b[j], bo[j], bo[i], c);
    }
    flush(alpha);
}

void ShapePainter::strokeText(const StrokeText& text, double left, double y, const Affine& t, Color c) {
    if (c.a == 0) return;
    std::uint8_t alpha = c.a;
    c.a = 255;
    double half = std::max(0.5, text.strokeWidth * t.scaleFactor() / 2);
    for (const std::vector<Point>& line : text.strokes)
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A lone point is a dot; every segment gets square ends that cover the joints.
            Point p = t.apply(left + line[i].x, y + line[i].y);
            Point q = i + 1 < line.size() ? t.apply(left + line[i + 1].x, y + line[i + 1].y) : p;
            if (i + 1 == line.size() && line.size() > 1) break;
            Point d = normalised(q - p);
            if (d.x == 0 && d.y == 0) d = {1, 0};
            Point n{-d.y, d.x};
            Point a0 = p - d * half + n * half, a1 = q + d * half + n * half;
            Point b0 = p - d * half - n * half, b1 = q + d * half - n * half;
            solid(a0, a1, b1, c);
            solid(a0, b1, b0, c);
            fringe(a0, a1, a1 + n * kFringe, a0 + n * kFringe, c);
            fringe(b0, b1, b1 - n * kFringe, b0 - n * kFringe, c);
        }
    flush(alpha);
}

}  // namespace morvane
