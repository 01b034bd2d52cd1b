// The display tree's rules: frame entry and scripts, placements, lifetime, listeners, timers and presses.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headless_stage.hpp"
#include "platform/format.hpp"

namespace morvane {
namespace {

// The presses below count on this 10 by 10 area: a probe at the origin is hit at (5, 5), and one
// at x 50 is not.
const ArtDef kBox{"box", 1, {0, 0, 10, 10}, {}};

// A clip that writes each frame it enters ("tag N") and its own end ("~tag") to the debug log.
class Probe : public Clip {
public:
    // Unless asked to play, the probe is stopped at once, so stage frames leave it where it is and
    // a test moves it by code.
    Probe(Stage& s, std::string tag, int frames, bool playing = false) : Clip(s, &kBox, frames), tag_(std::move(tag)) {
        if (!playing) stop();
    }
    // Written when the object is freed, not when it is discarded. The tests use the place of this
    // line to tell the two moments apart. It goes through the stage, which must still be there.
    ~Probe() override { say("~" + tag_); }
    bool quiet = false;                      // no "tag N" lines
    std::function<void(Probe&)> eachFrame;   // run on every frame entered
    const std::string& tag() const { return tag_; }
    void say(const std::string& s) const { stage().services().log->line(s); }
    void placeOn(FrameSet frames, std::string name, std::function<std::unique_ptr<Clip>(Stage&)> make, double x = 0,
                 double y = 0) {
        place({std::move(name), std::move(frames), x, y, std::move(make)});
    }
    // Keyed by frame number; a frame without an entry just logs.
    std::map<int, std::function<void(Probe&)>> scripts;

protected:
    // The log line comes first, then eachFrame, then the frame's own script. A script that moves
    // its clip therefore nests the new frame's lines after its own: "p 2", then "p 4".
    void frameScript(int frame) override {
        if (!quiet) say(tag_ + " " + std::to_string(frame));
        if (eachFrame) eachFrame(*this);
        if (auto it = scripts.find(frame); it != scripts.end()) it->second(*this);
    }

private:
    std::string tag_;
};

using Lines = std::vector<std::string>;

struct ClipModel : ::testing::Test, test::HeadlessStage {
    // Filled by timerOf on first use. The pointers are not owned here, and the map has to be
    // cleared once its owners are gone.
    std::map<const Clip*, Timer*> timers;  // one per owner, for the registry cases

    ClipModel() : HeadlessStage(10) {}  // 100 ms a frame

