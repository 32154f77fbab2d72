#include "platform/base/PageBlocks.h"

#include <cstdlib>
#include <sys/mman.h>

namespace platform {

void *allocatePageBlock(std::size_t bytes)
{
    if (bytes < kLargePage)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void *block = std::aligned_alloc(kLargePage, rounded);
    // Only a hint: without large pages the block works the same.
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void freePageBlock(void *block) { std::free(block); }

} // namespace platform
