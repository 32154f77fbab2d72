// One layout slot of a pile (Kartenstapel::Anordnung).
//
// A slot holds the cards of one part of a pile, bottom first; its keys
// (SlotDefinition: where the cards go, position, deltas per face state, an
// optional spline, centre modes, how many it takes, maxCards -1 no limit)
// are those of the game definition. Slots of a pile form a chain through
// NEXT: `next` are the follow-on slots, `previous` the slots whose NEXT
// names this one. The pile owns its slots (one reference each); a slot owns
// its wishes and shares its spline with the other slots made from the same
// record, never its cards.
//
// Chain walks (cards of the chain, the slot for the next card, the room left,
// the top card, the links) keep a visited set: a slot reached twice is not
// walked again, so a NEXT list that loops back ends every walk. The walks
// along NEXT go through one walker (Anordnung.cpp).
#pragma once

#include "game/cardtable/definition/SlotDefinition.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/UndoObjekt.h"

#include <string>
#include <vector>

namespace Solitaire {

class Kartenstapel::Anordnung : public UndoObjekt, public Vel3D::NamedObject, public SlotDefinition {
public:
    class AnordnungUndoData : public UndoData {
    public:
        explicit AnordnungUndoData(Anordnung &slot);
        void restore() override;
        std::vector<Karte *> cards;
        float fillRatio;
    };

    // A slot of `pile` with the keys of the record (named by its NAME, else
    // by its object's number): no cards, no jitter, no resolved next or
    // previous slots.
    Anordnung(const SlotDefinition &keys, Kartenstapel *pile);
    ~Anordnung() override;

    void saveState() override;

    // The slot of the chain from here that takes the next card and its
    // depth; null (depth -1) when the chain is full or a previous slot is not.
    Anordnung *findSlotForNextCard(std::int32_t &depth);
    // Free places of the chain from here (-1 unlimited).
    std::int32_t remainingRoom() const;
    // The card the next card lands on: the last card, else that of the first
    // previous slot, and so on; null at the start of the chain.
    Karte *topCard() const;
    // Breadth first along next: the first card of the first slot with cards.
    Karte *bottomCard() const;
    // Over the previous slots: the largest depth + places used; 0 without.
    std::int32_t depth() const;
    // The cards of the chain from here, depth first, each once.
    void collectCards(std::vector<Karte *> &out, bool includeFaceDown, bool includeFaceUp) const;
    // Uncovered cards of the chain from here, in slot order.
    std::vector<Karte *> getTopCards() const;
    // The cards of this slot and all its follow-on slots.
    std::size_t countCards() const;
    // Appends a card at the next place (with its jitter values).
    void appendCard(Karte *card);
    bool removeCard(Karte *card);
    // Links the cards of the chain from here with their neighbours.
    void rebuildLinks();

    // The wish for the card that comes next in this slot, or null.
    const Wunsch *wishForNextCard() const;

    // ---- layout (KartenstapelLayout.cpp) ----
    // Moves and turns the slot's cards (but the excluded ones) to their
    // places at `speed`.
    void layoutCards(float speed, const std::vector<Karte *> &excluded);
    // Where the slot's cards are placed from: the pile's position without
    // previous slots, else a point of the previous slots' end points chosen
    // by the centre modes.
    D3DXVECTOR2 anchor() const;
    // Offset (x, y, rotation) of the card at `place` when the slot lays out
    // `count` places.
    D3DXVECTOR3 cardOffset(std::int32_t place, std::int32_t count) const;
    // Where a card after the slot's last card would go (no jitter).
    D3DXVECTOR2 endPoint() const;

    // The slot's state.
    std::vector<Karte *> cards;
    std::vector<D3DXVECTOR2> jitterOffsets;
    std::vector<float> jitterRotations;
    std::vector<Anordnung *> next;
    std::vector<Anordnung *> previous;
    Kartenstapel *pile;
    float fillRatio = 0.0f;

private:
    bool hasRoom() const;
    Anordnung *findSlotFrom(std::int32_t &depth, std::vector<const Anordnung *> &visited);
    D3DXVECTOR2 anchorFrom(std::vector<const Anordnung *> &visited) const;
    D3DXVECTOR2 endPointFrom(std::vector<const Anordnung *> &visited) const;
};

} // namespace Solitaire
