#include "platform/base/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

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
