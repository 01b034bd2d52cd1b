// A stage frame on a level screen: advancing the game, and drawing it through the SDL canvas in software.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/sim_driver.hpp"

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
void BM_RenderLevelFrame(benchmark::State& state) {
    auto d = levelScreen();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        morvane::SdlCanvas canvas(r, morvane::findFont());
        for (auto _ : state) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            canvas.beginFrame(0, 0, 1);
            d->stage().render(canvas);
            SDL_RenderPresent(r);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RenderLevelFrame);

// The same frame on a fresh canvas each time: every kept picture is drawn first, as on a new screen.
void BM_RenderLevelFrameFreshCanvas(benchmark::State& state) {
    auto d = levelScreen();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    std::string font = morvane::findFont();
    for (auto _ : state) {
        morvane::SdlCanvas canvas(r, font);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        canvas.beginFrame(0, 0, 1);
        d->stage().render(canvas);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RenderLevelFrameFreshCanvas);

// Frames of a running level: the clock moves, the board and backdrop stay.
void BM_RenderRunningLevel(benchmark::State& state) {
    auto d = levelScreen();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        morvane::SdlCanvas canvas(r, morvane::findFont());
        int n = 0;
        for (auto _ : state) {
            d->stage().runFrames(1);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            canvas.beginFrame(0, 0, 1);
            d->stage().render(canvas);
            SDL_RenderPresent(r);
            if (++n % kFramesPerVisit == 0) {
                state.PauseTiming();
                d = levelScreen();
                state.ResumeTiming();
            }
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RenderRunningLevel);
#endif

}  // namespace
