// A fingerprint of what the stage would draw: a backend presents a frame only when it changed.
#pragma once
#include <cstdint>

namespace morvane {

class Clip;

// Hashes the shown tree under root: each clip's art, frame, position, rotation, hit box and text, in
// drawing order. Hidden and discarded subtrees count as absent.
std::uint64_t displayDigest(const Clip& root);

}  // namespace morvane
