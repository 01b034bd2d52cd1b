// The sound bank: a small synthesis toolkit (oscillators, envelopes, seeded noise, one-pole
// filters, a mixer with soft clipping), one short generator per named sound, and the music as a
// stream of notes rendered as it plays.
#include "assets/sounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace morvane::assets {
namespace {

constexpr float kPi = 3.14159265f;

float noteHz(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

// "C4", "F#5", "Bb3" to a MIDI note number (C4 = 60).
int midiOf(std::string_view name) {
    static constexpr int kFromA[] = {9, 11, 0, 2, 4, 5, 7};
    int n = kFromA[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++n, ++i;
    else if (name[i] == 'b')
        --n, ++i;
    return n + 12 * (std::stoi(std::string(name.substr(i))) + 1);
}
float hz(std::string_view name) { return noteHz(midiOf(name)); }

// A table lookup is several times cheaper than std::sin, and the music needs millions.
const auto kSineTable = [] {
    std::array<float, 2049> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::sin(2.0f * kPi * static_cast<float>(i) / 2048.0f);
    return t;
}();
float sine01(float phase) {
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
float blep(float t, float dt) {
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

float wrap01(float p) { return p >= 1.0f ? p - 1.0f : p; }

// Fills a block with one waveform; the switch sits outside the per-sample loop, and the phase is a local so
// the stores to `out` need not reload it.
void oscillate(Wave w, float* out, std::size_t m, float& phase, float dt, Noise& noise) {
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
                for (; k < m; ++k, ++n) {
                    level *= kr_;
                    out[k] = level * static_cast<float>(end - n) * invTail_;
                }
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
float coefficient(float cutoff, int rate) { return 1.0f - std::exp(-2.0f * kPi * cutoff / static_cast<float>(rate)); }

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
std::pair<float, float> panned(float gain, float pan) {
    const float angle = (pan + 1.0f) * kPi / 4.0f;
    return {gain * std::cos(angle), gain * std::sin(angle)};
}

// Two notes sound alike but for their loudness and side.
bool soundAlike(float heldA, float freqA, Voice a, float heldB, float freqB, Voice b) {
    a.gain = b.gain = 1.0f;
    a.pan = b.pan = 0.0f;
    return heldA == heldB && freqA == freqB && a == b;
}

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
    // The whole note, before its gain and pan.
    std::vector<float> take() {
        std::vector<float> x(n_);
        for (std::size_t j = 0; j < n_; j += filled_) {
            fill();
            std::copy_n(block_.data(), filled_, x.data() + j);
        }
        done_ = n_;
        return x;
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

constexpr float kCeiling = 0.885f;  // a hair under -1 dBFS, leaving room for rounding
constexpr float kKnee = 0.6f * kCeiling;

// Linear up to the knee, then bending smoothly towards the ceiling, which it never passes.
float softKnee(float x) {
    const float m = std::abs(x);
    if (m <= kKnee) return x;
    const float y = kKnee + (kCeiling - kKnee) * std::tanh((m - kKnee) / (kCeiling - kKnee));
    return std::copysign(y, x);
}

// A float stereo bus. A one-shot grows to fit its notes; a loop has a fixed length and wraps
// whatever runs past its end back onto its start, so the seam is like any other sample.
class Mix {
public:
    explicit Mix(int rate, double loopSeconds = 0.0) : rate_(rate), loop_(loopSeconds > 0) {
        if (loop_) resize(sampleAt(loopSeconds));
    }
    std::size_t size() const { return l_.size(); }

    void note(double start, float held, float freq, const Voice& v) {
        NoteVoice nv(held, freq, v, rate_);
        std::size_t i = place(start, nv.length());
        while (nv.left() > 0) {
            // Only a loop wraps: a one-shot was sized to fit.
            const std::size_t run = std::min(nv.left(), l_.size() - i);
            nv.addTo(l_.data() + i, r_.data() + i, run);
            i = (i + run) % l_.size();
        }
    }

    // Adds another bus at a time, e.g. a cached drum hit or a rendered bar; `swap` trades its sides.
    void add(const Mix& other, double start, float gain = 1.0f, bool swap = false) {
        const std::vector<float>& fromL = swap ? other.r_ : other.l_;
        const std::vector<float>& fromR = swap ? other.l_ : other.r_;
        std::size_t i = place(start, other.size());
        for (std::size_t k = 0; k < other.size(); ++k) {
            l_[i] += fromL[k] * gain;
            r_[i] += fromR[k] * gain;
            if (++i == l_.size()) i = 0;
        }
    }

    // Adds another bus with a ping-pong echo: each repeat softer and on the other side.
    void addWithEcho(const Mix& other, double delay, float feedback, int repeats) {
        float g = 1.0f;
        for (int rep = 0; rep <= repeats; ++rep, g *= feedback) add(other, rep * delay, g, rep % 2 == 1);
    }

    // Gain to a common loudness (RMS in dBFS), then a soft knee that never passes -1 dBFS.
    Pcm finish(float loudnessDb) const {
        double energy = 0.0;
        float peak = 1e-9f;
        for (std::size_t k = 0; k < l_.size(); ++k) {
            energy += double(l_[k]) * l_[k] + double(r_[k]) * r_[k];
            peak = std::max({peak, std::abs(l_[k]), std::abs(r_[k])});
        }
        const float rms = static_cast<float>(std::sqrt(energy / std::max<double>(1.0, 2.0 * l_.size()))) + 1e-9f;
        // Let at most a little of the peak into the knee: squashing more would be audible.
        const float gain = std::min(std::pow(10.0f, loudnessDb / 20.0f) / rms, 1.4f * kCeiling / peak);
        Pcm pcm{rate_, 2, {}};
        pcm.samples.resize(2 * l_.size());
        auto quantise = [&](float x) {
            const float y = softKnee(x * gain) * 32767.0f;
            return static_cast<std::int16_t>(y < 0 ? y - 0.5f : y + 0.5f);
        };
        for (std::size_t k = 0; k < l_.size(); ++k) {
            pcm.samples[2 * k] = quantise(l_[k]);
            pcm.samples[2 * k + 1] = quantise(r_[k]);
        }
        return pcm;
    }

private:
    std::size_t sampleAt(double seconds) const { return static_cast<std::size_t>(std::lround(seconds * rate_)); }
    void resize(std::size_t n) {
        l_.resize(n, 0.0f);
        r_.resize(n, 0.0f);
    }
    // First index of an n-sample run starting at `start`, growing a one-shot to hold it.
    std::size_t place(double start, std::size_t n) {
        const std::size_t i = sampleAt(start);
        if (loop_) return i % l_.size();
        if (i + n > l_.size()) resize(i + n);
        return i;
    }

    int rate_;
    bool loop_;
    std::vector<float> l_, r_;
};

// A struck bar or bell: decaying sine partials, the upper ones dying sooner.
void ping(Mix& m, double at, float freq, float decay, float gain, float pan, std::initializer_list<float> ratios) {
    float g = gain, d = decay;
    for (float r : ratios) {
        m.note(at, d, freq * r, Voice{.amp = {0.001f, d, 0.0f, d * 0.3f}, .gain = g, .pan = pan});
        g *= 0.4f;
        d *= 0.6f;
    }
}

// ---- The cues ----

Pcm click(int rate) {
    Mix m(rate);
    m.note(
        0, 0.004f, 0,
        Voice{.wave = Wave::Noise, .amp = {0.0003f, 0.004f, 0.0f, 0.003f}, .gain = 0.5f, .highpass = 3000, .seed = 7});
    m.note(0, 0.012f, 2100, Voice{.amp = {0.0005f, 0.007f, 0.0f, 0.005f}, .gain = 0.8f});
    m.note(0, 0.02f, 1050, Voice{.wave = Wave::Triangle, .amp = {0.0005f, 0.012f, 0.0f, 0.005f}, .gain = 0.4f});
    return m.finish(-17);
}

Pcm start(int rate) {
    Mix m(rate);
    const Voice pluck{.wave = Wave::Square,
                      .amp = {0.002f, 0.12f, 0.3f, 0.04f},
                      .gain = 0.5f,
                      .lowpass = 1500,
                      .sweep = 5000,
                      .sweepEnv = {0.001f, 0.08f, 0.2f, 0.05f}};
    const char* notes[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) {
        Voice v = pluck;
        v.pan = -0.3f + 0.2f * static_cast<float>(i);
        m.note(0.065 * i, 0.06f, hz(notes[i]), v);
    }
    for (const char* n : {"C6", "E6", "G6"})
        m.note(0.26, 0.1f, hz(n),
               Voice{.wave = Wave::Triangle, .amp = {0.005f, 0.1f, 0.6f, 0.035f}, .gain = 0.35f, .vibrato = 0.006f});
    ping(m, 0.26, hz("C7"), 0.1f, 0.25f, 0.3f, {1.0f, 2.76f});
    return m.finish(-16);
}

// "Ta-ta-ta-taaa" in brass over timpani, ending on a full C major chord with a cymbal.
Pcm gameOver(int rate) {
    Mix m(rate);
    const Voice brass{.wave = Wave::Saw,
                      .amp = {0.02f, 0.25f, 0.75f, 0.1f},
                      .gain = 0.3f,
                      .detune = 7,
                      .lowpass = 500,
                      .sweep = 3000,
                      .sweepEnv = {0.04f, 0.3f, 0.45f, 0.15f}};
    struct Hit {
        double at;
        float held;
        std::initializer_list<const char*> notes;
    };
    const Hit hits[] = {{0.00, 0.10f, {"G3", "G4"}},
                        {0.13, 0.10f, {"G3", "G4"}},
                        {0.26, 0.10f, {"G3", "G4"}},
                        {0.39, 0.42f, {"E4", "G4", "C5"}},
                        {0.88, 0.14f, {"G4", "E5"}},
                        {1.05, 0.14f, {"B4", "D5"}},
                        {1.22, 0.95f, {"C4", "E4", "G4", "C5", "E5", "G5"}}};
    for (const Hit& h : hits) {
        float pan = -0.4f;
        for (const char* n : h.notes) {
            Voice v = brass;
            v.pan = pan;
            pan += 0.8f / static_cast<float>(h.notes.size());
            m.note(h.at, h.held, hz(n), v);
        }
    }
    const Voice timpani{.amp = {0.002f, 0.35f, 0.0f, 0.1f}, .gain = 0.9f, .drop = 7, .dropTime = 0.03f};
    for (double at : {0.0, 0.39, 1.22}) m.note(at, 0.3f, hz("C2"), timpani);
    m.note(1.22, 0.9f, hz("C2"),
           Voice{.wave = Wave::Saw, .amp = {0.01f, 0.4f, 0.6f, 0.1f}, .gain = 0.35f, .lowpass = 300});
    m.note(1.22, 0.8f, 0,
           Voice{.wave = Wave::Noise, .amp = {0.002f, 0.5f, 0.0f, 0.15f}, .gain = 0.12f, .highpass = 5000, .seed = 11});
    return m.finish(-15);
}

// Win: a fast bell arpeggio up two octaves, then a shimmering chord.
Pcm virus2(int rate) {
    Mix m(rate);
    const char* run[] = {"C5", "E5", "G5", "C6", "E6", "G6", "C7"};
    for (int i = 0; i < 7; ++i) ping(m, 0.055 * i, hz(run[i]), 0.25f, 0.5f, -0.5f + i / 6.0f, {1.0f, 2.0f, 3.0f});
    for (const char* n : {"C5", "G5", "C6", "E6", "G6"})
        m.note(0.38, 0.55f, hz(n),
               Voice{.wave = Wave::Triangle, .amp = {0.01f, 0.4f, 0.5f, 0.14f}, .gain = 0.22f, .vibrato = 0.008f});
    ping(m, 0.38, hz("C7"), 0.5f, 0.3f, 0.4f, {1.0f, 2.76f, 5.4f});
    return m.finish(-16);
}

// Loss: the sad trombone, each note opening and closing its filter, the last one wobbling.
Pcm badluck1(int rate) {
    Mix m(rate);
    Voice horn{.wave = Wave::Saw,
               .amp = {0.03f, 0.2f, 0.8f, 0.05f},
               .gain = 0.5f,
               .detune = 6,
               .lowpass = 300,
               .sweep = 1400,
               .sweepEnv = {0.12f, 0.15f, 0.3f, 0.1f}};
    const char* notes[] = {"D4", "C#4", "C4", "B3"};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        horn.vibrato = last ? 0.025f : 0.0f;
        horn.sweepEnv = last ? Adsr{0.15f, 0.4f, 0.5f, 0.1f} : Adsr{0.12f, 0.15f, 0.3f, 0.1f};
        m.note(0.32 * i, last ? 0.38f : 0.26f, hz(notes[i]), horn);
    }
    return m.finish(-16);
}

// The wheel and list tick: tiny, so rapid repeats stay distinct.
Pcm mySound1(int rate) {
    Mix m(rate);
    m.note(0, 0.015f, 3000, Voice{.amp = {0.0003f, 0.004f, 0.0f, 0.0035f}});
    m.note(
        0, 0.004f, 0,
        Voice{.wave = Wave::Noise, .amp = {0.0002f, 0.002f, 0.0f, 0.002f}, .gain = 0.3f, .highpass = 4000, .seed = 3});
    return m.finish(-19);
}

// Clock warning: a woodblock knock with a short beep, meant to be heard over the music.
Pcm laikas(int rate) {
    Mix m(rate);
    m.note(0, 0.05f, 1250, Voice{.amp = {0.0005f, 0.025f, 0.0f, 0.012f}, .gain = 0.8f});
    m.note(0, 0.03f, 3100, Voice{.amp = {0.0005f, 0.01f, 0.0f, 0.008f}, .gain = 0.3f});
    m.note(0, 0.07f, hz("A5"),
           Voice{.wave = Wave::Square, .amp = {0.002f, 0.05f, 0.35f, 0.02f}, .gain = 0.3f, .lowpass = 3000});
    return m.finish(-14);
}

// Time up: a beating low buzzer over a gong.
Pcm ggg(int rate) {
    Mix m(rate);
    m.note(
        0, 0.55f, 98,
        Voice{.wave = Wave::Square, .amp = {0.005f, 0.3f, 0.7f, 0.1f}, .gain = 0.45f, .detune = 45, .lowpass = 1400});
    const float partials[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.3f};
    float g = 0.5f;
    for (float p : partials) {
        m.note(0, 0.5f, 110.0f * p, Voice{.amp = {0.002f, 0.5f, 0.0f, 0.12f}, .gain = g});
        g *= 0.7f;
    }
    return m.finish(-15);
}

// Right: "ding-ding", up a fifth.
Pcm d4Taip(int rate) {
    Mix m(rate);
    ping(m, 0.0, hz("C6"), 0.16f, 0.5f, -0.2f, {1.0f, 2.0f, 3.0f});
    ping(m, 0.1, hz("G6"), 0.2f, 0.5f, 0.2f, {1.0f, 2.0f, 3.0f});
    return m.finish(-16);
}

// Wrong: a dull thud with a short low buzz.
Pcm d4Ne(int rate) {
    Mix m(rate);
    m.note(0, 0.14f, 60, Voice{.amp = {0.001f, 0.12f, 0.0f, 0.04f}, .gain = 0.9f, .drop = 12, .dropTime = 0.03f});
    m.note(
        0, 0.14f, 110,
        Voice{.wave = Wave::Square, .amp = {0.005f, 0.1f, 0.5f, 0.04f}, .gain = 0.35f, .detune = 90, .lowpass = 700});
    return m.finish(-15);
}

// Glass: a quick clink, then a scatter of high inharmonic pings.
Pcm stiklas(int rate) {
    Mix m(rate);
    Noise pick(2024);
    m.note(
        0, 0.01f, 0,
        Voice{.wave = Wave::Noise, .amp = {0.0005f, 0.01f, 0.0f, 0.006f}, .gain = 0.35f, .highpass = 3500, .seed = 5});
    const double times[] = {0.0, 0.05, 0.11, 0.17, 0.24, 0.31};
    float gain = 0.5f;
    for (double t : times) {
        ping(m, t, pick.uniform(2600, 5200), pick.uniform(0.08f, 0.13f), gain, pick.uniform(-0.6f, 0.6f),
             {1.0f, 2.32f, 4.25f});
        gain *= 0.8f;
    }
    return m.finish(-17);
}

// ---- The music: 16 bars at 128 BPM, C major, a casual dance groove ----

constexpr double kStep = 60.0 / 128.0 / 4.0;  // a sixteenth
constexpr double kBar = 16 * kStep;

struct Chord {
    std::string_view name;
    int bass;                   // MIDI root in the bass octave
    std::array<int, 3> voices;  // close voicing around middle C, for smooth voice leading
};
const Chord kChords[] = {{"C", 36, {60, 64, 67}},
                         {"G", 43, {59, 62, 67}},
                         {"Am", 45, {60, 64, 69}},
                         {"F", 41, {60, 65, 69}},
                         {"Em", 40, {59, 64, 67}}};
const Chord& chordOf(std::string_view name) {
    return *std::find_if(std::begin(kChords), std::end(kChords), [&](const Chord& c) { return c.name == name; });
}

// Bars 1-8 state the tune, 9-16 answer it; bar 16 sits on G to lead back into bar 1.
const std::string_view kProgression[16] = {"C", "G", "Am", "F",  "C", "G", "Am", "F",
                                           "F", "G", "Em", "Am", "F", "G", "C",  "G"};
// The lead, one bar a line: note:sixteenths, "-" a rest.
const std::string_view kMelody[16] = {
    "E5:3 G5:3 C6:2 B5:2 G5:2 E5:4",      "D5:3 G5:3 B5:2 A5:2 G5:2 D5:4",
    "C5:3 E5:3 A5:2 G5:2 E5:2 C5:2 D5:2", "C5:4 A4:2 C5:2 F5:6 -:2",
    "E5:3 G5:3 C6:2 D6:2 C6:2 G5:4",      "B5:3 D6:3 B5:2 G5:2 A5:2 B5:4",
    "C6:3 B5:3 A5:2 E5:2 G5:2 A5:4",      "A5:2 G5:2 F5:2 E5:2 F5:4 G5:4",
    "A5:4 C6:4 A5:2 F5:2 A5:4",           "B5:4 D6:4 B5:2 G5:2 D5:4",
    "E5:2 G5:2 B5:4 G5:2 B5:2 E6:4",      "C6:3 B5:3 A5:2 E5:8",
    "F5:2 A5:2 C6:4 A5:2 C6:2 F6:4",      "D6:3 C6:3 B5:2 G5:4 D5:4",
    "E5:3 G5:3 C6:4 G5:2 E5:2 C5:2",      "D5:2 -:2 G4:2 B4:2 D5:2 G5:2 F5:2 D5:2",
};

// Every note of one pass of the music, from its start in seconds. The accompaniment, the drums and the lead
// are all plain notes, so the stream needs nothing rendered ahead; the lead's notes also feed its echo.
struct NoteEvent {
    double at;
    float held, freq;
    Voice voice;
    bool echoed = false;
};
using Notes = std::vector<NoteEvent>;

// One bar of accompaniment for a chord: a soft pad, off-beat stabs and a bouncing bass.
void harmonyBar(Notes& out, double t, const Chord& c) {
    const float pans[] = {-0.45f, 0.0f, 0.45f};
    for (std::size_t i = 0; i < 3; ++i) {
        out.push_back({t, static_cast<float>(kBar) - 0.2f, noteHz(c.voices[i]),
                       Voice{.wave = Wave::Triangle,
                             .amp = {0.25f, 0.6f, 0.7f, 0.25f},
                             .gain = 0.16f,
                             .pan = pans[i],
                             .detune = 11}});
        for (int step : {2, 6, 10, 14})
            out.push_back({t + step * kStep, 0.07f, noteHz(c.voices[i] + 12),
                           Voice{.wave = Wave::Saw,
                                 .amp = {0.002f, 0.09f, 0.0f, 0.04f},
                                 .gain = 0.11f,
                                 .pan = -pans[i],
                                 .lowpass = 600,
                                 .sweep = 3500,
                                 .sweepEnv = {0.001f, 0.07f, 0.0f, 0.04f}}});
    }
    struct BassNote {
        int step, length, interval;
    };
    for (const BassNote& b : {BassNote{0, 3, 0}, {3, 2, 0}, {6, 2, 12}, {8, 3, 0}, {11, 2, 0}, {14, 2, 7}}) {
        const double at = t + b.step * kStep;
        const float held = static_cast<float>(b.length * kStep * 0.8);
        const float f = noteHz(c.bass + b.interval);
        out.push_back({at, held, f,
                       Voice{.wave = Wave::Saw,
                             .amp = {0.003f, 0.2f, 0.6f, 0.03f},
                             .gain = 0.3f,
                             .lowpass = 250,
                             .sweep = 900,
                             .sweepEnv = {0.001f, 0.12f, 0.1f, 0.05f}}});
        out.push_back({at, held, f, Voice{.amp = {0.003f, 0.3f, 0.7f, 0.03f}, .gain = 0.35f}});
    }
}

struct Layer {
    float held, freq;
    Voice voice;
};
using Drum = std::vector<Layer>;
void hit(Notes& out, const Drum& drum, double at, float gain) {
    for (const Layer& l : drum) {
        Voice v = l.voice;
        v.gain *= gain;
        out.push_back({at, l.held, l.freq, v});
    }
}

// The lead; its ping-pong echo is the stream's, a delay line fed by these notes.
void melody(Notes& out) {
    const Voice voice{.wave = Wave::Square,
                      .amp = {0.008f, 0.2f, 0.55f, 0.05f},
                      .gain = 0.26f,
                      .lowpass = 2200,
                      .sweep = 2500,
                      .sweepEnv = {0.005f, 0.1f, 0.0f, 0.05f},
                      .vibrato = 0.004f};
    for (int bar = 0; bar < 16; ++bar) {
        int step = 0;
        std::string_view line = kMelody[bar];
        while (!line.empty()) {
            const std::size_t space = line.find(' ');
            const std::string_view token = line.substr(0, space);
            line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
            const std::size_t colon = token.find(':');
            const int length = std::stoi(std::string(token.substr(colon + 1)));
            if (token[0] != '-') {
                const float held = static_cast<float>(length * kStep * 0.85);
                out.push_back({bar * kBar + step * kStep, held, hz(token.substr(0, colon)), voice, true});
            }
            step += length;
        }
    }
}

Notes musicNotes() {
    Notes out;
    for (int bar = 0; bar < 16; ++bar) harmonyBar(out, bar * kBar, chordOf(kProgression[bar]));

    const Drum kick{{0.12f, 48, Voice{.amp = {0.001f, 0.16f, 0.0f, 0.05f}, .drop = 30, .dropTime = 0.03f}},
                    {0.005f, 0,
                     Voice{.wave = Wave::Noise,
                           .amp = {0.0005f, 0.004f, 0.0f, 0.003f},
                           .gain = 0.25f,
                           .lowpass = 5000,
                           .seed = 21}}};
    const Drum snare{{0.06f, 0,
                      Voice{.wave = Wave::Noise,
                            .amp = {0.001f, 0.08f, 0.0f, 0.05f},
                            .gain = 0.6f,
                            .lowpass = 9000,
                            .highpass = 1200,
                            .seed = 22}},
                     {0.04f, 185,
                      Voice{.wave = Wave::Triangle,
                            .amp = {0.001f, 0.05f, 0.0f, 0.03f},
                            .gain = 0.5f,
                            .drop = 7,
                            .dropTime = 0.02f}}};
    const Drum closedHat{
        {0.015f, 0,
         Voice{.wave = Wave::Noise, .amp = {0.0005f, 0.02f, 0.0f, 0.015f}, .pan = 0.3f, .highpass = 7000, .seed = 23}}};
    const Drum openHat{
        {0.06f, 0,
         Voice{.wave = Wave::Noise, .amp = {0.0005f, 0.07f, 0.1f, 0.04f}, .pan = 0.3f, .highpass = 6500, .seed = 24}}};
    const Drum crash{
        {0.8f, 0,
         Voice{.wave = Wave::Noise, .amp = {0.001f, 0.6f, 0.0f, 0.2f}, .pan = -0.3f, .highpass = 4000, .seed = 25}}};

    for (int bar = 0; bar < 16; ++bar) {
        const double t = bar * kBar;
        const bool fill = bar % 8 == 7;
        for (int step = 0; step < 16; step += 4)
            if (!(fill && step == 12)) hit(out, kick, t + step * kStep, 0.75f);
        hit(out, snare, t + 4 * kStep, 0.55f);
        if (fill) {
            const std::pair<int, float> roll[] = {{10, 0.3f}, {12, 0.4f}, {13, 0.45f}, {14, 0.55f}, {15, 0.65f}};
            for (const auto& [step, gain] : roll) hit(out, snare, t + step * kStep, gain);
        } else {
            hit(out, snare, t + 12 * kStep, 0.55f);
        }
        for (int step = 0; step < 16; ++step) {
            if (step % 4 == 2)
                hit(out, openHat, t + step * kStep, 0.16f);
            else
                hit(out, closedHat, t + step * kStep, step % 2 ? 0.1f : 0.14f);
        }
        if (bar == 0 || bar == 8) hit(out, crash, t, 0.16f);
    }
    melody(out);
    std::stable_sort(out.begin(), out.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.at < b.at; });
    return out;
}

// The gain that brings the music to -17 dBFS RMS; the stream cannot measure a whole pass before it plays.
// A test checks it still does.
constexpr float kMusicGain = 0.6633f;
constexpr std::size_t kStreamBlock = 256;
// The lead's echo: every repeat three sixteenths later, softer and on the other side.
constexpr double kEchoDelay = 3 * kStep;
constexpr float kEchoFeedback = 0.3f;

// A note the music plays again and again (a drum, a stab, a chord's pad) is made once, the first time it
// sounds, and replayed at each hit's gain and side: the same samples, for a fraction of the work.
// A take is kept in 16 bits, with room for twice full scale (a highpassed noise overshoots).
constexpr double kReplayedSeconds = 3.0;
constexpr int kReplayedUses = 6;
constexpr float kTakeScale = 16384.0f;
using Take = std::vector<std::int16_t>;
Take keep(const std::vector<float>& x) {
    Take t(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) t[j] = std::int16_t(std::lround(std::clamp(x[j] * kTakeScale, -32767.0f, 32767.0f)));
    return t;
}

// The music, rendered as it plays: the notes that sound in each block, taken up where the last block left
// them. Once the first pass is over every pass sounds the same, the notes ringing over the end included.
class MusicStream final : public PcmStream {
public:
    explicit MusicStream(int rate)
        : rate_(rate),
          notes_(musicNotes()),
          pass_(std::size_t(std::lround(16 * kBar * rate))),
          echo_(2 * std::max<std::size_t>(1, std::size_t(std::lround(kEchoDelay * rate))), 0.0f) {
        starts_.reserve(notes_.size());
        for (const NoteEvent& n : notes_) starts_.push_back(std::min(pass_ - 1, std::size_t(std::lround(n.at * rate))));
        makeReplays();
        live_.reserve(64);
        replaying_.reserve(64);
        for (std::vector<float>* v : {&l_, &r_, &leadL_, &leadR_}) v->resize(kStreamBlock);
    }
    int rate() const override { return rate_; }
    std::size_t passFrames() const override { return pass_; }

    void read(float* out, std::size_t frames) override {
        while (frames > 0) {
            const std::size_t m = std::min(frames, kStreamBlock);
            for (std::vector<float>* v : {&l_, &r_, &leadL_, &leadR_}) std::fill(v->begin(), v->begin() + long(m), 0.0f);
            // Notes that begin within this block join the ones still sounding.
            for (;;) {
                const std::size_t start = passStart_ + starts_[next_];
                if (start >= pos_ + m) break;
                const NoteEvent& n = notes_[next_];
                if (const int t = replayOf_[next_]; t >= 0) {
                    const auto [gl, gr] = panned(n.voice.gain, n.voice.pan);
                    Take& take = takes_[std::size_t(t)];
                    if (take.empty()) take = keep(NoteVoice(n.held, n.freq, n.voice, rate_).take());
                    replaying_.push_back({&take, 0, start - pos_, gl / kTakeScale, gr / kTakeScale});
                } else {
                    live_.push_back({NoteVoice(n.held, n.freq, n.voice, rate_), start - pos_, n.echoed});
                }
                if (++next_ == notes_.size()) next_ = 0, passStart_ += pass_;
            }
            // Summed in the order the notes began, so the blocks a device asks for never change a sample.
            for (Sounding& a : live_) {
                const std::size_t count = std::min(a.voice.left(), m - a.offset);
                float* l = a.echoed ? leadL_.data() : l_.data();
                float* r = a.echoed ? leadR_.data() : r_.data();
                a.voice.addTo(l + a.offset, r + a.offset, count);
                a.offset = 0;
            }
            std::erase_if(live_, [](const Sounding& a) { return a.voice.left() == 0; });
            for (Replaying& p : replaying_) {
                const std::size_t count = std::min(p.take->size() - p.at, m - p.offset);
                const std::int16_t* x = p.take->data() + p.at;
                float* l = l_.data() + p.offset;
                float* r = r_.data() + p.offset;
                for (std::size_t j = 0; j < count; ++j) {
                    l[j] += float(x[j]) * p.gl;
                    r[j] += float(x[j]) * p.gr;
                }
                p.at += count;
                p.offset = 0;
            }
            std::erase_if(replaying_, [](const Replaying& p) { return p.at == p.take->size(); });
            echo(m);
            for (std::size_t j = 0; j < m; ++j) {
                out[2 * j] = softKnee(l_[j] * kMusicGain);
                out[2 * j + 1] = softKnee(r_[j] * kMusicGain);
            }
            out += 2 * m;
            frames -= m;
            pos_ += m;
        }
    }

private:
    struct Sounding {
        NoteVoice voice;
        std::size_t offset;  // where in the current block it begins
        bool echoed;
    };
    struct Replaying {
        const Take* take;
        std::size_t at, offset;
        float gl, gr;
    };

    // Each note heard often enough and not too long is made once; a note that feeds the echo is made live.
    void makeReplays() {
        replayOf_.assign(notes_.size(), -1);
        std::vector<std::size_t> firsts;  // a note of each kind, and how many sound like it
        std::vector<int> uses;
        std::vector<int> kindOf(notes_.size(), -1);
        const auto limit = std::size_t(kReplayedSeconds * rate_);
        for (std::size_t i = 0; i < notes_.size(); ++i) {
            const NoteEvent& n = notes_[i];
            if (n.echoed || NoteVoice(n.held, n.freq, n.voice, rate_).length() > limit) continue;
            std::size_t k = 0;
            while (k < firsts.size() && !soundAlike(n.held, n.freq, n.voice, notes_[firsts[k]].held,
                                                    notes_[firsts[k]].freq, notes_[firsts[k]].voice))
                ++k;
            if (k == firsts.size()) firsts.push_back(i), uses.push_back(0);
            ++uses[k];
            kindOf[i] = int(k);
        }
        std::vector<int> takeOfKind(firsts.size(), -1);
        for (std::size_t k = 0; k < firsts.size(); ++k) {
            if (uses[k] < kReplayedUses) continue;
            takeOfKind[k] = int(takes_.size());
            takes_.emplace_back();  // made when first heard
        }
        for (std::size_t i = 0; i < notes_.size(); ++i)
            if (kindOf[i] >= 0) replayOf_[i] = takeOfKind[std::size_t(kindOf[i])];
    }

    // The lead and its echo onto the bus. The line holds lead plus echo one delay back: each repeat is the
    // one before it, softer and with its sides swapped (a pan mirrored).
    void echo(std::size_t m) {
        const std::size_t length = echo_.size() / 2;
        float* line = echo_.data();
        std::size_t at = echoAt_;
        for (std::size_t j = 0; j < m; ++j) {
            const float sl = leadL_[j] + kEchoFeedback * line[2 * at + 1];
            const float sr = leadR_[j] + kEchoFeedback * line[2 * at];
            line[2 * at] = sl;
            line[2 * at + 1] = sr;
            l_[j] += sl;
            r_[j] += sr;
            if (++at == length) at = 0;
        }
        echoAt_ = at;
    }

    int rate_;
    Notes notes_;
    std::size_t pass_;
    std::vector<std::size_t> starts_;  // sample of each note within a pass
    std::vector<int> replayOf_;        // each note's take, or -1 for a note made as it plays
    std::vector<Take> takes_;
    std::size_t next_ = 0, passStart_ = 0, pos_ = 0;
    std::vector<Sounding> live_;
    std::vector<Replaying> replaying_;
    std::vector<float> l_, r_, leadL_, leadR_;
    std::vector<float> echo_;  // interleaved stereo, one echo delay long
    std::size_t echoAt_ = 0;
};

// The music as one seamless pass: the second pass of the stream, so the first pass's notes ring into it.
Pcm djtrack(int rate) {
    MusicStream stream(rate);
    std::vector<float> out(2 * stream.passFrames());
    stream.read(out.data(), stream.passFrames());
    stream.read(out.data(), stream.passFrames());
    Pcm pcm{rate, 2, {}};
    pcm.samples.resize(out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        const float y = out[k] * 32767.0f;
        pcm.samples[k] = static_cast<std::int16_t>(y < 0 ? y - 0.5f : y + 0.5f);
    }
    return pcm;
}

struct Entry {
    std::string_view name;
    Pcm (*make)(int rate);
};
const Entry kBank[] = {{"click", click},   {"start", start},       {"djtrack", djtrack},   {"gameOver", gameOver},
                       {"virus2", virus2}, {"badluck1", badluck1}, {"mySound1", mySound1}, {"laikas", laikas},
                       {"ggg", ggg},       {"d4Taip", d4Taip},     {"d4Ne", d4Ne},         {"stiklas", stiklas}};

}  // namespace

const std::vector<std::string_view>& soundNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Entry& e : kBank) v.push_back(e.name);
        return v;
    }();
    return names;
}

Pcm synthesize(std::string_view name, int rate) {
    for (const Entry& e : kBank)
        if (e.name == name) return e.make(rate);
    return Pcm{rate, 2, {}};
}

std::unique_ptr<PcmStream> openStream(std::string_view name, int rate) {
    if (name == "djtrack") return std::make_unique<MusicStream>(rate);
    return nullptr;
}

SoundSource soundSource() {
    SoundSource s;
    // The music is made as it plays; the short sounds are made ahead, in a few milliseconds each.
    for (std::string_view n : soundNames())
        if (n != "djtrack") s.names.emplace_back(n);
    s.synthesize = [](const std::string& name, int rate) { return synthesize(name, rate); };
    s.streamed.emplace_back("djtrack");
    s.stream = [](const std::string& name, int rate) { return openStream(name, rate); };
    return s;
}

}  // namespace morvane::assets
