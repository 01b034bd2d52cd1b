// The text-input model (focus, UTF-8 editing, paste, the cap) and how a remote or typed text is drawn:
// one plain line inside its field.
#include "platform/text_input.hpp"

#include <gtest/gtest.h>

#include "assets/catalog.hpp"
#include "headless_stage.hpp"

namespace morvane {
namespace {

// Measures 10 units per byte and records what is drawn.
struct MeasuringCanvas : Canvas {
    std::vector<std::string> texts;
    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void rotate(double) override {}
    void scale(double, double) override {}
    void fillRect(double, double, double, double, Color) override {}
    void fillRoundRect(double, double, double, double, double, Color) override {}
    void fillCircle(double, double, double, Color) override {}
    void fillEllipse(double, double, double, double, Color) override {}
    void fillPolygon(const std::vector<Point>&, Color) override {}
    void line(double, double, double, double, double, Color) override {}
    void strokeCircle(double, double, double, double, Color) override {}
    void arc(double, double, double, double, double, double, Color) override {}
    void text(const std::string& s, double, double, double, Color, Align) override { texts.push_back(s); }
    void image(const std::string&, double, double, double, double) override {}
    // The size argument is ignored, so expected widths can be worked out by hand: a two-byte
    // letter measures 20.
    double measureText(const std::string& s, double) override { return 10.0 * double(s.size()); }
};

struct Editing : ::testing::Test, test::HeadlessStage {
    TextInputModel editor;
    TextInput& field() {
        return static_cast<TextInput&>(*stage.root().addChild(std::make_unique<TextInput>(stage, nullptr)));
    }
};

TEST_F(Editing, EditsWholeCharactersAtTheCaret) {
    TextInput& f = field();
    editor.focus(&f);
    EXPECT_TRUE(f.focused);
    // One step and the text after it: two-, three- and four-byte characters go as one.
    struct Step {
        std::function<bool(TextInputModel&)> edit;
        const char* text;
        std::size_t caret;
    } steps[] = {
        {[](TextInputModel& e) { return e.insert("a\xc5\xbe\xe2\x82\xac\xf0\x9f\x98\x80"); }, "až€😀", 10},
        {[](TextInputModel& e) { return e.backspace(); }, "až€", 6},
        {[](TextInputModel& e) { return e.left(); }, "až€", 3},
        {[](TextInputModel& e) { return e.backspace(); }, "a€", 1},
        {[](TextInputModel& e) { return e.deleteForward(); }, "a", 1},
        {[](TextInputModel& e) { return e.home(); }, "a", 0},
        {[](TextInputModel& e) { return e.insert("\xc5\xbe"); }, "ža", 2},
        {[](TextInputModel& e) { return e.right(); }, "ža", 3},
        // Typed control characters become blanks; a broken sequence becomes U+FFFD.
        {[](TextInputModel& e) {
             // The literal is split because a hex escape would swallow the b after it. From 3, two
             // blanks, the b and a three-byte U+FFFD bring the caret to 9.
             return e.insert(
                 "\t\x1b"
                 "b\xc3");
         },
         "ža  b\xef\xbf\xbd", 9},
        {[](TextInputModel& e) { return e.paste("\r\nline one\nline two\n"); }, "ža  b\xef\xbf\xbdline one line two",
         26},
        {[](TextInputModel& e) { return e.end(); }, "ža  b\xef\xbf\xbdline one line two", 26},
    };
    // The steps share one field, so each expectation builds on the step before and their order
    // matters. The paste loses its outer line breaks and gets a blank for the inner one: 17 bytes,
    // from 9 to 26.
    for (const auto& s : steps) {
        s.edit(editor);
        EXPECT_EQ(f.text(), s.text);
        EXPECT_EQ(f.caret, s.caret) << f.text();
    }
    EXPECT_FALSE(editor.right()) << "nothing past the end";
    EXPECT_TRUE(editor.home());
    EXPECT_FALSE(editor.backspace()) << "nothing before the start";
}

TEST_F(Editing, TheCapHoldsWholeCharacters) {
    TextInput& f = field();
    editor.focus(&f);
    editor.insert(std::string(TextInputModel::kMaxChars - 1, 'x'));
    editor.paste("\xc5\xbe\xc5\xbe\xc5\xbe");  // room for one of the three
    EXPECT_EQ(utf8Length(f.text()), TextInputModel::kMaxChars);
    EXPECT_EQ(f.text().substr(f.text().size() - 3), "x\xc5\xbe");
    EXPECT_FALSE(editor.insert("y"));
    EXPECT_TRUE(editor.backspace());
    EXPECT_TRUE(editor.replaceAll(std::string(TextInputModel::kMaxChars + 100, 'q')));
    EXPECT_EQ(f.text(), std::string(TextInputModel::kMaxChars, 'q'));
}

// A wallet goes into the claim e-mail as typed: a mail link's worth of it is taken whole, and its end,
// where the caret stands, is what the field shows.
TEST_F(Editing, AThousandCharacterWalletIsTakenWholeWithTheCaretInSight) {
    TextInput& f = static_cast<TextInput&>(
        *stage.root().addChild(std::make_unique<TextInput>(stage, &assets::art("input_wallet"))));
    editor.focus(&f);
    const std::string wallet = std::string(1000, 'a') + std::string(24, 'b');
    EXPECT_TRUE(editor.paste(wallet));
    EXPECT_EQ(f.text(), wallet);
    EXPECT_FALSE(editor.insert("c")) << "the cap still holds";
    MeasuringCanvas drawn;  // room for 40 units of 10
    f.art()->draw(drawn, f);
    ASSERT_EQ(drawn.texts.size(), 1u);
    EXPECT_EQ(drawn.texts[0], std::string(16, 'a') + std::string(24, 'b'));
}

TEST_F(Editing, FocusFollowsPressesAndEndsWithTheField) {
    TextInput& a = field();
    TextInput& b = field();
    Clip& other = *stage.root().addChild(std::make_unique<Clip>(stage, nullptr, 1));
    editor.pointerDown(&a);
    EXPECT_EQ(editor.focused(), &a);
    editor.pointerDown(&b);
    EXPECT_FALSE(a.focused);
    EXPECT_EQ(editor.focused(), &b);
    // A press on a clip that is no text field takes the focus away.
    editor.pointerDown(&other);
    EXPECT_EQ(editor.focused(), nullptr);
    EXPECT_FALSE(editor.insert("x"));

    editor.focus(&a);
    a.setVisible(false);
    EXPECT_FALSE(editor.insert("x")) << "a hidden field takes no typing";
    a.setVisible(true);
    // Hiding suspends typing without dropping the focus: no new focus call is needed here.
    EXPECT_TRUE(editor.insert("x"));
    a.discard();
    EXPECT_EQ(editor.focused(), nullptr);
    EXPECT_FALSE(editor.insert("y")) << "a discarded field takes no typing";
    // The editor is used once more after the collection, when it must not reach for the discarded
    // field.
    stage.collectGarbage();
    EXPECT_FALSE(editor.backspace());
    EXPECT_EQ(b.text(), "");
}

TEST(PlainLine, OneLineOfValidCharacters) {
    // Line breaks, tabs and other controls each become one blank, so "\r\t" gives two. Each byte
    // that is part of no valid character gives its own U+FFFD, hence three for the surrogate's
    // three bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"Gold Gem", "Gold Gem"},
        {"two\nlines\r\tand\x7f"
         "del",
         "two lines  and del"},
        {"\xc2\x85next-line \xe2\x80\xa8sep", " next-line  sep"},
        {"\xe2\x80\xae"
         "desrever",
         "desrever"},  // a bidirectional override is dropped
        {"\xff\xc0\xaf"
         "x",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},                 // stray and overlong bytes
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate is no character
    };
    for (auto [in, out] : cases) EXPECT_EQ(plainLine(in, 100), out) << in;
    // The limit counts characters: two of them are four bytes.
    EXPECT_EQ(plainLine("\xc5\xbe\xc5\xbe\xc5\xbe", 2), "\xc5\xbe\xc5\xbe");
}

TEST(RemoteTexts, AreDrawnAsOnePlainLineWithinTheirField) {
    test::HeadlessStage h;
    Stage& stage = h.stage;
    const ArtDef& slot = assets::art("text_slot");  // 200 units wide
    TextField field(stage, &slot);
    const std::string ellipsis = "\xe2\x80\xa6";
    const std::pair<std::string, std::string> cases[] = {
        {"Short", "Short"},
        {"A\nB", "A B"},
        {std::string(5000, 'w'), std::string(17, 'w') + ellipsis},
        {"\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe",
         "\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe\xc5\xbe" + ellipsis},  // cut between characters
    };
    for (const auto& [text, shown] : cases) {
        MeasuringCanvas c;
        field.setText(text);
        slot.draw(c, field);
        ASSERT_FALSE(c.texts.empty());
        EXPECT_EQ(c.texts.back(), shown);
        EXPECT_LE(c.measureText(c.texts.back(), 15), 200);
    }
}

TEST(TypedText, TheCaretStaysInSightOfALongAddress) {
    test::HeadlessStage h;
    Stage& stage = h.stage;
    const ArtDef& box = assets::art("input_wallet");  // room for 40 units of 10
    TextInput field(stage, &box);
    field.setText(std::string(30, 'a') + std::string(30, 'b'));
    field.focused = true;
    field.caret = field.text().size();
    MeasuringCanvas end;
    box.draw(end, field);
    ASSERT_EQ(end.texts.size(), 1u);
    EXPECT_EQ(end.texts[0], std::string(10, 'a') + std::string(30, 'b'));
    field.caret = 5;
    MeasuringCanvas start;
    box.draw(start, field);
    EXPECT_EQ(start.texts[0], std::string(30, 'a') + std::string(7, 'b') + "\xe2\x80\xa6");
}

}  // namespace
}  // namespace morvane
