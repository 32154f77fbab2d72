// The axis-aligned box the 3D parts share: scene objects keep one in world
// space, cameras test it against their frustum and the shadow fitting
// measures its depth. A plain value (two corners, no ownership, no
// reordering of the corners it is given).
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {

struct BoundingBox {
    D3DXVECTOR3 minimum;
    D3DXVECTOR3 maximum;

    // Both corners at the origin.
    BoundingBox() = default;
    BoundingBox(const D3DXVECTOR3 &min, const D3DXVECTOR3 &max) : minimum(min), maximum(max) {}

    // minimum + (maximum - minimum) * relative per axis, not clamped:
    // (0, 0, 0) is the minimum corner, (1, 1, 1) the maximum.
    D3DXVECTOR3 getPointAt(const D3DXVECTOR3 &relative) const
    {
        return {minimum.x + (maximum.x - minimum.x) * relative.x, minimum.y + (maximum.y - minimum.y) * relative.y,
                minimum.z + (maximum.z - minimum.z) * relative.z};
    }
    // Corner i takes x from the maximum when bit 2 of i is set, y when bit 1
    // is, z when bit 0 is: corner 0 is the minimum, corner 7 the maximum.
    void getCorners(D3DXVECTOR3 (&corners)[8]) const
    {
        for (int i = 0; i < 8; ++i)
            corners[i] = D3DXVECTOR3((i & 4) ? maximum.x : minimum.x, (i & 2) ? maximum.y : minimum.y,
                                     (i & 1) ? maximum.z : minimum.z);
    }
};

} // namespace Vel3D
