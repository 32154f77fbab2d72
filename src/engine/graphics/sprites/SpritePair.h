// The device's sprite drawers: the D3DX drawer and, beside it, the engine's
// own batcher (Sprite.h).
//
// D3DXSprite wraps the platform's sprite batch. Begin calls nest: only the
// outermost Begin opens the batch and only the matching End draws it.
// Suspend/Resume close and re-open it around foreign device work. Its 2D
// draws set the batch's transform to the sprite's 2D transformation and draw
// the rectangle; its 3D draws do the same with the 3D transformation and
// the centre as the draw's centre (one unit per texel; x and y of the
// result are pixels, as the D3DX sprite has it without object space).
//
// The pair is owned by the device interface and is itself the D3DX drawer;
// getSprite is the own batcher. init() runs once the device exists.
#pragma once

#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/Sprite.h"

#include <memory>

namespace platform {
class D3DXSpriteBatch;
}

namespace Vel3D {

class D3DXSprite : public BaseSprite {
public:
    D3DXSprite();
    ~D3DXSprite() override;

    bool Init() override;
    bool Begin(std::uint32_t flags, Effect *effect) override;
    bool End() override;
    bool Resume() override;
    bool Suspend() override;
    bool IsOpen() const override { return m_depth != 0; }
    void OnLostDevice() override;
    void OnResetDevice() override;
    bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                       const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                       D3DCOLOR color) override;
    bool DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                      const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                      D3DCOLOR color) override;
    bool DrawSprite3D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                      const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation, const D3DXVECTOR3 *centre,
                      D3DCOLOR color) override;

    // The platform batch (null before Init or when its creation failed);
    // the D3DX fonts draw text through it.
    platform::D3DXSpriteBatch *getInterface() const { return m_sprite.get(); }

private:
    std::uint32_t m_beginFlags = 0;
    std::unique_ptr<platform::D3DXSpriteBatch> m_sprite;
    int m_depth = 0;
    int m_savedDepth = 0;
};

class SpritePair : public D3DXSprite {
public:
    // Initialises the D3DX drawer, then the own batcher.
    bool init();
    // The engine's own batcher.
    Sprite *getSprite() { return &m_sprite; }
    // Both drawers give up their device objects (before the device goes).
    void releaseDeviceObjects();

private:
    Sprite m_sprite; // goes before the D3DX drawer
};

} // namespace Vel3D
