// Zaidimas12_73: egg-shell buttons over the target and the tiles, uncovering one covers the other side.
#include "assets/catalog.hpp"
#include "levels/mechanic_levels.hpp"

namespace morvane {
namespace {

constexpr FigureTable kTable12 = {
    112, 113, 114, 115, 116, 117, 118, 119, 110, 111, 12,  13,  14,  15,  16,  17,  18,  19,  220, 221, 222,
    223, 224, 225, 226, 227, 228, 229, 230, 31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,
    44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64};

// Placement and the lookup in frameScript both build names here, so the two cannot drift apart.
std::string shellName(int k) { return "egshell" + std::to_string(k); }

// egshell1 covers the target; egshell k + 1 covers tile k.
std::vector<Placement> ownClips() {
    std::vector<Placement> v;
    // The factory keeps only the pointer to the art name, so pass a string literal, which outlives
    // this function.
    auto button = [](const char* art) {
        return [art](Stage& s) { return std::make_unique<Button>(s, &assets::art(art)); };
    };
    v.push_back({shellName(1), FrameSet::of({1}), 672, 250, button("egg_shell_target")});
    for (int k = 1; k <= kTiles; ++k) {
        Point p = Level::tilePosition(k);
        // Tile 1 gets egshell2 and tile 63 gets egshell64, which with the target's shell makes
        // kShells.
        v.push_back({shellName(k + 1), FrameSet::of({1}), p.x, p.y, button("egg_shell")});
    }
    return v;
}

}  // namespace

const LevelDef kZaidimas12_73{"Zaidimas12_73", kTable12, kTable12};

Zaidimas12_73::Zaidimas12_73(Stage& stage) : Level(stage, kZaidimas12_73, ownClips()) {}

void Zaidimas12_73::frameScript(int frame) {
    // Binding comes before the engine's script because afterStopped and afterTargetShuffle use
    // every entry of egshell.
    if (frame == 1)
        for (int k = 1; k <= kShells; ++k) egshell[k - 1] = child(shellName(k));
    Level::frameScript(frame);
}

// Whatever the art says, an attempt starts with every shell shown.
void Zaidimas12_73::afterStopped() {
    for (Clip* s : egshell) s->setVisible(true);
}

void Zaidimas12_73::afterTargetShuffle() {
    for (int k = 1; k <= kShells; ++k)
        egshell[k - 1]->addListener(PointerEvent::Press, shellName(k) + "_clicked", [this, k] { egshell_clicked(k); });
}

// Keeps the target and the tiles from being uncovered together. Pressing egshell5 bares tile 4 and
// covers the target; pressing egshell9 next bares tile 8 and leaves tile 4 bare. Pressing egshell1
// then bares the target and covers all 63 tiles again.
void Zaidimas12_73::egshell_clicked(int k) {
    if (k == 1) {
        mySoundclick.play();
        egshell[0]->setVisible(false);
        for (int j = 2; j <= kShells; ++j) egshell[j - 1]->setVisible(true);
        return;
    }
    egshell[k - 1]->setVisible(false);
    egshell[0]->setVisible(true);
    mySoundclick.play();
}

}  // namespace morvane
