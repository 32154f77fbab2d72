// The list of possible moves and its weights; the tip marks of a candidate.
#include "game/cardtable/rules/PossibleMoves.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/presentation/style/Style.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool isAnywherePile(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
           pile.pileType == STAPEL_WILDCARD_JOKER;
}

float tipMarkTime(const Style *style) { return style ? style->tipDauer : 0.0f; }

struct Weights {
    float revealOther, revealTableau, toGoal, goalToOther, goalToGoal, between, alreadyWell;
};

bool addReveals(const Kartenstapel &pile, std::vector<MoveCandidate> &candidates, const Weights &w)
{
    bool revealed = false;
    for (Karte *card : pile.getTopCards()) {
        if (card->isFaceUp() || card->isLocked() || pile.clickOnHidden == 0)
            continue;
        MoveCandidate reveal;
        reveal.isReveal = true;
        reveal.sourcePile = const_cast<Kartenstapel *>(&pile);
        reveal.card = card;
        reveal.weight = pile.pileType == STAPEL_TABLEAU ? w.revealTableau : w.revealOther;
        candidates.push_back(std::move(reveal));
        revealed = true;
    }
    return revealed;
}

// Whether the card already lies as the pile's accept rules ask.
bool liesWell(const Kartenstapel &pile, Karte &card)
{
    const Karte::Run below = card.collectLinked(true, 1, 0);
    bool fullRun = false;
    return below.size() >= 2
               ? matchesRule(pile, *below[1].first, &card, pile.acceptSuitRule, pile.acceptValueRule, fullRun, below)
               : matchesRule(pile, card, nullptr, pile.acceptSuitRuleEmpty, pile.acceptValueRuleEmpty, fullRun,
                             below);
}

// The moves of one liftable card onto every base the target piles offer.
std::int32_t addMovesOf(const Kartenstapel &pile, Karte &card, std::int32_t maxAbove,
                        const std::vector<Kartenstapel *> &allPiles, const std::vector<bool> &reachable,
                        const std::vector<std::vector<Karte *>> &targetBases, std::vector<MoveCandidate> &candidates,
                        const Weights &w)
{
    const bool fromGoal = pile.isGoal != 0;
    const Karte::Run run = card.collectLinked(true, 0, maxAbove);
    const bool well = liesWell(pile, card);
    std::int32_t moves = 0;
    // The lists that make a pile reachable are the first test of accepts:
    // they hold for a card that lies on this pile.
    const bool listed = card.getPile() == &pile;
    static const std::vector<Karte *> none;
    for (std::size_t t = 0; t < allPiles.size(); ++t) {
        Kartenstapel *target = allPiles[t];
        if (!reachable[t])
            continue;
        const bool toGoalPile = target->isGoal != 0;
        const std::vector<Karte *> &uncovered = targetBases[t].front() ? targetBases[t] : none;
        for (Karte *base : targetBases[t]) {
            if (listed ? !acceptsFromListedPile(*target, run, base, uncovered) : !accepts(*target, run, base))
                continue;
            MoveCandidate move;
            move.isMove = true;
            move.sourcePile = const_cast<Kartenstapel *>(&pile);
            move.targetPile = target;
            move.card = &card;
            move.targetCard = base;
            move.movedRun = run;
            if (fromGoal)
                move.weight = toGoalPile ? w.goalToGoal : w.goalToOther;
            else
                move.weight = toGoalPile ? w.toGoal : well ? w.alreadyWell : w.between;
            if ((!fromGoal && toGoalPile) || target->pairs)
                move.direction = 1;
            else if (fromGoal && !toGoalPile)
                move.direction = -1;
            candidates.push_back(std::move(move));
            ++moves;
        }
    }
    return moves;
}

// What each pile offers to land on: its uncovered cards, or null for the
// empty pile.
using PileBases = std::vector<std::vector<Karte *>>;
void addBases(PileBases &bases, const std::vector<Kartenstapel *> &allPiles, const Kartenstapel *except)
{
    bases.clear();
    for (const Kartenstapel *target : allPiles) {
        bases.push_back(target == except ? std::vector<Karte *>() : target->getTopCards());
        if (bases.back().empty())
            bases.back().push_back(nullptr);
    }
}

// `shared`, when given, holds what every pile of `allPiles` offers (a list
// of all the table's moves takes it once for all its piles; a pile never
// gives cards to itself, so its own entry is not read).
std::int32_t addMoves(const Kartenstapel &pile, const std::vector<Kartenstapel *> &allPiles,
                      std::vector<MoveCandidate> &candidates, const Weights &w, const PileBases *shared)
{
    std::int32_t moves = 0;
    // The piles whose lists let this one give them cards at all (what their
    // accept test asks first of any run), and the longest run any of them
    // takes: a run is taken up to one card more than that, which is enough
    // to refuse a longer one, so that a pile of thousands of movable cards
    // does not gather thousands of runs no pile can take.
    std::vector<bool> reachable(allPiles.size(), false);
    std::uint32_t longestTaken = 0;
    for (std::size_t t = 0; t < allPiles.size(); ++t) {
        const Kartenstapel &target = *allPiles[t];
        if (&target == &pile || !target.getRootSlot() ||
            std::find(target.sourcePiles.begin(), target.sourcePiles.end(), pile.getName()) ==
                target.sourcePiles.end() ||
            std::find(pile.targetPiles.begin(), pile.targetPiles.end(), target.getName()) == pile.targetPiles.end())
            continue;
        reachable[t] = true;
        longestTaken = std::max(longestTaken, static_cast<std::uint32_t>(target.acceptRunSize));
    }
    if (std::find(reachable.begin(), reachable.end(), true) == reachable.end())
        return 0;
    const std::int32_t maxAbove = static_cast<std::int32_t>(std::min(pile.getMaxMoveSize(), longestTaken));
    // What each pile offers, taken once for all cards of this one.
    PileBases own;
    for (Karte *card : pile.getCards(true, true)) {
        if (!canPickUp(pile, *card))
            continue;
        if (!shared && own.empty())
            addBases(own, allPiles, &pile);
        moves += addMovesOf(pile, *card, maxAbove, allPiles, reachable, shared ? *shared : own, candidates, w);
    }
    return moves;
}

