// What the art says and where: labels fit their buttons, screen texts stay on the stage, the clock says why
// an attempt ended and the success sequence leaves the found tile in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "ads/reklama.hpp"
#include "assets/catalog.hpp"
#include "assets/drawers.hpp"
#include "level/engine_levels.hpp"
#include "level/level_clips.hpp"
#include "level_fixture.hpp"
#include "probe_canvas.hpp"
#include "test_support.hpp"

namespace morvane::assets {
namespace {

// The canvas has no pixels at all, because only the recorded texts and their boxes are wanted.
// What is drawn depends on the clip's current frame, so a caller sets that first.
std::vector<test::ProbeCanvas::TextBox> textsOf(const ArtDef& def, const Clip& clip) {
    test::ProbeCanvas c(0, 0, {});
    def.draw(c, clip);
    return c.texts();
}

// Drops the boxes and keeps the order, so that a test can compare a whole wording at once.
std::vector<std::string> said(const std::vector<test::ProbeCanvas::TextBox>& texts) {
    std::vector<std::string> s;
    for (const auto& t : texts) s.push_back(t.s);
    return s;
}

TEST(ArtTexts, EveryLabelFitsWhatItIsPressedOnWithAMargin) {
    // A face may round its ends into half circles of its height; a label stays this far inside that outline.
    constexpr double kMargin = 6;
    test::Sim sim;
    int labels = 0;
    for (std::string_view name : artNames()) {
        const ArtDef& def = art(name);
        // Art without bounds offers no face to fit a label into.
        if (def.bounds.empty()) continue;
        const Bounds b = def.bounds;
        const double r = b.h / 2, cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        for (int f = 1; f <= def.frames; ++f) {
            Clip clip(sim.driver.stage(), &def);
            clip.gotoAndStop(f);
            for (const auto& t : textsOf(def, clip)) {
                ++labels;
                // The greater distance of the text's top or bottom edge from the middle line. A
                // rounded end is narrowest there, so a text that fits at this height fits at all
                // its heights.
                double dy = std::max(std::fabs(t.y0 - cy), std::fabs(t.y1 - cy));
                // An ASSERT because the next step relies on it: with dy at most r - 2, the square
                // root is taken of a positive number.
                ASSERT_LE(dy, r - 2) << name << ": \"" << t.s << "\" is too tall";
                // Half the width left at height dy. A face of 200 by 50 has r = 25; for dy = 15
                // the root is 20, so half is 100 - 25 + 20 - 6 = 89.
                double half = b.w / 2 - r + std::sqrt(r * r - dy * dy) - kMargin;
                EXPECT_GE(t.x0, cx - half) << name << ": \"" << t.s << "\" runs into the left end";
                EXPECT_LE(t.x1, cx + half) << name << ": \"" << t.s << "\" runs into the right end";
            }
        }
    }
    EXPECT_GT(labels, 10);  // the buttons were drawn at all
}

TEST(ArtTexts, ScreenTextsStayOnTheStage) {
    test::Sim sim;
    const ArtDef& def = art("screens");
    for (int f = 1; f <= def.frames; ++f) {
        Clip clip(sim.driver.stage(), &def);
        clip.gotoAndStop(f);
        for (const auto& t : textsOf(def, clip)) {
            // The sides keep a margin of 8 units, while top and bottom only have to stay within
            // the stage.
            EXPECT_GE(t.x0, 8) << "screen " << f << ": " << t.s;
            EXPECT_LE(t.x1, kStageW - 8) << "screen " << f << ": " << t.s;
            EXPECT_GE(t.y0, 0) << "screen " << f << ": " << t.s;
            EXPECT_LE(t.y1, kStageH) << "screen " << f << ": " << t.s;
        }
    }
}

TEST(ArtTexts, HowToPlaySpeaksOfClicksTheExactTwinAndLeavingTheWindow) {
    test::Sim sim;
    const ArtDef& def = art("screens");
    Clip clip(sim.driver.stage(), &def);
    clip.gotoAndStop(3);
    std::string all;
    // The line break keeps the texts apart, so a phrase looked for below has to stand within a
    // single drawn text.
    for (const std::string& s : said(textsOf(def, clip))) all += s + "\n";
    // A plain search for the letters in lower case: a longer word that contains them fails the
    // test too.
    EXPECT_EQ(all.find("tap"), std::string::npos) << all;
    EXPECT_NE(all.find("Click"), std::string::npos) << all;
    EXPECT_NE(all.find("matches exactly"), std::string::npos) << all;
    // Leaving the window is a loss like any other: the game is over, not only the level.
    EXPECT_NE(all.find("window during a level ends the game"), std::string::npos) << all;
}

// The texts of screen s and its pixels inside (x0, y0)-(x1, y1), drawn as the game draws it.
struct ScreenProbe {
    test::ProbeCanvas canvas;
    // The canvas covers just the window asked for, with its corner as origin, so text boxes stay
    // in stage units. The backdrop is nearly black, so a count of bright pixels does not pick it
    // up.
    ScreenProbe(int screen, int x0, int y0, int x1, int y1) : canvas(x1 - x0, y1 - y0, {1, 2, 3, 255}, x0, y0) {
        // The sim and the clip are needed for the drawing alone; the tests afterwards read what
        // the canvas recorded.
        test::Sim sim;
        const ArtDef& def = art("screens");
        Clip clip(sim.driver.stage(), &def);
        clip.gotoAndStop(screen);
        def.draw(canvas, clip);
    }
    // Null when no text contains the part, so a test asserts the result before it reads the box.
    const test::ProbeCanvas::TextBox* text(const std::string& part) const {
        for (const auto& t : canvas.texts())
            if (t.s.find(part) != std::string::npos) return &t;
        return nullptr;
    }
    // Pixels whose centres lie in the box (stage units), and which pred picks.
    template <class Pred>
    int count(double x0, double y0, double x1, double y1, Pred pred, double ox, double oy) const {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // ox and oy have to repeat the x0 and y0 given to the constructor, which the
                // struct does not keep. With ox = 0, the first pixel's centre is at 0.5. The edges
                // of the box count as inside.
                double px = ox + x + 0.5, py = oy + y + 0.5;
                n += px >= x0 && px <= x1 && py >= y0 && py <= y1 && pred(canvas.pixel(x, y));
            }
        return n;
    }
};

// Alpha is left out of the comparison.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(ArtTexts, NoSparkleOfTheGameCompleteScreenLiesOnItsHeading) {
    ScreenProbe screen(33, 0, 0, int(kStageW), int(kStageH));
    const auto* heading = screen.text("You completed all levels!");
    ASSERT_NE(heading, nullptr);
    // The sparkles are the only shapes in full gold or white; texts are not painted by the probe.
    auto sparkle = [](Color p) { return same(p, palette::gold) || same(p, palette::white); };
    // Gives the next check its meaning: if no sparkle were drawn anywhere, finding none on the
    // heading would prove nothing.
    EXPECT_GT(screen.count(0, 0, kStageW, kStageH, sparkle, 0, 0), 0) << "no sparkles drawn at all";
    EXPECT_EQ(screen.count(heading->x0, heading->y0, heading->x1, heading->y1, sparkle, 0, 0), 0);
}

