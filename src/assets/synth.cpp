// The toolkit's parts that no stream runs per sample: note names, the sine table, the one-shot bus.
#include "assets/synth.hpp"

#include <string>

namespace morvane::assets::synth {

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

const std::array<float, 2049> kSineTable = [] {
    std::array<float, 2049> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::sin(2.0f * kPi * static_cast<float>(i) / 2048.0f);
    return t;
}();

// Two notes sound alike but for their loudness and side.
bool soundAlike(float heldA, float freqA, Voice a, float heldB, float freqB, Voice b) {
    a.gain = b.gain = 1.0f;
    a.pan = b.pan = 0.0f;
    return heldA == heldB && freqA == freqB && a == b;
}

void Mix::note(double start, float held, float freq, const Voice& v) {
    NoteVoice nv(held, freq, v, rate_);
    const auto at = static_cast<std::size_t>(std::lround(start * rate_));
    if (at + nv.length() > l_.size()) {
        l_.resize(at + nv.length(), 0.0f);
        r_.resize(at + nv.length(), 0.0f);
    }
    nv.addTo(l_.data() + at, r_.data() + at, nv.length());
}

Pcm Mix::finish(float loudnessDb) const {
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

// A struck bar or bell: decaying sine partials, the upper ones dying sooner.
void ping(Mix& m, double at, float freq, float decay, float gain, float pan, std::initializer_list<float> ratios) {
    float g = gain, d = decay;
    for (float r : ratios) {
        m.note(at, d, freq * r, Voice{.amp = {0.001f, d, 0.0f, d * 0.3f}, .gain = g, .pan = pan});
        g *= 0.4f;
        d *= 0.6f;
    }
}

}  // namespace morvane::assets::synth
