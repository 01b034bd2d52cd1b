// A stage frame on a level screen: advancing the game, its display digest, and drawing it through the SDL
// canvas in software.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/display_digest.hpp"
#include "platform/stage_size.hpp"
#include "sim/sim_driver.hpp"

#ifdef MORVANE_BENCH_CANVAS
#include "platform/sdl/software_target.hpp"
#endif

namespace {

// Level 1 by default; screen 13 is level 5, whose target turns.
std::unique_ptr<morvane::SimDriver> levelScreen(int screen = 5) {
    morvane::SimOptions o;
    std::ifstream in(MORVANE_DESCRIPTOR);
    std::ostringstream s;
    s << in.rdbuf();
    o.descriptor = s.str();
    auto d = std::make_unique<morvane::SimDriver>(o, [](const std::string&) {});
    for (const std::string& c : {std::string("frames 60"), std::string("activate"), "goto " + std::to_string(screen),
                                 std::string("frames 12")})
        d->run(c);
    return d;
}

// The level's clock leaves the screen after some frames: start it again now and then, untimed.
constexpr int kFramesPerVisit = 100;

void BM_LevelFrame(benchmark::State& state) {
    auto d = levelScreen();
    int n = 0;
    for (auto _ : state) {
        d->stage().runFrames(1);
        if (++n % kFramesPerVisit == 0) {
            state.PauseTiming();
            d = levelScreen();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFrame);

// The fingerprint the desktop takes after every wake to decide whether to present: beside a frame's update.
void BM_LevelDigest(benchmark::State& state) {
    auto d = levelScreen();
    for (auto _ : state) benchmark::DoNotOptimize(morvane::displayDigest(d->stage().root()));
}
BENCHMARK(BM_LevelDigest);

#ifdef MORVANE_BENCH_CANVAS
constexpr int kW = int(morvane::kStageW), kH = int(morvane::kStageH);

void BM_RenderLevelFrame(benchmark::State& state) {
    auto d = levelScreen();
    morvane::SoftwareTarget t(kW, kH);
    morvane::SdlCanvas canvas(t.renderer(), t.font());
    for (auto _ : state) t.draw(canvas, d->stage());
}
BENCHMARK(BM_RenderLevelFrame);

// The same frame on a fresh canvas each time: every kept picture is drawn first, as on a new screen.
void BM_RenderLevelFrameFreshCanvas(benchmark::State& state) {
    auto d = levelScreen();
    morvane::SoftwareTarget t(kW, kH);
    for (auto _ : state) {
        morvane::SdlCanvas canvas(t.renderer(), t.font());
        t.draw(canvas, d->stage());
    }
}
BENCHMARK(BM_RenderLevelFrameFreshCanvas);

// Frames of a running level: the clock moves, the board and backdrop stay. On level 5 the target turns too.
void BM_RenderRunningLevel(benchmark::State& state) {
    const int screen = int(state.range(0));
    auto d = levelScreen(screen);
    morvane::SoftwareTarget t(kW, kH);
    morvane::SdlCanvas canvas(t.renderer(), t.font());
    int n = 0;
    for (auto _ : state) {
        d->stage().runFrames(1);
        t.draw(canvas, d->stage());
        if (++n % kFramesPerVisit == 0) {
            state.PauseTiming();
            d = levelScreen(screen);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RenderRunningLevel)->Arg(5)->Arg(13);
#endif

}  // namespace
