// morvane-desktop-run: a whole scenario (by default all twelve levels won in one run) through the desktop's
// drawing and sound: the game on the scenario driver, every stage frame drawn by the SDL canvas into a real
// window on the renderer the game would pick and presented when it changed, every sound the game plays played
// by the real sound bank; pictures asked for ahead are drawn between frames, untimed, as the game draws them
// while it would sleep. It runs as fast as it can draw, then prints what it cost:
//   frames N presented P render-median-us M render-p99-us Q level-presented L level-median-us .. level-p99-us ..
//   present-median-us .. peak-rss-kib R threads T
// (render: drawing a frame; present: handing it to the display; level-: the frames drawn on a level screen)
// usage: morvane-desktop-run [SCRIPT [SEED]]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sounds.hpp"
#include "platform/display_digest.hpp"
#include "platform/sdl/allocator.hpp"
#include "platform/sdl/canvas.hpp"
#include "platform/sdl/fonts.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/device_sound_bank.hpp"
#include "platform/sdl/renderer_choice.hpp"
#include "platform/sdl/sdl_app.hpp"
#include "platform/stage_size.hpp"
#include "sim/sim_driver.hpp"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

long statusKib(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

double micros() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "sound NAME from=MS loops=N" as the bank's play.
void playLine(morvane::DeviceSoundBank& bank, const std::string& line) {
    std::istringstream in(line.substr(6));
    std::string name, word;
    in >> name;
    double from = 0;
    long loops = 0;
    while (in >> word) {
        if (word.rfind("from=", 0) == 0) from = std::atof(word.c_str() + 5);
        if (word.rfind("loops=", 0) == 0) loops = std::atol(word.c_str() + 6);
    }
    bank.play(name, from, std::int32_t(loops));
}

}  // namespace

int main(int argc, char** argv) {
    morvane::tuneAllocator();
    std::string script = argc > 1 ? argv[1] : MORVANE_SCENARIO;
    std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 12;
    morvane::RendererChoice choice = morvane::chooseRenderer(morvane::gatherRendererFacts());
    if (choice.kind == morvane::RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "morvane-desktop-run: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Morvane run", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(morvane::kStageW), int(morvane::kStageH), 0);
    SDL_Renderer* renderer = window ? morvane::createChosenRenderer(window, choice) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "morvane-desktop-run: %s\n", SDL_GetError());
        return 1;
    }
    {
        morvane::SdlCanvas canvas(renderer, morvane::findFont());
        morvane::DeviceSoundBank bank(morvane::assets::soundSource());
        morvane::SimOptions o;
        o.seed = seed;
        o.descriptor = readFile(MORVANE_DESCRIPTOR);
        o.baseDir = std::filesystem::path(script).parent_path().string();
        int screen = 0;
        morvane::SimDriver sim(o, [&bank, &screen](const std::string& l) {
            if (l.rfind("sound ", 0) == 0) playLine(bank, l);
            if (l == "stopall") bank.stopAll();
            if (l.rfind("screen ", 0) == 0) screen = std::atoi(l.c_str() + 7);
        });
        auto onLevel = [&screen] {
            for (int s : {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 30, 32})
                if (s == screen) return true;
            return false;
        };
        std::vector<double> renderUs, levelUs, presentUs;
        std::uint64_t shown = 0, frames = 0;
        bool any = false;
        auto draw = [&] {
            ++frames;
            std::uint64_t d = morvane::displayDigest(sim.stage().root());
            if (any && d == shown) return;
            double a = micros();
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            canvas.beginFrame(0, 0, 1);
            sim.stage().render(canvas);
            SDL_RenderFlush(renderer);
            double drawn = micros();
            SDL_RenderPresent(renderer);
            presentUs.push_back(micros() - drawn);
            renderUs.push_back(drawn - a);
            if (onLevel()) levelUs.push_back(renderUs.back());
            shown = d;
            any = true;
            // As the game does between frames, untimed: it would sleep there otherwise.
            canvas.drawAhead(SDL_GetTicks64() + 40);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
        };
        draw();
        std::istringstream lines(readFile(script));
        const double frameMs = 1000.0 / sim.stage().frameRate();
        for (std::string line; std::getline(lines, line) && !sim.ended();) {
            bank.poll();
            // Frames and waits go one stage frame at a time, each drawn as the game would draw it.
            std::istringstream words(line);
            std::string cmd;
            long n = 0;
            words >> cmd >> n;
            if (cmd == "frames" && n > 0) {
                for (long k = 0; k < n && !sim.ended(); ++k) {
                    sim.run("frames 1");
                    draw();
                }
            } else if (cmd == "ms" && n > 0) {
                for (double left = double(n); left > 0 && !sim.ended(); left -= frameMs) {
                    sim.run("ms " + std::to_string(std::min(left, frameMs)));
                    draw();
                }
            } else {
                sim.run(line);
                draw();
            }
        }
        auto at = [](std::vector<double>& v, double q) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[std::size_t(q * double(v.size() - 1))];
        };
        std::printf(
            "frames %llu presented %zu render-median-us %.0f render-p99-us %.0f level-presented %zu "
            "level-median-us %.0f level-p99-us %.0f present-median-us %.0f peak-rss-kib %ld threads %ld\n",
            (unsigned long long)frames, renderUs.size(), at(renderUs, 0.5), at(renderUs, 0.99), levelUs.size(),
            at(levelUs, 0.5), at(levelUs, 0.99), at(presentUs, 0.5), statusKib("VmHWM:"), statusKib("Threads:"));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