std::int32_t enumerateWith(const Kartenstapel &pile, const std::vector<Kartenstapel *> &allPiles,
                           std::vector<MoveCandidate> &candidates, const Weights &w, const PileBases *shared)
{
    if (!pile.getRootSlot())
        return 0;
    if (addReveals(pile, candidates, w))
        return 1;
    if (const std::int32_t moves = addMoves(pile, allPiles, candidates, w, shared); moves > 0)
        return moves + 2;
    if (pile.countCards() == 0 && pile.clickOnEmpty != 0) {
        MoveCandidate click;
        click.isEmptyPileClick = true;
        click.sourcePile = const_cast<Kartenstapel *>(&pile);
        click.weight = MoveWeight::kEmptyPileClick;
        candidates.push_back(std::move(click));
        return 2;
    }
    return 0;
}

} // namespace

std::int32_t enumerateMoves(const Kartenstapel &pile, const std::vector<Kartenstapel *> &allPiles,
                            std::vector<MoveCandidate> &candidates, float revealOther, float revealTableau,
                            float toGoal, float goalToOther, float goalToGoal, float between, float alreadyWell)
{
    const Weights w{revealOther, revealTableau, toGoal, goalToOther, goalToGoal, between, alreadyWell};
    return enumerateWith(pile, allPiles, candidates, w, nullptr);
}

std::vector<MoveCandidate> listMoves(const std::vector<Kartenstapel *> &piles, const Kartenstapel *only)
{
    std::vector<MoveCandidate> list;
    const Weights w{MoveWeight::kRevealOther, MoveWeight::kRevealTableau, MoveWeight::kToGoal,
                    MoveWeight::kGoalToOther, MoveWeight::kGoalToGoal,   MoveWeight::kBetween,
                    MoveWeight::kAlreadyWell};
    // Listing moves changes no pile: what each offers is taken once for
    // the moves of all of them.
    PileBases bases;
    if (!only)
        addBases(bases, piles, nullptr);
    for (const Kartenstapel *pile : piles)
        if ((!only || pile == only) && !isAnywherePile(*pile))
            enumerateWith(*pile, piles, list, w, only ? nullptr : &bases);
    std::stable_sort(list.begin(), list.end(),
                     [](const MoveCandidate &a, const MoveCandidate &b) { return a.weight > b.weight; });
    return list;
}

bool hasMoveWith(const std::vector<Kartenstapel *> &piles, Kartenstapel *shuffled, const Kartenstapel *wild,
                 const Kartenstapel *joker)
{
    std::vector<MoveCandidate> scratch;
    const std::vector<Kartenstapel *> alone{shuffled};
    auto moves = [&scratch](const Kartenstapel &from, const std::vector<Kartenstapel *> &to) {
        scratch.clear();
        return enumerateMoves(from, to, scratch, MoveWeight::kRevealOther, MoveWeight::kRevealTableau,
                              MoveWeight::kToGoal, MoveWeight::kGoalToOther, MoveWeight::kGoalToGoal,
                              MoveWeight::kBetween, MoveWeight::kAlreadyWell);
    };
    for (Kartenstapel *other : piles) {
        if (other == shuffled || other == wild || other == joker)
            continue;
        const std::vector<Kartenstapel *> otherAlone{other};
        if (moves(*other, alone) >= 3 || moves(*shuffled, otherAlone) >= 3)
            return true;
    }
    return false;
}

std::vector<Feedback> MoveCandidate::show() const
{
    std::vector<Feedback> effects;
    if (isEmptyPileClick) {
        if (sourcePile) {
            sourcePile->setMark(KartenObjekt::kMarkTip2, tipMarkTime(sourcePile->getStyle()));
            effects.push_back(Feedback::effectOn(L"TIP_EMITTER", *sourcePile));
        }
        return effects;
    }
    if (!card)
        return effects;
    if (isReveal) {
        card->setMark(KartenObjekt::kMarkTip2, tipMarkTime(card->getStyle()));
        effects.push_back(Feedback::effectOn(L"TIP_EMITTER", *card));
        return effects;
    }
    for (const auto &entry : movedRun)
        entry.first->setMark(KartenObjekt::kMarkTip1, tipMarkTime(entry.first->getStyle()));
    card->setMark(KartenObjekt::kMarkTip2, tipMarkTime(card->getStyle()));
    effects.push_back(Feedback::effectOn(L"TIP_EMITTER", *card));
    if (targetPile) {
        targetPile->setMark(KartenObjekt::kMarkTip2, tipMarkTime(targetPile->getStyle()));
        effects.push_back(Feedback::effectOn(L"TIP_EMITTER", *targetPile));
    }
    return effects;
}

} // namespace Solitaire
