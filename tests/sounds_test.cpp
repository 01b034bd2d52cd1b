// The synthesised sound bank: every sound present, in range, deterministic, and the music loops cleanly.
#include "assets/sounds.hpp"
#include "assets/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

using morvane::assets::Pcm;
using morvane::assets::soundNames;
using morvane::assets::synthesize;

namespace {

double seconds(const Pcm& p) { return double(p.samples.size()) / p.channels / p.rate; }

int peakOf(const Pcm& p) {
    int peak = 0;
    for (auto s : p.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

}  // namespace

TEST(SoundBank, EveryNameHasAudibleStereoUnderMinusOneDbfs) {
    // Rough lengths: a tick is tiny, the music is long, the rest in between.
    const std::map<std::string_view, std::pair<double, double>> lengths{
        {"click", {0.02, 0.08}}, {"start", {0.3, 0.8}},  {"djtrack", {16, 32.5}},    {"gameOver", {2, 3.2}},
        {"virus2", {1, 2}},      {"badluck1", {1, 2}},   {"mySound1", {0.01, 0.05}}, {"laikas", {0.1, 0.25}},
        {"ggg", {0.7, 1.4}},     {"d4Taip", {0.3, 0.8}}, {"d4Ne", {0.15, 0.5}},      {"stiklas", {0.4, 0.9}}};
    ASSERT_EQ(soundNames().size(), lengths.size());
    for (auto name : soundNames()) {
        SCOPED_TRACE(std::string(name));
        const Pcm p = synthesize(name);
        EXPECT_EQ(p.rate, 44100);
        EXPECT_EQ(p.channels, 2);
        ASSERT_FALSE(p.samples.empty());
        EXPECT_EQ(p.samples.size() % 2, 0u);
        ASSERT_TRUE(lengths.count(name));
        EXPECT_GE(seconds(p), lengths.at(name).first);
        EXPECT_LE(seconds(p), lengths.at(name).second);
        const int peak = peakOf(p);
        EXPECT_LE(peak, 29205);  // -1 dBFS
        EXPECT_GE(peak, 8000);   // not silent or barely there
    }
}

TEST(SoundBank, UnknownNameIsEmpty) {
    EXPECT_TRUE(synthesize("noSuchSound").samples.empty());
    EXPECT_TRUE(synthesize("").samples.empty());
}

TEST(SoundBank, FollowsTheRequestedRate) {
    const Pcm a = synthesize("d4Taip", 44100), b = synthesize("d4Taip", 22050);
    EXPECT_EQ(b.rate, 22050);
    EXPECT_NEAR(seconds(a), seconds(b), 0.01);
}

TEST(SoundBank, IsDeterministic) {
    for (auto name : soundNames()) EXPECT_EQ(synthesize(name).samples, synthesize(name).samples) << name;
}

TEST(SoundBank, MusicLoopSeamIsLikeAnyOtherStep) {
    const Pcm p = synthesize("djtrack");
    const std::size_t frames = p.samples.size() / 2;
    for (int ch = 0; ch < 2; ++ch) {
        auto at = [&](std::size_t f) { return int(p.samples[2 * f + ch]); };
        double total = 0;
        for (std::size_t f = 1; f < frames; ++f) total += std::abs(at(f) - at(f - 1));
        const double typical = total / double(frames - 1);
        EXPECT_LE(std::abs(at(0) - at(frames - 1)), 3 * typical + 1) << "channel " << ch;
        // The end is still playing: no fade-out to silence.
        double tail = 0;
        for (std::size_t f = frames - 4410; f < frames; ++f) tail += std::abs(at(f));
        EXPECT_GT(tail / 4410, 300) << "channel " << ch;
    }
}

TEST(SoundBank, TheMusicIsMadeAsItPlays) {
    using morvane::assets::openStream;
    EXPECT_EQ(openStream("click"), nullptr);
    auto whole = openStream("djtrack");
    ASSERT_NE(whole, nullptr);
    const std::size_t pass = whole->passFrames();
    EXPECT_NEAR(double(pass) / whole->rate(), 16 * 4 * 60.0 / 128.0, 0.01);  // 16 bars at 128 BPM
    std::vector<float> a(2 * pass), b(2 * pass);
    whole->read(a.data(), pass);
    // However the player's device cuts it into blocks, the music comes out the same.
    auto pieces = openStream("djtrack");
    for (std::size_t at = 0, k = 0; at < pass; ++k) {
        const std::size_t n = std::min(pass - at, std::size_t{1 + (k * 389) % 1500});
        pieces->read(b.data() + 2 * at, n);
        at += n;
    }
    EXPECT_EQ(a, b);
    // The second pass (the first one's notes ringing into it) at the bank's common loudness, under -1 dBFS.
    whole->read(a.data(), pass);
    double energy = 0;
    float peak = 0;
    for (float x : a) {
        energy += double(x) * x;
        peak = std::max(peak, std::abs(x));
    }
    const double rmsDb = 10 * std::log10(energy / double(a.size()));
    EXPECT_NEAR(rmsDb, -17, 1);
    EXPECT_LE(peak, 0.8913f);
    EXPECT_GE(peak, 0.25f);
}

TEST(SoundEnvelope, RisesAndFallsToExactlyZeroWhateverItsShape) {
    using morvane::assets::synth::Adsr;
    using morvane::assets::synth::Envelope;
    struct Case {
        const char* what;
        Adsr adsr;  // attack, decay, sustain, release
        float held;
        float peak;
    };
    const Case cases[] = {
        {"attack, decay to a sustain, release", {0.01f, 0.05f, 0.5f, 0.03f}, 0.2f, 1.0f},
        {"let go a quarter into its attack", {0.1f, 0.1f, 0.5f, 0.05f}, 0.025f, 0.25f},
        {"no sustain: silent before it is let go", {0.002f, 0.02f, 0.0f, 0.02f}, 0.3f, 1.0f},
        {"no decay: straight to its sustain", {0.002f, 0.0f, 0.6f, 0.01f}, 0.05f, 1.0f},
        {"no release: it stops at once", {0.002f, 0.05f, 0.7f, 0.0f}, 0.1f, 1.0f},
    };
    constexpr int kRate = 44100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Envelope whole(c.adsr, c.held, kRate);
        const std::size_t length = whole.length();
        const auto letGo = std::size_t(c.held * kRate);
        // Rendered on past its end, as a filter sweep with a shorter release than its note's amplitude is.
        std::vector<float> levels(length + kRate / 2);
        whole.render(levels.data(), levels.size());
        EXPECT_EQ(levels[0], 0.0f);
        const float peak = *std::max_element(levels.begin(), levels.end());
        EXPECT_NEAR(peak, c.peak, 0.02f);
        for (std::size_t n = 0; n < levels.size(); ++n) {
            ASSERT_GE(levels[n], 0.0f) << n;
            ASSERT_LE(levels[n], peak) << n;
            if (n > letGo) {
                ASSERT_LE(levels[n], levels[n - 1]) << "rising after it was let go, at " << n;
            }
            if (n >= length) {
                ASSERT_EQ(levels[n], 0.0f) << "past its end, at " << n;
            }
        }
        EXPECT_LT(levels[length - 1], 0.01f);
        // However a voice cuts it into blocks, the levels are the same.
        Envelope pieces(c.adsr, c.held, kRate);
        std::vector<float> again(levels.size());
        for (std::size_t at = 0, k = 0; at < again.size(); ++k) {
            const std::size_t n = std::min(again.size() - at, 1 + (k * 7) % 23);
            pieces.render(again.data() + at, n);
            at += n;
        }
        EXPECT_EQ(again, levels);
    }
}
