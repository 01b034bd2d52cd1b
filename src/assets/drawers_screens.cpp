// The screen flow's backdrops and fixed texts, the intro, the countdown, the music toggle and the controls.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "assets/draw_kit.hpp"
#include "assets/drawers.hpp"
#include "platform/stage_size.hpp"
#include "platform/text_input.hpp"

namespace morvane::assets {
namespace {

using namespace kit;

// Draws the full-screen pictures of the game's flow, then the intro, countdown, music control,
// buttons and text fields. For the screens, the clip's frame is the screen number: drawScreen
// looks it up in the two tables below, then in a switch, and calls the function that paints it.
// Fixed pictures are cached under a key that has to name whatever changes them, and drawScreens
// also prepares the next level's backdrop under the key that level will use. The intro, the
// countdown's ring and label, and the text fields change with frame or content, so they are drawn
// directly.
constexpr std::array<int, 12> kLevelScreens{5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 30, 32};
// Entry i is the well-done screen right after level screen i, as 6 follows 5 and 31 follows 30.
// The twelfth level has none, hence one entry fewer.
constexpr std::array<int, 11> kGoScreens{6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 31};
constexpr Color kShadow{0x0d, 0x0c, 0x24, 130};

// The header's line right of "LEVEL N", up to the first progress pip.
constexpr double kHeaderLineX = 196, kFirstPipX = 600, kPipStep = 11.5;
constexpr double kHeaderLineW = kFirstPipX - 6 - 6 - kHeaderLineX;

// The four levels with a twist: the header's line for it, and the go screen's before it.
struct Twist {
    int level;
    const char* header;
    const char* ahead;
};
constexpr std::array<Twist, 4> kTwists{{
    {5, "The target keeps turning", "Twist ahead: the target keeps turning"},
    {9, "A broom sweeps up the glass", "Twist ahead: a broom sweeps up the glass"},
    {10, "Shake to switch: Space or a quick mouse shake", "Twist ahead: shake to switch between board and target"},
    {12, "Click a shell to peek under it", "Twist ahead: egg shells hide the board and the target"},
}};

const Twist* twistOf(int level) {
    for (const Twist& t : kTwists)
        if (t.level == level) return &t;
    return nullptr;
}

// Gives the level's number counted from 1, so that 0 can mean "not a level screen" and read as
// false in drawScreen. Screen 30 gives 11.
int levelOrder(int screen) {
    for (std::size_t i = 0; i < kLevelScreens.size(); ++i)
        if (kLevelScreens[i] == screen) return int(i) + 1;
    return 0;
}
// Gives the number of the level just completed, or 0 for another kind of screen; 24 gives 10.
int goOrder(int screen) {
    for (std::size_t i = 0; i < kGoScreens.size(); ++i)
        if (kGoScreens[i] == screen) return int(i) + 1;
    return 0;
}

// The word mark: gold letters on a dark outline with a drop shadow.
void title(Canvas& c, const std::string& word, double x, double y, double size) {
    c.text(word, x, y + size * 0.09, size, kShadow, Align::Center);
    // The outline is the word itself, stamped twelve times at 30 degree steps around a circle of
    // 5% of its size, 4.1 for size 82. The gold copy has to come last to leave just the rim
    // showing.
    for (int k = 0; k < 12; ++k) {
        double a = k * kPi / 6;
        c.text(word, x + std::cos(a) * size * 0.05, y + std::sin(a) * size * 0.05, size, palette::ink, Align::Center);
    }
    c.text(word, x, y, size, palette::gold, Align::Center);
}

void heading(Canvas& c, const std::string& s, double y, double size = 40, Color col = palette::gold) {
    shadowText(c, s, 400, y, size, col, Align::Center, 3);
}

void body(Canvas& c, const std::string& s, double y, double size = 20, double alpha = 0.9) {
    c.text(s, 400, y, size, withAlpha(palette::white, alpha), Align::Center);
}

// The tile is centred on x, y. Its parts are drawn around the moved origin, so a caller that has
// already turned the canvas gets the whole tile turned.
void miniTile(Canvas& c, double x, double y, int figure, double size) {
    c.save();
    c.translate(x, y);
    c.fillRoundRect(-size / 2, -size / 2 + 2, size, size, size * 0.16, kShadow);
    c.fillRoundRect(-size / 2, -size / 2, size, size, size * 0.16, palette::paper);
    drawFigure(c, figure, size);
    c.restore();
}

void levelBackdrop(Canvas& c, int level) {
    backdrop(c, 100 + level, false);
    // Board panel for the 9 x 7 tiles (centres 62 + 55.5 col, 100 + 55.5 row).
    c.fillRoundRect(30, 72, 508, 397, 20, Color{0x0b, 0x0a, 0x22, 110});
    c.fillRoundRect(28, 68, 508, 397, 20, Color{0x14, 0x13, 0x33, 215});
    strokeRoundRect(c, 28, 68, 508, 397, 20, 2, Color{0xff, 0xff, 0xff, 40});
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 9; ++col)
            c.fillRoundRect(62 + 55.5 * col - 26, 100 + 55.5 * row - 26, 52, 52, 9, Color{0xff, 0xff, 0xff, 14});
    // Right-hand column: clock, target and lives.
    c.fillRoundRect(574, 66, 196, 400, 20, Color{0x0b, 0x0a, 0x22, 110});
    c.fillRoundRect(572, 62, 196, 400, 20, Color{0x14, 0x13, 0x33, 215});
    strokeRoundRect(c, 572, 62, 196, 400, 20, 2, Color{0xff, 0xff, 0xff, 40});
    c.fillRoundRect(610, 168, 124, 22, 11, withAlpha(palette::gold, 0.22));
    c.text("FIND THIS", 672, 179, 14, palette::gold, Align::Center);
    // On the shake level the target is hidden while the board shows: its place says how to bring it back.
    // The target's card, when shown, covers all of it.
    if (level == 10) {
        strokeRoundRect(c, 622, 200, 100, 100, 16, 2, withAlpha(palette::white, 0.25));
        c.text("SHAKE!", 672, 237, 19, palette::white, Align::Center);
        c.text("to see the", 672, 262, 13, withAlpha(palette::white, 0.8), Align::Center);
        c.text("target", 672, 278, 13, withAlpha(palette::white, 0.8), Align::Center);
    }
    shadowText(c, "LEVEL " + std::to_string(level), 32, 36, 28, palette::white, Align::Left, 2);
    // A level with a twist names it in the header; the others keep the plain advice.
    if (const Twist* t = twistOf(level))
        fitText(c, t->header, kHeaderLineX, 37, kHeaderLineW, 15, palette::gold, Align::Left);
    else
        c.text(level < 10 ? "Find the target's twin!" : "Look very closely!", kHeaderLineX, 37, 15,
               withAlpha(palette::white, 0.6), Align::Left);
    // Twelve pips show how far through the run the player is, packed to the right to leave the header room.
    // Round and apart, so that a row of them reads as progress, not as stars earned.
    for (int k = 0; k < 12; ++k) {
        double x = kFirstPipX + k * kPipStep, y = 36;
        if (k + 1 == level)
            c.fillCircle(x, y, 4.5, palette::gold);
        else if (k < level)
            c.fillCircle(x, y, 3, withAlpha(palette::gold, 0.6));
        else
            c.fillCircle(x, y, 3, withAlpha(palette::white, 0.3));
    }
}

void goScreen(Canvas& c, int order) {
    backdrop(c, 200 + order);
    card(c, 150, 60, 500, 240, 28);
    // One tick for a level done: the same after every level, so nothing in it reads as a score.
    c.fillCircle(400, 106, 30, palette::ink);
    c.fillCircle(400, 103, 28, palette::mint);
    c.line(387, 104, 396, 114, 6, palette::white);
    c.line(395, 114, 413, 92, 6, palette::white);
    heading(c, "Level " + std::to_string(order) + " complete!", 168, 40);
    body(c, "Next up: Level " + std::to_string(order + 1), 222, 24);
    if (const Twist* t = twistOf(order + 1))
        fitText(c, t->ahead, 400, 260, 460, 17, withAlpha(palette::gold, 0.95));
    else
        body(c, order + 1 >= 10 ? "Almost there. Look very closely!" : "The figures get trickier...", 260, 17, 0.65);
}

// A mouse pointer with its tip at (x, y).
void pointer(Canvas& c, double x, double y) {
    const std::vector<Point> arrow{{x, y},          {x, y + 22},      {x + 5.5, y + 17}, {x + 9.5, y + 25.5},
                                   {x + 13, y + 24}, {x + 9, y + 15.5}, {x + 16, y + 15.5}};
    c.fillPolygon(arrow, palette::white);
    strokePolygon(c, arrow, 2, palette::ink);
}

// A life as the lives display shows it, split down a jagged crack and coming apart.
void brokenHeart(Canvas& c, double x, double y, double size) {
    const std::vector<Point> outline = heart(0, 0, size);
    const std::size_t half = outline.size() / 2;  // the outline runs from the top notch round to the tip and back
    const std::vector<Point> crack{{0, outline[0].y}, {-3, -size * 0.12}, {3, size * 0.02}, {-2, size * 0.16}};
    std::vector<Point> right(outline.begin(), outline.begin() + std::ptrdiff_t(half) + 1);
    for (auto it = crack.rbegin(); it != crack.rend(); ++it) right.push_back(*it);
    std::vector<Point> left(outline.begin() + std::ptrdiff_t(half), outline.end());
    left.insert(left.end(), crack.begin(), crack.end());
    for (int side = -1; side <= 1; side += 2) {
        c.save();
        c.translate(x + side * 4, y);
        c.rotate(side * 9);
        const std::vector<Point>& piece = side < 0 ? left : right;
        c.fillPolygon(piece, palette::ink);
        std::vector<Point> inner;
        for (const Point& p : piece) inner.push_back({p.x * 0.86, p.y * 0.86});
        c.fillPolygon(inner, palette::rose);
        c.restore();
    }
}

void preGame(Canvas& c) {
    backdrop(c, 3);
    heading(c, "How to play", 46, 36);
    card(c, 110, 76, 580, 206, 24);
    // A small picture of the rule: the target on the left, its twin among other tiles, and a look-alike
    // that differs by one mark.
    c.save();
    c.translate(200, 146);
    c.fillRoundRect(-44, -44, 88, 88, 16, palette::gold);
    c.fillRoundRect(-38, -38, 76, 76, 12, palette::paper);
    drawFigure(c, 23, 76);
    c.restore();
    c.text("target", 200, 204, 14, withAlpha(palette::white, 0.7), Align::Center);
    c.fillPolygon({{262, 134}, {300, 134}, {300, 122}, {322, 146}, {300, 170}, {300, 158}, {262, 158}}, palette::gold);
    const int figs[8] = {9, 31, 23, 16, 44, 52, 29, 231};  // 231: figure 23 with a mark
    for (int k = 0; k < 8; ++k) {
        double x = 370 + (k % 4) * 66, y = 118 + (k / 4) * 62;
        miniTile(c, x, y, figs[k], 52);
        if (figs[k] == 23) strokeRoundRect(c, x - 30, y - 30, 60, 60, 11, 4, palette::mint);
    }
    // What a click on the look-alike does in a level: the tile stays as it is and a life breaks.
    pointer(c, 552, 186);
    c.fillPolygon({{606, 176}, {620, 176}, {620, 170}, {631, 180}, {620, 190}, {620, 184}, {606, 184}},
                  withAlpha(palette::rose, 0.9));
    brokenHeart(c, 656, 178, 38);
    c.text("-1 life", 656, 212, 13, palette::rose, Align::Center);
    fitText(c, "Click the tile that matches the target!", 400, 236, 540, 20, withAlpha(palette::white, 0.9));
    fitText(c, "A twin matches exactly, every little mark included.", 400, 262, 540, 16,
            withAlpha(palette::gold, 0.95));
    fitText(c, "Be quick before the clock runs out. Three wrong clicks and it's over.", 400, 404, 700, 15,
            withAlpha(palette::white, 0.7));
    fitText(c, "Leaving the game's window during a level ends the game.", 400, 430, 700, 15,
            withAlpha(palette::white, 0.7));
}

void mainMenu(Canvas& c) {
    backdrop(c, 2);
    // Figures orbiting the word mark.
    const int figs[10] = {2, 10, 18, 26, 34, 42, 50, 58, 13, 45};
    for (int k = 0; k < 10; ++k) {
        double a = (k * 36 + 8) * kPi / 180;
        double x = 400 + 330 * std::sin(a), y = 150 - 110 * std::cos(a);
        // This drops k 4, 5 and 6, whose tiles would sit below the tagline; k 4, for one, comes to
        // y 247. The test stands before save, so a skipped tile leaves no unmatched state.
        if (y > 210 || y < 20) continue;
        c.save();
        c.translate(x, y);
        c.rotate(k * 17 - 40);
        miniTile(c, 0, 0, figs[k], 46);
        c.restore();
    }
    // The word mark is drawn after the tiles so that it lies on top where they meet.
    title(c, "MORVANE", 400, 118, 82);
    c.text("spot the twin tile", 400, 190, 20, withAlpha(palette::white, 0.8), Align::Center);
}

void about(Canvas& c) {
    backdrop(c, 27);
    title(c, "MORVANE", 400, 62, 52);
    card(c, 140, 108, 520, 220, 24);
    body(c, "A reflex game of twelve levels.", 140, 20);
    body(c, "Find the tile that shows the target's figure", 176, 17, 0.8);
    body(c, "before the clock runs out.", 200, 17, 0.8);
    body(c, "Design, code, art and sound: the Morvane team", 240, 16, 0.65);
    body(c, "Everything you see and hear is made by code.", 264, 16, 0.65);
}

void gameOver(Canvas& c) {
    backdrop(c, 26);
    card(c, 170, 70, 460, 210, 28);
    heading(c, "GAME OVER", 130, 54, palette::rose);
    body(c, "Out of time or out of tries.", 190, 20);
    body(c, "Leaving the window ends the game too.", 220, 16, 0.7);
    fitText(c, "PLAY AGAIN starts again at level 1.", 400, 250, 420, 17, withAlpha(palette::gold, 0.95));
}

void complete(Canvas& c) {
    backdrop(c, 33);
    // A trophy made of simple shapes.
    c.save();
    c.translate(400, 130);
    c.fillCircle(0, 0, 80, withAlpha(palette::gold, 0.12));
    c.strokeCircle(-38, -22, 16, 7, palette::ink);
    c.strokeCircle(38, -22, 16, 7, palette::ink);
    c.strokeCircle(-38, -22, 15, 4.5, palette::gold);
    c.strokeCircle(38, -22, 15, 4.5, palette::gold);
    c.fillPolygon({{-40, -48}, {40, -48}, {34, -6}, {14, 16}, {-14, 16}, {-34, -6}}, palette::ink);
    c.fillPolygon({{-36, -45}, {36, -45}, {31, -8}, {12, 13}, {-12, 13}, {-31, -8}}, palette::gold);
    c.fillRect(-7, 14, 14, 18, palette::gold);
    c.fillRoundRect(-28, 30, 56, 14, 4, palette::ink);
    c.fillRoundRect(-25, 32, 50, 10, 3, palette::accent);
    c.fillPolygon(star(0, -22, 14, 6.4, 5), palette::white);
    c.restore();
    // Sparkles in an arch over the trophy, all of them above the heading.
    for (int k = 0; k < 12; ++k) {
        double a = (k * 20 - 110) * kPi / 180;
        c.fillPolygon(star(400 + 165 * std::sin(a), 135 - 95 * std::cos(a), 7, 3, 4), k % 2 ? palette::gold : palette::white);
    }
    heading(c, "You completed all levels!", 230, 36);
    body(c, "Twelve boards, sharp eyes. Share your win!", 274, 18, 0.8);
}

void prizeScreen(Canvas& c, int screen) {
    backdrop(c, screen);
    if (screen == 25) {
        heading(c, "PRIZES", 46, 36);
        card(c, 100, 80, 600, 320, 24);
    } else if (screen == 28) {
        heading(c, "PRIZE WHEEL", 30, 26);
        c.fillCircle(400, 192, 128, Color{0x0b, 0x0a, 0x22, 90});
    } else {
        // drawScreen sends 25, 28 and 29 here, so this branch is screen 29.
        heading(c, "Claim your prize", 70, 36);
        body(c, "Enter your wallet address below", 204, 17, 0.75);
        body(c, "Your prize code is on the clipboard", 296, 15, 0.6);
    }
}

// Beamed eighth notes, the music symbol.
void note(Canvas& c, Color col) {
    c.fillEllipse(-7, 8, 5.5, 4.2, col);
    c.fillEllipse(7, 5, 5.5, 4.2, col);
    c.line(-2.2, 8, -2.2, -10, 2.6, col);
    c.line(11.8, 5, 11.8, -13, 2.6, col);
    // The beam rises by 3 from left to right, as do the heads, so both stems are 18 long. It
    // overlaps the stems' tops and leaves no gap.
    c.fillPolygon({{-3.5, -12}, {13.1, -15}, {13.1, -10}, {-3.5, -7}}, col);
}

void drawScreen(Canvas& c, int s) {
    // The tables are tried first, and a 0 from either falls through to the switch. Together they
    // cover screens 1 to 33, so the default is reached just by numbers outside that range.
    if (int level = levelOrder(s)) return levelBackdrop(c, level);
    if (int order = goOrder(s)) return goScreen(c, order);
    switch (s) {
        case 1: return backdrop(c, 1, false);
        case 2: return mainMenu(c);
        case 3: return preGame(c);
        case 4:
            backdrop(c, 4);
            return heading(c, "Get ready!", 70, 34, palette::white);
        case 25: case 28: case 29: return prizeScreen(c, s);
        case 26: return gameOver(c);
        case 27: return about(c);
        case 33: return complete(c);
        default: return backdrop(c, s);
    }
}

// The level a screen leads to when all goes well, or 0: the pre-game screen and each well-done screen.
int levelAfter(int screen) {
    // The countdown on screen 4 comes between, but the first level is already named here, which
    // gives its backdrop more time to be prepared.
    if (screen == 3) return kLevelScreens[0];
    const int go = goOrder(screen);
    // The completed level's number, counted from 1, is also the next level's index counted from 0:
    // screen 6 gives 1 and so screen 7, screen 24 gives 10 and so screen 30. The upper bound
    // guards the table if a well-done screen is added without a level after it.
    return go > 0 && go < int(kLevelScreens.size()) ? kLevelScreens[std::size_t(go)] : 0;
}

}  // namespace

