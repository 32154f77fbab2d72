#include "platform/base/Memory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Blocks from this size on are mapped on their own: pictures, sound and file
// buffers; not the small objects a frame makes.
constexpr int kLargeBlock = 512 * 1024;

// The most the allocator cuts from the heap when told to (its ceiling).
constexpr int kLargestBlockCutFromTheHeap = 32 * 1024 * 1024;

// What may lie free at the top of a heap before a free hands it back.
constexpr int kKeptFree = 64 * 1024 * 1024;

unsigned releases = 0;

// Whether a block touched ahead is still being written (it is waited on).
std::atomic<bool> heapBeingTouchedAhead{false};

} // namespace

void keepLargeBlocksOutOfTheHeap() { mallopt(M_MMAP_THRESHOLD, kLargeBlock); }

void touchHeapAhead(std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
#else
    waitForHeapTouchedAhead();
    // The block itself comes from the heap; what later fits in it is cut
    // from it whatever its size.
    mallopt(M_MMAP_THRESHOLD, kLargestBlockCutFromTheHeap);
    auto *block = static_cast<volatile unsigned char *>(std::malloc(bytes));
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    if (!block)
        return;
    heapBeingTouchedAhead = true;
    const auto touch = [block, bytes] {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        for (std::size_t at = 0; at < bytes; at += page)
            block[at] = 0;
        std::free(const_cast<unsigned char *>(block));
        heapBeingTouchedAhead = false;
        heapBeingTouchedAhead.notify_all();
    };
    try {
        std::thread(touch).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the block goes back untouched.
        std::free(const_cast<unsigned char *>(block));
        heapBeingTouchedAhead = false;
    }
#endif
}

void waitForHeapTouchedAhead() { heapBeingTouchedAhead.wait(true); }

void keepFreedHeapUntilRest() { mallopt(M_TRIM_THRESHOLD, kKeptFree); }

void releaseFreeMemory()
{
    ++releases;
    malloc_trim(0);
}

unsigned freeMemoryReleases() { return releases; }

} // namespace platform
