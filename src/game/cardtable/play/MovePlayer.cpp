/*
 * Writes moves as text, finds them again from that text, and plays them through TableInput as
 * presses and drops. listActions gathers what can be done, carryOut checks one action against the
 * table as it is now and plays it, and settleTable runs frames until no judgement is pending.
 * playGreedily repeats this cycle until the table is won, stuck or at its limit.
 */
#include "game/cardtable/play/MovePlayer.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "platform/base/Utf.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace Solitaire {

namespace {

std::string pileText(const Kartenstapel *pile) { return pile ? platform::utf16ToUtf8(pile->getName()) : "?"; }

std::string weightText(float weight)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(weight));
    return text;
}

} // namespace

// The text also serves as the key of an action: sourceOf takes it apart and findAction compares it
// whole, so a change of wording here must be made there too. The number after the plus counts the
// cards beyond the first, so a run of three gives +2.
std::string candidateText(const MoveCandidate &candidate)
{
    std::string text;
    if (candidate.isEmptyPileClick) {
        text = "click empty ";
        text += pileText(candidate.sourcePile);
        return text;
    }
    if (!candidate.card)
        return "nothing";
    text = candidate.isReveal ? "reveal " : "move ";
    text += cardText(*candidate.card);
    if (candidate.isReveal) {
        text += " on ";
        text += pileText(candidate.sourcePile);
        return text;
    }
    if (candidate.movedRun.size() > 1) {
        text += '+';
        text += std::to_string(candidate.movedRun.size() - 1);
    }
    text += " ";
    text += pileText(candidate.sourcePile);
    text += " -> ";
    text += pileText(candidate.targetPile);
    if (candidate.targetCard) {
        text += " on ";
        text += cardText(*candidate.targetCard);
    }
    return text;
}

std::string candidatesText(const Kartenmanager &table)
{
    std::string out;
    // These numbers follow the table's own list, as applyCandidate with an index does; listActions
    // puts pairs in front, so its positions can differ.
    std::int32_t index = 0;
    for (const MoveCandidate &candidate : table.getCandidates())
        out += std::to_string(index++) + ": " + candidateText(candidate) + " (" + weightText(candidate.weight) +
               ")\n";
    return out;
}

namespace {

// The name of the pile an action's text starts from (see candidateText):
// "click empty P", "reveal C on P", "move C[+n] P -> Q[ on C]".
std::string sourceOf(const std::string &text)
{
    // Everything after the 12 characters of the prefix is the name, which may therefore contain
    // spaces.
    if (text.rfind("click empty ", 0) == 0)
        return text.substr(12);
    // The card is taken to be one word without spaces. In "move X+2 A -> B" the spaces lie at 4
    // and 8 and the arrow at 10, which leaves "A".
    const std::size_t card = text.find(' ');
    const std::size_t after = card == std::string::npos ? card : text.find(' ', card + 1);
    if (after == std::string::npos)
        return std::string();
    if (text.rfind("reveal ", 0) == 0)
        return text.compare(after, 4, " on ") == 0 ? text.substr(after + 4) : std::string();
    const std::size_t arrow = text.find(" -> ", after);
    return text.rfind("move ", 0) == 0 && arrow != std::string::npos ? text.substr(after + 1, arrow - after - 1)
                                                                     : std::string();
}

} // namespace

// Lists the pairs within a pile first, then the table's other moves; callers that take the first
// match or try in order depend on this. With `only` set, both parts are limited to that pile.
std::vector<MoveCandidate> listActions(Kartenmanager &table, const Kartenstapel *only)
{
    std::vector<MoveCandidate> actions;
    for (Kartenstapel *pile : table.getPiles()) {
        if (!pile->pairs || (only && pile != only))
            continue;
        const std::vector<Karte *> open = pile->getTopCards();
        // Each pair of cards is tested in both directions, so two cards that accept each other
        // give two actions.
        for (Karte *card : open)
            for (Karte *onto : open) {
                if (card == onto || !card->isFaceUp() || !onto->isFaceUp() || !canPickUp(*pile, *card) ||
                    !accepts(*pile, {{card, 0}}, onto))
                    continue;
                MoveCandidate pair;
                pair.isMove = true;
                pair.sourcePile = pair.targetPile = pile;
                pair.card = card;
                pair.targetCard = onto;
                pair.movedRun = {{card, 0}};
                pair.weight = MoveWeight::kToGoal;
                pair.direction = 1;
                actions.push_back(pair);
            }
    }
    if (only) {
        const std::vector<MoveCandidate> moves = table.findCandidateMovesFrom(*only);
        actions.insert(actions.end(), moves.begin(), moves.end());
    } else {
        // The table's own list is rebuilt here and then copied, so the result does not change when
        // the list is built again.
        table.findCandidateMoves();
        actions.insert(actions.end(), table.getCandidates().begin(), table.getCandidates().end());
    }
    return actions;
}

bool findAction(Kartenmanager &table, const std::string &text, MoveCandidate &found)
{
    const Kartenstapel *source = table.findPile(platform::utf8ToUtf16(sourceOf(text)));
    if (!source)
        return false;
    // Comparing with freshly listed actions means that a text is found only while its move is
    // possible; among equal texts the first listed wins.
    for (const MoveCandidate &action : listActions(table, source))
        if (candidateText(action) == text) {
            found = action;
            return true;
        }
    return false;
}

// Checks that the pointers each kind of action needs are set, testing the kinds in the same order
// as candidateText. It does not look at the state of the table; carryOut does that.
bool isApplicable(const MoveCandidate &candidate)
{
    if (candidate.isEmptyPileClick)
        return candidate.sourcePile != nullptr;
    if (candidate.isReveal)
        return candidate.card && candidate.sourcePile;
    return candidate.isMove && candidate.card && candidate.sourcePile && candidate.targetPile &&
           !candidate.movedRun.empty();
}

