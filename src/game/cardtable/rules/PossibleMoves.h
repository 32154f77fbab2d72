// The list of possible moves: every action the player could take next,
// weighted, heaviest first.
//
// Pure functions of the model: they read the piles and change nothing. The
// candidates point at the piles' cards and piles without holding them.
#pragma once

#include "game/cardtable/rules/MoveCandidate.h"

#include <cstdint>
#include <vector>

namespace Solitaire {

class Kartenstapel;

// Appends the actions of `pile` against `allPiles`: its reveals (a pile
// that can turn up a card offers nothing else), else its moves onto the
// uncovered cards (or the emptiness) of every other pile, else the click on
// it when it is empty and has a CLICK_ON_LEER action. Gives 1 for reveals,
// 2 for the empty-pile click, the number of moves + 2 for moves, else 0.
std::int32_t enumerateMoves(const Kartenstapel &pile, const std::vector<Kartenstapel *> &allPiles,
                            std::vector<MoveCandidate> &candidates, float revealOther, float revealTableau,
                            float toGoal, float goalToOther, float goalToGoal, float between, float alreadyWell);
// The actions of the piles (or of `only`; wildcard and joker piles have none
// of their own) with the standard weights, heaviest first, enumeration
// order among equals.
std::vector<MoveCandidate> listMoves(const std::vector<Kartenstapel *> &piles, const Kartenstapel *only);
// Whether some move exists between `shuffled` and another pile but `wild`
// and `joker` (each enumerated against the other alone): the shuffle
// bonus's test of a playable table.
bool hasMoveWith(const std::vector<Kartenstapel *> &piles, Kartenstapel *shuffled, const Kartenstapel *wild,
                 const Kartenstapel *joker);

} // namespace Solitaire
