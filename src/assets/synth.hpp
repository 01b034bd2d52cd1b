// The synthesis toolkit the sounds are made with: pitches, oscillators, envelopes, seeded noise, one-pole
// filters, a note's voice rendered a block at a time, and a float bus with a soft knee. What a stream runs per
// sample is defined here, so that it inlines where the music plays.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/pcm.hpp"

namespace morvane::assets::synth {

using morvane::Pcm;

inline constexpr float kPi = 3.14159265f;

inline float noteHz(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

// "C4", "F#5", "Bb3" to a MIDI note number (C4 = 60).
int midiOf(std::string_view name);
inline float hz(std::string_view name) { return noteHz(midiOf(name)); }

// A table lookup is several times cheaper than std::sin, and the music needs millions.
extern const std::array<float, 2049> kSineTable;
inline float sine01(float phase) {
    const auto& table = kSineTable;
    float x = phase * 2048.0f;
    auto i = static_cast<std::size_t>(x);
    return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

// Xorshift, seeded per note so every render is identical.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) * (2.0f / 4294967296.0f) - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

private:
    std::uint32_t s_;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// PolyBLEP residual: rounds off the saw and square steps so high notes do not alias.
inline float blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float wrap01(float p) { return p >= 1.0f ? p - 1.0f : p; }

// Fills a block with one waveform; the switch sits outside the per-sample loop, and the phase is a local so
// the stores to `out` need not reload it.
inline void oscillate(Wave w, float* out, std::size_t m, float& phase, float dt, Noise& noise) {
    float p = phase;
    auto run = [&](auto wave) {
        for (std::size_t k = 0; k < m; ++k) {
            out[k] = wave(p);
            p = wrap01(p + dt);
        }
    };
    switch (w) {
        case Wave::Sine:
            run([](float q) { return sine01(q); });
            break;
        case Wave::Triangle:
            run([](float q) { return 1.0f - 4.0f * std::abs(wrap01(q + 0.25f) - 0.5f); });
            break;
        case Wave::Saw:
            run([dt](float q) { return 2.0f * q - 1.0f - blep(q, dt); });
            break;
        case Wave::Square:
            run([dt](float q) { return (q < 0.5f ? 1.0f : -1.0f) + blep(q, dt) - blep(wrap01(q + 0.5f), dt); });
            break;
        case Wave::Noise: {
            Noise n = noise;
            run([&](float) { return n.next(); });
            noise = n;
            break;
        }
    }
    phase = p;
}

struct Adsr {
    float attack, decay, sustain, release;  // seconds, seconds, level, seconds
    bool operator==(const Adsr&) const = default;
};

// Linear attack, exponential decay and release; the release ends in a short linear fade to
// exactly zero, so a note never stops on a step.
class Envelope {
public:
    Envelope(const Adsr& a, float held, int rate)
        : attackN_(std::max<std::size_t>(1, static_cast<std::size_t>(a.attack * rate))),
          heldN_(std::max<std::size_t>(1, static_cast<std::size_t>(held * rate))),
          tailN_(std::max<std::size_t>(1, static_cast<std::size_t>(4.0f * a.release * rate))),
          sustain_(a.sustain),
          kd_(a.decay > 0 ? std::exp(-1.0f / (a.decay * rate)) : 0.0f),
          kr_(a.release > 0 ? std::exp(-1.0f / (a.release * rate)) : 0.0f) {}
    std::size_t length() const { return heldN_ + tailN_; }
    // The next m levels, with the state in registers.
    void render(float* out, std::size_t m) {
        std::size_t n = n_;
        float level = level_;
        std::size_t k = 0;
        while (k < m) {
            if (n >= heldN_) {
                const std::size_t end = heldN_ + tailN_;
                for (; k < m && n < end; ++k, ++n) {
                    level *= kr_;
                    out[k] = level * static_cast<float>(end - n) * invTail_;
                }
                // Past its end (a sweep with a shorter release than its note's) it stays at zero.
                for (; k < m; ++k, ++n) out[k] = 0.0f;
            } else if (n < attackN_) {
                // A note let go before its attack ends goes straight to its release.
                for (const std::size_t stop = std::min(m, k + (std::min(attackN_, heldN_) - n)); k < stop; ++k, ++n)
                    out[k] = level = static_cast<float>(n) / static_cast<float>(attackN_);
            } else {
                for (const std::size_t stop = std::min(m, k + (heldN_ - n)); k < stop; ++k, ++n)
                    out[k] = level = sustain_ + (level - sustain_) * kd_;
            }
        }
        n_ = n;
        level_ = level;
    }

private:
    std::size_t attackN_, heldN_, tailN_, n_ = 0;
    float sustain_, kd_, kr_, invTail_ = 1.0f / static_cast<float>(tailN_), level_ = 0.0f;
};

struct OnePole {
    float z = 0.0f;
    float lowpass(float x, float a) { return z += a * (x - z); }
    float highpass(float x, float a) { return x - lowpass(x, a); }
};
inline float coefficient(float cutoff, int rate) { return 1.0f - std::exp(-2.0f * kPi * cutoff / static_cast<float>(rate)); }

// Everything a note needs besides its time, length and pitch.
struct Voice {
    Wave wave = Wave::Sine;
    Adsr amp{0.002f, 0.1f, 0.0f, 0.03f};
    float gain = 1.0f;
    float pan = 0.0f;       // -1 left .. 1 right
    float detune = 0.0f;    // cents; a second oscillator this far off thickens the tone
    float lowpass = 0.0f;   // Hz, 0 = open (two poles)
    float highpass = 0.0f;  // Hz, 0 = none (two poles)
    float sweep = 0.0f;     // Hz added to the lowpass, shaped by sweepEnv
    Adsr sweepEnv{0.001f, 0.1f, 0.0f, 0.05f};
    float drop = 0.0f;  // starts this many semitones high and falls back (drums, thuds)
    float dropTime = 0.02f;
    float vibrato = 0.0f;    // depth as a frequency ratio, at 5.5 Hz
    std::uint32_t seed = 1;  // for Wave::Noise
    bool operator==(const Voice&) const = default;
};

// Constant-power pan: a voice's gain on the left and on the right.
inline std::pair<float, float> panned(float gain, float pan) {
    const float angle = (pan + 1.0f) * kPi / 4.0f;
    return {gain * std::cos(angle), gain * std::sin(angle)};
}

// Two notes sound alike but for their loudness and side.
bool soundAlike(float heldA, float freqA, Voice a, float heldB, float freqB, Voice b);

// One note as it sounds: oscillators, envelopes and filters, rendered a control block at a time, so a
// stream can take it up where the last block left off. A one-shot renders it whole; the result is the same.
class NoteVoice {
public:
    static constexpr std::size_t kControl = 16;
    NoteVoice(float held, float freq, const Voice& v, int rate)
        : v_(v),
          rate_(rate),
          freq_(freq),
          amp_(v.amp, held, rate),
          sweep_(v.sweepEnv, held, rate),
          n_(amp_.length()),
          spread_(std::exp2(v.detune / 1200.0f)),
          dropK_(std::exp(-float(kControl) / (v.dropTime * rate))),
          hpA_(v.highpass > 0 ? coefficient(v.highpass, rate) : 0.0f),
          vibStep_(5.5f * kControl / static_cast<float>(rate)),
          noise_(v.seed),
          drop_(v.drop) {
        std::tie(gl_, gr_) = panned(v.gain, v.pan);
    }
    std::size_t length() const { return n_; }
    std::size_t left() const { return n_ - done_; }

    // Adds the next count samples (at most left()) onto l and r.
    void addTo(float* l, float* r, std::size_t count) {
        const float gl = gl_, gr = gr_;
        for (std::size_t j = 0; j < count;) {
            if (at_ == filled_) fill();
            const std::size_t n = std::min(count - j, filled_ - at_);
            const float* x = block_.data() + at_;
            for (std::size_t k = 0; k < n; ++k) {
                l[j + k] += x[k] * gl;
                r[j + k] += x[k] * gr;
            }
            at_ += n;
            j += n;
        }
        done_ += count;
    }
    // The whole note before its gain and pan, handed to out(samples, count) a control block at a time.
    template <class Out>
    void take(Out&& out) {
        while (made_ < n_) {
            fill();
            out(block_.data(), filled_);
        }
        done_ = n_;
    }

private:
    // Pitch and cutoff move slowly: they are updated once per block, not per sample.
    void fill() {
        const std::size_t m = std::min(kControl, n_ - made_);
        float f = freq_;
        if (drop_ != 0.0f) {
            f *= std::exp2(drop_ / 12.0f);
            drop_ *= dropK_;
        }
        if (v_.vibrato != 0.0f) {
            f *= 1.0f + v_.vibrato * sine01(vib_);
            vib_ = wrap01(vib_ + vibStep_);
        }
        const float dt = std::min(f / static_cast<float>(rate_), 0.49f);
        oscillate(v_.wave, block_.data(), m, ph1_, dt, noise_);
        if (v_.detune != 0.0f) {
            std::array<float, kControl> second{};
            oscillate(v_.wave, second.data(), m, ph2_, std::min(dt * spread_, 0.49f), noise_);
            for (std::size_t j = 0; j < m; ++j) block_[j] = 0.5f * (block_[j] + second[j]);
        }
        float* b = block_.data();
        if (v_.lowpass > 0) {
            const float a = coefficient(v_.lowpass + v_.sweep * sweepLevel_, rate_);
            OnePole p1 = lp1_, p2 = lp2_;
            for (std::size_t j = 0; j < m; ++j) b[j] = p2.lowpass(p1.lowpass(b[j], a), a);
            lp1_ = p1, lp2_ = p2;
            if (v_.sweep != 0.0f) {
                std::array<float, kControl> levels;
                sweep_.render(levels.data(), m);
                sweepLevel_ = levels[m - 1];
            }
        }
        if (v_.highpass > 0) {
            OnePole p1 = hp1_, p2 = hp2_;
            for (std::size_t j = 0; j < m; ++j) b[j] = p2.highpass(p1.highpass(b[j], hpA_), hpA_);
            hp1_ = p1, hp2_ = p2;
        }
        std::array<float, kControl> env;
        amp_.render(env.data(), m);
        for (std::size_t j = 0; j < m; ++j) b[j] *= env[j];
        made_ += m;
        filled_ = m;
        at_ = 0;
    }

    Voice v_;
    int rate_;
    float freq_;
    Envelope amp_, sweep_;
    std::size_t n_, done_ = 0, made_ = 0;
    float spread_, dropK_, hpA_, vibStep_, gl_ = 0, gr_ = 0;
    Noise noise_;
    OnePole lp1_, lp2_, hp1_, hp2_;
    float ph1_ = 0.0f, ph2_ = 0.0f, vib_ = 0.0f, drop_, sweepLevel_ = 0.0f;
    std::array<float, kControl> block_{};
    std::size_t filled_ = 0, at_ = 0;
};

inline constexpr float kCeiling = 0.885f;  // a hair under -1 dBFS, leaving room for rounding
inline constexpr float kKnee = 0.6f * kCeiling;

// Linear up to the knee, then bending smoothly towards the ceiling, which it never passes.
inline float softKnee(float x) {
    const float m = std::abs(x);
    if (m <= kKnee) return x;
    const float y = kKnee + (kCeiling - kKnee) * std::tanh((m - kKnee) / (kCeiling - kKnee));
    return std::copysign(y, x);
}

// A float stereo bus that grows to fit its notes.
class Mix {
public:
    explicit Mix(int rate) : rate_(rate) {}
    void note(double start, float held, float freq, const Voice& v);
    // Gain to a common loudness (RMS in dBFS), then a soft knee that never passes -1 dBFS.
    Pcm finish(float loudnessDb) const;

private:
    int rate_;
    std::vector<float> l_, r_;
};

// A struck bar or bell: decaying sine partials, the upper ones dying sooner.
void ping(Mix& m, double at, float freq, float decay, float gain, float pan, std::initializer_list<float> ratios);

}  // namespace morvane::assets::synth
