// Finding a won game of a dealt table: first the greedy mouse player, then a
// bounded search through the actions a player has (listActions, in the
// greedy player's order, heaviest first). Every step is carried out through
// the table's press and drop as the move player does (which plays as the
// mouse does, only without looking for the points) and settled as a recorded
// game replays, and taken back with the table's own undo; where the table
// refuses the undo, the search loads the quick save of the table before the
// step. While it searches, the table's loss test is off (a table without a
// move simply has nothing to try), which saves listing the moves twice after
// every step.
//
// The search takes next the table that has come furthest (cards on goal
// piles, fewer face-down cards, cards built in order, empty columns, fewer
// cards in cells and on cards a goal pile would take, and where cards move
// one at a time, fewer cards above lower ones: progressWeightsOf); among
// tables that have come as far, the one reached last, so on level ground it
// goes depth first in the greedy order (breadth first where the family's
// weights say so). A table's actions are tried in that order only until one
// leads further on: that table goes first, and the rest of the actions wait
// their turn, so a step budget reaches deeper into the game. It keeps each
// table it reached as a small quick save to come back to. A set of the
// tables already seen (their text, hashed, with piles that play alike
// counted as one, and the refill counters) cuts repeated positions, and
// moving a card onto one empty pile or onto another one alike is tried
// once. A card is not lifted off a card it lies on as its pile builds where
// the two could move on as one, unless a goal pile takes the card below or
// the card goes to a goal pile: the two could do together whatever the card
// below could do alone. Where columns move one card at a time, a column's
// top run in order moved as a whole onto a card that takes it, or into a
// space, through the free columns and cells is one step of the search
// (recorded as its single moves); moves to goal piles go first, then such
// runs. The click rules' refill counters and the runtime generator, which
// neither undo nor quick save keep, are put back by hand.
//
// The finder works on the table it is given through `deal`, which must deal
// the same game afresh each time it is called (reset, load, startGame with a
// camera); it never keeps a pointer past the call. The same definition, game
// number and limits always give the same game. A game is reported won only
// after it was dealt once more and its actions replayed through the mouse to
// a win, and a win found is made shorter (shortenWin). Moves that take back
// the move just made are not tried. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Solitaire {

class Kartenmanager;
class TableMouse;

// What the search's measure of progress counts for each sign of it (see
// progressOf): per card on a goal pile, against per face-down card off the
// stock, per card lying on one as its pile builds and per card that also
// moves with it, per empty tableau pile, and against: per card waiting in a
// reserve, per card above a card a goal pile takes now, per card above a
// lower card of its pile, per such card on a waste and per card on a waste.
struct ProgressWeights {
    std::int32_t goal = 40;
    std::int32_t down = 12;
    std::int32_t built = 2;
    std::int32_t together = 3;
    std::int32_t empty = 5;
    std::int32_t waiting = 2;
    std::int32_t buried = 3;
    std::int32_t blocked = 0;
    std::int32_t wasteBlocked = 0;
    std::int32_t waste = 0;
    // A run in order on a column counts as one card above a lower one (its
    // lowest): the search moves it as one.
    bool runsAsUnits = false;
    // Among tables that have come as far, those reached from the table taken
    // earliest go first (breadth first on level ground; among the tables one
    // table's actions reached, the last listed), not the one reached last.
    bool breadthFirst = false;
};

// The weights for the family of game the table plays, told by its rules:
// where cards move one at a time, a card above a lower one is work still to
// do (a run in suit counts as one card where columns build in suit), a
// space is worth more and cards dealt to a waste count nothing; where any face-up card moves with the cards
// above it, cards lying in order count nothing, cards out of order count
// against and the search goes breadth first on level ground; where cards
// build regardless of suit but runs move on only in suit, only a card that
// moves on with the card below counts as built, cards out of order count
// against, a space is worth much and level ground goes breadth first;
// elsewhere the weights above.
ProgressWeights progressWeightsOf(const Kartenmanager &table);

struct WinSearchLimits {
    // Steps the search may carry out (each tried action is one).
    std::int64_t nodeBudget = 200000;
    // The longest game the search follows (in actions).
    std::int32_t maxDepth = 1500;
    // Whether a win found is made shorter (shortenWin) before it is reported.
    bool shorten = true;
    // Where columns move one card at a time, whether a run moved card by card
    // through free columns and cells is one step of the search.
    bool runMoves = true;
    // Where more than 0, the search takes the stock in stages, keeping this
    // many tables at the end of each (see searchWin).
    std::size_t stageBeam = 0;
    // The measure's weights; by default those of the table's family.
    std::optional<ProgressWeights> weights;
};

struct WinSearchResult {
    bool won = false;
    bool byGreedy = false;     // the greedy mouse player won the game
    bool stopped = false;      // `stop` ended the search: nothing is reported won
    std::int64_t nodes = 0;    // steps the search carried out
    std::int64_t undoRefused = 0; // steps the table's undo could not take back
    std::int64_t loads = 0;       // tables brought back from their quick save
    std::int32_t mostOnGoals = 0; // the most cards on goal piles of any table the search reached
    std::vector<std::string> actions; // the won game, as candidateText writes each action
    std::int64_t foundActions = 0;    // its length as first found, before it was made shorter
    std::string failure;       // why a game the search won did not replay to a win
};

// Searches a win of the game `deal` deals, playing on `table` with `mouse`.
// `stop` is asked now and then and ends a runaway search (null: never).
WinSearchResult findWin(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
                        const WinSearchLimits &limits, const std::function<bool()> &stop = nullptr);

// The search alone, from the table as it stands (dealt, its undo history
// starting at the deal): the won game in `actions`, which stays empty when
// the limits or `stop` end the search first. Nothing is replayed.
//
// With a stage beam, the search takes the stock in stages: from each table
// of the stage it searches without dealing for a share of the steps left
// (shared out over the stages to come), and of every table reached then,
// the furthest (as many as the beam holds, the one reached first among
// equals) each deal the next cards from the stock; those are the next
// stage. What a stage chose is never searched again: where a game has a
// long stock, the plain search spends its steps on the tables after the
// first deals and never reaches the end of the stock.
WinSearchResult searchWin(Kartenmanager &table, TableMouse &mouse, const WinSearchLimits &limits,
                          const std::function<bool()> &stop = nullptr);

// The won game `actions` (from the table `deal` deals) made shorter: from the
// deal on, at each table the action that leads to the table furthest along
// the game is taken, which cuts the loops and detours a greedy player or the
// search made; tables count as the same only when every card lies alike.
// Passes repeat while they shorten the game. Every shorter game is replayed
// from the deal to a win before it replaces the one before, so the result
// wins whenever `actions` did; `actions` itself when nothing shorter was
// found or `stop` said so.
std::vector<std::string> shortenWin(Kartenmanager &table, TableMouse &mouse, const std::function<void()> &deal,
                                    const std::vector<std::string> &actions,
                                    const std::function<bool()> &stop = nullptr);

// The actions as "play" lines, one a line.
std::string playLines(const std::vector<std::string> &actions);

} // namespace Solitaire
