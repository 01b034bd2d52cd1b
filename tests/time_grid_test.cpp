// Stage time on an integer grid: a tick and a frame due at one instant meet the same way whatever frame the
// rate changed on, so a level at 10 fps always runs its tiles 7 frames and keeps its clock's durations.
#include <gtest/gtest.h>

#include <sstream>

#include "test_support.hpp"

namespace morvane::test {
namespace {

std::vector<int> numbers(const std::string& s) {
    std::istringstream in(s);
    std::vector<int> v;
    for (int n; in >> n;) v.push_back(n);
    return v;
}

bool heard(const Sim& sim, std::size_t from, const std::string& line) {
    for (std::size_t i = from; i < sim.lines().size(); ++i)
        if (sim.lines()[i] == line) return true;
    return false;
}

// Plays k frames at 12 fps (and an off-grid pause), changes the rate on screen 30, loses there and replays
// into level 1, which then starts at 10 fps. Leaves the driver right at the level's first instant.
void replayIntoLevelOne(Sim& sim, int k, int pauseMs) {
    sim.run("frames " + std::to_string(k) + "\nms " + std::to_string(pauseMs) + "\ngoto 30\ngoto 26\npress replay");
    for (int i = 0; i < 80 && sim.query("screen") != "5"; ++i) sim.run("frames 1");
    ASSERT_EQ(sim.query("screen"), "5");
    ASSERT_EQ(sim.query("rate"), "10");
}

TEST(TimeGrid, LevelStartAtTenFpsWhateverFrameTheRateChangedOn) {
    for (std::uint64_t seed : {1u, 7u, 42u})
        for (int k = 0; k <= 12; ++k)
            for (int pauseMs : {0, 37}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", rate changed " + std::to_string(k) +
                             " frames in, pause " + std::to_string(pauseMs) + " ms");
                Sim sim(seed), presser(seed);
                replayIntoLevelOne(sim, k, pauseMs);
                replayIntoLevelOne(presser, k, pauseMs);
                const Micros t0 = sim.driver.stage().nowUs();
                const std::vector<int> start = numbers(sim.query("board"));
                const int total = sim.driver.find("f_1")->totalFrames();

                // The 7th frame falls on the first tick's instant and runs before it.
                sim.run("frames 7");
                const std::vector<int> seventh = numbers(sim.query("board"));
                ASSERT_EQ(seventh.size(), 63u);
                for (std::size_t i = 0; i < 63; ++i) EXPECT_EQ(seventh[i], (start[i] - 1 + 7) % total + 1) << "tile " << i + 1;
                EXPECT_EQ(sim.driver.stage().nowUs(), t0 + 700000);
                EXPECT_EQ(sim.query("frame laikrodis"), "1");

                // A press at that instant is judged on the tile's 7th frame.
                presser.run("frames 7");
                std::size_t m = presser.mark();
                presser.run("press-target");
                EXPECT_TRUE(heard(presser, m, "sound d4Taip"));

                // Then the tick stops every tile on its own figure and starts the clock.
                sim.run("ms 0");
                EXPECT_EQ(numbers(sim.query("board")), start);
                m = sim.mark();
                while (!heard(sim, m, "sound ggg") && sim.driver.stage().nowUs() < t0 + 20000000) sim.run("frames 1");
                EXPECT_EQ(sim.driver.stage().nowUs(), t0 + (700 + 10100) * 1000) << "time-up";
                m = sim.mark();
                while (!heard(sim, m, "screen 26") && sim.driver.stage().nowUs() < t0 + 30000000) sim.run("frames 1");
                EXPECT_EQ(sim.driver.stage().nowUs(), t0 + (700 + 10100 + 3900) * 1000) << "game over";
            }
}

TEST(TimeGrid, ClockCountsWholeMilliseconds) {
    Sim sim;
    sim.run("frames 1");  // 83.333 ms at 12 fps
    EXPECT_EQ(sim.driver.platform().nowMs(), 83);
    sim.run("frames 11");
    EXPECT_EQ(sim.driver.platform().nowMs(), 1000);
}

}  // namespace
}  // namespace morvane::test
