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

bool swapCardsInSlots(Karte *a, Kartenstapel::Anordnung *slotA, Karte *b, Kartenstapel::Anordnung *slotB)
{
    if (!a || !b || !slotA || !slotB)
        return false;
    auto placeA = std::find(slotA->cards.begin(), slotA->cards.end(), a);
    auto placeB = std::find(slotB->cards.begin(), slotB->cards.end(), b);
    if (placeA == slotA->cards.end() || placeB == slotB->cards.end() || !exchangeCardPlaces(a, b))
        return false;
    *placeA = b;
    *placeB = a;
    return true;
}

} // namespace Solitaire
