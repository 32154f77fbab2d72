// The accept test of a pile, the in-place test and the shuffle's choice of
// cards, and the tutorial's allowed lists of the card table.
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>

namespace Solitaire {

namespace {

// Exact match. An empty list contains nothing, so callers for whom empty means "no restriction"
// must test for that first.
bool contains(const std::vector<std::wstring> &names, const std::wstring &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool sendsAnywhere(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
           pile.pileType == STAPEL_WILDCARD_JOKER;
}

} // namespace

// Decides whether the run may be put here, from cheap tests to the rules: size, source pile, room,
// then suit and value. With onCard the run must fit that card; without it, any uncovered card of
// the pile will do.
bool Kartenstapel::accepts(const Karte::Run &run, const Karte *onCard) const
{
    const std::size_t n = run.size();
    // The casts make a negative acceptRunSize a huge number, so -1 sets no upper limit.
    if (n == 0 || !rootSlot || n > static_cast<std::uint32_t>(acceptRunSize) ||
        n < static_cast<std::uint32_t>(minAcceptRunSize))
        return false;

    Karte *first = run.front().first;
    const Kartenstapel *source = first->getPile();
    bool fromAnywherePile = false;
    if (source == this) {
        // Within its own pile a run can only move onto a particular card.
        if (!onCard)
            return false;
    } else if (source) {
        // Both piles must agree: this one lists the source, and the source lists this one. A run
        // whose first card has no pile skips this test.
        if (!contains(sourcePiles, source->getName()) || !contains(source->targetPiles, getName()))
            return false;
        fromAnywherePile = sendsAnywhere(*source);
    }

    // Room is checked for every source: a run that does not fit would leave
    // cards on no pile.
    if (!pairs) {
        // A negative room means no limit; a room of 2 refuses a run of 3.
        const std::int32_t room = getRemainingRoom();
        if (room >= 0 && static_cast<std::size_t>(room) < n)
            return false;
    }
    if (fromAnywherePile)
        return true;

    const std::vector<Karte *> uncovered = getTopCards();
    std::vector<Karte *> bases = uncovered;
    if (onCard) {
        // The target must lie uncovered and cannot be the run's own first card.
        if (onCard == first || std::find(uncovered.begin(), uncovered.end(), onCard) == uncovered.end())
            return false;
        if (onCard->isJoker())
            return true;
        bases.assign(1, const_cast<Karte *>(onCard));
    }
    // A joker leading the run fits on any base, and the cards behind it are not checked.
    if (first->isJoker())
        return true;

    bool fullRun = false;
    // Three cases: with a face-up card uncovered, a base must fit; with only face-down ones the
    // run is refused; with none uncovered the rules for an empty pile decide.
    const bool anyFaceUp = std::any_of(uncovered.begin(), uncovered.end(), [](Karte *c) { return c->isFaceUp(); });
    if (anyFaceUp) {
        const bool fits = std::any_of(bases.begin(), bases.end(), [&](Karte *base) {
            return base->isJoker() ||
                   (!base->isLocked() && matchesRule(*base, first, acceptSuitRule, acceptValueRule, fullRun, run));
        });
        if (!fits)
            return false;
    } else if (!uncovered.empty()) {
        return false;
    } else if (!matchesRule(*first, nullptr, acceptSuitRuleEmpty, acceptValueRuleEmpty, fullRun, run)) {
        return false;
    }

    // Checks neighbours within the run: three cards give the pairs 0-1 and 1-2, a single card
    // gives none.
    if (acceptRunCheck)
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (run[i].first->isLocked() ||
                !matchesRule(*run[i].first, run[i + 1].first, acceptSuitRule, acceptValueRule, fullRun, run))
                return false;
    return true;
}

// With at least two cards in the first collected run, every neighbouring pair must follow the
// accept rules. Otherwise the card is tested against the second card of the other run, and with no
// such card it is not in sequence.
bool Kartenstapel::isCardInSequence(const Karte &constCard) const
{
    Karte &card = const_cast<Karte &>(constCard);
    bool fullRun = false;
    const Karte::Run run = card.collectLinked(true, 0, -1);
    if (run.size() >= 2) {
        for (std::size_t i = 0; i + 1 < run.size(); ++i)
            if (!matchesRule(*run[i].first, run[i + 1].first, acceptSuitRule, acceptValueRule, fullRun, run))
                return false;
        return true;
    }
    const Karte::Run below = card.collectLinked(true, 1, 0);
    return below.size() >= 2 && matchesRule(*below[1].first, &card, acceptSuitRule, acceptValueRule, fullRun, below);
}

std::vector<Karte *> Kartenstapel::getShuffleCards() const
{
    // The mode's flags come in pairs. The first pair picks face-down and face-up cards; in the two
    // later pairs, setting both flags or neither means no filter.
    std::vector<Karte *> cards = getCards((shuffleMode & MM_VERDECKT) != 0, (shuffleMode & MM_SICHTBAR) != 0);
    auto keepOnly = [&cards](bool wanted, auto test) {
        std::erase_if(cards, [&](Karte *c) { return test(*c) != wanted; });
    };
    const bool movable = (shuffleMode & MM_VERSCHIEBBAR) != 0, fixed = (shuffleMode & MM_NICHT_VERSCHIEBBAR) != 0;
    // With only one flag set, its value is also the wanted result: movable keeps the cards that
    // can be picked up, fixed the others.
    if (movable != fixed)
        keepOnly(movable, [this](const Karte &c) { return canPickUp(c); });
    const bool inPlace = (shuffleMode & MM_ACCEPTED) != 0, outOfPlace = (shuffleMode & MM_NICHT_ACCEPTED) != 0;
    if (inPlace != outOfPlace)
        keepOnly(inPlace, [this](const Karte &c) { return isCardInSequence(c); });
    return cards;
}

bool Kartenmanager::isCardAllowed(const Karte *card) const
{
    // No card, or an empty list, means no restriction.
    return !card || allowedCards.empty() || contains(allowedCards, card->getUserName());
}

bool Kartenmanager::isPileAllowed(const Kartenstapel *pile) const
{
    return !pile || allowedPiles.empty() || contains(allowedPiles, pile->getUserName());
}

std::vector<KartenObjekt *> Kartenmanager::findObjectsByUserName(const std::vector<std::wstring> &names) const
{
    // Piles come first, then cards, each in the table's order and not in that of the names.
    // Objects sharing a name are all found, and an empty list of names finds nothing.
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
