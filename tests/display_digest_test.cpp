// The frame fingerprint the desktop backend presents by: every change that reaches a drawn clip changes it,
// nothing else does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "assets/catalog.hpp"
#include "headless_stage.hpp"
#include "platform/display_digest.hpp"
#include "probe_canvas.hpp"
#include "test_support.hpp"

namespace morvane {
namespace {

// Art that draws its frame, its hit box and its text, as the game's drawers do.
void drawState(Canvas& c, const Clip& clip) {
    Bounds b = clip.bounds();
    // The frame number becomes the red channel, so frames 1 and 2 of the same clip paint different
    // colours (red 1 and red 2) inside an unchanged rectangle.
    c.fillRect(b.x, b.y, b.w, b.h, Color{std::uint8_t(clip.currentFrame()), 0, 0, 255});
    if (auto* field = dynamic_cast<const TextField*>(&clip)) c.text(field->text(), 0, 0, 12, {}, Align::Left);
}
// Both defs have three frames, the same box and the same drawer; just the name differs. Three
// frames make the gotos to 2 and 3 in the cases below land on real frames.
const ArtDef kBox{"box", 3, {0, 0, 10, 10}, drawState};
const ArtDef kOther{"other", 3, {0, 0, 10, 10}, drawState};

// A clip whose hit box is set by code, as a remote picture's is once it arrives.
class Sized : public Clip {
public:
    using Clip::Clip;
    // Written directly by a case, with no setter to announce the change, so the digest has to ask
    // bounds() again each time it is computed.
    Bounds box;
    Bounds bounds() const override { return box; }
};

// One stage with a visible branch, a focused input and a hidden branch. The pointers are borrowed:
// the parents own the clips, so a pointer is good until its clip is discarded and collected.
struct Tree : test::HeadlessStage {
    Clip* group;
    Clip* box;
    TextField* label;
    Sized* picture;
    TextInput* wallet;
    Clip* hiddenChild;
    Tree() {
        group = stage.root().addChild(std::make_unique<Clip>(stage, nullptr, 1), "group");
        box = group->addChild(std::make_unique<Clip>(stage, &kBox), "box");
        // Stopped on its first frame, so the later gotoAndStop(1) leaves both the position and the
        // stopped state as they were.
        box->stop();
        label = static_cast<TextField*>(group->addChild(std::make_unique<TextField>(stage, &kBox, "hello"), "label"));
        picture = static_cast<Sized*>(group->addChild(std::make_unique<Sized>(stage, &kBox, 1), "picture"));
        wallet = static_cast<TextInput*>(
            stage.root().addChild(std::make_unique<TextInput>(stage, &assets::art("input_wallet"), "0xabc"), "wallet"));
        wallet->setY(300);
        // Focus is what gives the caret and blur cases something to change. The field holds text
        // so that the caret has somewhere to go when it moves left.
        stage.textInput().focus(wallet);
        Clip* hidden = stage.root().addChild(std::make_unique<Clip>(stage, nullptr, 1), "hidden");
        hidden->setVisible(false);
        // The child itself stays visible and has art; it is its parent's flag that must keep the
        // whole branch out of the digest.
        hiddenChild = hidden->addChild(std::make_unique<Clip>(stage, &kBox), "inside");
        hiddenChild->stop();
    }
    std::uint64_t digest() { return displayDigest(stage.root()); }
};

TEST(DisplayDigest, EveryDrawnChangeAndOnlyThoseChangeIt) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        bool drawn;
    };
    // Small changes are chosen on purpose: x moves by a quarter of a pixel, and "hellp" has the
    // length of "hello", so neither rounding nor a text length would do. The last four entries
    // touch clip state without altering the picture.
    const Case cases[] = {
        {"frame", [](Tree& t) { t.box->gotoAndStop(2); }, true},
        {"x", [](Tree& t) { t.box->setX(0.25); }, true},
        {"y", [](Tree& t) { t.group->setY(-3); }, true},
        {"rotation", [](Tree& t) { t.box->setRotation(90); }, true},
        {"visibility", [](Tree& t) { t.box->setVisible(false); }, true},
        {"text", [](Tree& t) { t.label->setText("hellp"); }, true},
        {"a picture's size", [](Tree& t) { t.picture->box = {0, 0, 300, 140}; }, true},
        {"discarded", [](Tree& t) { t.box->discard(); }, true},
        {"added", [](Tree& t) { t.group->addChild(std::make_unique<Clip>(t.stage, &kOther)); }, true},
        {"the caret", [](Tree& t) { t.stage.textInput().left(); }, true},
        {"the focus lost", [](Tree& t) { t.stage.textInput().blur(); }, true},
        {"a hidden clip's frame", [](Tree& t) { t.hiddenChild->gotoAndStop(3); }, false},
        {"a hidden clip's place", [](Tree& t) { t.hiddenChild->setX(40); }, false},
        {"the same text again", [](Tree& t) { t.label->setText("hello"); }, false},
        {"a goto to the frame it stands on", [](Tree& t) { t.box->gotoAndStop(1); }, false},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case keeps one change from hiding or causing the next.
        Tree t;
        std::uint64_t before = t.digest();
        // Two digests of an untouched tree must agree; otherwise the inequality below could hold
        // without any change having counted.
        EXPECT_EQ(t.digest(), before) << c.what;
        c.change(t);
        // No frame runs here, so discarded clips are collected by hand. After the "discarded" case
        // t.box dangles, and the digest goes through the root instead.
        t.stage.collectGarbage();
        // Checks both directions at once: "x" needs true == true, a hidden clip's place needs
        // false == false.
        EXPECT_EQ(t.digest() != before, c.drawn) << c.what;
    }
}

