// One pile of the card table.
//
// A pile is a reference-counted KartenObjekt built by the card table from
// its record of the game definition (define, or load from an element) with
// its index as id; it knows the table that holds it (TableModel), through
// which it finds the piles its keys name. It owns its layout slots
// (Anordnung, one reference each) and never its cards: the cards lie in the
// slots, and the slots form a chain from rootSlot through NEXT. Every walk
// along the chain keeps a visited set, so NEXT lists that loop back or name a
// slot twice never make a walk endless.
//
// The rule values are public: they are the pile's keys of the game
// definition (PileRules), read by the rule tests, the deal and the click
// actions. A pile holds one reference to the current card set and
// style, applies them when built and whenever the style manager announces
// new ones.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"
#include "game/cardtable/definition/PileDefinition.h"
#include "game/cardtable/definition/PileRules.h"
#include "game/cardtable/model/KartenObjekt.h"
#include "game/cardtable/model/PickQuery.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenset;
class Style;
class TableModel;

class Kartenstapel : public KartenObjekt, public PileRules {
public:
    class Anordnung;

    // The pile's snapshot in the undo history.
    class KartenstapelUndoData : public UndoData {
    public:
        explicit KartenstapelUndoData(Kartenstapel &pile);
        void restore() override;
        D3DXVECTOR2 relativePosition;
        float scale;
    };

    explicit Kartenstapel(std::int32_t id);
    ~Kartenstapel() override;

    // Takes the record: its name (else the name stays), user name, keys,
    // slots (the earlier ones released) and root; the place follows the
    // current card size.
    void define(const PileDefinition &definition);
    // The record of the pile as it stands (its name, keys, slots and root).
    PileDefinition getDefinition() const;
    // Reads a pile element (STAPEL or STAPEL_VORLAGE) and takes its record;
    // VORLAGE names a template of the pile's table.
    void load(const Vel3D::XMLNode &node) override;
    // The table that holds the pile (null: none; then it finds no other pile).
    TableModel *getTable() const { return m_table; }
    void setTable(TableModel *table) { m_table = table; }

    // RenderObjekt: queues itself keyed by RENDER_INDEX when DRAW_STAPEL.
    void addToRenderList(RenderList &list) override;
    // The pile's rectangle, rotation 0, pivot at its centre.
    TableBounds getBounds() override;
    // The pile's rectangle in screen units (null camera: table units).
    ScreenRect getScreenRect(const SolitaireCamera *camera) const;
    // Point queries 1 inside the rectangle; rectangle queries the squared
    // overlap width; 0 otherwise.
    float hitTest(const PickQuery &query) const;

    void setMark(std::int32_t kind, float time) override;

    // UndoObjekt: the base step, the pile's snapshot, then each slot's.
    void saveState() override;
    using KartenObjekt::saveState;
    void truncateHistory(std::int32_t n) override;
    std::int32_t stepHistory(std::int32_t delta) override;

    // Slots.
    const std::vector<Anordnung *> &getSlots() const { return slots; }
    Anordnung *getRootSlot() const { return rootSlot; }
    Anordnung *findAnordnung(const std::wstring &name) const;
    Anordnung *findAnordnungOf(const Karte *card) const;
    // Where a card put on onCard enters the chain: the slot holding onCard,
    // else (no onCard, or not in this pile) the root slot.
    Anordnung *entrySlot(const Karte *onCard) const;

    // The target position of the first card found breadth first from the
    // root slot; without cards or root slot, the pile's position.
    D3DXVECTOR2 getPosition() const;
    void setPosition(const D3DXVECTOR2 &position);
    void setRelativePosition(const D3DXVECTOR2 &relative);
    const D3DXVECTOR2 &getRelativePosition() const { return relativePosition; }
    // The cards of the chain that no card lies on.
    std::vector<Karte *> getTopCards() const;
    // The cards of the chain, root first, each slot bottom to top, no card
    // twice; face-down and face-up ones as asked.
    std::vector<Karte *> getCards(bool includeFaceDown, bool includeFaceUp) const;
    std::size_t countCards() const;
    // Free places in the chain from the root (-1 unlimited, 0 without root).
    std::int32_t getRemainingRoom() const;
    // The most cards that may lie on a card taken up, so the largest run is
    // one more (compared unsigned: -1 no limit).
    std::uint32_t getMaxMoveSize() const;

