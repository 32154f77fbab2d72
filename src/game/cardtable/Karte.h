// One card of the card table.
//
// A card is a reference-counted KartenObjekt named after its suit and value
// ("PIK KÖNIG", see RuleCodes.h). The card table holds one reference to each
// card; a pile never owns its cards. A card holds one reference to the
// current card set and style, follows the style manager's signals for both,
// and releases them when it goes.
//
// Every visible value (position, rotation, scale, alpha, face, lock and key
// channels) is an interpolation whose end is the target. A change may wait
// (pendingFlags, pendingDelay); readers of the settled state (undo snapshot,
// rule tests) take the pending value while its flag is set.
#pragma once

#include "engine/core/Interpolation.h"
#include "game/cardtable/KartenObjekt.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class D3DInterface;
} // namespace Vel3D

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

    // The card's snapshot in the undo history.
    class KartenUndoData : public UndoData {
    public:
        explicit KartenUndoData(Karte &card);
        void restore() override;

        std::vector<Karte *> cardsBelow, cardsAbove;
        D3DXVECTOR2 position;
        float rotation, scale, alpha;
        std::int32_t suit, value, chainIndex;
        bool faceUp;
        Kartenstapel *pile;
        std::wstring pileName;
        bool selectable;
        D3DXVECTOR4 lock, key;
        bool wildcard, joker;
        std::int32_t drawFlag;
    };

    Karte(std::int32_t suit, std::int32_t value, std::int32_t id, std::int32_t backNumber);
    ~Karte() override;

    // RenderObjekt
    void addToRenderList(RenderList &) override {}
    void render(RenderContext &) override {}
    TableBounds getBounds() override;
    Vel3D::BaseTexture *getTexture() override;
    float getSortKey() override { return sortKey; }

    // KartenObjekt: the tooltip (withPile, withAccept1, withAccept2).
    void describe(std::wstring &text, bool withPile, bool withAccept1, bool &withAccept2) override;
    std::wstring describeCard(bool withPile, bool withAccept1, bool withAccept2);
    void setMark(std::int32_t kind, float time) override;

    // UndoObjekt: the base step, then the card's snapshot.
    void saveState() override;
    using KartenObjekt::saveState;

    std::int32_t getFarbe() const { return suit; }
    std::int32_t getWert() const { return value; }
    bool isExtraCard() const { return suit == 4; }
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

    bool isWildcard() const { return wildcard; }
    bool isJoker() const { return joker; }
    void setWildcard(bool on) { wildcard = on; }
    void setJoker(bool on) { joker = on; }
    // The IS_ZIELSTAPEL value of its pile at the last judgement of the table.
    std::int32_t goalMarker = 0;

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

    // Style manager signals.
    void onKartenset(Kartenset *set);
    void onStyle(Style *style);

private:
    void takePictures();

    Vel3D::D3DInterface *renderer = nullptr;
    std::vector<Karte *> cardsBelow;
    std::vector<Karte *> cardsAbove;
    std::vector<D3DXVECTOR2> offsetsBelow;
    std::vector<D3DXVECTOR2> offsetsAbove;
    Vel3D::Interpolation<D3DXVECTOR2, float> position;
    Vel3D::Interpolation<float, float> alpha;
    Vel3D::Interpolation<float, float> rotation;
    Vel3D::Interpolation<float, float> scale;
    Vel3D::BaseTexture *cardSetPictures[2] = {nullptr, nullptr};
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
    Vel3D::Interpolation<D3DXVECTOR2, float> markOffset;
    Vel3D::Interpolation<float, float> markRotation;
    std::int32_t value;
    std::int32_t suit;
    std::int32_t chainIndex = 0;
    float revealDelay = -1.0f;
    Vel3D::Interpolation<float, float> face;
    Vel3D::Interpolation<D3DXVECTOR4, float> lockChannels;
    Vel3D::Interpolation<D3DXVECTOR4, float> keyChannels;
    std::int32_t lifted = 0;
    bool wildcard = false;
    bool joker = false;
    Kartenstapel *pile = nullptr;
    std::wstring pileName;
    std::int32_t sortStamp = -1;
    float sortKey = 0.0f;
    std::int32_t backNumber;
    Kartenset *cardSet = nullptr;
    Style *style = nullptr;
    std::int32_t drawFlag = 0;
    bool linking = false; // re-entrancy guard of the link operations

    friend class KartenUndoData;
};

} // namespace Solitaire
