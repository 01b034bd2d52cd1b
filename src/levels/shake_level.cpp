// Zaidimas5_45: shaking switches between the target view and the board view.
#include "assets/catalog.hpp"
#include "levels/mechanic_levels.hpp"

namespace morvane {
namespace {

// Over the board's panel, so the target view shows the static where the tiles stood.
constexpr double kBoardCx = 282, kBoardCy = 266.5;

std::vector<Placement> ownClips() {
    return {{"glitch", FrameSet::of({1}), kBoardCx, kBoardCy,
             [](Stage& s) { return std::make_unique<Clip>(s, &assets::art("glitch")); }}};
}

}  // namespace

const LevelDef kZaidimas5_45{"Zaidimas5_45", kFigures2To64, kFigures2To64};

Zaidimas5_45::Zaidimas5_45(Stage& stage) : Level(stage, kZaidimas5_45, ownClips()) {}

void Zaidimas5_45::frameScript(int frame) {
    if (frame == 1) glitch = child("glitch");
    Level::frameScript(frame);
}

void Zaidimas5_45::betweenMarkerHides() { glitch->setVisible(true); }

void Zaidimas5_45::afterTimerCreated() {
    paskutinisPurtimas = 0;
    dreba = 500;
    acc = std::make_unique<Accelerometer>(stage(), *this);
    armShake(false);
    for (Clip* t : f) t->setVisible(false);
}

// The clock counts whole milliseconds, so "more than 500 ms" means 501 or more.
double Zaidimas5_45::nowMs() const { return double(stage().services().clock->nowMs()); }

bool Zaidimas5_45::isShake(double x, double y, double z) const {
    // Only a push along an axis counts, not a pull: -3 g is no shake.
    return nowMs() - paskutinisPurtimas > dreba && (x >= kShakeG || y >= kShakeG || z >= kShakeG);
}

// A shake in one view switches to the other; the clock is read again after the switch.
void Zaidimas5_45::shaken(bool inBoardView, double x, double y, double z) {
    if (!isShake(x, y, z)) return;
    switchView(!inBoardView);
    paskutinisPurtimas = nowMs();
}

void Zaidimas5_45::switchView(bool toBoard) {
    glitch->setVisible(!toBoard);
    seselis->setVisible(!toBoard);
    for (Clip* t : f) t->setVisible(toBoard);
    acc->removeListener(toBoard ? "purtimas" : "purtimas2");
    armShake(toBoard);
}

// purtimas in the target view, purtimas2 in the board view.
void Zaidimas5_45::armShake(bool inBoardView) {
    if (inBoardView)
        acc->addListener("purtimas2", [this](double x, double y, double z) { purtimas2(x, y, z); });
    else
        acc->addListener("purtimas", [this](double x, double y, double z) { purtimas(x, y, z); });
}

}  // namespace morvane