    static std::unique_ptr<Probe> probe(Stage& s, const std::string& tag, int frames, bool playing = false) {
        return std::make_unique<Probe>(s, tag, frames, playing);
    }
    Probe& add(std::unique_ptr<Probe> p, Clip* parent = nullptr, double x = 0, double y = 0) {
        Clip& at = parent ? *parent : stage.root();
        // Copied before the probe is moved into addChild, after which p is empty. The position is
        // set first too, so the clip already stands in place when it enters frame 1.
        std::string name = p->tag();
        p->setX(x);
        p->setY(y);
        // The reference points into the display tree and dangles once the clip is discarded and
        // collected.
        return static_cast<Probe&>(*at.addChild(std::move(p), name));
    }
    // What the clips logged since the last call.
    Lines take() {
        Lines out;
        // Cuts the "log " prefix off debug lines, so "log p 2" reads "p 2"; other trace lines stay
        // whole.
        for (const auto& l : trace.lines()) out.push_back(l.rfind("log ", 0) == 0 ? l.substr(4) : l);
        trace.clear();
        return out;
    }
    void say(const std::string& s) { platform.line(s); }
};

// ---- Frames and scripts

TEST_F(ClipModel, MoveByCodeRunsOnlyTheEnteredFramesScriptBeforeReturning) {
    // Each case moves a five-frame clip from one frame and lists the scripts that must have run by
    // the time the call returns. Passed frames stay silent: 1 to 4 gives "p 4" alone. A move to
    // the current frame runs no script but still sets whether the clip plays.
    struct Case {
        const char* what;
        int from;
        std::function<void(Clip&)> move;
        Lines scripts;
        int frameAfter;
        bool playingAfter;
    } cases[] = {
        {"gotoAndStop over frames", 1, [](Clip& c) { c.gotoAndStop(4); }, {"p 4"}, 4, false},
        {"gotoAndPlay over frames", 1, [](Clip& c) { c.gotoAndPlay(3); }, {"p 3"}, 3, true},
        {"gotoAndStop backwards", 4, [](Clip& c) { c.gotoAndStop(2); }, {"p 2"}, 2, false},
        {"gotoAndStop on the current frame", 3, [](Clip& c) { c.gotoAndStop(3); }, {}, 3, false},
        {"gotoAndPlay on the current frame", 3, [](Clip& c) { c.gotoAndPlay(3); }, {}, 3, true},
        {"nextFrame", 2, [](Clip& c) { c.nextFrame(); }, {"p 3"}, 3, false},
        {"nextFrame on the last frame", 5, [](Clip& c) { c.nextFrame(); }, {}, 5, false},
    };
    for (const auto& c : cases) {
        Probe& p = add(probe(stage, "p", 5));
        p.gotoAndStop(c.from);
        // Drops the lines of frame 1 and of the move to the starting frame, so only the tested
        // move is compared.
        take();
        c.move(p);
        EXPECT_EQ(take(), c.scripts) << c.what;
        EXPECT_EQ(p.currentFrame(), c.frameAfter) << c.what;
        EXPECT_EQ(p.isPlaying(), c.playingAfter) << c.what;
        p.discard();
    }
}

TEST_F(ClipModel, ScriptThatMovesItsClipEntersTheNewFrameAtOnce) {
    Probe& p = add(probe(stage, "p", 5));
    p.scripts[2] = [](Probe& self) {
        // The move enters frame 4 and runs its script before returning, so "p 4" comes ahead of
        // "after move". Code after a move must expect the clip to stand elsewhere already.
        self.gotoAndStop(4);
        self.say("after move");
    };
    take();
    p.nextFrame();
    EXPECT_EQ(take(), (Lines{"p 2", "p 4", "after move"}));
}

TEST_F(ClipModel, PlayingClipWrapsFromItsLastFrameToTheFirst) {
    add(probe(stage, "p", 3, true));
    add(probe(stage, "still", 3, false));
    take();
    // Four steps from frame 1 of 3 give 2, 3, 1, 2. The stopped clip logs nothing over the same
    // steps.
    stage.runFrames(4);
    EXPECT_EQ(take(), (Lines{"p 2", "p 3", "p 1", "p 2"}));
}

TEST_F(ClipModel, ChildFirstFrameThatMovesItsParentLeavesThePassedFrameUnscripted) {
    auto h = probe(stage, "host", 4);
    // Taken before ownership passes to the tree. Moving the unique_ptr leaves the object where it
    // is, so the kid's script can use the pointer later.
    Probe* hp = h.get();
    h->placeOn(FrameSet::of({2}), "kid", [hp](Stage& s) {
        auto k = probe(s, "kid", 1);
        // Runs while the host is still entering frame 2, because placed children come before the
        // parent's script. By the time the host would run its own, it is on frame 3, so "host 2"
        // never appears.
        k->scripts[1] = [hp](Probe&) { hp->gotoAndStop(3); };
        return k;
    });
    Probe& host = add(std::move(h));
    take();
    host.gotoAndStop(2);
    EXPECT_EQ(take(), (Lines{"kid 1", "host 3"}));
    EXPECT_EQ(host.currentFrame(), 3);
}

// ---- Placements

TEST_F(ClipModel, PlacementsPersistWhileHeldAndAreMadeAfreshOtherwise) {
    struct Case {
        const char* what;
        FrameSet frames;
        std::vector<int> path;  // the host's frames, from its first
        Lines seen;             // the child standing there after each move; "new" when its frame 1 ran then
    } cases[] = {
        {"kept from frame 1 to 2, dropped on 3, new again on 1",
         FrameSet::range(1, 2), {1, 2, 3, 1, 2}, {"kid1 new", "kid1", "none", "kid2 new", "kid2"}},
        {"dropped on a frame without it",
         FrameSet::of({1, 3}), {1, 2, 3}, {"kid1 new", "none", "kid2 new"}},
        {"kept over a jump between two frames that both hold it",
         FrameSet::of({1, 3}), {1, 3, 1}, {"kid1 new", "kid1", "kid1"}},
        {"created on a later frame only",
         FrameSet::of({3}), {1, 3, 4, 3}, {"none", "kid1 new", "none", "kid2 new"}},
    };
    for (const auto& c : cases) {
        int made = 0;
        auto h = probe(stage, "host", 4);
        // The number counts creations, so "kid2" proves a new instance and not the old one shown
        // again.
        h->placeOn(c.frames, "kid", [&made](Stage& s) { return probe(s, "kid" + std::to_string(++made), 1); });
        Lines seen;
        // The tokens are shared, so they can still be asked whether an instance lives after the
        // clip itself has been freed.
        std::vector<std::shared_ptr<LifeToken>> lives;
        Probe* host = nullptr;
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            // Adding the host enters its frame 1, so that is the first step of the path and each
            // path has to begin with 1.
            if (i == 0)
                host = &add(std::move(h));
            else
                host->gotoAndStop(c.path[i]);
            Lines log = take();
            auto* kid = dynamic_cast<Probe*>(host->child("kid"));
            if (!kid) {
                seen.push_back("none");
                continue;
            }
            // A kept child logs nothing on the move; one just made logs its frame 1. On the path
            // 1, 2, 3, 1, 2 with frames 1 to 2 held, the kid is made, kept, dropped, made again as
            // kid2 and kept.
            bool fresh = std::find(log.begin(), log.end(), kid->tag() + " 1") != log.end();
            seen.push_back(kid->tag() + (fresh ? " new" : ""));
            // A token is added only when it differs from the last, so a kept child counts once.
            if (lives.empty() || lives.back() != kid->life()) lives.push_back(kid->life());
        }
        EXPECT_EQ(seen, c.seen) << c.what;
        // Every instance but the one standing now is gone for good.
        for (std::size_t i = 0; i + 1 < lives.size(); ++i) EXPECT_FALSE(lives[i]->alive) << c.what;
        host->discard();
        // Frees the clips now and drops their "~" lines, which would otherwise turn up in the next
        // case's log.
        stage.collectGarbage();
        take();
    }
}

TEST_F(ClipModel, PlacedChildrenEnterTheirFirstFrameBeforeTheParentsScript) {
    auto h = probe(stage, "host", 2);
    h->placeOn(FrameSet::of({1}), "k", [](Stage& s) { return probe(s, "k", 1); });
    h->placeOn(FrameSet::of({2}), "a", [](Stage& s) {
        auto a = probe(s, "a", 1);
        // A nested placement shows the order goes down the tree: g enters before its parent a, a
        // before its sibling b, and the host's script comes last.
        a->placeOn(FrameSet::all(), "g", [](Stage& s2) { return probe(s2, "g", 1); });
        return a;
    });
    h->placeOn(FrameSet::of({2}), "b", [](Stage& s) { return probe(s, "b", 1); });
    // A parent's script may count on the children of its frame being there.
    h->scripts[2] = [](Probe& self) { self.say(self.child("a") && self.child("b") ? "both there" : "missing"); };
    Probe& host = add(std::move(h));
    EXPECT_EQ(take(), (Lines{"k 1", "host 1"}));
    host.gotoAndStop(2);
    EXPECT_EQ(take(), (Lines{"g 1", "a 1", "b 1", "host 2", "both there"}));
}

TEST_F(ClipModel, ClipCreatedDuringAStageFrameFirstAdvancesOnTheNextOne) {
    auto h = probe(stage, "host", 3, true);
    h->placeOn(FrameSet::range(2, 3), "kid", [](Stage& s) { return probe(s, "kid", 5, true); });
    add(std::move(h));
    take();
    stage.runFrames(1);
    // The kid enters frame 1 as the host reaches 2, and though it plays it does not reach its
    // frame 2 in the same stage frame. One step later the host advances first, then the kid.
    EXPECT_EQ(take(), (Lines{"kid 1", "host 2"}));
    stage.runFrames(1);
    EXPECT_EQ(take(), (Lines{"host 3", "kid 2"}));
    // Added between frames: it advances on the very next frame.
    add(probe(stage, "late", 5, true));
    EXPECT_EQ(take(), (Lines{"late 1"}));
    stage.runFrames(1);
    // The host wraps to frame 1, outside the kid's range of 2 to 3. The kid is dropped before its
    // turn, so there is no "kid 3", and it is freed after the other clips have advanced.
    EXPECT_EQ(take(), (Lines{"host 1", "late 2", "~kid"}));
}

// ---- Lifetime

TEST_F(ClipModel, ClipDiscardedInItsOwnHandlerFinishesItAndIsFreedAfterTheStep) {
    // The kid makes its host leave the frame that holds it, as the countdown does to the screen flow.
    enum class Via { Press, FrameScript, TimerTick };
    struct Case {
        const char* what;
        Via via;
        Lines expected;
    } cases[] = {
        {"press handler", Via::Press, {"host 2", "rest ran, kid dead", "host heard the press", "~kid"}},
        {"frame script", Via::FrameScript, {"kid 2", "host 2", "rest ran, kid dead", "tail 2", "~kid"}},
        {"timer tick", Via::TimerTick, {"host 2", "rest ran, kid dead", "~kid"}},
    };
    for (const auto& c : cases) {
        auto h = probe(stage, "host", 2);
        Probe* hp = h.get();
        // Moving the host to frame 2 discards the kid while the kid's own code is still running.
        // The lines after it use the kid again, so its memory must last until the step ends,
        // though alive() is already false.
        auto leave = [hp](Probe& kid) {
            hp->gotoAndStop(2);
            kid.say("rest ran, " + kid.tag() + (kid.alive() ? " alive" : " dead"));
        };
        h->placeOn(FrameSet::of({1}), "kid", [&](Stage& s) {
            // Plays only in the frame script case, where one stage frame must bring the kid to its
            // frame 2 and so to the script.
            auto k = probe(s, "kid", 3, c.via == Via::FrameScript);
            if (c.via == Via::FrameScript) k->scripts[2] = leave;
            return k;
        });
        Probe& host = add(std::move(h));
        // Stands at x 50, clear of the press at (5, 5). In the frame script case it plays, and
        // "tail 2" ahead of "~kid" shows the step going on with other clips before the kid is
        // freed.
        Probe& tail = add(probe(stage, "tail", 3, c.via == Via::FrameScript), nullptr, 50, 0);
        auto* kid = static_cast<Probe*>(host.child("kid"));
        ASSERT_NE(kid, nullptr);
        take();
        switch (c.via) {
            case Via::Press:
                kid->addListener(PointerEvent::Press, "k", [kid, leave] { leave(*kid); });
                // The press still climbs to the host after the kid has left the tree in its own
                // listener.
                host.addListener(PointerEvent::Press, "h", [&host] { host.say("host heard the press"); });
                stage.pointerDown(5, 5);
                break;
            case Via::FrameScript: stage.runFrames(1); break;
            case Via::TimerTick: {
                // Due at 50 ms, before the next 100 ms frame; the tick is run directly and no clip
                // advances.
                Timer* t = stage.createTimer(*kid, 50);
                t->addListener("k", [kid, leave] { leave(*kid); });
                t->start();
                stage.runTimerTick();
                break;
            }
        }
        EXPECT_EQ(take(), c.expected) << c.what;
        host.discard();
        tail.discard();
        stage.collectGarbage();
        take();
    }
}

TEST_F(ClipModel, DeadOwnersNoticesAndSensorsNoLongerReachIt) {
    struct Kind {
        const char* what;
        std::function<void(Clip&, Handler)> add;
        std::function<void()> deliver;
    } kinds[] = {
        {"deactivate", [this](Clip& o, Handler h) { stage.addNotice(Notice::Deactivate, o, "h", h); },
         [this] { stage.deliverNotice(Notice::Deactivate); }},
        {"activate", [this](Clip& o, Handler h) { stage.addNotice(Notice::Activate, o, "h", h); },
         [this] { stage.deliverNotice(Notice::Activate); }},
        {"key-down", [this](Clip& o, Handler h) { stage.addKeyDown(o, "h", [h](KeyDownEvent&) { h(); }); },
         [this] { stage.deliverKey(Key::Menu); }},
        {"accelerometer", [this](Clip& o, Handler h) { stage.addAccelListener(o, "h", [h](double, double, double) { h(); }); },
         [this] { stage.deliverAccel(0, 0, 1); }},
    };
    for (const auto& k : kinds)
        for (bool duringDelivery : {false, true}) {
            Probe& killer = add(probe(stage, "killer", 1));
            Probe& gone = add(probe(stage, "gone", 1));
            Probe& kept = add(probe(stage, "kept", 1));
            k.add(killer, [&] {
                killer.say("killer");
                if (duringDelivery) gone.discard();
            });
            k.add(gone, [&] { gone.say("gone"); });
            k.add(kept, [&] { kept.say("kept"); });
            // Discarding does not free yet: take() below empties the log, and "~gone" still comes
            // after the delivery.
            if (!duringDelivery) gone.discard();
            take();
            k.deliver();
            EXPECT_EQ(take(), (Lines{"killer", "kept", "~gone"}))
                << k.what << (duringDelivery ? ", owner discarded by an earlier handler" : "");
            // The survivors are removed too, or their handlers would answer in the next round.
            killer.discard();
            kept.discard();
            stage.collectGarbage();
            take();
        }
}

TEST_F(ClipModel, DeadOwnersTimerNeverTicks) {
    Probe& gone = add(probe(stage, "gone", 1));
    Probe& killer = add(probe(stage, "killer", 1));
    Probe& victim = add(probe(stage, "victim", 1));
    // Due at the same instants as the killer's, which discards the victim at its first tick.
    Timer* tg = stage.createTimer(gone, 150);
    Timer* tk = stage.createTimer(killer, 150);
    Timer* tv = stage.createTimer(victim, 150);
    tg->addListener("t", [&] { gone.say("gone tick"); });
    // The killer's second tick finds the victim freed: a weak reference, not the reference the test holds.
    ClipRef<> victimRef(&victim);
    // Captures the weak reference by value. At 150 it leads to the victim; at 300 the victim has
    // been freed, the reference tests false, and only "killer tick" is logged.
    tk->addListener("t", [&, victimRef] {
        killer.say("killer tick");
        if (victimRef) victimRef->discard();
    });
    tv->addListener("t", [&] { victim.say("victim tick"); });
    for (Timer* t : {tg, tk, tv}) t->start();
    // Its timer is already running, so the discard itself has to silence it.
    gone.discard();
    take();
    stage.runUntil(300);
    EXPECT_EQ(take(), (Lines{"~gone", "killer tick", "~victim", "killer tick"}));
}

// Weak handles die with their clip: one added under a discarded parent is dead at once, and one freed whole
// (its stage gone) reads as gone.
TEST_F(ClipModel, AChildAddedUnderADiscardedParentIsDeadAndItsTimerNeverTicks) {
    Probe& parent = add(probe(stage, "parent", 1));
    parent.addListener(PointerEvent::Press, "p", [&] {
        // The parent is discarded inside its own press handler, so the object is still there to
        // take a child, but the child can no longer come alive.
        parent.discard();
        auto k = probe(stage, "kid", 1);
        k->quiet = true;
        Probe* kid = static_cast<Probe*>(parent.addChild(std::move(k)));
        Timer* t = stage.createTimer(*kid, 50);
        t->addListener("t", [kid] { kid->say("kid tick"); });
        // With a period of 50 ms, four ticks would fall due by 200 if the owner lived.
        t->start();
        kid->say(kid->alive() ? "kid alive" : "kid dead");
    });
    take();
    stage.pointerDown(5, 5);
    stage.runUntil(200);
    EXPECT_EQ(take(), (Lines{"kid dead", "~parent", "~kid"}));
    // The dead kid's timer and the parent's listener must not stay behind as registrations without
    // an owner.
    EXPECT_EQ(stage.orphanedRegistrations(), 0u);
}

TEST(ClipRefs, AreNullOnceTheirStageIsGone) {
    // Declared outside the inner block so that they outlive the stage; the block's end destroys it
    // with its root and child.
    ClipRef<> root, kid;
    {
        test::HeadlessStage h;
        root = &h.stage.root();
        kid = h.stage.root().addChild(std::make_unique<Clip>(h.stage, &kBox, 1));
        // Shows the reference worked while the stage lived, so that the null afterwards means
        // something.
        ASSERT_NE(kid.get(), nullptr);
    }
    EXPECT_EQ(root.get(), nullptr);
    EXPECT_EQ(kid.get(), nullptr);
}

// ---- Listener registries

// Every keyed registry behaves alike: pointer listeners, application notices, key-downs, sensors, timers.
// One kind of them: how a test adds, removes and fires its listeners.
struct ListenerKind {
    const char* what;
    std::function<void(ClipModel&, Clip&, const std::string&, Handler)> add;
    std::function<void(ClipModel&, Clip&, const std::string&)> remove;
    std::function<void(ClipModel&)> fire;
};

// Hands back the same timer for add and remove, since both must reach one set of keys. The
// reference into the map means that a new timer is stored there as it is made; it is started at
// once, so a single tick fires it.
Timer* timerOf(ClipModel& f, Clip& owner) {
    Timer*& t = f.timers[&owner];
    if (!t) {
        t = f.stage.createTimer(owner, 100);
        t->start();
    }
    return t;
}

const ListenerKind kListenerKinds[] = {
    {"press", [](ClipModel&, Clip& o, const std::string& k, Handler h) { o.addListener(PointerEvent::Press, k, h); },
     [](ClipModel&, Clip& o, const std::string& k) { o.removeListener(PointerEvent::Press, k); },
     [](ClipModel& f) { f.stage.pointerDown(5, 5); }},
    {"click", [](ClipModel&, Clip& o, const std::string& k, Handler h) { o.addListener(PointerEvent::Click, k, h); },
     [](ClipModel&, Clip& o, const std::string& k) { o.removeListener(PointerEvent::Click, k); },
     [](ClipModel& f) {
         // A click needs the press and the release on the same element, so both are sent to one
         // point.
         f.stage.pointerDown(5, 5);
         f.stage.pointerUp(5, 5);
     }},
    {"activate", [](ClipModel& f, Clip& o, const std::string& k, Handler h) { f.stage.addNotice(Notice::Activate, o, k, h); },
     [](ClipModel& f, Clip& o, const std::string& k) { f.stage.removeNotice(Notice::Activate, o, k); },
     [](ClipModel& f) { f.stage.deliverNotice(Notice::Activate); }},
    {"key-down", [](ClipModel& f, Clip& o, const std::string& k, Handler h) {
         // Drops the event argument, so one Handler fits every kind.
         f.stage.addKeyDown(o, k, [h](KeyDownEvent&) { h(); });
     },
     [](ClipModel& f, Clip& o, const std::string& k) { f.stage.removeNotice(Notice::KeyDown, o, k); },
     [](ClipModel& f) { f.stage.deliverKey(Key::Search); }},
    {"accelerometer", [](ClipModel& f, Clip& o, const std::string& k, Handler h) {
         f.stage.addAccelListener(o, k, [h](double, double, double) { h(); });
     },
     [](ClipModel& f, Clip& o, const std::string& k) { f.stage.removeAccelListener(o, k); },
     [](ClipModel& f) { f.stage.deliverAccel(1, 0, 0); }},
    {"timer", [](ClipModel& f, Clip& o, const std::string& k, Handler h) { timerOf(f, o)->addListener(k, h); },
     [](ClipModel& f, Clip& o, const std::string& k) { timerOf(f, o)->removeListener(k); },
     [](ClipModel& f) { f.stage.runTimerTick(); }},
};

// Runs each case against each kind of registry, so a registry that treats keys differently fails
// under its own name.
TEST_F(ClipModel, KeyedRegistrationsRunOncePerKeyInOrderAndSkipWhatIsRemovedMidDelivery) {
    struct Case {
        const char* what;
        std::function<void(ClipModel&, const ListenerKind&, Clip&)> setUp;
        Lines heard;
    } cases[] = {
        {"the same key added twice runs once",
         [](ClipModel& f, const ListenerKind& r, Clip& o) {
             r.add(f, o, "k", [&f] { f.say("first"); });
             // The key is taken, so this second handler is ignored and the first one stays; it
             // does not replace it.
             r.add(f, o, "k", [&f] { f.say("second"); });
         },
         {"first"}},
        {"removing an absent key does nothing",
         [](ClipModel& f, const ListenerKind& r, Clip& o) {
             r.add(f, o, "k", [&f] { f.say("k"); });
             r.remove(f, o, "absent");
         },
         {"k"}},
        {"a removed key no longer runs",
         [](ClipModel& f, const ListenerKind& r, Clip& o) {
             r.add(f, o, "k", [&f] { f.say("k"); });
             r.add(f, o, "j", [&f] { f.say("j"); });
             r.remove(f, o, "k");
         },
         {"j"}},
        {"delivered in registration order",
         [](ClipModel& f, const ListenerKind& r, Clip& o) {
             // The keys are out of alphabetical order on purpose: a registry sorted by key would
             // give a, b, c.
             for (const char* k : {"c", "a", "b"}) r.add(f, o, k, [&f, k] { f.say(k); });
         },
         {"c", "a", "b"}},
        {"removed by an earlier handler of the same delivery: skipped",
         [](ClipModel& f, const ListenerKind& r, Clip& o) {
             r.add(f, o, "first", [&f, &r, &o] {
                 f.say("first");
                 // "second" is already part of the running delivery, so it has to be checked again
                 // when its turn comes.
                 r.remove(f, o, "second");
             });
             r.add(f, o, "second", [&f] { f.say("second"); });
             r.add(f, o, "third", [&f] { f.say("third"); });
         },
         {"first", "third"}},
    };
    for (const ListenerKind& r : kListenerKinds)
        for (const auto& c : cases) {
            Probe& owner = add(probe(stage, "owner", 1));
            c.setUp(*this, r, owner);
            take();
            r.fire(*this);
            EXPECT_EQ(take(), c.heard) << r.what << ": " << c.what;
            owner.discard();
            stage.collectGarbage();
            // Needed because the map is keyed by address: a later owner may be given a freed one's
            // address and would then be handed a timer that belonged to the dead clip.
            timers.clear();
            take();
        }
}

TEST_F(ClipModel, NoticesReachOwnersInRegistrationOrderFromASnapshot) {
    Probe& a = add(probe(stage, "a", 1));
    Probe& b = add(probe(stage, "b", 1));
    Probe& c = add(probe(stage, "c", 1));
    // Registers c, a and then b, which differs from the order in which they were added to the
    // stage, so the two orders can be told apart.
    for (Probe* p : {&c, &a})
        stage.addNotice(Notice::Deactivate, *p, "d", [p] { p->say(p->tag()); });
    stage.addNotice(Notice::Deactivate, b, "d", [&] {
        b.say("b");
        // Registered during a delivery: heard from the next notice on.
        stage.addNotice(Notice::Deactivate, c, "late", [&] { c.say("c late"); });
    });
    take();
    stage.deliverNotice(Notice::Deactivate);
    EXPECT_EQ(take(), (Lines{"c", "a", "b"}));
    // b's handler registers "late" again here, but c already holds that key, so it is heard once.
    // It comes last, as the latest registration.
    stage.deliverNotice(Notice::Deactivate);
    EXPECT_EQ(take(), (Lines{"c", "a", "b", "c late"}));
}

// ---- Timers

TEST_F(ClipModel, TimersTickAtStartPlusWholePeriodsAndAfterAFrameOfTheSameInstant) {
    // A tick due at the instant of a frame follows that frame, so durations count whole frames.
    // Times are written relative to the start of each case, which falls on a frame.
    struct Case {
        const char* what;
        double startAt, period, until;
        Lines heard;
    } cases[] = {
        {"period a multiple of no frame", 0, 250, 1000,
         {"f100", "f200", "t250", "f300", "f400", "f500", "t500", "f600", "f700", "t750", "f800", "f900", "f1000",
          "t1000"}},
        {"started between frames", 130, 100, 500, {"f200", "t230", "f300", "t330", "f400", "t430", "f500"}},
        {"started on a frame", 200, 100, 500, {"f300", "t300", "f400", "t400", "f500", "t500"}},
    };
    for (const auto& c : cases) {
        // Every case runs until a whole number of frames past its start, so the next base falls on
        // a frame again.
        double base = stage.now();
        // Formats the time since base, so the same expected lines fit wherever the case starts.
        auto at = [this, base] { return formatNumber(stage.now() - base); };
        Probe& clock = add(probe(stage, "clock", 1000, true));
        clock.quiet = true;
        // Logs stage frames through a playing clip; quiet leaves out its usual lines, so only "f"
        // and "t" times remain.
        clock.eachFrame = [this, at](Probe&) { say("f" + at()); };
        // May stop between frames. Started at 130 with a period of 100, the timer ticks at 230,
        // 330 and 430: it counts from its start, not from the frames around it.
        stage.runUntil(base + c.startAt);
        Timer* t = stage.createTimer(clock, c.period);
        t->addListener("t", [this, at] { say("t" + at()); });
        t->start();
        take();
        // The end is included: a tick due exactly at 1000 is heard, after the frame of that
        // instant.
        stage.runUntil(base + c.until);
        EXPECT_EQ(take(), c.heard) << c.what;
        clock.discard();
        stage.collectGarbage();
        take();
    }
}

// ---- Presses

struct Presses : ClipModel {
    // p at (100, 100) holds a, and b 5 to the right over a's right half; g, a's child, lies 20 right of a.
    Probe& p = add(probe(stage, "p", 1), nullptr, 100, 100);
    Probe& a = add(probe(stage, "a", 1), &p, 0, 0);
    Probe& b = add(probe(stage, "b", 1), &p, 5, 0);
    Probe& g = add(probe(stage, "g", 1), &a, 20, 0);
    std::vector<Probe*> all{&p, &a, &b, &g};
    // Null for an unknown tag, and the callers use the result unchecked, so table entries must
    // match a probe's tag.
    Probe* named(const std::string& tag) {
        for (Probe* c : all)
            if (c->tag() == tag) return c;
        return nullptr;
    }
};

// At x 107 a and b overlap and b, added later, wins; at 102 only a and its parent p lie there, and
// the child wins. At 125 g is found though it lies outside both its ancestors' art.
TEST_F(Presses, HitTestFindsTheTopmostShownElement) {
    struct Case {
        const char* what;
        std::vector<std::string> hidden;
        double x, y;
        const char* hit;
    } cases[] = {
        {"the later sibling lies on top", {}, 107, 105, "b"},
        {"a hidden element lets the press through", {"b"}, 107, 105, "a"},
        {"a child lies over its parent's own art", {}, 102, 105, "a"},
        {"a child outside its parent's art", {}, 125, 105, "g"},
        {"a hidden ancestor hides its children", {"a"}, 125, 105, "none"},
        {"a hidden root of the group hides all", {"p"}, 107, 105, "none"},
        {"nothing under the point", {}, 50, 50, "none"},
    };
    for (const auto& c : cases) {
        // The same four probes serve all cases, so what the last case hid is shown again first.
        for (Probe* k : all) k->setVisible(true);
        for (const auto& h : c.hidden) named(h)->setVisible(false);
        // Null, or a clip that is not a probe, reads as "none".
        auto* hit = dynamic_cast<Probe*>(stage.hitTest(c.x, c.y));
        EXPECT_EQ(hit ? hit->tag() : std::string("none"), c.hit) << c.what;
    }
}

TEST_F(Presses, PressGoesToTheHitElementThenEachAncestor) {
    for (Probe* k : all) k->addListener(PointerEvent::Press, "log", [k] { k->say(k->tag() + " pressed"); });
    take();
    stage.pointerDown(125, 105);
    EXPECT_EQ(take(), (Lines{"g pressed", "a pressed", "p pressed"}));
    // Hiding a takes g with it, and neither p nor b reaches x 125, so no listener is called.
    a.setVisible(false);
    stage.pointerDown(125, 105);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Presses, ClickOnlyWhenDownAndUpHitTheSameElement) {
    struct Case {
        const char* what;
        Point down, up;
        Lines heard;
    } cases[] = {
        {"down and up on a", {102, 105}, {101, 101}, {"a clicked", "p clicked"}},
        {"released on a sibling", {102, 105}, {112, 105}, {}},
        {"released on a child", {102, 105}, {125, 105}, {}},
        {"released outside everything", {102, 105}, {150, 150}, {}},
        {"pressed outside, released on a", {150, 150}, {102, 105}, {}},
    };
    // Registered once for all cases. Down at (102, 105) and up at (101, 101) count as a click
    // because the element is the same, not the point; the click then climbs from a to p.
    for (Probe* k : all) k->addListener(PointerEvent::Click, "log", [k] { k->say(k->tag() + " clicked"); });
    for (const auto& c : cases) {
        take();
        stage.pointerDown(c.down.x, c.down.y);
        stage.pointerUp(c.up.x, c.up.y);
        EXPECT_EQ(take(), c.heard) << c.what;
    }
    // An element discarded between down and up takes no click.
    stage.pointerDown(102, 105);
    // With a gone, the release at the same point finds p, which is not the element pressed, so p
    // gets no click either.
    a.discard();
    stage.pointerUp(102, 105);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Presses, APressOnATextInputGivesItTheFocusAndAnyOtherPressTakesItAway) {
    auto& field = static_cast<TextInput&>(*stage.root().addChild(std::make_unique<TextInput>(stage, &kBox)));
    // Puts the field at x 300 to 310, away from the group, so (305, 5) hits nothing else.
    field.setX(300);
    struct Case {
        const char* what;
        Point at;
        bool focused;
    } cases[] = {
        {"a press on the field", {305, 5}, true},
        {"a press on another element", {102, 105}, false},
        {"the field again", {305, 5}, true},
        {"a press on nothing", {50, 50}, false},
    };
    for (const auto& c : cases) {
        stage.pointerDown(c.at.x, c.at.y);
        EXPECT_EQ(field.focused, c.focused) << c.what;
        // The field's own flag and the stage's record of the focused input have to change
        // together; without focus the record is null.
        EXPECT_EQ(stage.textInput().focused(), c.focused ? &field : nullptr) << c.what;
    }
}

}  // namespace
}  // namespace morvane
