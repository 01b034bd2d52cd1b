#include "platform/sdl/window_watch.hpp"

#include <SDL_syswm.h>

#include <atomic>

#if defined(MORVANE_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define MORVANE_WATCH_X11 1
#endif

namespace morvane {

#ifdef MORVANE_WATCH_X11
namespace {

// One game window per process; Xlib's handlers are process-wide anyway.
Display* gDisplay = nullptr;
SDL_Window* gSdlWindow = nullptr;
std::atomic<::Window> gWindow{0};
std::atomic<bool> gGone{false};
std::atomic<bool> gQuitSent{false};
XErrorHandler gPrevious = nullptr;
SDL_EventFilter gPrevFilter = nullptr;
void* gPrevFilterData = nullptr;
bool gInstalled = false;

void windowGone() {
    gGone = true;
    if (gQuitSent.exchange(true)) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

int onXError(Display* d, XErrorEvent* e) {
    // Only these say the window no longer exists; a BadMatch (focus on an unmapped window) does not.
    bool ours = e->resourceid == gWindow && (e->error_code == BadWindow || e->error_code == BadDrawable);
    // After the window is gone, every request that named it (pictures, GCs, shared images) can fail.
    if (ours || gGone) {
        windowGone();
        return 0;
    }
    return gPrevious ? gPrevious(d, e) : 0;
}

int SDLCALL filter(void* data, SDL_Event* ev) {
    (void)data;
    if (ev->type == SDL_SYSWMEVENT) {
        const SDL_SysWMmsg* m = ev->syswm.msg;
        if (m && m->subsystem == SDL_SYSWM_X11 && m->msg.x11.event.type == DestroyNotify) {
            // SDL makes its X window anew for some changes; only the one it draws into now counts.
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (gSdlWindow && SDL_GetWindowWMInfo(gSdlWindow, &info) && info.subsystem == SDL_SYSWM_X11)
                gWindow = info.info.x11.window;
            if (m->msg.x11.event.xdestroywindow.window == gWindow) windowGone();
        }
        return 0;  // nothing else wants them
    }
    return gPrevFilter ? gPrevFilter(gPrevFilterData, ev) : 1;
}

}  // namespace

WindowWatch::WindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (gInstalled || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gDisplay = info.info.x11.display;
    gSdlWindow = window;
    gWindow = info.info.x11.window;
    gGone = false;
    gQuitSent = false;
    gPrevious = XSetErrorHandler(onXError);
    if (!SDL_GetEventFilter(&gPrevFilter, &gPrevFilterData)) gPrevFilter = nullptr, gPrevFilterData = nullptr;
    SDL_SetEventFilter(filter, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    gInstalled = true;
}

WindowWatch::~WindowWatch() { release(); }

bool WindowWatch::gone() const { return gGone; }

void WindowWatch::release() {
    if (!gInstalled) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_SetEventFilter(gPrevFilter, gPrevFilterData);
    gSdlWindow = nullptr;
    XSync(gDisplay, False);  // errors still on their way arrive here, under our handler
    if (!gGone) XSetErrorHandler(gPrevious);
    // Once the window is gone the handler stays: closing the display may still report requests that named it.
    gInstalled = false;
}

#else

WindowWatch::WindowWatch(SDL_Window*) {}
WindowWatch::~WindowWatch() = default;
bool WindowWatch::gone() const { return false; }
void WindowWatch::release() {}

#endif

}  // namespace morvane
