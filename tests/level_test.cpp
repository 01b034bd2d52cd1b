// One attempt at a level: presses, markers, the clock's time-up path, the debug lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "level/engine_levels.hpp"
#include "level/level_clips.hpp"
#include "levels/plain_levels.hpp"
#include "level_fixture.hpp"
#include "platform/format.hpp"
#include <sstream>
#include <map>

using morvane::kTiles;
using morvane::test::LevelFixture;
using ::testing::ElementsAre;

namespace {

// Keeps the order of the remaining lines, so callers can index the result.
std::vector<std::string> withoutPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) != 0) out.push_back(l);
    return out;
}

int count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

TEST(LevelPress, RightPressWinsAndMarksThePressedTile) {
    LevelFixture<morvane::Zaidimas1_13> fx(5);
    fx.endStart();
    // Lets the clock leave its first frames, so that the stop checked below happens in the middle
    // of its run.
    fx.stage->runFrames(10);
    int k = fx.targetTile();
    ASSERT_GT(k, 0);
    auto* level = fx.level;
    auto m = fx.mark();
    fx.press(k);
    EXPECT_THAT(fx.since(m), ElementsAre("sound click", "sound d4Taip"));
    EXPECT_TRUE(level->suradimui2->visible());
    // The marker takes the tile's position with the fraction cut off, so the expected value is cut
    // the same way.
    EXPECT_EQ(level->suradimui2->x(), std::trunc(level->tile(k)->x()));
    EXPECT_EQ(level->suradimui2->y(), std::trunc(level->tile(k)->y()));
    EXPECT_FALSE(level->laikrodis->isPlaying());
    int stoppedAt = level->laikrodis->currentFrame();
    EXPECT_TRUE(level->laikrodis2->isPlaying());
    // The board is disarmed: no later press makes a sound.
    m = fx.mark();
    for (int t = 1; t <= kTiles; ++t) fx.press(t);
    EXPECT_TRUE(fx.since(m).empty());
    // The success clip needs 28 frames to move the flow on; checking after 27 and again after one
    // more pins the exact frame.
    fx.stage->runFrames(27);
    EXPECT_TRUE(fx.flow->moves.empty());
    fx.stage->runFrames(1);
    EXPECT_THAT(fx.flow->moves, ElementsAre("next"));
    EXPECT_EQ(level->laikrodis->currentFrame(), stoppedAt);
}

TEST(LevelPress, WrongPressesCostALifeEachAndTheThirdEndsTheAttempt) {
    LevelFixture<morvane::Zaidimas1_13> fx(2);
    fx.endStart();
    auto* level = fx.level;
    // The figures on a resting board are distinct, so only one tile is right: tile 1 is wrong
    // unless it holds the target, and then tile 2 is.
    int wrong = fx.targetTile() == 1 ? 2 : 1;
    auto m = fx.mark();
    fx.press(wrong);
    fx.press(wrong);  // the same tile counts again
    EXPECT_THAT(fx.since(m), ElementsAre("sound click", "sound d4Ne", "sound click", "sound d4Ne"));
    EXPECT_EQ(level->givybes->currentFrame(), 3);
    EXPECT_TRUE(level->laikrodis->isPlaying());
    EXPECT_EQ(fx.level->stabdoms, 0);
    m = fx.mark();
    fx.press(wrong);
    EXPECT_THAT(fx.since(m), ElementsAre("sound click", "sound d4Ne", "sound ggg"));
    EXPECT_EQ(level->givybes->currentFrame(), 4);
    // Losing the last life sends the clock to its time-up frame, so this ending shares the path of
    // a clock that runs out: the same sound, answer marker and way out.
    EXPECT_EQ(level->laikrodis->currentFrame(), morvane::laikrodis_14::kTimeUp);
    EXPECT_EQ(fx.level->stabdoms, 2);  // the clock's time-up frame, then the lives display
    EXPECT_TRUE(level->suradimui->visible());
    EXPECT_EQ(level->suradimui->x(), std::trunc(level->tile(fx.targetTile())->x()));
    m = fx.mark();
    fx.press(fx.targetTile());  // nothing reacts any more
    EXPECT_TRUE(fx.since(m).empty());
    // From the time-up frame the flow moves on the 39th frame, to screen 26 instead of the next
    // one.
    fx.stage->runFrames(38);
    EXPECT_TRUE(fx.flow->moves.empty());
    fx.stage->runFrames(1);
    EXPECT_THAT(fx.flow->moves, ElementsAre("show 26"));
}

