// morvane: the desktop game. Wires the game and its sounds to the desktop backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "assets/sounds.hpp"
#include "platform/sdl/sdl_app.hpp"
#include "shell/game.hpp"

int main(int argc, char** argv) {
    morvane::DesktopOptions options;
    // The first --help or unknown argument ends the run on the spot, so order matters: --verbose
    // --help exits with 0, while --foo --help exits with 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: morvane [--verbose] [--help]\n"
                         "A reflex game: find the tile that shows the target's figure before the clock runs out.\n"
                         "Keys: Escape quits, Space shakes (without a motion-sensing controller).\n"
                         "--verbose writes the debug log, the diagnostics and every screen entered to stderr.\n"
                         "MORVANE_RENDERER=software|accelerated overrides the renderer the game picks.\n"
                         "MORVANE_EXIT_AFTER_FIRST_FRAME=1 ends the game once its first frame is shown.\n"
                         "MORVANE_FRAME_LOG=FILE writes stage ms, update and render microseconds of each shown frame.\n";
            return 0;
        }
        if (a == "--verbose" || a == "-v") {
            options.verbose = true;
            continue;
        }
        std::cerr << "morvane: unknown argument " << a << " (see --help)\n";
        return 2;
    }
    const char* once = std::getenv("MORVANE_EXIT_AFTER_FIRST_FRAME");
    // Only the exact text 1 turns this on. The null test comes first because getenv returns null
    // for an unset variable, which strcmp must not be given.
    options.exitAfterFirstFrame = once && std::strcmp(once, "1") == 0;
    if (const char* log = std::getenv("MORVANE_FRAME_LOG")) options.frameLog = log;
    options.sounds = morvane::assets::soundSource();
    // The callable is stored in options itself, so it takes its own copy of the verbose flag
    // instead of a reference back into options. It is set after the arguments are parsed, or the
    // flag would be copied too early.
    options.startGame = [verbose = options.verbose](morvane::Stage& stage) {
        // Without --verbose this stays an empty function, and startGame is given that.
        std::function<void(int)> onScreen;
        if (verbose) onScreen = [](int screen) { std::fprintf(stderr, "morvane: screen %d\n", screen); };
        morvane::startGame(stage, std::move(onScreen));
    };
    return morvane::runDesktopGame(options);
}
