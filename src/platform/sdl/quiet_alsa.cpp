#include "platform/sdl/quiet_alsa.hpp"

#include <dlfcn.h>

namespace morvane {
namespace {

// libasound's error handler and the call that installs one (null puts its own back).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

void dropLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

QuietAlsa::QuietAlsa() {
    // The same library SDL opens for its ALSA driver: one copy in the process, one handler.
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    setHandler_ = dlsym(library_, "snd_lib_error_set_handler");
    if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(&dropLine);
}

QuietAlsa::~QuietAlsa() {
    if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(nullptr);
    if (library_) dlclose(library_);
}

}  // namespace morvane
