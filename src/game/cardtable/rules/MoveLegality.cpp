// The rule test of a pair of cards, the pick-up test and the accept test of
// a pile, the in-place test and the shuffle's choice of cards.
#include "game/cardtable/rules/MoveLegality.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Kartenstapel.h"

#include <algorithm>

namespace Solitaire {

namespace {

bool isBlack(std::int32_t suit) { return !isRedSuit(suit); }

bool wrapping(const Kartenstapel &pile)
{
    return pile.wrapAround && pile.wrapLow != WRAP_NONE && pile.wrapHigh != WRAP_NONE;
}

// A run of exactly 13 cards whose ranks step by `step` from `first`.
bool isFullRun(const Karte::Run &run, std::int32_t first, std::int32_t step)
{
    if (run.size() != 13)
        return false;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (run[i].first->getWert() != first + step * static_cast<std::int32_t>(i))
            return false;
    return true;
}

// The suit rule for the lower suit ls and the upper suit us (pair: two
// cards, else the lower card alone).
bool matchesSuit(std::int32_t suitRule, std::int32_t ls, std::int32_t us, bool pair)
{
    switch (suitRule) {
    case FARBE_KREUZ:
    case FARBE_KARO:
    case FARBE_PIK:
    case FARBE_HERZ:
        return ls == suitRule;
    case FARBE_EXTRA:
    case FR_ALLES:
        return true;
    case FR_ROT:
        return isRedSuit(ls);
    case FR_SCHWARZ:
        return isBlack(ls);
    case FR_ALLE_SELBE:
    case FR_VORHERIGE_FARBE:
        return !pair || isRedSuit(ls) == isRedSuit(us);
    case FR_ALLE_WECHSEL:
        return !pair || isRedSuit(ls) != isRedSuit(us);
    case FR_ROT_SCHWARZ:
        return !pair || (isBlack(us) ? isRedSuit(ls) : isBlack(ls));
    case FR_VORHERIGE:
        return !pair || ls == us;
    default: // FR_NICHTS and unknown codes
        return false;
    }
}

// The value rule of a PAIRS pile: the ranks lv and uv (counted from 1) add up.
bool matchesPairValue(std::int32_t valueRule, std::int32_t lv, std::int32_t uv)
{
    const std::int32_t sum = lv + 1 + uv + 1;
    if (valueRule == WR_ALLES)
        return true;
    if (valueRule == WR_VORHERIGE)
        return lv == uv;
    if (valueRule >= WERT_ASS && valueRule <= WERT_KOENIG)
        return sum == valueRule + 1;
    if (valueRule >= WR_G_FIRST && valueRule <= WR_LAST) {
        const std::int32_t t = valueRule - WR_G_FIRST;
        const bool lowAbove = lv >= t, upAbove = uv >= t;
        if (lowAbove && upAbove)
            return true;
        if (lowAbove != upAbove)
            return false;
        return sum == t + 1;
    }
    return false;
}

// The value rule for the lower value lv and the upper value uv.
bool matchesValue(const Kartenstapel &pile, std::int32_t valueRule, std::int32_t lv, std::int32_t uv, bool pair,
                  bool &fullRunSeen, const Karte::Run &run)
{
    if (valueRule >= WERT_ASS && valueRule <= WERT_KOENIG)
        return uv == valueRule;
    if (valueRule >= WR_K_FIRST && valueRule <= WR_LAST)
        return true; // the k and g rules bind only pairs
    const bool wraps = wrapping(pile);
    const std::int32_t low = pile.wrapLow, high = pile.wrapHigh;
    switch (valueRule) {
    case WR_ZAHLEN:
        return uv <= 9;
    case WR_FIGUREN:
        return uv >= 10;
    case WR_STAPEL_PLUS:
        fullRunSeen = true;
        return isFullRun(run, 0, 1);
    case WR_STAPEL_MINUS:
        fullRunSeen = true;
        return isFullRun(run, 12, -1);
    case WR_ALLES:
        return true;
    case WR_VORHERIGE:
        return !pair || lv == uv;
    case WR_VORHERIGE_MINUS:
        return !pair || lv == uv + 1 || (wraps && lv == low && uv == high);
    case WR_VORHERIGE_PLUS:
        return !pair || uv == lv + 1 || (wraps && lv == high && uv == low);
    case WR_PLUS_MINUS:
        return !pair || lv - uv == 1 || uv - lv == 1 ||
               (wraps && ((lv == low && uv == high) || (lv == high && uv == low)));
    default: // WR_NICHTS and unknown codes
        return false;
    }
}

bool contains(const std::vector<std::wstring> &names, const std::wstring &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool sendsAnywhere(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
           pile.pileType == STAPEL_WILDCARD_JOKER;
}

// With ONLY_ACTIVE_IF_VERK_LEER: whether a linked pile holds cards.
bool linkedPileHoldsCards(const Kartenstapel &pile)
{
    for (const std::wstring &name : pile.linkedPiles)
        for (const Kartenstapel *other : pile.pilesNamed(name))
            if (other != &pile && other->getRootSlot() && other->countCards() > 0)
                return true;
    return false;
}

// Whether the run may come from where it lies (its source's lists, a drop
// on its own pile onto a card); sets fromAnywhere for wildcard and joker
// piles.
bool mayComeFrom(const Kartenstapel &pile, const Karte &first, const Karte *onCard, bool &fromAnywhere)
{
    const Kartenstapel *source = first.getPile();
    fromAnywhere = false;
    if (source == &pile)
        return onCard != nullptr;
    if (!source)
        return true;
    if (!contains(pile.sourcePiles, source->getName()) || !contains(source->targetPiles, pile.getName()))
        return false;
    fromAnywhere = sendsAnywhere(*source);
    return true;
}

enum class FirstCard { Refused, Fits, TakenAsJoker };

// The card rules of the accept test for the run's first card: on the bases
// (the card dropped on, else the uncovered cards), or on the empty pile. A
// joker on either side is taken without the rest of the run's test.
FirstCard firstCardFits(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard,
                        const std::vector<Karte *> &uncovered, bool &fullRun)
{
    Karte *first = run.front().first;
    if (onCard) {
        if (onCard == first || std::find(uncovered.begin(), uncovered.end(), onCard) == uncovered.end())
            return FirstCard::Refused;
        if (onCard->isJoker())
            return FirstCard::TakenAsJoker;
    }
    if (first->isJoker())
        return FirstCard::TakenAsJoker;
    bool fits = false;
    const bool anyFaceUp = std::any_of(uncovered.begin(), uncovered.end(), [](Karte *c) { return c->isFaceUp(); });
    const auto takes = [&](Karte *base) {
        return base->isJoker() ||
               (!base->isLocked() &&
                matchesRule(pile, *base, first, pile.acceptSuitRule, pile.acceptValueRule, fullRun, run));
    };
    if (anyFaceUp)
        fits = onCard ? takes(const_cast<Karte *>(onCard)) : std::any_of(uncovered.begin(), uncovered.end(), takes);
    else if (uncovered.empty())
        fits = matchesRule(pile, *first, nullptr, pile.acceptSuitRuleEmpty, pile.acceptValueRuleEmpty, fullRun, run);
    return fits ? FirstCard::Fits : FirstCard::Refused;
}

} // namespace

bool matchesRule(const Kartenstapel &pile, const Karte &lower, const Karte *upperCard, std::int32_t suitRule,
                 std::int32_t valueRule, bool &fullRunSeen, const Karte::Run &run)
{
    const Karte &upper = upperCard ? *upperCard : lower;
    const bool pair = upperCard != nullptr;
    const std::int32_t ls = lower.getFarbe(), us = upper.getFarbe();
    if ((ls == FARBE_EXTRA || us == FARBE_EXTRA) && ls != us)
        return false;
    if (!matchesSuit(suitRule, ls, us, pair))
        return false;
    if (pile.pairs)
        return matchesPairValue(valueRule, lower.getWert(), upper.getWert());
    return matchesValue(pile, valueRule, lower.getWert(), upper.getWert(), pair, fullRunSeen, run);
}

bool canPickUp(const Kartenstapel &pile, const Karte &constCard)
{
    Karte &card = const_cast<Karte &>(constCard);
    if (!pile.canMoveRun || card.isLocked())
        return false;
    if (pile.onlyActiveIfLinkedEmpty && linkedPileHoldsCards(pile))
        return false;
    if (!card.isFaceUp())
        return false;
    const std::uint32_t maxMove = pile.getMaxMoveSize();
    if ((pile.moveRun == 1 || pile.moveRun < 0) && maxMove != 0xFFFFFFFFu) {
        // One card more than may move is enough to tell.
        const std::uint32_t limit = maxMove < 0x7FFFFFFFu ? maxMove + 1 : 0xFFFFFFFFu;
        const std::size_t above = card.collectLinked(true, 0, static_cast<std::int32_t>(limit)).size() - 1;
        if (above > maxMove)
            return false;
    }
    if (pile.moveRunCheck) {
        // The run is taken in growing prefixes (the run's order is that of
        // its first cards whatever its length), so that a pair that does
        // not match ends the test without the cards above it; a full run of
        // 13 is always within the first prefix.
        const std::uint32_t wanted = static_cast<std::uint32_t>(pile.moveMaxSize);
        std::size_t checked = 0;
        for (std::uint32_t limit = 16;; limit = limit < 0x40000000u ? limit * 2 : 0xFFFFFFFFu) {
            const std::uint32_t taken = std::min(limit, wanted);
            const Karte::Run run = card.collectLinked(true, 0, static_cast<std::int32_t>(taken));
            bool fullRun = false;
            for (; checked + 1 < run.size(); ++checked) {
                if (!matchesRule(pile, *run[checked].first, run[checked + 1].first, pile.moveSuitRule,
                                 pile.moveValueRule, fullRun, run))
                    return false;
                if (run[checked].first->isLocked())
                    return false;
            }
            if (taken == wanted || run.size() <= taken)
                break;
        }
    }
    return true;
}

namespace {

bool takesRunSize(const Kartenstapel &pile, std::size_t n)
{
    return n != 0 && pile.getRootSlot() && n <= static_cast<std::uint32_t>(pile.acceptRunSize) &&
           n >= static_cast<std::uint32_t>(pile.minAcceptRunSize);
}

// The accept test past its size and source checks.
bool acceptsFrom(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard, bool fromAnywherePile,
                 const std::vector<Karte *> &uncovered)
{
    const std::size_t n = run.size();
    // Room is checked for every source: a run that does not fit would leave
    // cards on no pile.
    if (!pile.pairs) {
        const std::int32_t room = pile.getRemainingRoom();
        if (room >= 0 && static_cast<std::size_t>(room) < n)
            return false;
    }
    if (fromAnywherePile)
        return true;
    bool fullRun = false;
    const FirstCard first = firstCardFits(pile, run, onCard, uncovered, fullRun);
    if (first != FirstCard::Fits)
        return first == FirstCard::TakenAsJoker;
    if (pile.acceptRunCheck)
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (run[i].first->isLocked() || !matchesRule(pile, *run[i].first, run[i + 1].first, pile.acceptSuitRule,
                                                         pile.acceptValueRule, fullRun, run))
                return false;
    return true;
}

} // namespace

bool accepts(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard)
{
    if (!takesRunSize(pile, run.size()))
        return false;
    bool fromAnywherePile = false;
    if (!mayComeFrom(pile, *run.front().first, onCard, fromAnywherePile))
        return false;
    return acceptsFrom(pile, run, onCard, fromAnywherePile, pile.getTopCards());
}

bool acceptsFromListedPile(const Kartenstapel &pile, const Karte::Run &run, const Karte *onCard,
                           const std::vector<Karte *> &uncovered)
{
    if (!takesRunSize(pile, run.size()))
        return false;
    const Kartenstapel *source = run.front().first->getPile();
    return acceptsFrom(pile, run, onCard, source && sendsAnywhere(*source), uncovered);
}

bool isCardInSequence(const Kartenstapel &pile, const Karte &constCard)
{
    Karte &card = const_cast<Karte &>(constCard);
    bool fullRun = false;
    const Karte::Run run = card.collectLinked(true, 0, -1);
    if (run.size() >= 2) {
        for (std::size_t i = 0; i + 1 < run.size(); ++i)
            if (!matchesRule(pile, *run[i].first, run[i + 1].first, pile.acceptSuitRule, pile.acceptValueRule,
                             fullRun, run))
                return false;
        return true;
    }
    const Karte::Run below = card.collectLinked(true, 1, 0);
    return below.size() >= 2 &&
           matchesRule(pile, *below[1].first, &card, pile.acceptSuitRule, pile.acceptValueRule, fullRun, below);
}

std::vector<Karte *> getShuffleCards(const Kartenstapel &pile)
{
    const std::int32_t mode = pile.shuffleMode;
    std::vector<Karte *> cards = pile.getCards((mode & MM_VERDECKT) != 0, (mode & MM_SICHTBAR) != 0);
    auto keepOnly = [&cards](bool wanted, auto test) {
        std::erase_if(cards, [&](Karte *c) { return test(*c) != wanted; });
    };
    const bool movable = (mode & MM_VERSCHIEBBAR) != 0, fixed = (mode & MM_NICHT_VERSCHIEBBAR) != 0;
    if (movable != fixed)
        keepOnly(movable, [&pile](const Karte &c) { return canPickUp(pile, c); });
    const bool inPlace = (mode & MM_ACCEPTED) != 0, outOfPlace = (mode & MM_NICHT_ACCEPTED) != 0;
    if (inPlace != outOfPlace)
        keepOnly(inPlace, [&pile](const Karte &c) { return isCardInSequence(pile, c); });
    return cards;
}

} // namespace Solitaire
