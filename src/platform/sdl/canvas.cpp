// SdlCanvas: the transform stack and the Canvas calls, handed to the shape painter (shape_painter.cpp), the
// text cache (text_cache.cpp) and the picture cache (picture_cache.cpp); textures copied through the transform.
#include "platform/sdl/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/sdl/allocator.hpp"
#include "platform/sdl/fonts_fallback.hpp"
#include "platform/sdl/outline.hpp"
#include "platform/sdl/picture_cache.hpp"
#include "platform/sdl/shape_painter.hpp"
#include "platform/sdl/text_cache.hpp"

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A renderer whose info cannot be read counts as not being software.
bool softwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo about{};
    return SDL_GetRendererInfo(r, &about) == 0 && (about.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

// The state behind the canvas: the current transform, the painters and caches that draw through
// it, and the pictures set by key. The renderer is borrowed, not owned, and must outlive this
// object, whose destructor destroys textures made with it.
struct SdlCanvas::Impl {
    Impl(SDL_Renderer* renderer, const std::string& fontPath, Canvas& self)
        : r(renderer),
          shapes(renderer, softwareRenderer(renderer)),
          texts(renderer, fontPath),
          pictures(renderer, [this, &self](const Affine& m, int w, int h, const PictureCache::Draw& draw) {
              // Lets the picture cache draw back through this same canvas, so a draw function uses
              // the ordinary Canvas calls whether it fills a kept picture or the screen.
              drawInto(m, w, h, draw, self);
          }) {}
    ~Impl() {
        for (auto& [k, held] : images) SDL_DestroyTexture(held.tex);
    }

    SDL_Renderer* r;
    Affine cur;
    std::vector<Affine> stack;
    ShapePainter shapes;
    TextCache texts;
    PictureCache pictures;  // kept for one output scale
    // The scale of the last beginFrame. It starts at 0, so the first frame with any other scale
    // also goes through the drop there.
    double pictureScale = 0;
    FreedMemory freed;
    struct Held {
        SDL_Texture* tex;
        // Watched, not kept alive: once the holder is gone, the next beginFrame destroys the
        // texture. An empty weak_ptr counts as expired, so a picture set with one lasts only until
        // then.
        std::weak_ptr<const void> holder;
    };
    std::unordered_map<std::string, Held> images;

    Point dev(double x, double y) const { return cur.apply(x, y); }
    SDL_FPoint devF(double x, double y) const {
        Point p = cur.apply(x, y);
        return {float(p.x), float(p.y)};
    }
    // Takes a local radius and adds the current scale, so the count can follow the size on the
    // output and not the size in local units.
    int segments(double r, double sweepDeg = 360) const { return curveSegments(r, cur.scaleFactor(), sweepDeg); }

    // Moves the points to output coordinates before the painter sees them, which is why the fill
    // calls below can work in local units under any transform.
    void localOutline(const std::vector<Point>& pts, Color c) {
        std::vector<Point> p;
        p.reserve(pts.size());
        for (const Point& q : pts) p.push_back(dev(q.x, q.y));
        shapes.fillOutline(std::move(p), c);
    }

    // draw through m into a w x h picture (the render target), the canvas's own state set aside meanwhile.
    void drawInto(const Affine& m, int w, int h, const PictureCache::Draw& draw, Canvas& self) {
        Affine prevCur = cur;
        // The stack is set aside so that an unmatched restore in draw finds it empty and cannot
        // pop the caller's transforms. Each nested call keeps its own copies here and puts them
        // back in turn.
        std::vector<Affine> prevStack = std::move(stack);
        ShapePainter::Area prevArea = shapes.area();
        shapes.setArea({w, h});
        cur = m;
        stack.clear();
        draw(self);
        cur = prevCur;
        stack = std::move(prevStack);
        shapes.setArea(prevArea);
    }

    // A texture onto the local rectangle, through the current transform.
    void texturedQuad(SDL_Texture* tex, double x, double y, double w, double h, std::uint8_t alpha) {
        SDL_SetTextureAlphaMod(tex, alpha);
        // Without rotation or skew the result is an upright rectangle, and a plain copy will do.
        // Anything else needs the four corners placed one by one.
        if (std::fabs(cur.b) < 1e-9 && std::fabs(cur.c) < 1e-9) {
            SDL_FPoint p = devF(x, y), q = devF(x + w, y + h);
            // A negative scale swaps the corners, so the smaller one is taken as the origin: x
            // from -10 to -30 gives a left edge of -30 and a width of 20.
            SDL_FRect dst{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
            return;
        }
        const SDL_FPoint c[4] = {devF(x, y), devF(x + w, y), devF(x + w, y + h), devF(x, y + h)};
        SDL_Vertex v[4];
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = c[i];
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {uv[i][0], uv[i][1]};
        }
        // Two triangles that share the diagonal from corner 0 to corner 2. The corners and the
        // texture coordinates above run round the quad in the same order and must stay paired.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, tex, v, 4, order, 6);
    }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const std::string& fontPath)
    : impl_(std::make_unique<Impl>(renderer, fontPath, *this)) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
SdlCanvas::~SdlCanvas() = default;

// Starts a frame: resets the transform, then clears out what earlier frames left. Call it before
// any drawing, as it throws away the saved transforms. Both caches are asked whether they released
// anything; the single | matters, since || would skip the second one when the first says yes.
void SdlCanvas::beginFrame(double offsetX, double offsetY, double scale) {
    Impl& m = *impl_;
    m.cur = Affine{scale, 0, 0, scale, offsetX, offsetY};
    m.stack.clear();
    SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m.r, &outW, &outH);
    m.shapes.setOutput(outW, outH);
    // A resize changes the scale: pictures drawn for the old one would be resampled, so they go.
    bool released = m.texts.takeReleased() | m.pictures.takeReleased();
    // Compared exactly, so any change of scale, however small, drops the kept pictures. A change
    // of offset alone keeps them.
    if (scale != m.pictureScale) {
        m.pictures.drop();
        released = true;
    }
    m.pictureScale = scale;
    m.pictures.forgetAhead();  // what is not drawn yet is drawn when asked for
    // A picture whose holder went can never be drawn again.
    for (auto it = m.images.begin(); it != m.images.end();) {
        if (!it->second.holder.expired()) {
            ++it;
            continue;
        }
        // The texture is destroyed before erase, which frees only the map's record of it. erase
        // returns the next entry, so the loop has no step of its own.
        SDL_DestroyTexture(it->second.tex);
        it = m.images.erase(it);
        released = true;
    }
    // Called on frames without a release too, because one held back by the one-second limit is
    // waiting for a later call.
    m.freed.frame(released);
}

