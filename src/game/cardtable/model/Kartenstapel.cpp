/*
 * Builds and runs one pile of the card table as a graph of slots, with rootSlot as the entry for
 * whole-pile queries. define replaces rules and slots and then links the slots by name; without
 * slots addCard finds no place. The pile's place is kept in table units and in card sizes, so a
 * new card set can move it in proportion. Style and card set pass through the same two handlers at
 * construction and on signals, and undo steps the pile and its slots together.
 */
#include "game/cardtable/model/Kartenstapel.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/TableModel.h"
#include "game/presentation/style/HeldRef.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>

namespace Solitaire {

Kartenstapel::Kartenstapel(std::int32_t id) : KartenObjekt(id)
{
    StyleManager &styles = StyleManager::getInstance();
    styles.signalStyle.connect(this, &Kartenstapel::onStyle);
    styles.signalKartenset.connect(this, &Kartenstapel::onKartenset);
    onStyle(styles.getStyle());
    onKartenset(styles.getKartenset());
}

Kartenstapel::~Kartenstapel()
{
    releaseSlots();
    exchangeRef<Kartenset>(cardSet, nullptr);
    exchangeRef<Style>(style, nullptr);
}

// Both members are emptied before the first release, so code reached from a slot's release finds a
// pile without slots instead of half-released ones.
void Kartenstapel::releaseSlots()
{
    std::vector<Anordnung *> old;
    old.swap(slots);
    rootSlot = nullptr;
    for (Anordnung *slot : old)
        slot->release();
}

void Kartenstapel::onStyle(Style *next)
{
    exchangeRef(style, next);
    applyStyle();
}

void Kartenstapel::onKartenset(Kartenset *next)
{
    exchangeRef(cardSet, next);
    applyKartenset();
}

// This and applyKartenset compute slotScale from the style's own factor, not from the old product,
// so either may run first and repeated calls do not multiply up: factor 2 and multiplier 1.5 give
// 3 each time.
void Kartenstapel::applyStyle()
{
    if (!style)
        return;
    slotScale = style->offsetFactor;
    if (cardSet) {
        slotScale.x *= cardSet->offsetMultiplier.x;
        slotScale.y *= cardSet->offsetMultiplier.y;
    }
    jitterScale = style->randomOffset;
    jitterRotation = style->randomRotation;
}

void Kartenstapel::applyKartenset()
{
    if (!cardSet)
        return;
    if (style) {
        slotScale.x = style->offsetFactor.x * cardSet->offsetMultiplier.x;
        slotScale.y = style->offsetFactor.y * cardSet->offsetMultiplier.y;
    }
    // From here position is derived from relativePosition: at relative x 3, going from card width
    // 100 to 120 moves the pile from 300 to 360. A pending place must be divided first, or the old
    // relativePosition would overwrite it.
    cardSize = cardSet->cardSize;
    if (relativePending && cardSize.x != 0.0f && cardSize.y != 0.0f) {
        // POSITION was read before any card size was known.
        relativePosition = D3DXVECTOR2(position.x / cardSize.x, position.y / cardSize.y);
        relativePending = false;
    }
    // A card set without a size leaves the place as it is.
    if (cardSize.x != 0.0f)
        position.x = relativePosition.x * cardSize.x;
    if (cardSize.y != 0.0f)
        position.y = relativePosition.y * cardSize.y;
}

void Kartenstapel::setPosition(const D3DXVECTOR2 &place)
{
    position = place;
    if (cardSize.x != 0.0f)
        relativePosition.x = place.x / cardSize.x;
    if (cardSize.y != 0.0f)
        relativePosition.y = place.y / cardSize.y;
    relativePending = cardSize.x == 0.0f || cardSize.y == 0.0f;
}

void Kartenstapel::setRelativePosition(const D3DXVECTOR2 &relative)
{
    relativePosition = relative;
    position = D3DXVECTOR2(relative.x * cardSize.x, relative.y * cardSize.y);
    relativePending = false;
}

TableBounds Kartenstapel::getBounds()
{
    TableBounds bounds;
    const D3DXVECTOR2 half = cardSize * (scale * 0.5f);
    bounds.left = position.x - half.x;
    bounds.right = position.x + half.x;
    bounds.top = position.y - half.y;
    bounds.bottom = position.y + half.y;
    return bounds;
}

void Kartenstapel::setMark(std::int32_t kind, float time)
{
    KartenObjekt::setMark(kind, time);
    for (Karte *card : getCards(true, true))
        card->setMark(kind, time);
}

Kartenstapel::Anordnung *Kartenstapel::findAnordnung(const std::wstring &name) const
{
    for (Anordnung *slot : slots)
        if (slot->getName() == name)
            return slot;
    return nullptr;
}

Kartenstapel::Anordnung *Kartenstapel::findAnordnungOf(const Karte *card) const
{
    if (!card)
        return nullptr;
    // The card's hint holds while it names a slot of this pile whose place
    // still holds the card (the slot is compared before it is touched: a
    // hint may name a slot that is gone).
    for (Anordnung *slot : slots)
        if (slot == card->slotHint.slot) {
            // Removals may have shortened the slot or shifted its cards, so the place is
            // range-checked and compared before it counts.
            if (card->slotHint.place < slot->cards.size() && slot->cards[card->slotHint.place] == card)
                return slot;
            break;
        }
    // Otherwise every card of the pile is hinted afresh, so that asking for
    // each card of a pile in turn stays linear. The last slots first: a card
    // in two slots keeps the first.
    Anordnung *found = nullptr;
    // Walking backwards lets the earlier entry write last: a card in slots 0 and 2 is hinted to 2,
    // then to 0, and found ends as slot 0 too.
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        for (std::size_t place = (*slot)->cards.size(); place-- > 0;) {
            const Karte *held = (*slot)->cards[place];
            held->slotHint = Karte::SlotHint{*slot, place};
            if (held == card)
                found = *slot;
        }
    return found;
}

Kartenstapel::Anordnung *Kartenstapel::entrySlot(const Karte *onCard) const
{
    if (onCard)
        if (Anordnung *holder = findAnordnungOf(onCard))
            return holder;
    return rootSlot;
}

// While the root slot has a bottom card, that card's target stands for the pile's place, so a card
// still in motion does not make the result drift; the stored position answers only without one.
D3DXVECTOR2 Kartenstapel::getPosition() const
{
    if (rootSlot)
        if (const Karte *card = rootSlot->bottomCard())
            return card->getPosition(false);
    return position;
}

std::vector<Karte *> Kartenstapel::getTopCards() const
{
    return rootSlot ? rootSlot->getTopCards() : std::vector<Karte *>();
}

std::vector<Karte *> Kartenstapel::getCards(bool includeFaceDown, bool includeFaceUp) const
{
    std::vector<Karte *> out;
    if (rootSlot)
        rootSlot->collectCards(out, includeFaceDown, includeFaceUp);
    return out;
}

std::size_t Kartenstapel::countCards() const { return rootSlot ? rootSlot->countCards() : 0; }

std::int32_t Kartenstapel::getRemainingRoom() const { return rootSlot ? rootSlot->remainingRoom() : 0; }

std::vector<Kartenstapel *> Kartenstapel::pilesNamed(const std::wstring &name) const
{
    return m_table ? m_table->getPilesByName(name) : std::vector<Kartenstapel *>();
}

// A name with no pile is not counted, a name listed twice counts twice, and a pile without a root
// slot counts as empty.
std::uint32_t Kartenstapel::countEmptyLinkedPiles() const
{
    std::uint32_t empty = 0;
    for (const std::wstring &name : linkedPiles) {
        const Kartenstapel *linked = m_table ? m_table->findPile(name) : nullptr;
        if (linked && (!linked->rootSlot || linked->countCards() == 0))
            ++empty;
    }
    return empty;
}

std::uint32_t Kartenstapel::getMaxMoveSize() const
{
    if (moveRun < 1)
        return 0;
    // The cast turns a negative moveMaxSize into a huge limit, -1 into 4294967295, so in effect
    // there is none; with moveMaxByEmptyLinked and 3 empty linked piles the result is then 3.
    const std::uint32_t limit = static_cast<std::uint32_t>(moveMaxSize);
    if (moveMaxByEmptyLinked)
        return std::min(limit, countEmptyLinkedPiles());
    return limit;
}

bool Kartenstapel::addCard(Karte *card, Karte *onCard)
{
    if (!card)
        return false;
    Anordnung *from = entrySlot(onCard);
    if (!from)
        return false;
    std::int32_t depth = -1;
    Anordnung *slot = from->findSlotForNextCard(depth);
    if (!slot)
        return false;
    slot->appendCard(card);
    card->setPile(this);
    // Counted after the append, so the new card is included: depth 2 and three cards already in
    // the slot give 2 + 4 = 6.
    card->setChainIndex(depth + static_cast<std::int32_t>(slot->cards.size()));
    descriptionChanged = true;
    return true;
}

// The first slot that gives the card up ends the search; if none does, the card's pile and the
// tooltip flag stay as they were.
bool Kartenstapel::removeCard(Karte *card)
{
    for (Anordnung *slot : slots)
        if (slot->removeCard(card)) {
            card->setPile(nullptr);
            descriptionChanged = true;
            return true;
        }
    return false;
}

void Kartenstapel::rebuildLinks()
{
    if (rootSlot)
        rootSlot->rebuildLinks();
}

// Only gathers: the cards of suit EXTRA stay in the pile, and removing them is left to the caller.
// Without take the first one settles the answer and taken stays untouched.
bool Kartenstapel::collectStars(bool take, std::vector<Karte *> *taken) const
{
    bool found = false;
    for (Karte *card : getCards(true, true)) {
        if (!card->isExtraCard())
            continue;
        found = true;
        if (!take)
            return true;
        if (taken)
            taken->push_back(card);
    }
    return found;
}

// ---- the record ----

void Kartenstapel::define(const PileDefinition &definition)
{
    if (definition.definedName)
        setName(*definition.definedName);
    definedAt = definition.definedAt;
    userName = definition.userName;
    static_cast<PileRules &>(*this) = definition.rules;
    // The place: given in table units (kept in card sizes once the card
    // size is known), else in card sizes.
    if (definition.rules.relativePending)
        setPosition(definition.rules.position);
    else
        setRelativePosition(definition.rules.relativePosition);
    releaseSlots();
    for (const SlotDefinition &keys : definition.slots)
        slots.push_back(new Anordnung(keys, this));
    if (definition.rootSlot >= 0 && static_cast<std::size_t>(definition.rootSlot) < slots.size())
        rootSlot = slots[static_cast<std::size_t>(definition.rootSlot)];
    linkSlots();
    descriptionChanged = true;
}

PileDefinition Kartenstapel::getDefinition() const
{
    PileDefinition definition;
    definition.definedName = getName();
    definition.userName = userName;
    definition.rules = *this;
    definition.definedAt = definedAt;
    for (const Anordnung *slot : slots) {
        // Copies only the SlotDefinition of the slot. The root is recorded as an index because
        // define builds new slots, so a pointer could not carry over.
        definition.slots.push_back(*slot);
        if (slot == rootSlot)
            definition.rootSlot = static_cast<std::int32_t>(definition.slots.size()) - 1;
    }
    return definition;
}

void Kartenstapel::load(const Vel3D::XMLNode &node)
{
    TableModel *table = m_table;
    // Templates are resolved by name through the table, as copies of the source's present
    // definition; without a table or a match the reader gets nullopt.
    define(readPileDefinition(node, [table](const std::wstring &name) -> std::optional<PileDefinition> {
        const Kartenstapel *source = table ? table->findTemplate(name) : nullptr;
        return source ? std::optional<PileDefinition>(source->getDefinition()) : std::nullopt;
    }));
}

void Kartenstapel::linkSlots()
{
    // All lists are cleared before any link is made, since linking a slot also writes to another
    // slot's previous; clearing inside the second loop would wipe links made earlier.
    for (Anordnung *slot : slots) {
        slot->next.clear();
        slot->previous.clear();
    }
    for (Anordnung *slot : slots)
        for (const std::wstring &name : slot->nextNames) {
            Anordnung *following = findAnordnung(name);
            if (!following || std::find(slot->next.begin(), slot->next.end(), following) != slot->next.end())
                continue;
            slot->next.push_back(following);
            following->previous.push_back(slot);
        }
}

// ---- undo ----

Kartenstapel::KartenstapelUndoData::KartenstapelUndoData(Kartenstapel &pile)
    : UndoData(&pile), relativePosition(pile.relativePosition), scale(pile.scale)
{
}

// The place was saved in card sizes, so an undo after a change of card set lands in proportion: 3
// widths are 300 at width 100 and 360 at width 120.
void Kartenstapel::KartenstapelUndoData::restore()
{
    Kartenstapel &pile = *static_cast<Kartenstapel *>(owner);
    pile.setRelativePosition(relativePosition);
    pile.scale = scale;
    pile.descriptionChanged = true;
}

void Kartenstapel::saveState()
{
    UndoObjekt::saveState();
    appendSnapshot(new KartenstapelUndoData(*this));
    for (Anordnung *slot : slots)
        slot->saveState();
}

void Kartenstapel::truncateHistory(std::int32_t n)
{
    UndoObjekt::truncateHistory(n);
    for (Anordnung *slot : slots)
        slot->truncateHistory(n);
}

// Slots keep histories of their own and must take the same step as the pile, or cards and place
// would come from different moments; the result is the pile's step alone.
std::int32_t Kartenstapel::stepHistory(std::int32_t delta)
{
    const std::int32_t moved = UndoObjekt::stepHistory(delta);
    for (Anordnung *slot : slots)
        slot->stepHistory(delta);
    return moved;
}

} // namespace Solitaire
