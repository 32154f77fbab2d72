// A card set: the card pictures and the sizes, colours and emitter names the
// card table reads from it.
//
// Reference-counted named object (see NamedObject.h): each card-set group
// holds one reference, and every card and pile that uses the current set one
// more. A set read from a card-set file (load, or the node constructor) owns
// the textures of its texture table: one reference per filled slot, released
// in the destructor. Slots the file does not provide stay empty (ratio 1)
// and the card table draws nothing for them. Sizes are table units.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

#include <array>
#include <map>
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
    // then load; the card size in use is the smallest size.
    explicit Kartenset(const Vel3D::XMLNode &node);
    ~Kartenset() override;
    Kartenset(const Kartenset &) = delete;
    Kartenset &operator=(const Kartenset &) = delete;

    // A set read from a card-set file; a file that cannot be read gives the
    // defaults, no textures and the object's id as its name (logged).
    static Kartenset *fromFile(const std::wstring &fileName);

    // Reads the keys of the node, then its texture resources through a
    // private texture manager, and fills the texture table by name.
    void load(const Vel3D::XMLNode &node) override;
    // true: resumes every texture of the table and measures the ratios;
    // false: suspends them (of the backs and flat backs only the first two).
    void loadTextures(const bool &resume);
    // Width / height of each slot's texture, 1 for an empty slot.
    void measureRatios();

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
    // Holds one reference to the texture (the previous one is released).
    void setSlotTexture(int slot, Vel3D::BaseTexture *texture);

    // The first slot's texture of that name; null when the set has none.
    Vel3D::BaseTexture *getTexture(const std::wstring &name) const;
    // Puts the texture into every slot of that name.
    void setTexture(const std::wstring &name, Vel3D::BaseTexture *texture);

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
    void releaseTextures();

    std::array<Vel3D::BaseTexture *, SLOT_COUNT> m_slots{};
    std::array<float, SLOT_COUNT> m_ratios = filledRatios();
    std::map<std::wstring, std::wstring> m_emitters;

    static std::array<float, SLOT_COUNT> filledRatios()
    {
        std::array<float, SLOT_COUNT> ratios{};
        ratios.fill(1.0f);
        return ratios;
    }
};

} // namespace Solitaire
