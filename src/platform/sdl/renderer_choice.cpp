// The renderer decision reads a few environment variables and the render nodes' drivers: no GL, no X.
// Only the renderer itself, once chosen, is made through SDL.
#include "platform/sdl/renderer_choice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace morvane {
namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Any other text counts as set, so "1", "yes" and even "no" are true.
bool truthy(const std::string& v) { return !v.empty() && v != "0" && lower(v) != "false"; }

// Kernel drivers that make a render node without a GPU behind it.
bool softwareNodeDriver(const std::string& d) { return d == "vgem" || d == "vkms"; }

}  // namespace

// Matches anywhere in the text and in any case, since drivers add details around the name. An
// empty string gives false, so an unset GALLIUM_DRIVER or an unknown renderer does not count as
// software.
bool softwareGlRenderer(const std::string& glRenderer) {
    std::string r = lower(glRenderer);
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(s) != std::string::npos) return true;
    return false;
}

// The first rule that matches wins: our own variable, then SDL's, then signs that acceleration
// would be pointless, and last the render nodes. Only the choices made by name set forced, which
// later keeps createChosenRenderer from second-guessing them.
RendererChoice chooseRenderer(const RendererFacts& f) {
    std::string own = lower(f.morvaneRenderer);
    if (own == "software") return {RendererKind::Software, "MORVANE_RENDERER=software", true};
    if (own == "accelerated") return {RendererKind::Accelerated, "MORVANE_RENDERER=accelerated", true};
    // An unknown value decides nothing but is reported in front of whichever reason wins below, so
    // a misspelling shows up in the diagnostics.
    std::string prefix = own.empty() ? "" : "MORVANE_RENDERER=" + f.morvaneRenderer + " is neither software nor accelerated; ";
    if (!f.sdlRenderDriver.empty()) {
        if (lower(f.sdlRenderDriver) == "software")
            return {RendererKind::Software, prefix + "SDL_RENDER_DRIVER=software", true};
        return {RendererKind::Accelerated, prefix + "SDL_RENDER_DRIVER=" + f.sdlRenderDriver, true};
    }
    std::string video = lower(f.sdlVideoDriver);
    if (video == "dummy" || video == "offscreen") return {RendererKind::Software, prefix + "no display to accelerate"};
    if (truthy(f.libglAlwaysSoftware)) return {RendererKind::Software, prefix + "LIBGL_ALWAYS_SOFTWARE is set"};
    if (softwareGlRenderer(f.galliumDriver))
        return {RendererKind::Software, prefix + "GALLIUM_DRIVER=" + f.galliumDriver + " rasterises in software"};
    if (f.renderNodeDrivers.empty()) return {RendererKind::Software, prefix + "no GPU render node"};
    // all_of is true for an empty list, so the case of no nodes is answered first with its own
    // reason. An unknown driver, stored as "", passes for a GPU: "vgem" beside "" still gives the
    // accelerated renderer.
    if (std::all_of(f.renderNodeDrivers.begin(), f.renderNodeDrivers.end(), softwareNodeDriver))
        return {RendererKind::Software, prefix + "the only render nodes have no GPU behind them"};
    return {RendererKind::Accelerated, prefix + "a GPU render node"};
}

RendererFacts gatherRendererFacts() {
    RendererFacts f;
    f.morvaneRenderer = env("MORVANE_RENDERER");
    f.sdlRenderDriver = env("SDL_RENDER_DRIVER");
    f.sdlVideoDriver = env("SDL_VIDEODRIVER");
    f.libglAlwaysSoftware = env("LIBGL_ALWAYS_SOFTWARE");
    f.galliumDriver = env("GALLIUM_DRIVER");
    namespace fs = std::filesystem;
    std::error_code ec;
    // If the directory is missing or unreadable, ec ends the loop and the list stays empty, which
    // chooseRenderer takes as no GPU.
    for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) != 0) continue;
        // /sys/class/drm/renderD128/device/driver links to the kernel driver's directory.
        std::error_code lec;
        // A separate error code keeps one unreadable link from ending the loop, which tests ec;
        // the node is still listed, with an empty driver.
        fs::path driver = fs::read_symlink(fs::path("/sys/class/drm") / name / "device" / "driver", lec);
        f.renderNodeDrivers.push_back(lec ? std::string() : driver.filename().string());
    }
    return f;
}

namespace {

// The OpenGL renderer string of the current context, or empty.
std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Needs a current OpenGL context, here the one of the renderer just created. A failed lookup
    // or a null name becomes empty, and the renderer is then kept.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

SDL_Renderer* createChosenRenderer(SDL_Window* window, RendererChoice& choice) {
    if (choice.kind == RendererKind::Accelerated) {
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        // The prefix also covers SDL's "opengles" drivers; renderers on other interfaces have no
        // OpenGL string to check and are kept.
        if (r && !choice.forced && SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string(info.name).rfind("opengl", 0) == 0) {
            std::string gl = glRendererName();
            if (softwareGlRenderer(gl)) {
                // It has to go before the software renderer is made below, since SDL allows a
                // window only one renderer.
                SDL_DestroyRenderer(r);
                r = nullptr;
                choice.why += ", but OpenGL is " + gl;
            }
        }
        if (r) return r;
        // SDL's error text explains only a failed creation; after a rejected OpenGL renderer the
        // reason is already in why.
        if (choice.why.find(", but OpenGL") == std::string::npos)
            choice.why += std::string(", but no accelerated renderer (") + SDL_GetError() + ")";
        choice.kind = RendererKind::Software;
        // The caller set this hint only if software was chosen from the start, so a fallback has
        // to set it here, before the software renderer is made.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}


}  // namespace morvane
