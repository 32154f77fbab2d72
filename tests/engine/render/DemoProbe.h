// What the demo scene's pixels should read: where a world point falls on
// the picture and the colour the "DIFFUSE" permutation gives a face.
#pragma once

#include "DemoScene.h"

#include "engine/graphics/cameras/Camera.h"
#include "support/PixelCompare.h"

#include <algorithm>
#include <utility>

namespace rendertest {

namespace demo = sceneview::demo;

// The colour the "DIFFUSE" permutation gives a face of that normal.
inline platform::D3DCOLOR lit(platform::D3DCOLOR colour, const D3DXVECTOR3 &normal)
{
    D3DXVECTOR3 towards;
    D3DXVec3Normalize(&towards, &demo::kTowardsSun);
    const float lambert = std::max(D3DXVec3Dot(&normal, &towards), 0.0f);
    const D3DXCOLOR c(colour);
    const float light[3] = {demo::kSunColour.r, demo::kSunColour.g, demo::kSunColour.b};
    const float ambient[3] = {demo::kAmbientColour.r, demo::kAmbientColour.g, demo::kAmbientColour.b};
    const float base[3] = {c.r, c.g, c.b};
    float out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(base[i] * (light[i] * lambert + ambient[i]), 0.0f, 1.0f);
    return D3DXCOLOR(out[0], out[1], out[2], c.a).toARGB();
}

// a over b with a's alpha (colours only).
inline platform::D3DCOLOR over(platform::D3DCOLOR a, platform::D3DCOLOR b)
{
    const D3DXCOLOR top(a), below(b);
    const float s = top.a;
    return D3DXCOLOR(top.r * s + below.r * (1 - s), top.g * s + below.g * (1 - s), top.b * s + below.b * (1 - s), 1)
        .toARGB();
}

inline ::testing::AssertionResult nearRgb(platform::D3DCOLOR actual, platform::D3DCOLOR expected)
{
    return testsupport::nearColor(actual | 0xFF000000u, expected | 0xFF000000u);
}

// The pixel of a picture of that size a world point falls on.
inline std::pair<int, int> pixelOf(Vel3D::Camera &camera, const D3DXVECTOR3 &point, int width, int height)
{
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &point, &camera.getViewProjection());
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
    const float y = (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(height);
    return {static_cast<int>(x), static_cast<int>(y)};
}

} // namespace rendertest
