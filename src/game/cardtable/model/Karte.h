// One card of the card table.
//
// A card is a reference-counted KartenObjekt named after its suit and value
// ("PIK KÖNIG", see RuleCodes.h). The card table holds one reference to each
// card; a pile never owns its cards. A card holds one reference to the
// current card set and style, follows the style manager's signals for both
// (all cards through one connection per signal, so a card costs the signals
// nothing), and releases them when it goes.
//
// Every visible value (position, rotation, scale, alpha, face, lock and key
// channels) is an interpolation whose end is the target. A change may wait
// (pendingFlags, pendingDelay); readers of the settled state (undo snapshot,
// rule tests) take the pending value while its flag is set.
#pragma once

#include "game/cardtable/model/CardValue.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/FlyPath.h"
#include "game/cardtable/model/KartenObjekt.h"
#include "game/cardtable/model/PickQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {

class Kartenset;
class Kartenstapel;
class Style;

class Karte : public KartenObjekt {
public:
    // Bits of pendingFlags.
    enum Pending : std::uint8_t {
        PENDING_POSITION = 1,
        PENDING_FACE = 2,
        PENDING_SCALE = 4,
        PENDING_LOCK = 8,
        PENDING_KEY = 16,
        PENDING_ROTATION = 32,
        PENDING_ALPHA = 64,
    };

    // The card's snapshot in the undo history. Every snapshot of a table
    // holds every card, so snapshots live side by side in a store of their
    // own (like the cards), and a card with at most two neighbours keeps
    // them in the snapshot itself: a snapshot of thousands of cards takes a
    // few large blocks instead of thousands of heap chunks.
    class KartenUndoData : public UndoData {
    public:
        explicit KartenUndoData(Karte &card);
        void restore() override;
        static void *operator new(std::size_t bytes);
        static void operator delete(void *snapshot);

        // The cards below, then the cards above.
        Karte *const *neighbours() const { return moreNeighbours ? moreNeighbours.get() : fewNeighbours; }

        Karte *fewNeighbours[2] = {nullptr, nullptr};
        std::unique_ptr<Karte *[]> moreNeighbours;
        std::uint32_t belowCount, aboveCount;
        D3DXVECTOR2 position;
        float rotation, scale, alpha;
        std::int32_t suit, value, chainIndex;
        bool faceUp;
        Kartenstapel *pile;
        std::wstring pileName;
        bool selectable;
        D3DXVECTOR4 lock, key;
        bool wildcard, joker, jokerHomed;
        std::int32_t drawFlag;
    };

    Karte(std::int32_t suit, std::int32_t value, std::int32_t id, std::int32_t backNumber);
    ~Karte() override;

    // Cards live side by side in one store (SlotStore.h), which a deck makes
    // room in before it is created; liveCards counts the cards not deleted.
    static void *operator new(std::size_t bytes);
    static void operator delete(void *card);
    static void reserveCards(std::size_t count);
    static std::size_t liveCards();

    // RenderObjekt: queues itself keyed by computeSortKey of the list's
    // stamp, unless its alpha is 0.
    void addToRenderList(RenderList &list) override;
    TableBounds getBounds() override;
    float getSortKey() override { return sortKey; }

    // The card's rectangle in screen units (through the camera; null: table
    // units), turned by its rotation: current values, or the targets.
    // Halfway through turning over it is 0 wide.
    ScreenRect getScreenRect(const SolitaireCamera *camera, bool current) const;
    // The card set's slot of the face: JOKER for a joker, the extra-card
    // picture of its value for suit EXTRA.
    int getFaceSlot() const;
    // 0 for an unselectable card; point queries 1 inside the turned
    // rectangle; rectangle queries the squared overlap width of its hull.
    float hitTest(const PickQuery &query) const;

    void setMark(std::int32_t kind, float time) override;

    // UndoObjekt: the base step, then the card's snapshot.
    void saveState() override;
    using KartenObjekt::saveState;

    std::int32_t getFarbe() const { return suit; }
    std::int32_t getWert() const { return value; }
    bool isExtraCard() const { return suit == FARBE_EXTRA; }
    // The drawn position (true) or the target (false; the pending target
    // while a position change waits).
    D3DXVECTOR2 getPosition(bool drawn) const;
    // Moves at once (end and value).
    void setPositionNow(const D3DXVECTOR2 &position);
    // Settled face state: the pending face while a face change waits, else
    // the end of the face interpolation above 0.5.
    bool isFaceUp() const;
    // Turns at once.
    void setFaceUpNow(bool up);
    float getSettledRotation() const;
    float getSettledScale() const;
    float getSettledAlpha() const;
    D3DXVECTOR4 getLock() const;
    D3DXVECTOR4 getKey() const;
    void setLockNow(const D3DXVECTOR4 &lock);
    void setKeyNow(const D3DXVECTOR4 &key);
    // Locked while the length of the four lock targets is above 0.
    bool isLocked() const;
    bool isSelectableSettled() const;
    // Unselectable for `seconds`, then selectable again; 0 or less makes it
    // selectable at once unless an earlier hold still runs.
    void holdUnselectable(float seconds);

