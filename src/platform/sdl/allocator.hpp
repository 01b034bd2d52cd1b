// How the desktop game's heap hands memory back to the system: pictures come and go by the megabyte, and a
// screen's dropped pictures must not stay in the process as holes in the heap.
#pragma once

namespace morvane {

// Large blocks (pictures, pixel buffers) straight from the system and back to it when freed. Called first thing.
void tuneAllocator();
// What the heap holds free goes back to the system, not only to its free lists: after pictures were dropped.
void returnFreedMemory();

}  // namespace morvane
