// morvane-soak: thousands of seeded random attempts at the whole game on the headless backend, each step
// followed by the invariants every screen must keep. Exit 0 when every invariant held, 1 on the first broken one.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "../png_fixture.hpp"
#include "platform/links.hpp"
#include "shell/game.hpp"
#include "sim/sim_driver.hpp"

namespace morvane {
namespace {

struct Options {
    std::uint64_t seed = 1;
    long attempts = 2000;
    int steps = 300;          // at most, per attempt
    double seconds = 0;       // 0: no time limit
    bool quiet = false;
};


// Plays one attempt. run() draws a command with pick(), gives it to the driver, and has check()
// look at the trace lines it added and the state it left. The choices and the driver's own draws
// both start from attemptSeed, so the seed and the options determine the attempt.
class Soak {
public:
    Soak(const Options& o, std::uint64_t attemptSeed) : rng_(attemptSeed), opts_(o) {
        SimOptions so;
        so.seed = attemptSeed;
        sim_ = std::make_unique<SimDriver>(so, nullptr);
    }

    // One attempt; false with a message when an invariant broke.
    bool run(std::string& why, long& steps, std::vector<bool>& screensSeen) {
        // The attempt also ends early, and counts as passed, when a command ends the game.
        for (int i = 0; i < opts_.steps && !sim_->ended(); ++i) {
            std::string cmd = pick();
            lastCommands_.push_back(cmd);
            // Only the last 12 commands are kept, for the message of a broken invariant.
            if (lastCommands_.size() > 12) lastCommands_.erase(lastCommands_.begin());
            // The length of the trace before the command marks where its own lines begin, so older
            // lines are not judged twice.
            std::size_t from = sim_->trace().lines().size();
            sim_->run(cmd);
            ++steps;
            for (std::size_t l = from; l < sim_->trace().lines().size(); ++l) {
                const std::string& line = sim_->trace().lines()[l];
                // The number after "screen " is the index itself: "screen 27" marks entry 27.
                if (line.rfind("screen ", 0) == 0) screensSeen[std::size_t(std::stoi(line.substr(7)))] = true;
            }
            if (!check(from, why)) {
                why += "\n  after:";
                for (const auto& c : lastCommands_) why += "\n    " + c;
                return false;
            }
        }
        return true;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // Collects clips from the tree below c. A dead or hidden clip is left out together with its
    // whole subtree, while one with empty bounds is only left out itself and its children are
    // still visited.
    void pressables(Clip& c, std::vector<Clip*>& out) {
        for (Clip* k : c.children()) {
            if (!k->alive() || !k->visible()) continue;
            if (!k->bounds().empty()) out.push_back(k);
            pressables(*k, out);
        }
    }

    std::string url() {
        switch (roll(3)) {
            case 0: return "@prize";
            case 1: return "@adlinks";
            default: return "@adimage" + std::to_string(roll(22));
        }
    }

    // Image addresses get a picture header of a plausible size, one that is too wide, one of size
    // zero, or plain text. The others get one of the link files below, which include schemes that
    // must not open, an unclosed element and two root elements.
    std::string body(const std::string& u) {
        if (u.rfind("@adimage", 0) == 0) {
            switch (roll(4)) {
                case 0: return test::pngHeader(1 + roll(400), 1 + roll(300));
                case 1: return test::pngHeader(5000, 10);  // over the side cap
                case 2: return "not a picture";
                default: return test::pngHeader(0, 0);
            }
        }
        static const char* bodies[] = {
            "<r><KORVA_TV_LINKS><link0>https://a.example/0</link0><link3 id='Gold'> https://a.example/3 </link3>"
            "<link5>javascript:alert(1)</link5><link7 id='x'>file:///etc/passwd</link7>"
            "<link1 id='One &amp; two'>C-1</link1><link16 id='Last'>mailto:x@y</link16></KORVA_TV_LINKS></r>",
            "<r><KORVA_TV_LINKS><link2>\nhttps://b.example/?q=1&amp;r=2\n</link2></KORVA_TV_LINKS>",
            "",
            "plain text",
            "<KORVA_TV_LINKS><link1>x</link1></KORVA_TV_LINKS>",
            "<a/><b/>",
        };
        return bodies[roll(int(std::size(bodies)))];
    }

    std::string pick() {
        // The limits below rise, and a band whose condition fails falls through to the next. A 10
        // drawn while no level is on screen therefore becomes a press on some clip, and a draw of
        // 82 without a text box becomes a download command.
        int r = roll(100);
        if (r < 22) {
            auto lv = levelOnScreen(sim_->flow());
            if (lv) return chance(0.6) ? "press-target" : "press-wrong";
        }
        if (r < 45) {
            std::vector<Clip*> all;
            pressables(sim_->stage().root(), all);
            if (!all.empty()) {
                Clip* c = all[std::size_t(roll(int(all.size())))];
                Bounds b = c->bounds();
                // The point lies between 10% and about 89% of the width and height, which keeps it
                // off the edges: for a width of 100 the offset runs from 10 to 89.2. It is chosen
                // in the clip's own coordinates and then converted to the stage's.
                Point p = c->toStage({b.x + b.w * (0.1 + 0.8 * roll(100) / 100.0), b.y + b.h * (0.1 + 0.8 * roll(100) / 100.0)});
                return "press-at " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
            }
        }
        // Gives x from -10 to 809 and y from -10 to 489, so negative positions are pressed too.
        if (r < 52) return "press-at " + std::to_string(roll(820) - 10) + " " + std::to_string(roll(500) - 10);
        // One draw in ten allows up to 200 frames, the others at most 12, so long waits occur
        // without using up the attempt.
        if (r < 66) return "frames " + std::to_string(1 + roll(chance(0.1) ? 200 : 12));
        if (r < 72) return "ms " + std::to_string(roll(chance(0.1) ? 3000 : 400));
        if (r < 76) {
            const char* axis[] = {"2 0 0", "0 1.5 0", "0 0 1.49", "-3 0 0", "1.6 1.6 1.6", "0 0 1"};
            return std::string("accel ") + axis[roll(6)];
        }
        // Mostly the state is flipped and the matching notice sent. The remaining draws send
        // "activate" and leave the flag alone, so an activation can also arrive when the game is
        // already active.
        if (r < 79) return chance(0.7) ? (deactivated_ = !deactivated_) ? "deactivate" : "activate" : "activate";
        if (r < 81) {
            const char* keys[] = {"menu", "search", "other"};
            return std::string("key ") + keys[roll(3)];
        }
        if (r < 84 && sim_->find("myTextBox")) {
            if (chance(0.5)) return "type myTextBox " + std::string(chance(0.5) ? "wallet-\xc5\xbe & ?=#" : "");
            return std::string("keys myTextBox ") + (chance(0.5) ? "backspace" : "+abc");
        }
        if (r < 93) {
            std::string u = url();
            switch (roll(4)) {
                case 0: return "fail " + u;
                case 1: return "hold " + u;
                case 2: return "release " + u;
                default: return "serve-text " + u + " " + body(u);
            }
        }
        if (r < 98) return "goto " + std::to_string(1 + roll(33));
        // With r at 98 or 99 and a further chance of 5%, this comes up about once in 1,000 picks.
        if (chance(0.05)) return "key back";  // ends the attempt
        return "frames 1";
    }

    // Judges the new trace lines first, since they count even if the command ended the game, and
    // then the state of a game that is still running.
    bool check(std::size_t from, std::string& why) {
        Stage& stage = sim_->stage();
        const auto& lines = sim_->trace().lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            // During the start no tile may be passing the target's figure: the driver says so, which is fine.
            if (l.rfind("error ", 0) == 0 && l != "error no tile shows the target")
                return fail(why, "the driver did not take a command: " + l);
            if (l.rfind("open ", 0) == 0) {
                std::string u = l.substr(5, l.rfind(' ') - 5);
                // What the opener gets: the composed link with its blanks encoded. Mail only from the claim screen.
                bool mailOk = sim_->flow().currentFrame() == 29 && handoverLink(u, LinkUse::Mail);
                if (!handoverLink(u, LinkUse::Web) && !mailOk) return fail(why, "opened a link it must not: " + l);
            }
        }
        // Once the game has ended, the checks of its screen, clips and downloads no longer apply.
        if (sim_->ended()) return true;
        int screen = sim_->flow().currentFrame();
        if (screen < 1 || screen > 33) return fail(why, "screen " + std::to_string(screen));
        if (Clip* g = sim_->find("givybes"); g && g->currentFrame() > 4)
            return fail(why, "lives display on frame " + std::to_string(g->currentFrame()));
        if (std::size_t n = stage.orphanedRegistrations())
            return fail(why, std::to_string(n) + " registrations outlive their owner");
        // The platform may run no more downloads than the stage has on record; a surplus means one
        // outlived the clip that wanted it.
        if (sim_->platform().inFlight() > stage.downloadsInFlight())
            return fail(why, "a download runs that no live clip asked for");
        auto lv = levelOnScreen(sim_->flow());
        if (!lv) {
            // Forgetting the level here makes the next one count as new, with its own start time.
            level_ = nullptr;
            return true;
        }
        // A level is timed from the first check that sees it, which can be later than its real
        // start by the length of one command. The tiles are thus judged late rather than early.
        if (lv->level != level_.get()) {
            level_ = lv->level;
            levelBorn_ = stage.nowUs();
        }
        // This is 0.7 seconds in microseconds. Before that the tiles may still be changing;
        // afterwards exactly one must show the target, so both none and two are failures.
        if (stage.nowUs() - levelBorn_ > 700000) {
            int showing = 0;
            for (Clip* t : lv->tiles) showing += t && t->currentFrame() == lv->targetFigure;
            if (showing != 1) return fail(why, std::to_string(showing) + " tiles show the target after the start");
        }
        return true;
    }

