/*
 * Makes and destroys cards, answers for their settled state, links them to their neighbours and
 * saves them for undo. A new card takes its memory from a slot store, joins one shared list of
 * followers and from then on gets changes of card set and style through that list. The settled
 * getters prefer a waiting target to the end of the animation, while the setters ending in Now
 * drop the waiting change and put the value in place at once. An undo snapshot reads through those
 * getters, and restoring it writes the values back without animation.
 */
#include "game/cardtable/model/Karte.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/SlotStore.h"
#include "game/presentation/style/HeldRef.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "signals/sigslot.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Solitaire {

namespace {

// Sets the speed to 1 as well, so a caller that wants another speed has to set it afterwards.
template <class T>
void startAt(CardValue<T> &interpolation, const T &value, bool running)
{
    interpolation.start = value;
    interpolation.end = value;
    interpolation.value = value;
    interpolation.progress = 1.0f;
    interpolation.running = running;
    interpolation.speed = 1.0f;
}

// Never destroyed: a card held past the end of the program still has its store.
SlotStore &cardStore()
{
    static SlotStore *store = new SlotStore(sizeof(Karte));
    return *store;
}

// Snapshots have a store of their own because each store hands out slots of one size.
SlotStore &snapshotStore()
{
    static SlotStore *store = new SlotStore(sizeof(Karte::KartenUndoData));
    return *store;
}

// A request larger than a slot, as a derived class would make, goes to the global heap instead.
void *takeSlot(SlotStore &store, std::size_t bytes)
{
    void *slot = bytes <= store.slotBytes() ? store.allocate() : ::operator new(bytes);
    if (!slot)
        throw std::bad_alloc();
    return slot;
}

// The counterpart of takeSlot: memory the store doesn't take back is freed with the global delete.
// Null is ignored.
void giveSlot(SlotStore &store, void *slot)
{
    if (slot && !store.release(slot))
        ::operator delete(slot);
}

// The names of the cards of a deck, made once: a deck of thousands of cards
// copies a few dozen names instead of putting each one together.
constexpr std::int32_t kNamedValues = 32;

// The table holds 32 names for each suit in suit order, so value 5 of the second suit is at 1 * 32
// + 5 = 37. A suit or value outside the table gives null, and nameOf then puts the name together
// itself.
const std::wstring *namedCard(std::int32_t suit, std::int32_t value)
{
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> all;
        for (std::int32_t s = FARBE_KREUZ; s <= FARBE_EXTRA; ++s)
            for (std::int32_t v = 0; v < kNamedValues; ++v)
                all.push_back(cardName(s, v));
        return all;
    }();
    if (suit < FARBE_KREUZ || suit > FARBE_EXTRA || value < 0 || value >= kNamedValues)
        return nullptr;
    return &names[static_cast<std::size_t>(suit - FARBE_KREUZ) * kNamedValues + static_cast<std::size_t>(value)];
}

// A card's name, given from the names made once where there is one; spare
// holds one put together for the rest until the caller's expression ends.
const std::wstring &nameOf(std::int32_t suit, std::int32_t value, std::wstring &&spare = std::wstring())
{
    if (const std::wstring *name = namedCard(suit, value))
        return *name;
    spare = cardName(suit, value);
    return spare;
}

} // namespace

// The cards follow the style manager's card set and style through one
// connection per signal for all of them: a deal of thousands of cards would
// otherwise make and drop thousands of connections, each a few allocations.
// The cards are linked through themselves, so following costs a card no
// allocation. A style manager made anew (tests make one) is connected when
// the next card is made.
class Karte::StyleFollowers : public sigslot::has_slots<> {
public:
    // Never destroyed: a card held past the end of the program still leaves
    // the list.
    static StyleFollowers &get()
    {
        static StyleFollowers *followers = new StyleFollowers;
        return *followers;
    }

