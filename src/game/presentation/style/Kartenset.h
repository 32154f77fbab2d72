// A card set: the card pictures and the sizes and colours the card table
// reads from it.
//
// Reference-counted named object (see NamedObject.h): the style manager's
// group holds one reference, and every card and pile that uses the current set
// holds one more. Loading from the styles file and the picture table are
// filled in by the styles loader; until then a set has the defaults below and
// no pictures (texture lookups give null). Sizes are table units.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/D3DXMath.h"

#include <map>
#include <string>

namespace Vel3D {
class BaseTexture;
}

namespace Solitaire {

class Kartenset : public Vel3D::NamedObject {
public:
    Kartenset() = default;
    explicit Kartenset(const std::wstring &name) : Vel3D::NamedObject(name) {}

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
    bool useTextureCheck = false;

    // A picture by its key ("JOKER", "BACK_1", "STAPEL_3", ...); null when the
    // set has none.
    Vel3D::BaseTexture *getTexture(const std::wstring &key) const;
    void setTexture(const std::wstring &key, Vel3D::BaseTexture *texture);
    // The face of a card (suit 0-3, rank 0-12) and the extra-card picture of
    // a rank (entry 130 + rank of the texture table); null when missing.
    Vel3D::BaseTexture *getFaceTexture(int suit, int rank) const;
    Vel3D::BaseTexture *getExtraTexture(int rank) const;
    static std::wstring faceKey(int suit, int rank);
    static std::wstring extraKey(int rank);

    // The emitter template of an emitter key (TIP_EMITTER, MOVED_EMITTER,
    // ...): the set's own entry, else the key itself ("TIPP_EMITTER" for
    // TIP_EMITTER).
    std::wstring getEmitterName(const std::wstring &key) const;
    void setEmitterName(const std::wstring &key, const std::wstring &emitter);

private:
    std::map<std::wstring, Vel3D::BaseTexture *> m_textures;
    std::map<std::wstring, std::wstring> m_emitters;
};

} // namespace Solitaire
