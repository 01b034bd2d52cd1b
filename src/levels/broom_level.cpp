// Zaidimas9_41 and its broom Symbol21_42: the broom plays and clinks until the attempt ends.
#include <algorithm>

#include "assets/catalog.hpp"
#include "level/screen_flow.hpp"
#include "levels/mechanic_levels.hpp"

namespace morvane {
namespace {

constexpr FigureTable kTable9 = {
    72, 73, 74, 75, 76, 77, 78, 79, 107, 117, 127, 137, 147, 157, 167, 177, 187, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};

// In the right-hand column, in the gap between the target and the lives.
constexpr double kBroomX = 672, kBroomY = 334;

std::vector<Placement> ownClips() {
    return {{"sluota", FrameSet::of({1}), kBroomX, kBroomY,
             [](Stage& s) { return std::make_unique<Symbol21_42>(s); }}};
}

}  // namespace

const LevelDef kZaidimas9_41{"Zaidimas9_41", kTable9, kTable9};

Symbol21_42::Symbol21_42(Stage& stage) : Clip(stage, &assets::art("broom"), kFrames) {}

void Symbol21_42::frameScript(int frame) {
    if (frame == 1) {
        mySoundstiklas = Sound(stage(), "stiklas");
        return;
    }
    if (std::find(kGlassFrames.begin(), kGlassFrames.end(), frame) != kGlassFrames.end()) mySoundstiklas.play();
}

Zaidimas9_41::Zaidimas9_41(Stage& stage) : Level(stage, kZaidimas9_41, ownClips()) {}

void Zaidimas9_41::frameScript(int frame) {
    if (frame == 1) sluota = child("sluota");
    Level::frameScript(frame);
}

// Reached the way the level finds it on screen: the screen flow names this level zaidimas9.
void Zaidimas9_41::stopBroom() {
    auto* flow = dynamic_cast<ScreenFlow*>(parent());
    auto* self = flow ? dynamic_cast<Zaidimas9_41*>(flow->zaidimas9()) : nullptr;
    if (self && self->sluota) self->sluota->gotoAndStop(1);
}

}  // namespace morvane
