// Storage for many objects of one size, handed out in large blocks: the
// cards of a table live here, so a deal of thousands of cards touches a few
// large pages instead of thousands of scattered heap chunks.
//
// A store hands out slots of `slotBytes` (rounded up to 16, aligned to 16).
// reserve makes room for that many more slots in one block; without it the
// blocks grow as the store fills. A block goes back to the system when its
// last slot is released. A pointer the store did not hand out is not the
// store's: release says so by returning false and leaves it alone. Free slots are poisoned for AddressSanitizer, so a card
// used after it was released is still caught. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

namespace Solitaire {

class SlotStore {
public:
    explicit SlotStore(std::size_t slotBytes);
    ~SlotStore();
    SlotStore(const SlotStore &) = delete;
    SlotStore &operator=(const SlotStore &) = delete;

    std::size_t slotBytes() const { return m_slotBytes; }
    // Room for `count` more slots without a further block.
    void reserve(std::size_t count);
    // A free slot; null when the system has no memory left.
    void *allocate();
    // Gives a slot back; false when `slot` is not a slot this store handed out.
    bool release(void *slot);

    std::size_t liveCount() const;
    std::size_t blockCount() const;

private:
    struct Block {
        std::size_t slots = 0;
        std::size_t handedOut = 0; // slots taken from the untouched end
        std::size_t live = 0;
        void *freeList = nullptr; // released slots, each holding the next
    };

    using Blocks = std::map<char *, Block>;
    // A new block of at least `slots` (end() when the system has no memory).
    Blocks::iterator addBlock(std::size_t slots);
    static void *take(char *start, Block &block, std::size_t slotBytes);

    const std::size_t m_slotBytes;
    mutable std::mutex m_mutex;
    Blocks m_blocks; // by start address
    std::size_t m_live = 0;
    std::size_t m_slotsHeld = 0;
};

} // namespace Solitaire
