// The desktop sound bank on SDL's audio device, and the mixer under it: plays that wait for their sound or the
// device, late starts, overlapping plays and the limiter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assets/sounds.hpp"
#include "platform/play_count.hpp"
#include "platform/sdl/device_sound_bank.hpp"
#include "platform/sdl/mix_core.hpp"

namespace morvane {
namespace {

// Polls the bank as the stage loop does until every sound is made.
void pollUntilComplete(DeviceSoundBank& bank) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bank.complete() && std::chrono::steady_clock::now() < deadline) {
        bank.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SoundBankTest, PlaysBeforeTheDeviceOpensStartWhenItDoes) {
    double now = 0;
    DeviceSoundBank bank(assets::soundSource(), [&] { return now; }, false);
    EXPECT_FALSE(bank.open());
    bank.play("djtrack", 0, kForever);
    bank.play("click", 0, 0);  // over by the time the device opens
    now = 5000;
    bank.openDevice();
    ASSERT_TRUE(bank.open());
    pollUntilComplete(bank);
    EXPECT_EQ(bank.playing(), 1u);
}

// A silent stream of ten-second passes that counts the frames read on the thread that made it, apart for those
// read while the bank held the device's lock.
class WatchedStream final : public PcmStream {
public:
    struct Counts {
        const DeviceSoundBank* bank = nullptr;
        std::thread::id owner = std::this_thread::get_id();
        std::atomic<std::size_t> free{0}, locked{0};
    };
    WatchedStream(Counts& counts, int rate) : counts_(counts), rate_(rate) {}
    int rate() const override { return rate_; }
    std::size_t passFrames() const override { return std::size_t(rate_) * 10; }
    void read(float* out, std::size_t frames) override {
        std::fill(out, out + 2 * frames, 0.0f);
        if (std::this_thread::get_id() != counts_.owner) return;  // the device's own reads
        (counts_.bank->holdsDeviceLock() ? counts_.locked : counts_.free) += frames;
    }

private:
    Counts& counts_;
    int rate_;
};

TEST_F(SoundBankTest, AStreamStartedLateSkipsAheadOutsideTheDeviceLock) {
    WatchedStream::Counts counts;
    SoundSource source;
    source.streamed = {"tune"};
    std::size_t rate = 0;  // the device's
    source.stream = [&](const std::string&, int r) {
        rate = std::size_t(r);
        return std::make_unique<WatchedStream>(counts, r);
    };
    DeviceSoundBank bank(source);
    ASSERT_TRUE(bank.open());
    counts.bank = &bank;
    bank.play("tune", 5000, 1);  // five seconds in: those are made and dropped before it joins the mix
    EXPECT_EQ(bank.playing(), 1u);
    EXPECT_EQ(counts.locked, 0u);
    EXPECT_EQ(counts.free, 5 * rate);
}

// Full-scale square waves: every play is as loud as a sound may be.
std::shared_ptr<const MadeSound> loudSound(std::size_t frames, float level) {
    auto s = std::make_shared<MadeSound>();
    auto v = std::int16_t(std::lround(level * 32767));
    for (std::size_t k = 0; k < frames; ++k) {
        std::int16_t x = (k / 50) % 2 ? v : std::int16_t(-v);
        s->samples.push_back(x);
        s->samples.push_back(std::int16_t(-x));
    }
    return s;
}
float sampleOf(const MadeSound& s, std::size_t i) { return float(s.samples[i]) / 32768.0f; }

TEST(Mixer, NoNumberOfOverlappingPlaysClips) {
    MixCore core(44100);
    std::vector<StreamPlay> ended;
    core.play(skipAhead(assets::openStream("djtrack", 44100), 0, kForever), ended);
    auto click = loudSound(4410, 0.885f);
    std::vector<float> out(2 * 1024);
    float peak = 0;
    for (int block = 0; block < 200; ++block) {
        // More and more plays pile up over the music, a few new ones every block.
        for (int i = 0; i < block % 7; ++i) core.play(click, 0, std::size_t(i * 37), kForever);
        core.render(out.data(), 1024);
        for (float x : out) peak = std::max(peak, std::abs(x));
    }
    EXPECT_GT(core.playing(), 500u);
    EXPECT_LE(peak, Limiter::kCeiling);
    EXPECT_GT(peak, 0.8f);
}

TEST(Mixer, QuietPlaysPassUntouchedAndEndOnTime) {
    MixCore core(1000);
    auto quiet = loudSound(300, 0.25f);
    core.play(quiet, 0, 0, 1);
    core.play(quiet, 100, 250, 3);  // 50 frames left of this play, then two more of 200 from frame 100
    std::vector<float> out(2 * 500);
    core.render(out.data(), 500);
    for (std::size_t k = 0; k < 500; ++k) {
        float expect = 0;
        if (k < 300) expect += sampleOf(*quiet, 2 * k);
        if (k < 50) expect += sampleOf(*quiet, 2 * (250 + k));
        else if (k < 450) expect += sampleOf(*quiet, 2 * (100 + (k - 50) % 200));
        ASSERT_FLOAT_EQ(out[2 * k], expect) << k;
    }
    EXPECT_EQ(core.playing(), 0u);
}

TEST(Mixer, TheLimiterComesBackAfterAPeak) {
    Limiter l(1000, 20);
    std::vector<float> s(2 * 400, 0.2f);
    s[0] = s[1] = 4.0f;  // one loud frame
    l.process(s.data(), 400);
    EXPECT_FLOAT_EQ(s[0], Limiter::kCeiling);
    EXPECT_LT(s[2], 0.2f);                    // pulled down right after it
    EXPECT_NEAR(s[2 * 399], 0.2f, 0.001f);    // and back to unity long after
    std::vector<float> bad{std::nanf(""), 1e30f};
    l.process(bad.data(), 1);
    EXPECT_EQ(bad[0], 0.0f);
    EXPECT_LE(std::abs(bad[1]), Limiter::kCeiling);
}

TEST(SoundLateStart, APlayStandsWhereItWouldHaveBeen) {
    struct Case {
        double length, from;
        std::int32_t loops;
        double elapsed;
        bool over;
        double at;
        std::int32_t left;
    };
    const Case cases[] = {
        {100, 0, 0, 0, false, 0, 1},               // not late at all
        {100, 0, 1, 40, false, 40, 1},             // a click part-way through
        {100, 0, 1, 100, true, 0, 0},              // a click that has just ended
        {100, 0, 0, 150, true, 0, 0},              // long gone
        {100, 20, 1, 30, false, 50, 1},            // from an offset
        {100, 0, 3, 250, false, 50, 1},            // repeats: the third one, half through
        {100, 0, 3, 300, true, 0, 0},              // every repeat over
        {100, 60, 4, 90, false, 70, 2},            // repeats play from the offset each time
        {1000, 0, kForever, 2500, false, 500, kForever},  // the music loops on
        {100, 100, 1, 0, true, 0, 0},              // an offset at the end plays nothing
        {100, 250, kForever, 10, true, 0, 0},
    };
    for (const Case& c : cases) {
        PlayPosition p = positionAfter(c.length, c.from, c.loops, c.elapsed);
        SCOPED_TRACE(std::to_string(c.length) + " from " + std::to_string(c.from) + " loops " + std::to_string(c.loops) +
                     " after " + std::to_string(c.elapsed));
        EXPECT_EQ(p.over, c.over);
        if (c.over) continue;
        EXPECT_DOUBLE_EQ(p.atMs, c.at);
        EXPECT_EQ(p.playsLeft, c.left);
    }
}

// A source whose sounds are steady tones of given lengths; the first one is held until released.
struct HeldSource {
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> made{0};
    std::atomic<bool> holding{false};