    // Only the first card connects the two signals; later ones find them connected and just go to
    // the head of the list, which needs no walk however many cards there are.
    void add(Karte &card, StyleManager &styles)
    {
        if (!connected_signals().contains(&styles.signalKartenset))
            styles.signalKartenset.connect(this, &StyleFollowers::onKartenset);
        if (!connected_signals().contains(&styles.signalStyle))
            styles.signalStyle.connect(this, &StyleFollowers::onStyle);
        card.nextFollower = first;
        if (first)
            first->previousFollower = &card;
        first = &card;
    }

    // A card without a predecessor is either the head or not in the list; the test against first
    // tells them apart, so removing a card that isn't linked changes nothing.
    void remove(Karte &card)
    {
        if (card.previousFollower)
            card.previousFollower->nextFollower = card.nextFollower;
        else if (first == &card)
            first = card.nextFollower;
        if (card.nextFollower)
            card.nextFollower->previousFollower = card.previousFollower;
        card.previousFollower = card.nextFollower = nullptr;
    }

private:
    void onKartenset(Kartenset *set)
    {
        for (Karte *card = first; card;) {
            // Read before the call, so the walk can go on even if the card leaves the list during
            // it.
            Karte *const next = card->nextFollower;
            card->onKartenset(set);
            card = next;
        }
    }

    void onStyle(Style *style)
    {
        for (Karte *card = first; card;) {
            Karte *const next = card->nextFollower;
            card->onStyle(style);
            card = next;
        }
    }

    Karte *first = nullptr;
};

void *Karte::operator new(std::size_t bytes) { return takeSlot(cardStore(), bytes); }

void Karte::operator delete(void *card) { giveSlot(cardStore(), card); }

void Karte::reserveCards(std::size_t count) { cardStore().reserve(count); }

std::size_t Karte::liveCards() { return cardStore().liveCount(); }

Karte::Karte(std::int32_t suit, std::int32_t value, std::int32_t id, std::int32_t backNumber)
    : KartenObjekt(id, nameOf(suit, value)), value(value), suit(suit), backNumber(backNumber)
{
    startAt(position, D3DXVECTOR2(0, 0), true);
    startAt(alpha, 1.0f, true);
    startAt(rotation, 0.0f, false);
    startAt(scale, 1.0f, true);
    startAt(markOffset, D3DXVECTOR2(0, 0), true);
    // Has to follow startAt, which sets the speed to 1. This is the speed of the swing back to
    // rest until a mark motion brings its own.
    markOffset.speed = 4.0f;
    startAt(markRotation, 0.0f, true);
    markRotation.speed = 4.0f;
    startAt(face, 0.0f, true);
    startAt(lockChannels, D3DXVECTOR4(0, 0, 0, 0), false);
    startAt(keyChannels, D3DXVECTOR4(0, 0, 0, 0), false);

    StyleManager &styles = StyleManager::getInstance();
    StyleFollowers::get().add(*this, styles);
    // The signals report only later changes, so the present card set and style are fetched here by
    // hand.
    onKartenset(styles.getKartenset());
    onStyle(styles.getStyle());
}

Karte::~Karte()
{
    // Leaves the list first, so no change of card set or style can reach a card that is being
    // taken apart.
    StyleFollowers::get().remove(*this);
    unlinkAll();
    exchangeRef<Kartenset>(cardSet, nullptr);
    exchangeRef<Style>(style, nullptr);
}

void Karte::onKartenset(Kartenset *set) { exchangeRef(cardSet, set); }

void Karte::onStyle(Style *next) { exchangeRef(style, next); }

// Uses the shown values, including the wobble of a mark. The edges are those of the unturned card,
// with the angle given beside them: 100 by 140 at scale 0.5 around (200, 200) spans 175 to 225 and
// 165 to 235. Without a card set the size is zero.
TableBounds Karte::getBounds()
{
    TableBounds bounds;
    const D3DXVECTOR2 centre = position.value + markOffset.value;
    D3DXVECTOR2 size = cardSet ? cardSet->cardSize : D3DXVECTOR2(0, 0);
    size *= scale.value;
    bounds.left = centre.x - size.x * 0.5f;
    bounds.right = centre.x + size.x * 0.5f;
    bounds.top = centre.y - size.y * 0.5f;
    bounds.bottom = centre.y + size.y * 0.5f;
    bounds.rotation = rotation.value + markRotation.value;
    return bounds;
}

