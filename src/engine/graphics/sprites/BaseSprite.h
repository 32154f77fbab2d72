// The sprite drawer interface: everything 2D is drawn as textured quads
// through a drawer opened with Begin and closed with End.
//
// Two drawers implement it: the D3DX drawer (D3DXSprite, over the platform's
// sprite batch) and the engine's own batcher (Sprite.h). Drawers listen to
// the device's lost and reset signals once Init ran. Draw operations return
// false for a null texture or, for 2D draws, when no batch is open; no
// operation throws. Colours are 32-bit A8R8G8B8.
//
// The composite draws are shared by both drawers: DrawTextureParams and
// DrawSpriteParams fill a placement with the pieces of computeSpritePieces,
// DrawTextureInRect and DrawSpriteInRect fill a screen rectangle by the
// first rule that fits (SpritePieces.h), and DrawTexture3D is DrawSprite3D
// with the texture's device texture. The lower-case names are what the GUI,
// the card table and the animations call them.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"
#include "signals/sigslot.h"

#include <cstdint>

namespace Vel3D {

class Effect;
class Texture2D;
using platform::D3DCOLOR;
using platform::RECT;

class BaseSprite : public sigslot::has_slots<> {
public:
    ~BaseSprite() override = default;

    virtual bool Init() = 0;
    virtual bool Begin(std::uint32_t flags, Effect *effect) = 0;
    virtual bool End() = 0;
    virtual bool Resume() = 0;
    virtual bool Suspend() = 0;
    virtual bool IsOpen() const = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    // The source rectangle (null: the texture's whole one) over a placement,
    // piece by piece; true when any piece was drawn.
    virtual bool DrawTextureParams(Texture2D *texture, const RECT *source, const SpriteDrawParams &placement,
                                   std::uint32_t xType, std::uint32_t yType, D3DCOLOR color);
    // The same for a device texture; false without a source rectangle.
    virtual bool DrawSpriteParams(platform::Direct3DTexture *texture, const RECT *source,
                                  const SpriteDrawParams &placement, std::uint32_t xType, std::uint32_t yType,
                                  D3DCOLOR color);
    // The source rectangle (null: the whole texture) into a screen rectangle
    // by the first rule that fits: the clamp and stretch rules give their
    // piece's draw result, the tilings and no rule at all give true.
    virtual bool DrawTextureInRect(Texture2D *texture, const RECT *source, const FRect &destination,
                                   std::uint32_t xType, std::uint32_t yType, D3DCOLOR color);
    // The same for a device texture; false without a source rectangle.
    virtual bool DrawSpriteInRect(platform::Direct3DTexture *texture, const RECT *source, const FRect &destination,
                                  std::uint32_t xType, std::uint32_t yType, D3DCOLOR color);
    // One screen-space sprite of a texture (null rectangle: the whole one).
    virtual bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                               const D3DXVECTOR2 *rotationCentre, const float *rotation,
                               const D3DXVECTOR2 *translation, D3DCOLOR color) = 0;
    // One screen-space sprite: the source rectangle placed with its top-left
    // corner at the origin, one pixel per texel, then scaled, rotated by
    // `rotation` radians about `rotationCentre` and moved by `translation`
    // (the D3DX 2D transformation). Null vectors and rotation mean none.
    virtual bool DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                              const D3DXVECTOR2 *rotationCentre, const float *rotation,
                              const D3DXVECTOR2 *translation, D3DCOLOR color) = 0;
    // One sprite in world space (see the drawers for how the rectangle and
    // the scaling give its size).
    virtual bool DrawSprite3D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                              const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation,
                              const D3DXVECTOR3 *centre, D3DCOLOR color) = 0;
    virtual bool DrawTexture3D(Texture2D *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                               const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation,
                               const D3DXVECTOR3 *centre, D3DCOLOR color);

    // The names the GUI, the card table and the animations draw with.
    bool drawTextureInRect(Texture2D *texture, const RECT *source, const FRect &destination, std::uint32_t xType,
                           std::uint32_t yType, D3DCOLOR color)
    {
        return DrawTextureInRect(texture, source, destination, xType, yType, color);
    }
    bool drawTextureRect(Texture2D *texture, const RECT *source, const FRect &destination, std::uint32_t xType,
                         std::uint32_t yType, D3DCOLOR color)
    {
        return DrawTextureInRect(texture, source, destination, xType, yType, color);
    }
    bool drawTexturePlaced(Texture2D *texture, const RECT *source, const SpriteDrawParams &placement,
                           std::uint32_t xType, std::uint32_t yType, D3DCOLOR color)
    {
        return DrawTextureParams(texture, source, placement, xType, yType, color);
    }
    bool drawTexture(Texture2D *texture, const RECT *source, const SpriteDrawParams &placement, std::uint32_t xType,
                     std::uint32_t yType, D3DCOLOR color)
    {
        return DrawTextureParams(texture, source, placement, xType, yType, color);
    }
    bool drawDeviceTextureRect(platform::Direct3DTexture *texture, const RECT *source, const FRect &destination,
                               std::uint32_t xType, std::uint32_t yType, D3DCOLOR color)
    {
        return DrawSpriteInRect(texture, source, destination, xType, yType, color);
    }
};

} // namespace Vel3D