    SoundSource source(std::vector<std::pair<std::string, double>> sounds) {
        SoundSource s;
        for (auto& [n, ms] : sounds) s.names.push_back(n);
        s.synthesize = [this, sounds](const std::string& name, int) {
            if (made++ == 0) {
                holding = true;
                std::unique_lock<std::mutex> l(m);
                cv.wait(l, [this] { return released; });
            }
            double ms = 0;
            for (auto& [n, len] : sounds)
                if (n == name) ms = len;
            Pcm p{8000, 1, std::vector<std::int16_t>(std::size_t(ms * 8), 1000)};
            return p;
        };
        return s;
    }
    void release() {
        {
            std::lock_guard<std::mutex> l(m);
            released = true;
        }
        cv.notify_all();
    }
};

// A silent stream with passes of a minute.
class Silence final : public PcmStream {
public:
    explicit Silence(int rate) : rate_(rate) {}
    int rate() const override { return rate_; }
    std::size_t passFrames() const override { return std::size_t(rate_) * 60; }
    void read(float* out, std::size_t frames) override { std::fill(out, out + 2 * frames, 0.0f); }

private:
    int rate_;
};

TEST_F(SoundBankTest, EachRequestStartsTheOnePlayItAsksForOrNone) {
    HeldSource held;
    // A minute long each, so that nothing ends while the test looks, however loaded the machine.
    SoundSource source = held.source({{"tone", 60000}});
    source.streamed = {"music"};
    source.stream = [](const std::string&, int rate) { return std::make_unique<Silence>(rate); };
    DeviceSoundBank bank(source);
    ASSERT_TRUE(bank.open());
    // The music is made as it plays: it starts at once, while the sounds made ahead are not there yet.
    bank.play("music", 0, kForever);
    EXPECT_FALSE(bank.complete());
    EXPECT_EQ(bank.playing(), 1u);
    held.release();
    pollUntilComplete(bank);
    ASSERT_TRUE(bank.complete());
    struct Case {
        const char* what;
        const char* asset;
        double fromMs;
        std::int32_t loops;
        std::size_t plays;  // how many it starts
    };
    const Case cases[] = {
        {"a sound from its start", "tone", 0, 0, 1},
        {"the same sound again, over the first", "tone", 0, 0, 1},
        {"a sound from part-way in", "tone", 30000, 0, 1},
        {"a sound from before its start: from its start", "tone", -500, 0, 1},
        {"a sound repeated: one play that repeats", "tone", 0, 3, 1},
        {"a sound from its end", "tone", 60000, 0, 0},
        {"a sound from past its end, repeated", "tone", 90000, 2, 0},
        {"the music once, from part-way in", "music", 5000, 1, 1},
        {"the music once, from past its end", "music", 1e9, 1, 0},
        {"the music for good, from far on", "music", 1e9, kForever, 1},
        {"a name the bank does not know", "no-such-sound", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::size_t before = bank.playing();
        bank.play(c.asset, c.fromMs, c.loops);
        EXPECT_EQ(bank.playing(), before + c.plays) << c.what;
    }
    bank.stopAll();
    EXPECT_EQ(bank.playing(), 0u);
}

TEST_F(SoundBankTest, PlaysAskedForBeforeTheirSoundExistStartLate) {
    HeldSource held;
    double now = 0;
    // Long sounds, so what is still playing is still playing when looked at, however loaded the machine.
    DeviceSoundBank bank(held.source({{"tick", 60000}, {"tune", 30000}}), [&] { return now; });
    ASSERT_TRUE(bank.open());
    bank.play("tick", 0, 0);          // over by the time it exists
    bank.play("tune", 0, kForever);   // endless: plays on from where it stands
    bank.play("tick", 0, 3);          // three repeats: the second one is under way
    now = 30000;
    bank.play("tick", 0, 0);          // half of it left
    bank.play("nothing", 0, 0);
    // Nothing exists yet and nothing waits for it.
    bank.poll();
    EXPECT_FALSE(bank.complete());
    EXPECT_EQ(bank.playing(), 0u);
    now = 61000;
    held.release();
    pollUntilComplete(bank);
    ASSERT_TRUE(bank.complete());
    EXPECT_EQ(bank.playing(), 3u);
    bank.stopAll();
    EXPECT_EQ(bank.playing(), 0u);
}

TEST_F(SoundBankTest, StopAllDropsPlaysThatWait) {
    HeldSource held;
    DeviceSoundBank bank(held.source({{"tick", 60000}}));
    bank.play("tick", 0, kForever);
    bank.stopAll();
    held.release();
    pollUntilComplete(bank);
    EXPECT_EQ(bank.playing(), 0u);
}

TEST_F(SoundBankTest, AQuitWaitsForTheSoundBeingMadeOnly) {
    HeldSource held;
    std::vector<std::pair<std::string, double>> many;
    for (int i = 0; i < 20; ++i) many.push_back({"s" + std::to_string(i), 10});
    {
        DeviceSoundBank bank(held.source(many));
        while (!held.holding) std::this_thread::yield();
        bank.stopSynthesis();
        held.release();
    }
    EXPECT_EQ(held.made, 1);
}

}  // namespace
}  // namespace morvane