bool carryOut(Kartenmanager &table, const MoveCandidate &given)
{
    // A copy: the press may list the table's moves again, and `given` may be
    // one of the table's own list.
    const MoveCandidate candidate = given;
    if (!isApplicable(candidate))
        return false;
    // Success is read from the history index: input that leaves it unchanged counts as refused.
    const std::int32_t before = table.getHistoryIndex();
    if (candidate.isEmptyPileClick) {
        // The pile may have received cards since the action was listed.
        if (candidate.sourcePile->countCards() != 0)
            return false;
        TableInput(table).pressPile(candidate.sourcePile);
        return table.getHistoryIndex() != before;
    }
    Karte *card = candidate.card;
    if (card->getPile() != candidate.sourcePile)
        return false; // the list describes a table that has changed since
    const D3DXVECTOR2 at = card->getPosition(false);
    // The press takes a point in screen units; without a camera the table position is used as it
    // is.
    const D3DXVECTOR2 point = table.getCamera() ? table.getCamera()->tableToScreen(at) : at;
    if (candidate.isReveal) {
        if (card->isFaceUp())
            return false;
        TableInput(table).pressCard(card, false, point);
        return table.getHistoryIndex() != before;
    }
    // The whole run is checked before the press, so a stale run is refused while the table is
    // still untouched.
    for (const auto &entry : candidate.movedRun)
        if (entry.first->getPile() != candidate.sourcePile)
            return false;
    if (!card->isFaceUp())
        return false;
    TableInput(table).pressCard(card, false, point);
    // The press may pick up nothing or another card; the drag is then ended so that it does not
    // stay open after the refusal.
    if (table.getPointer().heldCard != card) {
        table.endDrag();
        return false;
    }
    // A pair dropped within its own pile moves nothing there but leaves for
    // the pair goal: what counts is the snapshot the drop took.
    TableInput(table).dropHeld(candidate.targetPile, candidate.targetCard);
    return table.getHistoryIndex() != before;
}

void settleTable(Kartenmanager &table, float step, int maxSteps)
{
    // At least one frame runs when maxSteps is positive, even with nothing pending. If the
    // judgement is still pending after maxSteps frames, the function returns all the same.
    for (int i = 0; i < maxSteps; ++i) {
        table.frameUpdate(step, step, nullptr);
        if (!table.getTimers().judgementPending)
            return;
    }
}

bool applyCandidate(Kartenmanager &table, const MoveCandidate &candidate)
{
    if (!carryOut(table, candidate))
        return false;
    settleTable(table);
    return true;
}

bool applyCandidate(Kartenmanager &table, std::int32_t index)
{
    // The moves are listed again first, so the index is checked against and used on the current
    // list, not one the caller printed earlier.
    const std::int32_t count = table.findCandidateMoves();
    if (index < 0 || index >= count)
        return false;
    return applyCandidate(table, table.getCandidates()[static_cast<std::size_t>(index)]);
}

// Won means that exactly notInGoalCount cards lie outside the goal piles: with a count of 2, two
// cards outside win, but one or three do not. A table without cards is not won.
bool isTableWon(const Kartenmanager &table)
{
    if (table.getCards().empty())
        return false;
    std::int32_t outside = 0;
    for (const Karte *card : table.getCards()) {
        // A star card once found has left the table.
        if (card->isExtraCard() && !card->getPile())
            continue;
        if (!card->getPile() || card->getPile()->isGoal == 0)
            ++outside;
    }
    return outside == table.getKeys().notInGoalCount;
}

// Plays the first action that changes the table and starts over. Tried actions are remembered by
// table text, so when play comes back to an earlier position it goes on with the actions not yet
// tried there, and cannot circle for ever between the same positions.
GreedyResult playGreedily(Kartenmanager &table, const std::function<bool(const MoveCandidate &)> &act,
                          const std::function<void()> &settle, std::int32_t maxActions)
{
    GreedyResult result;
    std::unordered_map<std::string, std::unordered_set<std::string>> tried;
    while (!(result.won = isTableWon(table))) {
        // The win is tested before the limit, so a win with the last allowed action still counts
        // and is not marked as capped.
        if (result.moves >= maxActions) {
            result.capped = true;
            break;
        }
        const std::vector<MoveCandidate> choices = listActions(table);
        const std::string before = tableText(table);
        std::unordered_set<std::string> &done = tried[before];
        bool acted = false;
        for (const MoveCandidate &candidate : choices) {
            const std::string text = candidateText(candidate);
            // The text is marked as tried before the action runs, so a refused one is not tried
            // again in this position.
            if (!done.insert(text).second || !act(candidate))
                continue;
            // Accepted actions are recorded even if the table text ends up the same, so this can
            // hold more lines than result.moves counts.
            result.played += "play " + text + "\n";
            // A win ends the round at once, without settling.
            if (isTableWon(table)) {
                acted = true;
                break;
            }
            settle();
            // An unchanged text means the position is the same, so the remaining choices still
            // apply and the loop goes on with them.
            if (tableText(table) != before) {
                acted = true;
                break;
            }
        }
        // No untried action changed the table, so play stops here with won false.
        if (!acted)
            break;
        ++result.moves;
    }
    return result;
}

GreedyResult playGreedy(Kartenmanager &table, std::int32_t maxMoves)
{
    return playGreedily(
        table, [&table](const MoveCandidate &candidate) { return carryOut(table, candidate); },
        [&table] { settleTable(table); }, maxMoves);
}

} // namespace Solitaire
