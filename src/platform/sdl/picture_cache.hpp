// Pictures that repeat unchanged (Canvas::cached), drawn once into textures at the output scale and kept in a
// bounded, least-recently-used set; and the pictures asked for ahead, drawn between frames.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/art.hpp"
#include "platform/sdl/kept_set.hpp"
#include "platform/sdl/outline.hpp"

namespace morvane {

struct PictureKey {
    std::string key;
    long long scale;     // output pixels per local unit, in 1/4096
    long long turn;      // the angle it is drawn turned by, in 1/10000 radian
    int phaseX, phaseY;  // sub-pixel placement in half pixels
    bool operator<(const PictureKey& o) const;
};

// Where a kept picture goes under a transform: its key and how it is drawn. A turned picture is drawn turned,
// through the same fills as an upright one, and copied upright like one: its edges come out as smooth.
struct PictureSpot {
    PictureKey key;
    double s = 1, fx = 0, fy = 0;  // scale and sub-pixel phase the picture is drawn at
    double cs = 1, sn = 0;         // the cosine and sine of its turn
    double ex = 0, ey = 0;         // where its origin lands, in output pixels
};

// The spot for key under t, or false when t is not a translation, uniform scale and rotation.
bool pictureSpot(const std::string& key, const Affine& t, PictureSpot& out);

struct Picture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int ox = 0, oy = 0;  // texture pixel at (or just left of and above) the local origin
    // An opaque upright picture is kept as its inside in the output's own format, which copies fastest and
    // unblended, and the thin frame round it (tex is null then).
    SDL_Rect solid{0, 0, 0, 0};
    SDL_Texture* solidTex = nullptr;
    std::array<SDL_Texture*, 4> frame{};
    std::array<SDL_Rect, 4> frameRect{};
};

class PictureCache {
public:
    using Draw = std::function<void(Canvas&)>;
    // Runs draw on the canvas with transform m, into a w x h picture that is the render target.
    using DrawInto = std::function<void(const Affine& m, int w, int h, const Draw& draw)>;

    PictureCache(SDL_Renderer* r, DrawInto drawInto);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // False once render targets failed: pictures are drawn directly from then on.
    bool ok() const { return ok_; }
    // The kept picture for at, drawn now if it is not kept yet; null when it cannot be kept.
    const Picture* get(const PictureSpot& at, Bounds box, const Draw& draw);
    // Copies a kept picture with its origin at output pixel (x, y).
    void copy(const Picture& p, int x, int y);
    void drop();
    // Whether pictures were dropped since the last call.
    bool takeReleased() { return pictures_.takeReleased(); }

    // A picture the next frame will likely want; drawAhead draws it.
    void ask(PictureSpot at, Bounds box, Draw draw);
    // Draws what was asked for while SDL_GetTicks64() is before deadlineMs; true when none is left.
    bool drawAhead(std::uint64_t deadlineMs);
    void forgetAhead() { ahead_.clear(); }

private:
    struct Ahead {
        PictureSpot at;
        Bounds box;
        Draw draw;
    };
    bool render(Picture& p, const Affine& m, const Draw& draw);
    SDL_Texture* drawnTarget(int w, int h, const Affine& m, const Draw& draw);
    bool premultipliedBlend(SDL_Texture* tex);
    void keepAsDrawn(Picture& p, SDL_Texture* tex);
    bool readInside(Picture& p);
    bool keepRead(Picture& p, std::vector<std::uint32_t>& px);
    SDL_Texture* lockedTexture(int w, int h, void** pixels, int* pitch);
    SDL_Texture* solidTexture(const std::vector<std::uint32_t>& px, int w, const SDL_Rect& in);
    SDL_Texture* blendedTexture(const std::uint32_t* px, int stride, int w, int h);

    SDL_Renderer* r_;
    DrawInto drawInto_;
    KeptSet<PictureKey, Picture> pictures_;
    std::vector<Ahead> ahead_;  // pictures the next frame will likely want, asked for during this one
    bool ok_ = false;
    int premultipliedOk_ = -1;  // -1 untried; else whether textures take a premultiplied-alpha blend
    Uint32 outFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the window's pixels, where a copy needs no conversion
    SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;
};

}  // namespace morvane
