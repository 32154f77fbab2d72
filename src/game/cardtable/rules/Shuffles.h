// Which cards trade places in the shuffles of the card table: the game
// screen's shuffle of every pile and one attempt of the shuffle bonus.
//
// The choice draws from the generators the deal's rules name (the
// runtime-style generator for the shuffles, the engine generator for the
// partner of an odd card) and changes nothing else; the table carries the
// swaps out in their order (model/PlaceSwap.h), looking up each card's slot
// as it then lies.
#pragma once

#include <utility>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenstapel;

using CardSwap = std::pair<Karte *, Karte *>;

// The game screen's shuffle of these cards: shuffled, then paired in list
// order (1 with 0, 3 with 2, ...), an odd last card with a card at a random
// index before it. None below two cards.
std::vector<CardSwap> chooseShuffleSwaps(std::vector<Karte *> cards);
// The pile's cards that lie under others.
std::vector<Karte *> coveredCards(const Kartenstapel &pile);
// One attempt of the shuffle bonus on the pile: its covered cards shuffled,
// the i-th uncovered card trading places with the i-th of them.
std::vector<CardSwap> chooseBonusSwaps(const Kartenstapel &pile);

} // namespace Solitaire