TEST(DisplayDigest, AStillMenuStaysStillAndALevelMoves) {
    test::Sim sim;
    sim.run("activate\nframes 49");
    // Asserted before the digest is taken, since a comparison made on another screen would prove
    // nothing about the menu.
    ASSERT_EQ(sim.query("screen"), "2");
    std::uint64_t menu = displayDigest(sim.driver.stage().root());
    sim.run("frames 6");
    EXPECT_EQ(displayDigest(sim.driver.stage().root()), menu) << "the main menu left alone draws nothing new";
    sim.run("press play_quadlo\npress go\nframes 37");
    ASSERT_EQ(sim.query("screen"), "5");
    std::uint64_t level = displayDigest(sim.driver.stage().root());
    sim.run("ms 700\nframes 1");
    EXPECT_NE(displayDigest(sim.driver.stage().root()), level) << "a running level moves";
}

// One-frame art draws alike on any frame: a long timeline over still art (the ad carousel's) presents nothing new.
TEST(DisplayDigest, OneFrameArtDrawsAlikeOnAnyFrame) {
    test::Sim sim;
    for (std::string_view name : assets::artNames()) {
        const ArtDef& def = assets::art(name);
        // Art with several frames may differ by frame, and a def without a drawer would be a null
        // call below.
        if (def.frames > 1 || !def.draw) continue;
        auto draw = [&](int frame) {
            // The clip gets a timeline of 200 frames of its own, so 137 is a position it can stand
            // on although the art has a single frame.
            Clip clip(sim.driver.stage(), &def, 200);
            clip.gotoAndStop(frame);
            test::ProbeCanvas c(120, 90, Color{0, 0, 0, 255}, -60, -45);
            def.draw(c, clip);
            std::vector<std::uint32_t> px;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) {
                    Color p = c.pixel(x, y);
                    // Widened before shifting: a plain byte would become a signed int, and 255 <<
                    // 24 does not fit in one. Opaque black packs to 0x000000ff.
                    px.push_back(std::uint32_t(p.r) << 24 | std::uint32_t(p.g) << 16 | std::uint32_t(p.b) << 8 | p.a);
                }
            std::string texts;
            // The separator keeps the split between texts: "ab", "c" gives "ab|c|" while "a", "bc"
            // gives "a|bc|".
            for (const auto& t : c.texts()) texts += t.s + "|";
            return std::make_pair(px, texts);
        };
        EXPECT_EQ(draw(1), draw(137)) << name;
    }
}

}  // namespace
}  // namespace morvane
