// The first bytes of a PNG that declares w x h: the signature and an IHDR chunk (8-bit RGBA, its CRC left
// zero). That is all a size check reads; no decoder takes it.
#pragma once
#include <cstdint>
#include <string>

namespace morvane::test {

inline std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string p("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) p += char((v >> shift) & 0xff);
    return p + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

}  // namespace morvane::test
