/*
 * Creates the lights of the deferred renderer. Each create function fixes the type through the
 * constructor, then fills the fields that type uses; the rest keep the defaults of the class.
 */
#include "engine/render/DeferredLight.h"

namespace Vel3D {

DeferredLight::DeferredLight(const std::wstring &name, const int &type) : NamedObject(name), m_type(type) {}

// Direction and theta are not set here and stay at (0, 1, 0) and 45.
DeferredLight *DeferredLight::createPoint(const std::wstring &name, const D3DXCOLOR &colour,
                                          const D3DXVECTOR3 &position, const float &radius, const float &intensity)
{
    auto *light = new DeferredLight(name, POINT);
    light->m_colour = colour;
    light->m_position = position;
    light->m_radius = radius;
    light->m_intensity = intensity;
    return light;
}

// Position and radius stay at the origin and 1, so readers should go by getType before using them.
DeferredLight *DeferredLight::createDirectional(const std::wstring &name, const D3DXCOLOR &colour,
                                                const D3DXVECTOR3 &direction, const float &intensity)
{
    auto *light = new DeferredLight(name, DIRECTIONAL);
    light->m_colour = colour;
    light->m_direction = direction;
    light->m_intensity = intensity;
    return light;
}

// Sets every field; the direction is stored as given, without being normalised.
DeferredLight *DeferredLight::createSpot(const std::wstring &name, const D3DXCOLOR &colour,
                                         const D3DXVECTOR3 &position, const D3DXVECTOR3 &direction,
                                         const float &radius, const float &theta, const float &intensity)
{
    auto *light = new DeferredLight(name, SPOT);
    light->m_colour = colour;
    light->m_position = position;
    light->m_direction = direction;
    light->m_radius = radius;
    light->m_theta = theta;
    light->m_intensity = intensity;
    return light;
}

} // namespace Vel3D