// With drawn false the answer is where the card will come to rest: the waiting target if a move is
// deferred, otherwise the end of the current move.
D3DXVECTOR2 Karte::getPosition(bool drawn) const
{
    if (drawn)
        return position.value;
    return (pendingFlags & PENDING_POSITION) ? pendingPosition : position.end;
}

void Karte::setPositionNow(const D3DXVECTOR2 &target)
{
    // Only the position's bit goes; other deferred changes keep waiting. If it stayed set, the old
    // move would still start when the delay ends and getPosition would report its target.
    pendingFlags &= static_cast<std::uint8_t>(~PENDING_POSITION);
    startAt(position, target, true);
}

bool Karte::isFaceUp() const
{
    if (pendingFlags & PENDING_FACE)
        return pendingFaceUp;
    return face.end > 0.5f;
}

void Karte::setFaceUpNow(bool up)
{
    pendingFlags &= static_cast<std::uint8_t>(~PENDING_FACE);
    startAt(face, up ? 1.0f : 0.0f, true);
    descriptionChanged = true;
}

float Karte::getSettledRotation() const { return (pendingFlags & PENDING_ROTATION) ? pendingRotation : rotation.end; }
float Karte::getSettledScale() const { return (pendingFlags & PENDING_SCALE) ? pendingScale : scale.end; }
float Karte::getSettledAlpha() const { return (pendingFlags & PENDING_ALPHA) ? pendingAlpha : alpha.end; }
D3DXVECTOR4 Karte::getLock() const { return (pendingFlags & PENDING_LOCK) ? pendingLock : lockChannels.end; }
D3DXVECTOR4 Karte::getKey() const { return (pendingFlags & PENDING_KEY) ? pendingKey : keyChannels.end; }

void Karte::setLockNow(const D3DXVECTOR4 &lock)
{
    pendingFlags &= static_cast<std::uint8_t>(~PENDING_LOCK);
    startAt(lockChannels, lock, false);
}

void Karte::setKeyNow(const D3DXVECTOR4 &key)
{
    pendingFlags &= static_cast<std::uint8_t>(~PENDING_KEY);
    startAt(keyChannels, key, false);
}

// Tests the length of the four channels, so (0, 0, 0, 0) is unlocked and (0, 0, 0.5, 0) is locked.
// A deferred lock counts at once, before it shows.
bool Karte::isLocked() const
{
    const D3DXVECTOR4 l = getLock();
    return std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z + l.w * l.w) > 0.0f;
}

bool Karte::isSelectableSettled() const { return selectableDelay > 0.0f ? pendingSelectable : selectable; }

// A positive time blocks the card now and lets update free it when the time has run out. A time of
// 0 or less frees the card only if no hold is running, so it can't cut one short.
void Karte::holdUnselectable(float seconds)
{
    if (seconds > 0.0f) {
        selectable = false;
        pendingSelectable = true;
        selectableDelay = seconds;
    } else if (!(selectableDelay > 0.0f)) {
        selectable = true;
    }
}

void Karte::setPile(Kartenstapel *next)
{
    pile = next;
    // The name is kept beside the pointer and has to change with it.
    pileName = next ? next->getName() : std::wstring();
    descriptionChanged = true;
}

// Enters the link on both sides: after a.linkAbove(b), b is in a's cardsAbove and a in b's
// cardsBelow. A card is listed once however often it is linked, and null or the card itself is
// ignored.
void Karte::linkAbove(Karte *card)
{
    if (!card || card == this || linking)
        return;
    linking = true;
    if (std::find(cardsAbove.begin(), cardsAbove.end(), card) == cardsAbove.end())
        cardsAbove.push_back(card);
    if (!card->linking && std::find(card->cardsBelow.begin(), card->cardsBelow.end(), this) == card->cardsBelow.end())
        card->cardsBelow.push_back(this);
    linking = false;
}

