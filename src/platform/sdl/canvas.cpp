// SdlCanvas: shapes tessellated in output pixels with a one-pixel alpha fringe for antialiasing,
// text rasterised by SDL2_ttf at the on-screen size and cached as textures, and pictures that repeat
// unchanged drawn once into textures at the output scale.
#include "platform/sdl/coverage.hpp"
#include "platform/sdl/canvas.hpp"

#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/sdl/fonts_fallback.hpp"

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kFringe = 1.0f;     // output pixels of the antialiasing ramp
constexpr std::size_t kTextCacheMax = 512;
constexpr long long kTextPixelBudget = 1LL << 19;  // 2 MB of rendered text: zooming words come in many sizes
constexpr std::size_t kPictureCacheMax = 384;
// 4 MB of ARGB at most: the pictures of the screen on show and of one more, and a level's tiles with the
// figures they show next; the rest is drawn again (a new screen has new pictures anyway).
constexpr long long kPicturePixelBudget = 4LL << 18;
constexpr int kPictureMargin = 2;                      // output pixels round a picture's box, for fringes
constexpr int kPhaseSteps = 2;                         // upright pictures are placed to half a pixel
constexpr std::uint32_t kSolidAlpha = 250;              // opaque enough to be copied without blending
constexpr long long kDirectSolidPixels = 1LL << 16;     // an inside this large is read back into its texture
constexpr int kShapeBandRows = 64;                      // rows of a shape filled from its coverage at a time
constexpr std::size_t kAheadMax = 128;                  // pictures asked for ahead in one frame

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

struct V2 {
    float x, y;
};
V2 operator+(V2 p, V2 q) { return {p.x + q.x, p.y + q.y}; }
V2 operator-(V2 p, V2 q) { return {p.x - q.x, p.y - q.y}; }
V2 operator*(V2 p, float s) { return {p.x * s, p.y * s}; }
float cross(V2 p, V2 q) { return p.x * q.y - p.y * q.x; }
V2 normalised(V2 p) {
    float l = std::sqrt(p.x * p.x + p.y * p.y);
    return l > 1e-6f ? V2{p.x / l, p.y / l} : V2{0, 0};
}

double signedArea(const std::vector<V2>& p) {
    double s = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) s += cross(p[i], p[(i + 1) % n]);
    return s / 2;
}

bool insideTriangle(V2 p, V2 a, V2 b, V2 c) {
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Ear clipping of a simple polygon given counter-clockwise (positive area); indices into pts.
std::vector<int> triangulate(const std::vector<V2>& pts) {
    std::vector<int> out, idx(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) idx[i] = int(i);
    int guard = 0;
    while (idx.size() > 3 && guard < 10000) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0, n = idx.size(); i < n; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            V2 a = pts[ia], b = pts[ib], c = pts[ic];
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
            break;
        }
        if (!clipped) break;  // not simple: fan the rest
    }
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

SDL_Vertex vert(V2 p, Color c, std::uint8_t alpha) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = {c.r, c.g, c.b, alpha};
    v.tex_coord = {0, 0};
    return v;
}

struct TextKey {
    std::string s;
    int px;
    std::uint32_t rgb;
    bool operator<(const TextKey& o) const { return std::tie(s, px, rgb) < std::tie(o.s, o.px, o.rgb); }
};

struct TextEntry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::list<TextKey>::iterator lru;
};

struct PictureKey {
    std::string key;
    long long scale;   // output pixels per local unit, in 1/4096
    int phaseX, phaseY;  // sub-pixel placement in quarter pixels; 0 for turned pictures
    bool operator<(const PictureKey& o) const {
        return std::tie(key, scale, phaseX, phaseY) < std::tie(o.key, o.scale, o.phaseX, o.phaseY);
    }
};

// Where a kept picture goes under a transform: its key and how it is drawn.
struct Placement {
    PictureKey key;
    double s = 1, fx = 0, fy = 0;  // scale and sub-pixel phase the picture is drawn at
    double ex = 0, ey = 0;         // where its origin lands, in output pixels
    bool turned = false;
};

// Picture placement under t, or false when t is not a translation, uniform scale and rotation.
bool placement(const std::string& key, const Affine& t, Placement& out) {
    double s = std::hypot(t.a, t.b), tol = 1e-6 * s;
    bool similar = s > 1e-3 && std::fabs(t.a - t.d) <= tol && std::fabs(t.b + t.c) <= tol;
    if (!similar) return false;
    bool turned = std::fabs(t.b) > tol;
    double ex = turned ? t.e : std::round(t.e * kPhaseSteps) / kPhaseSteps;
    double ey = turned ? t.f : std::round(t.f * kPhaseSteps) / kPhaseSteps;
    double fx = turned ? 0 : ex - std::floor(ex), fy = turned ? 0 : ey - std::floor(ey);
    out = Placement{{key, std::llround(s * 4096), int(std::lround(fx * kPhaseSteps)), int(std::lround(fy * kPhaseSteps))},
                    s, fx, fy, ex, ey, turned};
    return true;
}

struct Ahead {
    Placement at;
    Bounds box;
    std::function<void(Canvas&)> draw;
};

struct Picture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int ox = 0, oy = 0;  // texture pixel at (or just left of and above) the local origin
    std::list<PictureKey>::iterator lru;
    long long pixels() const { return (long long)w * h; }
    // An opaque picture is kept as its inside in the output's own format, which copies fastest and unblended,
    // and the thin frame round it (tex is null then: such a picture is drawn directly when turned).
    SDL_Rect solid{0, 0, 0, 0};
    SDL_Texture* solidTex = nullptr;
    std::array<SDL_Texture*, 4> frame{};
    std::array<SDL_Rect, 4> frameRect{};
};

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

}  // namespace

