// 2D hit shapes: triangles and quads that mouse points are tested against
// when a picture is turned or transformed (a sprite placement turns into a
// quad).
//
// Plain values without caching; every operation recomputes from the corners.
// Points on an edge or a corner are inside, with no tolerance. A triangle
// with two equal corners is degenerate; a triangle without area (degenerate,
// or three distinct corners on one line) contains no point, so a collapsed
// picture never takes a click.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

namespace Vel3D {

class Vel2DGeom {
public:
    virtual ~Vel2DGeom() = default;
    virtual bool contains(const D3DXVECTOR2 &point) const = 0;
    virtual float getArea() const = 0;
    virtual float getPerimeter() const = 0;

protected:
    Vel2DGeom() = default;
    Vel2DGeom(const Vel2DGeom &) = default;
    Vel2DGeom &operator=(const Vel2DGeom &) = default;
};

class Vel2DTriangle : public Vel2DGeom {
public:
    // All corners (0, 0): degenerate.
    Vel2DTriangle() = default;
    Vel2DTriangle(const D3DXVECTOR2 &p0, const D3DXVECTOR2 &p1, const D3DXVECTOR2 &p2);
    Vel2DTriangle(const Vel2DTriangle &) = default;
    Vel2DTriangle &operator=(const Vel2DTriangle &) = default;

    bool contains(const D3DXVECTOR2 &point) const override;
    float getArea() const override;
    float getPerimeter() const override;

    D3DXVECTOR2 p0, p1, p2;
    // Two of the corners are equal (both coordinates exactly).
    bool degenerate = true;
};

class Vel2DQuad : public Vel2DGeom {
public:
    Vel2DQuad() = default;
    // The corners in order around the quad; it is kept as the triangles
    // (0, 1, 2) and (0, 2, 3).
    explicit Vel2DQuad(const D3DXVECTOR2 corners[4]);
    Vel2DQuad(const Vel2DQuad &) = default;
    Vel2DQuad &operator=(const Vel2DQuad &) = default;

    bool contains(const D3DXVECTOR2 &point) const override;
    float getArea() const override;
    float getPerimeter() const override;

    // Corner 0 to 3; any other index gives the centre (the mean of the four).
    D3DXVECTOR2 getCorner(const unsigned &index) const;
    // The axis-aligned hull of the four corners.
    FRect getBoundingRect() const;

    Vel2DTriangle t1, t2;
};

} // namespace Vel3D
