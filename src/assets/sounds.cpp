// The sound bank: one short generator per named sound, made with the synthesis toolkit, and the music.
#include "assets/sounds.hpp"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/music.hpp"
#include "assets/synth.hpp"

namespace morvane::assets {
namespace {

using namespace synth;

// Builds each short sound from nothing: a generator places notes on a Mix at start times in
// seconds, and finish levels the bus and converts it to 16-bit stereo. kBank ties names to
// generators; soundNames and synthesize both read it, and soundSource wraps them for the platform
// side. The music sits in the same table but can also be opened as a stream. Generators keep no
// state between calls and their noise seeds are fixed, so the same rate gives the same samples.
Pcm click(int rate) {
    Mix m(rate);
    // Noise ignores pitch, hence the frequency of 0; the highpass alone gives the burst its
    // colour.
    m.note(
        0, 0.004f, 0,
        Voice{.wave = Wave::Noise, .amp = {0.0003f, 0.004f, 0.0f, 0.003f}, .gain = 0.5f, .highpass = 3000, .seed = 7});
    m.note(0, 0.012f, 2100, Voice{.amp = {0.0005f, 0.007f, 0.0f, 0.005f}, .gain = 0.8f});
    m.note(0, 0.02f, 1050, Voice{.wave = Wave::Triangle, .amp = {0.0005f, 0.012f, 0.0f, 0.005f}, .gain = 0.4f});
    // The argument is an RMS target in dBFS over the whole clip, so note gains only set the
    // balance within a sound. A very peaky clip can land below the target, because finish also
    // limits the gain by the peak.
    return m.finish(-17);
}

Pcm start(int rate) {
    Mix m(rate);
    // The filter opens to 1500 + 5000 = 6500 Hz at the top of the sweep, then closes towards 1500
    // + 5000 * 0.2 = 2500 Hz.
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
    // The chord enters at 0.26 s, which is 4 * 0.065, the next step of the run; change the two
    // together.
    for (const char* n : {"C6", "E6", "G6"})
        m.note(0.26, 0.1f, hz(n),
               Voice{.wave = Wave::Triangle, .amp = {0.005f, 0.1f, 0.6f, 0.035f}, .gain = 0.35f, .vibrato = 0.006f});
    ping(m, 0.26, hz("C7"), 0.1f, 0.25f, 0.3f, {1.0f, 2.76f});
    return m.finish(-16);
}

// "Ta-ta-ta-taaa" in brass over timpani, ending on a full C major chord with a cymbal.
Pcm gameOver(int rate) {
    Mix m(rate);
    // Seven cents puts the second oscillator about 1.6 Hz above G4's 392 Hz, a slow beat that
    // thickens the tone.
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
        // The list does not own its array of names, which lives only as long as hits; don't keep a
        // Hit beyond it.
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
    // Each stroke starts 7 semitones high, near 98 Hz, and settles on C2's 65 Hz; after 0.03 s
    // about 2.6 semitones remain.
    const Voice timpani{.amp = {0.002f, 0.35f, 0.0f, 0.1f}, .gain = 0.9f, .drop = 7, .dropTime = 0.03f};
    // These times repeat the first, fourth and last entries of hits, so retiming the brass means
    // retiming them too.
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
        // Vibrato is a frequency ratio: 0.025 swings the last note about 43 cents each way.
        horn.vibrato = last ? 0.025f : 0.0f;
        horn.sweepEnv = last ? Adsr{0.15f, 0.4f, 0.5f, 0.1f} : Adsr{0.12f, 0.15f, 0.3f, 0.1f};
        m.note(0.32 * i, last ? 0.38f : 0.26f, hz(notes[i]), horn);
    }
    return m.finish(-16);
}

// The wheel and list tick: tiny, so rapid repeats stay distinct.
Pcm mySound1(int rate) {
    Mix m(rate);
    // A note lasts its held time plus four times its release, here 0.015 + 0.014 = 0.029 s.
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
    // 45 cents above 98 Hz is about 100.6 Hz, so the two oscillators beat some 2.6 times a second.
    m.note(
        0, 0.55f, 98,
        Voice{.wave = Wave::Square, .amp = {0.005f, 0.3f, 0.7f, 0.1f}, .gain = 0.45f, .detune = 45, .lowpass = 1400});
    // The non-integer ratios make it metallic. Unlike in ping, all partials share one decay and
    // only their gain falls, from 0.5 to about 0.12.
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
    // A 12-semitone drop starts the thud at 120 Hz, an octave above where it settles.
    m.note(0, 0.14f, 60, Voice{.amp = {0.001f, 0.12f, 0.0f, 0.04f}, .gain = 0.9f, .drop = 12, .dropTime = 0.03f});
    m.note(
        0, 0.14f, 110,
        Voice{.wave = Wave::Square, .amp = {0.005f, 0.1f, 0.5f, 0.04f}, .gain = 0.35f, .detune = 90, .lowpass = 700});
    return m.finish(-15);
}

// Glass: a quick clink, then a scatter of high inharmonic pings.
Pcm stiklas(int rate) {
    Mix m(rate);
    // The seed fixes the whole scatter; adding or removing a draw changes every ping after it.
    Noise pick(2024);
    m.note(
        0, 0.01f, 0,
        Voice{.wave = Wave::Noise, .amp = {0.0005f, 0.01f, 0.0f, 0.006f}, .gain = 0.35f, .highpass = 3500, .seed = 5});
    const double times[] = {0.0, 0.05, 0.11, 0.17, 0.24, 0.31};
    float gain = 0.5f;
    for (double t : times) {
        // A draw near 5200 Hz puts the 4.25 partial at about 22100 Hz; NoteVoice caps pitch at
        // 0.49 of the rate, 21609 Hz at 44100.
        ping(m, t, pick.uniform(2600, 5200), pick.uniform(0.08f, 0.13f), gain, pick.uniform(-0.6f, 0.6f),
             {1.0f, 2.32f, 4.25f});
        gain *= 0.8f;
    }
    return m.finish(-17);
}

struct Entry {
    std::string_view name;
    Pcm (*make)(int rate);
};
// Table order is the order soundNames reports, and with a duplicate name synthesize would use the
// first entry.
const Entry kBank[] = {{"click", click},   {"start", start},       {"djtrack", musicPass},   {"gameOver", gameOver},
                       {"virus2", virus2}, {"badluck1", badluck1}, {"mySound1", mySound1}, {"laikas", laikas},
                       {"ggg", ggg},       {"d4Taip", d4Taip},     {"d4Ne", d4Ne},         {"stiklas", stiklas}};

}  // namespace

const std::vector<std::string_view>& soundNames() {
    // Built once, on the first call, so the returned reference stays valid; the views point at
    // string literals in kBank.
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
    // Matching is exact and case-sensitive, and a miss still carries the rate and two channels,
    // just no samples.
    return Pcm{rate, 2, {}};
}

std::unique_ptr<PcmStream> openStream(std::string_view name, int rate) {
    // "djtrack" is also spelled out in kBank and twice in soundSource; renaming it means changing
    // all of them.
    if (name == "djtrack") return musicStream(rate);
    return nullptr;
}

SoundSource soundSource() {
    SoundSource s;
    // The music is made as it plays; the short sounds are made ahead, in a few milliseconds each.
    for (std::string_view n : soundNames())
        if (n != "djtrack") s.names.emplace_back(n);
    // The lambdas capture nothing, and the name is only compared during the call, so no view of it
    // is kept.
    s.synthesize = [](const std::string& name, int rate) { return synthesize(name, rate); };
    // The music is listed only as streamed, though the synthesize callback would still render one
    // pass of it if asked by name.
    s.streamed.emplace_back("djtrack");
    s.stream = [](const std::string& name, int rate) { return openStream(name, rate); };
    return s;
}

}  // namespace morvane::assets
