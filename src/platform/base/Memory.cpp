#include "platform/base/Memory.h"

#include <malloc.h>

namespace platform {

namespace {

// Blocks from this size on are mapped on their own: pictures, sound and file
// buffers; not the small objects a frame makes.
constexpr int kLargeBlock = 512 * 1024;

// What may lie free at the top of a heap before a free hands it back.
constexpr int kKeptFree = 64 * 1024 * 1024;

unsigned releases = 0;

} // namespace

void keepLargeBlocksOutOfTheHeap() { mallopt(M_MMAP_THRESHOLD, kLargeBlock); }

void keepFreedHeapUntilRest() { mallopt(M_TRIM_THRESHOLD, kKeptFree); }

void releaseFreeMemory()
{
    ++releases;
    malloc_trim(0);
}

unsigned freeMemoryReleases() { return releases; }

} // namespace platform