TEST(ArtTexts, EachTwistLevelsHeaderNamesItsTwistAndFitsBetweenTheTitleAndTheProgressPips) {
    // The first word finds the line and the others must stand in that same line, so the first has
    // to be one that no earlier text of the header contains.
    struct Case {
        int screen;
        std::vector<std::string> words;
    };
    const Case cases[] = {{13, {"target", "turn"}},
                          {21, {"broom", "sweep"}},
                          {23, {"Shake to switch", "Space", "quick mouse shake"}},
                          {32, {"Click", "shell", "peek"}}};
    constexpr int kTop = 0, kBottom = 66;  // the header band above the board
    // A colour of (200, 160, 40) passes, as 200 is above both 144 and 40 + 64. White and greys
    // fail, because their red does not exceed their blue.
    auto pip = [](Color p) { return p.r > 0x90 && p.r > p.b + 0x40; };  // gold, full or faded
    for (const Case& k : cases) {
        ScreenProbe screen(k.screen, 0, kTop, int(kStageW), kBottom);
        const test::ProbeCanvas::TextBox* title = screen.text("LEVEL ");
        const test::ProbeCanvas::TextBox* line = screen.text(k.words[0]);
        ASSERT_NE(title, nullptr) << k.screen;
        ASSERT_NE(line, nullptr) << k.screen << ": no line names the twist";
        for (const std::string& w : k.words) EXPECT_NE(line->s.find(w), std::string::npos) << line->s;
        EXPECT_EQ(line->s.find("tap"), std::string::npos) << line->s;
        EXPECT_GE(line->size, 13) << line->s;
        EXPECT_GE(line->x0, title->x1 + 8) << line->s;
        // Pips have to be found to the right of the line first; only then does their absence from
        // its box, widened by 4 units, show that the two are apart.
        EXPECT_GT(screen.count(line->x1, kTop, kStageW, kBottom, pip, 0, kTop), 0) << "no pips right of it";
        EXPECT_EQ(screen.count(line->x0, line->y0, line->x1 + 4, line->y1, pip, 0, kTop), 0)
            << line->s << " runs into the progress pips";
    }
}

