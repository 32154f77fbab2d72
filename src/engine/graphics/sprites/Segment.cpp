#include "engine/graphics/sprites/Segment.h"

#include <algorithm>

namespace Vel3D {

bool segmentPassesThrough(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, const FRect &rect)
{
    // Beside the rectangle altogether.
    if (std::max(a.x, b.x) <= rect.left || std::min(a.x, b.x) >= rect.right || std::max(a.y, b.y) <= rect.top ||
        std::min(a.y, b.y) >= rect.bottom)
        return false;
    // Clipped by the four edges in turn: the share of the way where the
    // segment enters the inside, and where it leaves it.
    const D3DXVECTOR2 d = b - a;
    float enter = 0.0f, leave = 1.0f;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - rect.left, rect.right - a.x, a.y - rect.top, rect.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] <= 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter >= leave)
            return false;
    }
    return true;
}

} // namespace Vel3D
