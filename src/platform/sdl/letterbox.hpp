// The stage fitted into the window's output: offset and scale, and pointer mapping back to the stage.
#pragma once
#include <algorithm>

#include "platform/stage_size.hpp"

namespace morvane {

struct Letterbox {
    double offsetX = 0, offsetY = 0, scale = 1;

    // outW/outH: renderer output in pixels.
    static Letterbox fit(int outW, int outH) {
        Letterbox b;
        if (outW <= 0 || outH <= 0) return b;
        b.scale = std::min(outW / kStageW, outH / kStageH);
        b.offsetX = (outW - kStageW * b.scale) / 2;
        b.offsetY = (outH - kStageH * b.scale) / 2;
        return b;
    }

    // A point in output pixels, in stage coordinates.
    double stageX(double px) const { return (px - offsetX) / scale; }
    double stageY(double py) const { return (py - offsetY) / scale; }
    static bool onStage(double sx, double sy) { return sx >= 0 && sy >= 0 && sx < kStageW && sy < kStageH; }
};

}  // namespace morvane
