// The sprite drawer interface: everything 2D is drawn as textured quads
// through a drawer opened with Begin and closed with End.
//
// Two drawers implement it: the D3DX drawer (D3DXSprite, over the platform's
// sprite batch) and the engine's own batcher. Drawers listen to the device's
// lost and reset signals once Init ran. Draw operations return false for a
// null texture or, for 2D draws, when no batch is open; no operation throws.
// Colours are 32-bit A8R8G8B8.
#pragma once

#include "platform/D3DXMath.h"
#include "platform/Direct3D.h"
#include "platform/Direct3DTexture.h"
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
    // One screen-space sprite: the source rectangle placed with its top-left
    // corner at the origin, one pixel per texel, then scaled, rotated by
    // `rotation` radians about `rotationCentre` and moved by `translation`
    // (the D3DX 2D transformation). Null vectors and rotation mean none.
    virtual bool DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                              const D3DXVECTOR2 *rotationCentre, const float *rotation,
                              const D3DXVECTOR2 *translation, D3DCOLOR color) = 0;
    // The same for a texture; a null rectangle means the texture's whole one.
    virtual bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                               const D3DXVECTOR2 *rotationCentre, const float *rotation,
                               const D3DXVECTOR2 *translation, D3DCOLOR color) = 0;
};

} // namespace Vel3D
