// An SDL software renderer on a plain surface: stage frames drawn through the SDL canvas without a window.
#pragma once
#include <functional>
#include <string>

#include "platform/sdl/canvas.hpp"

namespace morvane {

class Stage;

class SoftwareTarget {
public:
    // width x height output pixels; ok() is false (error() says why) when it cannot be made.
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The game's font, found once.
    const std::string& font() const { return font_; }

    // One frame on black, stage pixels scaled to output pixels.
    void draw(SdlCanvas& canvas, const std::function<void(Canvas&)>& paint, double scale = 1);
    void draw(SdlCanvas& canvas, Stage& stage, double scale = 1);
    // The last frame as PNG; false (error() says why) when it cannot be written.
    bool savePng(const std::string& path);

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string font_;
    std::string error_;
};

}  // namespace morvane
