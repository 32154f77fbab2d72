// Large blocks of memory straight from the system, for stores that hand out
// thousands of equal objects at once (the cards of a table).
//
// A block of kLargePage bytes or more is aligned to kLargePage and the system
// is asked to back it with large pages, so a fresh block costs one page
// fault per 2 MiB instead of one per 4 KiB; smaller blocks come from the
// ordinary heap. The memory is not initialised. allocatePageBlock gives null
// when the system has no memory left; freePageBlock gives a block back (null
// is ignored).
#pragma once

#include <cstddef>

namespace platform {

inline constexpr std::size_t kLargePage = std::size_t(2) << 20;

void *allocatePageBlock(std::size_t bytes);
void freePageBlock(void *block);

} // namespace platform
