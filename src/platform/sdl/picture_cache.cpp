#include "platform/sdl/picture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace morvane {
namespace {

constexpr std::size_t kPictureCacheMax = 384;
// 4 MB of ARGB at most: the pictures of the screen on show and of one more, and a level's tiles with the
// figures they show next; the rest is drawn again (a new screen has new pictures anyway).
constexpr long long kPicturePixelBudget = 4LL << 18;
constexpr int kPictureMargin = 2;                   // output pixels round a picture's box, for fringes
constexpr int kPhaseSteps = 2;                      // pictures are placed to half a pixel
constexpr double kTurnSteps = 10000;                // and turned to a ten-thousandth of a radian
constexpr std::uint32_t kSolidAlpha = 250;          // opaque enough to be copied without blending
constexpr long long kDirectSolidPixels = 1LL << 16;  // an inside this large is read back into its texture
constexpr std::size_t kAheadMax = 128;              // pictures asked for ahead in one frame

// Colour channels divided by alpha: what a texture drawn with plain alpha blending needs.
void unpremultiply(std::vector<std::uint32_t>& px) {
    for (std::uint32_t& p : px) {
        std::uint32_t a = p >> 24;
        if (a == 255) continue;
        if (a == 0) {
            p = 0;
            continue;
        }
        auto ch = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xff) * 255 + a / 2) / a); };
        p = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
}

// Whether every pixel of a w x h block of ARGB, rows pitch bytes apart, is opaque enough to copy unblended.
bool opaque(const void* px, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(px) + std::size_t(y) * pitch);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) < kSolidAlpha) return false;
    }
    return true;
}

// The four strips of a w x h picture round its inside `in`: above, below, left and right.
std::array<SDL_Rect, 4> frameAround(const SDL_Rect& in, int w, int h) {
    return {SDL_Rect{0, 0, w, in.y}, SDL_Rect{0, in.y + in.h, w, h - in.y - in.h}, SDL_Rect{0, in.y, in.x, in.h},
            SDL_Rect{in.x + in.w, in.y, w - in.x - in.w, in.h}};
}

void destroy(Picture& p) {
    if (p.tex) SDL_DestroyTexture(p.tex);
    if (p.solidTex) SDL_DestroyTexture(p.solidTex);
    for (SDL_Texture* t : p.frame)
        if (t) SDL_DestroyTexture(t);
}

}  // namespace

bool PictureKey::operator<(const PictureKey& o) const {
    return std::tie(key, scale, turn, phaseX, phaseY) < std::tie(o.key, o.scale, o.turn, o.phaseX, o.phaseY);
}

bool pictureSpot(const std::string& key, const Affine& t, PictureSpot& out) {
    double s = std::hypot(t.a, t.b), tol = 1e-6 * s;
    bool similar = s > 1e-3 && std::fabs(t.a - t.d) <= tol && std::fabs(t.b + t.c) <= tol;
    if (!similar) return false;
    const long long turn = std::fabs(t.b) > tol ? std::llround(std::atan2(t.b, t.a) * kTurnSteps) : 0;
    const double angle = double(turn) / kTurnSteps;
    double ex = std::round(t.e * kPhaseSteps) / kPhaseSteps, ey = std::round(t.f * kPhaseSteps) / kPhaseSteps;
    double fx = ex - std::floor(ex), fy = ey - std::floor(ey);
    out = PictureSpot{
        {key, std::llround(s * 4096), turn, int(std::lround(fx * kPhaseSteps)), int(std::lround(fy * kPhaseSteps))},
        s, fx, fy, turn ? std::cos(angle) : 1, turn ? std::sin(angle) : 0, ex, ey};
    return true;
}

PictureCache::PictureCache(SDL_Renderer* r, DrawInto drawInto)
    : r_(r), drawInto_(std::move(drawInto)), pictures_(kPictureCacheMax, kPicturePixelBudget) {
    ok_ = SDL_RenderTargetSupported(r);
    // A window's pixels, or else the renderer's favourite texture format (a surface renderer's own).
    Uint32 f = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Window* w = SDL_RenderGetWindow(r)) f = SDL_GetWindowPixelFormat(w);
    SDL_RendererInfo info{};
    if (f == SDL_PIXELFORMAT_UNKNOWN && SDL_GetRendererInfo(r, &info) == 0 && info.num_texture_formats > 0)
        f = info.texture_formats[0];
    if (f != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(f) && !SDL_ISPIXELFORMAT_FOURCC(f)) outFormat_ = f;
    premultiplied_ =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Never moved: a picture drawn ahead may ask for more while it is drawn.
    ahead_.reserve(kAheadMax);
}

PictureCache::~PictureCache() { drop(); }

void PictureCache::drop() { pictures_.clear(destroy); }

