// xdg-open started with posix_spawnp in its own session, so it outlives the game's exit.
#include "platform/sdl/desktop_system.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

extern char** environ;

namespace morvane {

DesktopSystem::~DesktopSystem() { reap(); }

bool DesktopSystem::launch(const std::string& url, LinkUse use) {
    reap();
    std::optional<std::string> handed = handoverLink(url, use);
    if (!handed) {
        std::fprintf(stderr, "morvane: refusing to open a link that is not %s\n",
                     use == LinkUse::Mail ? "a mailto link" : "an http or https page");
        return false;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: a signal to the game's process group (a terminal's ^C, a test harness) spares it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::string prog = opener_;
    std::string arg = *handed;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        std::fprintf(stderr, "morvane: cannot start %s: %s\n", prog.c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopSystem::reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                    children_.end());
}

void DesktopSystem::openLink(const std::string& url, const std::string& /*target*/, LinkUse use) { launch(url, use); }

void DesktopSystem::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string DesktopSystem::clipboard() const {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

}  // namespace morvane
