// Which SDL renderer the game asks for, decided before any GL context is paid for.
#pragma once
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace morvane {

enum class RendererKind { Accelerated, Software };

// What the choice depends on, as found on this machine (gatherRendererFacts) or set by a test.
struct RendererFacts {
    std::string morvaneRenderer;  // MORVANE_RENDERER: software, accelerated or empty
    std::string sdlRenderDriver;  // SDL_RENDER_DRIVER, when the user picked SDL's driver by name
    std::string sdlVideoDriver;   // SDL_VIDEODRIVER
    std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
    std::string galliumDriver;        // GALLIUM_DRIVER
    std::vector<std::string> renderNodeDrivers;  // kernel driver of each /dev/dri/renderD*, "" when unknown
};

struct RendererChoice {
    RendererKind kind = RendererKind::Software;
    std::string why;      // one phrase for the diagnostics
    bool forced = false;  // asked for by name: kept even when OpenGL turns out to rasterise in software
};

// With a real GPU the accelerated renderer; SDL's software renderer when OpenGL would be a software
// rasteriser anyway or there is no GPU render node. MORVANE_RENDERER overrides both.
RendererChoice chooseRenderer(const RendererFacts& facts);
RendererFacts gatherRendererFacts();
// True when an OpenGL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool softwareGlRenderer(const std::string& glRenderer);

// The renderer of the choice (set SDL_HINT_FRAMEBUFFER_ACCELERATION to 0 before the window for the software
// one); SDL's software renderer when the accelerated one cannot be made or, unless forced, turns out to rasterise
// in software anyway. choice is updated to what was made and why.
SDL_Renderer* createChosenRenderer(SDL_Window* window, RendererChoice& choice);

}  // namespace morvane
