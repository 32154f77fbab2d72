// The bonus actions of the click modes: turn-up, remove, free undo and the
// shuffle bonus with its search for a playable shuffle; and the game screen's
// shuffle of every pile.
#include "engine/core/math/Random.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/deal/Deal.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/PlaceSwap.h"
#include "game/cardtable/table/PlaySound.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/table/TableParticles.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <utility>

namespace Solitaire {

namespace {

// Extra cards, wildcards and jokers keep their place: exchangeCardPlaces refuses a pair when
// either card is one of these.
bool swappable(const Karte &card) { return !card.isExtraCard() && !card.isWildcard() && !card.isJoker(); }

// The fallback type is asked for only when no pile has the first type. The result is null when
// neither type is on the table, which hasMoveWith tolerates because it just compares pointers.
Kartenstapel *firstOfType(const Kartenmanager &table, std::int32_t type, std::int32_t fallback)
{
    std::vector<Kartenstapel *> found = table.getPilesOfType(type);
    if (found.empty())
        found = table.getPilesOfType(fallback);
    return found.empty() ? nullptr : found.front();
}

std::vector<Karte *> coveredCards(const Kartenstapel &pile)
{
    // Covered means everything getCards returns here minus the top cards, so a pile whose cards
    // all lie open gives an empty list.
    std::vector<Karte *> cards = pile.getCards(true, true);
    const std::vector<Karte *> uncovered = pile.getTopCards();
    std::erase_if(cards, [&](Karte *c) { return std::find(uncovered.begin(), uncovered.end(), c) != uncovered.end(); });
    return cards;
}

// Whether some move exists between the shuffled pile and another pile.
bool hasMoveWith(const Kartenmanager &table, Kartenstapel *shuffled, const Kartenstapel *wild,
                 const Kartenstapel *joker)
{
    std::vector<MoveCandidate> scratch;
    const std::vector<Kartenstapel *> alone{shuffled};
    for (Kartenstapel *other : table.getPiles()) {
        // Moves to or from the wildcard and joker piles don't count as a playable shuffle, nor do
        // moves within the shuffled pile itself.
        if (other == shuffled || other == wild || other == joker)
            continue;
        const std::vector<Kartenstapel *> otherAlone{other};
        // The result is the value enumerateMoves returns, not the list it fills; scratch is
        // cleared before each call and serves just to save allocations.
        auto moves = [&scratch](const Kartenstapel &from, const std::vector<Kartenstapel *> &to) {
            scratch.clear();
            return from.enumerateMoves(to, scratch, MoveWeight::kRevealOther, MoveWeight::kRevealTableau,
                                       MoveWeight::kToGoal, MoveWeight::kGoalToOther, MoveWeight::kGoalToGoal,
                                       MoveWeight::kBetween, MoveWeight::kAlreadyWell);
        };
        // Both directions are asked, because a card may go from the shuffled pile or onto it.
        // Results of 1 or 2 count as no move.
        if (moves(*other, alone) >= 3 || moves(*shuffled, otherAlone) >= 3)
            return true;
    }
    return false;
}

} // namespace

// Trades everything that belongs to the place rather than to the card: links, chain index, pile,
// face, lock, key and position. The card lists of the Anordnung slots are not touched here;
// swapCardsInSlots keeps them in step. A refused pair is left unchanged.
bool exchangeCardPlaces(Karte *a, Karte *b)
{
    if (!a || !b || a == b || !swappable(*a) || !swappable(*b))
        return false;
    // Every link touching either card, re-made with the two cards traded.
    auto traded = [a, b](Karte *card) { return card == a ? b : card == b ? a : card; };
    // The links are gathered before unlinkAll drops them. With x below a and y above a, the pairs
    // (x, a) and (a, y) are re-made as (x, b) and (b, y).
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
    // The face stays with the place: an open card traded with a face-down one turns face-down, and
    // the other turns up.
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

// Both cards must be found in the slots given before anything changes. exchangeCardPlaces comes
// last in the test, so a false result leaves slots and cards as they were. The two slots may be
// the same one, since the entries are overwritten in place.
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

bool Kartenmanager::setClickMode(std::int32_t mode)
{
    // Turning up a card arms a mode that waits for pressInClickMode. Free undo and shuffle act at
    // once and leave the mode at CLICK_NORMAL. Any other mode, CLICK_REMOVE included, is stored
    // without a check.
    switch (mode) {
    case CLICK_MAKE_VISIBLE: {
        for (Kartenstapel *pile : getPilesOfType(showPileType))
            if (!pile->getCards(true, false).empty()) {
                clickMode = CLICK_MAKE_VISIBLE;
                return true;
            }
        clickMode = CLICK_NORMAL;
        return false;
    }
    case CLICK_FREE_UNDO:
        clickMode = CLICK_NORMAL;
        if (services.undo && services.undo(-1, true, false) != 0)
            signalClickMode.emit(CLICK_FREE_UNDO);
        return true;
    case CLICK_SHUFFLE: {
        clickMode = CLICK_NORMAL;
        Kartenstapel *pile = findPile(shuffleTargetName);
        if (!pile)
            return false;
        // Without a covered card there is nothing to trade with the open ones, so the call ends
        // before any sound, save or signal.
        const std::size_t coveredCount = coveredCards(*pile).size();
        if (coveredCount == 0)
            return false;
        const Kartenstapel *wild = firstOfType(*this, STAPEL_WILDCARD, STAPEL_WILDCARD_JOKER);
        const Kartenstapel *joker = firstOfType(*this, STAPEL_JOKER, STAPEL_WILDCARD_JOKER);
        // The limit is fixed before the first attempt, so the search ends on
        // every table, playable or not.
        const std::size_t attemptLimit = 2 * coveredCount;
        // At least one shuffle is carried out, even if the pile had a move before. With 5 covered
        // cards the limit is 10 attempts.
        for (std::size_t attempt = 1;; ++attempt) {
            // Both lists are taken afresh each time, because the attempt before traded open cards
            // for covered ones. Attempts build on each other; none is taken back.
            std::vector<Karte *> covered = coveredCards(*pile);
            const std::vector<Karte *> uncovered = pile->getTopCards();
            runtimeShuffle(covered);
            // Each open card trades with one randomly drawn covered card until the shorter list
            // ends: 3 open and 2 covered cards give two trades, and the third open card stays.
            for (std::size_t i = 0; i < uncovered.size() && i < covered.size(); ++i)
                swapCardsInSlots(uncovered[i], pile->findAnordnungOf(uncovered[i]), covered[i],
                                 pile->findAnordnungOf(covered[i]));
            // The last attempt stands whether or not it gives a move; the limit is tested first,
            // so the move search is skipped for it.
            if (attempt >= attemptLimit || hasMoveWith(*this, pile, wild, joker))
                break;
        }
        const Style *style = pile->getStyle();
        pile->layoutRoot(style ? style->anordnenSpeed : 0.0f);
        if (services.scheduleResolve)
            services.scheduleResolve();
        saveTableState();
        if (gameStyle)
            playSound(gameStyle->getSoundName(L"BONI_SHUFFLE"));
        signalClickMode.emit(CLICK_SHUFFLE);
        return true;
    }
    default:
        clickMode = mode;
        return true;
    }
}

// Returns true when the press carried out the armed action. A refused press leaves the mode armed,
// so another card can be pressed next.
bool Kartenmanager::pressInClickMode(Karte *card, Kartenstapel *pile)
{
    const Style *style = pile ? pile->getStyle() : nullptr;
    const float layoutSpeed = style ? style->anordnenSpeed : 1.0f;
    if (clickMode == CLICK_MAKE_VISIBLE) {
        if (!card || !pile || pile->pileType != showPileType || card->isFaceUp())
            return false;
        card->setFaceUp(true, style ? style->makeVisibleSpeed : 2.0f, 0.0f);
        clickMode = CLICK_NORMAL;
        scheduleResolve();
        if (gameStyle)
            playSound(gameStyle->getSoundName(L"BONI_MAKE_VISIBLE"));
        saveState();
        // The signal goes out after the mode is back to normal and the state is saved, so
        // listeners don't find the mode still armed.
        signalClickMode.emit(CLICK_MAKE_VISIBLE);
        return true;
    }
    if (clickMode == CLICK_REMOVE) {
        Kartenstapel *target = findPile(removeTargetName);
        if (!card || !pile || !target || pile->pileType != removeSourceType || !card->isFaceUp())
            return false;
        // The card leaves its pile, and the pile is relinked and laid out, before the target is
        // asked to take it; a refusal therefore has to put it back.
        card->detach(true, true, true);
        pile->removeCard(card);
        pile->rebuildLinks();
        pile->layout(layoutSpeed, {});
        if (!target->addCard(card, nullptr, true, false)) {
            // No room on the named pile: the card goes back where it lay.
            pile->addCard(card, nullptr, true, true);
            // Laid out again because the layout above ran without the card. Nothing is saved or
            // signalled, and the mode stays armed.
            pile->layout(layoutSpeed, {});
            return false;
        }
        target->layout(layoutSpeed, {});
        clickMode = CLICK_NORMAL;
        scheduleResolve();
        if (gameStyle)
            playSound(gameStyle->getSoundName(L"BONI_REMOVE"));
        saveState();
        signalClickMode.emit(CLICK_REMOVE);
        return true;
    }
    return false;
}

// Cards trade places in pairs across all piles, so each pile keeps its number of cards.
void Kartenmanager::shuffle()
{
    std::vector<Karte *> list;
    for (Kartenstapel *pile : piles) {
        const std::vector<Karte *> own = pile->getShuffleCards();
        list.insert(list.end(), own.begin(), own.end());
    }
    // A single card has no partner; returning here also spares the penalty, the save and the
    // statistics count.
    if (list.size() < 2)
        return;
    runtimeShuffle(list);
    auto swap = [](Karte *a, Karte *b) {
        Kartenstapel *pileA = a->getPile();
        Kartenstapel *pileB = b->getPile();
        if (!pileA || !pileB)
            return;
        swapCardsInSlots(a, pileA->findAnordnungOf(a), b, pileB->findAnordnungOf(b));
    };
    // Neighbours in the shuffled list trade: with 5 cards, 1 with 0 and 3 with 2, which leaves
    // card 4 for the odd case below.
    for (std::size_t i = 1; i < list.size(); i += 2)
        swap(list[i], list[i - 1]);
    if (list.size() % 2 == 1) {
        // The leftover card trades with a drawn one that has already moved. If the draw gives the
        // card itself, the exchange is refused and it stays.
        const unsigned other = Vel3D::randomUInt(0u, static_cast<unsigned>(list.size() - 1));
        swap(list.back(), list[other]);
    }
    const Style *style = StyleManager::getInstance().getStyle();
    // Relinking waits until all trades are done, since one trade can change two piles.
    for (Kartenstapel *pile : piles) {
        pile->rebuildLinks();
        pile->layout(style ? style->anordnenSpeed : 1.0f, {});
    }
    if (gameStyle) {
        if (gameStyle->autoMultiplier)
            gameStyle->resetMultiplier();
        if (gameStyle->mischenPenalty != 0.0f)
            chargePenalty(gameStyle->mischenPenalty);
    }
    scheduleResolve();
    saveState();
    StatistikManager::getInstance().incMix();
}

} // namespace Solitaire
