// One light of the deferred renderer: a point, directional or spot light
// with its colour, place, reach and intensity. The console's RP_DEF_add…
// commands make them through the three create functions, each handing the
// caller the light's one reference; the deferred renderer holds one
// reference of its own on each active light.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

#include <string>

namespace Vel3D {

class DeferredLight : public NamedObject {
public:
    enum Type : int { POINT = 1, DIRECTIONAL = 2, SPOT = 4, COMBINATION = 8 };

    DeferredLight(const std::wstring &name, const int &type);

    static DeferredLight *createPoint(const std::wstring &name, const D3DXCOLOR &colour, const D3DXVECTOR3 &position,
                                      const float &radius, const float &intensity);
    static DeferredLight *createDirectional(const std::wstring &name, const D3DXCOLOR &colour,
                                            const D3DXVECTOR3 &direction, const float &intensity);
    static DeferredLight *createSpot(const std::wstring &name, const D3DXCOLOR &colour, const D3DXVECTOR3 &position,
                                     const D3DXVECTOR3 &direction, const float &radius, const float &theta,
                                     const float &intensity);
    // The names the render manager's commands use.
    static DeferredLight *createPointLight(const std::wstring &name, const D3DXCOLOR &colour,
                                           const D3DXVECTOR3 &position, const float &radius, const float &intensity)
    {
        return createPoint(name, colour, position, radius, intensity);
    }
    static DeferredLight *createDirectionalLight(const std::wstring &name, const D3DXCOLOR &colour,
                                                 const D3DXVECTOR3 &direction, const float &intensity)
    {
        return createDirectional(name, colour, direction, intensity);
    }
    static DeferredLight *createSpotLight(const std::wstring &name, const D3DXCOLOR &colour,
                                          const D3DXVECTOR3 &position, const D3DXVECTOR3 &direction,
                                          const float &radius, const float &theta, const float &intensity)
    {
        return createSpot(name, colour, position, direction, radius, theta, intensity);
    }

    int getType() const { return m_type; }
    const D3DXCOLOR &getColor() const { return m_colour; }
    const D3DXVECTOR3 &getPosition() const { return m_position; }
    const D3DXVECTOR3 &getDirection() const { return m_direction; }
    float getRadius() const { return m_radius; }
    float getTheta() const { return m_theta; }
    float getIntensity() const { return m_intensity; }

private:
    int m_type;
    D3DXVECTOR3 m_position{0, 0, 0};
    D3DXVECTOR3 m_direction{0, 1, 0};
    float m_theta = 45;
    float m_radius = 1;
    float m_intensity = 1;
    D3DXCOLOR m_colour{1, 1, 1, 1};
};

} // namespace Vel3D
