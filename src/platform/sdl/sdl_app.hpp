// The desktop game: window, services and the stage loop on SDL2.
#pragma once
#include <functional>
#include <string>

#include "platform/pcm.hpp"

namespace morvane {

class Stage;

struct DesktopOptions {
    bool exitAfterFirstFrame = false;       // start-up measurement: end once the first frame is on screen
    bool verbose = false;                   // the debug log and the diagnostics on stderr
    std::string frameLog;                   // when set, one line per presented frame goes to this file
    std::function<void(Stage&)> startGame;  // puts the game on the stage
    SoundSource sounds;                     // what the sound bank plays
    // Benches only: where each download really goes (see NetworkLimits::rewrite).
    std::function<std::string(const std::string& url)> rewriteUrl;
};

// Runs the game until it exits or its window is closed; the process's exit status.
int runDesktopGame(const DesktopOptions& options);

}  // namespace morvane
