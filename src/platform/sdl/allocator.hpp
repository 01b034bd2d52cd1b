// How the desktop game's heap hands memory back to the system: pictures come and go by the megabyte, and a
// screen's dropped pictures must not stay in the process as holes in the heap.
#pragma once
#include <chrono>

namespace morvane {

// Large blocks (pictures, pixel buffers) straight from the system and back to it when freed. Called first thing.
void tuneAllocator();
// What the heap holds free goes back to the system, not only to its free lists: after pictures were dropped.
void returnFreedMemory();

// Told each frame whether pictures were dropped; hands the freed memory back at most once a second. A trim
// walks the whole heap (most of a millisecond here), and a screen that makes and drops small pictures every
// frame, as the shaking clock does, must not pay it every frame.
class FreedMemory {
public:
    void frame(bool released);

private:
    bool pending_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace morvane
