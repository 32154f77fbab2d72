#include "engine/scene/SunLightSystem.h"

namespace Vel3D {

void SunLightSystem::setLightDirection(const D3DXVECTOR3 &towardsSun)
{
    if (D3DXVec3LengthSq(&towardsSun) > 0.0f)
        D3DXVec3Normalize(&m_direction, &towardsSun);
}

} // namespace Vel3D
