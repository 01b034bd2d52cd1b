// The four levels with a mechanic of their own, and the broom that one of them holds.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/catalog.hpp"
#include "level/level.hpp"

namespace morvane {

extern const LevelDef kZaidimas4_29, kZaidimas5_45, kZaidimas9_41, kZaidimas12_73;

// Figures 2 to 64 in order: both tables of the turning-target level and of the shake level.
inline constexpr FigureTable kFigures2To64 = [] {
    FigureTable t{};
    for (int i = 0; i < kTiles; ++i) t[std::size_t(i)] = i + 2;
    return t;
}();

// The target turns 2 degrees every 350 ms for as long as the level is on screen.
class Zaidimas4_29 : public Level {
public:
    static constexpr double kTurnMs = 350;
    static constexpr double kTurnDegrees = 2;
    explicit Zaidimas4_29(Stage& stage);

    Timer* filmukasTimer2 = nullptr;

    void funkcija1() override;
    void gogogo2();

protected:
    void afterTimerCreated() override;
    void randomTrace() override { writeShuffleListing(); }
    void noMatch(int k) override { writeNoMatchLines(k); }
};

// Accelerometer updates for one clip: they stop reaching it when it is discarded.
class Accelerometer {
public:
    using Update = std::function<void(double x, double y, double z)>;
    Accelerometer(Stage& stage, const Clip& owner) : stage_(stage), owner_(owner) {}
    void addListener(const std::string& key, Update h) { stage_.addAccelListener(owner_, key, std::move(h)); }
    void removeListener(const std::string& key) { stage_.removeAccelListener(owner_, key); }

private:
    Stage& stage_;
    const Clip& owner_;
};

// Board and target are never shown together: a shake switches between them.
class Zaidimas5_45 : public Level {
public:
    static constexpr double kShakeG = 1.5;
    explicit Zaidimas5_45(Stage& stage);

    Clip* glitch = nullptr;
    double paskutinisPurtimas = 0;  // whole ms since start, read right after the last switch
    double dreba = 500;
    std::unique_ptr<Accelerometer> acc;

    // The target view's and the board view's shake handlers and switches, one toggle under their names.
    void purtimas(double x, double y, double z) { shaken(false, x, y, z); }
    void drdrdr() { switchView(true); }
    void purtimas2(double x, double y, double z) { shaken(true, x, y, z); }
    void drdrdr2() { switchView(false); }

protected:
    void frameScript(int frame) override;
    void betweenMarkerHides() override;
    void afterTimerCreated() override;

private:
    bool isShake(double x, double y, double z) const;
    double nowMs() const;
    void shaken(bool inBoardView, double x, double y, double z);
    void switchView(bool toBoard);
    void armShake(bool inBoardView);
};

// The glass-sound animation: the broom of Zaidimas9_41, looping and clinking at fixed frames.
class Symbol21_42 : public Clip {
public:
    static constexpr int kFrames = assets::kBroomFrames;
    static constexpr auto kGlassFrames = assets::kGlassFrames;
    explicit Symbol21_42(Stage& stage);
    std::string className() const override { return "Symbol21_42"; }

    Sound mySoundstiklas;

protected:
    void frameScript(int frame) override;
};

// Holds a broom that stops on its first frame whenever the attempt ends.
class Zaidimas9_41 : public Level {
public:
    explicit Zaidimas9_41(Stage& stage);

    Clip* sluota = nullptr;

protected:
    void frameScript(int frame) override;
    void randomTrace() override { writeShuffleListing(); }
    void noMatch(int k) override { writeNoMatchLines(k); }
    void beforeDisarm() override { stopBroom(); }
    void beforeHandlersWithdrawn() override { stopBroom(); }

private:
    void stopBroom();
};

// 64 egg-shell buttons over the target (egshell1) and the tiles (egshell2..64) hide and show one another.
class Zaidimas12_73 : public Level {
public:
    static constexpr int kShells = 64;
    explicit Zaidimas12_73(Stage& stage);

    // egshell1 .. egshell64
    std::array<Clip*, kShells> egshell{};

    void egshell_clicked(int k);

protected:
    void frameScript(int frame) override;
    void afterStopped() override;
    void afterTargetShuffle() override;
};

}  // namespace morvane