void drawScreens(Canvas& c, const Clip& clip) {
    // Each screen's backdrop and texts are fixed, so the canvas may keep them drawn.
    const Bounds box{0, 0, kStageW, kStageH};
    int s = clip.currentFrame();
    c.cached("screen:" + std::to_string(s), box, [s](Canvas& c) { drawScreen(c, s); });
    // The next level's backdrop is drawn while this screen stands still, not in the level's first frame.
    if (int next = levelAfter(s)) c.prefetch("screen:" + std::to_string(next), box, [next](Canvas& c) { drawScreen(c, next); });
}

void drawIntro(Canvas& c, const Clip& clip) {
    int f = clip.currentFrame();
    // Time runs from 0 at frame 1 to 1 at frame 50.
    double t = (f - 1) / 49.0;
    // The backdrop is the screen's own, drawn under the intro already.
    // Twelve tiles fly in from outside and settle on a ring, then the word mark drops in.
    for (int k = 0; k < 12; ++k) {
        // Each tile sets off 0.025 after the one before and takes 0.45, so the last one flies from
        // 0.275 to 0.725.
        double start = k * 0.025, u = easeOut((t - start) / 0.45);
        double a = (k * 30 + 15) * kPi / 180;
        // At u = 0 the radii are 880 and 570, which puts a tile off the 800 by 480 stage at
        // whatever angle. As u nears 1 they shrink to 280 and 150 while the extra 1.4 radians
        // unwind, so the path is a spiral.
        double rx = 280 + 600 * (1 - u), ry = 150 + 420 * (1 - u);
        double x = 400 + rx * std::sin(a + (1 - u) * 1.4), y = 232 - ry * std::cos(a + (1 - u) * 1.4);
        c.save();
        c.translate(x, y);
        c.rotate((1 - u) * 300 + k * 9);
        miniTile(c, 0, 0, 2 + k * 5, 52);
        c.restore();
    }
    double w = easeOut((t - 0.42) / 0.3);
    if (w > 0) {
        c.save();
        c.translate(400, 220);
        // The sine bump adds up to 0.08 halfway and nothing at either end, so the mark swells on
        // its way but still settles at the size set by w.
        double s = 0.4 + 0.6 * w + 0.08 * std::sin(clamp01((t - 0.42) / 0.3) * kPi);
        c.scale(s, s);
        title(c, "MORVANE", 0, 0, 86);
        c.restore();
    }
    // The tagline waits until the mark has landed at 0.72, then fades in between 0.75 and 0.95.
    double sub = clamp01((t - 0.75) / 0.2);
    if (sub > 0) c.text("spot the twin tile", 400, 300, 22, withAlpha(palette::white, sub * 0.85), Align::Center);
}

