// The music made as it plays: one second of it, as the sound device asks for it, beside the mixer summing a
// sound made ahead for the same second (the floor: what a device block costs without synthesis); and what a
// late start of the music costs, apart and under the device's lock.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/sounds.hpp"

namespace {

constexpr std::size_t kRate = 44100, kDeviceBlock = 1024;

void BM_MusicSecond(benchmark::State& state) {
    auto music = morvane::assets::openStream("djtrack", kRate);
    std::vector<float> out(2 * kDeviceBlock);
    for (auto _ : state) {
        for (std::size_t done = 0; done < kRate; done += kDeviceBlock) music->read(out.data(), kDeviceBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x real time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicSecond)->Unit(benchmark::kMillisecond);

// The floor: a second of a 16-bit sound made ahead, converted and summed as the mixer does.
void BM_MadeSoundSecond(benchmark::State& state) {
    const morvane::Pcm click = morvane::assets::synthesize("gameOver", kRate);
    std::vector<float> out(2 * kDeviceBlock);
    std::size_t pos = 0;
    const std::size_t frames = click.samples.size() / 2;
    for (auto _ : state) {
        for (std::size_t done = 0; done < kRate; done += kDeviceBlock) {
            for (std::size_t k = 0; k < kDeviceBlock; ++k, pos = (pos + 1) % frames) {
                out[2 * k] += float(click.samples[2 * pos]) * (1.0f / 32768.0f);
                out[2 * k + 1] += float(click.samples[2 * pos + 1]) * (1.0f / 32768.0f);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MadeSoundSecond)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Opening the music: what its first activation costs before the first block.
void BM_MusicOpen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(morvane::assets::openStream("djtrack", kRate));
}
BENCHMARK(BM_MusicOpen)->Unit(benchmark::kMillisecond);

}  // namespace

#if MORVANE_BENCH_MIXER
#include <chrono>

#include "platform/play_count.hpp"
#include "platform/sdl/mix_core.hpp"

namespace {

// The music started five seconds late: the five seconds are made and dropped first, on the thread that asks
// (until they were made under the device's lock, and the device waited that long).
void BM_MusicSkipsFiveSeconds(benchmark::State& state) {
    for (auto _ : state) {
        auto ready = morvane::skipAhead(morvane::assets::openStream("djtrack", kRate), 5 * kRate, morvane::kForever);
        benchmark::DoNotOptimize(ready.stream.get());
    }
}
BENCHMARK(BM_MusicSkipsFiveSeconds)->Unit(benchmark::kMillisecond);

// What the device's lock is held for when that play joins the mix.
void BM_MusicJoinsTheMix(benchmark::State& state) {
    morvane::MixCore core(int(kRate), kDeviceBlock);
    std::vector<morvane::StreamPlay> ended, dropped;
    for (auto _ : state) {
        auto ready = morvane::skipAhead(morvane::assets::openStream("djtrack", kRate), 5 * kRate, morvane::kForever);
        const auto t0 = std::chrono::steady_clock::now();
        core.play(std::move(ready), ended);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        core.stopAll(dropped);
        dropped.clear();
    }
}
// Each iteration makes a stream ahead: a fixed count, since the timed part alone would ask for millions.
BENCHMARK(BM_MusicJoinsTheMix)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
