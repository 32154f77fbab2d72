/*
 * Checks the plain geometry behind sprites: rectangles, segments against rectangles, triangles,
 * and quads made of two triangles. The tests build shapes from literal numbers and compare the
 * answers with values worked out by hand, largely from tables of cases. What they pin above all is
 * the treatment of borders: rectangles that touch do intersect, a segment that only touches a
 * rectangle does not pass through it, and a triangle with area holds its own edges. No test leaves
 * state for another, so their order is free.
 */
#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/Segment.h"
#include "engine/graphics/sprites/Vel2DGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>

using Vel3D::FRect;
using Vel3D::Vel2DQuad;
using Vel3D::Vel2DTriangle;

namespace Vel3D {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of FRect. It prints in the order of the constructor, not in that of the fields in memory.
void PrintTo(const FRect &r, std::ostream *os)
{
    *os << "(l " << r.left << ", t " << r.top << ", r " << r.right << ", b " << r.bottom << ")";
}
} // namespace Vel3D

namespace {

// The next float past v away from zero, a hair outside.
float hairBeyond(float v) { return std::nextafter(v, v < 0 ? -1e9f : 1e9f); }

} // namespace

TEST(FRect, ConstructorsTakeLeftTopRightBottom)
{
    const FRect r(10, 20, 30, 40);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // The constructor's order is not the memory order: right sits at byte 4 and top at byte 8. The
    // braced rectangles in the tables below go through the constructor, so they read left, top,
    // right, bottom.
    static_assert(offsetof(FRect, right) == sizeof(float) && offsetof(FRect, top) == 2 * sizeof(float),
                  "stored as left, right, top, bottom");

    const float ltrb[4] = {10, 20, 30, 40};
    EXPECT_EQ(FRect(ltrb), r);
    EXPECT_EQ(FRect(platform::RECT{10, 20, 30, 40}), r);
    // The second vector is a size, not the far corner: 10 + 20 gives right 30 and 20 + 20 gives
    // bottom 40.
    EXPECT_EQ(FRect(D3DXVECTOR2(10, 20), D3DXVECTOR2(20, 20)), r);
}

TEST(FRect, UniteInflateAndMoveInside)
{
    FRect r(0, 0, 10, 10);
    // The two amounts are not a horizontal and a vertical one: 0 - 2 gives -2 for left and top, 10
    // + 5 gives 15 for right and bottom.
    r.inflate(D3DXVECTOR2(2, 5));
    EXPECT_EQ(r, FRect(-2, -2, 15, 15)) << "first amount on left and top, second on right and bottom";

    FRect grown(0, 0, 10, 10);
    grown.unite(FRect(2, 3, 4, 5));
    EXPECT_EQ(grown, FRect(0, 0, 10, 10)) << "a rectangle inside leaves it unchanged";
    // Each edge moves only outwards: left goes from 0 to -5 and bottom from 10 to 20, while top 0
    // and right 10 already reach further than 4 and 3.
    grown.unite(FRect(-5, 4, 3, 20));
    EXPECT_EQ(grown, FRect(-5, 0, 10, 20));

    struct Case {
        const char *name;
        FRect moved, bounds, expected;
    };
    // The size is kept in each case, even when it cannot fit. A width of 300 in bounds of 200 puts
    // right on 200 and so left on -100; a height of 40 starting at 90 slides up to 60..100.
    const Case cases[] = {
        {"wider than the bounds ends on their right edge", {0, 0, 300, 10}, {0, 0, 200, 100}, {-100, 0, 200, 10}},
        {"taller than the bounds ends on their bottom edge", {0, -50, 10, 150}, {0, 0, 100, 100},
         {0, -100, 10, 100}},
        {"left of the bounds moves right", {-30, 10, -10, 20}, {0, 0, 100, 100}, {0, 10, 20, 20}},
        {"below the bounds moves up", {10, 90, 20, 130}, {0, 0, 100, 100}, {10, 60, 20, 100}},
        {"inside stays", {10, 10, 20, 20}, {0, 0, 100, 100}, {10, 10, 20, 20}},
    };
    for (const Case &c : cases) {
        FRect m = c.moved;
        m.moveInside(c.bounds);
        EXPECT_EQ(m, c.expected) << c.name;
    }
}