void drawCountdown(Canvas& c, const Clip& clip) {
    int f = clip.currentFrame();
    std::string label;
    double t;
    Color col;
    // The numbers get 12, 13 and 12 frames, with GO! from frame 38 on. Each divisor is that
    // number's frame count, so t starts at 0 and stays below 1. Moving a boundary means changing
    // its start and divisor too.
    if (f <= 12) {
        label = "3", t = (f - 1) / 12.0, col = palette::sky;
    } else if (f <= 25) {
        label = "2", t = (f - 13) / 13.0, col = palette::mint;
    } else if (f <= 37) {
        label = "1", t = (f - 26) / 12.0, col = palette::accent;
    } else {
        // A constant t past the landing's 0.35 keeps GO! still, at one size for as long as it
        // stands.
        label = "GO!", t = 0.4, col = palette::gold;
    }
    // Each number lands big and settles, with a ring sweeping round while it stands.
    double s = 1.5 - 0.5 * easeOut(t / 0.35);
    c.save();
    // The disc stays while its number stands: drawn once per number and kept.
    c.cached("countdown:" + label, {-113, -113, 226, 232}, [col](Canvas& c) {
        // The label is enough as a key because each label has one colour.
        c.fillCircle(0, 6, 112, Color{0x0b, 0x0a, 0x22, 110});
        c.fillCircle(0, 0, 110, palette::ink);
        c.fillCircle(0, 0, 100, col);
        c.fillCircle(0, 0, 84, mix(col, palette::ink, 0.25));
    });
    // What is left of the number's time shows as an arc on the coloured band between radii 84 and
    // 100: a full circle at t = 0, 180 degrees at frame 7, 30 at frame 12.
    if (label != "GO!") c.arc(0, 0, 92, 0, 360 * (1 - t), 8, withAlpha(palette::white, 0.85));
    // Scaling starts here, after the disc and the ring, so the label alone shrinks from 1.5 times
    // its size.
    c.scale(s, s);
    double size = label == "GO!" ? 74 : 120;
    c.text(label, 0, 8, size, kShadow, Align::Center);
    c.text(label, 0, 2, size, palette::white, Align::Center);
    c.restore();
}