std::string lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

TEST(ArtTexts, TheBannerShowsTheGamesOwnCardWithNothingToPressForUntilAnAdsPictureArrives) {
    test::Sim sim;
    // The banner is taken from the running game on screen 2, so its slots are in the state a
    // player would see.
    sim.run("goto 2\nframes 2");
    auto* banner = dynamic_cast<reklama_77*>(sim.driver.find("reklama"));
    ASSERT_NE(banner, nullptr);
    // In lower case because they are looked for in the lowered card; the name check above them
    // uses the text as drawn.
    const char* const promises[] = {"ad here", "sponsored", "open", "click", "tap", "press", "/21"};
    for (int n = 0; n < kAdSlots; ++n) {
        AdSlot* slot = banner->slot(n);
        ASSERT_NE(slot, nullptr);
        std::string card;
        for (const std::string& s : said(textsOf(*slot->art(), *slot))) card += s + "\n";
        // A slot may have no button. Where there is one, it must not draw a text of its own.
        if (Button* b = slot->reklama_1()) {
            EXPECT_TRUE(textsOf(*b->art(), *b).empty()) << "slot 0's button";
        }
        EXPECT_NE(card.find("MORVANE"), std::string::npos) << n << ": " << card;
        for (const char* p : promises) EXPECT_EQ(lower(card).find(p), std::string::npos) << n << ": " << card;
    }
    auto frameSays = [&] {
        std::string all;
        for (const std::string& s : said(textsOf(*banner->art(), *banner))) all += s + "\n";
        return all;
    };
    EXPECT_EQ(frameSays(), "") << "the game's own card is labelled as an ad";
    // A finished download is handed straight to the loader, so the test needs no request. Only
    // slot 0 gets a picture, and that alone has to bring up the label.
    Download picture;
    picture.ok = true;
    picture.imageKey = "ad0";
    picture.imageWidth = 234;
    picture.imageHeight = 100;
    banner->slot(0)->imageLoader->show(picture);
    EXPECT_NE(frameSays().find("AD"), std::string::npos) << "a real ad is not labelled as one";
}

std::vector<std::string> wordsOf(const Clip& clip) { return said(textsOf(*clip.art(), clip)); }

// Runs the clock's time-up frames to the end as the stage plays them; every word stays on the dial.
void expectOnTheDialToTheEnd(test::LevelFixture<Zaidimas1_13>& fx) {
    Clip* clock = fx.level->laikrodis;
    // Each frame is checked before the stage moves on, and the loop also ends if the clock is
    // removed on the way.
    while (clock->alive() && clock->currentFrame() < laikrodis_14::kGameOver) {
        // Every corner of a text is measured from the clip's origin, the centre of the dial. A
        // corner at (30, 35) is about 46.1 away, inside the limit of 46 * 1.07, or about 49.2.
        for (const auto& t : textsOf(*clock->art(), *clock))
            for (double x : {t.x0, t.x1})
                for (double y : {t.y0, t.y1})  // radius 46, at the frames' pulse
                    EXPECT_LE(std::hypot(x, y), 46 * 1.07) << clock->currentFrame() << " " << t.s;
        fx.stage->runFrames(1);
    }
}