struct SdlCanvas::Impl {
    SDL_Renderer* r;
    std::string fontPath;
    bool ttfOwned = false;
    Affine base;
    Affine cur;
    std::vector<Affine> stack;
    // One open face, set to each size as a text needs it: a face per size held 200 KB each.
    TTF_Font* face = nullptr;
    int faceSize = 0;
    bool faceTried = false;
    std::map<TextKey, TextEntry> texts;
    std::list<TextKey> lru;  // most recent first
    std::map<std::pair<std::string, int>, int> widths;  // measured text, in output pixels
    long long textPixels = 0;
    std::unordered_map<std::string, SDL_Texture*> images;
    // Shapes as triangles, on an accelerated renderer (or where the shape texture below cannot be made).
    std::vector<SDL_Vertex> verts;  // the fringes, blended
    // A shape's opaque inside, written without blending: SDL's software rasteriser blends a triangle through a
    // surface of its own, which costs many times a plain fill, and an opaque colour blends to itself anyway.
    std::vector<SDL_Vertex> solids;
    // Translucent shapes are drawn opaque here first, then blended once: the software rasteriser
    // covers some pixels on shared triangle edges twice, which shows as seams in see-through fills.
    SDL_Texture* scratch = nullptr;
    int scratchW = 0, scratchH = 0;
    int outW = 0, outH = 0;    // the output, taken at the start of each frame
    int areaW = 0, areaH = 0;  // the picture being drawn into; 0 when drawing to the output
    bool scratchFailed = false;
    // On the software renderer shapes are filled from their exact coverage, through one streaming texture:
    // one blended copy a shape, where its triangles would each be blended through a surface of their own.
    bool coverageFills = false;
    CoverageGrid grid;
    std::vector<float> coverageRow;
    SDL_Texture* shapeTex = nullptr;
    int shapeW = 0, shapeH = 0;
    // Pictures: drawn once into a texture, then copied. They are kept for one output scale.
    std::map<PictureKey, Picture> pictures;
    std::list<PictureKey> pictureLru;  // most recent first
    long long picturePixels = 0;
    bool released = false;  // pictures or texts were dropped since the last frame began
    double pictureScale = 0;
    std::vector<Ahead> ahead;  // pictures the next frame will likely want, asked for during this one
    bool picturesOk = false;
    int premultipliedOk = -1;  // -1 untried; else whether textures take a premultiplied-alpha blend
    Uint32 outFormat = SDL_PIXELFORMAT_ARGB8888;  // the window's pixels, where a copy needs no conversion
    SDL_BlendMode premultiplied = SDL_BLENDMODE_INVALID;

    V2 dev(double x, double y) const {
        Point p = cur.apply(x, y);
        return {float(p.x), float(p.y)};
    }

    // Segments for a curve of radius r (local units) so the chord error stays under a quarter pixel.
    int segments(double r, double sweepDeg = 360) const {
        double rd = std::max(0.5, r * cur.scaleFactor());
        double step = 2 * std::acos(std::max(-1.0, 1 - 0.25 / rd));
        int n = int(std::ceil((sweepDeg * kPi / 180.0) / std::max(step, 1e-3)));
        return std::clamp(n, std::max(3, int(sweepDeg / 30)), 512);
    }

