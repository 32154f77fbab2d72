// A card set: the sizes, colours and emitter names the card table reads from
// it, and its pictures.
//
// Reference-counted named object (see NamedObject.h): each card-set group
// holds one reference, and every card and pile that uses the current set one
// more. The keys of a card-set file are read here (load, or the node
// constructor); its pictures, one per slot of the texture table, are the
// graphics side's (CardPictures.h: loadKartenset in
// game/presentation/table reads a file with them), owned by the set once
// given to it. Slots without a picture stay empty (ratio 1) and the card
// table draws nothing for them. Sizes are table units.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "game/presentation/style/CardPictures.h"
#include "platform/base/D3DXMath.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class BaseTexture;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Kartenset : public Vel3D::NamedObject {
public:
    // The texture table: groups of slots, in table order.
    enum Slot : int {
        SLOT_FACES = 0, // suit code x 13 + value code; the fifth row (EXTRA) stays empty
        SLOT_EXTRA = 65, // 20, by value
        SLOT_ACCEPT_VALUE = 85, // 49, by value rule code
        SLOT_ACCEPT_SUIT = 134, // 14, by suit rule code
        SLOT_BACKS = 148, // 4
        SLOT_FLAT_BACKS = 152, // 4
        SLOT_MARK = 156,
        SLOT_INVALID = 157,
        SLOT_PILES = 158, // 10, by pile type code
        SLOT_JOKER = 168,
        SLOT_LOCKS = 169, // 4
        SLOT_KEYS = 173, // 4
        SLOT_SHAPE = 177,
        SLOT_WILDCARD = 178,
        SLOT_COUNT = 179
    };

    Kartenset() = default;
    explicit Kartenset(const std::wstring &name) : Vel3D::NamedObject(name) {}
    // A set read from the root node of a card-set file: the file's defaults,
    // then load; the card size in use is the smallest size. No pictures.
    explicit Kartenset(const Vel3D::XMLNode &node);
    ~Kartenset() override;
    Kartenset(const Kartenset &) = delete;
    Kartenset &operator=(const Kartenset &) = delete;

    // Reads the keys of the node (the pictures are not read here).
    void load(const Vel3D::XMLNode &node) override;
    // Takes the pictures (replacing and deleting any earlier ones).
    void setPictures(std::unique_ptr<CardPictures> pictures);
    CardPictures *getPictures() const { return m_pictures.get(); }
    // true: resumes every picture and measures the ratios; false: suspends
    // them (see the pictures).
    void loadTextures(const bool &resume);

    // The current card width and height (the unit of POSITION_REL of piles).
    D3DXVECTOR2 cardSize{0.0f, 0.0f};
    // The smallest and largest card size (IS_END_SIZE poses).
    D3DXVECTOR2 minCardSize{0.0f, 0.0f};
    D3DXVECTOR2 maxCardSize{0.0f, 0.0f};
    D3DXVECTOR2 tableSize{0.0f, 0.0f};
    // VERSCHIEBUNG_MULT: the offset multipliers (one value sets both).
    D3DXVECTOR2 offsetMultiplier{1.0f, 1.0f};
    D3DXCOLOR tipColor1{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR tipColor2{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR markColor{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR selectColor1{0.0f, 1.0f, 0.0f, 128.0f / 255.0f};
    D3DXCOLOR selectColor2{1.0f, 0.0f, 0.0f, 128.0f / 255.0f};
    bool useTextureCheck = false;
    // KARTENSET_SETS: (group name, entry name) pairs.
    std::vector<std::pair<std::wstring, std::wstring>> groupEntries;

    // The texture name of a slot ("KREUZ_ASS", "ACCEPTS_", ...); empty for
    // the unused fifth face row.
    static std::wstring slotName(int slot);
    Vel3D::BaseTexture *getSlotTexture(int slot) const;
    float getSlotRatio(int slot) const;
    // The alpha of the slot's picture at a point of it (0 to 1 across and
    // down); false when it cannot be read.
    bool readSlotAlpha(int slot, const D3DXVECTOR2 &unit, float &alpha) const;

    // The first slot's texture of that name; null when the set has none.
    Vel3D::BaseTexture *getTexture(const std::wstring &name) const;

    // The face of a card (suit 0-3, value 0-12), the picture of an extra
    // card, a back (number 0-3; family 1 the flat backs), a pile picture by
    // pile type, the accept icons by rule code; null when missing.
    Vel3D::BaseTexture *getFaceTexture(int suit, int value) const;
    Vel3D::BaseTexture *getExtraTexture(int value) const;
    Vel3D::BaseTexture *getBackTexture(int number, int family) const;
    Vel3D::BaseTexture *getPileTexture(int pileType) const;
    Vel3D::BaseTexture *getAcceptValueTexture(int ruleCode) const;
    Vel3D::BaseTexture *getAcceptSuitTexture(int ruleCode) const;
    static int faceSlot(int suit, int value) { return SLOT_FACES + suit * 13 + value; }

    // The emitter template of an emitter key (TIP_EMITTER, MOVED_EMITTER,
    // ...): the set's own entry, else the default name ("TIPP_EMITTER" for
    // TIP_EMITTER, the key itself for the others).
    std::wstring getEmitterName(const std::wstring &key) const;
    void setEmitterName(const std::wstring &key, const std::wstring &emitter);

private:
    std::unique_ptr<CardPictures> m_pictures;
    std::map<std::wstring, std::wstring> m_emitters;
};

} // namespace Solitaire
