#include "platform/display_digest.hpp"

#include <cstring>
#include <string>

#include "platform/clip.hpp"

namespace morvane {
namespace {

struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void word(std::uint64_t v) {
        // One multiply-xorshift round per word: far cheaper than hashing byte by byte.
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
    }
    void real(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        word(bits);
    }
    void text(const std::string& s) {
        word(s.size());
        std::uint64_t acc = 0;
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::memcpy(&acc, s.data() + i, 8);
            word(acc);
        }
        acc = 0;
        std::memcpy(&acc, s.data() + i, s.size() - i);
        word(acc);
    }
};

void walk(const Clip& c, Hasher& h) {
    if (!c.alive() || !c.visible()) return;
    h.word(reinterpret_cast<std::uintptr_t>(c.art()));
    // A clip's frame matters only to art that draws frames: a long timeline over still art (the ad carousel's)
    // changes nothing on screen.
    if (c.art() && c.art()->frames > 1) h.word(std::uint64_t(c.currentFrame()));
    h.real(c.x());
    h.real(c.y());
    h.real(c.rotation());
    // Art may draw what the hit box says (a remote picture's size, say).
    Bounds b = c.bounds();
    h.real(b.x);
    h.real(b.y);
    h.real(b.w);
    h.real(b.h);
    if (auto* field = dynamic_cast<const TextField*>(&c)) h.text(field->text());
    const auto& kids = c.children();
    h.word(kids.size());
    for (const Clip* k : kids) walk(*k, h);
    h.word(0x5eed);  // closes the subtree, so moving a clip up a level changes the digest
}

}  // namespace

std::uint64_t displayDigest(const Clip& root) {
    Hasher h;
    walk(root, h);
    return h.h;
}

}  // namespace morvane