    // The insides first, unblended, then the fringes over them.
    void drawBatch() {
        if (!solids.empty()) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r, nullptr, solids.data(), int(solids.size()), nullptr, 0);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            solids.clear();
        }
        if (!verts.empty()) SDL_RenderGeometry(r, nullptr, verts.data(), int(verts.size()), nullptr, 0);
        verts.clear();
    }

    void flush(std::uint8_t alpha = 255) {
        if (verts.empty() && solids.empty()) return;
        if (alpha == 255) return drawBatch();
        if (!ensureScratch()) {
            // See-through insides must blend: they join the fringes.
            verts.insert(verts.begin(), solids.begin(), solids.end());
            solids.clear();
            for (SDL_Vertex& v : verts) v.color.a = std::uint8_t(v.color.a * alpha / 255);
            return drawBatch();
        }
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const std::vector<SDL_Vertex>* list : {&solids, &verts})
            for (const SDL_Vertex& v : *list) {
                x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
                x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
            }
        int limW = areaW ? areaW : outW, limH = areaH ? areaH : outH;
        int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
        int ix1 = std::min(limW, int(std::ceil(x1)) + 1), iy1 = std::min(limH, int(std::ceil(y1)) + 1);
        if (ix1 <= ix0 || iy1 <= iy0) {
            verts.clear();
            solids.clear();
            return;
        }
        SDL_Rect box{ix0, iy0, ix1 - ix0, iy1 - iy0};
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, scratch);
        SDL_Color col = (solids.empty() ? verts : solids).front().color;
        // Cleared to the shape's own colour at zero alpha, so the fringe keeps its colour as it fades.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, col.r, col.g, col.b, 0);
        SDL_RenderFillRect(r, &box);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        drawBatch();
        SDL_SetRenderTarget(r, prev);
        SDL_SetTextureAlphaMod(scratch, alpha);
        SDL_RenderCopy(r, scratch, &box, &box);
    }

    bool ensureScratch() {
        if (scratchFailed) return false;
        // As large as the output and any picture being drawn: flush copies the same rectangle back.
        int w = std::max({outW, areaW, 1}), h = std::max({outH, areaH, 1});
        if (scratch && w <= scratchW && h <= scratchH) return true;
        if (scratch) SDL_DestroyTexture(scratch);
        scratchW = w, scratchH = h;
        scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scratch) {
            scratchFailed = true;
            return false;
        }
        SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
        return true;
    }

    void tri(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        verts.push_back(a);
        verts.push_back(b);
        verts.push_back(c);
    }
    // An opaque triangle of the inside (its colour's alpha is 255).
    void solid(V2 a, V2 b, V2 c, Color col) {
        solids.push_back(vert(a, col, 255));
        solids.push_back(vert(b, col, 255));
        solids.push_back(vert(c, col, 255));
    }

    // The outline p (counter-clockwise in output pixels) moved out by d, corners mitred within a limit.
    static std::vector<V2> outward(const std::vector<V2>& p, float d) {
        std::size_t n = p.size();
        std::vector<V2> outer(n);
        for (std::size_t i = 0; i < n; ++i) {
            V2 prev = p[(i + n - 1) % n], here = p[i], next = p[(i + 1) % n];
            // Counter-clockwise in y-down output means the outward normal of (dx,dy) is (dy,-dx).
            V2 e1 = normalised(here - prev), e2 = normalised(next - here);
            V2 n1{e1.y, -e1.x}, n2{e2.y, -e2.x};
            V2 m = normalised(n1 + n2);
            float cosHalf = m.x * n1.x + m.y * n1.y;
            float len = cosHalf > 0.25f ? d / cosHalf : d * 4;
            outer[i] = here + m * len;
        }
        return outer;
    }

    bool ensureShapeTexture(int w, int h) {
        if (shapeTex && w <= shapeW && h <= shapeH) return true;
        if (shapeTex) SDL_DestroyTexture(shapeTex);
        shapeW = std::max(w, shapeW), shapeH = std::max(h, shapeH);
        shapeTex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shapeW, shapeH);
        if (!shapeTex) {
            coverageFills = false;  // drawn as triangles from now on
            return false;
        }
        SDL_SetTextureBlendMode(shapeTex, SDL_BLENDMODE_BLEND);
        return true;
    }

    // The union of closed outlines (output pixels) in c, each pixel's alpha c's times the share covered;
    // false when it cannot be drawn this way.
    bool fillCovered(const std::vector<std::vector<V2>>& outlines, Color c) {
        if (!coverageFills) return false;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const std::vector<V2>& o : outlines)
            for (V2 v : o) {
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
        if (!std::isfinite(x0 + y0 + x1 + y1)) return true;
        const int limW = areaW ? areaW : outW, limH = areaH ? areaH : outH;
        auto within = [](float v, int limit) { return std::clamp(v, 0.0f, float(limit)); };
        const int ix0 = int(std::floor(within(x0, limW))), iy0 = int(std::floor(within(y0, limH)));
        const int ix1 = int(std::ceil(within(x1, limW))), iy1 = int(std::ceil(within(y1, limH)));
        if (ix1 <= ix0 || iy1 <= iy0) return true;
        const int w = ix1 - ix0;
        // A band of rows at a time: the texture and the grid stay small however large the shape.
        if (!ensureShapeTexture(w, std::min(iy1 - iy0, kShapeBandRows))) return false;
        std::vector<GridPoint> local;
        coverageRow.resize(std::size_t(w));
        const std::uint32_t rgb = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
        for (int top = iy0; top < iy1; top += kShapeBandRows) {
            const int h = std::min(kShapeBandRows, iy1 - top);
            grid.reset(w, h);
            for (const std::vector<V2>& o : outlines) {
                local.clear();
                for (V2 v : o) local.push_back({v.x - float(ix0), v.y - float(top)});
                grid.add(local);
            }
            SDL_Rect src{0, 0, w, h};
            void* pixels = nullptr;
            int pitch = 0;
            // Drawn in part, the rest is lost rather than drawn twice.
            if (SDL_LockTexture(shapeTex, &src, &pixels, &pitch) != 0) return top > iy0;
            for (int y = 0; y < h; ++y) {
                grid.row(y, coverageRow.data());
                auto* out = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + std::ptrdiff_t(y) * pitch);
                for (int x = 0; x < w; ++x) {
                    const auto a = std::uint32_t(coverageRow[std::size_t(x)] * 255.0f + 0.5f);
                    out[x] = a ? (a << 24) | rgb : 0;
                }
            }
            SDL_UnlockTexture(shapeTex);
            // The colour's own alpha as the copy's: SDL's blend of a translucent copy keeps an opaque pixel
            // opaque, where its plain per-pixel blend loses a step of alpha for each translucent layer.
            SDL_SetTextureAlphaMod(shapeTex, c.a);
            SDL_Rect dst{ix0, top, w, h};
            SDL_RenderCopy(r, shapeTex, &src, &dst);
        }
        return true;
    }

    // A closed outline in output pixels, filled, with an outward alpha ramp.
    void fillOutline(std::vector<V2> p, Color c) {
        if (p.size() < 3 || c.a == 0) return;
        double area = signedArea(p);
        if (std::fabs(area) < 1e-4) return;
        if (area < 0) std::reverse(p.begin(), p.end());
        // The ramp's middle is where the covered share of a pixel is a half.
        if (fillCovered({outward(p, kFringe / 2)}, c)) return;
        std::uint8_t alpha = c.a;
        c.a = 255;
        bool convex = true;
        for (std::size_t i = 0, n = p.size(); i < n && convex; ++i)
            convex = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) >= -1e-3f;
        std::vector<int> t;
        if (convex) {
            // A fan from the centroid keeps triangles fat, which the software rasteriser prefers.
            V2 mid{0, 0};
            for (V2 q : p) mid = mid + q;
            mid = mid * (1.0f / float(p.size()));
            for (std::size_t i = 0, n = p.size(); i < n; ++i)
                solid(mid, p[i], p[(i + 1) % n], c);
        } else {
            t = triangulate(p);
        }
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) solid(p[t[i]], p[t[i + 1]], p[t[i + 2]], c);
        std::size_t n = p.size();
        std::vector<V2> outer = outward(p, kFringe);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + 1) % n;
            tri(vert(p[i], c, c.a), vert(p[j], c, c.a), vert(outer[j], c, 0));
            tri(vert(p[i], c, c.a), vert(outer[j], c, 0), vert(outer[i], c, 0));
        }
        flush(alpha);
    }

    // A band between two matching polylines in output pixels (strokes), ramped on both long edges.
    void fillBand(const std::vector<V2>& a, const std::vector<V2>& b, bool closed, Color c) {
        std::size_t n = std::min(a.size(), b.size());
        if (n < 2 || c.a == 0) return;
        std::uint8_t alpha = c.a;
        c.a = 255;
        std::size_t segs = closed ? n : n - 1;
        if (coverageFills) {
            // Each segment's quad on its own, the same way round: where they overlap at a bend it counts once.
            std::vector<std::vector<V2>> quads;
            quads.reserve(segs);
            for (std::size_t i = 0; i < segs; ++i) {
                std::size_t j = (i + 1) % n;
                V2 di = normalised(a[i] - b[i]) * (kFringe / 2), dj = normalised(a[j] - b[j]) * (kFringe / 2);
                std::vector<V2> q{a[i] + di, a[j] + dj, b[j] - dj, b[i] - di};
                if (signedArea(q) < 0) std::reverse(q.begin(), q.end());
                quads.push_back(std::move(q));
            }
            if (fillCovered(quads, Color{c.r, c.g, c.b, alpha})) return;
        }
        std::vector<V2> ao(n), bo(n);
        for (std::size_t i = 0; i < n; ++i) {
            V2 dir = normalised(a[i] - b[i]);
            ao[i] = a[i] + dir * kFringe;
            bo[i] = b[i] - dir * kFringe;
        }
        for (std::size_t i = 0; i < segs; ++i) {
            std::size_t j = (i + 1) % n;
            solid(a[i], a[j], b[j], c);
            solid(a[i], b[j], b[i], c);
            tri(vert(a[i], c, c.a), vert(a[j], c, c.a), vert(ao[j], c, 0));
            tri(vert(a[i], c, c.a), vert(ao[j], c, 0), vert(ao[i], c, 0));
            tri(vert(b[i], c, c.a), vert(b[j], c, c.a), vert(bo[j], c, 0));
            tri(vert(b[i], c, c.a), vert(bo[j], c, 0), vert(bo[i], c, 0));
        }
        flush(alpha);
    }

    void localOutline(const std::vector<Point>& pts, Color c) {
        std::vector<V2> p;
        p.reserve(pts.size());
        for (const Point& q : pts) p.push_back(dev(q.x, q.y));
        fillOutline(std::move(p), c);
    }

    TTF_Font* font(int px) {
        if (!faceTried) {
            faceTried = true;  // a failure is remembered too: no retry every frame
            face = fontPath.empty() ? nullptr : TTF_OpenFont(fontPath.c_str(), px);
            if (face) {
                TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
                faceSize = px;
            } else {
                std::string why = fontPath.empty() ? std::string("none found") : fontPath + ": " + TTF_GetError();
                std::fprintf(stderr, "morvane: no usable font (%s), drawing text with the built-in face\n", why.c_str());
            }
        }
        if (!face) return nullptr;
        if (px != faceSize) {
            faceSize = TTF_SetFontSize(face, px) == 0 ? px : 0;
            if (faceSize == 0) return nullptr;
        }
        return face;
    }

    // The built-in face's strokes in one batch, so a translucent text blends once where strokes cross.
    void strokeText(const StrokeText& t, double left, double y, Color c) {
        if (c.a == 0) return;
        std::uint8_t alpha = c.a;
        c.a = 255;
        float half = std::max(0.5f, float(t.strokeWidth * cur.scaleFactor() / 2));
        for (const std::vector<Point>& line : t.strokes)
            for (std::size_t i = 0; i < line.size(); ++i) {
                // A lone point is a dot; every segment gets square ends that cover the joints.
                V2 p = dev(left + line[i].x, y + line[i].y);
                V2 q = i + 1 < line.size() ? dev(left + line[i + 1].x, y + line[i + 1].y) : p;
                if (i + 1 == line.size() && line.size() > 1) break;
                V2 d = normalised(q - p);
                if (d.x == 0 && d.y == 0) d = {1, 0};
                V2 n{-d.y, d.x};
                V2 a0 = p - d * half + n * half, a1 = q + d * half + n * half;
                V2 b0 = p - d * half - n * half, b1 = q + d * half - n * half;
                V2 ao0 = a0 + n * kFringe, ao1 = a1 + n * kFringe, bo0 = b0 - n * kFringe, bo1 = b1 - n * kFringe;
                solid(a0, a1, b1, c);
                solid(a0, b1, b0, c);
                tri(vert(a0, c, 255), vert(a1, c, 255), vert(ao1, c, 0));
                tri(vert(a0, c, 255), vert(ao1, c, 0), vert(ao0, c, 0));
                tri(vert(b0, c, 255), vert(b1, c, 255), vert(bo1, c, 0));
                tri(vert(b0, c, 255), vert(bo1, c, 0), vert(bo0, c, 0));
            }
        flush(alpha);
    }

    TextEntry* textTexture(const std::string& s, int px, Color c) {
        TextKey key{s, px, (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b};
        auto it = texts.find(key);
        if (it != texts.end()) {
            lru.splice(lru.begin(), lru, it->second.lru);
            return &it->second;
        }
        TTF_Font* f = font(px);
        if (!f) return nullptr;
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!surf) return nullptr;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surf);
        TextEntry e{tex, surf->w, surf->h, {}};
        SDL_FreeSurface(surf);
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        while ((texts.size() >= kTextCacheMax || textPixels + (long long)e.w * e.h > kTextPixelBudget) && !lru.empty()) {
            auto old = texts.find(lru.back());
            if (old != texts.end()) {
                textPixels -= (long long)old->second.w * old->second.h;
                SDL_DestroyTexture(old->second.tex);
                released = true;
                texts.erase(old);
            }
            lru.pop_back();
        }
        textPixels += (long long)e.w * e.h;
        lru.push_front(key);
        e.lru = lru.begin();
        return &texts.emplace(key, e).first->second;
    }

    static void destroy(Picture& p) {
        if (p.tex) SDL_DestroyTexture(p.tex);
        if (p.solidTex) SDL_DestroyTexture(p.solidTex);
        for (SDL_Texture* t : p.frame)
            if (t) SDL_DestroyTexture(t);
    }

    void dropPictures() {
        for (auto& [k, p] : pictures) destroy(p);
        pictures.clear();
        pictureLru.clear();
        picturePixels = 0;
    }

    // The kept picture for key, drawn now if it is not kept yet; null when it cannot be kept.
    Picture* picture(PictureKey key, Bounds box, double s, double fx, double fy,
                     const std::function<void(Canvas&)>& draw, Canvas& self) {
        auto it = pictures.find(key);
        if (it != pictures.end()) {
            pictureLru.splice(pictureLru.begin(), pictureLru, it->second.lru);
            return &it->second;
        }
        int ox = kPictureMargin + int(std::ceil(-box.x * s)), oy = kPictureMargin + int(std::ceil(-box.y * s));
        int w = ox + int(std::ceil((box.x + box.w) * s + fx)) + kPictureMargin;
        int h = oy + int(std::ceil((box.y + box.h) * s + fy)) + kPictureMargin;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || (long long)w * h > kPicturePixelBudget / 2) return nullptr;
        // Inside the box less a pixel for the fringes: where a picture that fills its box is fully opaque.
        SDL_Rect inner{ox + int(std::ceil(box.x * s + fx)) + 1, oy + int(std::ceil(box.y * s + fy)) + 1, 0, 0};
        inner.w = ox + int(std::floor((box.x + box.w) * s + fx)) - 1 - inner.x;
        inner.h = oy + int(std::floor((box.y + box.h) * s + fy)) - 1 - inner.y;
        // Room is made before the new picture is drawn, so the old ones never stand beside it and its drawing.
        const long long size = (long long)w * h;
        while (!pictureLru.empty() &&
               (pictures.size() >= kPictureCacheMax || picturePixels + size > kPicturePixelBudget)) {
            auto old = pictures.find(pictureLru.back());
            picturePixels -= old->second.pixels();
            destroy(old->second);
            released = true;
            pictures.erase(old);
            pictureLru.pop_back();
        }
        Picture made{nullptr, w, h, ox, oy, {}, inner};
        if (!render(w, h, Affine{s, 0, 0, s, ox + fx, oy + fy}, draw, self, &made)) return nullptr;
        pictureLru.push_front(key);
        picturePixels += size;
        made.lru = pictureLru.begin();
        return &pictures.emplace(std::move(key), made).first->second;
    }

    // draw, through transform m, into a new w x h texture that plain copies composite correctly.
    // keep, when given, gets the textures of a picture; its solid rectangle is the part to test for opacity.
    SDL_Texture* render(int w, int h, const Affine& m, const std::function<void(Canvas&)>& draw, Canvas& self,
                        Picture* keep = nullptr) {
        SDL_Rect* solid = keep ? &keep->solid : nullptr;
        if (solid && !(solid->w > 0 && solid->h > 0 && solid->x >= 0 && solid->y >= 0 && solid->x + solid->w <= w &&
                       solid->y + solid->h <= h))
            *solid = SDL_Rect{0, 0, 0, 0};
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!tex) {
            picturesOk = false;  // not worth retrying every frame: draw directly from now on
            return nullptr;
        }
        SDL_Texture* prevTarget = SDL_GetRenderTarget(r);
        if (SDL_SetRenderTarget(r, tex) != 0) {
            SDL_DestroyTexture(tex);
            picturesOk = false;  // no render targets after all: draw directly from now on
            return nullptr;
        }
        Affine prevCur = cur;
        std::vector<Affine> prevStack = std::move(stack);
        int prevW = areaW, prevH = areaH;
        areaW = w, areaH = h;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        cur = m;
        stack.clear();
        draw(self);
        // Blending onto clear pixels leaves colour premultiplied by alpha. Renderers that blend that way
        // take the texture as it is; the others get it read back and divided out.
        if (premultipliedOk < 0) premultipliedOk = SDL_SetTextureBlendMode(tex, premultiplied) == 0;
        auto restore = [&] {
            SDL_SetRenderTarget(r, prevTarget);
            cur = prevCur;
            stack = std::move(prevStack);
            areaW = prevW, areaH = prevH;
        };
        // A large opaque inside (a screen's backdrop) is read straight into its own texture: no full-size copy
        // beside the two.
        if (!premultipliedOk && solid && (long long)solid->w * solid->h >= kDirectSolidPixels &&
            readSolid(*keep, w, h)) {
            restore();
            SDL_DestroyTexture(tex);
            return keep->solidTex;
        }
        std::vector<std::uint32_t> px;
        bool readBack = !premultipliedOk;
        if (readBack) {
            px.resize(std::size_t(w) * h);
            readBack = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
        }
        restore();
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);  // smooth when a turned copy resamples it
        if (premultipliedOk) {
            SDL_SetTextureBlendMode(tex, premultiplied);
            if (keep) {
                keep->solid = SDL_Rect{0, 0, 0, 0};  // not read back; blending is cheap where this works
                keep->tex = tex;
            }
            return tex;
        }
        SDL_DestroyTexture(tex);
        if (!readBack) return nullptr;
        // A software renderer copies an opaque picture far faster than it blends one. Seams where two
        // antialiased edges meet may let a hair of what lies below through; copied, they show the picture's
        // colour over black instead, a difference under 2 %.
        if (solid && solid->w > 0) {
            bool opaque = true;
            for (int y = solid->y; y < solid->y + solid->h && opaque; ++y)
                for (int x = solid->x; x < solid->x + solid->w; ++x)
                    if ((px[std::size_t(y) * w + x] >> 24) < kSolidAlpha) {
                        opaque = false;
                        break;
                    }
            if (!opaque) *solid = SDL_Rect{0, 0, 0, 0};
        }
        if (solid && solid->w > 0) keep->solidTex = solidTexture(px, w, *solid);
        unpremultiply(px);
        auto argb = [&](SDL_Rect a) { return blendedTexture(px.data() + std::size_t(a.y) * w + a.x, w, a.w, a.h); };
        if (keep && keep->solidTex) {
            keep->frameRect = frameAround(keep->solid, w, h);
            for (std::size_t i = 0; i < 4; ++i) keep->frame[i] = argb(keep->frameRect[i]);
            return keep->solidTex;
        }
        if (keep) keep->solid = SDL_Rect{0, 0, 0, 0};
        SDL_Texture* out = argb({0, 0, w, h});
        if (keep) keep->tex = out;
        return out;
    }

    // The four strips of a w x h picture round its inside `in`: above, below, left and right.
    static std::array<SDL_Rect, 4> frameAround(const SDL_Rect& in, int w, int h) {
        return {SDL_Rect{0, 0, w, in.y}, SDL_Rect{0, in.y + in.h, w, h - in.y - in.h}, SDL_Rect{0, in.y, in.x, in.h},
                SDL_Rect{in.x + in.w, in.y, w - in.x - in.w, in.h}};
    }

    // A w x h texture of straight-alpha ARGB pixels, rows `stride` pixels apart, blended and smoothly scaled;
    // null when empty or when it cannot be made.
    SDL_Texture* blendedTexture(const std::uint32_t* px, int stride, int w, int h) {
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, px, stride * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // With the picture's target current: its opaque inside read back into a texture in the output's format and
    // the frame round it as blended ones. False, with nothing kept, where the inside is not opaque after all or
    // the output's format is not ARGB's layout.
    bool readSolid(Picture& keep, int w, int h) {
        if (outFormat != SDL_PIXELFORMAT_RGB888 && outFormat != SDL_PIXELFORMAT_ARGB8888) return false;
        const SDL_Rect in = keep.solid;
        SDL_Texture* t = SDL_CreateTexture(r, outFormat, SDL_TEXTUREACCESS_STREAMING, in.w, in.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
            if (t) SDL_DestroyTexture(t);
            return false;
        }
        bool opaque = SDL_RenderReadPixels(r, &in, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
        for (int y = 0; y < in.h && opaque; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(pixels) + y * pitch);
            for (int x = 0; x < in.w; ++x)
                if ((row[x] >> 24) < kSolidAlpha) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockTexture(t);
        if (!opaque) {
            SDL_DestroyTexture(t);
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        keep.solidTex = t;
        keep.frameRect = frameAround(in, w, h);
        std::vector<std::uint32_t> px;
        for (std::size_t i = 0; i < 4; ++i) {
            const SDL_Rect& f = keep.frameRect[i];
            if (f.w <= 0 || f.h <= 0) continue;
            px.resize(std::size_t(f.w) * f.h);
            if (SDL_RenderReadPixels(r, &f, SDL_PIXELFORMAT_ARGB8888, px.data(), f.w * 4) != 0) continue;
            unpremultiply(px);
            keep.frame[i] = blendedTexture(px.data(), f.w, f.w, f.h);
        }
        return true;
    }

    // The rectangle in of an ARGB picture w pixels wide as a texture in the output's format; null if that fails.
    SDL_Texture* solidTexture(const std::vector<std::uint32_t>& px, int w, const SDL_Rect& in) {
        if (SDL_BYTESPERPIXEL(outFormat) != 4) return nullptr;
        // Converted straight into the texture: no second copy of a full screen in between.
        SDL_Texture* t = SDL_CreateTexture(r, outFormat, SDL_TEXTUREACCESS_STREAMING, in.w, in.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
            if (t) SDL_DestroyTexture(t);
            return nullptr;
        }
        int ok = SDL_ConvertPixels(in.w, in.h, SDL_PIXELFORMAT_ARGB8888, px.data() + std::size_t(in.y) * w + in.x,
                                   w * 4, outFormat, pixels, pitch);
        SDL_UnlockTexture(t);
        if (ok != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return t;
    }

    // A texture onto the local rectangle, through the current transform.
    void texturedQuad(SDL_Texture* tex, double x, double y, double w, double h, std::uint8_t alpha) {
        SDL_SetTextureAlphaMod(tex, alpha);
        if (std::fabs(cur.b) < 1e-9 && std::fabs(cur.c) < 1e-9) {
            V2 p = dev(x, y), q = dev(x + w, y + h);
            SDL_FRect dst{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
            return;
        }
        V2 c[4] = {dev(x, y), dev(x + w, y), dev(x + w, y + h), dev(x, y + h)};
        SDL_Vertex v[4];
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = {c[i].x, c[i].y};
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {uv[i][0], uv[i][1]};
        }
        const int order[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, tex, v, 4, order, 6);
    }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const std::string& fontPath) : impl_(std::make_unique<Impl>()) {
    impl_->r = renderer;
    impl_->fontPath = fontPath;
    impl_->picturesOk = SDL_RenderTargetSupported(renderer);
    SDL_RendererInfo about{};
    impl_->coverageFills = SDL_GetRendererInfo(renderer, &about) == 0 && (about.flags & SDL_RENDERER_SOFTWARE);
    // A window's pixels, or else the renderer's favourite texture format (a surface renderer's own).
    Uint32 f = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Window* w = SDL_RenderGetWindow(renderer)) f = SDL_GetWindowPixelFormat(w);
    SDL_RendererInfo info{};
    if (f == SDL_PIXELFORMAT_UNKNOWN && SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0)
        f = info.texture_formats[0];
    if (f != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(f) && !SDL_ISPIXELFORMAT_FOURCC(f))
        impl_->outFormat = f;
    impl_->premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (!TTF_WasInit()) impl_->ttfOwned = TTF_Init() == 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    for (auto& [k, e] : impl_->texts) SDL_DestroyTexture(e.tex);
    for (auto& [k, t] : impl_->images) SDL_DestroyTexture(t);
    impl_->dropPictures();
    if (impl_->scratch) SDL_DestroyTexture(impl_->scratch);
    if (impl_->shapeTex) SDL_DestroyTexture(impl_->shapeTex);
    if (impl_->face) TTF_CloseFont(impl_->face);
    if (impl_->ttfOwned) TTF_Quit();
}

void SdlCanvas::beginFrame(double offsetX, double offsetY, double scale) {
    impl_->base = Affine{scale, 0, 0, scale, offsetX, offsetY};
    impl_->cur = impl_->base;
    impl_->stack.clear();
    SDL_SetRenderDrawBlendMode(impl_->r, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(impl_->r, &impl_->outW, &impl_->outH);
    // A resize changes the scale: pictures drawn for the old one would be resampled, so they go.
    if (scale != impl_->pictureScale) {
        impl_->dropPictures();
        impl_->released = true;
    }
    impl_->pictureScale = scale;
    impl_->ahead.clear();  // what is not drawn yet is drawn when asked for
#ifdef __GLIBC__
    // What dropped pictures freed goes back to the system, not only to the heap's free lists.
    if (impl_->released) malloc_trim(0);
#endif
    impl_->released = false;
}

void SdlCanvas::setImage(const std::string& key, SDL_Surface* surface) {
    auto it = impl_->images.find(key);
    if (it != impl_->images.end()) {
        SDL_DestroyTexture(it->second);
        impl_->images.erase(it);
    }
    if (!surface) return;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(impl_->r, surface);
    SDL_FreeSurface(surface);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        impl_->images[key] = tex;
    }
}

void SdlCanvas::save() { impl_->stack.push_back(impl_->cur); }

void SdlCanvas::restore() {
    if (impl_->stack.empty()) return;
    impl_->cur = impl_->stack.back();
    impl_->stack.pop_back();
}

void SdlCanvas::translate(double dx, double dy) { impl_->cur = impl_->cur.times(Affine{1, 0, 0, 1, dx, dy}); }

void SdlCanvas::rotate(double degrees) {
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
    double rr = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (rr <= 0.01) return fillRect(x, y, w, h, c);
    int n = std::max(2, impl_->segments(rr, 90));
    std::vector<Point> p;
    const double cx[4] = {x + w - rr, x + w - rr, x + rr, x + rr};
    const double cy[4] = {y + rr, y + h - rr, y + h - rr, y + rr};
    for (int k = 0; k < 4; ++k) {
        double start = -90 + 90 * k;  // top-right corner sweeps from -90 to 0 degrees, and so on
        for (int i = 0; i <= n; ++i) {
            double a = (start + 90.0 * i / n) * kPi / 180.0;
            p.push_back({cx[k] + rr * std::cos(a), cy[k] + rr * std::sin(a)});
        }
    }
    impl_->localOutline(p, c);
}

void SdlCanvas::fillCircle(double cx, double cy, double r, Color c) { fillEllipse(cx, cy, r, r, c); }

void SdlCanvas::fillEllipse(double cx, double cy, double rx, double ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    int n = impl_->segments(std::max(rx, ry));
    std::vector<Point> p(n);
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        p[i] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    impl_->localOutline(p, c);
}

void SdlCanvas::fillPolygon(const std::vector<Point>& pts, Color c) { impl_->localOutline(pts, c); }

void SdlCanvas::line(double x1, double y1, double x2, double y2, double width, Color c) {
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-9 || width <= 0) return;
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    std::vector<V2> a{impl_->dev(x1 + nx, y1 + ny), impl_->dev(x2 + nx, y2 + ny)};
    std::vector<V2> b{impl_->dev(x1 - nx, y1 - ny), impl_->dev(x2 - nx, y2 - ny)};
    impl_->fillBand(a, b, false, c);
}

void SdlCanvas::strokeCircle(double cx, double cy, double r, double width, Color c) {
    if (r <= 0 || width <= 0) return;
    int n = impl_->segments(r + width / 2);
    std::vector<V2> a(n), b(n);
    double ro = r + width / 2, ri = std::max(0.0, r - width / 2);
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n, cs = std::cos(t), sn = std::sin(t);
        a[i] = impl_->dev(cx + ro * cs, cy + ro * sn);
        b[i] = impl_->dev(cx + ri * cs, cy + ri * sn);
    }
    impl_->fillBand(a, b, true, c);
}

