// One action the player could take next, as the card table lists them after
// every move: turn up a covered card, move a card with the cards on it, or
// click an empty pile that has a click action.
//
// A candidate points at cards and piles of the card table without holding a
// reference: the list is rebuilt after every change (findCandidateMoves) and
// emptied by the table's reset, and between two rebuilds it may describe a
// table that has changed since. Nothing here fails.
#pragma once

#include "game/cardtable/rules/Feedback.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenstapel;

// The weights of the actions, heaviest first in the list.
namespace MoveWeight {
inline constexpr float kRevealTableau = 100.0f;
inline constexpr float kRevealOther = 25.0f;
inline constexpr float kToGoal = 100.0f;
inline constexpr float kBetween = 50.0f;
inline constexpr float kAlreadyWell = 1.0f;
inline constexpr float kGoalToOther = 5.0f;
inline constexpr float kGoalToGoal = 10.0f;
inline constexpr float kEmptyPileClick = 10.0f;
} // namespace MoveWeight

struct MoveCandidate {
    bool isReveal = false;
    bool isEmptyPileClick = false;
    bool isMove = false;
    Kartenstapel *sourcePile = nullptr;
    Kartenstapel *targetPile = nullptr;
    Karte *card = nullptr;
    Karte *targetCard = nullptr; // null for an empty target
    std::vector<std::pair<Karte *, std::int32_t>> movedRun;
    float weight = 0.0f;
    // 1 towards a goal (or any PAIRS) pile, -1 from a goal pile to another, 0 otherwise.
    std::int32_t direction = 0;
    std::wstring text;
    std::int32_t extra = 0;

    // Puts the tip marks on the objects of the action and names the tip
    // effects it asks for (TIP_EMITTER on the card and the target pile, or
    // on the pile of an empty-pile click).
    std::vector<Feedback> show() const;
};

} // namespace Solitaire