TEST(LevelPress, TwoWrongThenRightWinsWithLivesKept) {
    LevelFixture<morvane::Zaidimas1_13> fx(3);
    fx.endStart();
    int wrong = fx.targetTile() == 1 ? 2 : 1;
    fx.press(wrong);
    fx.press(wrong);
    fx.press(fx.targetTile());
    // Two misses leave the lives display on frame 3, one short of the frame that ends the attempt,
    // and the right press does not change it.
    EXPECT_EQ(fx.level->givybes->currentFrame(), 3);
    EXPECT_TRUE(fx.level->laikrodis2->isPlaying());
}

TEST(LevelStart, PressesDuringTheStartAreJudgedOnTheFrameShown) {
    // Find a draw where, one frame into the start, the tile that will rest on the target has moved on
    // and another tile is passing the target's number.
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        // Whether a tile passes the target depends on the draw: after one frame it must be a tile
        // whose own figure is one lower. With target 7 that is the tile resting on 6; with target
        // 2 there is none, and the next seed is tried.
        LevelFixture<morvane::Zaidimas1_13> fx(seed);
        int resting = fx.targetTile();
        ASSERT_GT(resting, 0) << "the first image shows every tile on its figure";
        fx.stage->runFrames(1);
        int passing = fx.targetTile();
        if (passing == 0) continue;
        // Each tile has moved on by one frame, so the resting tile cannot still show the target.
        ASSERT_NE(passing, resting);
        auto m = fx.mark();
        fx.press(resting);
        EXPECT_THAT(fx.since(m), ElementsAre("sound click", "sound d4Ne"));
        m = fx.mark();
        fx.press(passing);
        EXPECT_THAT(fx.since(m), ElementsAre("sound click", "sound d4Taip"));
        EXPECT_EQ(fx.level->suradimui2->x(), std::trunc(fx.level->tile(passing)->x()));
        // The first tick still stops the tiles on their figures and starts the clock; the marker stays.
        fx.endStart();
        // The tick brings the tiles back to their own figures, so the target is again on the tile
        // that was judged wrong a moment ago.
        EXPECT_EQ(fx.targetTile(), resting);
        EXPECT_EQ(fx.level->suradimui2->x(), std::trunc(fx.level->tile(passing)->x()));
        EXPECT_TRUE(fx.level->laikrodis->isPlaying());
        return;
    }
    FAIL() << "no seed gave a passing tile";
}

TEST(LevelStart, StartShowsTargetAndRunsTilesThenTickStopsThemAndStartsClock) {
    LevelFixture<morvane::Zaidimas1_13> fx(11);
    auto* level = fx.level;
    EXPECT_TRUE(level->seselis->visible());
    EXPECT_EQ(level->seselis->currentFrame(), level->targetFigure());
    EXPECT_FALSE(level->suradimui->visible());
    EXPECT_FALSE(level->suradimui2->visible());
    EXPECT_TRUE(level->Figura.empty());
    EXPECT_TRUE(level->Figura2.empty());
    std::vector<int> start;
    for (int k = 1; k <= kTiles; ++k) start.push_back(level->tile(k)->currentFrame());
    // The first drawn entry goes to tile 63, while entry k goes to tile k for the other 62. Code
    // that maps draws to tiles has to keep this shift.
    EXPECT_EQ(level->tile(63)->currentFrame(), morvane::figureNumber(level->FigurosIsrinktos[0]));
    EXPECT_EQ(level->tile(1)->currentFrame(), morvane::figureNumber(level->FigurosIsrinktos[1]));
    fx.stage->runFrames(8);  // 667 ms at 12 fps: still in the start
    // The tiles run on from their own figures, one frame per stage frame: a tile that rests on 10
    // shows 18 here.
    for (int k = 1; k <= kTiles; ++k) EXPECT_EQ(level->tile(k)->currentFrame(), start[k - 1] + 8);
    EXPECT_EQ(level->laikrodis->currentFrame(), 1);
    EXPECT_FALSE(level->laikrodis->isPlaying());
    // The time is absolute, counted from the creation of the stage, and the 700 ms tick falls
    // within it.
    fx.stage->runUntil(700);
    for (int k = 1; k <= kTiles; ++k) EXPECT_EQ(level->tile(k)->currentFrame(), start[k - 1]);
    EXPECT_TRUE(level->laikrodis->isPlaying());
    fx.stage->runUntil(5000);  // later ticks change nothing
    for (int k = 1; k <= kTiles; ++k) EXPECT_EQ(level->tile(k)->currentFrame(), start[k - 1]);
}

