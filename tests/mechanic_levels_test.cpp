// The levels with a mechanic, inside one attempt: what the trace of a scenario cannot show.
#include "levels/mechanic_levels.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level/engine_levels.hpp"
#include "level/level_clips.hpp"
#include "level_fixture.hpp"
#include "probe_canvas.hpp"

using morvane::test::LevelFixture;
using ::testing::ElementsAre;

namespace {

// The whole line must match, so an asset whose name merely begins with this one is not counted.
int sounds(const std::vector<std::string>& lines, const std::string& asset) {
    int n = 0;
    for (const auto& l : lines) n += l == "sound " + asset;
    return n;
}

}  // namespace

TEST(TurningTarget, KeepsTurningWhileTheClockIsHeldAndAFreshAttemptStartsUnturned) {
    LevelFixture<morvane::Zaidimas4_29> fx(3);
    fx.endStart();
    fx.stage->deliverNotice(morvane::Notice::Deactivate);
    double held = fx.level->seselis->rotation();
    // Ten intervals of 350 turn the target by 20, which is 2 for each, as the single interval
    // after the restart shows again. The clock must meanwhile sit on its time-up frame.
    fx.stage->runUntil(fx.stage->now() + 10 * 350);
    EXPECT_EQ(fx.level->laikrodis->currentFrame(), morvane::laikrodis_14::kTimeUp);
    EXPECT_EQ(fx.level->seselis->rotation(), held + 20);
    fx.restart();
    EXPECT_EQ(fx.level->seselis->rotation(), 0);
    fx.stage->runUntil(fx.stage->now() + 350);
    EXPECT_EQ(fx.level->seselis->rotation(), 2);
}

TEST(Broom, TheThirdWrongPressStopsItTwiceOnItsFirstFrameAndNoGlassFollows) {
    LevelFixture<morvane::Zaidimas9_41> fx(4);
    fx.endStart();
    fx.stage->runFrames(48);  // past frame 57, wherever the start left it
    ASSERT_GT(fx.level->sluota->currentFrame(), 20);
    // Tile 1 serves as the wrong one unless it shows the target, in which case tile 2 does.
    int wrong = fx.targetTile() == 1 ? 2 : 1;
    for (int n = 0; n < 3; ++n) fx.press(wrong);
    EXPECT_EQ(fx.level->stabdoms, 2);
    EXPECT_EQ(fx.level->sluota->currentFrame(), 1);
    EXPECT_FALSE(fx.level->sluota->isPlaying());
    // The mark comes after the three presses, so sounds made before or by them do not count.
    auto m = fx.mark();
    fx.stage->runFrames(38);  // the reveal, up to the frame before game over
    EXPECT_EQ(sounds(fx.since(m), "stiklas"), 0);
    EXPECT_EQ(fx.level->sluota->currentFrame(), 1);
    // The move to screen 26 is due on exactly this frame, the 39th after the last press.
    fx.stage->runFrames(1);
    EXPECT_THAT(fx.flow->moves, ElementsAre("show 26"));
}

TEST(GlassSound, EveryPassClinksAtItsThirteenFramesEachAPlayOfItsOwn) {
    LevelFixture<morvane::Zaidimas1_13> fx(6);
    // The broom is added to the flow by itself, so it plays its passes with no presses to stop it.
    auto* broom = fx.flow->addChild(std::make_unique<morvane::Symbol21_42>(*fx.stage));
    std::vector<int> at;
    for (int n = 0; n < 2 * morvane::Symbol21_42::kFrames; ++n) {
        // A new mark for each frame ties a sound to the frame the broom shows then. Two plays on
        // one frame would be listed twice and fail the comparison.
        auto before = fx.mark();
        fx.stage->runFrames(1);
        for (int k = sounds(fx.since(before), "stiklas"); k > 0; --k) at.push_back(broom->currentFrame());
    }
    std::vector<int> want(morvane::Symbol21_42::kGlassFrames.begin(), morvane::Symbol21_42::kGlassFrames.end());
    want.insert(want.end(), want.begin(), want.end());  // the second pass, after frame 1 again
    EXPECT_EQ(at, want);
}

TEST(GlassSound, TheBroomSweepsItsGlassFromTheFirstClinkAndLeavesNoneOnTheStripAfterTheLast) {
    LevelFixture<morvane::Zaidimas1_13> fx(6);
    auto* broom = fx.flow->addChild(std::make_unique<morvane::Symbol21_42>(*fx.stage));
    const auto& clinks = morvane::Symbol21_42::kGlassFrames;
    // The pixels of glass on the broom's strip at one frame of its pass (the glass's pale blue on the probe's
    // near-black).
    auto glassAt = [&](int frame) {
        // The broom is stopped on the frame and drawn on a new canvas, so nothing from an earlier
        // call remains in the picture.
        broom->gotoAndStop(frame);
        morvane::test::ProbeCanvas c(200, 70, {1, 2, 3, 255}, -100, -50);
        broom->art()->draw(c, *broom);
        std::vector<int> at;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                morvane::Color p = c.pixel(x, y);
                if (p.r >= 130 && p.r <= 170 && p.g >= 165 && p.g <= 200 && p.b >= 185 && p.b <= 215)
                    at.push_back(y * c.width() + x);
            }
        // Positions are returned instead of a count, so glass that moves without changing its area
        // still shows as a difference. On this canvas of width 200, row 2, column 5 is 405.
        return at;
    };
    const auto lying = glassAt(clinks.front() - 1);
    // Without glass on the reference frame the comparisons before the first clink would pass with
    // nothing drawn.
    ASSERT_FALSE(lying.empty());
    for (int f = clinks.front() - 6; f < clinks.front(); ++f) EXPECT_EQ(glassAt(f), lying) << "frame " << f;
    EXPECT_NE(glassAt(clinks.front()), lying) << "the first clink moves nothing";
    for (int f = clinks.back() + 1; f <= morvane::Symbol21_42::kFrames; ++f)
        EXPECT_TRUE(glassAt(f).empty()) << "glass left on the strip at frame " << f;
}

TEST(EggShells, StillClickAfterTheAttemptEndsWhileTheTilesDoNot) {
    LevelFixture<morvane::Zaidimas12_73> fx(7);
    fx.endStart();
    fx.stage->deliverNotice(morvane::Notice::Deactivate);  // the time-up path, held
    auto* shells = &fx.level->egshell;
    auto m = fx.mark();
    fx.stage->pressClip(*(*shells)[9]);
    fx.press(fx.targetTile());
    // The two presses leave one line: the shell clicks and the tile, though it is the target, adds
    // nothing.
    EXPECT_THAT(fx.since(m), ElementsAre("sound click"));
    EXPECT_FALSE((*shells)[9]->visible());
    EXPECT_TRUE((*shells)[0]->visible());
    fx.restart();  // a fresh attempt shows every shell again
    // The list is taken from fx.level again, because shells was set before the restart.
    for (auto* s : fx.level->egshell) EXPECT_TRUE(s->visible());
}
