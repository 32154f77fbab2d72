// Putting cards and runs on piles, and sending completed pairs to their
// goal pile.
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/RuntimeShuffle.h"
#include "game/cardtable/model/TableModel.h"
#include "game/presentation/style/Style.h"

namespace Solitaire {

namespace {

float layoutSpeed(const Style *style) { return style ? style->anordnenSpeed : 0.0f; }

} // namespace

void Kartenstapel::layoutRoot(float speed)
{
    rebuildLinks();
    layout(speed, {});
}

bool Kartenstapel::addCard(Karte *card, Karte *onCard, bool relayout, bool quiet)
{
    if (!card)
        return false;
    Anordnung *start = entrySlot(onCard);
    // The cards uncovered before this one, for the pair check below.
    const bool pairCheck = !quiet && pairs && !pairGoalPiles.empty();
    const std::vector<Karte *> uncovered = pairCheck && start ? start->getTopCards() : std::vector<Karte *>();
    std::int32_t found = -1;
    Anordnung *slot = start ? start->findSlotForNextCard(found) : nullptr;
    const float speed = layoutSpeed(getStyle());
    if (slot) {
        slot->appendCard(card);
        card->setPile(this);
        card->setChainIndex(slot->depth() + static_cast<std::int32_t>(slot->cards.size()));
        card->markDescriptionChanged();
        descriptionChanged = true;
        card->setScale(scale, speed, 0.0f);
        if (relayout)
            layoutRoot(speed);
    }
    if (!pairCheck || uncovered.empty())
        return slot != nullptr;

    std::vector<std::wstring> goals = pairGoalPiles;
    runtimeShuffle(goals);
    Kartenstapel *goal = nullptr;
    for (const std::wstring &name : goals)
        if ((goal = m_table ? m_table->findPile(name) : nullptr))
            break;
    if (!goal)
        return slot != nullptr;
    Karte *partner = uncovered.front();
    for (Karte *moved : {card, partner}) {
        // A card in this pile's chain leaves it; the new card that found no
        // slot here (it lies on no pile) completes the pair all the same.
        if (moved->getPile() == this) {
            moved->detach(true, true, true);
            if (!removeCard(moved))
                continue;
            rebuildLinks();
            layout(speed, {});
        } else if (moved != card || moved->getPile() != nullptr) {
            continue;
        }
        // A goal pile without room keeps nothing: the card comes back here,
        // so no card is left on no pile.
        if (!goal->addCard(moved, nullptr, true, true))
            addCard(moved, nullptr, true, true);
    }
    card->updateOffsets();
    partner->updateOffsets();
    goal->layout(speed, {});
    layout(speed, {});
    return slot != nullptr;
}

bool Kartenstapel::addCards(const std::vector<std::pair<Karte *, std::int32_t>> &run, Karte *onCard)
{
    if (run.empty() || !rootSlot)
        return false;
    Anordnung *start = entrySlot(onCard);
    // A pair leaves a PAIRS pile at once, so only other piles need room for
    // the whole run.
    const std::int32_t room = start->remainingRoom();
    if (!pairs && room != -1 && static_cast<std::size_t>(room) < run.size())
        return false;
    Karte *below = onCard;
    for (const auto &entry : run) {
        Karte *card = entry.first;
        card->detach(false, true, true);
        addCard(card, below, false, false);
        if (onCard)
            below = card;
    }
    layoutRoot(layoutSpeed(getStyle()));
    return true;
}

void transferCard(Karte &card, Kartenstapel *from, Kartenstapel &to)
{
    if (from) {
        from->removeCard(&card);
        from->rebuildLinks();
    }
    card.detach(true, true, true);
    to.addCard(&card, nullptr, false, true);
    to.rebuildLinks();
    card.updateOffsets();
}

} // namespace Solitaire
