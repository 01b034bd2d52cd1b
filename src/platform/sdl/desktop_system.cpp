// xdg-open started with posix_spawnp in its own session, so it outlives the game's exit.
#include "platform/sdl/desktop_system.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/diagnostics.hpp"

extern char** environ;

namespace morvane {

DesktopSystem::~DesktopSystem() { reap(); }

bool DesktopSystem::launch(const std::string& url, LinkUse use) {
    reap();
    Handover handed = handover(url, use);
    if (handed.what == Handover::Nothing) return false;
    if (handed.what == Handover::Refused) {
        diagnose(std::string("refusing to open a link that is not ") +
                 (use == LinkUse::Mail ? "a mailto link" : "an http or https page") + ": " + url);
        return false;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: a signal to the game's process group (a terminal's ^C, a test harness) spares it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::string prog = opener_;
    std::string arg = handed.link;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    // The opener's chatter (xdg-open and the browser it starts) stays out of the game's stderr.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // The player sees that nothing opened; the why is for whoever asked for diagnostics.
        diagnose("cannot start " + prog + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    diagnose("open " + url);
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
