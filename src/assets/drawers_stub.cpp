// Placeholder drawers until the art lands.
#include "assets/drawers.hpp"

namespace morvane::assets {
// Parameters stay unnamed because the empty bodies read none of them, so a call leaves the canvas
// as it was. A definition whose parameter types differ from its declaration would become a
// separate overload, leaving the declared function undefined at link time.
void drawScreens(Canvas&, const Clip&) {}
void drawIntro(Canvas&, const Clip&) {}
void drawCountdown(Canvas&, const Clip&) {}
void drawMusicButton(Canvas&, const Clip&) {}
void drawMusicIcon(Canvas&, const Clip&) {}
void drawButton(Canvas&, const std::string&, double, double, ButtonStyle) {}
void drawTextField(Canvas&, const Clip&, double, Align, Color) {}
void drawInputField(Canvas&, const Clip&, double, double) {}
// Any figure number or size, zero and negative included, is accepted and draws nothing.
void drawFigure(Canvas&, int, double) {}
void drawTile(Canvas&, const Clip&) {}
void drawTarget(Canvas&, const Clip&) {}
void drawAnswerMarker(Canvas&, const Clip&) {}
void drawSuccessMarker(Canvas&, const Clip&) {}
void drawClock(Canvas&, const Clip&) {}
void drawSuccess(Canvas&, const Clip&) {}
void drawLives(Canvas&, const Clip&) {}
void drawDiamonds(Canvas&, const Clip&) {}
void drawDiamondSlot(Canvas&, const Clip&) {}
void drawWheel(Canvas&, const Clip&) {}
}  // namespace morvane::assets