TEST(FRect, IntersectsCountsTouchingAndOrdersFlippedEdges)
{
    struct Case {
        FRect a, b;
        bool expected;
    };
    // Borders are compared inclusively, so 10 against 10 meets and 10 against 10.5 does not. In
    // the last row top 20 and bottom 11 are read as 11..20, which begins below the other's bottom
    // edge at 10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true},   // touching corners
        {{0, 0, 10, 10}, {10.5f, 0, 20, 10}, false}, // a gap to the right
        {{0, 0, 10, 10}, {0, 10.5f, 10, 20}, false}, // a gap below
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},        // inside
        {{10, 10, 0, 0}, {5, 5, 6, 6}, true},        // flipped edges are ordered
        {{0, 0, 10, 10}, {-5, 20, 5, 11}, false},    // flipped, below
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.expected) << ::testing::PrintToString(c.a) << ::testing::PrintToString(c.b);
        EXPECT_EQ(c.b.intersects(c.a), c.expected) << "symmetric";
    }
}

// A segment passes through a rectangle only where part of it lies inside:
// along an edge, through a corner point or up to an edge is not through.
TEST(FRect, ASegmentPassesThroughOnlyTheInside)
{
    const FRect r(10, 20, 30, 40);
    struct Case {
        const char *name;
        D3DXVECTOR2 a, b;
        bool expected;
    };
    // The diagonal rows can be checked by x + y. The bottom-right corner (30, 40) has 70: a line
    // of sum 70 only touches it, one of 67 cuts through the inside and one of 75 misses. A segment
    // of no length counts as a point, which has to lie strictly inside.
    const Case cases[] = {
        {"across from left to right", {0, 30}, {40, 30}, true},
        {"across diagonally, both ends outside", {0, 10}, {40, 50}, true},
        {"from inside out", {20, 30}, {100, 30}, true},
        {"wholly inside", {15, 25}, {25, 35}, true},
        {"up from below, backwards", {20, 60}, {20, 0}, true},
        {"along the top edge", {0, 20}, {40, 20}, false},
        {"along the left edge, vertical", {10, 0}, {10, 50}, false},
        {"ending on the left edge", {0, 30}, {10, 30}, false},
        {"touching the top-left corner", {0, 30}, {20, 10}, false},
        {"touching the bottom-right corner", {20, 50}, {40, 30}, false},
        {"stopping short of the rectangle", {0, 30}, {9.5f, 30}, false},
        {"passing beside the rectangle", {0, 45}, {40, 41}, false},
        {"past the bottom-right corner diagonally", {25, 50}, {40, 35}, false},
        {"cutting a corner", {22, 45}, {35, 32}, true},
        {"a point inside", {20, 30}, {20, 30}, true},
        {"a point on the edge", {10, 30}, {10, 30}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Vel3D::segmentPassesThrough(c.a, c.b, r), c.expected) << c.name;
        EXPECT_EQ(Vel3D::segmentPassesThrough(c.b, c.a, r), c.expected) << c.name << ", from the other end";
    }
}

