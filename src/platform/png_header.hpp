// What a PNG body declares about itself, read from its first bytes without decoding anything, and the caps a
// remote image is held to.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace morvane {

// Caps on a remote image, checked before any decoder sees it: a small body can claim a giant bitmap.
inline constexpr std::size_t kMaxImageBytes = std::size_t(4) << 20;
inline constexpr int kMaxImageSide = 4096;

struct ImageSize {
    int width = 0, height = 0;
};

// The part of a picture worth keeping, in the picture's own pixels: what can ever be on the stage. The
// default keeps all of any picture within the caps.
struct ImageWindow {
    int x = 0, y = 0, width = kMaxImageSide, height = kMaxImageSide;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The size in the IHDR chunk of a body that starts with the PNG signature; nothing for any other body.
std::optional<ImageSize> pngDeclaredSize(std::string_view body);

// Chunk by chunk from after the signature up to IEND, without inflating anything: whether the body holds
// whole chunks all the way to its end chunk.
bool pngReachesItsEnd(std::string_view body);

// A PNG that may be handed to a decoder: within the byte cap, each side from 1 to maxSide.
bool pngWithinCaps(std::string_view body, std::size_t maxBytes = kMaxImageBytes, int maxSide = kMaxImageSide);

// The window cut to a picture of the given size; empty when they do not meet.
ImageWindow keptPart(ImageSize picture, ImageWindow window);

}  // namespace morvane
