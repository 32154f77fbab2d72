// A pile's part of the deal: its deal wishes and the chance reveal.
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Deal.h"

#include "engine/core/math/Random.h"
#include "game/presentation/style/Style.h"

namespace Solitaire {

namespace {

// The rules are passed in rather than read from the wish because the caller may have resolved
// them; `reserved` keeps its null default.
DealWish dealWishOf(const Wunsch &wish, std::int32_t suitRule, std::int32_t valueRule)
{
    DealWish out;
    out.suitRule = suitRule;
    out.valueRule = valueRule;
    out.visible = wish.visible;
    out.key = wish.key;
    out.lock = wish.lock;
    out.wildcardChance = wish.wildcardChance;
    out.jokerChance = wish.jokerChance;
    out.wishId = wish.uniqueId;
    out.userName = wish.userName;
    return out;
}

} // namespace

// Only appends, so several piles can share one list; order follows the slots and the wishes within
// them.
void collectDealWishes(const Kartenstapel &pile, std::vector<DealWish> &list)
{
    for (const Kartenstapel::Anordnung *slot : pile.getSlots()) {
        for (const Wunsch &wish : slot->wishes) {
            // MAX_CARDS compared unsigned: -1 admits every place.
            if (static_cast<std::uint32_t>(wish.place) > static_cast<std::uint32_t>(slot->maxCards))
                continue;
            // Place p lies on cards[p - 1]: place 1 needs one card in the slot and looks at
            // cards[0]. Place 0, a negative place or one beyond the cards has nothing to resolve
            // against, so its rules go on unchanged.
            const bool cardBelow = wish.place > 0 && static_cast<std::size_t>(wish.place) <= slot->cards.size();
            if (!cardBelow) {
                list.push_back(dealWishOf(wish, wish.suitRule, wish.valueRule));
                continue;
            }
            const Karte *below = slot->cards[static_cast<std::size_t>(wish.place) - 1];
            const std::int32_t suitRule = resolveFarbe(wish.suitRule, below->getFarbe());
            const ResolvedWert values =
                resolveWert(wish.valueRule, below->getWert(), pile.wrapLow, pile.wrapHigh, pile.wrapAround, pile.pairs);
            // A count of 0 would drop the wish here without an entry.
            for (int i = 0; i < values.count; ++i)
                list.push_back(dealWishOf(wish, suitRule, values.values[i]));
        }
    }
}

void revealRandomly(Kartenstapel &pile, float globalFactor)
{
    const float chance = pile.makeVisibleChance * globalFactor;
    // Leaving before the loop keeps the generator's sequence untouched.
    if (chance == 0.0f)
        return;
    const float speed = pile.getStyle() ? pile.getStyle()->makeVisibleSpeed : 0.0f;
    // One number is drawn for each listed card whatever the outcome, so the count of draws depends
    // on the list and not on the chance.
    for (Karte *card : pile.getCards(true, false))
        if (chance > Vel3D::randomFloat(0.0f, 1.0f))
            card->setFaceUp(true, speed, 0.0f);
}

} // namespace Solitaire