TEST(LevelStart, ThirdWrongPressDuringTheStartRevealsWhileTilesRun) {
    LevelFixture<morvane::Zaidimas2_21> fx(4);  // a level whose passes write their misses
    fx.stage->runFrames(2);
    int passing = fx.targetTile();
    // With no passing tile this picks tile 1, which is then wrong like every other.
    int wrong = passing == 1 ? 2 : 1;
    for (int n = 0; n < 3; ++n) fx.press(wrong);
    EXPECT_EQ(fx.level->laikrodis->currentFrame(), 102);
    // The answer pass looks at the frames shown at this moment, so the marker appears only if some
    // tile is just passing the target.
    EXPECT_EQ(fx.level->suradimui->visible(), passing != 0);
    if (passing) {
        EXPECT_EQ(fx.level->suradimui->x(), std::trunc(fx.level->tile(passing)->x()));
    }
    // Taken after the third press, so the misses written by the first answer pass are left out of
    // the check below.
    std::size_t m = fx.mark();
    fx.endStart();  // the tiles come to rest: the answer marker moves to the tile that shows the target
    int resting = fx.targetTile();
    ASSERT_NE(resting, 0);
    EXPECT_TRUE(fx.level->suradimui->visible());
    EXPECT_EQ(fx.level->suradimui->x(), std::trunc(fx.level->tile(resting)->x()));
    EXPECT_EQ(fx.level->suradimui->y(), std::trunc(fx.level->tile(resting)->y()));
    for (const std::string& l : fx.since(m)) EXPECT_NE(l.rfind("log ne:", 0), 0u) << "no second pass of debug lines";
    EXPECT_TRUE(fx.level->laikrodis->isPlaying());
    // The tick starts the clock from where it stands, so it goes on from the time-up frame and
    // does not begin the countdown again.
    EXPECT_GT(fx.level->laikrodis->currentFrame(), 102);
}

TEST(LevelMarkers, PassCutsTowardZeroAndTheHighestMatchWins) {
    LevelFixture<morvane::Zaidimas1_13> fx(1);
    fx.endStart();
    auto* level = fx.level;
    int figure = level->targetFigure();
    struct Case {
        double x, y, wantX, wantY;
    } cases[] = {{40.75, 12.5, 40, 12}, {-3.5, -0.25, -3, 0}, {200, 150, 200, 150}, {-12.5, 7.999, -12, 7}};
    // The negative cases tell cutting from rounding down: -3.5 must give -3, where rounding down
    // would give -4.
    for (const auto& c : cases) {
        // No figure uses frame 1, so parking every tile there leaves only tiles 5 and 40 to match.
        for (int k = 1; k <= kTiles; ++k) level->tile(k)->gotoAndStop(1);
        level->tile(5)->gotoAndStop(figure);
        level->tile(40)->gotoAndStop(figure);
        level->tile(40)->setX(c.x);
        level->tile(40)->setY(c.y);
        // Each call checks one tile and a match overwrites the marker's position, so in rising
        // order tile 40 wins over tile 5.
        for (int k = 1; k <= kTiles; ++k) level->Patikra(k);
        EXPECT_TRUE(level->suradimui->visible());
        EXPECT_EQ(level->suradimui->x(), c.wantX) << c.x;
        EXPECT_EQ(level->suradimui->y(), c.wantY) << c.y;
        EXPECT_EQ(level->xx, int(c.wantX));
        EXPECT_EQ(level->yy, int(c.wantY));
    }
}

