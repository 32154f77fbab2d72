// The process's memory as the system sees it.
//
// keepLargeBlocksOutOfTheHeap fixes the size from which the allocator maps a
// block of its own, which it hands back to the system when freed. Left to
// itself the allocator raises that size to the largest block freed so far
// (up to 32 MiB), so after the first decoded picture every later picture,
// file and decode buffer of the start and of each screen is cut from the
// heap and leaves a hole there that only a trim gives back. Called once, at
// the start, before the large blocks come.
//
// keepFreedHeapUntilRest lets the heap keep what a frame frees instead of
// handing it back at the free that leaves it on top. A frame allocates and
// frees a few MiB (the software rasteriser's scenes, the sprite batches'
// lists): handed back at every such free, the heap shrank and grew again
// each frame, and each shrink stopped every thread of the process to flush
// its address translations (two thirds of the main thread's time in a
// Spider game with particles), and each growth faulted the pages in again.
// The screen at rest hands it back all the same (releaseFreeMemory).
//
// releaseFreeMemory hands back to the system what the allocator keeps free
// after frees (the start's pictures, decode buffers and compiler
// temporaries), so the resident size of a program that sits idle is what it
// uses. It costs a walk over the free lists (a tenth of a millisecond when
// little is free, a few milliseconds after a screen's loading): for the end
// of the start and a screen coming to rest, not for every frame.
#pragma once

namespace platform {

void keepLargeBlocksOutOfTheHeap();
void keepFreedHeapUntilRest();
void releaseFreeMemory();
// How many times releaseFreeMemory ran in this process.
unsigned freeMemoryReleases();

} // namespace platform
