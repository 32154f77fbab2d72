// A straight line between two screen points against rectangles: whether an
// arrow or a ray drawn along it runs over one.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

namespace Vel3D {

// Whether the segment from `a` to `b` passes through the inside of the
// rectangle (left <= right, top <= bottom): running along an edge, touching a
// corner or ending on an edge does not count.
bool segmentPassesThrough(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, const FRect &rect);

} // namespace Vel3D
