// The pictures of a card set: one texture per slot of the set's texture
// table, with its width-to-height ratio and its pixels' alpha.
//
// A card set owns its pictures (Kartenset::setPictures) and asks them for
// what it is asked; the textures themselves belong to the graphics side,
// which supplies this interface (game/presentation/table loads, holds,
// suspends and releases them). A card set without pictures, and a slot
// without a picture, has no texture and the ratio 1.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {
class BaseTexture;
} // namespace Vel3D

namespace Solitaire {

class CardPictures {
public:
    virtual ~CardPictures() = default;

    // The slot's texture; null when the slot has none.
    virtual Vel3D::BaseTexture *getTexture(int slot) const = 0;
    // Width / height of the slot's texture; 1 without one.
    virtual float getRatio(int slot) const = 0;
    // The alpha (0 to 1) of the slot's picture at a point given in the
    // picture's own units (0 to 1 across and down); false when the picture's
    // pixels cannot be read (no picture, suspended, a format without pixel
    // access).
    virtual bool readAlpha(int slot, const D3DXVECTOR2 &unit, float &alpha) const = 0;
    // Resumes the textures and measures them again, or suspends them.
    virtual void setResumed(bool resumed) = 0;
};

} // namespace Solitaire