void SdlCanvas::arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) {
    if (r <= 0) return;
    double sweep = endDeg - startDeg;
    if (std::fabs(sweep) < 1e-6) return;
    if (std::fabs(sweep) >= 360) {
        if (width <= 0) return fillCircle(cx, cy, r, c);
        return strokeCircle(cx, cy, r, width, c);
    }
    double outerR = width > 0 ? r + width / 2 : r;
    int n = std::max(1, impl_->segments(outerR, std::fabs(sweep)));
    auto at = [&](double rad, int i) {
        double t = (startDeg + sweep * i / n) * kPi / 180.0;  // clockwise from 12 o'clock
        return Point{cx + rad * std::sin(t), cy - rad * std::cos(t)};
    };
    if (width <= 0) {
        std::vector<Point> p{{cx, cy}};
        for (int i = 0; i <= n; ++i) p.push_back(at(r, i));
        impl_->localOutline(p, c);
        return;
    }
    std::vector<V2> a(n + 1), b(n + 1);
    double ri = std::max(0.0, r - width / 2);
    for (int i = 0; i <= n; ++i) {
        Point po = at(outerR, i), pi = at(ri, i);
        a[i] = impl_->dev(po.x, po.y);
        b[i] = impl_->dev(pi.x, pi.y);
    }
    impl_->fillBand(a, b, false, c);
}

