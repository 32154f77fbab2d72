/*
 * Holds the sun's direction and the day's phase, and blends per-phase values from the current
 * phase towards the next.
 */
#include "engine/scene/SunLightSystem.h"

namespace Vel3D {

void SunLightSystem::setLightDirection(const D3DXVECTOR3 &towardsSun)
{
    if (D3DXVec3LengthSq(&towardsSun) > 0.0f)
        D3DXVec3Normalize(&m_direction, &towardsSun);
}

// The second modulo brings negative phases into 0 to 3, as the array lookups need: -1 becomes 3.
void SunLightSystem::setPhase(const int &phase) { m_phase = ((phase % 4) + 4) % 4; }

void SunLightSystem::setBlendFactors(const double &linear, const double &eased)
{
    m_linear = linear;
    m_eased = eased;
}

float SunLightSystem::interpolateValue(const float (&values)[4], const bool &linear) const
{
    // Phase 3 wraps to phase 0: values 0, 10, 20, 30 at factor 0.5 give 15.
    const float from = values[m_phase], to = values[getNextPhase()];
    return from + (to - from) * static_cast<float>(linear ? m_linear : m_eased);
}

void SunLightSystem::interpolateColor(D3DXCOLOR &out, const D3DXCOLOR (&colors)[4], const bool &linear) const
{
    const D3DXCOLOR &from = colors[m_phase], &to = colors[getNextPhase()];
    const float t = static_cast<float>(linear ? m_linear : m_eased);
    out = D3DXCOLOR(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                    from.a + (to.a - from.a) * t);
}

} // namespace Vel3D
