#include "platform/base/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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
