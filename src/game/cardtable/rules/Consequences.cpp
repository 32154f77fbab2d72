/*
 * Reads the cards and piles and answers with small records: stars found, keys spent, locks
 * lowered, special cards to send to their pile, goal cards to pay, and the win. Helpers treat a
 * D3DXVECTOR4 as four numbered channels and count cards by the isGoal kind of their pile; the
 * decisions build on them. judgementDelay uses the same free-card test as findSpecialCardMove, so
 * the wait and the move agree on which cards count. No state is kept between calls, so an answer
 * holds only until the table changes.
 */
#include "game/cardtable/rules/Consequences.h"

#include "engine/core/text/NumberText.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/TableModel.h"
#include "game/cardtable/rules/MoveLegality.h"

#include <algorithm>

namespace Solitaire {

namespace {

constexpr float kWildcardDelay = 2.0f;
constexpr float kStarDelay = 1.0f;

// The card's pile pointer alone is not enough: the pile must also find an Anordnung for the card.
// True guarantees a non-null getPile(), which callers rely on when they dereference it.
bool isOnPile(const Karte &card)
{
    const Kartenstapel *pile = card.getPile();
    return pile && pile->findAnordnungOf(&card);
}

bool anyKey(const D3DXVECTOR4 &v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || v.w != 0.0f; }

// Channels run from 0 to 3; any other number falls through to w.
float channel(const D3DXVECTOR4 &v, int n) { return n == 0 ? v.x : n == 1 ? v.y : n == 2 ? v.z : v.w; }

void setChannel(D3DXVECTOR4 &v, int n, float value)
{
    (n == 0 ? v.x : n == 1 ? v.y : n == 2 ? v.z : v.w) = value;
}

bool isSpecialPile(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
           pile.pileType == STAPEL_WILDCARD_JOKER;
}

// The cues of a key set or lock set: the key, then the key with the number
// of each channel set.
std::vector<Feedback> channelCues(const wchar_t *key, const D3DXVECTOR4 &channels)
{
    std::vector<Feedback> cues{Feedback::cue(key)};
    // Cue names count channels from 1: channels (1, 0, 2, 0) under UNLOCKED give UNLOCKED,
    // UNLOCKED1 and UNLOCKED3.
    for (int n = 0; n < 4; ++n)
        if (channel(channels, n) != 0.0f)
            cues.push_back(Feedback::cue(key + Vel3D::intToText(n + 1)));
    return cues;
}

std::uint32_t cardsOnGoalKind(const std::vector<Kartenstapel *> &piles, std::int32_t goalKind)
{
    std::uint32_t count = 0;
    for (const Kartenstapel *pile : piles)
        if (pile->isGoal == goalKind)
            count += static_cast<std::uint32_t>(pile->countCards());
    return count;
}

} // namespace

std::vector<StarFind> findStars(const std::vector<Kartenstapel *> &piles)
{
    std::vector<StarFind> found;
    for (Kartenstapel *pile : piles) {
        // A fresh list for each pile, so that every star is recorded with the pile it was found
        // on.
        std::vector<Karte *> stars;
        pile->collectStars(true, &stars);
        for (Karte *star : stars)
            found.push_back(StarFind{star, pile});
    }
    return found;
}

std::vector<Feedback> KeyUse::cues() const { return channelCues(L"UNKEYED", key); }

std::vector<Feedback> KeysAndLocks::unlockedCues() const
{
    // Locks that merely dropped stay silent. Once one card is fully open, the cues cover the
    // channels changed on all cards, including those still locked.
    return anyUnlocked ? channelCues(L"UNLOCKED", changedChannels) : std::vector<Feedback>();
}

// Two passes, because a lock can only be compared once the highest key of every card is known.
// With keys 1 and 3 left in a channel, a lock of 5 drops to 3 and a lock of 2 stays.
KeysAndLocks decideKeysAndLocks(const std::vector<Karte *> &cards)
{
    KeysAndLocks out;
    // Keys on goal piles are used up; the keys left in play.
    D3DXVECTOR4 keysLeft(0, 0, 0, 0);
    for (Karte *card : cards) {
        const D3DXVECTOR4 key = card->getKey();
        if (anyKey(key) && isOnPile(*card) && card->getPile()->isGoal != 0) {
            out.usedKeys.push_back(KeyUse{card, key});
            // A used key must not count towards keysLeft, or it would go on holding up the locks
            // it has just opened.
            continue;
        }
        for (int n = 0; n < 4; ++n)
            setChannel(keysLeft, n, std::max(channel(keysLeft, n), channel(key, n)));
    }
    // Locks only drop to the keys left.
    for (Karte *card : cards) {
        // A copy: the lowered value travels in the record and the card keeps its old lock.
        D3DXVECTOR4 lock = card->getLock();
        if (!anyKey(lock))
            continue;
        bool any = false;
        for (int n = 0; n < 4; ++n)
            if (channel(lock, n) > channel(keysLeft, n)) {
                setChannel(lock, n, channel(keysLeft, n));
                setChannel(out.changedChannels, n, 1.0f);
                any = true;
            }
        if (!any)
            continue;
        out.drops.push_back(LockDrop{card, lock, !anyKey(lock)});
        out.anyUnlocked = out.anyUnlocked || !anyKey(lock);
    }
    return out;
}

bool isFreeSpecialCard(const Karte &card, bool wildcard)
{
    // The cheap tests first: this runs for every card of the table.
    if (!(wildcard ? card.isWildcard() : card.isJoker()) || !card.getCardsAbove().empty() || !isOnPile(card))
        return false;
    // A joker the player took from its pile stays where it was played.
    if (!wildcard && card.isJokerHomed())
        return false;
    const Kartenstapel &pile = *card.getPile();
    const std::int32_t own = wildcard ? STAPEL_WILDCARD : STAPEL_JOKER;
    // A card already on a pile of its own kind, or on the combined one, is at its destination and
    // must not be found again.
    if (pile.pileType == own || pile.pileType == STAPEL_WILDCARD_JOKER)
        return false;
    return canPickUp(pile, card);
}

std::optional<SpecialCardFind> findSpecialCardMove(const Karte &card, const TableModel &table)
{
    // When the table has no wildcard pile, the joker test below still gets its turn.
    if (isFreeSpecialCard(card, true))
        if (Kartenstapel *target = table.findWildcardPile())
            return SpecialCardFind{target, false};
    if (isFreeSpecialCard(card, false))
        if (Kartenstapel *target = table.findJokerPile())
            return SpecialCardFind{target, true};
    return std::nullopt;
}

bool arrivesOnGoal(const Karte &card)
{
    if (!isOnPile(card))
        return false;
    const Kartenstapel &pile = *card.getPile();
    // The marker keeps a card that was already counted from arriving twice. Goal piles of kind 2
    // do not count here.
    return card.goalMarker != 1 && pile.isGoal == 1 && !isSpecialPile(pile);
}

GoalCounts countGoalCards(const std::vector<Kartenstapel *> &piles)
{
    return GoalCounts{cardsOnGoalKind(piles, 1), cardsOnGoalKind(piles, 2)};
}

GoalPayment decideGoalPayment(std::uint32_t scoredBefore, std::uint32_t scoredNow)
{
    GoalPayment payment;
    // Comparing first keeps the unsigned subtraction from wrapping. Only the net change shows: 5
    // then 7 gives 2 arrived, 7 then 5 gives 2 left, and equal counts leave both at 0.
    if (scoredNow > scoredBefore)
        payment.arrived = scoredNow - scoredBefore;
    else
        payment.left = scoredBefore - scoredNow;
    return payment;
}

// The order of the cases is their priority: special cards, then stars, then the series' wait.
float judgementDelay(const std::vector<Kartenstapel *> &piles, const std::vector<Karte *> &cards,
                     float currentDelay, std::optional<float> autoMoveWait)
{
    const bool star =
        std::any_of(piles.begin(), piles.end(), [](const Kartenstapel *pile) { return pile->collectStars(false); });
    const bool special = std::any_of(cards.begin(), cards.end(), [](const Karte *card) {
        return isFreeSpecialCard(*card, true) || isFreeSpecialCard(*card, false);
    });
    if (special)
        return currentDelay < 1.0f ? kWildcardDelay : currentDelay;
    if (star)
        return currentDelay < 0.5f ? kStarDelay : currentDelay;
    if (autoMoveWait)
        return *autoMoveWait;
    return -1.0f;
}

bool isWon(const std::vector<Kartenstapel *> &piles, std::int32_t notInGoalCount)
{
    // Both sides are compared as signed 64-bit values, so a negative notInGoalCount can never
    // match a count.
    return static_cast<std::int64_t>(cardsOnGoalKind(piles, 0)) == notInGoalCount;
}

} // namespace Solitaire
