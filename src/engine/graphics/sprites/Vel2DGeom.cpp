/*
 * Answers hit tests and measurements for triangles and quads straight from their corners. The
 * signed 2D cross product carries most of it: its sign tells the side of an edge, its size twice a
 * triangle's area. A quad hands hit tests and areas to its two triangles, which share the diagonal
 * from corner 0 to corner 2.
 */
#include "engine/graphics/sprites/Vel2DGeom.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

float cross(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b) { return a.x * b.y - a.y * b.x; }

float distance(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b)
{
    const D3DXVECTOR2 d = a - b;
    return D3DXVec2Length(&d);
}

} // namespace

Vel2DTriangle::Vel2DTriangle(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, const D3DXVECTOR2 &c)
    : p0(a), p1(b), p2(c), degenerate(a == b || b == c || a == c)
{
}

// Comparing signs by multiplying makes either winding work. For (0,0), (4,0), (0,4), the edge
// p1-p2 gives 16 for p0; the point (1,1) gives 8 and passes, while (3,3) gives -8 and fails.
bool Vel2DTriangle::contains(const D3DXVECTOR2 &point) const
{
    if (degenerate)
        return false;
    // Three distinct corners on one line make every edge product 0, which
    // would put every point of the plane inside.
    if (cross(p1 - p0, p2 - p0) == 0.0f)
        return false;
    // For each edge the point lies on the side of the opposite corner or on
    // the edge's line.
    return cross(p2 - p1, p0 - p1) * cross(p2 - p1, point - p1) >= 0.0f &&
           cross(p2 - p0, p1 - p0) * cross(p2 - p0, point - p0) >= 0.0f &&
           cross(p1 - p0, p2 - p0) * cross(p1 - p0, point - p0) >= 0.0f;
}

float Vel2DTriangle::getArea() const { return std::fabs(cross(p1 - p0, p2 - p0)) / 2.0f; }

float Vel2DTriangle::getPerimeter() const { return distance(p1, p2) + distance(p0, p1) + distance(p2, p0); }

Vel2DQuad::Vel2DQuad(const D3DXVECTOR2 corners[4])
    : t1(corners[0], corners[1], corners[2]), t2(corners[0], corners[2], corners[3])
{
}

bool Vel2DQuad::contains(const D3DXVECTOR2 &point) const { return t1.contains(point) || t2.contains(point); }

float Vel2DQuad::getArea() const { return t1.getArea() + t2.getArea(); }

// Walks the outer edges only; adding the triangles' perimeters would count the shared diagonal
// twice. A 4 by 3 rectangle gives 4 + 3 + 4 + 3 = 14.
float Vel2DQuad::getPerimeter() const
{
    return distance(t1.p0, t1.p1) + distance(t1.p1, t2.p1) + distance(t2.p1, t2.p2) + distance(t2.p2, t1.p0);
}

D3DXVECTOR2 Vel2DQuad::getCorner(const unsigned &index) const
{
    switch (index) {
    case 0: return t1.p0;
    case 1: return t1.p1;
    case 2: return t2.p1;
    case 3: return t2.p2;
    default: return (t1.p0 + t1.p1 + t2.p1 + t2.p2) / 4.0f;
    }
}

FRect Vel2DQuad::getBoundingRect() const
{
    const D3DXVECTOR2 c[4] = {t1.p0, t1.p1, t2.p1, t2.p2};
    // Starting from corner 0 rather than zeros keeps the origin out of the result.
    FRect r(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const D3DXVECTOR2 &p : c) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

} // namespace Vel3D