    // Returns false so that check() can report and leave in one statement. The screen and the time
    // are read at the moment of failure.
    bool fail(std::string& why, const std::string& what) {
        why = what + " (screen " + std::to_string(sim_->flow().currentFrame()) + ", t=" +
              std::to_string(sim_->stage().nowUs() / 1000) + " ms)";
        return false;
    }

    std::mt19937_64 rng_;
    Options opts_;
    std::unique_ptr<SimDriver> sim_;
    ClipRef<> level_;
    Micros levelBorn_ = 0;
    bool deactivated_ = false;
    std::vector<std::string> lastCommands_;
};

}  // namespace
}  // namespace morvane

// Exits with 2 for a bad option or value, which keeps that apart from the 1 of a broken invariant.
int main(int argc, char** argv) {
    morvane::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "morvane-soak: " << a << " needs a value\n";
                std::exit(2);
            }
            // Moves i on to the value, so the loop does not read it as an option: after "--seed 7"
            // it goes on behind the 7.
            return argv[++i];
        };
        // The number conversions throw on text that is no number and on values out of range; both
        // end in the message below.
        try {
            if (a == "--seed") o.seed = std::stoull(next());
            else if (a == "--attempts") o.attempts = std::stol(next());
            else if (a == "--steps") o.steps = std::stoi(next());
            else if (a == "--seconds") o.seconds = std::stod(next());
            else if (a == "--quiet") o.quiet = true;
            else {
                std::cout << "usage: morvane-soak [--seed N] [--attempts N] [--steps N] [--seconds S] [--quiet]\n";
                return a == "--help" ? 0 : 2;
            }
        } catch (...) {
            std::cerr << "morvane-soak: bad value for " << a << "\n";
            return 2;
        }
    }
    auto start = std::chrono::steady_clock::now();
    long steps = 0, attempts = 0;
    // With 34 entries a screen number is its own index up to 33.
    std::vector<bool> screens(34, false);
    for (; attempts < o.attempts; ++attempts) {
        // The time is looked at only between attempts, so the limit can be overrun by the attempt
        // in progress.
        if (o.seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > o.seconds)
            break;
        // Seed 1 and attempt 5 give 1000008. Neighbouring seeds share no attempts as long as a run
        // has at most 1,000,003 of them.
        std::uint64_t attemptSeed = o.seed * 1000003u + std::uint64_t(attempts);
        // A new game is built for each attempt; only the step count and the screens entered carry
        // over.
        morvane::Soak soak(o, attemptSeed);
        std::string why;
        if (!soak.run(why, steps, screens)) {
            std::cerr << "morvane-soak: attempt " << attempts << " (seed " << attemptSeed << "): " << why << "\n";
            return 1;
        }
    }
    long seen = std::count(screens.begin(), screens.end(), true);
    if (!o.quiet)
        std::printf("morvane-soak: %ld attempts, %ld steps, %ld of 33 screens entered, every invariant held\n", attempts,
                    steps, seen);
    return 0;
}
