// Drawers of the named clips; each draws a clip's current frame about its origin.
#pragma once
#include <string>

#include "assets/figures.hpp"
#include "platform/art.hpp"
#include "platform/clip.hpp"

namespace morvane::assets {

// Palette and type shared by every drawer.
namespace palette {
inline constexpr Color ink{0x23, 0x1f, 0x3a};
inline constexpr Color paper{0xfb, 0xf6, 0xee};
inline constexpr Color night{0x1b, 0x1d, 0x3f};
inline constexpr Color dusk{0x3b, 0x2f, 0x6b};
inline constexpr Color accent{0xff, 0x8a, 0x3d};
inline constexpr Color gold{0xff, 0xc8, 0x3d};
inline constexpr Color mint{0x3d, 0xd6, 0xa8};
inline constexpr Color rose{0xf2, 0x5f, 0x7a};
inline constexpr Color sky{0x5a, 0xb4, 0xff};
inline constexpr Color white{0xff, 0xff, 0xff};
}  // namespace palette

enum class ButtonStyle { Primary, Secondary, Round };

void drawScreens(Canvas& c, const Clip& clip);        // the screen flow: background and fixed texts per screen
void drawIntro(Canvas& c, const Clip& clip);          // 50 frames
void drawCountdown(Canvas& c, const Clip& clip);      // 38 frames, 3-2-1
void drawMusicButton(Canvas& c, const Clip& clip);    // the toggle's face under the icon
void drawMusicIcon(Canvas& c, const Clip& clip);      // frame 1 music on, 2 off
void drawButton(Canvas& c, const std::string& label, double w, double h, ButtonStyle style);
void drawTextField(Canvas& c, const Clip& clip, double size, Align align, Color color, double maxWidth);
void drawInputField(Canvas& c, const Clip& clip, double w, double h);
void drawFigure(Canvas& c, int figure, double size);  // a tile face of the given figure, centred on the origin
void drawTile(Canvas& c, const Clip& clip);            // frame N: figure N's global look
void drawTarget(Canvas& c, const Clip& clip);
void drawTileLook(Canvas& c, FigureLook look);          // no figure: the tile's back
// The same for a tile that plays: its next frame, next, may be drawn ahead.
void drawPlayingTileLook(Canvas& c, FigureLook look, FigureLook next);
// The frame a playing clip shows next.
int nextFrameOf(const Clip& clip);
void drawTargetLook(Canvas& c, FigureLook look);
void drawRoundTargetLook(Canvas& c, FigureLook look);   // the same within a circle: it may turn
void drawAnswerMarker(Canvas& c, const Clip& clip);
void drawSuccessMarker(Canvas& c, const Clip& clip);
void drawClock(Canvas& c, const Clip& clip);          // 141 frames: 1-101 running, 102-141 time up
void drawSuccess(Canvas& c, const Clip& clip);        // 29 frames, frame 1 shows nothing
void drawLives(Canvas& c, const Clip& clip);          // 4 frames
void drawGlitch(Canvas& c, const Clip& clip);         // 12 frames of static over the board
void drawBroom(Canvas& c, const Clip& clip);          // the broom's pass, kBroomFrames frames
void drawEggShell(Canvas& c, const Clip& clip);       // covers one tile
void drawEggShellTarget(Canvas& c, const Clip& clip);  // covers the target
void drawDiamonds(Canvas& c, const Clip& clip);       // prize list, 20 frames
void drawDiamondSlot(Canvas& c, const Clip& clip);
void drawWheel(Canvas& c, const Clip& clip);          // prize wheel, 32 frames
// The advertising banner and its ad slots: each slot's art spans kAdSlotW x kAdSlotH from its origin.
inline constexpr double kAdSlotW = 234, kAdSlotH = 100;
void drawAdBanner(Canvas& c, const Clip& clip);       // the frame around the slots
void drawAdSlot(Canvas& c, int slot);                 // slot 0 to 20 before its image arrives
void drawAdButton(Canvas& c, const Clip& clip);       // slot 0's button

}  // namespace morvane::assets