TEST(LevelMarkers, PassWithoutMatchLeavesTheMarkerHidden) {
    LevelFixture<morvane::Zaidimas1_13> fx(1);
    fx.endStart();
    // Parking the tiles on frame 1 makes every one of them a miss; xx and yy then keep their
    // starting value of 0.
    for (int k = 1; k <= kTiles; ++k) fx.level->tile(k)->gotoAndStop(1);
    for (int k = 1; k <= kTiles; ++k) fx.level->Patikra(k);
    EXPECT_FALSE(fx.level->suradimui->visible());
    EXPECT_EQ(fx.level->xx, 0);
    EXPECT_EQ(fx.level->yy, 0);
}

TEST(LevelDebugLines, NoMatchLinesCarryEachMissingTilesPositionInTileOrder) {
    LevelFixture<morvane::Zaidimas2_21> fx(9);
    fx.endStart();
    auto* level = fx.level;
    int k = fx.targetTile();
    std::vector<std::string> want;
    // Builds the expected text from the live positions: x before y, in tile order, with the
    // matching tile left out because it writes nothing.
    for (int t = 1; t <= kTiles; ++t) {
        if (t == k) continue;
        want.push_back("log ne:  " + morvane::formatNumber(level->tile(t)->x()));
        want.push_back("log ne:  " + morvane::formatNumber(level->tile(t)->y()));
    }
    auto m = fx.mark();
    fx.press(k);  // the success-marker pass
    auto lines = fx.since(m);
    // Stops the test on a wrong count, so the slice below, which drops the two sound lines at the
    // ends, always has enough lines.
    ASSERT_EQ(count(lines, "log ne:  "), 124);
    EXPECT_EQ(lines.front(), "sound click");
    EXPECT_EQ(lines.back(), "sound d4Taip");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), want);
    // The board's own layout has whole and half positions: both forms show up.
    EXPECT_THAT(want, ::testing::Contains("log ne:  117.5"));
    EXPECT_THAT(want, ::testing::Contains("log ne:  100"));
}

TEST(LevelDebugLines, AnswerPassWithoutMatchWrites126Lines) {
    LevelFixture<morvane::Zaidimas10_25> fx(9);
    for (int k = 1; k <= kTiles; ++k) fx.level->tile(k)->gotoAndStop(1);
    auto m = fx.mark();
    // Jumping to the time-up frame runs its actions at once, so the answer pass happens without a
    // press or a wait. All 63 tiles miss, which gives 63 * 2 = 126 lines.
    fx.level->laikrodis->gotoAndStop(102);
    auto lines = fx.since(m);
    EXPECT_EQ(lines.front(), "sound ggg");
    EXPECT_EQ(count(lines, "log ne:  "), 126);
    // The sound takes index 0, so these two are the x and y of tile 1.
    EXPECT_EQ(lines[1], "log ne:  62");
    EXPECT_EQ(lines[2], "log ne:  100");
}

TEST(LevelDebugLines, EngineLevelsWithoutTracesWriteNone) {
    LevelFixture<morvane::Zaidimas1_13> fx(9);
    LevelFixture<morvane::Zaidimas11_71> fx11(9);
    for (auto* f : {&fx.trace, &fx11.trace}) EXPECT_EQ(count(f->lines(), "log "), 0);
    fx.endStart();
    // The time-up frame runs the answer pass, where a class that writes its misses would do so.
    fx.level->laikrodis->gotoAndStop(102);
    fx.press(fx.targetTile());
    EXPECT_EQ(count(fx.trace.lines(), "log "), 0);
}