// Takes over the surface and frees it. The old picture of this key goes first, so a null surface
// simply removes the key, and a failed texture leaves it without a picture.
void SdlCanvas::setImage(const std::string& key, SDL_Surface* surface, std::weak_ptr<const void> holder) {
    auto it = impl_->images.find(key);
    if (it != impl_->images.end()) {
        SDL_DestroyTexture(it->second.tex);
        impl_->images.erase(it);
    }
    if (!surface) return;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(impl_->r, surface);
    // The texture has its own copy of the pixels, so the surface can go now, whether or not the
    // texture was made.
    SDL_FreeSurface(surface);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        impl_->images[key] = {tex, std::move(holder)};
    }
}

// Includes pictures whose holder has gone since the last beginFrame.
std::size_t SdlCanvas::imagesHeld() const { return impl_->images.size(); }

void SdlCanvas::save() { impl_->stack.push_back(impl_->cur); }

// With nothing saved, the current transform stays as it is.
void SdlCanvas::restore() {
    if (impl_->stack.empty()) return;
    impl_->cur = impl_->stack.back();
    impl_->stack.pop_back();
}

void SdlCanvas::translate(double dx, double dy) { impl_->cur = impl_->cur.times(Affine{1, 0, 0, 1, dx, dy}); }

void SdlCanvas::rotate(double degrees) {
    // The angle comes in degrees and the maths functions take radians; 90 degrees gives a matrix
    // of about {0, 1, -1, 0}.
    double rad = degrees * kPi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
    impl_->cur = impl_->cur.times(Affine{cs, sn, -sn, cs, 0, 0});
}

