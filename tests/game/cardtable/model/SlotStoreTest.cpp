/*
 * Checks a slot allocator on its own, then through a table that deals thousands of cards. The
 * direct tests allocate, release and compare addresses and counters, so a slot handed out twice, a
 * wrongly accepted pointer or a block kept after its last release shows up. Every successful
 * allocation has to be matched by one release to the same store before the counts return to zero.
 * The last test sees the store only through the number of live cards.
 */
#include "../CardTableFixture.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/SlotStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

TEST(SlotStore, HandsOutDistinctAlignedSlotsAndReusesReleasedOnes)
{
    // The 40 bytes asked for become 48, the next multiple of 16, which keeps neighbouring slots
    // aligned to 16.
    SlotStore store(40);
    EXPECT_EQ(store.slotBytes(), 48u);
    std::vector<void *> slots;
    for (int i = 0; i < 200; ++i) {
        void *slot = store.allocate();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot) % 16, 0u);
        // Fills the whole rounded slot, not just the 40 bytes asked for, so the releases below run
        // after every usable byte was overwritten.
        std::memset(slot, 0xAB, store.slotBytes());
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<void *>(slots.begin(), slots.end()).size(), slots.size());
    for (void *a : slots)
        for (void *b : slots)
            if (a < b) {
                ASSERT_GE(static_cast<char *>(b) - static_cast<char *>(a), 48) << "slots overlap";
            }
    EXPECT_EQ(store.liveCount(), 200u);

    // Which free slot comes next depends on where the system put the
    // blocks; the one handed out is free and counted.
    EXPECT_TRUE(store.release(slots[17]));
    EXPECT_EQ(store.liveCount(), 199u);
    void *again = store.allocate();
    ASSERT_NE(again, nullptr);
    // Either the released address or one not seen before; any other match would be a slot still in
    // use, handed out twice.
    EXPECT_TRUE(again == slots[17] || std::find(slots.begin(), slots.end(), again) == slots.end());
    // Keeps the list equal to the live slots, so the loop below releases each exactly once.
    slots[17] = again;
    EXPECT_EQ(store.liveCount(), 200u);
    for (void *slot : slots)
        EXPECT_TRUE(store.release(slot));
    EXPECT_EQ(store.liveCount(), 0u);
    EXPECT_EQ(store.blockCount(), 0u) << "empty blocks go back to the system";

    // With its one block full, a store hands the released slot out again.
    SlotStore full(40);
    std::vector<void *> all;
    for (int i = 0; i < 64; ++i)
        all.push_back(full.allocate());
    ASSERT_EQ(full.blockCount(), 1u);
    EXPECT_TRUE(full.release(all[17]));
    EXPECT_EQ(full.allocate(), all[17]);
    EXPECT_EQ(full.blockCount(), 1u);
    for (void *slot : all)
        EXPECT_TRUE(full.release(slot));
}

TEST(SlotStore, RefusesPointersItDidNotHandOut)
{
    SlotStore store(64);
    void *slot = store.allocate();
    int onStack = 0;
    std::vector<char> heap(64);
    // The third pointer lies inside the store's own block but 8 bytes past a slot's start, so a
    // check of the block's range alone would accept it.
    for (void *foreign : {static_cast<void *>(&onStack), static_cast<void *>(heap.data()),
                          static_cast<void *>(static_cast<char *>(slot) + 8), static_cast<void *>(nullptr)})
        EXPECT_FALSE(store.release(foreign)) << foreign;
    EXPECT_EQ(store.liveCount(), 1u);
    // A slot of the block never handed out is not the store's either.
    EXPECT_FALSE(store.release(static_cast<char *>(slot) + 5 * store.slotBytes()));
    EXPECT_TRUE(store.release(slot));
}

TEST(SlotStore, AReservedDeckTakesOneBlockAndGrowthStaysLogarithmic)
{
    SlotStore reserved(1000);
    reserved.reserve(5000);
    std::vector<void *> slots;
    for (int i = 0; i < 5000; ++i)
        slots.push_back(reserved.allocate());
    EXPECT_EQ(reserved.blockCount(), 1u);
    for (void *slot : slots)
        reserved.release(slot);

    SlotStore growing(1000);
    // These pointers went back to the other store; this one may only be given its own.
    slots.clear();
    for (int i = 0; i < 5000; ++i)
        slots.push_back(growing.allocate());
    // Blocks of a fixed 64 slots would need 79 for 5000 cards, so staying within 8 requires
    // growing block sizes.
    EXPECT_LE(growing.blockCount(), 8u);
    for (void *slot : slots)
        growing.release(slot);
    EXPECT_EQ(growing.blockCount(), 0u);
}

class CardStore : public CardTableTest {};

// Cards live in the store, not in the heap the leak checker watches: the
// table must still give every card back when it is reset.
TEST_F(CardStore, EveryCardOfALargeDealGoesBackWhenTheTableIsReset)
{
    // The count is static, so the test compares against this baseline instead of zero.
    const std::size_t before = Karte::liveCards();
    std::wstring text = L"<SPIEL ANZAHL_KARTEN=\"3000\">";
    for (int i = 0; i < 3; ++i)
        text += L"<STAPEL NAME=\"P" + std::to_wstring(i) + L"\" POSITION_REL=\"" + std::to_wstring(i) +
                L" 0\" INIT_KARTEN_SICHTBAR=\"1000\"><ANORDNUNG NAME=\"r\" DELTA_VISIBLE=\"0 0.3\"/></STAPEL>";
    loadText(text + L"</SPIEL>");
    table().startGame(nullptr, L"1", true, {}, {}, 0.0f);
    EXPECT_EQ(Karte::liveCards(), before + 3000);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(table().getPiles()[i]->countCards(), 1000u);
    table().saveTableState();
    table().reset();
    EXPECT_EQ(Karte::liveCards(), before);
}

} // namespace