// Removes both sides of the link; a side that doesn't hold the card stays as it is.
void Karte::unlinkAbove(Karte *card)
{
    if (!card || linking)
        return;
    linking = true;
    cardsAbove.erase(std::remove(cardsAbove.begin(), cardsAbove.end(), card), cardsAbove.end());
    card->cardsBelow.erase(std::remove(card->cardsBelow.begin(), card->cardsBelow.end(), this), card->cardsBelow.end());
    linking = false;
}

void Karte::unlinkAll()
{
    // Taken out first: each unlink edits the lists walked here.
    std::vector<Karte *> below;
    // With the card's own list emptied, unlinkAbove finds nothing to erase on this side and
    // changes only the neighbour's list.
    below.swap(cardsBelow);
    for (Karte *card : below)
        card->unlinkAbove(this);
    std::vector<Karte *> above;
    above.swap(cardsAbove);
    for (Karte *card : above)
        unlinkAbove(card);
}

// ---- undo snapshot ----

void *Karte::KartenUndoData::operator new(std::size_t bytes) { return takeSlot(snapshotStore(), bytes); }

void Karte::KartenUndoData::operator delete(void *snapshot) { giveSlot(snapshotStore(), snapshot); }

// Saves where the card is going, not where it is shown: a snapshot taken during a move holds the
// target of that move.
Karte::KartenUndoData::KartenUndoData(Karte &card)
    : UndoData(&card), belowCount(static_cast<std::uint32_t>(card.cardsBelow.size())),
      aboveCount(static_cast<std::uint32_t>(card.cardsAbove.size())), position(card.getPosition(false)),
      rotation(card.getSettledRotation()), scale(card.getSettledScale()), alpha(card.getSettledAlpha()),
      suit(card.suit), value(card.value), chainIndex(card.chainIndex), faceUp(card.isFaceUp()), pile(card.pile),
      pileName(card.pileName), selectable(card.isSelectableSettled()), lock(card.getLock()), key(card.getKey()),
      wildcard(card.wildcard), joker(card.joker), jokerHomed(card.jokerHomed), drawFlag(card.drawFlag)
{
    // Both lists share one array, the cards below first and those above after them; restore splits
    // it again by the two counts. Up to two neighbours, such as one below and one above, fit into
    // the snapshot itself and need no allocation.
    Karte **out = fewNeighbours;
    if (belowCount + aboveCount > 2) {
        moreNeighbours = std::make_unique<Karte *[]>(belowCount + aboveCount);
        out = moreNeighbours.get();
    }
    out = std::copy(card.cardsBelow.begin(), card.cardsBelow.end(), out);
    std::copy(card.cardsAbove.begin(), card.cardsAbove.end(), out);
}

// Writes only this card's lists. The links agree on both sides again only when the neighbours are
// restored to the same state too.
void Karte::KartenUndoData::restore()
{
    Karte &card = *static_cast<Karte *>(owner);
    Karte *const *saved = neighbours();
    card.cardsBelow.assign(saved, saved + belowCount);
    card.cardsAbove.assign(saved + belowCount, saved + belowCount + aboveCount);
    card.setPositionNow(position);
    // Drops what was still waiting; otherwise it would overwrite the restored values once its
    // delay ended.
    card.pendingFlags = 0;
    startAt(card.rotation, rotation, false);
    startAt(card.scale, scale, true);
    startAt(card.alpha, alpha, true);
    card.suit = suit;
    card.value = value;
    card.chainIndex = chainIndex;
    card.setFaceUpNow(faceUp);
    card.pile = pile;
    // Written directly instead of through setPile, which would take the pile's present name and
    // not the saved one.
    card.pileName = pileName;
    card.selectable = selectable;
    // Ends a running hold, so update can't replace the restored value with pendingSelectable
    // later.
    card.selectableDelay = -1.0f;
    card.setLockNow(lock);
    card.setKeyNow(key);
    card.wildcard = wildcard;
    card.joker = joker;
    card.jokerHomed = jokerHomed;
    card.drawFlag = drawFlag;
    card.descriptionChanged = true;
}

void Karte::saveState()
{
    UndoObjekt::saveState();
    appendSnapshot(new KartenUndoData(*this));
}

} // namespace Solitaire
