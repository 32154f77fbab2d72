// The rules' decisions on their own: what they return for a table as it
// lies, and that deciding changes nothing on it.
#include "../PlayFixture.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/rules/Consequences.h"
#include "game/cardtable/rules/Shuffles.h"
#include "game/cardtable/table/Kartenmanager.h"

#include <set>

using namespace Solitaire;

namespace {

class RuleDecisionsTest : public PlayTest {
protected:
    std::vector<Karte *> allCards()
    {
        std::vector<Karte *> cards;
        for (Kartenstapel *p : table().getPiles())
            for (Karte *c : p->getCards(true, true))
                cards.push_back(c);
        return cards;
    }
};

// Every card of the list appears in at most one swap as its first member.
std::set<Karte *> firstMembers(const std::vector<CardSwap> &swaps)
{
    std::set<Karte *> seen;
    for (const CardSwap &s : swaps)
        seen.insert(s.first);
    return seen;
}

} // namespace

TEST(RuleDecisions, GoalPaymentCountsArrivalsOrDepartures)
{
    struct Case {
        std::uint32_t before, now, arrived, left;
    } cases[] = {
        {0, 0, 0, 0}, {3, 5, 2, 0}, {5, 3, 0, 2}, {0, 52, 52, 0}, {52, 0, 0, 52}, {7, 7, 0, 0},
    };
    for (const Case &c : cases) {
        const GoalPayment p = decideGoalPayment(c.before, c.now);
        EXPECT_EQ(p.arrived, c.arrived) << c.before << " -> " << c.now;
        EXPECT_EQ(p.left, c.left) << c.before << " -> " << c.now;
    }
}

TEST(RuleDecisions, ShuffleSwapsPairEveryCardOnceAndNeverTheOddCardWithItself)
{
    std::vector<std::unique_ptr<Karte>> owned;
    std::vector<Karte *> cards;
    for (std::int32_t i = 0; i < 9; ++i) {
        owned.push_back(std::make_unique<Karte>(FARBE_PIK, i, i, 0));
        cards.push_back(owned.back().get());
    }
    EXPECT_TRUE(chooseShuffleSwaps({}).empty());
    EXPECT_TRUE(chooseShuffleSwaps({cards[0]}).empty());

    for (std::size_t n : {2u, 5u, 8u, 9u}) {
        const std::vector<Karte *> some(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            Vel3D::resetRandomGenerators();
            Vel3D::runtimeSrand(seed);
            const std::vector<CardSwap> swaps = chooseShuffleSwaps(some);
            ASSERT_EQ(swaps.size(), n / 2 + n % 2) << n << " cards, seed " << seed;
            // The pairs of the shuffled list hold each card once.
            std::multiset<Karte *> paired;
            for (std::size_t i = 0; i < n / 2; ++i) {
                paired.insert(swaps[i].first);
                paired.insert(swaps[i].second);
            }
            if (n % 2 == 1) {
                const CardSwap &odd = swaps.back();
                EXPECT_NE(odd.first, odd.second) << n << " cards, seed " << seed;
                EXPECT_EQ(paired.count(odd.first), 0u) << "the odd card was paired already";
                paired.insert(odd.first);
            }
            EXPECT_EQ(paired, std::multiset<Karte *>(some.begin(), some.end())) << n << " cards, seed " << seed;
        }
    }

    // The same generator state gives the same swaps.
    Vel3D::resetRandomGenerators();
    Vel3D::runtimeSrand(7);
    const std::vector<CardSwap> first = chooseShuffleSwaps(cards);
    Vel3D::resetRandomGenerators();
    Vel3D::runtimeSrand(7);
    EXPECT_EQ(chooseShuffleSwaps(cards), first);
}

TEST_F(RuleDecisionsTest, BonusSwapsTradeUncoveredCardsWithCoveredOnes)
{
    loadTable();
    std::vector<Karte *> covered;
    for (std::int32_t rank = 0; rank < 4; ++rank)
        covered.push_back(put(L"T1", FARBE_HERZ, rank, false));
    Karte *top = put(L"T1", FARBE_PIK, 9);

    const std::vector<Karte *> found = coveredCards(pile(L"T1"));
    EXPECT_EQ(std::set<Karte *>(found.begin(), found.end()), std::set<Karte *>(covered.begin(), covered.end()));

    const std::vector<CardSwap> swaps = chooseBonusSwaps(pile(L"T1"));
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].first, top);
    EXPECT_NE(std::find(covered.begin(), covered.end(), swaps[0].second), covered.end());
    EXPECT_EQ(firstMembers(swaps).size(), swaps.size());

    // A pile with nothing under its top card offers no swap.
    put(L"T2", FARBE_PIK, 4);
    EXPECT_TRUE(chooseBonusSwaps(pile(L"T2")).empty());
    EXPECT_TRUE(chooseBonusSwaps(pile(L"Z1")).empty());
}

