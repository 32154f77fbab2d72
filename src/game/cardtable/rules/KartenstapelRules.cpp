// The rule test of a pair of cards and the pick-up test of a pile.
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace Solitaire {

namespace {

bool isBlack(std::int32_t suit) { return !isRedSuit(suit); }

// An unset end switches wrapping off even when the flag is on, so the value rules may compare
// ranks with wrapLow and wrapHigh once this holds.
bool wrapping(const Kartenstapel &pile)
{
    return pile.wrapAround && pile.wrapLow != WRAP_NONE && pile.wrapHigh != WRAP_NONE;
}

// A run of exactly 13 cards whose ranks step by `step` from `first`.
bool isFullRun(const Karte::Run &run, std::int32_t first, std::int32_t step)
{
    // A longer run fails too, even if its first 13 cards fit. With first 12 and step -1 the ranks
    // must read 12, 11, down to 0.
    if (run.size() != 13)
        return false;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (run[i].first->getWert() != first + step * static_cast<std::int32_t>(i))
            return false;
    return true;
}

} // namespace

// The result starts with this card at distance 0. The limits count cards gathered in each
// direction, not steps away, and a limit of 0 shuts its direction off.
Karte::Run Karte::collectLinked(bool breadthMode, std::int32_t maxBelow, std::int32_t maxAbove)
{
    Run result{{this, 0}};
    // A negative limit turns into a huge unsigned count: -1 becomes 4294967295, in effect no
    // limit.
    std::uint32_t belowLeft = static_cast<std::uint32_t>(maxBelow);
    std::uint32_t aboveLeft = static_cast<std::uint32_t>(maxAbove);
    // Where each card stands in the result: searched while the run is short,
    // looked up once it is long (a face-up pile of thousands of cards is one
    // run).
    constexpr std::size_t kShortRun = 32;
    std::unordered_map<const Karte *, std::size_t> where;
    // Returns true just when the card is new to the result, and only a new card uses up the
    // direction's allowance.
    auto reach = [&result, &where](Karte *card, std::int32_t distance, std::uint32_t &left) {
        std::size_t at = result.size();
        if (result.size() <= kShortRun) {
            for (std::size_t i = 0; i < result.size() && at == result.size(); ++i)
                if (result[i].first == card)
                    at = i;
        } else {
            // Built once, on the first search past 32 entries; from then on each append must add
            // its card here too, or it could enter the result twice.
            if (where.empty())
                for (std::size_t i = 0; i < result.size(); ++i)
                    where.emplace(result[i].first, i);
            if (const auto found = where.find(card); found != where.end())
                at = found->second;
        }
        if (at < result.size()) {
            result[at].second = std::min(result[at].second, distance);
            return false;
        }
        // Tested after the search, so a known card can still get a shorter distance when the
        // allowance is spent.
        if (left == 0)
            return false;
        result.emplace_back(card, distance);
        if (!where.empty())
            where.emplace(card, result.size() - 1);
        --left;
        return true;
    };
    if (breadthMode) {
        // The result doubles as the work queue: cards appended by reach are visited later in this
        // same loop. Card and distance are copied out first because an append may move the
        // vector's storage.
        for (std::size_t i = 0; i < result.size(); ++i) {
            Karte *card = result[i].first;
            const std::int32_t distance = result[i].second + 1;
            if (maxBelow != 0)
                for (Karte *below : std::vector<Karte *>(card->cardsBelow))
                    reach(below, distance, belowLeft);
            if (maxAbove != 0)
                for (Karte *above : std::vector<Karte *>(card->cardsAbove))
                    reach(above, distance, aboveLeft);
        }
        return result;
    }
    // One queue per direction, taking turns: above first, then below.
    using Queue = std::deque<std::pair<Karte *, std::int32_t>>;
    Queue aboveQueue{{this, 0}}, belowQueue{{this, 0}};
    // Takes one card off the queue and follows its links in that direction alone. Queueing only
    // newly reached cards keeps a card from being expanded twice through different paths.
    auto step = [&reach](Queue &queue, std::vector<Karte *> Karte::*links, std::int32_t max, std::uint32_t &left) {
        if (queue.empty())
            return;
        auto [card, distance] = queue.front();
        queue.pop_front();
        if (max != 0)
            for (Karte *linked : std::vector<Karte *>(card->*links))
                if (reach(linked, distance + 1, left))
                    queue.emplace_back(linked, distance + 1);
    };
    // With one card a above and one card b below, the result reads this, a, b.
    while (!aboveQueue.empty() || !belowQueue.empty()) {
        step(aboveQueue, &Karte::cardsAbove, maxAbove, aboveLeft);
        step(belowQueue, &Karte::cardsBelow, maxBelow, belowLeft);
    }
    return result;
}

// Suit is tested first, then value, so fullRunSeen stays untouched when the suit fails. Without an
// upper card the lower one stands in for both, and rules that compare neighbours pass outside
// PAIRS piles.
bool Kartenstapel::matchesRule(const Karte &lower, const Karte *upperCard, std::int32_t suitRule,
                               std::int32_t valueRule, bool &fullRunSeen, const Karte::Run &run) const
{
    const Karte &upper = upperCard ? *upperCard : lower;
    const bool pair = upperCard != nullptr;
    const std::int32_t ls = lower.getFarbe(), us = upper.getFarbe();
    // The extra suit goes only with itself; a single extra card gets through, since both suits are
    // then its own.
    if ((ls == FARBE_EXTRA || us == FARBE_EXTRA) && ls != us)
        return false;

    // A code outside the tables of RuleCodes.h never passes.
    bool suitOk = false;
    // Fixed suits and colours look at the lower card, whereas the fixed ranks further down look at
    // the upper one.
    switch (suitRule) {
    case FARBE_KREUZ:
    case FARBE_KARO:
    case FARBE_PIK:
    case FARBE_HERZ:
        suitOk = ls == suitRule;
        break;
    case FARBE_EXTRA:
    case FR_ALLES:
        suitOk = true;
        break;
    case FR_ROT:
        suitOk = isRedSuit(ls);
        break;
    case FR_SCHWARZ:
        suitOk = isBlack(ls);
        break;
    case FR_ALLE_SELBE:
    case FR_VORHERIGE_FARBE:
        suitOk = !pair || isRedSuit(ls) == isRedSuit(us);
        break;
    case FR_ALLE_WECHSEL:
        suitOk = !pair || isRedSuit(ls) != isRedSuit(us);
        break;
    // Passes the same pairs as FR_ALLE_WECHSEL, because black is defined as not red.
    case FR_ROT_SCHWARZ:
        suitOk = !pair || (isBlack(us) ? isRedSuit(ls) : isBlack(ls));
        break;
    case FR_VORHERIGE:
        suitOk = !pair || ls == us;
        break;
    default: // FR_NICHTS and unknown codes
        break;
    }
    if (!suitOk)
        return false;

    const std::int32_t lv = lower.getWert(), uv = upper.getWert();
    const bool wraps = wrapping(*this);
    if (pairs) {
        // Ranks are stored from 0, hence the two added ones: ranks 4 and 7 give 5 + 8 = 13, which
        // a valueRule of 12 asks for. A single card is counted twice.
        const std::int32_t sum = lv + 1 + uv + 1;
        if (valueRule == WR_ALLES)
            return true;
        if (valueRule == WR_VORHERIGE)
            return lv == uv;
        if (valueRule >= WERT_ASS && valueRule <= WERT_KOENIG)
            return sum == valueRule + 1;
        // With t at 10, ranks 10 and 12 pass, 3 and 11 fail, and 4 and 5 pass because 5 + 6 is t +
        // 1.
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
    if (valueRule >= WERT_ASS && valueRule <= WERT_KOENIG)
        return uv == valueRule;
    if (valueRule >= WR_K_FIRST && valueRule <= WR_LAST)
        return true; // the k and g rules bind only pairs
    switch (valueRule) {
    case WR_ZAHLEN:
        return uv <= 9;
    case WR_FIGUREN:
        return uv >= 10;
    case WR_STAPEL_PLUS:
        // The pair itself plays no part here: the whole run is judged, and the flag is set even if
        // it fails.
        fullRunSeen = true;
        return isFullRun(run, 0, 1);
    case WR_STAPEL_MINUS:
        fullRunSeen = true;
        return isFullRun(run, 12, -1);
    case WR_ALLES:
        return true;
    case WR_VORHERIGE:
        return !pair || lv == uv;
    // The upper card is one rank lower, such as 6 on 7. Wrapping with low 0 and high 12 also lets
    // 12 lie on 0.
    case WR_VORHERIGE_MINUS:
        return !pair || lv == uv + 1 || (wraps && lv == wrapLow && uv == wrapHigh);
    case WR_VORHERIGE_PLUS:
        return !pair || uv == lv + 1 || (wraps && lv == wrapHigh && uv == wrapLow);
    case WR_PLUS_MINUS:
        return !pair || lv - uv == 1 || uv - lv == 1 ||
               (wraps && ((lv == wrapLow && uv == wrapHigh) || (lv == wrapHigh && uv == wrapLow)));
    default: // WR_NICHTS and unknown codes
        return false;
    }
}

bool Kartenstapel::canPickUp(const Karte &constCard) const
{
    // The cast is needed because collectLinked is not const; it leaves the card and its links
    // unchanged.
    Karte &card = const_cast<Karte &>(constCard);
    if (!canMoveRun || card.isLocked())
        return false;
    if (onlyActiveIfLinkedEmpty) {
        const Kartenmanager &table = Kartenmanager::getInstance();
        for (const std::wstring &name : linkedPiles)
            for (const Kartenstapel *other : table.getPilesByName(name))
                if (other != this && other->getRootSlot() && other->countCards() > 0)
                    return false;
    }
    if (!card.isFaceUp())
        return false;
    const std::uint32_t maxMove = getMaxMoveSize();
    if ((moveRun == 1 || moveRun < 0) && maxMove != 0xFFFFFFFFu) {
        // One card more than may move is enough to tell.
        const std::uint32_t limit = maxMove < 0x7FFFFFFFu ? maxMove + 1 : 0xFFFFFFFFu;
        const std::size_t above = card.collectLinked(true, 0, static_cast<std::int32_t>(limit)).size() - 1;
        if (above > maxMove)
            return false;
    }
    if (moveRunCheck) {
        // The run is taken in growing prefixes (the run's order is that of
        // its first cards whatever its length), so that a pair that does
        // not match ends the test without the cards above it; a full run of
        // 13 is always within the first prefix.
        const std::uint32_t wanted = static_cast<std::uint32_t>(moveMaxSize);
        // Kept across prefixes so that no pair is tested twice. With 40 cards above, the prefixes
        // hold 17, 33 and 41 cards and the pairs resume at 16 and 32.
        std::size_t checked = 0;
        for (std::uint32_t limit = 16;; limit = limit < 0x40000000u ? limit * 2 : 0xFFFFFFFFu) {
            const std::uint32_t taken = std::min(limit, wanted);
            const Karte::Run run = card.collectLinked(true, 0, static_cast<std::int32_t>(taken));
            bool fullRun = false;
            for (; checked + 1 < run.size(); ++checked) {
                if (!matchesRule(*run[checked].first, run[checked + 1].first, moveSuitRule, moveValueRule, fullRun,
                                 run))
                    return false;
                if (run[checked].first->isLocked())
                    return false;
            }
            // A prefix holds the card itself plus up to `taken` others, so a size of `taken` or
            // less means the run has ended.
            if (taken == wanted || run.size() <= taken)
                break;
        }
    }
    return true;
}

} // namespace Solitaire
