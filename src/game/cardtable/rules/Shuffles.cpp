/*
 * Picks pairs of cards to exchange by shuffling copies of card lists, leaving the piles themselves
 * as they are.
 */
#include "game/cardtable/rules/Shuffles.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/RuntimeShuffle.h"

#include <algorithm>

namespace Solitaire {

std::vector<CardSwap> chooseShuffleSwaps(std::vector<Karte *> cards)
{
    std::vector<CardSwap> swaps;
    if (cards.size() < 2)
        return swaps;
    runtimeShuffle(cards);
    // Five cards give the pairs (1,0) and (3,2), then card 4 with a drawn partner. That partner
    // already sits in an earlier pair, so the swaps must be carried out in list order.
    for (std::size_t i = 1; i < cards.size(); i += 2)
        swaps.emplace_back(cards[i], cards[i - 1]);
    if (cards.size() % 2 == 1) {
        const unsigned other = Vel3D::randomUInt(0u, static_cast<unsigned>(cards.size() - 1));
        swaps.emplace_back(cards.back(), cards[other]);
    }
    return swaps;
}

std::vector<Karte *> coveredCards(const Kartenstapel &pile)
{
    std::vector<Karte *> cards = pile.getCards(true, true);
    const std::vector<Karte *> uncovered = pile.getTopCards();
    std::erase_if(cards, [&](Karte *c) { return std::find(uncovered.begin(), uncovered.end(), c) != uncovered.end(); });
    return cards;
}

std::vector<CardSwap> chooseBonusSwaps(const Kartenstapel &pile)
{
    std::vector<Karte *> covered = coveredCards(pile);
    const std::vector<Karte *> uncovered = pile.getTopCards();
    runtimeShuffle(covered);
    std::vector<CardSwap> swaps;
    // Stops at the shorter list: with three uncovered and two covered cards only two pairs form,
    // and the third uncovered card stays.
    for (std::size_t i = 0; i < uncovered.size() && i < covered.size(); ++i)
        swaps.emplace_back(uncovered[i], covered[i]);
    return swaps;
}

} // namespace Solitaire
