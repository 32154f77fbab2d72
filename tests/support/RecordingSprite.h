// A sprite drawer that only records what it is asked to draw (for tests
// and fuzzing of the code that draws through a drawer).
#pragma once

#include "engine/graphics/sprites/BaseSprite.h"

#include <vector>

namespace graphicstest {

// Accepts calls without drawing and splits the draws by method: DrawSprite2D stores its arguments
// in draws, while DrawTexture2D and DrawSprite3D just raise a counter. Begin, End and IsOpen track
// nothing and report success, so draws are recorded whether or not a Begin came first. The list
// and the counters run on until the code that holds the object resets them.
class RecordingSprite : public Vel3D::BaseSprite {
public:
    struct Draw {
        platform::Direct3DTexture *texture;
        platform::RECT source;
        D3DXVECTOR2 scaling;
        D3DXVECTOR2 rotationCentre;
        float rotation;
        D3DXVECTOR2 translation;
        platform::D3DCOLOR color;
    };

    bool Init() override { return true; }
    bool Begin(std::uint32_t, Vel3D::Effect *) override { return true; }
    bool End() override { return true; }
    bool Resume() override { return true; }
    bool Suspend() override { return true; }
    bool IsOpen() const override { return true; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    bool DrawSprite2D(platform::Direct3DTexture *texture, const platform::RECT *source, const D3DXVECTOR2 *scaling,
                      const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                      platform::D3DCOLOR color) override
    {
        // A null argument becomes a neutral value, so the entry holds plain copies: a null scaling
        // is stored as (1, 1) and a null rotation as 0, the same as if the caller had passed them.
        draws.push_back({texture, source ? *source : platform::RECT(), scaling ? *scaling : D3DXVECTOR2(1, 1),
                         rotationCentre ? *rotationCentre : D3DXVECTOR2(), rotation ? *rotation : 0.0f,
                         translation ? *translation : D3DXVECTOR2(), color});
        return texture != nullptr;
    }
    bool DrawTexture2D(Vel3D::Texture2D *, const platform::RECT *, const D3DXVECTOR2 *, const D3DXVECTOR2 *,
                       const float *, const D3DXVECTOR2 *, platform::D3DCOLOR) override
    {
        // The texture is not looked at, so a null one also counts and returns true, unlike in the
        // two sprite methods.
        ++textureDraws;
        return true;
    }

    bool DrawSprite3D(platform::Direct3DTexture *texture, const platform::RECT *, const D3DXVECTOR3 *,
                      const D3DXQUATERNION *, const D3DXVECTOR3 *, const D3DXVECTOR3 *, platform::D3DCOLOR) override
    {
        ++worldDraws;
        return texture != nullptr;
    }

    std::vector<Draw> draws;
    int textureDraws = 0;
    int worldDraws = 0;
};

} // namespace graphicstest
