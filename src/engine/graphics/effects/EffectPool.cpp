/*
 * Creates the D3DX pool in either constructor and nulls the pointer on failure, which the
 * destructor tests before releasing.
 */
#include "engine/graphics/effects/EffectPool.h"

namespace Vel3D {

EffectPool::EffectPool()
{
    if (!platform::D3DXCreateEffectPool(&m_pool))
        m_pool = nullptr;
}

EffectPool::EffectPool(const std::wstring &name) : NamedObject(name)
{
    if (!platform::D3DXCreateEffectPool(&m_pool))
        m_pool = nullptr;
}

EffectPool::~EffectPool()
{
    if (m_pool)
        m_pool->Release();
}

} // namespace Vel3D