void SdlCanvas::scale(double sx, double sy) { impl_->cur = impl_->cur.times(Affine{sx, 0, 0, sy, 0, 0}); }

void SdlCanvas::fillRect(double x, double y, double w, double h, Color c) {
    if (w <= 0 || h <= 0) return;
    impl_->localOutline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c);
}

void SdlCanvas::fillRoundRect(double x, double y, double w, double h, double radius, Color c) {
    if (w <= 0 || h <= 0) return;
    // The radius cannot pass half the shorter side, or opposite corners would overlap: a 100 by 20
    // box with radius 30 gets 10. A negative radius becomes 0 and falls through to the plain
    // rectangle.
    double rr = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (rr <= 0.01) return fillRect(x, y, w, h, c);
    impl_->localOutline(roundRectOutline(x, y, w, h, rr, std::max(2, impl_->segments(rr, 90))), c);
}

void SdlCanvas::fillCircle(double cx, double cy, double r, Color c) { fillEllipse(cx, cy, r, r, c); }

void SdlCanvas::fillEllipse(double cx, double cy, double rx, double ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    // The larger radius sets the number of segments, so a long flat ellipse is not left coarse at
    // its ends.
    impl_->localOutline(ellipseOutline(cx, cy, rx, ry, impl_->segments(std::max(rx, ry))), c);
}

void SdlCanvas::fillPolygon(const std::vector<Point>& pts, Color c) { impl_->localOutline(pts, c); }

void SdlCanvas::line(double x1, double y1, double x2, double y2, double width, Color c) {
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the division by len below would fail.
    if (len < 1e-9 || width <= 0) return;
    // The offset at right angles to the line, half the width long. From (0, 0) to (10, 0) with
    // width 4 it is (0, 2), so the edges lie at y 2 and y -2.
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    std::vector<Point> a{impl_->dev(x1 + nx, y1 + ny), impl_->dev(x2 + nx, y2 + ny)};
    std::vector<Point> b{impl_->dev(x1 - nx, y1 - ny), impl_->dev(x2 - nx, y2 - ny)};
    impl_->shapes.fillBand(a, b, false, c);
}

void SdlCanvas::strokeCircle(double cx, double cy, double r, double width, Color c) {
    if (r <= 0 || width <= 0) return;
    int n = impl_->segments(r + width / 2);
    std::vector<Point> a(n), b(n);
    // A stroke wider than the circle's diameter would turn the inner radius negative; at 0 the
    // ring becomes a disc. Radius 3 and width 10 give 8 and 0.
    double ro = r + width / 2, ri = std::max(0.0, r - width / 2);
    // The points stop one step short of the start instead of repeating it, and fillBand gets true
    // here, where arc has both of its ends and passes false.
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n, cs = std::cos(t), sn = std::sin(t);
        a[i] = impl_->dev(cx + ro * cs, cy + ro * sn);
        b[i] = impl_->dev(cx + ri * cs, cy + ri * sn);
    }
    impl_->shapes.fillBand(a, b, true, c);
}

// With a width this strokes along the arc; without one it fills the slice out to r. Angles are not
// wrapped: 350 to 370 sweeps 20 degrees, but 350 to 10 sweeps -340, the long way round in the
// other direction.
void SdlCanvas::arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) {
    if (r <= 0) return;
    double sweep = endDeg - startDeg;
    if (std::fabs(sweep) < 1e-6) return;
    // A full turn or more goes to the circle calls, which leave no seam and do not draw the
    // overlap twice.
    if (std::fabs(sweep) >= 360) {
        if (width <= 0) return fillCircle(cx, cy, r, c);
        return strokeCircle(cx, cy, r, width, c);
    }
    double outerR = width > 0 ? r + width / 2 : r;
    int n = std::max(1, impl_->segments(outerR, std::fabs(sweep)));
    auto at = [&](double rad, int i) { return arcPoint(cx, cy, rad, startDeg, sweep, i, n); };
    if (width <= 0) {
        // The centre comes first, so the outline closes into a slice and not into the segment cut
        // off by the chord.
        std::vector<Point> p{{cx, cy}};
        for (int i = 0; i <= n; ++i) p.push_back(at(r, i));
        impl_->localOutline(p, c);
        return;
    }
    // One more point than segments, because both ends of the arc are needed.
    std::vector<Point> a(n + 1), b(n + 1);
    double ri = std::max(0.0, r - width / 2);
    for (int i = 0; i <= n; ++i) {
        Point po = at(outerR, i), pi = at(ri, i);
        a[i] = impl_->dev(po.x, po.y);
        b[i] = impl_->dev(pi.x, pi.y);
    }
    impl_->shapes.fillBand(a, b, false, c);
}

