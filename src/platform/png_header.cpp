/*
 * Judges a PNG from its header and chunk lengths, and cuts a window to a picture's size.
 * pngWithinCaps builds on pngDeclaredSize, while pngReachesItsEnd walks the chunks independently
 * of both. No pixel data is decoded and no checksum is compared.
 */
#include "platform/png_header.hpp"

#include <algorithm>
#include <cstdint>

namespace morvane {
namespace {

// The caller must have checked that four bytes exist at this offset. Bytes 00 00 01 00 give 256;
// the unsigned cast stops a byte above 0x7F from setting the higher bits.
std::uint32_t bigEndian32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

}  // namespace

std::optional<ImageSize> pngDeclaredSize(std::string_view body) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the IHDR chunk's length and type, then width and height.
    if (body.size() < 24 || body.substr(0, 8) != kSignature || body.substr(12, 4) != "IHDR") return std::nullopt;
    std::uint32_t w = bigEndian32(body, 16), h = bigEndian32(body, 20);
    // The format allows at most 2^31 - 1 either way.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    // A zero side is still returned here; pngWithinCaps is what refuses it.
    return ImageSize{int(w), int(h)};
}

bool pngReachesItsEnd(std::string_view body) {
    if (body.size() < 8) return false;
    std::size_t at = 8;
    // Twelve bytes are the length, type and checksum of an empty chunk. at never passes
    // body.size(), so the unsigned subtraction cannot wrap.
    while (body.size() - at >= 12) {
        std::uint32_t length = bigEndian32(body, at);
        if (length > 0x7fffffffu || body.size() - at - 12 < length) return false;
        if (body.substr(at + 4, 4) == "IEND") return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

bool pngWithinCaps(std::string_view body, std::size_t maxBytes, int maxSide) {
    if (body.size() > maxBytes) return false;
    auto size = pngDeclaredSize(body);
    return size && size->width >= 1 && size->height >= 1 && size->width <= maxSide && size->height <= maxSide;
}

ImageWindow keptPart(ImageSize picture, ImageWindow window) {
    // In 64 bits: a window's far edge may lie beyond what an int holds.
    auto cut = [](long long from, long long length, int side, int& start, int& kept) {
        // Both edges are clamped, then subtracted: x -10 and width 30 on a side of 100 give start
        // 0 and 20 kept.
        long long a = std::clamp<long long>(from, 0, side), b = std::clamp<long long>(from + std::max(0LL, length), 0, side);
        start = int(a);
        kept = int(b - a);
    };
    ImageWindow k;
    cut(window.x, window.width, picture.width, k.x, k.width);
    cut(window.y, window.height, picture.height, k.y, k.height);
    return k;
}

}  // namespace morvane
