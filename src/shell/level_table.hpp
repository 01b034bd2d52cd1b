// Which level class stands on which level screen, in the order a run meets them.
#pragma once
#include <string>
#include <vector>

namespace morvane {

struct LevelScreen {
    int screen;
    const char* className;
    const char* instanceName;  // empty: the flow holds the level without a name
};

const std::vector<LevelScreen>& levelScreens();

}  // namespace morvane