TEST_F(RuleDecisionsTest, KeysAndLocksAreDecidedWithoutChangingTheCards)
{
    loadTable();
    Karte *locked = put(L"T1", FARBE_PIK, 3);
    locked->setLockNow({0.0f, 1.0f, 1.0f, 0.0f});
    Karte *keyInPlay = put(L"T2", FARBE_PIK, 0);
    keyInPlay->setKeyNow({0.0f, 0.0f, 1.0f, 0.0f});
    Karte *keyOnGoal = put(L"Z1", FARBE_PIK, 0);
    keyOnGoal->setKeyNow({0.0f, 1.0f, 0.0f, 0.0f});

    const KeysAndLocks decided = decideKeysAndLocks(allCards());
    ASSERT_EQ(decided.usedKeys.size(), 1u);
    EXPECT_EQ(decided.usedKeys[0].card, keyOnGoal);
    ASSERT_EQ(decided.drops.size(), 1u);
    EXPECT_EQ(decided.drops[0].card, locked);
    // Channel 1's key went to the goal; channel 2's is still in play.
    EXPECT_EQ(decided.drops[0].lock, D3DXVECTOR4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(decided.drops[0].unlocked);
    EXPECT_FALSE(decided.anyUnlocked);
    EXPECT_EQ(decided.changedChannels, D3DXVECTOR4(0.0f, 1.0f, 0.0f, 0.0f));

    // Deciding is not doing: the cards keep their locks and keys.
    EXPECT_EQ(locked->getLock(), D3DXVECTOR4(0.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(keyOnGoal->getKey(), D3DXVECTOR4(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(locked->isLocked());

    // With the last key on a goal too, the lock drops to nothing.
    moveCard(keyInPlay, L"Z1");
    const KeysAndLocks all = decideKeysAndLocks(allCards());
    ASSERT_EQ(all.drops.size(), 1u);
    EXPECT_TRUE(all.drops[0].unlocked);
    EXPECT_TRUE(all.anyUnlocked);
    EXPECT_EQ(all.changedChannels, D3DXVECTOR4(0.0f, 1.0f, 1.0f, 0.0f));
}

TEST_F(RuleDecisionsTest, JudgementWaitsForStarsAndTheAutoMoveSeries)
{
    loadTable();
    const std::vector<Kartenstapel *> piles = table().getPiles();
    put(L"T1", FARBE_PIK, 3);
    // Nothing to wait for: at the next update, or the series' own wait.
    EXPECT_FLOAT_EQ(judgementDelay(piles, allCards(), -1.0f, std::nullopt), -1.0f);
    EXPECT_FLOAT_EQ(judgementDelay(piles, allCards(), -1.0f, 0.25f), 0.25f);

    setKey(&Solitaire::GameKeys::starCount, 3);
    put(L"T1", FARBE_EXTRA, 0);
    // An open star card waits at least 1 s, and a longer wait already set stays.
    EXPECT_FLOAT_EQ(judgementDelay(piles, allCards(), -1.0f, std::nullopt), 1.0f);
    EXPECT_FLOAT_EQ(judgementDelay(piles, allCards(), -1.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(judgementDelay(piles, allCards(), 3.0f, std::nullopt), 3.0f);
}

TEST_F(RuleDecisionsTest, WinCountsTheCardsLeftOutsideTheGoals)
{
    loadTable();
    put(L"Z1", FARBE_PIK, 0);
    put(L"Z2", FARBE_PIK, 1);
    const std::vector<Kartenstapel *> piles = table().getPiles();
    EXPECT_TRUE(isWon(piles, 0));
    EXPECT_FALSE(isWon(piles, 1));
    EXPECT_EQ(countGoalCards(piles).scored, 1u);
    EXPECT_EQ(countGoalCards(piles).unscored, 1u);

    put(L"T1", FARBE_HERZ, 5);
    EXPECT_FALSE(isWon(piles, 0));
    EXPECT_TRUE(isWon(piles, 1)) << "a variant may be won with cards left out";
}