void SdlCanvas::text(const std::string& s, double x, double y, double size, Color c, Align align) {
    if (s.empty() || size <= 0 || c.a == 0) return;
    double k = impl_->cur.scaleFactor();
    int px = std::clamp(int(std::lround(size * k)), 4, 400);
    TextEntry* e = impl_->textTexture(s, px, c);
    if (!e) {
        // No font, or one that cannot draw this text: the built-in face draws it instead.
        StrokeText t = fallbackText(s, size);
        double left = align == Align::Left ? x : align == Align::Center ? x - t.width / 2 : x - t.width;
        impl_->strokeText(t, left, y, c);
        return;
    }
    // The texture is at output resolution; in local units it spans w/k by h/k.
    double lw = e->w / k, lh = e->h / k;
    double left = align == Align::Left ? x : align == Align::Center ? x - lw / 2 : x - lw;
    impl_->texturedQuad(e->tex, left, y - lh / 2, lw, lh, c.a);
}

double SdlCanvas::measureText(const std::string& s, double size) {
    if (s.empty() || size <= 0) return 0;
    double k = impl_->cur.scaleFactor();
    if (k < 1e-6) return estimateTextWidth(s, size);
    int px = std::clamp(int(std::lround(size * k)), 4, 400);
    auto key = std::make_pair(s, px);
    auto it = impl_->widths.find(key);
    if (it == impl_->widths.end()) {
        TTF_Font* f = impl_->font(px);
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return estimateTextWidth(s, size);
        // Fitting asks the same few prefixes every frame; a full table starts over.
        if (impl_->widths.size() >= 4 * kTextCacheMax) impl_->widths.clear();
        it = impl_->widths.emplace(std::move(key), w).first;
    }
    return it->second / k;
}

