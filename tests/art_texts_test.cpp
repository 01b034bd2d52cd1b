// What the art says and where: labels fit their buttons, screen texts stay on the stage, the clock says why
// an attempt ended and the success sequence leaves the found tile in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/catalog.hpp"
#include "assets/drawers.hpp"
#include "level/engine_levels.hpp"
#include "level/level_clips.hpp"
#include "level_fixture.hpp"
#include "probe_canvas.hpp"
#include "test_support.hpp"

namespace morvane::assets {
namespace {

// Draws catalog art into a ProbeCanvas, which records where each text lands, and checks the
// wording and the position of what was drawn. The clip passed along picks the frame, so the tests
// first move a clip and then draw it. The button and screen tests build bare clips from the
// catalog; the clock and success tests bring a level fixture to the frames they need. Positions
// are in the art's own units: screens compare directly with the stage, while the clock's texts are
// measured from its origin, the dial's centre.
std::vector<test::ProbeCanvas::TextBox> textsOf(const ArtDef& def, const Clip& clip) {
    test::ProbeCanvas c(0, 0, {});
    def.draw(c, clip);
    return c.texts();
}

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
        // Art without bounds gives no outline to measure a label against.
        if (def.bounds.empty()) continue;
        const Bounds b = def.bounds;
        const double r = b.h / 2, cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        for (int f = 1; f <= def.frames; ++f) {
            Clip clip(sim.driver.stage(), &def);
            clip.gotoAndStop(f);
            for (const auto& t : textsOf(def, clip)) {
                ++labels;
                // The label's edge farther from the centre line decides, because a rounded end is
                // narrowest there.
                double dy = std::max(std::fabs(t.y0 - cy), std::fabs(t.y1 - cy));
                // This must stop the test before the square root below: a dy beyond r would make
                // its argument negative.
                ASSERT_LE(dy, r - 2) << name << ": \"" << t.s << "\" is too tall";
                // Half the outline's width at height dy, less the margin. With w 100, h 40 and dy
                // 12: r is 20, so 50 - 20 + 16 - 6 = 40, and the label must lie within 40 of cx.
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
    // The line break after each text means a phrase looked for below must stand within one drawn
    // string; wrapping it over two would fail the test.
    for (const std::string& s : said(textsOf(def, clip))) all += s + "\n";
    EXPECT_EQ(all.find("tap"), std::string::npos) << all;
    EXPECT_NE(all.find("Click"), std::string::npos) << all;
    EXPECT_NE(all.find("matches exactly"), std::string::npos) << all;
    EXPECT_NE(all.find("window loses the level"), std::string::npos) << all;
}

std::vector<std::string> wordsOf(const Clip& clip) { return said(textsOf(*clip.art(), clip)); }

// Runs the clock's time-up frames to the end as the stage plays them; every word stays on the dial.
void expectOnTheDialToTheEnd(test::LevelFixture<Zaidimas1_13>& fx) {
    Clip* clock = fx.level->laikrodis;
    while (clock->alive() && clock->currentFrame() < laikrodis_14::kGameOver) {
        // All four corners of each text box are measured from the dial's centre; the limit comes
        // to 49.22.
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
        // The bound of 2000 frames turns a clock that never runs out into a failed assertion
        // instead of an endless loop.
        for (int k = 0; k < 2000 && clock->currentFrame() < laikrodis_14::kTimeUp; ++k) fx.stage->runFrames(1);
        ASSERT_EQ(clock->currentFrame(), laikrodis_14::kTimeUp);
        EXPECT_EQ(wordsOf(*clock), (Words{"TIME", "UP!"}));
        expectOnTheDialToTheEnd(fx);
    }
    {
        test::LevelFixture<Zaidimas1_13> fx;
        fx.stage->runUntil(1000);
        for (int k = 0; k < 3; ++k) fx.level->NeTeisingai();
        // The third wrong answer lands on the same frame as running out of time, so the words
        // alone tell the two endings apart.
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
    // Measures the box's farthest corner, without the allowance for the pulse: a box from (-30,
    // -10) to (20, 12) counts as hypot(30, 12), about 32.3.
    for (const auto& t : textsOf(*fx.level->laikrodis->art(), *fx.level->laikrodis))
        EXPECT_LE(std::hypot(std::max(-t.x0, t.x1), std::max(-t.y0, t.y1)), 46) << t.s;
}

TEST(ArtTexts, TheSuccessSequenceLeavesTheFoundTileInView) {
    test::LevelFixture<Zaidimas1_13> fx;
    fx.stage->runUntil(700);
    Clip* success = fx.level->laikrodis2;
    Clip* found = fx.level->suradimui2;
    found->setVisible(true);
    for (int k = 1; k <= kTiles; ++k) {
        Point tile = Level::tilePosition(k);
        found->setX(tile.x);
        found->setY(tile.y);
        for (int f = 2; f <= success->totalFrames(); ++f) {
            success->gotoAndStop(f);
            // The tile's face and its marker's frame, in the success clip's own units: nothing painted there.
            constexpr int kHalf = 31;
            constexpr Color kNone{1, 2, 3, 255};
            // The canvas covers just the tile: with the tile at x 100 and the clip at x 20, it
            // runs from 49 to 111.
            test::ProbeCanvas c(2 * kHalf, 2 * kHalf, kNone, tile.x - success->x() - kHalf,
                                tile.y - success->y() - kHalf);
            success->art()->draw(c, *success);
            int painted = 0;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) {
                    Color p = c.pixel(x, y);
                    // A pixel counts as painted once it differs from the backdrop colour in red,
                    // green or blue.
                    painted += !(p.r == kNone.r && p.g == kNone.g && p.b == kNone.b);
                }
            EXPECT_EQ(painted, 0) << "tile " << k << " frame " << f;
            // One failure per tile is enough; the next tile is still checked.
            if (painted) break;
        }
    }
}

}  // namespace
}  // namespace morvane::assets
