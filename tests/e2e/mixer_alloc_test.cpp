// The mixer as the device's thread runs it allocates and frees nothing: a program of its own, since it counts
// every operator new and delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "assets/sounds.hpp"
#include "platform/play_count.hpp"
#include "platform/sdl/mix_core.hpp"

namespace {

thread_local bool counting = false;
thread_local long allocations = 0, frees = 0;

void* counted(std::size_t n) noexcept {
    if (counting) ++allocations;
    return std::malloc(n ? n : 1);
}
void* countedOrThrow(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void uncount(void* p) noexcept {
    if (counting && p) ++frees;
    std::free(p);
}

}  // namespace

// Every form the library may call, so that no block is freed by an allocator that did not make it.
void* operator new(std::size_t n) { return countedOrThrow(n); }
void* operator new[](std::size_t n) { return countedOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { uncount(p); }
void operator delete[](void* p) noexcept { uncount(p); }
void operator delete(void* p, std::size_t) noexcept { uncount(p); }
void operator delete[](void* p, std::size_t) noexcept { uncount(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncount(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncount(p); }

namespace morvane {
namespace {

std::shared_ptr<const MadeSound> madeSound(const Pcm& pcm) {
    auto s = std::make_shared<MadeSound>();
    s->samples = pcm.samples;
    return s;
}

TEST(MixerOnTheDevicesThread, AllocatesAndFreesNothingOverTwoPassesOfMusicAndOverlappingSounds) {
    constexpr int kRate = 44100;
    constexpr std::size_t kBlock = 1024;
    MixCore core(kRate, kBlock);
    std::vector<StreamPlay> ended;
    StreamPlay music = skipAhead(assets::openStream("djtrack", kRate), 0, kForever);
    ASSERT_NE(music.stream, nullptr);
    const std::size_t pass = music.stream->passFrames();
    core.play(std::move(music), ended);
    core.play(skipAhead(assets::openStream("djtrack", kRate), 0, 1), ended);  // ends after its pass
    const auto click = madeSound(assets::synthesize("click", kRate));
    for (std::size_t i = 0; i < 8; ++i) core.play(click, 0, i * 100, kForever);  // overlapping, all through
    std::vector<float> out(2 * kBlock);
    float peak = 0;
    counting = true;
    // Two passes and a block: every note is heard, the first pass's last ones ringing into the second.
    for (std::size_t done = 0; done < 2 * pass + kBlock; done += kBlock) {
        core.render(out.data(), kBlock);
        for (float x : out) peak = std::max(peak, std::abs(x));
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frees, 0);
    EXPECT_EQ(core.playing(), 9u);
    EXPECT_GT(peak, 0.3f);  // the music did play
    // The stream that ended is the next play's to hand back, to be freed away from the device's thread.
    core.play(StreamPlay{}, ended);
    EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
}  // namespace morvane
