// PNG bodies for the image tests: a solid picture of the given size, encoded by SDL_image.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

namespace morvane::test {

inline constexpr Uint8 kPngRed[3] = {200, 40, 40};

inline std::string solidPng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, kPngRed[0], kPngRed[1], kPngRed[2], 255));
    std::vector<char> buf(std::size_t(w) * std::size_t(h) * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    IMG_SavePNG_RW(s, rw, 0);
    auto len = std::size_t(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), len);
}

}  // namespace morvane::test
