/*
 * Tunes glibc's heap and trims it after releases; with another C library both calls do nothing.
 */
#include "platform/sdl/allocator.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace morvane {

void tuneAllocator() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void FreedMemory::frame(bool released) {
    // A release inside the one-second gap stays pending, so a later frame trims for it.
    pending_ = pending_ || released;
    auto now = std::chrono::steady_clock::now();
    if (!pending_ || now - last_ < std::chrono::seconds(1)) return;
    returnFreedMemory();
    pending_ = false;
    last_ = now;
}

}  // namespace morvane
