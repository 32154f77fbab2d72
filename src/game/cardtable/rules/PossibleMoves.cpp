// The list of possible moves, its weights and the tip.
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/TableParticles.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/PlaySound.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool isAnywherePile(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
           pile.pileType == STAPEL_WILDCARD_JOKER;
}

float tipMarkTime(const Style *style) { return style ? style->tipDauer : 0.0f; }

void playStyleSound(const GameStyle *style, const wchar_t *eventKey)
{
    if (style)
        playSound(style->getSoundName(eventKey));
}

} // namespace

std::int32_t Kartenstapel::enumerateMoves(const std::vector<Kartenstapel *> &allPiles,
                                          std::vector<MoveCandidate> &candidates, float revealOther,
                                          float revealTableau, float toGoal, float goalToOther, float goalToGoal,
                                          float between, float alreadyWell) const
{
    if (!rootSlot)
        return 0;
    Kartenstapel *self = const_cast<Kartenstapel *>(this);

    bool revealed = false;
    for (Karte *card : getTopCards()) {
        if (card->isFaceUp() || card->isLocked() || clickOnHidden == 0)
            continue;
        MoveCandidate reveal;
        reveal.isReveal = true;
        reveal.sourcePile = self;
        reveal.card = card;
        reveal.weight = pileType == STAPEL_TABLEAU ? revealTableau : revealOther;
        candidates.push_back(std::move(reveal));
        revealed = true;
    }
    if (revealed)
        return 1;

    std::int32_t moves = 0;
    const bool fromGoal = isGoal != 0;
    // The piles whose lists let this one give them cards at all (what their
    // accept test asks first of any run), and the longest run any of them
    // takes: a run is taken up to one card more than that, which is enough to
    // refuse a longer one, so that a pile of thousands of movable cards does
    // not gather thousands of runs no pile can take.
    std::vector<bool> reachable(allPiles.size(), false);
    std::uint32_t longestTaken = 0;
    for (std::size_t t = 0; t < allPiles.size(); ++t) {
        const Kartenstapel &target = *allPiles[t];
        if (&target == this || !target.getRootSlot() ||
            std::find(target.sourcePiles.begin(), target.sourcePiles.end(), getName()) == target.sourcePiles.end() ||
            std::find(targetPiles.begin(), targetPiles.end(), target.getName()) == targetPiles.end())
            continue;
        reachable[t] = true;
        longestTaken = std::max(longestTaken, static_cast<std::uint32_t>(target.acceptRunSize));
    }
    const std::int32_t maxAbove = static_cast<std::int32_t>(std::min(getMaxMoveSize(), longestTaken));
    const bool anyReachable = std::find(reachable.begin(), reachable.end(), true) != reachable.end();
    // What each pile offers to land on (its uncovered cards, or null for the
    // empty pile), taken once for all cards of this one.
    std::vector<std::vector<Karte *>> targetBases;
    for (Karte *card : anyReachable ? getCards(true, true) : std::vector<Karte *>()) {
        if (!canPickUp(*card))
            continue;
        if (targetBases.empty())
            for (const Kartenstapel *target : allPiles) {
                targetBases.push_back(target == this ? std::vector<Karte *>() : target->getTopCards());
                if (targetBases.back().empty())
                    targetBases.back().push_back(nullptr);
            }
        const Karte::Run run = card->collectLinked(true, 0, maxAbove);
        const Karte::Run below = card->collectLinked(true, 1, 0);
        bool fullRun = false;
        const bool liesWell =
            below.size() >= 2
                ? matchesRule(*below[1].first, card, acceptSuitRule, acceptValueRule, fullRun, below)
                : matchesRule(*card, nullptr, acceptSuitRuleEmpty, acceptValueRuleEmpty, fullRun, below);
        for (std::size_t t = 0; t < allPiles.size(); ++t) {
            Kartenstapel *target = allPiles[t];
            if (!reachable[t])
                continue;
            const bool toGoalPile = target->isGoal != 0;
            for (Karte *base : targetBases[t]) {
                if (!target->accepts(run, base))
                    continue;
                MoveCandidate move;
                move.isMove = true;
                move.sourcePile = self;
                move.targetPile = target;
                move.card = card;
                move.targetCard = base;
                move.movedRun = run;
                if (fromGoal)
                    move.weight = toGoalPile ? goalToGoal : goalToOther;
                else if (toGoalPile)
                    move.weight = toGoal;
                else
                    move.weight = liesWell ? alreadyWell : between;
                if ((!fromGoal && toGoalPile) || target->pairs)
                    move.direction = 1;
                else if (fromGoal && !toGoalPile)
                    move.direction = -1;
                candidates.push_back(std::move(move));
                ++moves;
            }
        }
    }
    if (moves > 0)
        return moves + 2;

    if (countCards() == 0 && clickOnEmpty != 0) {
        MoveCandidate click;
        click.isEmptyPileClick = true;
        click.sourcePile = self;
        click.weight = MoveWeight::kEmptyPileClick;
        candidates.push_back(std::move(click));
        return 2;
    }
    return 0;
}

