#include "game/cardtable/model/Anordnung.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

bool contains(const std::vector<const Kartenstapel::Anordnung *> &visited, const Kartenstapel::Anordnung *slot)
{
    return std::find(visited.begin(), visited.end(), slot) != visited.end();
}

enum class WalkOrder { BreadthFirst, DepthFirst };

// Calls visit(slot) for `start` and every slot reachable from it over NEXT,
// each once, breadth first or depth first (a slot's NEXT slots in their
// order); stops when visit returns false. A NEXT list that loops back or
// names a slot twice never makes the walk endless.
template <class Slot, class Visit>
void walkChain(Slot *start, WalkOrder order, Visit visit)
{
    // Most piles are one slot: the move lists walk them all the time.
    if (start->next.empty()) {
        visit(*start);
        return;
    }
    std::vector<const Kartenstapel::Anordnung *> visited;
    // Breadth first takes from the front (head), depth first from the back.
    std::vector<Slot *> pending{start};
    std::size_t head = 0;
    const bool breadthFirst = order == WalkOrder::BreadthFirst;
    while (head < pending.size()) {
        Slot *slot = breadthFirst ? pending[head++] : pending.back();
        if (!breadthFirst)
            pending.pop_back();
        if (contains(visited, slot))
            continue;
        visited.push_back(slot);
        if (!visit(*slot))
            return;
        if (breadthFirst)
            pending.insert(pending.end(), slot->next.begin(), slot->next.end());
        else
            pending.insert(pending.end(), slot->next.rbegin(), slot->next.rend());
    }
}

} // namespace

Kartenstapel::Anordnung::Anordnung(const SlotDefinition &keys, Kartenstapel *owner)
    : SlotDefinition(keys), pile(owner)
{
    if (keys.definedName)
        setName(*keys.definedName);
}

Kartenstapel::Anordnung::~Anordnung() = default;

bool Kartenstapel::Anordnung::hasRoom() const
{
    return maxCards == -1 || static_cast<std::int64_t>(cards.size()) < maxCards;
}

Kartenstapel::Anordnung *Kartenstapel::Anordnung::findSlotForNextCard(std::int32_t &depthOut)
{
    // The common case, a first slot with room, needs no walk.
    if (previous.empty() && hasRoom()) {
        depthOut = static_cast<std::int32_t>(cards.size());
        return this;
    }
    std::vector<const Anordnung *> visited;
    return findSlotFrom(depthOut, visited);
}

Kartenstapel::Anordnung *Kartenstapel::Anordnung::findSlotFrom(std::int32_t &depthOut,
                                                              std::vector<const Anordnung *> &visited)
{
    depthOut = -1;
    if (contains(visited, this))
        return nullptr;
    visited.push_back(this);
    for (const Anordnung *before : previous)
        if (before->hasRoom())
            return nullptr;
    if (hasRoom()) {
        depthOut = static_cast<std::int32_t>(cards.size());
        return this;
    }
    Anordnung *best = nullptr;
    std::int32_t bestDepth = -1;
    for (Anordnung *following : next) {
        std::int32_t d = -1;
        Anordnung *found = following->findSlotFrom(d, visited);
        if (found && (!best || d < bestDepth)) {
            best = found;
            bestDepth = d;
        }
    }
    if (best)
        depthOut = bestDepth + static_cast<std::int32_t>(cards.size());
    return best;
}

std::int32_t Kartenstapel::Anordnung::remainingRoom() const
{
    std::int64_t room = 0;
    walkChain(this, WalkOrder::BreadthFirst, [&room](const Anordnung &slot) {
        if (slot.maxCards == -1)
            room = -1;
        else
            room += std::max<std::int64_t>(0, slot.maxCards - static_cast<std::int64_t>(slot.cards.size()));
        return room != -1;
    });
    return static_cast<std::int32_t>(std::min<std::int64_t>(room, 0x7fffffff));
}

Karte *Kartenstapel::Anordnung::topCard() const
{
    std::vector<const Anordnung *> visited;
    const Anordnung *slot = this;
    while (slot && !contains(visited, slot)) {
        visited.push_back(slot);
        if (!slot->cards.empty())
            return slot->cards.back();
        slot = slot->previous.empty() ? nullptr : slot->previous.front();
    }
    return nullptr;
}

Karte *Kartenstapel::Anordnung::bottomCard() const
{
    Karte *bottom = nullptr;
    walkChain(this, WalkOrder::BreadthFirst, [&bottom](const Anordnung &slot) {
        bottom = slot.cards.empty() ? nullptr : slot.cards.front();
        return !bottom;
    });
    return bottom;
}

std::int32_t Kartenstapel::Anordnung::depth() const
{
    // depth(s) = max over previous p of depth(p) + places used by p. Memoised;
    // a slot met again while its own depth is being computed (a loop) adds 0.
    // A slot with nothing before it (nearly all) is asked once per card dealt.
    if (previous.empty())
        return 0;
    std::vector<std::pair<const Anordnung *, std::int32_t>> known;
    std::vector<const Anordnung *> inProgress;
    auto lookup = [&known](const Anordnung *slot) -> const std::int32_t * {
        for (const auto &entry : known)
            if (entry.first == slot)
                return &entry.second;
        return nullptr;
    };
    // Explicit stack: each frame is a slot and the index of the next previous
    // slot to look at.
    std::vector<std::pair<const Anordnung *, std::size_t>> stack{{this, 0}};
    std::vector<std::int32_t> partial{0};
    inProgress.push_back(this);
    while (!stack.empty()) {
        auto &[slot, index] = stack.back();
        if (index < slot->previous.size()) {
            const Anordnung *before = slot->previous[index++];
            if (const std::int32_t *d = lookup(before)) {
                partial.back() = std::max(partial.back(), *d + static_cast<std::int32_t>(before->jitterOffsets.size()));
            } else if (contains(inProgress, before)) {
                partial.back() = std::max(partial.back(), static_cast<std::int32_t>(before->jitterOffsets.size()));
            } else {
                inProgress.push_back(before);
                stack.emplace_back(before, 0);
                partial.push_back(0);
            }
            continue;
        }
        const std::int32_t done = partial.back();
        const Anordnung *finished = slot;
        known.emplace_back(finished, done);
        inProgress.erase(std::find(inProgress.begin(), inProgress.end(), finished));
        stack.pop_back();
        partial.pop_back();
        if (!stack.empty())
            partial.back() =
                std::max(partial.back(), done + static_cast<std::int32_t>(finished->jitterOffsets.size()));
    }
    return *lookup(this);
}

