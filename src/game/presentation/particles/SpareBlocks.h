// Memory for particles and emitters: the blocks of ended ones are kept for
// the next ones of the same size instead of going back to the heap. A
// runaway effect makes and ends a thousand particles in one update, and
// blocks of their size would otherwise be handed back to the system and
// mapped again every frame.
//
// A store keeps blocks of up to kSizes distinct sizes, at most kMostKept of
// each; any other block comes from and goes back to the heap. A kept block
// is poisoned for AddressSanitizer (all but the link to the next), so an
// object used after it ended is still caught. A store frees its kept blocks
// when it goes; the particles' store never goes. Safe to call from any
// thread.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace Solitaire {

class SpareBlocks {
public:
    static constexpr std::size_t kSizes = 4;
    static constexpr std::size_t kMostKept = 2048;

    // The store the particles use (never destroyed, so that objects ending
    // at exit can still give their blocks back).
    static SpareBlocks &particles();

    SpareBlocks() = default;
    ~SpareBlocks();
    SpareBlocks(const SpareBlocks &) = delete;
    SpareBlocks &operator=(const SpareBlocks &) = delete;

    // A block of `size` bytes: a kept one when there is one, else from the
    // heap (std::bad_alloc as operator new throws it).
    void *take(std::size_t size);
    // A block `take` gave out with that size; kept when there is room.
    void give(void *block, std::size_t size);
    // Blocks kept of that size.
    std::size_t keptOf(std::size_t size) const;

private:
    struct List {
        std::size_t size = 0; // 0: not yet given a size
        void *head = nullptr; // each kept block holds the next
        std::size_t count = 0;
    };

    mutable std::mutex m_mutex;
    std::array<List, kSizes> m_lists{};
};

} // namespace Solitaire