const Picture* PictureCache::get(const PictureSpot& at, Bounds box, const Draw& draw) {
    if (const Picture* kept = pictures_.find(at.key)) return kept;
    const double s = at.s, fx = at.fx, fy = at.fy;
    const Affine m = at.key.turn ? Affine{s * at.cs, s * at.sn, -s * at.sn, s * at.cs, 0, 0} : Affine{s, 0, 0, s, 0, 0};
    // The box's extent round the origin in output pixels, turned with the picture (upright, its own corners).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double bx : {box.x, box.x + box.w})
        for (double by : {box.y, box.y + box.h}) {
            const Point q = m.apply(bx, by);
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
    int ox = kPictureMargin + int(std::ceil(-x0)), oy = kPictureMargin + int(std::ceil(-y0));
    int w = ox + int(std::ceil(x1 + fx)) + kPictureMargin;
    int h = oy + int(std::ceil(y1 + fy)) + kPictureMargin;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || (long long)w * h > kPicturePixelBudget / 2) return nullptr;
    // Inside the box less a pixel for the fringes: where an upright picture that fills its box is fully opaque.
    SDL_Rect inner{0, 0, 0, 0};
    if (!at.key.turn) {
        inner = {ox + int(std::ceil(x0 + fx)) + 1, oy + int(std::ceil(y0 + fy)) + 1, 0, 0};
        inner.w = ox + int(std::floor(x1 + fx)) - 1 - inner.x;
        inner.h = oy + int(std::floor(y1 + fy)) - 1 - inner.y;
    }
    // Room is made before the new picture is drawn, so the old ones never stand beside it and its drawing.
    const long long size = (long long)w * h;
    pictures_.makeRoom(size, destroy);
    Picture made{nullptr, w, h, ox, oy, inner};
    if (!render(made, Affine{m.a, m.b, m.c, m.d, ox + fx, oy + fy}, draw)) return nullptr;
    return pictures_.add(at.key, made, size);
}

// draw, through m, into a texture that plain copies composite correctly, kept in p one of three ways.
bool PictureCache::render(Picture& p, const Affine& m, const Draw& draw) {
    SDL_Rect& in = p.solid;
    if (!(in.w > 0 && in.h > 0 && in.x >= 0 && in.y >= 0 && in.x + in.w <= p.w && in.y + in.h <= p.h)) in = {0, 0, 0, 0};
    SDL_Texture* prevTarget = SDL_GetRenderTarget(r_);
    SDL_Texture* tex = drawnTarget(p.w, p.h, m, draw);
    if (!tex) return false;
    // Renderers that blend premultiplied colour take the texture as it is drawn.
    if (premultipliedBlend(tex)) {
        SDL_SetRenderTarget(r_, prevTarget);
        keepAsDrawn(p, tex);
        return true;
    }
    // A large opaque inside (a screen's backdrop) is read straight into its own texture: no full-size copy
    // beside the two.
    const bool direct = (long long)in.w * in.h >= kDirectSolidPixels && readInside(p);
    // Otherwise all of it is read back, and its colour divided out.
    std::vector<std::uint32_t> px;
    if (!direct) px.resize(std::size_t(p.w) * p.h);
    const bool read = direct || SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), p.w * 4) == 0;
    SDL_SetRenderTarget(r_, prevTarget);
    SDL_DestroyTexture(tex);
    return direct || (read && keepRead(p, px));
}

// A new w x h target with draw drawn into it through m, left as the render target; null when it cannot be made.
SDL_Texture* PictureCache::drawnTarget(int w, int h, const Affine& m, const Draw& draw) {
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) {
        ok_ = false;  // not worth retrying every frame: draw directly from now on
        return nullptr;
    }
    if (SDL_SetRenderTarget(r_, tex) != 0) {
        SDL_DestroyTexture(tex);
        ok_ = false;  // no render targets after all: draw directly from now on
        return nullptr;
    }
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    drawInto_(m, w, h, draw);
    return tex;
}

// Blending onto clear pixels leaves colour premultiplied by alpha: whether tex takes a blend that way,
// found on the first picture.
bool PictureCache::premultipliedBlend(SDL_Texture* tex) {
    if (premultipliedOk_ < 0) premultipliedOk_ = SDL_SetTextureBlendMode(tex, premultiplied_) == 0;
    return premultipliedOk_ != 0;
}

void PictureCache::keepAsDrawn(Picture& p, SDL_Texture* tex) {
    SDL_SetTextureBlendMode(tex, premultiplied_);
    p.solid = SDL_Rect{0, 0, 0, 0};  // not read back; blending is cheap where this works
    p.tex = tex;
}

// A streaming w x h texture in the output's format, locked whole; null, with nothing left, when that fails.
SDL_Texture* PictureCache::lockedTexture(int w, int h, void** pixels, int* pitch) {
    SDL_Texture* t = SDL_CreateTexture(r_, outFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t && SDL_LockTexture(t, nullptr, pixels, pitch) == 0) return t;
    if (t) SDL_DestroyTexture(t);
    return nullptr;
}

