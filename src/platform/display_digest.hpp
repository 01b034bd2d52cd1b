// A fingerprint of what the stage would draw: a backend presents a frame only when it changed.
#pragma once
#include <cstdint>

namespace morvane {

class Clip;

// Hashes what drawing the shown tree under root puts on a canvas: every call and its arguments, in drawing
// order, and every text a drawer measures. Whatever state a drawer reads reaches the digest through what it
// draws, so no field can be left out. A cached picture counts by its key and box, an image by its key (a
// picture that arrives later is the backend's to present).
std::uint64_t displayDigest(const Clip& root);

}  // namespace morvane
