// PNG bodies for the image tests, encoded by the game's own writer: solid pictures, and patterned ones whose
// every pixel tells where it lies.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/png_writer.hpp"

namespace morvane::test {

inline constexpr Uint8 kPngRed[3] = {200, 40, 40};

inline std::string solidPng(int w, int h, bool interlaced = false) {
    std::vector<unsigned char> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = kPngRed[0], px[i + 1] = kPngRed[1], px[i + 2] = kPngRed[2];
        px[i + 3] = 255;
    }
    return encodePng(px.data(), w, h, w * 4, interlaced);
}

// The pixel a patterned picture has at (x, y): no two pixels of a picture up to 4096 x 4096 alike.
inline std::array<Uint8, 4> patternAt(int x, int y) {
    return {Uint8(x & 0xff), Uint8(y & 0xff), Uint8(((x >> 8) << 4) | (y >> 8)), Uint8(255 - ((x + y) & 0x7f))};
}

inline std::string patternPng(int w, int h, bool interlaced = false) {
    std::vector<unsigned char> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = patternAt(x, y);
            std::copy(c.begin(), c.end(), px.begin() + (std::ptrdiff_t(y) * w + x) * 4);
        }
    return encodePng(px.data(), w, h, w * 4, interlaced);
}

// A real PNG whose header claims another size; its data no longer fits what it claims.
inline std::string claiming(std::string png, std::uint32_t w, std::uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + std::size_t(i)] = char((w >> (24 - 8 * i)) & 0xff);
        png[20 + std::size_t(i)] = char((h >> (24 - 8 * i)) & 0xff);
    }
    return png;
}

}  // namespace morvane::test
