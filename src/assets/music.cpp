// The music: 16 bars at 128 BPM, C major, a casual dance groove. Its score as notes, and the stream that
// renders them as it plays.
#include "assets/music.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/synth.hpp"

namespace morvane::assets {
namespace {

using namespace synth;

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

// A note the music plays again and again (a drum, a stab, a chord's pad) is made once and replayed at each
// hit's gain and side: the same samples, for a fraction of the work. A take is kept in 16 bits, with room for
// twice full scale (a highpassed noise overshoots).
constexpr double kReplayedSeconds = 3.0;
constexpr int kReplayedUses = 6;
constexpr float kTakeScale = 16384.0f;
using Take = std::vector<std::int16_t>;

// The music in samples at one rate: its notes, where each begins within a pass, and the takes. Every stream
// at that rate reads the same one, made when the first of them opens, so the device's thread only sums.
struct Score {
    explicit Score(int rate);
    Notes notes;
    std::size_t pass;
    std::vector<std::size_t> starts;  // sample of each note within a pass
    std::vector<int> replayOf;        // each note's take, or -1 for a note made as it plays
    std::vector<Take> takes;
    std::size_t replayed = 0;         // notes replayed from a take
};

// Each note heard often enough and not too long is made once; a note that feeds the echo is made live.
Score::Score(int rate) : notes(musicNotes()), pass(std::size_t(std::lround(16 * kBar * rate))) {
    starts.reserve(notes.size());
    for (const NoteEvent& n : notes) starts.push_back(std::min(pass - 1, std::size_t(std::lround(n.at * rate))));
    replayOf.assign(notes.size(), -1);
    std::vector<std::size_t> firsts;  // a note of each kind, and how many sound like it
    std::vector<int> uses;
    std::vector<int> kindOf(notes.size(), -1);
    const auto limit = std::size_t(kReplayedSeconds * rate);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NoteEvent& n = notes[i];
        if (n.echoed || NoteVoice(n.held, n.freq, n.voice, rate).length() > limit) continue;
        std::size_t k = 0;
        while (k < firsts.size() && !soundAlike(n.held, n.freq, n.voice, notes[firsts[k]].held,
                                                notes[firsts[k]].freq, notes[firsts[k]].voice))
            ++k;
        if (k == firsts.size()) firsts.push_back(i), uses.push_back(0);
        ++uses[k];
        kindOf[i] = int(k);
    }
    std::vector<int> takeOfKind(firsts.size(), -1);
    for (std::size_t k = 0; k < firsts.size(); ++k) {
        if (uses[k] < kReplayedUses) continue;
        takeOfKind[k] = int(takes.size());
        const NoteEvent& n = notes[firsts[k]];
        NoteVoice voice(n.held, n.freq, n.voice, rate);
        Take& take = takes.emplace_back();
        take.reserve(voice.length());
        voice.take([&](const float* x, std::size_t count) {
            for (std::size_t j = 0; j < count; ++j)
                take.push_back(std::int16_t(std::lround(std::clamp(x[j] * kTakeScale, -32767.0f, 32767.0f))));
        });
    }
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (kindOf[i] >= 0) replayOf[i] = takeOfKind[std::size_t(kindOf[i])], ++replayed;
}

// The score at rate, made once and kept: the music opens anew each time the sound is switched back on or the
// window comes back.
std::shared_ptr<const Score> scoreAt(int rate) {
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const Score>> scores;
    const std::lock_guard<std::mutex> held(lock);
    std::shared_ptr<const Score>& score = scores[rate];
    if (!score) score = std::make_shared<const Score>(rate);
    return score;
}

// The music, rendered as it plays: the notes that sound in each block, taken up where the last block left
// them. Once the first pass is over every pass sounds the same, the notes ringing over the end included.
class MusicStream final : public PcmStream {
public:
    explicit MusicStream(int rate)
        : rate_(rate),
          score_(scoreAt(rate)),
          echo_(2 * std::max<std::size_t>(1, std::size_t(std::lround(kEchoDelay * rate))), 0.0f) {
        // No note outlasts a pass, so each sounds once at a time at most: room for all of them is all a
        // block can ever need.
        replaying_.reserve(score_->replayed);
        live_.reserve(score_->notes.size() - score_->replayed);
        for (std::vector<float>* v : {&l_, &r_, &leadL_, &leadR_}) v->resize(kStreamBlock);
    }
    int rate() const override { return rate_; }
    std::size_t passFrames() const override { return score_->pass; }

    void read(float* out, std::size_t frames) override {
        while (frames > 0) {
            const std::size_t m = std::min(frames, kStreamBlock);
            for (std::vector<float>* v : {&l_, &r_, &leadL_, &leadR_}) std::fill(v->begin(), v->begin() + long(m), 0.0f);
            // Notes that begin within this block join the ones still sounding.
            for (;;) {
                const Score& score = *score_;
                const std::size_t start = passStart_ + score.starts[next_];
                if (start >= pos_ + m) break;
                const NoteEvent& n = score.notes[next_];
                if (const int t = score.replayOf[next_]; t >= 0) {
                    const auto [gl, gr] = panned(n.voice.gain, n.voice.pan);
                    replaying_.push_back({&score.takes[std::size_t(t)], 0, start - pos_, gl / kTakeScale, gr / kTakeScale});
                } else {
                    live_.push_back({NoteVoice(n.held, n.freq, n.voice, rate_), start - pos_, n.echoed});
                }
                if (++next_ == score.notes.size()) next_ = 0, passStart_ += score.pass;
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
    std::shared_ptr<const Score> score_;
    std::size_t next_ = 0, passStart_ = 0, pos_ = 0;
    std::vector<Sounding> live_;
    std::vector<Replaying> replaying_;
    std::vector<float> l_, r_, leadL_, leadR_;
    std::vector<float> echo_;  // interleaved stereo, one echo delay long
    std::size_t echoAt_ = 0;
};

}  // namespace

// The music as one seamless pass: the second pass of the stream, so the first pass's notes ring into it.
Pcm musicPass(int rate) {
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

std::unique_ptr<PcmStream> musicStream(int rate) { return std::make_unique<MusicStream>(rate); }

}  // namespace morvane::assets
