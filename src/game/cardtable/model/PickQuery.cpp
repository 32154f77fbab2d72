/*
 * Tests points and rectangles against a screen rectangle that may be turned about its centre. For
 * points, the point is turned back instead of the rectangle, so plain side comparisons suffice;
 * hull goes the other way and turns the corners to find the upright box around them. overlapScore
 * compares the sides as stored, without the rotation.
 */
#include "game/cardtable/model/PickQuery.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// The point turned by -degrees about the centre.
D3DXVECTOR2 unturn(const D3DXVECTOR2 &point, const D3DXVECTOR2 &centre, float degrees)
{
    // A rotation that is not finite counts as none, since it would turn the point into NaN.
    if (degrees == 0.0f || !std::isfinite(degrees))
        return point;
    const float radians = -degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const D3DXVECTOR2 d = point - centre;
    return D3DXVECTOR2(centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c);
}

} // namespace

bool ScreenRect::contains(const D3DXVECTOR2 &point) const
{
    const D3DXVECTOR2 p = unturn(point, centre(), rotation);
    // Sides may be stored swapped, so they are sorted first; points on the edge count as inside.
    const float x0 = std::min(left, right), x1 = std::max(left, right);
    const float y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

D3DXVECTOR2 ScreenRect::toUnit(const D3DXVECTOR2 &point) const
{
    const D3DXVECTOR2 p = unturn(point, centre(), rotation);
    // Left signed, so a mirrored rectangle still measures from left: left 100, right 0 and x 25
    // give 0.75. A side without length gives 0.
    const float w = right - left, h = bottom - top;
    return D3DXVECTOR2(w != 0.0f ? (p.x - left) / w : 0.0f, h != 0.0f ? (p.y - top) / h : 0.0f);
}

ScreenRect ScreenRect::hull() const
{
    ScreenRect out;
    if (rotation == 0.0f || !std::isfinite(rotation)) {
        out.left = std::min(left, right);
        out.right = std::max(left, right);
        out.top = std::min(top, bottom);
        out.bottom = std::max(top, bottom);
        return out;
    }
    const D3DXVECTOR2 c = centre();
    const float radians = rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    const D3DXVECTOR2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    bool first = true;
    for (const D3DXVECTOR2 &corner : corners) {
        const D3DXVECTOR2 d = corner - c;
        const D3DXVECTOR2 p(c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs);
        // The first corner seeds the box. A 100 by 40 rectangle turned by 90 degrees ends up 40
        // wide and 100 high.
        out.left = first ? p.x : std::min(out.left, p.x);
        out.right = first ? p.x : std::max(out.right, p.x);
        out.top = first ? p.y : std::min(out.top, p.y);
        out.bottom = first ? p.y : std::max(out.bottom, p.y);
        first = false;
    }
    return out;
}

float ScreenRect::overlapScore(float otherLeft, float otherRight, float otherTop, float otherBottom) const
{
    const float width = std::min(std::max(left, right), std::max(otherLeft, otherRight)) -
                        std::max(std::min(left, right), std::min(otherLeft, otherRight));
    const float height = std::min(std::max(top, bottom), std::max(otherTop, otherBottom)) -
                         std::max(std::min(top, bottom), std::min(otherTop, otherBottom));
    // Written negated so that NaN also scores 0; touching edges do too. Height only has to be
    // positive: an overlap 30 wide scores 900 however high it is.
    if (!(width > 0.0f) || !(height > 0.0f))
        return 0.0f;
    return width * width;
}

} // namespace Solitaire