// y is the vertical middle of the text, and x is its left edge, centre or right edge, as align
// says.
void SdlCanvas::text(const std::string& s, double x, double y, double size, Color c, Align align) {
    if (s.empty() || size <= 0 || c.a == 0) return;
    double k = impl_->cur.scaleFactor();
    // The font size in output pixels, so glyphs are made at the size they are shown: size 12 at
    // scale 2.5 asks for 30. measureText must use the same rounding and limits, or measured and
    // drawn widths would differ.
    int px = std::clamp(int(std::lround(size * k)), 4, 400);
    const TextCache::Texture* e = impl_->texts.texture(s, px, c);
    if (!e) {
        // No font, or one that cannot draw this text: the built-in face draws it instead.
        StrokeText t = fallbackText(s, size);
        double left = align == Align::Left ? x : align == Align::Center ? x - t.width / 2 : x - t.width;
        impl_->shapes.strokeText(t, left, y, impl_->cur, c);
        return;
    }
    // The texture is at output resolution; in local units it spans w/k by h/k.
    double lw = e->w / k, lh = e->h / k;
    double left = align == Align::Left ? x : align == Align::Center ? x - lw / 2 : x - lw;
    impl_->texturedQuad(e->tex, left, y - lh / 2, lw, lh, c.a);
}

// Gives the width in local units: 60 pixels at scale 2 are 30. Where the font cannot measure the
// text, or the scale is too near 0 to divide by, an estimate takes its place.
double SdlCanvas::measureText(const std::string& s, double size) {
    if (s.empty() || size <= 0) return 0;
    double k = impl_->cur.scaleFactor();
    if (k < 1e-6) return estimateTextWidth(s, size);
    int px = std::clamp(int(std::lround(size * k)), 4, 400);
    int w = 0;
    return impl_->texts.width(s, px, w) ? w / k : estimateTextWidth(s, size);
}

// An unknown key draws nothing, so a picture may be asked for before setImage has supplied it. The
// whole texture is stretched to w by h, whatever its own proportions.
void SdlCanvas::image(const std::string& imageKey, double x, double y, double w, double h) {
    auto it = impl_->images.find(imageKey);
    if (it == impl_->images.end() || w <= 0 || h <= 0) return;
    impl_->texturedQuad(it->second.tex, x, y, w, h, 255);
}

void SdlCanvas::cached(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) {
    Impl& m = *impl_;
    // Kept pictures take translation, uniform scale and rotation; anything else is drawn directly.
    PictureSpot at;
    if (!m.pictures.ok() || box.empty() || !pictureSpot(key, m.cur, at)) return draw(*this);
    const Picture* p = m.pictures.get(at, box, draw);
    // Without a kept picture the content is still drawn, so the cache can change the cost of a
    // call but not leave a hole.
    if (!p) return draw(*this);
    // floor and not a bare cast, which rounds towards zero: -0.5 must land on pixel -1, as 0.5
    // lands on 0, or positions either side of the edge would share a pixel.
    m.pictures.copy(*p, int(std::floor(at.ex)), int(std::floor(at.ey)));
}

// Draws nothing itself; it asks for the picture under the transform of this moment, so that must
// match the one cached will be called with. beginFrame forgets what is still waiting, so ask again
// in each frame.
void SdlCanvas::prefetch(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) {
    PictureSpot at;
    if (!box.empty() && pictureSpot(key, impl_->cur, at)) impl_->pictures.ask(std::move(at), box, draw);
}

// Works on what prefetch asked for, so it belongs after those calls and before the next
// beginFrame.
bool SdlCanvas::drawAhead(std::uint64_t deadlineMs) { return impl_->pictures.drawAhead(deadlineMs); }

}  // namespace morvane