namespace {

// The actions of the table's piles, or of `only` (wildcard and joker piles
// have none of their own), heaviest first, enumeration order among equals.
std::vector<MoveCandidate> listMoves(const std::vector<Kartenstapel *> &piles, const Kartenstapel *only)
{
    std::vector<MoveCandidate> list;
    for (const Kartenstapel *pile : piles)
        if ((!only || pile == only) && !isAnywherePile(*pile))
            pile->enumerateMoves(piles, list, MoveWeight::kRevealOther, MoveWeight::kRevealTableau,
                                 MoveWeight::kToGoal, MoveWeight::kGoalToOther, MoveWeight::kGoalToGoal,
                                 MoveWeight::kBetween, MoveWeight::kAlreadyWell);
    std::stable_sort(list.begin(), list.end(),
                     [](const MoveCandidate &a, const MoveCandidate &b) { return a.weight > b.weight; });
    return list;
}

} // namespace

std::int32_t Kartenmanager::findCandidateMoves()
{
    candidates = listMoves(piles, nullptr);
    tipPosition = 0;
    return static_cast<std::int32_t>(candidates.size());
}

std::vector<MoveCandidate> Kartenmanager::findCandidateMovesFrom(const Kartenstapel &pile) const
{
    return listMoves(piles, &pile);
}

void Kartenmanager::showTip(bool automatic)
{
    if (gameStatus != 0 || candidates.empty())
        return;
    if (automatic) {
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [](const MoveCandidate &c) { return c.direction >= 1; });
        if (it == candidates.end())
            return;
        playStyleSound(gameStyle, L"TIPP");
        it->show();
        return;
    }
    const auto count = static_cast<std::int32_t>(candidates.size());
    if (tipPosition < 0 || tipPosition >= count)
        tipPosition = 0;
    playStyleSound(gameStyle, L"TIPP");
    candidates[static_cast<std::size_t>(tipPosition)].show();
    tipPosition = (tipPosition + 1) % count;
    StatistikManager::getInstance().incTipps();
    float penalty = 0.0f;
    if (gameStyle) {
        if (gameStyle->autoMultiplier)
            gameStyle->resetMultiplier();
        penalty = gameStyle->tippPenalty;
    }
    if (penalty != 0.0f && services.addPoints) {
        services.addPoints(penalty);
        spawnParticleAt(L"REMOVEPOINTS_EMITTER", scorePoint);
    }
}

void MoveCandidate::show() const
{
    if (isEmptyPileClick) {
        if (sourcePile) {
            sourcePile->setMark(KartenObjekt::kMarkTip2, tipMarkTime(sourcePile->getStyle()));
            spawnParticleOn(L"TIP_EMITTER", *sourcePile);
        }
        return;
    }
    if (!card)
        return;
    if (isReveal) {
        card->setMark(KartenObjekt::kMarkTip2, tipMarkTime(card->getStyle()));
        spawnParticleOn(L"TIP_EMITTER", *card);
        return;
    }
    for (const auto &entry : movedRun)
        entry.first->setMark(KartenObjekt::kMarkTip1, tipMarkTime(entry.first->getStyle()));
    card->setMark(KartenObjekt::kMarkTip2, tipMarkTime(card->getStyle()));
    spawnParticleOn(L"TIP_EMITTER", *card);
    if (targetPile) {
        targetPile->setMark(KartenObjekt::kMarkTip2, tipMarkTime(targetPile->getStyle()));
        spawnParticleOn(L"TIP_EMITTER", *targetPile);
    }
}

} // namespace Solitaire
