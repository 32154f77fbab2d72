// The sun's light as the scene graph hands it to the effects of its
// objects: the direction towards the sun (normalised), the colour of its
// light and the ambient colour of the scene.
//
// A member of the scene graph. The values are set by whoever owns the scene
// (a demo scene, later the day-and-night cycle); nothing here fails: a
// direction without length keeps the last one.
//
// The day has four phases (0 night, 1 morning, 2 midday, 3 evening). Whoever
// keeps values per phase (post effects) blends them for the time of day
// with interpolateValue and interpolateColor: the value of the current
// phase moved towards the next phase's by one of two blend factors, the
// linear one (flag true) or the eased one (flag false). At the start the
// phase is night and both factors are 0.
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

    // The current phase (taken modulo 4); the next is the one after it.
    void setPhase(const int &phase);
    int getPhase() const { return m_phase; }
    int getNextPhase() const { return (m_phase + 1) % 4; }
    void setBlendFactors(const double &linear, const double &eased);
    float interpolateValue(const float (&values)[4], const bool &linear) const;
    void interpolateColor(D3DXCOLOR &out, const D3DXCOLOR (&colors)[4], const bool &linear) const;
    float interpolateFloat(const float (&values)[4], const bool &linear) const
    {
        return interpolateValue(values, linear);
    }

private:
    int m_phase = 0;
    double m_linear = 0;
    double m_eased = 0;
    D3DXVECTOR3 m_direction{0.0f, 1.0f, 0.0f};
    D3DXCOLOR m_color{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR m_ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

} // namespace Vel3D
