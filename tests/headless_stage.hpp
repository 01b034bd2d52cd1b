// The stage most unit tests stand on: the headless backend with its trace, and a stage attached to it.
#pragma once
#include "platform/headless/headless.hpp"
#include "platform/stage.hpp"

namespace morvane::test {

struct HeadlessStage {
    explicit HeadlessStage(double frameRate = 12) : stage(platform.services(), frameRate) { platform.attach(stage); }
    Trace trace;
    HeadlessPlatform platform{1, trace, ""};
    Stage stage;
};

}  // namespace morvane::test
