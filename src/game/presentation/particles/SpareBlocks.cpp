/*
 * Recycles raw memory through free lists, one per block size, linked through the first bytes of
 * the kept blocks themselves. take looks for a block of exactly the wanted size and falls back to
 * the heap; give keeps a block or frees it. Both change the lists under one mutex but call the
 * heap outside it.
 */
#include "game/presentation/particles/SpareBlocks.h"

#include <new>
#include <sanitizer/asan_interface.h>

namespace Solitaire {

SpareBlocks &SpareBlocks::particles()
{
    static SpareBlocks *store = new SpareBlocks();
    return *store;
}

SpareBlocks::~SpareBlocks()
{
    for (List &list : m_lists)
        while (list.head) {
            void *block = list.head;
            // The heap gets the block back, so the poison that give laid has to be lifted first.
            ASAN_UNPOISON_MEMORY_REGION(block, list.size);
            list.head = *static_cast<void **>(block);
            ::operator delete(block);
        }
}

void *SpareBlocks::take(std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (List &list : m_lists)
            if (list.size == size && list.head) {
                void *block = list.head;
                ASAN_UNPOISON_MEMORY_REGION(block, size);
                list.head = *static_cast<void **>(block);
                --list.count;
                return block;
            }
    }
    return ::operator new(size);
}

void SpareBlocks::give(void *block, std::size_t size)
{
    if (!block)
        return;
    // A smaller block could not hold the link to the next one.
    if (size >= sizeof(void *)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (List &list : m_lists) {
            // The first unclaimed list takes on this size for good, even if it empties later, so a
            // fifth distinct size finds no list and is freed.
            if (list.size == 0)
                list.size = size;
            if (list.size != size)
                continue;
            if (list.count >= kMostKept)
                break;
            *static_cast<void **>(block) = list.head;
            list.head = block;
            ++list.count;
            ASAN_POISON_MEMORY_REGION(static_cast<char *>(block) + sizeof(void *), size - sizeof(void *));
            return;
        }
    }
    ::operator delete(block);
}

std::size_t SpareBlocks::keptOf(std::size_t size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const List &list : m_lists)
        if (list.size == size)
            return list.count;
    return 0;
}

} // namespace Solitaire
