// The device's sprite drawers: the D3DX drawer and, beside it, the engine's
// own batcher (which comes with the compiled effects).
//
// D3DXSprite wraps the platform's sprite batch. Begin calls nest: only the
// outermost Begin opens the batch and only the matching End draws it.
// Suspend/Resume close and re-open it around foreign device work. The pair
// is owned by the device interface; init() runs once the device exists.
#pragma once

#include "engine/graphics/BaseSprite.h"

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
    bool DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                      const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                      D3DCOLOR color) override;
    bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                       const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                       D3DCOLOR color) override;

    // The platform batch (null before Init or when its creation failed).
    platform::D3DXSpriteBatch *getInterface() const { return m_sprite.get(); }

private:
    std::uint32_t m_beginFlags = 0;
    std::unique_ptr<platform::D3DXSpriteBatch> m_sprite;
    int m_depth = 0;
    int m_savedDepth = 0;
};

class SpritePair : public D3DXSprite {
public:
    // Initialises both drawers (the own batcher joins with the effects).
    bool init() { return Init(); }
    // The engine's own batcher; null until the effects exist.
    BaseSprite *getSprite() { return nullptr; }
};

} // namespace Vel3D