TEST(LevelDebugLines, PlainLevelListsBothDrawsOnceBeforeTheBoardIsArmed) {
    LevelFixture<morvane::Zaidimas3_24> fx(21);
    auto logs = withoutPrefix(fx.trace.lines(), "sound ");
    ASSERT_EQ(logs.size(), 3u);
    // Checks the prefix, then splits the rest at the commas into numbers.
    auto numbers = [](const std::string& line, const std::string& prefix) {
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        std::vector<int> v;
        std::stringstream in(line.substr(prefix.size()));
        for (std::string n; std::getline(in, n, ',');) v.push_back(std::stoi(n));
        return v;
    };
    auto board = numbers(logs[0], "log figurosisrinktos:  ");
    auto target = numbers(logs[1], "log figurosisrinktos2:  ");
    EXPECT_EQ(logs[2], "log ss:  0");
    std::vector<int> table(morvane::kZaidimas3_24.board.begin(), morvane::kZaidimas3_24.board.end());
    // Takes its argument by value, so board and target keep their drawn order for the checks after
    // this.
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Equal after sorting means that a draw is a permutation of the table: nothing lost, nothing
    // repeated.
    EXPECT_EQ(sorted(board), sorted(table));
    EXPECT_EQ(sorted(target), sorted(table));
    EXPECT_NE(board, target);  // two independent draws
    fx.endStart();
    // The listing is in draw order, so its first number belongs to tile 63 and the first of the
    // second list is the target.
    EXPECT_EQ(fx.level->tile(63)->currentFrame(), board[0]);
    for (int k = 1; k < kTiles; ++k) EXPECT_EQ(fx.level->tile(k)->currentFrame(), board[k]);
    EXPECT_EQ(fx.level->seselis->currentFrame(), target[0]);
    // The trace and the platform outlive the attempt: the three new lines follow the old ones, so
    // the new board listing is at index 3.
    fx.restart();  // a new attempt lists a new draw
    auto again = withoutPrefix(fx.trace.lines(), "sound ");
    ASSERT_EQ(again.size(), 6u);
    EXPECT_NE(again[3], logs[0]);
}

TEST(LevelNotices, DeactivationHoldsTheTimeUpAndActivationEndsTheAttempt) {
    LevelFixture<morvane::Zaidimas1_13> fx(6);
    fx.endStart();
    fx.stage->runFrames(20);
    auto m = fx.mark();
    fx.stage->deliverNotice(morvane::Notice::Deactivate);
    EXPECT_THAT(fx.since(m), ElementsAre("log iseinam", "sound ggg"));
    EXPECT_TRUE(fx.level->suradimui->visible());
    // Only the clock's time-up frame disarms here; a third wrong press gives 2, because the lives
    // display adds its own call.
    EXPECT_EQ(fx.level->stabdoms, 1);
    // Far more than the 39 frames that lead away after a third wrong press, so a clock that was
    // not held would have moved the flow.
    fx.stage->runFrames(100);  // held at the time-up frame
    EXPECT_EQ(fx.level->laikrodis->currentFrame(), 102);
    EXPECT_TRUE(fx.flow->moves.empty());
    m = fx.mark();
    fx.stage->deliverNotice(morvane::Notice::Activate);
    EXPECT_THAT(fx.since(m), ElementsAre("log gryztam"));
    // The move comes with the notice itself, with no frame run in between.
    EXPECT_THAT(fx.flow->moves, ElementsAre("show 26"));
    m = fx.mark();
    fx.stage->deliverNotice(morvane::Notice::Deactivate);  // withdrawn: the level hears nothing more
    fx.stage->deliverNotice(morvane::Notice::Activate);
    EXPECT_TRUE(fx.since(m).empty());
}

TEST(LevelNotices, WonLevelIgnoresNotices) {
    LevelFixture<morvane::Zaidimas1_13> fx(6);
    fx.endStart();
    fx.press(fx.targetTile());
    auto m = fx.mark();
    fx.stage->deliverNotice(morvane::Notice::Deactivate);
    fx.stage->deliverNotice(morvane::Notice::Activate);
    EXPECT_TRUE(fx.since(m).empty());
    // The same 28 frames as after an undisturbed win, so the notices neither delayed nor replaced
    // the way to the next screen.
    fx.stage->runFrames(28);
    EXPECT_THAT(fx.flow->moves, ElementsAre("next"));
}
