// Where a listener or a sound stands, and how that crosses into OpenAL.
//
// Sound3DAttributes is the engine's 3D state of the listener and of a cue:
// position, at, up and velocity in the engine's left-handed world. For the
// listener handed to setListener, at is a point to look at; for the OpenAL
// listener and for cues, at and up are directions.
//
// OpenAL's world is right-handed. Every position, velocity and direction
// crosses with z negated (toOpenAL), so a sound on the engine's +x side of a
// listener facing +z is heard on the right, as on the screen.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3DNew {

struct Sound3DAttributes {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 at{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};

    bool operator==(const Sound3DAttributes &) const = default;
};

// The same vector in OpenAL's right-handed world.
inline D3DXVECTOR3 toOpenAL(const D3DXVECTOR3 &v)
{
    return {v.x, v.y, -v.z};
}

} // namespace Vel3DNew
