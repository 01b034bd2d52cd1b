// The level engine: one attempt at a level, from the shuffled board and the 700 ms start to success or game over.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level/level_host.hpp"
#include "level/level_view.hpp"
#include "platform/stage.hpp"

namespace morvane {

inline constexpr int kTiles = 63;
using FigureTable = std::array<int, kTiles>;

// What makes one level class differ from another in the engine: its name and its two tables.
struct LevelDef {
    const char* className;
    FigureTable board;   // Figura
    FigureTable target;  // Figura2
    bool roundTarget = false;  // a target that turns is drawn round, so its footprint stays put
};

class Level : public Clip, public LevelHost, public LevelView {
public:
    // aboveBoard: a level's own placed clips, stacked above the tiles and the target and beneath the
    // markers and the clock (the broom, the shake cover, the egg shells).
    Level(Stage& stage, const LevelDef& def, std::vector<Placement> aboveBoard = {});
    std::string className() const override { return def_.className; }

    // Where tile k (1..63) stands in the level.
    static Point tilePosition(int k);

    // LevelHost
    void stabdom() override;
    void Patikra(int k) override;
    Clip* levelClock() const override { return laikrodis; }
    // LevelView
    int targetFigure() const override;
    Clip* tile(int k) const override { return k >= 1 && k <= kTiles ? f[k - 1] : nullptr; }

    // Placed clips, bound before the script of frame 1 runs.
    std::array<Clip*, kTiles> f{};  // f_1 .. f_63
    Clip* seselis = nullptr;
    Clip* suradimui = nullptr;
    Clip* suradimui2 = nullptr;
    Clip* laikrodis = nullptr;
    Clip* laikrodis2 = nullptr;
    Clip* givybes = nullptr;

    // State of the attempt
    Sound mySoundd4Ne, mySoundd4Taip, mySoundclick;
    std::int32_t ss = 0;
    std::vector<std::string> Figura;
    std::vector<std::string> FigurosIsrinktos;
    std::int32_t xx = 0, yy = 0;
    Timer* filmukasTimer1 = nullptr;
    std::vector<std::string> Figura2;
    std::vector<std::string> FigurosIsrinktos2;
    std::int32_t i = 0, randomPos = 0, i2 = 0, randomPos2 = 0;

    // Operations
    void handleDeactivate2();
    void handleActivate2();
    virtual void funkcija1();  // Zaidimas4_29 starts its turning timer here too
    void randomShufle();
    void randomShufle2();
    void play1();
    void seselis_randomina();
    void figuros_randomina();
    void gogogo();
    void f_clicked(int k);
    void NaujaPatikra(int k);
    void Teisingai();
    void NeTeisingai();

protected:
    void frameScript(int frame) override;

    // Hooks for level classes that add steps of their own to the start or to the outcomes.
    virtual void randomTrace() {}
    virtual void afterStopped() {}           // right after the level stops on its frame (Zaidimas12_73)
    virtual void betweenMarkerHides() {}     // after the answer marker is hidden (Zaidimas5_45)
    virtual void afterTimerCreated() {}      // the 700 ms timer exists, not started (Zaidimas4_29, Zaidimas5_45)
    virtual void afterTargetShuffle() {}     // both draws done, before randomTrace (Zaidimas12_73)
    virtual void beforeDisarm() {}           // first step of stabdom (Zaidimas9_41)
    virtual void beforeHandlersWithdrawn() {}  // in Teisingai, before the notices go (Zaidimas9_41)
    // A marker check whose tile does not show the target.
    virtual void noMatch(int /*k*/) {}

    // Debug lines some levels write.
    void writeShuffleListing();
    void writeNoMatchLines(int k);

    const LevelDef& def() const { return def_; }

private:
    void bindChildren();
    void startAttempt();
    void armBoard();
    void disarmBoard();
    bool showsTarget(int k) const;
    void markerCheck(int k, Clip* marker);
    void placeMarker(int k, Clip* marker);
    void shuffle(std::vector<std::string>& from, std::vector<std::string>& into, std::int32_t& counter,
                 std::int32_t& pos);

    const LevelDef& def_;
    bool answerPassRan_ = false;
};

// Reads a figure-number text as the frame it names; anything else names no frame.
int figureNumber(const std::string& text);

}  // namespace morvane
