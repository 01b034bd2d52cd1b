/*
 * Runs one attempt at a level on a board of 63 tiles. The constructor places the clips, and the
 * script of frame 1 binds them by name, draws the board and target orders, and sets the tiles
 * playing. When the 700 ms timer fires, the tiles come to rest on their drawn figures and the
 * clock starts. A tile's current frame is the figure it shows, so presses and marker checks alike
 * compare that frame with the target entry at ss. The clips inside the level reach back through
 * stabdom and Patikra.
 */
#include "level/level.hpp"

#include <charconv>
#include <cmath>

#include "assets/catalog.hpp"
#include "level/level_clips.hpp"
#include "platform/format.hpp"

namespace morvane {
namespace {

constexpr double kTileX0 = 62, kTileY0 = 100, kTilePitch = 55.5;
constexpr int kColumns = 9;
constexpr double kStartMs = 700;

std::string tileName(int k) { return "f_" + std::to_string(k); }
std::string pressKey(int k) { return "f_" + std::to_string(k) + "_clicked"; }

template <class T>
std::function<std::unique_ptr<Clip>(Stage&)> make() {
    return [](Stage& s) { return std::make_unique<T>(s); };
}
std::function<std::unique_ptr<Clip>(Stage&)> artClip(const char* name) {
    // The closure keeps the pointer, not a copy of the text, so name must outlive the placement;
    // string literals do.
    return [name](Stage& s) { return std::make_unique<Clip>(s, &assets::art(name)); };
}
std::function<std::unique_ptr<Clip>(Stage&)> artClip(const ArtDef& art) {
    return [&art](Stage& s) { return std::make_unique<Clip>(s, &art); };
}

std::vector<std::string> asTexts(const FigureTable& t) {
    std::vector<std::string> v;
    v.reserve(t.size());
    for (int n : t) v.push_back(std::to_string(n));
    return v;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (std::size_t k = 0; k < v.size(); ++k) s += (k ? "," : "") + v[k];
    return s;
}

}  // namespace

// The whole text must parse: "107" gives 107, while "" and "12a" give -1.
int figureNumber(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : -1;
}

Point Level::tilePosition(int k) {
    // Tiles run row by row from k = 1. Tile 11 is row 1, column 1, so it stands at x 117.5, y
    // 155.5.
    int row = (k - 1) / kColumns, col = (k - 1) % kColumns;
    return {kTileX0 + kTilePitch * col, kTileY0 + kTilePitch * row};
}

Level::Level(Stage& stage, const LevelDef& def, std::vector<Placement> aboveBoard)
    : Clip(stage, nullptr, 1), def_(def) {
    static_assert(kTiles == assets::kTableSize);
    // The numbers this level's table puts in place of base figures are drawn as those figures' look-alikes.
    const assets::LevelArt& art = assets::levelArt(def_.board);
    FrameSet only = FrameSet::of({1});
    for (int k = 1; k <= kTiles; ++k) {
        Point p = tilePosition(k);
        place({tileName(k), only, p.x, p.y, artClip(art.tile)});
    }
    place({"seselis", only, 672, 250, artClip(def_.roundTarget ? art.roundTarget : art.target)});
    for (Placement& p : aboveBoard) place(std::move(p));
    Point first = tilePosition(1);
    place({"suradimui", only, first.x, first.y, artClip("marker_answer")});
    place({"suradimui2", only, first.x, first.y, artClip("marker_success")});
    place({"laikrodis", only, 672, 110, make<laikrodis_14>()});
    place({"givybes", only, 672, 400, make<givybes_17>()});
    place({"laikrodis2", only, 284, 266, make<laikrodis2_15>()});
}

// The names must match those placed in the constructor. This has to run before startAttempt, which
// uses the pointers without checking them.
void Level::bindChildren() {
    for (int k = 1; k <= kTiles; ++k) f[k - 1] = child(tileName(k));
    seselis = child("seselis");
    suradimui = child("suradimui");
    suradimui2 = child("suradimui2");
    laikrodis = child("laikrodis");
    laikrodis2 = child("laikrodis2");
    givybes = child("givybes");
}

void Level::frameScript(int frame) {
    if (frame != 1) return;
    bindChildren();
    startAttempt();
}

void Level::startAttempt() {
    stage().addNotice(Notice::Deactivate, *this, "handleDeactivate2", [this] { handleDeactivate2(); });
    stage().addNotice(Notice::Activate, *this, "handleActivate2", [this] { handleActivate2(); });
    stop();
    afterStopped();
    suradimui->setVisible(false);
    betweenMarkerHides();
    suradimui2->setVisible(false);
    mySoundd4Ne = Sound(stage(), "d4Ne");
    mySoundd4Taip = Sound(stage(), "d4Taip");
    mySoundclick = Sound(stage(), "click");
    ss = 0;
    Figura = asTexts(def_.board);
    // The size set here decides how many draws shuffle makes, so it must be taken while Figura is
    // still full.
    FigurosIsrinktos.assign(Figura.size(), std::string());
    randomPos = i = xx = yy = 0;
    filmukasTimer1 = stage().createTimer(*this, kStartMs);
    afterTimerCreated();
    funkcija1();
    randomShufle();
    Figura2 = asTexts(def_.target);
    FigurosIsrinktos2.assign(Figura2.size(), std::string());
    randomPos2 = i2 = 0;
    randomShufle2();
    afterTargetShuffle();
    randomTrace();
    play1();
    armBoard();
}

void Level::funkcija1() {
    filmukasTimer1->addListener("gogogo", [this] { gogogo(); });
    filmukasTimer1->start();
}

// Empties from into into, which must be sized beforehand and hold no more entries than from. The
// counter and the position are members of the level, passed by reference, so they keep their last
// values after the draw.
void Level::shuffle(std::vector<std::string>& from, std::vector<std::string>& into, std::int32_t& counter,
                    std::int32_t& pos) {
    // A draw without replacement: every order equally likely.
    Random& random = *stage().services().random;
    for (counter = 0; counter < std::int32_t(into.size()); ++counter) {
        pos = std::int32_t(std::floor(random.next() * double(from.size())));
        // A random value of exactly 1 would index one past the end; the last entry is taken
        // instead.
        if (pos >= std::int32_t(from.size())) pos = std::int32_t(from.size()) - 1;
        into[counter] = std::move(from[pos]);
        from.erase(from.begin() + pos);
    }
}

void Level::randomShufle() { shuffle(Figura, FigurosIsrinktos, i, randomPos); }
void Level::randomShufle2() { shuffle(Figura2, FigurosIsrinktos2, i2, randomPos2); }

// Tile k shows entry k of the board draw, and f_63 entry 0.
static int entryOfTile(int k) { return k == kTiles ? 0 : k; }

// Needs both draws done. Each tile starts from its own figure and plays on, so until gogogo runs
// its current frame may be another figure.
void Level::play1() {
    seselis->setVisible(false);
    seselis->gotoAndStop(1);
    seselis_randomina();
    for (int k = 1; k <= kTiles; ++k) f[k - 1]->gotoAndPlay(figureNumber(FigurosIsrinktos[entryOfTile(k)]));
}

void Level::seselis_randomina() {
    seselis->gotoAndStop(figureNumber(FigurosIsrinktos2[ss]));
    seselis->setVisible(true);
}

void Level::figuros_randomina() {
    for (int k = 1; k <= kTiles; ++k) f[k - 1]->gotoAndStop(figureNumber(FigurosIsrinktos[entryOfTile(k)]));
}

void Level::gogogo() {
    figuros_randomina();
    laikrodis->play();
    // A further tick of the timer would otherwise reset the tiles and call play on the clock
    // again.
    filmukasTimer1->removeListener("gogogo");
    // A time-up during the start marked whichever tile was passing the target's figure at that instant;
    // now that the tiles rest, the answer marker shows the tile that really holds it.
    if (answerPassRan_)
        for (int k = 1; k <= kTiles; ++k)
            if (showsTarget(k)) placeMarker(k, suradimui);
}

// Gives -1 before the target draw or when ss is out of range. Frames count from 1, so no tile
// matches then.
int Level::targetFigure() const {
    return ss >= 0 && ss < std::int32_t(FigurosIsrinktos2.size()) ? figureNumber(FigurosIsrinktos2[ss]) : -1;
}

bool Level::showsTarget(int k) const { return f[k - 1]->currentFrame() == targetFigure(); }

void Level::armBoard() {
    for (int k = 1; k <= kTiles; ++k) f[k - 1]->addListener(PointerEvent::Press, pressKey(k), [this, k] { f_clicked(k); });
}

void Level::disarmBoard() {
    for (int k = 1; k <= kTiles; ++k) f[k - 1]->removeListener(PointerEvent::Press, pressKey(k));
}

void Level::f_clicked(int k) {
    mySoundclick.play();
    if (showsTarget(k)) {
        Teisingai();
        mySoundd4Taip.play();
    } else {
        NeTeisingai();
    }
}

// The board is disarmed so that no second press counts. The check then covers the whole board, and
// if several tiles show the target, the success marker ends on the last of them.
void Level::Teisingai() {
    suradimui2->setVisible(true);
    laikrodis->stop();
    laikrodis2->play();
    disarmBoard();
    for (int k = 1; k <= kTiles; ++k) NaujaPatikra(k);
    beforeHandlersWithdrawn();
    // From here on, leaving the application no longer sends the clock to its time-up frame.
    stage().removeNotice(Notice::Deactivate, *this, "handleDeactivate2");
    stage().removeNotice(Notice::Activate, *this, "handleActivate2");
}

// The board stays armed, so the player may try again until the third wrong press moves givybes
// from frame 3 to frame 4.
void Level::NeTeisingai() {
    mySoundd4Ne.play();
    givybes->nextFrame();
}

// Unlike Teisingai, this leaves the activation notices registered.
void Level::stabdom() {
    beforeDisarm();
    disarmBoard();
}

void Level::markerCheck(int k, Clip* marker) {
    if (!showsTarget(k)) {
        noMatch(k);
        return;
    }
    placeMarker(k, marker);
}

void Level::placeMarker(int k, Clip* marker) {
    Clip* t = f[k - 1];
    // Positions are cut to whole numbers: tile 2 at x 117.5 puts the marker at 117.
    xx = std::int32_t(std::trunc(t->x()));
    yy = std::int32_t(std::trunc(t->y()));
    marker->setVisible(true);
    marker->setX(xx);
    marker->setY(yy);
}

void Level::Patikra(int k) {
    // Set even when the tile misses, so that gogogo knows to place the answer marker again once
    // the tiles rest.
    answerPassRan_ = true;
    markerCheck(k, suradimui);
}
void Level::NaujaPatikra(int k) { markerCheck(k, suradimui2); }

void Level::handleDeactivate2() {
    stage().services().log->line("iseinam");
    laikrodis->gotoAndStop(laikrodis_14::kTimeUp);
}

void Level::handleActivate2() {
    stage().services().log->line("gryztam");
    laikrodis->gotoAndStop(laikrodis_14::kGameOver);
    // The screen has changed by now; the level stays valid until this handler returns.
    stage().removeNotice(Notice::Deactivate, *this, "handleDeactivate2");
    // With both notices gone, leaving and returning again does not move this level's clock a
    // second time.
    stage().removeNotice(Notice::Activate, *this, "handleActivate2");
}

void Level::writeShuffleListing() {
    DebugLog& log = *stage().services().log;
    log.listing("figurosisrinktos:  " + joined(FigurosIsrinktos));
    log.listing("figurosisrinktos2:  " + joined(FigurosIsrinktos2));
    log.listing("ss:  " + std::to_string(ss));
}

// Writes two lines under the same label, x first and then y.
void Level::writeNoMatchLines(int k) {
    DebugLog& log = *stage().services().log;
    log.listing("ne:  " + formatNumber(f[k - 1]->x()));
    log.listing("ne:  " + formatNumber(f[k - 1]->y()));
}

}  // namespace morvane
