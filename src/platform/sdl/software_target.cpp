// Needs no video driver: the renderer draws straight into the surface's pixels.
#include "platform/sdl/software_target.hpp"

#include "platform/sdl/fonts.hpp"
#include "platform/sdl/png_writer.hpp"
#include "platform/stage.hpp"

namespace morvane {

SoftwareTarget::SoftwareTarget(int width, int height) : font_(findFont()) {
    // The format of a window on a 24-bit X display, so drawing costs here what it costs there.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) error_ = SDL_GetError();
}

SoftwareTarget::~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareTarget::draw(SdlCanvas& canvas, const std::function<void(Canvas&)>& paint, double scale) {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    canvas.beginFrame(0, 0, scale);
    paint(canvas);
    SDL_RenderPresent(renderer_);
}

void SoftwareTarget::draw(SdlCanvas& canvas, Stage& stage, double scale) {
    draw(
        canvas, [&stage](Canvas& c) { stage.render(c); }, scale);
}

bool SoftwareTarget::savePng(const std::string& path) {
    if (!surface_) return false;
    return morvane::savePng(surface_, path, error_);
}

}  // namespace morvane