    // Puts a card into the slot of the chain that takes the next card (from
    // the root slot, or from the slot that holds `onCard`); false when the
    // chain has no room. The card records this pile.
    bool addCard(Karte *card, Karte *onCard = nullptr);
    // Takes the card out of the first slot of the chain that holds it.
    bool removeCard(Karte *card);
    // Links every card of the chain with its neighbours.
    void rebuildLinks();

    // ---- placing cards (KartenstapelPlace.cpp) ----
    // Puts the card into the first slot with room from the slot holding
    // onCard (else the root slot); its scale moves to SCALE. relayout: the
    // chain is linked and laid out again. Without quiet, a PAIRS pile sends
    // the new card and the first card that was uncovered before to the first
    // existing PAIR_GOAL pile in shuffled order (runtime generator). False
    // when no slot has room: the card stays where it was.
    bool addCard(Karte *card, Karte *onCard, bool relayout, bool quiet);
    // A run (bottom card first) card by card, each on the previous one (the
    // first on onCard). False, changing nothing, when the chain from the
    // start slot lacks room for the whole run or there is no root slot.
    bool addCards(const std::vector<std::pair<Karte *, std::int32_t>> &run, Karte *onCard);
    // Links the chain again and lays the pile out.
    void layoutRoot(float speed);

    // ---- layout (KartenstapelLayout.cpp) ----
    // Refreshes every slot's fill ratio (MAX_ANZ_FILL_KARTEN; 0 or -1 means
    // no compression) and places every card but the excluded ones.
    void layout(float speed, const std::vector<Karte *> &excluded);
    // The pile's rectangle widened by every card's rectangle, drawn or
    // settled.
    TableBounds extent(bool drawn);
    // Moves the pile; its cards shift with it at once, animations intact.
    void setPosition(float x, float y);
    // SCALE; the cards take a changed scale at once.
    void setScale(float value);

    // Whether the slot chain holds a star card (suit 4); with take, each
    // one is collected into `taken`.
    bool collectStars(bool take, std::vector<Karte *> *taken = nullptr) const;
    // The piles of the table with that name (none without a table).
    std::vector<Kartenstapel *> pilesNamed(const std::wstring &name) const;

    // Style manager signals.
    void onKartenset(Kartenset *set);
    void onStyle(Style *style);
    Kartenset *getKartenset() const { return cardSet; }
    Style *getStyle() const { return style; }

    // Where the pile's element stands in the definition (for reports).
    Vel3D::DataPlace definedAt;
    D3DXVECTOR2 slotScale{0.25f, 0.25f};
    D3DXVECTOR2 jitterScale{4.0f, 4.0f};
    float jitterRotation = 5.0f;
    D3DXVECTOR2 cardSize{0, 0};
    std::vector<Anordnung *> slots;
    Anordnung *rootSlot = nullptr;

private:
    // Resolves every slot's NEXT names into follow-on slots (each once).
    void linkSlots();
    void releaseSlots();
    void applyStyle();
    void applyKartenset();
    // Whether a linked pile exists that holds no card.
    std::uint32_t countEmptyLinkedPiles() const;

    Kartenset *cardSet = nullptr;
    Style *style = nullptr;
    TableModel *m_table = nullptr;
};

// Moves a card to another pile: out of the slots of `from` (when given; the
// chain's links rebuilt), loose from its neighbours (which close up over
// it), quietly into `to` (links rebuilt) with its offsets updated. Nothing
// is laid out.
void transferCard(Karte &card, Kartenstapel *from, Kartenstapel &to);

} // namespace Solitaire