TEST(Vel2DTriangle, ContainsCornersAndEdgesButNothingBeyond)
{
    // A right triangle with sides 3, 4 and 5: the area is 4 * 3 / 2 = 6 and the perimeter 12.
    const Vel2DTriangle t({0, 0}, {4, 0}, {0, 3});
    EXPECT_FALSE(t.degenerate);
    EXPECT_FLOAT_EQ(t.getArea(), 6.0f);
    EXPECT_FLOAT_EQ(t.getPerimeter(), 12.0f);

    struct Case {
        const char *name;
        D3DXVECTOR2 point;
        bool inside;
    };
    // No tolerance is allowed at the border. The slanted edge passes x 2 at y 1.5, where the very
    // next float is already outside; beside the edges on the axes the step is the smallest float
    // above zero.
    const Case cases[] = {
        {"corner 0", {0, 0}, true},
        {"corner 1", {4, 0}, true},
        {"corner 2", {0, 3}, true},
        {"on the bottom edge", {2, 0}, true},
        {"on the left edge", {0, 1.5f}, true},
        {"on the slanted edge", {2, 1.5f}, true},
        {"inside", {1, 1}, true},
        {"a hair below the bottom edge", {2, -std::nextafter(0.0f, 1.0f)}, false},
        {"a hair left of the left edge", {-std::nextafter(0.0f, 1.0f), 1}, false},
        {"a hair beyond the slanted edge", {2, hairBeyond(1.5f)}, false},
        {"a hair beyond corner 1", {hairBeyond(4.0f), 0}, false},
        {"far away", {5, -3}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.contains(c.point), c.inside) << c.name;
    // Winding does not matter.
    const Vel2DTriangle reversed({0, 3}, {4, 0}, {0, 0});
    for (const Case &c : cases)
        EXPECT_EQ(reversed.contains(c.point), c.inside) << "reversed: " << c.name;
}

TEST(Vel2DTriangle, ShapesWithoutAreaContainNothing)
{
    // The degenerate flag reports equal corners, not a missing area, so it cannot stand in for an
    // area test. Even the triangle's own corners (0, 0) and (1, 1) are not contained here.
    const Vel2DTriangle collinear({0, 0}, {1, 1}, {2, 2});
    EXPECT_FALSE(collinear.degenerate) << "distinct corners on one line are not degenerate";
    EXPECT_EQ(collinear.getArea(), 0.0f);
    for (const D3DXVECTOR2 &p : {D3DXVECTOR2(5, -3), D3DXVECTOR2(1, 1), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 1)})
        EXPECT_FALSE(collinear.contains(p)) << p.x << ", " << p.y;

    const Vel2DTriangle twoEqual({1, 1}, {1, 1}, {3, 2});
    EXPECT_TRUE(twoEqual.degenerate);
    EXPECT_FALSE(twoEqual.contains({1, 1}));
    EXPECT_TRUE(Vel2DTriangle().degenerate);
    EXPECT_FALSE(Vel2DTriangle().contains({0, 0}));
}

TEST(Vel2DQuad, TwoTrianglesCornersAndHull)
{
    const D3DXVECTOR2 square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Vel2DQuad q(square);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(q.getCorner(i), square[i]) << i;
    EXPECT_EQ(q.getCorner(4), D3DXVECTOR2(1, 1)) << "any other index gives the centre";
    EXPECT_EQ(q.getCorner(99), D3DXVECTOR2(1, 1));
    EXPECT_FLOAT_EQ(q.getArea(), 4.0f);
    // The outline counts four sides of 2. Adding up the perimeters of the two triangles would
    // count the diagonal twice and give about 13.7.
    EXPECT_FLOAT_EQ(q.getPerimeter(), 8.0f);
    EXPECT_TRUE(q.contains({1.5f, 0.5f})) << "first half";
    EXPECT_TRUE(q.contains({0.5f, 1.5f})) << "second half";
    EXPECT_TRUE(q.contains({1, 1})) << "the shared diagonal";
    EXPECT_FALSE(q.contains({2.5f, 1}));

    // A diamond: the hull spans the extreme corners.
    const D3DXVECTOR2 diamond[4] = {{0, -3}, {2, 0}, {0, 3}, {-2, 0}};
    EXPECT_EQ(Vel2DQuad(diamond).getBoundingRect(), FRect(-2, -3, 2, 3));
    // At x 1.5 the diamond's lower right edge has come up to y 0.75, so y 2 lies beyond it, though
    // still within the hull's -3..3.
    EXPECT_FALSE(Vel2DQuad(diamond).contains({1.5f, 2})) << "inside the hull, outside the diamond";

    // A collapsed half leaves the other half to answer.
    const D3DXVECTOR2 halfCollapsed[4] = {{0, 0}, {0, 0}, {2, 2}, {0, 2}};
    // Corners 0 and 1 coincide, which flattens t1. The remaining triangle (0, 0), (2, 2), (0, 2)
    // holds the point above the diagonal's x = y side but not the one across it.
    const Vel2DQuad triangleQuad(halfCollapsed);
    EXPECT_TRUE(triangleQuad.t1.degenerate);
    EXPECT_TRUE(triangleQuad.contains({0.5f, 1.5f}));
    EXPECT_FALSE(triangleQuad.contains({1.5f, 0.5f}));

    const D3DXVECTOR2 point[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_FALSE(Vel2DQuad(point).contains({3, 3})) << "four equal corners contain nothing";
    const D3DXVECTOR2 line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(Vel2DQuad(line).contains({1, 5})) << "a flattened quad contains nothing";
}
