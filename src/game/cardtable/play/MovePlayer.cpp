#include "game/cardtable/play/MovePlayer.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/play/TablePrinter.h"
#include "platform/Utf.h"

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
    if (candidate.movedRun.size() > 1)
        text += "+" + std::to_string(candidate.movedRun.size() - 1);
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
    std::int32_t index = 0;
    for (const MoveCandidate &candidate : table.getCandidates())
        out += std::to_string(index++) + ": " + candidateText(candidate) + " (" + weightText(candidate.weight) +
               ")\n";
    return out;
}

bool isApplicable(const MoveCandidate &candidate)
{
    if (candidate.isReveal)
        return candidate.card && candidate.sourcePile && (candidate.sourcePile->clickOnHidden & COV_AUFDECKEN) != 0;
    return candidate.isMove && candidate.card && candidate.sourcePile && candidate.targetPile &&
           !candidate.movedRun.empty();
}

bool applyCandidate(const MoveCandidate &candidate)
{
    if (!isApplicable(candidate))
        return false;
    Kartenstapel &source = *candidate.sourcePile;
    if (candidate.isReveal) {
        candidate.card->setFaceUpNow(true);
        source.layoutRoot(0.0f);
        return true;
    }
    Kartenstapel &target = *candidate.targetPile;
    for (const auto &entry : candidate.movedRun)
        if (entry.first->getPile() != &source)
            return false; // the list describes a table that has changed since
    if (!accepts(target, candidate.movedRun, candidate.targetCard))
        return false;
    for (const auto &entry : candidate.movedRun)
        source.removeCard(entry.first);
    source.rebuildLinks();
    if (!target.addCards(candidate.movedRun, candidate.targetCard)) {
        // No room after all: the run goes back where it lay, so no card is
        // left on no pile.
        for (const auto &entry : candidate.movedRun) {
            entry.first->detach(false, true, true);
            source.addCard(entry.first, nullptr, false, true);
        }
        source.layoutRoot(0.0f);
        return false;
    }
    source.layoutRoot(0.0f);
    return true;
}

bool applyCandidate(Kartenmanager &table, std::int32_t index)
{
    const std::int32_t count = table.findCandidateMoves();
    if (index < 0 || index >= count)
        return false;
    return applyCandidate(table.getCandidates()[static_cast<std::size_t>(index)]);
}

bool isTableWon(const Kartenmanager &table)
{
    if (table.getCards().empty())
        return false;
    std::int32_t outside = 0;
    for (const Karte *card : table.getCards())
        if (!card->getPile() || card->getPile()->isGoal == 0)
            ++outside;
    return outside == table.getKeys().notInGoalCount;
}

GreedyResult playGreedy(Kartenmanager &table, std::int32_t maxMoves)
{
    GreedyResult result;
    std::unordered_map<std::string, std::unordered_set<std::string>> tried;
    while (!(result.won = isTableWon(table))) {
        if (result.moves >= maxMoves) {
            result.capped = true;
            break;
        }
        table.findCandidateMoves();
        std::unordered_set<std::string> &done = tried[tableText(table)];
        bool applied = false;
        for (const MoveCandidate &candidate : table.getCandidates()) {
            if (!isApplicable(candidate) || !done.insert(candidateText(candidate)).second)
                continue;
            if ((applied = applyCandidate(candidate)))
                break;
        }
        if (!applied)
            break;
        ++result.moves;
    }
    return result;
}

} // namespace Solitaire
