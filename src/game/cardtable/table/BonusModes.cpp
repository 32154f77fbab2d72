// The bonus actions of the click modes (free undo and the shuffle bonus
// with its search for a playable shuffle; turn-up and remove are carried out
// by the input) and the game screen's shuffle of every pile.
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PlaceSwap.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/rules/PossibleMoves.h"
#include "game/cardtable/rules/Shuffles.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <utility>

namespace Solitaire {

namespace {

// Tries `fallback` only when the table has no pile of `type`, and takes the first pile found. Null
// means neither type is present, so the caller has no pile to leave out.
Kartenstapel *firstOfType(const Kartenmanager &table, std::int32_t type, std::int32_t fallback)
{
    std::vector<Kartenstapel *> found = table.getPilesOfType(type);
    if (found.empty())
        found = table.getPilesOfType(fallback);
    return found.empty() ? nullptr : found.front();
}

} // namespace

bool Kartenmanager::setClickMode(std::int32_t mode)
{
    switch (mode) {
    case CLICK_MAKE_VISIBLE: {
        // The mode is armed only if a pile of the configured type yields a card here; otherwise
        // the table drops back to normal clicks and reports false.
        for (Kartenstapel *pile : getPilesOfType(m_keys.showPileType))
            if (!pile->getCards(true, false).empty()) {
                m_hints.clickMode = CLICK_MAKE_VISIBLE;
                return true;
            }
        m_hints.clickMode = CLICK_NORMAL;
        return false;
    }
    case CLICK_FREE_UNDO:
        m_hints.clickMode = CLICK_NORMAL;
        // The return value is true even when no undo service is set or it gives 0. Listeners learn
        // of an undo only through the signal.
        if (m_services.undo && m_services.undo(-1, true, false) != 0)
            signalClickMode.emit(CLICK_FREE_UNDO);
        return true;
    case CLICK_SHUFFLE: {
        // Reset before the checks below, so the early exits leave normal mode behind too.
        m_hints.clickMode = CLICK_NORMAL;
        Kartenstapel *pile = findPile(m_keys.shuffleTargetName);
        if (!pile)
            return false;
        const std::size_t coveredCount = coveredCards(*pile).size();
        if (coveredCount == 0)
            return false;
        const Kartenstapel *wild = firstOfType(*this, STAPEL_WILDCARD, STAPEL_WILDCARD_JOKER);
        const Kartenstapel *joker = firstOfType(*this, STAPEL_JOKER, STAPEL_WILDCARD_JOKER);
        // The limit is fixed before the first attempt, so the search ends on
        // every table, playable or not.
        const std::size_t attemptLimit = 2 * coveredCount;
        for (std::size_t attempt = 1;; ++attempt) {
            // Each attempt starts from the table the previous one left, so swaps add up. The slots
            // are looked up for each swap because the swaps before it have moved cards.
            for (const CardSwap &swap : chooseBonusSwaps(*pile))
                swapCardsInSlots(swap.first, pile->findAnordnungOf(swap.first), swap.second,
                                 pile->findAnordnungOf(swap.second));
            // The test comes after the swaps, so at least one shuffle happens even if the table
            // was playable before. With three covered cards the limit is 6, and the sixth shuffle
            // is kept without testing it.
            if (attempt >= attemptLimit || hasMoveWith(piles, pile, wild, joker))
                break;
        }
        const Style *style = pile->getStyle();
        pile->layoutRoot(style ? style->anordnenSpeed : 0.0f);
        if (m_services.scheduleResolve)
            m_services.scheduleResolve();
        saveTableState();
        emitFeedback(Feedback::cue(L"BONI_SHUFFLE"));
        signalClickMode.emit(CLICK_SHUFFLE);
        return true;
    }
    default:
        m_hints.clickMode = mode;
        return true;
    }
}

void Kartenmanager::shuffle()
{
    // The cards of all piles go into one list, so a card can end up in a different pile.
    std::vector<Karte *> list;
    for (Kartenstapel *pile : piles) {
        const std::vector<Karte *> own = getShuffleCards(*pile);
        list.insert(list.end(), own.begin(), own.end());
    }
    if (list.size() < 2)
        return;
    for (const auto &[a, b] : chooseShuffleSwaps(list)) {
        // The piles are read inside the loop, not beforehand: with an odd number of cards one card
        // takes part in two swaps and may have changed pile in the first.
        Kartenstapel *pileA = a->getPile();
        Kartenstapel *pileB = b->getPile();
        if (pileA && pileB)
            swapCardsInSlots(a, pileA->findAnordnungOf(a), b, pileB->findAnordnungOf(b));
    }
    const Style *style = StyleManager::getInstance().getStyle();
    // Links and layout wait until all swaps are through, so each pile is rebuilt once from its
    // final cards.
    for (Kartenstapel *pile : piles) {
        pile->rebuildLinks();
        pile->layout(style ? style->anordnenSpeed : 1.0f, {});
    }
    if (gameStyle) {
        if (gameStyle->autoMultiplier)
            gameStyle->resetMultiplier();
        // The penalty is added to the score with its own sign, so a style that deducts points must
        // hold a negative number.
        if (gameStyle->mischenPenalty != 0.0f)
            chargePenalty(gameStyle->mischenPenalty);
    }
    scheduleResolve();
    saveState();
    StatistikManager::getInstance().incMix();
}

} // namespace Solitaire