void SdlCanvas::image(const std::string& imageKey, double x, double y, double w, double h) {
    auto it = impl_->images.find(imageKey);
    if (it == impl_->images.end() || w <= 0 || h <= 0) return;
    impl_->texturedQuad(it->second, x, y, w, h, 255);
}

void SdlCanvas::cached(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) {
    Impl& m = *impl_;
    const Affine& t = m.cur;
    // Kept pictures take translation, uniform scale and rotation; anything else is drawn directly.
    Placement at;
    if (!m.picturesOk || box.empty() || !placement(key, t, at)) return draw(*this);
    const double s = at.s, ex = at.ex, ey = at.ey;
    const bool turned = at.turned;
    Picture* p = m.picture(std::move(at.key), box, s, at.fx, at.fy, draw, *this);
    if (!p) return draw(*this);
    if (!turned) {
        SDL_Rect dst{int(std::floor(ex)) - p->ox, int(std::floor(ey)) - p->oy, p->w, p->h};
        if (p->tex) {
            SDL_RenderCopy(m.r, p->tex, nullptr, &dst);
            return;
        }
        // The opaque inside as a plain copy, the thin frame round it blended.
        const SDL_Rect& in = p->solid;
        SDL_Rect inside{dst.x + in.x, dst.y + in.y, in.w, in.h};
        SDL_RenderCopy(m.r, p->solidTex, nullptr, &inside);
        for (std::size_t i = 0; i < 4; ++i) {
            if (!p->frame[i]) continue;
            const SDL_Rect& f = p->frameRect[i];
            SDL_Rect to{dst.x + f.x, dst.y + f.y, f.w, f.h};
            SDL_RenderCopy(m.r, p->frame[i], nullptr, &to);
        }
        return;
    }
    if (!p->tex) return draw(*this);
    // Two textured triangles: a software renderer maps them straight, where a turned copy would first make a
    // turned copy of the whole texture every time.
    Affine saved = m.cur;
    m.cur = Affine{t.a / s, t.b / s, t.c / s, t.d / s, t.e, t.f};
    m.texturedQuad(p->tex, -p->ox, -p->oy, p->w, p->h, 255);
    m.cur = saved;
}

void SdlCanvas::prefetch(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) {
    Impl& m = *impl_;
    Placement at;
    if (!m.picturesOk || box.empty() || m.ahead.size() >= kAheadMax || !placement(key, m.cur, at)) return;
    if (m.pictures.count(at.key)) return;
    for (const Ahead& a : m.ahead)
        if (!(a.at.key < at.key) && !(at.key < a.at.key)) return;
    m.ahead.push_back(Ahead{std::move(at), box, draw});
}

bool SdlCanvas::drawAhead(std::uint64_t deadlineMs) {
    Impl& m = *impl_;
    std::size_t done = 0;
    for (; done < m.ahead.size() && m.picturesOk && SDL_GetTicks64() < deadlineMs; ++done) {
        const Ahead& a = m.ahead[done];
        m.picture(a.at.key, a.box, a.at.s, a.at.fx, a.at.fy, a.draw, *this);
    }
    m.ahead.erase(m.ahead.begin(), m.ahead.begin() + long(done));
    return m.ahead.empty();
}

}  // namespace morvane
