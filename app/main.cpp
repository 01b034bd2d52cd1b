// morvane: the desktop game.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/sdl/sdl_app.hpp"

int main(int argc, char** argv) {
    morvane::DesktopOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: morvane [--help]\n"
                         "A reflex game: find the tile that shows the target's figure before the clock runs out.\n"
                         "Keys: Escape quits, Space shakes (without a motion-sensing controller).\n"
                         "MORVANE_EXIT_AFTER_FIRST_FRAME=1 ends the game once its first frame is shown.\n";
            return 0;
        }
        std::cerr << "morvane: unknown argument " << a << " (see --help)\n";
        return 2;
    }
    const char* once = std::getenv("MORVANE_EXIT_AFTER_FIRST_FRAME");
    options.exitAfterFirstFrame = once && std::strcmp(once, "1") == 0;
    return morvane::runDesktopGame(options);
}
