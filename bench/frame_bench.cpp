// A stage frame on a level screen: advancing the game, and drawing it through the SDL canvas in software.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "sim/sim_driver.hpp"

#ifdef MORVANE_BENCH_CANVAS
#include <SDL.h>

#include "platform/sdl/canvas.hpp"
#endif

namespace {

std::unique_ptr<morvane::SimDriver> levelScreen() {
    morvane::SimOptions o;
    std::ifstream in(MORVANE_DESCRIPTOR);
    std::ostringstream s;
    s << in.rdbuf();
    o.descriptor = s.str();
    auto d = std::make_unique<morvane::SimDriver>(o, [](const std::string&) {});
    for (const char* c : {"frames 60", "activate", "goto 5", "frames 12"}) d->run(c);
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

#ifdef MORVANE_BENCH_CANVAS
// An 800x480 software renderer, as under Xvfb or on a machine without acceleration.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::string font = morvane::findFont();
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw(morvane::SdlCanvas& canvas, morvane::Stage& stage) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        canvas.beginFrame(0, 0, 1);
        stage.render(canvas);
        SDL_RenderPresent(renderer);
    }
};

void BM_RenderLevelFrame(benchmark::State& state) {
    auto d = levelScreen();
    SoftwareTarget t;
    morvane::SdlCanvas canvas(t.renderer, t.font);
    for (auto _ : state) t.draw(canvas, d->stage());
}
BENCHMARK(BM_RenderLevelFrame);

// The same frame on a fresh canvas each time: every kept picture is drawn first, as on a new screen.
void BM_RenderLevelFrameFreshCanvas(benchmark::State& state) {
    auto d = levelScreen();
    SoftwareTarget t;
    for (auto _ : state) {
        morvane::SdlCanvas canvas(t.renderer, t.font);
        t.draw(canvas, d->stage());
    }
}
BENCHMARK(BM_RenderLevelFrameFreshCanvas);

// Frames of a running level: the clock moves, the board and backdrop stay.
void BM_RenderRunningLevel(benchmark::State& state) {
    auto d = levelScreen();
    SoftwareTarget t;
    morvane::SdlCanvas canvas(t.renderer, t.font);
    int n = 0;
    for (auto _ : state) {
        d->stage().runFrames(1);
        t.draw(canvas, d->stage());
        if (++n % kFramesPerVisit == 0) {
            state.PauseTiming();
            d = levelScreen();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RenderRunningLevel);
#endif

}  // namespace
