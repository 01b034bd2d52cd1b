/*
 * Renders strings to SDL textures and measures their widths, keeping both results for later
 * frames. Either request looks in its own table first and goes to the one shared font face only on
 * a miss, so the face is opened by the first miss and resized whenever the wanted size differs
 * from its current one. Without a usable face both requests fail, and the caller has to draw or
 * measure another way.
 */
#include "platform/sdl/text_cache.hpp"

#include <cstdio>
#include <tuple>

namespace morvane {
namespace {

// Also bounds the measured widths: at 4 * 512 = 2048 entries that table is emptied before the next
// is added.
constexpr std::size_t kTextCacheMax = 512;
constexpr long long kTextPixelBudget = 1LL << 19;  // 2 MB of rendered text: zooming words come in many sizes

}  // namespace

bool TextCache::Key::operator<(const Key& o) const { return std::tie(s, px, rgb) < std::tie(o.s, o.px, o.rgb); }

TextCache::TextCache(SDL_Renderer* r, std::string fontPath)
    : r_(r), fontPath_(std::move(fontPath)), texts_(kTextCacheMax, kTextPixelBudget) {
    // Remembers whether this object started SDL_ttf, so the destructor doesn't shut it down under
    // another user.
    if (!TTF_WasInit()) ttfOwned_ = TTF_Init() == 0;
}

TextCache::~TextCache() {
    // The renderer must still exist here, as destroying it frees its textures too.
    texts_.clear([](Texture& t) { SDL_DestroyTexture(t.tex); });
    if (face_) TTF_CloseFont(face_);
    if (ttfOwned_) TTF_Quit();
}

TTF_Font* TextCache::font(int px) {
    if (!faceTried_) {
        faceTried_ = true;  // a failure is remembered too: no retry every frame
        face_ = fontPath_.empty() ? nullptr : TTF_OpenFont(fontPath_.c_str(), px);
        if (face_) {
            TTF_SetFontHinting(face_, TTF_HINTING_LIGHT);
            faceSize_ = px;
        } else {
            std::string why = fontPath_.empty() ? std::string("none found") : fontPath_ + ": " + TTF_GetError();
            std::fprintf(stderr, "morvane: no usable font (%s), drawing text with the built-in face\n", why.c_str());
        }
    }
    if (!face_) return nullptr;
    if (px != faceSize_) {
        // After a failed resize 0 is stored, so the next request for a real size sets it again.
        faceSize_ = TTF_SetFontSize(face_, px) == 0 ? px : 0;
        if (faceSize_ == 0) return nullptr;
    }
    return face_;
}

// A later call may destroy the returned texture to make room, so use it before asking for another.
const TextCache::Texture* TextCache::texture(const std::string& s, int px, Color c) {
    // Alpha is left out because the text is rendered opaque: fading text reuses one texture.
    Key key{s, px, (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b};
    if (const Texture* kept = texts_.find(key)) return kept;
    TTF_Font* f = font(px);
    if (!f) return nullptr;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!surf) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, surf);
    Texture t{tex, surf->w, surf->h};
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Widened before multiplying; a 200 x 40 text counts as 8000 pixels.
    const long long size = (long long)t.w * t.h;
    texts_.makeRoom(size, [](Texture& old) { SDL_DestroyTexture(old.tex); });
    return texts_.add(key, t, size);
}

bool TextCache::width(const std::string& s, int px, int& w) {
    auto key = std::make_pair(s, px);
    auto it = widths_.find(key);
    if (it == widths_.end()) {
        TTF_Font* f = font(px);
        int h = 0;
        // Failures aren't stored, so the same text is measured again next time.
        if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return false;
        // Fitting asks the same few prefixes every frame; a full table starts over.
        if (widths_.size() >= 4 * kTextCacheMax) widths_.clear();
        it = widths_.emplace(std::move(key), w).first;
    }
    w = it->second;
    return true;
}

}  // namespace morvane
