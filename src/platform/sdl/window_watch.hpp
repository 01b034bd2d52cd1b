// Notices the game's window destroyed by another X client. Xlib's default error handler would end the process
// with status 1 on the first request to the vanished window; this turns the loss into a quit event instead.
#pragma once
#include <SDL.h>

namespace morvane {

class WindowWatch {
public:
    // After the renderer is made: an OpenGL renderer has SDL make the X window anew. Does nothing off X11
    // (Wayland, the dummy driver).
    explicit WindowWatch(SDL_Window* window);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool gone() const;
    // Once the window and renderer are torn down: takes the errors that teardown raised on a vanished window,
    // then gives the error handler back. The destructor does it too.
    void release();
};

}  // namespace morvane
