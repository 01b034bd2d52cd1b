/*
 * Builds one table of clip art on first use and answers lookups by name from it for the rest of
 * the run. Entries pair a frame count and hit bounds with a drawer, and the table does not change
 * once built, so references handed out stay valid. Level art is made later, on demand: it borrows
 * the frames and bounds of the tile and target entries, swaps in drawers bound to one figure
 * table, and is cached under that table's contents behind a lock.
 */
#include "assets/catalog.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "assets/drawers.hpp"

namespace morvane::assets {
namespace {

ArtDef plain(std::string name, int frames, Bounds b, std::function<void(Canvas&, const Clip&)> draw) {
    return ArtDef{std::move(name), frames, b, std::move(draw)};
}

ArtDef button(std::string name, std::string label, double w, double h, ButtonStyle style = ButtonStyle::Primary) {
    // Centred on the origin, so a 240 by 64 button is hit from -120 to 120 across and -32 to 32
    // down.
    Bounds b{-w / 2, -h / 2, w, h};
    return ArtDef{std::move(name), 1, b,
                  [label, w, h, style](Canvas& c, const Clip&) { drawButton(c, label, w, h, style); }};
}

// A text field that cuts its text to width.
ArtDef text(std::string name, double size, Align align, Color color, double width) {
    // The bounds stay empty; the width only reaches the drawer.
    return ArtDef{std::move(name), 1, Bounds{}, [size, align, color, width](Canvas& c, const Clip& clip) {
                      drawTextField(c, clip, size, align, color, width);
                  }};
}

// The transparent comparison lets art() search with a string_view without building a string first.
std::map<std::string, ArtDef, std::less<>> build() {
    std::map<std::string, ArtDef, std::less<>> m;
    // The key is copied from the name before the definition is moved into the entry. A name added
    // twice keeps its first definition, as emplace does not overwrite.
    auto add = [&m](ArtDef d) { m.emplace(d.name, std::move(d)); };
    // Screen flow, intro, countdown, music toggle
    add(plain("screens", 33, {}, drawScreens));
    add(plain("intro", 50, {}, drawIntro));
    add(plain("countdown", 38, {}, drawCountdown));
    add(plain("music_button", 1, {-24, -24, 48, 48}, drawMusicButton));
    add(plain("music_icon", 2, {}, drawMusicIcon));
    // Buttons of the screens
    add(button("button_play", "PLAY", 240, 64));
    add(button("button_about", "ABOUT", 240, 56, ButtonStyle::Secondary));
    add(button("button_social", "Follow the maker", 220, 48, ButtonStyle::Secondary));
    add(button("button_music_profile", "Hear the music", 220, 48, ButtonStyle::Secondary));
    add(button("button_go", "GO!", 220, 72));
    add(button("button_next", "NEXT LEVEL", 260, 72));
    add(button("button_replay", "PLAY AGAIN", 260, 72));
    add(button("button_back", "BACK", 180, 56, ButtonStyle::Secondary));
    add(button("button_collect", "SHARE & MENU", 320, 72));
    add(button("button_stop", "STOP", 200, 64));
    add(button("button_claim", "CLAIM PRIZE", 240, 64));
    add(button("button_bye", "BYE", 200, 56, ButtonStyle::Secondary));
    add(button("button_send", "SEND CLAIM", 240, 60));
    // Text fields
    add(text("text_version", 22, Align::Center, palette::white, 700));
    add(text("text_status", 26, Align::Center, palette::gold, 720));
    add(text("text_prize", 30, Align::Center, palette::gold, 720));
    add(text("text_slot", 15, Align::Center, palette::ink, 200));
    // The field's size stands both in the bounds and in the drawer's arguments, so change the two
    // together.
    add(plain("input_wallet", 1, {-220, -22, 440, 44}, [](Canvas& c, const Clip& clip) { drawInputField(c, clip, 440, 44); }));
    // Level
    add(plain("tile", kFigureFrames, {-25, -25, 50, 50}, drawTile));
    // levelArt() copies frames and bounds from this entry and from the tile's, so a change here
    // reaches the levels' art as well.
    add(plain("target", kFigureFrames, {-55, -55, 110, 110}, drawTarget));
    add(plain("marker_answer", 1, {}, drawAnswerMarker));
    add(plain("marker_success", 1, {}, drawSuccessMarker));
    add(plain("clock", 141, {}, drawClock));
    add(plain("success", 29, {}, drawSuccess));
    add(plain("lives", 4, {}, drawLives));
    // Levels with a mechanic; the static and the broom take no presses, each shell covers what lies under it.
    add(plain("glitch", 12, {}, drawGlitch));
    add(plain("broom", kBroomFrames, {}, drawBroom));
    add(plain("egg_shell", 1, {-27, -27, 54, 54}, drawEggShell));
    add(plain("egg_shell_target", 1, {-60, -60, 120, 120}, drawEggShellTarget));
    // Prize screens
    add(plain("diamonds", 20, {}, drawDiamonds));
    add(plain("diamond_slot", 1, {}, drawDiamondSlot));
    add(plain("wheel", 32, {}, drawWheel));
    // Advertising carousel: the frame takes no presses, each slot takes them over its own art.
    add(plain("ad_banner", 1, {}, drawAdBanner));
    // AdSlot looks these up by number when it is constructed, so the range has to cover all
    // kAdSlots slots.
    for (int n = 0; n <= 20; ++n)
        add(plain("ad_slot_" + std::to_string(n), 1, {0, 0, kAdSlotW, kAdSlotH},
                  [n](Canvas& c, const Clip&) { drawAdSlot(c, n); }));
    add(plain("ad_button", 1, {-32, -13, 64, 26}, drawAdButton));
    return m;
}

const std::map<std::string, ArtDef, std::less<>>& catalog() {
    // Initialising a function-local static is thread-safe, and later calls only read the map, so
    // lookups need no lock.
    static const auto m = build();
    return m;
}

}  // namespace

const ArtDef& art(std::string_view name) {
    auto it = catalog().find(name);
    if (it == catalog().end()) throw std::out_of_range("no art named " + std::string(name));
    return it->second;
}

const LevelArt& levelArt(FigureTableView table) {
    // Keyed by the table's contents, so two levels sharing a table share their art too.
    using Table = std::array<int, kTableSize>;
    static std::mutex lock;
    // Holding the art by pointer keeps its address fixed for clips that point at it.
    static std::map<Table, std::unique_ptr<LevelArt>> made;
    Table key;
    std::copy(table.begin(), table.end(), key.begin());
    // Held while the art is built too, so two threads asking for the same table cannot both make
    // it.
    std::lock_guard guard(lock);
    auto& slot = made[key];
    // A new key starts with a null pointer. If building throws, the pointer stays null and the
    // next call tries again.
    if (!slot) {
        LevelLooks looks(table);
        const ArtDef& tile = art("tile");
        const ArtDef& target = art("target");
        // Each drawer keeps its own copy of the looks, so none depends on the caller's table
        // afterwards. The round target differs from the plain one only in its drawer.
        slot = std::make_unique<LevelArt>(LevelArt{
            {tile.name, tile.frames, tile.bounds,
             [looks](Canvas& c, const Clip& clip) {
                 // A stopped tile needs just its current look; a playing one also passes the look
                 // of the frame that follows.
                 if (!clip.isPlaying()) return drawTileLook(c, looks(clip.currentFrame()));
                 drawPlayingTileLook(c, looks(clip.currentFrame()), looks(nextFrameOf(clip)));
             }},
            {target.name, target.frames, target.bounds,
             [looks](Canvas& c, const Clip& clip) { drawTargetLook(c, looks(clip.currentFrame())); }},
            {target.name, target.frames, target.bounds,
             [looks](Canvas& c, const Clip& clip) { drawRoundTargetLook(c, looks(clip.currentFrame())); }}});
    }
    return *slot;
}

// The views point into the catalog's own keys, which are never removed. The order is by character,
// so ad_slot_10 comes before ad_slot_2.
std::vector<std::string_view> artNames() {
    std::vector<std::string_view> v;
    for (const auto& [k, d] : catalog()) v.push_back(k);
    return v;
}

}  // namespace morvane::assets
