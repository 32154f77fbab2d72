// Playing the card table from its list of possible moves: the list as text,
// applying one listed action, the win test on the cards outside goal piles,
// and a greedy player that always takes the heaviest action it has not yet
// tried from the table it stands at.
//
// Everything works on the table it is given and on its current candidate
// list (Kartenmanager::findCandidateMoves); a candidate must come from the
// list of the table as it is now. Applying changes only the piles and cards
// of the action; scores, the undo history and the game status stay as they
// are. Actions of the click rules other than turning a card up in place
// (moving to linked piles, empty-pile clicks) are not applied: the result is
// false and the table is unchanged. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace Solitaire {

class Kartenmanager;
struct MoveCandidate;

// One line: "reveal <card> on <pile>", "move <card>[+n] <source> -> <target>
// [on <card>]" or "click empty <pile>".
std::string candidateText(const MoveCandidate &candidate);
// The table's candidate list as it stands, "<index>: <text> (<weight>)" per line.
std::string candidatesText(const Kartenmanager &table);

// Whether the action can be carried out by applyCandidate.
bool isApplicable(const MoveCandidate &candidate);
// Carries the action out: a reveal turns the card up; a move lifts the run
// from its pile and puts it on the target card (or the empty target) with
// the target's placement. False, the table unchanged, for an action that is
// not applicable or a target without room for the whole run.
bool applyCandidate(const MoveCandidate &candidate);
// Rebuilds the list and applies candidate `index` of it; false for an index
// outside the list or as applyCandidate.
bool applyCandidate(Kartenmanager &table, std::int32_t index);

// The win test: the cards outside goal piles number ANZ_NOT_IN_GOAL (cards on
// no pile count as outside); false for a table without cards.
bool isTableWon(const Kartenmanager &table);

struct GreedyResult {
    bool won = false;
    std::int32_t moves = 0;
    bool capped = false; // stopped by maxMoves rather than by a win or an empty choice
};
// Plays until the table is won or no untried applicable action is left:
// from each table state (its text) every action is taken at most once, the
// heaviest first, so the play cannot circle. maxMoves bounds it in any case.
GreedyResult playGreedy(Kartenmanager &table, std::int32_t maxMoves = 5000);

} // namespace Solitaire
