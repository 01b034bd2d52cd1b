// Zaidimas4_29: the engine with a second timer that turns the target.
#include "levels/mechanic_levels.hpp"

namespace morvane {

const LevelDef kZaidimas4_29{"Zaidimas4_29", kFigures2To64, kFigures2To64, true};

Zaidimas4_29::Zaidimas4_29(Stage& stage) : Level(stage, kZaidimas4_29) {}

void Zaidimas4_29::afterTimerCreated() { filmukasTimer2 = stage().createTimer(*this, kTurnMs); }

void Zaidimas4_29::funkcija1() {
    Level::funkcija1();
    filmukasTimer2->addListener("gogogo2", [this] { gogogo2(); });
    filmukasTimer2->start();
}

// Read back from the target each time, so a display that folds angles turns it the same way.
void Zaidimas4_29::gogogo2() { seselis->setRotation(seselis->rotation() + kTurnDegrees); }

}  // namespace morvane