void drawMusicButton(Canvas& c, const Clip&) {
    c.cached("music_button", {-24, -24, 48, 50}, [](Canvas& c) {
        c.fillCircle(0, 2, 23, kShadow);
        c.fillCircle(0, 0, 23, palette::ink);
        c.fillCircle(0, 0, 20, palette::dusk);
        // The end angle passes 360 to cross the top in one piece: 290 to 430 is 70 degrees to
        // either side of it.
        c.arc(0, 0, 17, 290, 430, 2.5, Color{0xff, 0xff, 0xff, 60});
    });
}

void drawMusicIcon(Canvas& c, const Clip& clip) {
    // Frame 1 means music on; later frames show the struck-out note.
    bool on = clip.currentFrame() <= 1;
    c.cached(on ? "music_icon:on" : "music_icon:off", {-18, -18, 36, 36}, [on](Canvas& c) {
        if (on) return note(c, palette::white);
        note(c, withAlpha(palette::white, 0.45));
        // The wider line has the colour of the button's face, so the rose slash seems to cut a gap
        // through the note.
        c.line(-14, 14, 14, -14, 6, palette::dusk);
        c.line(-14, 14, 14, -14, 3.2, palette::rose);
    });
}

namespace {

void buttonFace(Canvas& c, const std::string& label, double w, double h, ButtonStyle style) {
    // Up to a height of 52 the ends are full half circles, such as 20 for a height of 40; taller
    // buttons keep corners of 26.
    double x = -w / 2, y = -h / 2, r = std::min(h / 2, 26.0);
    Color top, base, text = palette::white;
    // There is no default, so a new style needs a case here to get its colours.
    switch (style) {
        case ButtonStyle::Primary: top = Color{0xff, 0xa4, 0x5c, 255}, base = palette::accent; break;
        case ButtonStyle::Secondary: top = Color{0x7e, 0xc4, 0xff, 255}, base = Color{0x3d, 0x8f, 0xe0, 255}; break;
        case ButtonStyle::Round: top = palette::gold, base = Color{0xe8, 0xa4, 0x10, 255}, text = palette::ink; break;
    }
    if (style == ButtonStyle::Round) {
        // The smaller side sets the radius, so the circle fits its box even if w and h differ.
        double rr = std::min(w, h) / 2;
        c.fillCircle(0, 4, rr, kShadow);
        c.fillCircle(0, 0, rr, palette::ink);
        c.fillCircle(0, 0, rr - 3, base);
        c.fillEllipse(0, -rr * 0.35, rr * 0.6, rr * 0.35, withAlpha(top, 0.8));
        c.text(label, 0, 0, fittedSize(c, label, rr * 0.7, rr * 1.3), text, Align::Center);
        return;
    }
    c.fillRoundRect(x, y + 5, w, h, r, kShadow);
    c.fillRoundRect(x, y, w, h, r, palette::ink);
    c.fillRoundRect(x + 3, y + 3, w - 6, h - 6, r - 3, mix(base, palette::ink, 0.3));
    // This face is 4 shorter than the darker one beneath, which leaves a dark lip along the bottom
    // edge.
    c.fillRoundRect(x + 3, y + 3, w - 6, h - 10, r - 3, base);
    c.fillRoundRect(x + 10, y + 6, w - 20, (h - 10) * 0.38, (h - 10) * 0.19, withAlpha(top, 0.7));
    // The label keeps clear of the rounded ends: shrunk to fit rather than run into them.
    double size = fittedSize(c, label, std::min(h * 0.42, 30.0), w - 2 * (r * 0.55 + 6));
    c.text(label, 0, -2 + 1.5, size, Color{0x0d, 0x0c, 0x24, 90}, Align::Center);
    // The raised face spans h - 10 from 3 below the top edge, so its middle lies at -2, not 0; the
    // label is centred on that.
    c.text(label, 0, -2, size, text, Align::Center);
}

}  // namespace

