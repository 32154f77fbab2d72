/*
 * Edge arithmetic for the float rectangle: it is grown, shifted and tested on its edges as they
 * are stored, and only the overlap test puts flipped edges in order first.
 */
#include "engine/graphics/sprites/FRect.h"

#include <algorithm>

namespace Vel3D {

void FRect::unite(const FRect &other)
{
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void FRect::inflate(const D3DXVECTOR2 &amount)
{
    left -= amount.x;
    top -= amount.x;
    right += amount.y;
    bottom += amount.y;
}

void FRect::moveInside(const FRect &bounds)
{
    // Opposite edges move by the same step, so the size stays.
    const auto shift = [this](float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    };
    if (left < bounds.left)
        shift(bounds.left - left, 0.0f);
    // Tests the edges as the left step left them: -2 to 8 in bounds 0 to 6 first becomes 0 to 10,
    // then -4 to 6.
    if (right > bounds.right)
        shift(bounds.right - right, 0.0f);
    if (top < bounds.top)
        shift(0.0f, bounds.top - top);
    if (bottom > bounds.bottom)
        shift(0.0f, bounds.bottom - bottom);
}

bool FRect::intersects(const FRect &other) const
{
    const float aLeft = std::min(left, right), aRight = std::max(left, right);
    const float aTop = std::min(top, bottom), aBottom = std::max(top, bottom);
    const float bLeft = std::min(other.left, other.right), bRight = std::max(other.left, other.right);
    const float bTop = std::min(other.top, other.bottom), bBottom = std::max(other.top, other.bottom);
    return !(aRight < bLeft || bRight < aLeft || aBottom < bTop || bBottom < aTop);
}

} // namespace Vel3D
