// Playing the card table from its list of possible moves: the list as text,
// carrying out one listed action as the table's own mouse handling does, the
// win test on the cards outside goal piles, and a greedy player that always
// takes the heaviest action it has not yet tried from the table it stands at.
//
// Everything works on the table it is given and on its current candidate
// list (Kartenmanager::findCandidateMoves); a candidate must come from the
// list of the table as it is now. An action is carried out through the
// table's press and drop (a face-down card pressed, an empty pile pressed, a
// run lifted and dropped on its target), so it scores, takes its undo
// snapshot and plays its click rules exactly as a player's mouse would; then
// the table's update runs until its judgement is done (only with a camera:
// without one the table has no per-frame update). Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Solitaire {

class Kartenmanager;
class Kartenstapel;
struct MoveCandidate;

// One line: "reveal <card> on <pile>", "move <card>[+n] <source> -> <target>
// [on <card>]" or "click empty <pile>".
std::string candidateText(const MoveCandidate &candidate);
// The table's candidate list as it stands, "<index>: <text> (<weight>)" per line.
std::string candidatesText(const Kartenmanager &table);

// Everything a player can do now: the table's list of possible actions (its
// candidate list is rebuilt), with the pairs within a PAIRS pile in front,
// which that list leaves out (two uncovered cards of the pile that pair off).
// With `only`, the actions from that pile alone in the same order, and the
// table's own list stays as it is.
std::vector<MoveCandidate> listActions(Kartenmanager &table, const Kartenstapel *only = nullptr);
// The first action of listActions whose text is `text`, listing only the
// actions of the pile the text starts from; false when there is none.
bool findAction(Kartenmanager &table, const std::string &text, MoveCandidate &found);

// Whether the action names what carrying it out needs (its card and piles).
bool isApplicable(const MoveCandidate &candidate);
// Carries the action out through the table's press and drop, without the
// update that follows; false, the table unchanged, for an action that is not
// applicable, describes a table that has changed since, or is refused.
bool carryOut(Kartenmanager &table, const MoveCandidate &candidate);
// Runs the table's update in steps of `step` seconds until no judgement is
// pending (at most `maxSteps` steps), as the mouse driver's settle does.
void settleTable(Kartenmanager &table, float step = 0.25f, int maxSteps = 64);
// carryOut, then settleTable.
bool applyCandidate(Kartenmanager &table, const MoveCandidate &candidate);
// Rebuilds the list and applies candidate `index` of it; false for an index
// outside the list or as applyCandidate.
bool applyCandidate(Kartenmanager &table, std::int32_t index);

// The win test: the cards outside goal piles number ANZ_NOT_IN_GOAL (cards on
// no pile count as outside, but found star cards, which have left the
// table); false for a table without cards.
bool isTableWon(const Kartenmanager &table);

// The greedy play shared by the move player and the mouse driver: from each
// table (its text) every listed action is tried at most once, heaviest
// first, so the play cannot circle. An action counts when `act` carried it
// out and, once `settle` ran, the table changed, or when it won; the play
// stops right after the winning action, before `settle`, so a caller can
// still undo. It ends when the table is won, no untried action is left or
// maxActions were taken.
struct GreedyResult {
    bool won = false;
    std::int32_t moves = 0;
    bool capped = false; // stopped by the action cap rather than by a win or an empty choice
    std::string played;  // the actions taken as "play" lines
};
GreedyResult playGreedily(Kartenmanager &table, const std::function<bool(const MoveCandidate &)> &act,
                          const std::function<void()> &settle, std::int32_t maxActions);
// The greedy play through carryOut and settleTable.
GreedyResult playGreedy(Kartenmanager &table, std::int32_t maxMoves = 5000);

} // namespace Solitaire