    bool isWildcard() const { return wildcard; }
    bool isJoker() const { return joker; }
    // A card drawn without its pile's shading.
    bool getNoShading() const { return noShading; }
    void setNoShading(bool on) { noShading = on; }
    void setWildcard(bool on) { wildcard = on; }
    void setJoker(bool on) { joker = on; }
    // A joker that has lain on its joker pile (bought, or found there): from
    // then on the player places it, and the table no longer sends it home.
    bool isJokerHomed() const { return jokerHomed; }
    void setJokerHomed(bool on) { jokerHomed = on; }
    // The IS_ZIELSTAPEL value of its pile at the last judgement of the table.
    std::int32_t goalMarker = 0;
    // Where the card was last seen in its pile's slots: a hint that
    // Kartenstapel::findAnordnungOf checks before it trusts it.
    struct SlotHint {
        const void *slot = nullptr;
        std::size_t place = 0;
    };
    mutable SlotHint slotHint;
    // The mark of the last walk over a pile's slots that met the card
    // (Kartenstapel::Anordnung::collectCards).
    mutable std::uint64_t walkMark = 0;

    Kartenstapel *getPile() const { return pile; }
    const std::wstring &getPileName() const { return pileName; }
    // Records the pile (and its name) and asks for a new tooltip.
    void setPile(Kartenstapel *pile);

    std::int32_t getChainIndex() const { return chainIndex; }
    void setChainIndex(std::int32_t index) { chainIndex = index; }
    std::int32_t getBackNumber() const { return backNumber; }
    void setBackNumber(std::int32_t back) { backNumber = back; }

    // A card and its distance in link steps from the first card of a run.
    using Run = std::vector<std::pair<Karte *, std::int32_t>>;
    // The card (distance 0) and the cards reachable over below links (at most
    // maxBelow added) and above links (at most maxAbove); -1 no limit. With
    // breadthMode one queue serves both directions (below first).
    Run collectLinked(bool breadthMode, std::int32_t maxBelow, std::int32_t maxAbove);

    // Links to the cards this card lies on and the cards lying on it.
    const std::vector<Karte *> &getCardsBelow() const { return cardsBelow; }
    const std::vector<Karte *> &getCardsAbove() const { return cardsAbove; }
    // Adds both directions; a card never links to itself or twice.
    void linkAbove(Karte *card);
    void unlinkAbove(Karte *card);
    // Cuts every link of the card in both directions.
    void unlinkAll();

    Kartenset *getKartenset() const { return cardSet; }
    Style *getStyle() const { return style; }

    // ---- card changes (CardChanges.cpp) ----
    // A change stores its target and speed as pending. With delay > 0 it
    // waits for the change delay; while a delay runs and the change is
    // pending only the target is replaced; otherwise it starts now from the
    // shown value (speed 0 or less: at once). A target equal to the current
    // end restarts nothing.
    void setFaceUp(bool up, float speed, float delay);
    void setLock(const D3DXVECTOR4 &lock, float speed, float delay);
    void setKey(const D3DXVECTOR4 &key, float speed, float delay);
    void setAlpha(float value, float speed, float delay);
    void setScale(float value, float speed, float delay);
    // Moves towards target; the rate is speed over the distance (capped by
    // the style's ANORDNENSPEED_MAX_LIN_DIST) times ANORDNENSPEED_SPEED_MULT.
    void moveTo(const D3DXVECTOR2 &target, float speed, float delay);
    // Turns towards angle; with fold the angle is first brought into -90..90.
    void rotateTo(float angle, float speed, float delay, bool fold);
    // Sets the change delay and adds pending bits (-1 all). A running delay
    // that is ended (new delay 0 or less) applies every pending change now.
    void setDelay(float delay, std::int32_t bits);
    float getDelay() const { return pendingDelay; }
    std::uint8_t getPendingFlags() const { return pendingFlags; }
    // One frame: the fly path, animations, mark expiry, change delay,
    // selectable timer, start delay.
    void update(float step);
    // Replaces the card's fly path (null: none) and records the card's shown
    // position, rotation and scale in it (FlyPath.h).
    void attachFlyPath(std::unique_ptr<FlyPath> path);
    const FlyPath *getFlyPath() const { return flyPath.get(); }
    // The start delay counted down by update (-1 none).
    float getRevealDelay() const { return revealDelay; }
    void setRevealDelay(float delay) { revealDelay = delay; }
    // Drawn (true) or settled (false) rotation and scale; the drawn face.
    float getRotation(bool drawn) const { return drawn ? rotation.value : getSettledRotation(); }
    float getScale(bool drawn) const { return drawn ? scale.value : getSettledScale(); }
    float getShownFace() const { return face.value; }
    float getShownAlpha() const { return alpha.value; }
    const D3DXVECTOR4 &getShownLock() const { return lockChannels.value; }
    const D3DXVECTOR4 &getShownKey() const { return keyChannels.value; }
    float getPositionProgress() const { return position.progress; }
    const D3DXVECTOR2 &getMarkOffset() const { return markOffset.value; }
    // Starts the wobble of the current mark (back to rest without a mark).
    void applyMarkMotion();
    // Shifts shown position, animation ends and pending target at once.
    void shiftBy(const D3DXVECTOR2 &delta);

