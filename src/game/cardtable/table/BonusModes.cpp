// The bonus actions of the click modes (free undo and the shuffle bonus
// with its search for a playable shuffle; turn-up and remove are carried out
// by the input) and the game screen's shuffle of every pile.
#include "engine/core/math/Random.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PlaceSwap.h"
#include "game/cardtable/model/RuntimeShuffle.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/rules/PossibleMoves.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <utility>

namespace Solitaire {

namespace {

Kartenstapel *firstOfType(const Kartenmanager &table, std::int32_t type, std::int32_t fallback)
{
    std::vector<Kartenstapel *> found = table.getPilesOfType(type);
    if (found.empty())
        found = table.getPilesOfType(fallback);
    return found.empty() ? nullptr : found.front();
}

std::vector<Karte *> coveredCards(const Kartenstapel &pile)
{
    std::vector<Karte *> cards = pile.getCards(true, true);
    const std::vector<Karte *> uncovered = pile.getTopCards();
    std::erase_if(cards, [&](Karte *c) { return std::find(uncovered.begin(), uncovered.end(), c) != uncovered.end(); });
    return cards;
}

} // namespace

bool Kartenmanager::setClickMode(std::int32_t mode)
{
    switch (mode) {
    case CLICK_MAKE_VISIBLE: {
        for (Kartenstapel *pile : getPilesOfType(m_keys.showPileType))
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
            std::vector<Karte *> covered = coveredCards(*pile);
            const std::vector<Karte *> uncovered = pile->getTopCards();
            runtimeShuffle(covered);
            for (std::size_t i = 0; i < uncovered.size() && i < covered.size(); ++i)
                swapCardsInSlots(uncovered[i], pile->findAnordnungOf(uncovered[i]), covered[i],
                                 pile->findAnordnungOf(covered[i]));
            if (attempt >= attemptLimit || hasMoveWith(piles, pile, wild, joker))
                break;
        }
        const Style *style = pile->getStyle();
        pile->layoutRoot(style ? style->anordnenSpeed : 0.0f);
        if (services.scheduleResolve)
            services.scheduleResolve();
        saveTableState();
        emitFeedback(Feedback::cue(L"BONI_SHUFFLE"));
        signalClickMode.emit(CLICK_SHUFFLE);
        return true;
    }
    default:
        clickMode = mode;
        return true;
    }
}

void Kartenmanager::shuffle()
{
    std::vector<Karte *> list;
    for (Kartenstapel *pile : piles) {
        const std::vector<Karte *> own = getShuffleCards(*pile);
        list.insert(list.end(), own.begin(), own.end());
    }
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
    for (std::size_t i = 1; i < list.size(); i += 2)
        swap(list[i], list[i - 1]);
    if (list.size() % 2 == 1) {
        const unsigned other = Vel3D::randomUInt(0u, static_cast<unsigned>(list.size() - 1));
        swap(list.back(), list[other]);
    }
    const Style *style = StyleManager::getInstance().getStyle();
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
