// One layout slot of a pile (Kartenstapel::Anordnung).
//
// A slot holds the cards of one part of a pile, bottom first, and says where
// they go (position, deltas per face state, an optional spline, centre modes)
// and how many it takes (maxCards, -1 no limit). Slots of a pile form a chain
// through NEXT: `next` are the follow-on slots, `previous` the slots whose
// NEXT names this one. The pile owns its slots (one reference each); a slot
// owns its spline and wishes, never its cards.
//
// Chain walks (cards of the chain, the slot for the next card, the room left,
// the top card, the links) keep a visited set: a slot reached twice is not
// walked again, so a NEXT list that loops back ends every walk. The walks
// along NEXT go through one walker (Anordnung.cpp).
#pragma once

#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/UndoObjekt.h"
#include "game/cardtable/model/Wunsch.h"

#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class Spline;
}

namespace Solitaire {

class Kartenstapel::Anordnung : public UndoObjekt, public Vel3D::NamedObject {
public:
    // CENTER_MODE words.
    enum CenterMode : std::int32_t { CENTER_MIN = 0, CENTER_MEDIAN = 1, CENTER_MAX = 2, CENTER_VERH = 3 };

    class AnordnungUndoData : public UndoData {
    public:
        explicit AnordnungUndoData(Anordnung &slot);
        void restore() override;
        std::vector<Karte *> cards;
        float fillRatio;
    };

    // Reads an ANORDNUNG element for `pile`.
    Anordnung(const Vel3D::XMLNode &node, Kartenstapel *pile);
    // A copy of a template's slot for `pile`: no cards, no jitter, no resolved
    // next or previous slots.
    Anordnung(const Anordnung &templateSlot, Kartenstapel *pile);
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
    // AUTO_CREATE_EXTRACARD_WISH: true when a new extra-card wish was added
    // (the deal then gives one more face-down card), false when the wish at
    // place 0 only became an extra-card wish.
    bool addExtraCardWish();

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

    // Fields (keys of the game definition in the comments).
    std::unique_ptr<Vel3D::Spline> spline; // SPLINE
    bool splineStartAtZero = true, splineEndAtEnd = true;
    bool useSplineDirection = false;
    float splineRotationOffset = 0.0f;
    float splineRotationFactor = 1.0f;
    D3DXVECTOR3 deltaVisible{0.0f, 0.1f, 0.0f};  // x, y, rotation
    D3DXVECTOR3 deltaHidden{0.0f, 0.1f, 0.0f};
    D3DXVECTOR3 deltaSelected{0.0f, 0.2f, 0.0f};
    float weightVisible = 0.0f, weightHidden = 0.0f, weightSelected = 0.0f;
    D3DXVECTOR2 position{0, 0};
    float rotation = 0.0f;
    std::int32_t maxCards = 1024;
    float splinePower = 1.0f;
    std::vector<Karte *> cards;
    std::vector<D3DXVECTOR2> jitterOffsets;
    std::vector<float> jitterRotations;
    std::vector<Anordnung *> next;
    std::vector<Anordnung *> previous;
    Kartenstapel *pile;
    std::vector<std::wstring> nextNames;
    std::int32_t centerModeX = CENTER_VERH, centerModeY = CENTER_MAX;
    float centerRatioX = 0.5f, centerRatioY = 0.5f;
    float fillRatio = 0.0f;
    std::vector<Wunsch> wishes;

private:
    void computeWeights();
    bool hasRoom() const;
    Anordnung *findSlotFrom(std::int32_t &depth, std::vector<const Anordnung *> &visited);
    D3DXVECTOR2 anchorFrom(std::vector<const Anordnung *> &visited) const;
    D3DXVECTOR2 endPointFrom(std::vector<const Anordnung *> &visited) const;
};

} // namespace Solitaire
