// morvane-bare: the floor the game is measured against. A bare SDL2 window on the renderer the game would pick,
// cleared and presented: once and again only when the window needs it, or --fps N times a second.
// MORVANE_EXIT_AFTER_FIRST_FRAME=1 ends it once the first frame is up; MORVANE_FRAME_LOG=FILE writes one line
// per presented frame (ms since start, 0, microseconds to clear and present), as the game's log does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/renderer_choice.hpp"
#include "platform/stage_size.hpp"

namespace {

// Steady, so clock changes don't disturb it; only differences between two readings mean anything.
double micros() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    double fps = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
            fps = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: morvane-bare [--fps N]\n");
            return 2;
        }
    }
    // Taken before the renderer is chosen and SDL starts, so the times in the log include
    // start-up.
    const double t0 = micros();
    morvane::RendererChoice choice = morvane::chooseRenderer(morvane::gatherRendererFacts());
    // Set before the window exists, so that it is in force when SDL sets up the window's
    // framebuffer.
    if (choice.kind == morvane::RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "morvane-bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Morvane bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(morvane::kStageW), int(morvane::kStageH), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // A failed window skips this call, so one test covers both failures and SDL_GetError still
    // holds the window's message.
    SDL_Renderer* renderer = window ? morvane::createChosenRenderer(window, choice) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "morvane-bare: %s\n", SDL_GetError());
        return 1;
    }
    std::FILE* log = nullptr;
    // If the file cannot be opened, log stays null and the frames go unlogged.
    if (const char* path = std::getenv("MORVANE_FRAME_LOG")) log = std::fopen(path, "w");
    const char* once = std::getenv("MORVANE_EXIT_AFTER_FIRST_FRAME");
    const bool exitAfterFirst = once && std::strcmp(once, "1") == 0;
    int frame = 0;
    auto present = [&] {
        const double a = micros();
        // Blue runs from 0x30 to 0x3f and starts over at the 17th frame, so consecutive frames
        // differ in colour.
        SDL_SetRenderDrawColor(renderer, 0x10, 0x10, 0x30 + (frame++ & 15), 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (log) {
            // Flushed line by line, so the log is complete up to the last frame however the
            // process ends.
            std::fprintf(log, "%.0f 0 %.0f\n", (a - t0) / 1000, micros() - a);
            std::fflush(log);
        }
    };
    present();
    if (exitAfterFirst) {
        // _Exit skips the normal clean-up and may leave stdio buffers unwritten, so they are
        // flushed first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "morvane-bare: shown, renderer %s (%s)\n", info.name ? info.name : "?", choice.why.c_str());
    // In microseconds: 50 fps gives 20000. Zero means no timed frames.
    const double period = fps > 0 ? 1e6 / fps : 0;
    double next = micros() + period;
    for (bool running = true; running;) {
        int waitMs = -1;
        // A negative wait means block until an event, so an overdue frame is clamped to 0. Part
        // milliseconds are cut off: with 0.7 ms left the loop polls until the frame is due.
        if (period > 0) waitMs = int(std::max(0.0, (next - micros()) / 1000));
        SDL_Event e;
        bool got = waitMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, waitMs);
        bool again = false;
        // Empties the queue before drawing, so a burst of expose and resize events costs one
        // frame.
        while (got) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running = false;
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                again = true;
            got = SDL_PollEvent(&e);
        }
        if (period > 0 && micros() >= next) {
            again = true;
            // Counted from the old deadline, not from now, so small delays don't lower the rate;
            // after a long one, the missed frames follow without a wait.
            next += period;
        }
        if (running && again) present();
    }
    if (log) std::fclose(log);
    // The renderer draws into the window, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
