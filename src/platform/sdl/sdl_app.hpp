// The desktop game: window, services and the stage loop on SDL2.
#pragma once

namespace morvane {

struct DesktopOptions {
    bool exitAfterFirstFrame = false;  // start-up measurement: end once the first frame is on screen
};

// Runs the game until it exits or its window is closed; the process's exit status.
int runDesktopGame(const DesktopOptions& options);

}  // namespace morvane
