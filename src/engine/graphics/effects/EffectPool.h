// A named pool of shared effect parameters: effects compiled with the same
// pool share the values of their `shared` parameters (platform/gl/D3DXEffect.h).
// Made by the effect manager from EFFECT_POOL elements; the D3DX pool is
// made by the constructor (null when that failed) and released by the
// destructor.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/gl/D3DXEffect.h"

namespace Vel3D {

class EffectPool : public NamedObject {
public:
    // Named by its identifier.
    EffectPool();
    explicit EffectPool(const std::wstring &name);
    ~EffectPool() override;
    platform::D3DXEffectPool *getPool() const { return m_pool; }

private:
    platform::D3DXEffectPool *m_pool = nullptr;
};

} // namespace Vel3D
