#include "../CardTableFixture.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/table/FreeCards.h"
#include "game/cardtable/model/Karte.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

// The free list as the deal's rules say it, step by step with whole lists:
// the cards that pass leave the list in order, one is picked, the others go
// back behind the ones that did not pass; each candidate takes the name.
struct LiteralFreeCards {
    std::vector<int> list;
    std::vector<int> rest, candidates;
    std::map<int, std::wstring> names;

    int takeFirst(const std::function<bool(int)> &passes)
    {
        const auto it = std::find_if(list.begin(), list.end(), passes);
        if (it == list.end())
            return -1;
        const int card = *it;
        list.erase(it);
        return card;
    }
    std::size_t select(const std::function<bool(int)> &passes, const std::wstring &name)
    {
        rest.clear();
        candidates.clear();
        for (int card : list)
            (passes(card) ? candidates : rest).push_back(card);
        for (int card : candidates)
            names[card] = name;
        return candidates.size();
    }
    int take(std::size_t index)
    {
        const int card = candidates[index];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        list = rest;
        list.insert(list.end(), candidates.begin(), candidates.end());
        return card;
    }
    void putBackInFront(int card)
    {
        list = rest;
        list.push_back(card);
        list.insert(list.end(), candidates.begin(), candidates.end());
    }
};

std::uint32_t draw(std::uint32_t below) { return static_cast<std::uint32_t>(Vel3D::runtimeRand()) % below; }

} // namespace

// Random runs of reservations, steps with changing and repeated filters,
// cards put back in front and at the end: the fast list hands out the same
// cards as the literal one, leaves the same order behind and the same user
// names.
TEST_F(CardTableTest, FreeCardsDrawLikeTheLiteralList)
{
    const std::wstring names[] = {L"", L"a", L"b"};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Vel3D::runtimeSrand(seed);
        // Few kinds, so that filters pass many cards and few at once.
        std::vector<std::unique_ptr<Karte>> deck;
        std::vector<Karte *> order;
        const int size = 20 + static_cast<int>(draw(200));
        for (int i = 0; i < size; ++i) {
            deck.push_back(std::make_unique<Karte>(static_cast<std::int32_t>(draw(3)), static_cast<std::int32_t>(draw(4)),
                                                   i, 0));
            order.push_back(deck.back().get());
        }
        auto cardOf = [&](int id) { return deck[static_cast<std::size_t>(id)].get(); };
        auto idOf = [&](const Karte *card) { return card ? card->getId() : -1; };

        FreeCards fast(order);
        LiteralFreeCards literal;
        for (int i = 0; i < size; ++i)
            literal.list.push_back(i);

        // Which kinds (suit * 4 + rank) a filter lets through.
        auto randomFilter = [] {
            const std::uint32_t mask = draw(4) == 0 ? 0xFFF : draw(0x1000);
            return mask;
        };
        auto passesKind = [](std::uint32_t mask, std::int32_t suit, std::int32_t rank) {
            return ((mask >> (suit * 4 + rank)) & 1) != 0;
        };

        std::vector<int> reserved;
        std::optional<std::uint32_t> lastMask;
        for (int r = 0; r < 5; ++r) {
            const std::uint32_t mask = randomFilter();
            const Karte *got = fast.takeFirst([&](std::int32_t s, std::int32_t v) { return passesKind(mask, s, v); });
            const int expected = literal.takeFirst(
                [&](int id) { return passesKind(mask, cardOf(id)->getFarbe(), cardOf(id)->getWert()); });
            ASSERT_EQ(idOf(got), expected) << "seed " << seed;
            if (expected >= 0)
                reserved.push_back(expected);
        }

        for (int step = 0; step < 300 && !fast.empty(); ++step) {
            const std::wstring &name = names[draw(3)];
            if (!reserved.empty() && draw(8) == 0) {
                const int card = reserved.back();
                reserved.pop_back();
                cardOf(card)->setUserName(name);
                literal.names[card] = name;
                fast.append(cardOf(card));
                literal.list.push_back(card);
                continue;
            }
            // Often the filter of the step before, said to be the same: the
            // kinds it answered are not asked again, kinds back since are.
            const bool sameFilter = lastMask && draw(3) != 0;
            const std::uint32_t mask = sameFilter ? *lastMask : randomFilter();
            lastMask = mask;
            const std::size_t count = fast.selectCandidates(
                [&](std::int32_t s, std::int32_t v) { return passesKind(mask, s, v); }, name, sameFilter);
            ASSERT_EQ(count, literal.select([&](int id) {
                return passesKind(mask, cardOf(id)->getFarbe(), cardOf(id)->getWert());
            }, name)) << "seed " << seed << " step " << step;
            if (count == 0)
                continue;
            const std::size_t pick = draw(static_cast<std::uint32_t>(count));
            Karte *card = fast.takeCandidate(pick);
            card->setUserName(name);
            ASSERT_EQ(idOf(card), literal.take(pick)) << "seed " << seed << " step " << step;
            if (draw(10) == 0) {
                fast.putBackInFront(card);
                literal.putBackInFront(card->getId());
            }
        }

        fast.finish();
        for (const auto &[id, name] : literal.names)
            EXPECT_EQ(cardOf(id)->getUserName(), name) << "seed " << seed << " card " << id;

        // What is left, in order: every card passes, the first is taken.
        std::vector<int> left;
        while (fast.selectCandidates([](std::int32_t, std::int32_t) { return true; }, L"") > 0)
            left.push_back(idOf(fast.takeCandidate(0)));
        EXPECT_EQ(left, literal.list) << "seed " << seed;
    }
}
