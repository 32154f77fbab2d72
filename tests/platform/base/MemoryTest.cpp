#include "platform/base/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// The pages the calling thread faulted in while it wrote a new block of
// this size.
long faultsWritingANewBlock(std::size_t bytes)
{
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    void *block = std::malloc(bytes);
    if (!block)
        return -1;
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory"); // the writes stay
    getrusage(RUSAGE_THREAD, &after);
    std::free(block);
    return after.ru_minflt - before.ru_minflt;
}

long residentPages()
{
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident;
}

} // namespace
#endif

// A picture-sized block freed after another one of its size still goes back
// to the system: the allocator does not start cutting such blocks from the
// heap once it has seen one freed.
TEST(Memory, LargeBlocksStayOutOfTheHeapAfterOneIsFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#else
    platform::keepLargeBlocksOutOfTheHeap();
    constexpr std::size_t kPicture = 8u << 20; // 2048 x 1024 x 4
    void *first = std::malloc(kPicture);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, kPicture);
    std::free(first);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void *second = std::malloc(kPicture);
    ASSERT_NE(second, nullptr);
    std::memset(second, 2, kPicture);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + kPicture) << "the second block came from the heap";
    std::free(second);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "the second block stayed with the process";
#endif
}

// What a frame frees stays with the heap for the next frame, and goes back
// to the system once the screen rests.
TEST(Memory, FreedHeapStaysUntilTheScreenRests)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#else
    platform::keepLargeBlocksOutOfTheHeap();
    platform::keepFreedHeapUntilRest();
    platform::releaseFreeMemory();
    constexpr std::size_t kBlock = 64u << 10, kBlocks = 64; // 4 MiB of a frame's small blocks
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlock));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlock);
    }
    const std::size_t grown = mallinfo2().arena;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_GE(mallinfo2().arena, grown) << "handed back at the free";
    platform::releaseFreeMemory();
    EXPECT_LE(mallinfo2().arena + kBlock * kBlocks / 2, grown) << "kept at rest";
#endif
}

// A texture-sized block made at the start lands on the pages touched ahead:
// writing it faults almost none of them, where a block mapped anew faults
// each. Once the start is over, what nobody took goes back to the system.
TEST(Memory, ATextureMadeAtTheStartFindsThePagesTouchedAhead)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#else
    constexpr std::size_t kTexture = 3u << 20; // 1024 x 768 x 4
    const long pages = static_cast<long>(kTexture / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    platform::keepLargeBlocksOutOfTheHeap();
    platform::keepFreedHeapUntilRest();
    platform::releaseFreeMemory(); // no free page of the heap is left in place
    EXPECT_GE(faultsWritingANewBlock(kTexture), pages * 9 / 10) << "before the heap was touched ahead";

    const long residentBefore = residentPages();
    platform::touchHeapAhead(kTexture + (1u << 20));
    platform::waitForHeapTouchedAhead();
    EXPECT_GE(residentPages(), residentBefore + pages) << "the block touched ahead is in place";
    EXPECT_LE(faultsWritingANewBlock(kTexture), pages / 50) << "the texture made at the start";

    platform::releaseFreeMemory();
    EXPECT_LE(residentPages(), residentBefore + pages / 8) << "what nobody took stays with the process";
    EXPECT_GE(faultsWritingANewBlock(kTexture), pages * 9 / 10) << "once the start is over";
#endif
}