// With the picture's target current: its opaque inside read back into a texture in the output's format and
// the frame round it as blended ones. False, with nothing kept, where the inside is not opaque after all or
// the output's format is not ARGB's layout.
bool PictureCache::readInside(Picture& p) {
    if (outFormat_ != SDL_PIXELFORMAT_RGB888 && outFormat_ != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect in = p.solid;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* t = lockedTexture(in.w, in.h, &pixels, &pitch);
    if (!t) return false;
    const bool solid = SDL_RenderReadPixels(r_, &in, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0 &&
                       opaque(pixels, pitch, in.w, in.h);
    SDL_UnlockTexture(t);
    if (!solid) {
        SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    p.solidTex = t;
    p.frameRect = frameAround(in, p.w, p.h);
    std::vector<std::uint32_t> px;
    for (std::size_t i = 0; i < 4; ++i) {
        const SDL_Rect& f = p.frameRect[i];
        if (f.w <= 0 || f.h <= 0) continue;
        px.resize(std::size_t(f.w) * f.h);
        if (SDL_RenderReadPixels(r_, &f, SDL_PIXELFORMAT_ARGB8888, px.data(), f.w * 4) != 0) continue;
        unpremultiply(px);
        p.frame[i] = blendedTexture(px.data(), f.w, f.w, f.h);
    }
    return true;
}

// The picture's pixels px, read back, kept as an opaque inside and its frame, or else whole and blended.
bool PictureCache::keepRead(Picture& p, std::vector<std::uint32_t>& px) {
    // A software renderer copies an opaque picture far faster than it blends one. Seams where two
    // antialiased edges meet may let a hair of what lies below through; copied, they show the picture's
    // colour over black instead, a difference under 2 %.
    SDL_Rect& in = p.solid;
    if (in.w > 0 && !opaque(px.data() + std::size_t(in.y) * p.w + in.x, p.w * 4, in.w, in.h)) in = SDL_Rect{0, 0, 0, 0};
    if (in.w > 0) p.solidTex = solidTexture(px, p.w, in);
    unpremultiply(px);
    auto argb = [&](SDL_Rect a) { return blendedTexture(px.data() + std::size_t(a.y) * p.w + a.x, p.w, a.w, a.h); };
    if (p.solidTex) {
        p.frameRect = frameAround(in, p.w, p.h);
        for (std::size_t i = 0; i < 4; ++i) p.frame[i] = argb(p.frameRect[i]);
        return true;
    }
    in = SDL_Rect{0, 0, 0, 0};
    p.tex = argb({0, 0, p.w, p.h});
    return p.tex != nullptr;
}

// The rectangle in of an ARGB picture w pixels wide as a texture in the output's format; null if that fails.
SDL_Texture* PictureCache::solidTexture(const std::vector<std::uint32_t>& px, int w, const SDL_Rect& in) {
    if (SDL_BYTESPERPIXEL(outFormat_) != 4) return nullptr;
    // Converted straight into the texture: no second copy of a full screen in between.
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* t = lockedTexture(in.w, in.h, &pixels, &pitch);
    if (!t) return nullptr;
    int ok = SDL_ConvertPixels(in.w, in.h, SDL_PIXELFORMAT_ARGB8888, px.data() + std::size_t(in.y) * w + in.x, w * 4,
                               outFormat_, pixels, pitch);
    SDL_UnlockTexture(t);
    if (ok != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

// A w x h texture of straight-alpha ARGB pixels, rows `stride` pixels apart, blended and smoothly scaled;
// null when empty or when it cannot be made.
SDL_Texture* PictureCache::blendedTexture(const std::uint32_t* px, int stride, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px, stride * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void PictureCache::copy(const Picture& p, int x, int y) {
    SDL_Rect dst{x - p.ox, y - p.oy, p.w, p.h};
    if (p.tex) {
        SDL_RenderCopy(r_, p.tex, nullptr, &dst);
        return;
    }
    // The opaque inside as a plain copy, the thin frame round it blended.
    const SDL_Rect& in = p.solid;
    SDL_Rect inside{dst.x + in.x, dst.y + in.y, in.w, in.h};
    SDL_RenderCopy(r_, p.solidTex, nullptr, &inside);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!p.frame[i]) continue;
        const SDL_Rect& f = p.frameRect[i];
        SDL_Rect to{dst.x + f.x, dst.y + f.y, f.w, f.h};
        SDL_RenderCopy(r_, p.frame[i], nullptr, &to);
    }
}

void PictureCache::ask(PictureSpot at, Bounds box, Draw draw) {
    if (!ok_ || ahead_.size() >= kAheadMax || pictures_.contains(at.key)) return;
    for (const Ahead& a : ahead_)
        if (!(a.at.key < at.key) && !(at.key < a.at.key)) return;
    ahead_.push_back(Ahead{std::move(at), box, std::move(draw)});
}

bool PictureCache::drawAhead(std::uint64_t deadlineMs) {
    std::size_t done = 0;
    for (; done < ahead_.size() && ok_ && SDL_GetTicks64() < deadlineMs; ++done) {
        const Ahead& a = ahead_[done];
        get(a.at, a.box, a.draw);
    }
    ahead_.erase(ahead_.begin(), ahead_.begin() + long(done));
    return ahead_.empty();
}

}  // namespace morvane
