/*
 * Runs the game as one clip of 33 frames, each frame a screen. The constructor places the controls
 * with the set of frames they stand on. On entry of a frame, frameScript arms that screen's
 * buttons, and their handlers play a sound and move to another frame. Music state, version and the
 * countdown's target are members of the flow, so they carry over between screens. Screen 1 has to
 * run first: it loads the sounds and registers the keys and notices used from then on.
 */
#include "shell/kambariai.hpp"

#include "ads/reklama.hpp"
#include "assets/catalog.hpp"
#include "build_settings.hpp"
#include "levels/registry.hpp"
#include "platform/format.hpp"
#include "shell/claim_screen.hpp"
#include "shell/intro_countdown.hpp"
#include "shell/level_table.hpp"
#include "shell/prize_list.hpp"
#include "shell/prize_wheel.hpp"
#include "shell/screens.hpp"

namespace morvane {
namespace {

using Make = std::function<std::unique_ptr<Clip>(Stage&)>;

// Gives back a factory, not a button. It keeps the bare art pointer, so the name must live as long
// as the factory, as a string literal does.
Make button(const char* art) {
    return [art](Stage& s) { return std::make_unique<Button>(s, &assets::art(art)); };
}
Make textField(const char* art) {
    return [art](Stage& s) { return std::make_unique<TextField>(s, &assets::art(art)); };
}
template <class T>
Make clipOf() {
    return [](Stage& s) { return std::make_unique<T>(s); };
}
// An empty slot where a level class is not built: the screen still stands.
Make level(const LevelScreen& ls) {
    // The class is looked up when the factory runs, not when the level is placed. Only the name's
    // pointer is captured, so the table's row is not needed again but its characters are.
    return [cls = ls.className](Stage& s) -> std::unique_ptr<Clip> {
        if (LevelFactory f = levelFactory(cls)) return f(s);
        return std::make_unique<Clip>(s, nullptr, 1);
    };
}

constexpr double kCx = kStageW / 2;
const char* const kShareText = "I just Completed all Morvane - Quellith by @TolvrikUK Levels!";

}  // namespace

// The names given here are the keys by which frameScript, arm and the handlers find their
// controls. A lookup that finds nothing is skipped without a message, so a rename must be made in
// both places.
kambariai_1::kambariai_1(Stage& stage) : Clip(stage, &assets::art("screens"), kScreens) {
    place({"intro", FrameSet::of({1}), 0, 0, clipOf<intro_2>()});
    // The ad banner right of the menu's buttons and beneath them, so no ad image can cover one.
    place({"reklama", FrameSet::of({2}), 548, 252, clipOf<reklama_77>()});
    place({"play_quadlo", FrameSet::of({2}), kCx, 262, button("button_play")});
    place({"play_about", FrameSet::of({2}), kCx, 338, button("button_about")});
    place({"twitter_btn", FrameSet::of({2}), 280, 425, button("button_social")});
    place({"soundcloud_btn", FrameSet::of({2}), 520, 425, button("button_music_profile")});
    // One name serves seven screens with one handler; go123 tells the countdown where each of them
    // leads.
    place({"go", FrameSet::of({3, 6, 8, 10, 14, 16, 20}), kCx, 340, button("button_go")});
    place({"a_321", FrameSet::of({4}), kCx, 240, clipOf<_321_12>()});
    for (const LevelScreen& ls : levelScreens())
        place({ls.instanceName, FrameSet::of({ls.screen}), 0, 0, level(ls)});
    place({"go2", FrameSet::of({12}), kCx, 340, button("button_next")});
    place({"go8", FrameSet::of({18}), kCx, 340, button("button_next")});
    place({"go10", FrameSet::of({22}), kCx, 340, button("button_next")});
    place({"go11", FrameSet::of({24}), kCx, 340, button("button_next")});
    place({"go12", FrameSet::of({31}), kCx, 340, button("button_next")});
    place({"replay", FrameSet::of({26}), kCx, 340, button("button_replay")});
    place({"version1", FrameSet::of({27}), kCx, 300, textField("text_version")});
    place({"play_back", FrameSet::of({27}), kCx, 400, button("button_back")});
    place({"collect", FrameSet::of({33}), kCx, 350, button("button_collect")});
    using namespace screens;
    place({"diamonds", FrameSet::of({kPrizeList}), 0, 0, clipOf<diamonds_48>()});
    place({"play_back2", FrameSet::of({kPrizeList}), kCx, 440, button("button_back")});
    place({"rulete", FrameSet::of({kPrizeWheel}), kCx, 192, clipOf<rulete_67>()});
    place({"frameText", FrameSet::of({kPrizeWheel}), kCx, 342, textField("text_status")});
    place({"version2", FrameSet::of({kPrizeWheel}), kCx, 462, textField("text_version")});
    // stop1, claim and byebye share one position, so they overlap unless at most one is shown at a
    // time.
    place({"stop1", FrameSet::of({kPrizeWheel}), kCx, 404, button("button_stop")});
    place({"claim", FrameSet::of({kPrizeWheel}), kCx, 404, button("button_claim")});
    place({"byebye", FrameSet::of({kPrizeWheel}), kCx, 404, button("button_bye")});
    place({"lasField", FrameSet::of({kClaim}), kCx, 150, textField("text_prize")});
    place({"myTextBox", FrameSet::of({kClaim}), kCx, 250,
           [](Stage& s) { return std::make_unique<TextInput>(s, &assets::art("input_wallet")); }});
    place({"startAgain", FrameSet::of({kClaim}), kCx, 350, button("button_send")});
    // The music toggle and its icon: one instance each on every screen, above everything else.
    place({"buttonExit", FrameSet::all(), 766, 34, button("music_button")});
    place({"garsoFilmas", FrameSet::all(), 766, 34,
           [](Stage& s) {
               // Still on "music on" until a notice or the toggle moves it, rather than flickering.
               auto icon = std::make_unique<Clip>(s, &assets::art("music_icon"), 2);
               icon->stop();
               return icon;
           }});
}

// Numbers come back as decimal text. A known member that is still empty gives an empty string,
// which differs from the nullopt of an unknown name.
std::optional<std::string> kambariai_1::member(const std::string& name) const {
    if (name == "garsas") return std::to_string(garsas);
    if (name == "go123") return std::to_string(go123);
    if (name == "version") return version;
    if (name == "ns") return ns;
    if (name == "frameNumber") return std::to_string(frameNumber);
    if (name == "frameTexta") return frameTexta;
    if (name == "frameTexta2") return frameTexta2;
    if (name == "text") return text;
    if (name == "text2") return text2;
    if (name == "initialText") return initialText;
    return std::nullopt;
}

void kambariai_1::onEnter(int frame) {
    if (onScreenEntered) onScreenEntered(frame);
}

// The listener's name is derived from the control: "go" gives "go_clicked". A control that is not
// there is passed over. Controls armed here react to the press, while the music toggle waits for a
// click.
void kambariai_1::arm(const std::string& control, void (kambariai_1::*handler)()) {
    if (Clip* c = child(control)) c->addListener(PointerEvent::Press, control + "_clicked", [this, handler] { (this->*handler)(); });
}

void kambariai_1::frameScript(int frame) {
    switch (frame) {
        case 1: startUp(); break;
        case 2:
            stop();
            arm("play_quadlo", &kambariai_1::play_quadlo_clicked);
            arm("play_about", &kambariai_1::play_about_clicked);
            arm("soundcloud_btn", &kambariai_1::soundcloud_btn_clicked);
            arm("twitter_btn", &kambariai_1::twitter_btn_clicked);
            break;
        case 3: stop(); arm("go", &kambariai_1::go_clicked); break;
        case 4: stop(); break;
        case 6: case 8: case 10: case 14: case 16: case 20:
            stop();
            // The level follows its start screen directly: on screen 6 go123 becomes 7, and
            // go_clicked shows the countdown on screen 4, which leads to 7. Screen 3 sets nothing
            // and relies on the 5 left by start-up, screen 26 or screen 33.
            go123 = frame + 1;
            arm("go", &kambariai_1::go_clicked);
            break;
        // Screens 12, 18, 22 and 24 go past the countdown: their handlers show 13, 19, 23 and 30
        // directly, and go123 keeps its old value.
        case 12: stop(); arm("go2", &kambariai_1::go2_clicked); break;
        case 18: stop(); arm("go8", &kambariai_1::go8_clicked); break;
        case 22: stop(); arm("go10", &kambariai_1::go10_clicked); break;
        case 24: stop(); arm("go11", &kambariai_1::go11_clicked); break;
        // Back to 5, so the countdown after a replay leads to the first level screen and not to
        // the one last played.
        case 26: arm("replay", &kambariai_1::replay_clicked); go123 = 5; break;
        case 27:
            stop();
            if (auto* v = childAs<TextField>("version1")) v->setText("Version: " + version);
            stage().services().log->line("version: " + version);
            arm("play_back", &kambariai_1::play_back_clicked);
            break;
        case screens::kPrizeList: enterPrizeList(*this); break;
        case screens::kPrizeWheel: enterPrizeWheel(*this); break;
        case screens::kClaim: enterClaimScreen(*this); break;
        // The rate is set on the stage, not on this screen, so leaving the screen does not by
        // itself undo it.
        case 30: stage().setFrameRate(10); break;
        case 31: stage().setFrameRate(10); stop(); arm("go12", &kambariai_1::go12_clicked); break;
        case 33:
            mySoundgameOver = Sound(stage(), "gameOver");
            mySoundgameOver.play();
            arm("collect", &kambariai_1::collect_clicked);
            go123 = 5;
            break;
        case 5: case 32: break;  // the level does everything
        default: stop(); break;  // 7 to 23 odd
    }
}

void kambariai_1::startUp() {
    stop();
    // Music counts as on from the start although nothing is played here: the first toggle click
    // therefore silences, and an Activate notice starts the track.
    garsas = 1;
    mySounddjtrack = Sound(stage(), "djtrack");
    mySoundclick = Sound(stage(), "click");
    go123 = 5;
    mySoundstart = Sound(stage(), "start");
    readVersion();
    stage().services().log->line("version: " + version);
    // Keys and notices are registered with the flow itself, and buttonExit stands on every frame,
    // so later screens need not arm them again.
    stage().addKeyDown(*this, "CheckKeypress", [this](KeyDownEvent& e) { CheckKeypress(e); });
    stage().addNotice(Notice::Deactivate, *this, "handleDeactivate", [this] { handleDeactivate(); });
    stage().addNotice(Notice::Activate, *this, "handleActivate", [this] { handleActivate(); });
    if (Clip* b = child("buttonExit")) b->addListener(PointerEvent::Click, "buttonExit_clicked", [this] { buttonExit_clicked(); });
}

void kambariai_1::readVersion() {
    // A missing descriptor or element leaves the version empty.
    version.clear();
    ns.clear();
    auto doc = XmlDocument::parse(stage().services().app->descriptorXml());
    // Broken markup leaves the previous descriptor in place, with version and ns already cleared.
    // A body without markup does parse: its root is invalid and has no children, so both stay
    // empty too.
    if (!doc) return;
    // The elements below point into the tree that descriptor now owns, and are good only until it
    // is replaced.
    descriptor = std::move(*doc);
    XmlElement root = descriptor.documentElement();
    ns = root.namespaceUri();
    // Looks at direct children only, and the first match wins. The prefix does not matter, the
    // namespace does: a:versionNumber matches if xmlns:a has the same URI as the root's namespace.
    for (const XmlElement& e : root.allChildren())
        if (e.localName() == "versionNumber" && e.namespaceUri() == ns) {
            version = e.text();
            break;
        }
}

void kambariai_1::startMusic() { mySounddjtrack.play(0, kForever); }

void kambariai_1::buttonExit_clicked() {
    Clip* icon = child("garsoFilmas");
    if (garsas == 1) {
        // Stops every sound, not just the music, so the click has to be played after it or it
        // would be cut off.
        stage().services().sound->stopAll();
        mySoundclick.play();
        // Icon frame 1 means music on, 2 means off. garsas holds the actual state, so the toggle
        // works without the icon.
        if (icon) icon->gotoAndStop(2);
        garsas = 0;
    } else {
        startMusic();
        mySoundclick.play();
        if (icon) icon->gotoAndStop(1);
        garsas = 1;
    }
}

// The three named keys have their default action prevented; other keys pass through untouched.
// Back ends the game from whichever screen is showing, while Menu and Search only click.
void kambariai_1::CheckKeypress(KeyDownEvent& e) {
    switch (e.key) {
        case Key::Back: e.preventDefault(); BackText(); break;
        case Key::Menu: e.preventDefault(); MenuText(); break;
        case Key::Search: e.preventDefault(); SearchText(); break;
        case Key::Other: break;
    }
}

void kambariai_1::BackText() {
    mySoundclick.play();
    stage().services().app->exit();
}
void kambariai_1::MenuText() { mySoundclick.play(); }
void kambariai_1::SearchText() { mySoundclick.play(); }

// garsas is left alone, so handleActivate can tell music silenced by this notice from music the
// player switched off.
void kambariai_1::handleDeactivate() { stage().services().sound->stopAll(); }

void kambariai_1::handleActivate() {
    if (garsas == 0) return;
    if (Clip* icon = child("garsoFilmas")) icon->gotoAndStop(1);
    startMusic();
    garsas = 1;
}

void kambariai_1::openLink(const std::string& url) {
    stage().services().system->openLink(url, "_blank", LinkUse::Web);
}

void kambariai_1::play_quadlo_clicked() {
    mySoundstart.play();
    showScreen(3);
}
void kambariai_1::play_about_clicked() {
    mySoundclick.play();
    showScreen(27);
}
void kambariai_1::twitter_btn_clicked() {
    openLink(settings::kSocialProfileUrl);
    mySoundclick.play();
}
void kambariai_1::soundcloud_btn_clicked() {
    mySoundclick.play();
    openLink(settings::kMusicProfileUrl);
}
void kambariai_1::go_clicked() {
    Sound(stage(), "click").play();
    showScreen(4);
}
void kambariai_1::go2_clicked() { mySoundclick.play(); showScreen(13); }
void kambariai_1::go8_clicked() { mySoundclick.play(); showScreen(19); }
void kambariai_1::go10_clicked() { mySoundclick.play(); showScreen(23); }
void kambariai_1::go11_clicked() { mySoundclick.play(); showScreen(30); }
void kambariai_1::go12_clicked() { mySoundclick.play(); showScreen(32); }
void kambariai_1::replay_clicked() {
    Sound(stage(), "start").play();
    // The clip is left playing by this jump, and the script of screen 4 stops it there, so the
    // countdown stays up.
    showScreenAndPlay(4);
}
void kambariai_1::play_back_clicked() {
    mySoundclick.play();
    showScreen(2);
}

std::string kambariai_1::shareLink() {
    return std::string(settings::kShareEndpoint) + "?url=" + settings::kStorePage + "&text=" + kShareText;
}

void kambariai_1::collect_clicked() {
    openLink(shareLink());
    Sound(stage(), "click").play();
    // Screen 33 has already set go123 to 5, so playing again from the menu begins at the first
    // level screen.
    showScreen(2);
}

}  // namespace morvane
