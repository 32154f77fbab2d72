/*
 * Trades two cards between their places by noting the links that touch either card, cutting them
 * and making them again with the cards exchanged, then swapping the remaining place values pair by
 * pair. swapCardsInSlots looks up both slot entries before it lets exchangeCardPlaces change
 * anything, and rewrites the entries and the slot hints last.
 */
#include "game/cardtable/model/PlaceSwap.h"

#include "game/cardtable/model/Karte.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Solitaire {

namespace {

bool swappable(const Karte &card) { return !card.isExtraCard() && !card.isWildcard() && !card.isJoker(); }

} // namespace

bool exchangeCardPlaces(Karte *a, Karte *b)
{
    if (!a || !b || a == b || !swappable(*a) || !swappable(*b))
        return false;
    // Every link touching either card, re-made with the two cards traded.
    auto traded = [a, b](Karte *card) { return card == a ? b : card == b ? a : card; };
    // The pairs are copied out before unlinkAll cuts them. If x lies below a and y above b, (x, a)
    // and (b, y) are made again as (x, b) and (a, y).
    std::vector<std::pair<Karte *, Karte *>> links; // (lower, upper)
    for (Karte *card : {a, b}) {
        for (Karte *below : card->getCardsBelow())
            links.emplace_back(below, card);
        for (Karte *above : card->getCardsAbove())
            links.emplace_back(card, above);
    }
    a->unlinkAll();
    b->unlinkAll();
    for (const auto &[lower, upper] : links)
        traded(lower)->linkAbove(traded(upper));

    const std::int32_t indexA = a->getChainIndex();
    a->setChainIndex(b->getChainIndex());
    b->setChainIndex(indexA);
    Kartenstapel *pileA = a->getPile();
    a->setPile(b->getPile());
    b->setPile(pileA);
    const bool faceA = a->isFaceUp();
    a->setFaceUpNow(b->isFaceUp());
    b->setFaceUpNow(faceA);
    const D3DXVECTOR4 lockA = a->getLock(), keyA = a->getKey();
    a->setLockNow(b->getLock());
    b->setLockNow(lockA);
    a->setKeyNow(b->getKey());
    b->setKeyNow(keyA);
    const D3DXVECTOR2 placeA = a->getPosition(false);
    a->setPositionNow(b->getPosition(false));
    b->setPositionNow(placeA);
    return true;
}

namespace {

// Where the card lies in the slot: the place its hint names while that
// holds (a shuffle of a long pile swaps thousands of cards), else the first
// place that holds it.
std::vector<Karte *>::iterator placeIn(Kartenstapel::Anordnung &slot, const Karte *card)
{
    // A hint may be stale, so slot, range and card are checked in that order before it is used; a
    // wrong hint costs only the search below.
    const Karte::SlotHint &hint = card->slotHint;
    if (hint.slot == &slot && hint.place < slot.cards.size() && slot.cards[hint.place] == card)
        return slot.cards.begin() + static_cast<std::ptrdiff_t>(hint.place);
    return std::find(slot.cards.begin(), slot.cards.end(), card);
}

} // namespace

bool swapCardsInSlots(Karte *a, Kartenstapel::Anordnung *slotA, Karte *b, Kartenstapel::Anordnung *slotB)
{
    if (!a || !b || !slotA || !slotB)
        return false;
    auto placeA = placeIn(*slotA, a);
    auto placeB = placeIn(*slotB, b);
    // The exchange comes last in the condition, so it does not run when either entry is missing.
    if (placeA == slotA->cards.end() || placeB == slotB->cards.end() || !exchangeCardPlaces(a, b))
        return false;
    *placeA = b;
    *placeB = a;
    // Fresh hints let the next swap of these cards skip the linear search.
    b->slotHint = Karte::SlotHint{slotA, static_cast<std::size_t>(placeA - slotA->cards.begin())};
    a->slotHint = Karte::SlotHint{slotB, static_cast<std::size_t>(placeB - slotB->cards.begin())};
    return true;
}

} // namespace Solitaire
