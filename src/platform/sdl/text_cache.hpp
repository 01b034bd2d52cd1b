// Text rasterised by SDL2_ttf at the size it shows at, kept as textures (a bounded, least-recently-used set),
// and the widths of measured texts.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/art.hpp"
#include "platform/sdl/kept_set.hpp"

namespace morvane {

class TextCache {
public:
    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;  // output pixels
    };

    // fontPath: a TrueType font (see findFont), opened when a text first needs it; empty for none.
    TextCache(SDL_Renderer* r, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // s in c at px pixels; null when there is no font or it cannot draw s.
    const Texture* texture(const std::string& s, int px, Color c);
    // How wide s comes out at px pixels; false when there is no font to tell.
    bool width(const std::string& s, int px, int& w);
    // Whether textures were dropped since the last call.
    bool takeReleased() { return texts_.takeReleased(); }

private:
    struct Key {
        std::string s;
        int px;
        std::uint32_t rgb;
        bool operator<(const Key& o) const;
    };
    TTF_Font* font(int px);

    SDL_Renderer* r_;
    std::string fontPath_;
    bool ttfOwned_ = false;
    // One open face, set to each size as a text needs it: a face per size held 200 KB each.
    TTF_Font* face_ = nullptr;
    int faceSize_ = 0;
    bool faceTried_ = false;
    KeptSet<Key, Texture> texts_;
    std::map<std::pair<std::string, int>, int> widths_;  // measured text, in output pixels
};

}  // namespace morvane