namespace {

// One count for every walk: each instance of the template below would
// otherwise count from 0 on its own, and two walks could share a mark.
std::uint64_t nextWalkMark()
{
    thread_local std::uint64_t lastMark = 0;
    return ++lastMark;
}

// Calls take(card) for every card of the chain from `start`, depth first,
// each card once (a card met twice, or one already in `listed`, is passed
// over): each card met carries the walk's mark.
template <class Take>
void forEachCardOnce(const Kartenstapel::Anordnung *start, const std::vector<Karte *> &listed, Take take)
{
    const std::uint64_t mark = nextWalkMark();
    for (const Karte *card : listed)
        card->walkMark = mark;
    walkChain(start, WalkOrder::DepthFirst, [&](const Kartenstapel::Anordnung &slot) {
        for (Karte *card : slot.cards) {
            if (card->walkMark == mark)
                continue;
            card->walkMark = mark;
            take(card);
        }
        return true;
    });
}

} // namespace

void Kartenstapel::Anordnung::collectCards(std::vector<Karte *> &out, bool includeFaceDown, bool includeFaceUp) const
{
    if (includeFaceDown && includeFaceUp)
        forEachCardOnce(this, out, [&out](Karte *card) { out.push_back(card); });
    else if (includeFaceDown || includeFaceUp)
        forEachCardOnce(this, out, [&](Karte *card) {
            if (card->isFaceUp() ? includeFaceUp : includeFaceDown)
                out.push_back(card);
        });
}

std::vector<Karte *> Kartenstapel::Anordnung::getTopCards() const
{
    // Listed first and asked afterwards: what a card has above it is found
    // by a walk of its own, which must not run inside this one. The move
    // lists ask this for every pile and run they weigh, so the list borrows
    // the thread's scratch space (a nested call finds it taken and makes
    // its own).
    thread_local std::vector<Karte *> scratch;
    std::vector<Karte *> all;
    all.swap(scratch);
    all.clear();
    forEachCardOnce(this, {}, [&all](Karte *card) { all.push_back(card); });
    std::vector<Karte *> top;
    for (Karte *card : all)
        if (card->getCardsAbove().empty())
            top.push_back(card);
    scratch.swap(all);
    return top;
}

std::size_t Kartenstapel::Anordnung::countCards() const
{
    std::size_t count = 0;
    forEachCardOnce(this, {}, [&count](Karte *) { ++count; });
    return count;
}

void Kartenstapel::Anordnung::appendCard(Karte *card)
{
    cards.push_back(card);
    while (jitterOffsets.size() < cards.size()) {
        const float x = Vel3D::randomFloat(-1.0f, 1.0f);
        const float y = Vel3D::randomFloat(-1.0f, 1.0f);
        jitterOffsets.emplace_back(x, y);
        jitterRotations.push_back(Vel3D::randomFloat(-1.0f, 1.0f));
    }
}

bool Kartenstapel::Anordnung::removeCard(Karte *card)
{
    auto it = std::find(cards.begin(), cards.end(), card);
    if (it == cards.end())
        return false;
    cards.erase(it);
    return true;
}

void Kartenstapel::Anordnung::rebuildLinks()
{
    walkChain(this, WalkOrder::DepthFirst, [](Anordnung &slot) {
        const std::int32_t base = slot.depth();
        for (std::size_t a = 0; a < slot.cards.size(); ++a) {
            Karte *card = slot.cards[a];
            if (a == 0)
                for (Anordnung *before : slot.previous)
                    if (Karte *below = before->cards.empty() ? nullptr : before->cards.back())
                        below->linkAbove(card);
            if (a + 1 < slot.cards.size())
                card->linkAbove(slot.cards[a + 1]);
            else
                for (Anordnung *following : slot.next)
                    if (!following->cards.empty())
                        card->linkAbove(following->cards.front());
            card->setChainIndex(static_cast<std::int32_t>(a) + base);
        }
        return true;
    });
}

const Wunsch *Kartenstapel::Anordnung::wishForNextCard() const
{
    const std::int32_t place = static_cast<std::int32_t>(cards.size());
    for (const Wunsch &wish : wishes)
        if (wish.place == place)
            return &wish;
    return nullptr;
}

// ---- undo snapshot ----

Kartenstapel::Anordnung::AnordnungUndoData::AnordnungUndoData(Anordnung &slot)
    : UndoData(&slot), cards(slot.cards), fillRatio(slot.fillRatio)
{
}

void Kartenstapel::Anordnung::AnordnungUndoData::restore()
{
    Anordnung &slot = *static_cast<Anordnung *>(owner);
    slot.cards = cards;
    slot.fillRatio = fillRatio;
}

void Kartenstapel::Anordnung::saveState()
{
    UndoObjekt::saveState();
    appendSnapshot(new AnordnungUndoData(*this));
}

} // namespace Solitaire
