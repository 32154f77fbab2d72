// The float rectangle the sprite drawers, the GUI and the table pass around.
//
// A plain value stored as left, right, top, bottom; every constructor takes
// its edges in the order left, top, right, bottom. Nothing keeps left <= right
// or top <= bottom: a flipped rectangle is a valid value (the sprite draws
// mirror a picture into one).
#pragma once

#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

namespace Vel3D {

struct FRect {
    float left = 0, right = 0, top = 0, bottom = 0;

    constexpr FRect() = default;
    constexpr FRect(const float &l, const float &t, const float &r, const float &b)
        : left(l), right(r), top(t), bottom(b)
    {
    }
    constexpr FRect(const D3DXVECTOR2 &position, const D3DXVECTOR2 &size)
        : left(position.x), right(position.x + size.x), top(position.y), bottom(position.y + size.y)
    {
    }
    // Four edges in the order left, top, right, bottom.
    explicit constexpr FRect(const float (&ltrb)[4]) : left(ltrb[0]), right(ltrb[2]), top(ltrb[1]), bottom(ltrb[3])
    {
    }
    explicit constexpr FRect(const platform::RECT &r)
        : left(static_cast<float>(r.left)), right(static_cast<float>(r.right)), top(static_cast<float>(r.top)),
          bottom(static_cast<float>(r.bottom))
    {
    }

    // Grows to the smallest rectangle that holds both (edge by edge).
    void unite(const FRect &other);
    // Moves the left and top edges out by amount.x and the right and bottom
    // edges out by amount.y (not x horizontally and y vertically).
    void inflate(const D3DXVECTOR2 &amount);
    // Shifts without resizing so that the rectangle lies inside bounds: first
    // left, then right, then top, then bottom; a rectangle larger than the
    // bounds ends on their right or bottom edge.
    void moveInside(const FRect &bounds);
    // Whether the two share a point (touching edges count); flipped edges are
    // ordered first.
    bool intersects(const FRect &other) const;

    constexpr bool operator==(const FRect &) const = default;
};

} // namespace Vel3D