TEST(ArtTexts, TheClockSaysWhetherTimeOrTriesRanOutOrThePlayerLeft) {
    using Words = std::vector<std::string>;
    {
        test::LevelFixture<Zaidimas1_13> fx;
        Clip* clock = fx.level->laikrodis;
        // The limit of 2000 frames keeps the test from running forever; if the clock has not
        // arrived by then, the ASSERT fails.
        for (int k = 0; k < 2000 && clock->currentFrame() < laikrodis_14::kTimeUp; ++k) fx.stage->runFrames(1);
        ASSERT_EQ(clock->currentFrame(), laikrodis_14::kTimeUp);
        EXPECT_EQ(wordsOf(*clock), (Words{"TIME", "UP!"}));
        expectOnTheDialToTheEnd(fx);
    }
    {
        test::LevelFixture<Zaidimas1_13> fx;
        fx.stage->runUntil(1000);
        // Three wrong answers use up the tries, and the clock has to be on its time-up frame at
        // once, without a stage frame in between.
        for (int k = 0; k < 3; ++k) fx.level->NeTeisingai();
        ASSERT_EQ(fx.level->laikrodis->currentFrame(), laikrodis_14::kTimeUp);
        EXPECT_EQ(wordsOf(*fx.level->laikrodis), (Words{"OUT OF", "TRIES!"}));
        expectOnTheDialToTheEnd(fx);
    }
    test::LevelFixture<Zaidimas1_13> fx;
    fx.stage->runUntil(1000);
    fx.stage->deliverNotice(Notice::Deactivate);
    fx.stage->runFrames(5);
    ASSERT_EQ(fx.level->laikrodis->currentFrame(), laikrodis_14::kTimeUp);
    EXPECT_EQ(wordsOf(*fx.level->laikrodis), (Words{"YOU LEFT", "THE GAME"}));
    // The larger reach to either side gives the corner farthest from the centre: a text from x -40
    // to 30 counts as 40. The limit here is the plain radius, without the pulse.
    for (const auto& t : textsOf(*fx.level->laikrodis->art(), *fx.level->laikrodis))
        EXPECT_LE(std::hypot(std::max(-t.x0, t.x1), std::max(-t.y0, t.y1)), 46) << t.s;
}

TEST(ArtTexts, TheSuccessSequenceLeavesTheFoundTileInView) {
    test::LevelFixture<Zaidimas1_13> fx;
    fx.stage->runUntil(700);
    Clip* success = fx.level->laikrodis2;
    Clip* found = fx.level->suradimui2;
    found->setVisible(true);
    // The marker is moved to each tile by hand, so the sequence is drawn as if that tile had been
    // found, without playing the level once for each.
    for (int k = 1; k <= kTiles; ++k) {
        Point tile = Level::tilePosition(k);
        found->setX(tile.x);
        found->setY(tile.y);
        for (int f = 2; f <= success->totalFrames(); ++f) {
            success->gotoAndStop(f);
            // The tile's face and its marker's frame, in the success clip's own units: nothing painted there.
            constexpr int kHalf = 31;
            constexpr Color kNone{1, 2, 3, 255};
            // A window of 62 by 62 around the tile, moved into the success clip's units. With the
            // tile at x 200 and the clip at 150, it starts at 200 - 150 - 31 = 19 and has its
            // middle at 50.
            test::ProbeCanvas c(2 * kHalf, 2 * kHalf, kNone, tile.x - success->x() - kHalf,
                                tile.y - success->y() - kHalf);
            success->art()->draw(c, *success);
            int painted = 0;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) {
                    Color p = c.pixel(x, y);
                    // Any difference from the backdrop counts as paint, whatever the colour.
                    painted += !(p.r == kNone.r && p.g == kNone.g && p.b == kNone.b);
                }
            EXPECT_EQ(painted, 0) << "tile " << k << " frame " << f;
            // One failing frame is enough for a tile; the test then goes on to the next one.
            if (painted) break;
        }
    }
}

}  // namespace
}  // namespace morvane::assets
