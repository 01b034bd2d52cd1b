// Zaidimas5_45: shaking switches between the target view and the board view.
#include "assets/catalog.hpp"
#include "levels/mechanic_levels.hpp"

namespace morvane {
namespace {

constexpr FigureTable kTable5 = [] {
    FigureTable t{};
    for (int i = 0; i < kTiles; ++i) t[i] = i + 2;
    return t;
}();

// Over the board's panel, so the target view shows the static where the tiles stood.
constexpr double kBoardCx = 282, kBoardCy = 266.5;

std::vector<Placement> ownClips() {
    return {{"glitch", FrameSet::of({1}), kBoardCx, kBoardCy,
             [](Stage& s) { return std::make_unique<Clip>(s, &assets::art("glitch")); }}};
}

}  // namespace

const LevelDef kZaidimas5_45{"Zaidimas5_45", kTable5, kTable5};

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
    acc->addListener("purtimas", [this](double x, double y, double z) { purtimas(x, y, z); });
    for (Clip* t : f) t->setVisible(false);
}

// The clock counts whole milliseconds, so "more than 500 ms" means 501 or more.
double Zaidimas5_45::nowMs() const { return double(stage().services().clock->nowMs()); }

bool Zaidimas5_45::isShake(double x, double y, double z) const {
    // Only a push along an axis counts, not a pull: -3 g is no shake.
    return nowMs() - paskutinisPurtimas > dreba && (x >= kShakeG || y >= kShakeG || z >= kShakeG);
}

void Zaidimas5_45::purtimas(double x, double y, double z) {
    if (!isShake(x, y, z)) return;
    drdrdr();
    paskutinisPurtimas = nowMs();
}

void Zaidimas5_45::drdrdr() {
    glitch->setVisible(false);
    seselis->setVisible(false);
    for (Clip* t : f) t->setVisible(true);
    acc->removeListener("purtimas");
    acc->addListener("purtimas2", [this](double x, double y, double z) { purtimas2(x, y, z); });
}

void Zaidimas5_45::purtimas2(double x, double y, double z) {
    if (!isShake(x, y, z)) return;
    drdrdr2();
    paskutinisPurtimas = nowMs();
}

void Zaidimas5_45::drdrdr2() {
    seselis->setVisible(true);
    glitch->setVisible(true);
    for (Clip* t : f) t->setVisible(false);
    acc->removeListener("purtimas2");
    acc->addListener("purtimas", [this](double x, double y, double z) { purtimas(x, y, z); });
}

}  // namespace morvane