    // ---- links and draw order (KartenLinks.cpp) ----
    void linkBelow(Karte *card) { if (card) card->linkAbove(this); }
    void unlinkBelow(Karte *card) { if (card) card->unlinkAbove(this); }
    // Cuts links: all three set lifts the card out and links every former
    // card below with every former card above; else below and above cut
    // their side. Then updateOffsets.
    void detach(bool bridge, bool below, bool above);
    // Cuts each link to a card outside `set` (keepInside) or inside it.
    void cutLinks(const std::vector<Karte *> &set, bool keepInside);
    // Offsets of the linked cards' targets from this card's target.
    void updateOffsets();
    const std::vector<D3DXVECTOR2> &getOffsetsBelow() const { return offsetsBelow; }
    const std::vector<D3DXVECTOR2> &getOffsetsAbove() const { return offsetsAbove; }
    // A card on a pile lays its pile out; a loose card moves the cards
    // linked with it to keep their offsets.
    void relayout(float speed);
    // The drag level: 0 resting, 1 the held card, counting up along the held
    // run. A level above 0 draws the card lifted.
    std::int32_t getLifted() const { return lifted; }
    void setLifted(std::int32_t value) { lifted = value; }
    // Stores level and gives every card of run |own distance - its distance|
    // + 1 (0 when level is 0), without propagation.
    void setDragLevels(std::int32_t level, const Run &run);
    // Stores level; with propagate, does the same over the card's own run.
    void setDragLevel(std::int32_t level, bool propagate);
    // The draw-order key, computed at most once per stamp.
    float computeSortKey(std::int32_t stamp);

    // Style manager signals.
    void onKartenset(Kartenset *set);
    void onStyle(Style *style);

private:
    class StyleFollowers;
    // Neighbours in the list of the cards that follow the style manager.
    Karte *previousFollower = nullptr;
    Karte *nextFollower = nullptr;
    std::vector<Karte *> cardsBelow;
    std::vector<Karte *> cardsAbove;
    std::vector<D3DXVECTOR2> offsetsBelow;
    std::vector<D3DXVECTOR2> offsetsAbove;
    CardValue<D3DXVECTOR2> position;
    CardValue<float> alpha;
    CardValue<float> rotation;
    CardValue<float> scale;
    std::uint8_t pendingFlags = 0;
    float pendingDelay = -1.0f;
    D3DXVECTOR2 pendingPosition{0, 0};
    float pendingRotation = 0.0f;
    float pendingScale = 1.0f;
    float pendingAlpha = 1.0f;
    bool pendingFaceUp = false;
    D3DXVECTOR4 pendingLock{0, 0, 0, 0};
    D3DXVECTOR4 pendingKey{0, 0, 0, 0};
    bool pendingSelectable = true;
    float selectableDelay = -1.0f;
    CardValue<D3DXVECTOR2> markOffset;
    CardValue<float> markRotation;
    std::int32_t value;
    std::int32_t suit;
    std::int32_t chainIndex = 0;
    float revealDelay = -1.0f;
    CardValue<float> face;
    CardValue<D3DXVECTOR4> lockChannels;
    CardValue<D3DXVECTOR4> keyChannels;
    std::int32_t lifted = 0;
    bool wildcard = false;
    bool joker = false;
    bool jokerHomed = false;
    bool noShading = false;
    Kartenstapel *pile = nullptr;
    std::wstring pileName;
    std::int32_t sortStamp = -1;
    float sortKey = 0.0f;
    std::uint64_t sortVisit = 0; // the visit mark of computeSortKey's walk
    std::int32_t backNumber;
    Kartenset *cardSet = nullptr;
    Style *style = nullptr;
    std::int32_t drawFlag = 0;
    bool linking = false; // re-entrancy guard of the link operations
    bool settingDragLevels = false;
    // Speeds of the pending changes, by bit number (position 0 ... alpha 6).
    float pendingSpeeds[7] = {0, 0, 0, 0, 0, 0, 0};
    bool pendingFold = false;
    std::unique_ptr<FlyPath> flyPath;

    template <class T>
    void applyChange(CardValue<T> &animation, const T &target, float speed);
    bool deferChange(std::uint8_t bit, float speed, float delay);
    void startMove(const D3DXVECTOR2 &target, float speed);
    void startRotation(float angle, float speed);
    void applyPendingChanges();
    void followFlyPath(float step);

    friend class KartenUndoData;
};

} // namespace Solitaire
