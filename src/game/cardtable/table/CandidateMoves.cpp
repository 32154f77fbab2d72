// The table's list of possible moves, the tip, and the tutorial's allowed
// lists.
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/PossibleMoves.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool contains(const std::vector<std::wstring> &names, const std::wstring &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::int32_t Kartenmanager::findCandidateMoves()
{
    // Replaces the whole list, so the tip position, an index into the old one, has to go back to
    // the heaviest move.
    m_hints.candidates = listMoves(piles, nullptr);
    m_hints.tipPosition = 0;
    return static_cast<std::int32_t>(m_hints.candidates.size());
}

std::vector<MoveCandidate> Kartenmanager::findCandidateMovesFrom(const Kartenstapel &pile) const
{
    // Returns a list of its own and leaves the stored candidates and the tip position alone.
    return listMoves(piles, &pile);
}

void Kartenmanager::showCandidate(const MoveCandidate &candidate)
{
    for (const Feedback &effect : candidate.show())
        emitFeedback(effect);
}

void Kartenmanager::showTip(bool automatic)
{
    if (m_game.status != 0 || m_hints.candidates.empty())
        return;
    // The list is ordered by weight, so the first match is the heaviest move with a direction of
    // at least 1. An automatic tip costs nothing: it returns before the tip position, the
    // statistics and the penalty are touched.
    if (automatic) {
        auto it = std::find_if(m_hints.candidates.begin(), m_hints.candidates.end(),
                               [](const MoveCandidate &c) { return c.direction >= 1; });
        if (it == m_hints.candidates.end())
            return;
        emitFeedback(Feedback::cue(L"TIPP"));
        showCandidate(*it);
        return;
    }
    const auto count = static_cast<std::int32_t>(m_hints.candidates.size());
    if (m_hints.tipPosition < 0 || m_hints.tipPosition >= count)
        m_hints.tipPosition = 0;
    emitFeedback(Feedback::cue(L"TIPP"));
    showCandidate(m_hints.candidates[static_cast<std::size_t>(m_hints.tipPosition)]);
    // Repeated requests walk down the list and wrap round: three candidates are shown as 0, 1, 2,
    // 0.
    m_hints.tipPosition = (m_hints.tipPosition + 1) % count;
    StatistikManager::getInstance().incTipps();
    float penalty = 0.0f;
    if (gameStyle) {
        if (gameStyle->autoMultiplier)
            gameStyle->resetMultiplier();
        penalty = gameStyle->tippPenalty;
    }
    // The amount is added as it stands, so a deduction is negative. Without the points service
    // neither the score nor the effect changes anything.
    if (penalty != 0.0f && m_services.addPoints) {
        m_services.addPoints(penalty);
        emitFeedback(Feedback::effectAt(L"REMOVEPOINTS_EMITTER", m_points.score));
    }
}

bool Kartenmanager::isCardAllowed(const Karte *card) const
{
    // An empty list means no restriction, not that everything is barred; a null card passes as
    // well.
    return !card || m_hints.allowedCards.empty() || contains(m_hints.allowedCards, card->getUserName());
}

bool Kartenmanager::isPileAllowed(const Kartenstapel *pile) const
{
    return !pile || m_hints.allowedPiles.empty() || contains(m_hints.allowedPiles, pile->getUserName());
}

std::vector<KartenObjekt *> Kartenmanager::findObjectsByUserName(const std::vector<std::wstring> &names) const
{
    // Matches come in table order, piles before cards, not in the order of `names`. Objects
    // sharing a name are all returned.
    std::vector<KartenObjekt *> found;
    for (Kartenstapel *pile : piles)
        if (contains(names, pile->getUserName()))
            found.push_back(pile);
    for (Karte *card : cards)
        if (contains(names, card->getUserName()))
            found.push_back(card);
    return found;
}

} // namespace Solitaire
