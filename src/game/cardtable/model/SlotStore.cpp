/*
 * Serves equal-sized slots from a map of blocks ordered by address. allocate takes from the first
 * block with room and adds a block when none has any; release finds the owning block from the
 * address alone and frees the block with its last slot. One mutex guards the map and both
 * counters, so addBlock and take must run with it held.
 */
#include "game/cardtable/model/SlotStore.h"

#include "platform/base/PageBlocks.h"

#include <algorithm>
#include <sanitizer/asan_interface.h>

namespace Solitaire {

namespace {

// The smallest block, in slots.
constexpr std::size_t kMinSlots = 64;

// A slot must hold at least a pointer, because a released slot stores the link to the next free
// one. 40 bytes become 48, and 0 become 16.
std::size_t roundUp16(std::size_t bytes) { return (std::max<std::size_t>(bytes, sizeof(void *)) + 15) / 16 * 16; }

} // namespace

SlotStore::SlotStore(std::size_t slotBytes) : m_slotBytes(roundUp16(slotBytes)) {}

SlotStore::~SlotStore()
{
    for (auto &[start, block] : m_blocks) {
        ASAN_UNPOISON_MEMORY_REGION(start, block.slots * m_slotBytes);
        platform::freePageBlock(start);
    }
}

SlotStore::Blocks::iterator SlotStore::addBlock(std::size_t slots)
{
    slots = std::max(slots, kMinSlots);
    // A block that spans large pages fills them whole.
    if (slots * m_slotBytes >= platform::kLargePage)
        slots = (slots * m_slotBytes + platform::kLargePage - 1) / platform::kLargePage * platform::kLargePage / m_slotBytes;
    char *start = static_cast<char *>(platform::allocatePageBlock(slots * m_slotBytes));
    if (!start)
        return m_blocks.end();
    ASAN_POISON_MEMORY_REGION(start, slots * m_slotBytes);
    Block block;
    block.slots = slots;
    m_slotsHeld += slots;
    return m_blocks.emplace(start, block).first;
}

void SlotStore::reserve(std::size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t free = m_slotsHeld - m_live;
    // Free slots include released and untouched ones, and only the shortfall is added: 100 wanted
    // with 30 free asks for 70. A failed block is not reported here; allocate tries again when it
    // runs out.
    if (count > free)
        addBlock(count - free);
}

void *SlotStore::take(char *start, Block &block, std::size_t slotBytes)
{
    void *slot = nullptr;
    if (block.freeList) {
        slot = block.freeList;
        // The slot has to be unpoisoned before the link stored in it can be read.
        ASAN_UNPOISON_MEMORY_REGION(slot, slotBytes);
        block.freeList = *static_cast<void **>(slot);
    } else {
        slot = start + block.handedOut++ * slotBytes;
        ASAN_UNPOISON_MEMORY_REGION(slot, slotBytes);
    }
    ++block.live;
    return slot;
}

void *SlotStore::allocate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &[start, block] : m_blocks)
        if (block.freeList || block.handedOut < block.slots) {
            ++m_live;
            return take(start, block, m_slotBytes);
        }
    // Each new block is as large as all before it together.
    const Blocks::iterator added = addBlock(m_slotsHeld);
    if (added == m_blocks.end())
        return nullptr;
    ++m_live;
    return take(added->first, added->second, m_slotBytes);
}

bool SlotStore::release(void *slot)
{
    if (!slot)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    char *at = static_cast<char *>(slot);
    // upper_bound gives the first block that starts after the address, so only the block before it
    // can contain the slot.
    auto found = m_blocks.upper_bound(at);
    if (found == m_blocks.begin())
        return false;
    --found;
    char *start = found->first;
    Block &block = found->second;
    const std::size_t offset = static_cast<std::size_t>(at - start);
    // This turns away addresses in the untouched end or beyond the block, and those that point
    // inside a slot.
    if (offset >= block.handedOut * m_slotBytes || offset % m_slotBytes != 0)
        return false;
    --block.live;
    --m_live;
    if (block.live == 0) {
        m_slotsHeld -= block.slots;
        // The free list lies inside the block and goes with it; the poison is lifted before the
        // memory is given back.
        ASAN_UNPOISON_MEMORY_REGION(start, block.slots * m_slotBytes);
        platform::freePageBlock(start);
        m_blocks.erase(found);
        return true;
    }
    *static_cast<void **>(slot) = block.freeList;
    block.freeList = slot;
    // Poisoning comes after the link is written, since that write goes into the slot itself.
    ASAN_POISON_MEMORY_REGION(slot, m_slotBytes);
    return true;
}

std::size_t SlotStore::liveCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
}

std::size_t SlotStore::blockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.size();
}

} // namespace Solitaire
