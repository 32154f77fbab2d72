// The sun's light as the scene graph hands it to the effects of its
// objects: the direction towards the sun (normalised), the colour of its
// light and the ambient colour of the scene.
//
// A member of the scene graph. The values are set by whoever owns the scene
// (a demo scene, later the day-and-night cycle); nothing here fails: a
// direction without length keeps the last one.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {

class SunLightSystem {
public:
    SunLightSystem() = default;
    SunLightSystem(const SunLightSystem &) = delete;
    SunLightSystem &operator=(const SunLightSystem &) = delete;

    // Straight above at the start.
    const D3DXVECTOR3 &getLightDirection() const { return m_direction; }
    void setLightDirection(const D3DXVECTOR3 &towardsSun);
    // White at the start.
    const D3DXCOLOR &getLightColor() const { return m_color; }
    void setLightColor(const D3DXCOLOR &color) { m_color = color; }
    // A fifth of white at the start.
    const D3DXCOLOR &getAmbientColor() const { return m_ambient; }
    void setAmbientColor(const D3DXCOLOR &color) { m_ambient = color; }

private:
    D3DXVECTOR3 m_direction{0.0f, 1.0f, 0.0f};
    D3DXCOLOR m_color{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR m_ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

} // namespace Vel3D
