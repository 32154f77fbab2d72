/*
 * Keeps the wave heights and refraction depth of a water surface and derives its plane from them
 * and the world matrix at each call, so nothing has to be refreshed when the object moves.
 */
#include "engine/landscape/WaterObjekt.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>

namespace Vel3D {

WaterObjekt::WaterObjekt(const std::wstring &name) : BaseObjekt(name) {}

void WaterObjekt::setWaveHeights(const float &first, const float &second)
{
    m_waveHeights[0] = first;
    m_waveHeights[1] = second;
}

float WaterObjekt::getMaxWaveHeight() const { return std::max(m_waveHeights[0], m_waveHeights[1]); }

void WaterObjekt::read(const XMLNode &element)
{
    readFloat(element, L"WAVE_HEIGHT_1", m_waveHeights[0]);
    readFloat(element, L"WAVE_HEIGHT_2", m_waveHeights[1]);
    // Read into a local first, so a bad depth never reaches the member.
    float depth = m_maxRefractDepth;
    if (!readFloat(element, L"MAX_REFRACT_DEPTH", depth))
        return;
    if (depth > 0.0f)
        m_maxRefractDepth = depth;
    else
        warnAt(element, L"MAX_REFRACT_DEPTH: " + doubleToText(depth) + L" is no depth above 0; " +
                            doubleToText(m_maxRefractDepth) + L" is kept");
}

D3DXPLANE WaterObjekt::getSurfacePlane() const
{
    // The object's up in the world, and a point of the surface above its
    // position.
    const D3DXMATRIX &world = getWorldMatrix();
    D3DXVECTOR3 up(world._21, world._22, world._23);
    // A world matrix that scales the up axis to zero gives no direction to normalise, so the
    // world's up is used.
    if (D3DXVec3LengthSq(&up) <= 0.0f)
        up = D3DXVECTOR3(0, 1, 0);
    D3DXVec3Normalize(&up, &up);
    // With heights 0.3 and 0.5, position y 10 and up (0, 1, 0), the point lies at 10.51 and d is
    // -10.51.
    const D3DXVECTOR3 point = getPosition() + up * (getMaxWaveHeight() + 0.01f);
    return D3DXPLANE(up.x, up.y, up.z, -D3DXVec3Dot(&up, &point));
}

D3DXPLANE WaterObjekt::getInverseSurfacePlane() const
{
    // Negating all four numbers keeps the same points on the plane and swaps its sides.
    const D3DXPLANE p = getSurfacePlane();
    return D3DXPLANE(-p.a, -p.b, -p.c, -p.d);
}

} // namespace Vel3D