void drawButton(Canvas& c, const std::string& label, double w, double h, ButtonStyle style) {
    // The key lists all that buttonFace reads. Another input that changes the look has to be added
    // here too, or two different buttons would share one picture.
    std::string key = "button:" + label + ':' + std::to_string(w) + 'x' + std::to_string(h) + ':' +
                      std::to_string(int(style));
    // The box adds 6 below the button for the shadow, which falls 5. The label is captured by
    // reference, so this lambda must not outlive the call.
    c.cached(key, {-w / 2 - 1, -h / 2 - 1, w + 2, h + 7},
             [&label, w, h, style](Canvas& c) { buttonFace(c, label, w, h, style); });
}

void drawTextField(Canvas& c, const Clip& clip, double size, Align align, Color color, double maxWidth) {
    // A clip of another type, or a field without text, draws nothing.
    auto* field = dynamic_cast<const TextField*>(&clip);
    if (!field || field->text().empty()) return;
    // A remote text is drawn as one plain line within its field, whatever it holds.
    std::string shown = kit::fitted(c, field->text(), size, maxWidth);
    c.text(shown, 0, 1.5, size, Color{0x0d, 0x0c, 0x24, 120}, align);
    c.text(shown, 0, 0, size, color, align);
}

void drawInputField(Canvas& c, const Clip& clip, double w, double h) {
    auto* field = dynamic_cast<const TextInput*>(&clip);
    double x = -w / 2, y = -h / 2;
    c.fillRoundRect(x, y + 3, w, h, 12, kShadow);
    c.fillRoundRect(x, y, w, h, 12, field && field->focused ? palette::accent : palette::ink);
    c.fillRoundRect(x + 2.5, y + 2.5, w - 5, h - 5, 10, palette::paper);
    double size = h * 0.42, left = x + 16, room = w - 32;
    if (!field || (field->text().empty() && !field->focused)) {
        c.text("wallet address", left, 0, size, Color{0x23, 0x1f, 0x3a, 110}, Align::Left);
        return;
    }
    // The visible stretch of the line always holds the caret; a long address scrolls to the left.
    const std::string& t = field->text();
    std::size_t caret = std::min(field->caret, t.size());
    // Every character counts here: the caret may stand at the end of the longest text the field takes.
    std::string before = plainLine(t.substr(0, caret), t.size()), after = plainLine(t.substr(caret), t.size());
    std::string line = before + after;
    // Text cut after the caret ends in an ellipsis: the stretch up to the caret leaves room for it.
    double upToCaret = after.empty() ? room : room - c.measureText("\u2026", size);
    std::size_t start = kit::fittedStart(c, line, before.size(), size, upToCaret);
    c.text(kit::fitted(c, line.substr(start), size, room), left, 0, size, palette::ink, Align::Left);
    if (field->focused) {
        double cx = left + c.measureText(line.substr(start, before.size() - start), size);
        c.fillRect(cx, -h * 0.3, 2, h * 0.6, palette::ink);
    }
}

}  // namespace morvane::assets
