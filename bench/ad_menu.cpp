// morvane-ad-menu: the desktop game, with its ad server at $AD_SERVER (the loopback server of scripts/bench)
// instead of the build's. It takes the game's own environment and --verbose, and watches its frame loop: a
// timer at the stage's frame period notes the wall-clock time between its ticks on the main menu, and at exit
// it prints
//   morvane-ad-menu: longest-gap-ms G ticks N
// (G: the longest time between two ticks on the menu, how long the player saw no new frame; one period normally).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/sounds.hpp"
#include "build_settings.hpp"
#include "platform/sdl/sdl_app.hpp"
#include "platform/stage.hpp"
#include "shell/game.hpp"

int main(int argc, char** argv) {
    morvane::DesktopOptions options;
    options.verbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    const char* server = std::getenv("AD_SERVER");
    if (!server) {
        std::fprintf(stderr, "usage: AD_SERVER=http://127.0.0.1:PORT morvane-ad-menu [--verbose]\n");
        return 2;
    }
    if (const char* log = std::getenv("MORVANE_FRAME_LOG")) options.frameLog = log;
    options.rewriteUrl = [from = std::string(morvane::settings::kAdServer), to = std::string(server)](const std::string& url) {
        return url.rfind(from, 0) == 0 ? to + url.substr(from.size()) : url;
    };
    options.sounds = morvane::assets::soundSource();
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    static double longestMs = 0;
    static long ticks = 0;
    static bool onMenu = false, lastOnMenu = false;
    options.startGame = [verbose = options.verbose](morvane::Stage& stage) {
        morvane::startGame(stage, [verbose](int screen) {
            onMenu = screen == 2;
            if (verbose) std::fprintf(stderr, "morvane: screen %d\n", screen);
        });
        morvane::Timer* watch = stage.createTimer(stage.root(), 1000.0 / stage.frameRate());
        watch->addListener("watch", [] {
            Clock::time_point now = Clock::now();
            if (onMenu && lastOnMenu) {
                ++ticks;
                longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
            }
            last = now;
            lastOnMenu = onMenu;
        });
        watch->start();
    };
    int status = morvane::runDesktopGame(options);
    std::fprintf(stderr, "morvane-ad-menu: longest-gap-ms %.0f ticks %ld\n", longestMs, ticks);
    return status;
}
