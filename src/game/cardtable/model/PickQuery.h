// What the table's picking asks a card or a pile: does it lie under a point,
// or how much does it overlap a rectangle, in the table view's screen units.
//
// A query maps nothing itself: card and pile rectangles are mapped through
// the query's camera (null: table units are screen units). A hit test gives
// 0 for no hit and a larger value for a larger overlap; point queries give 1
// for a hit. A precise point query also asks the picture's pixel under the
// point (a card set that checks its textures); an imprecise one only the
// rectangle.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Solitaire {

class SolitaireCamera;

struct PickQuery {
    const SolitaireCamera *camera = nullptr;
    float left = 0, right = 0, top = 0, bottom = 0;
    bool pointMode = true;
    bool precise = true;

    PickQuery() = default;
    // The point query of size 1 x 1 from the point.
    PickQuery(const SolitaireCamera *camera, const D3DXVECTOR2 &point)
        : camera(camera), left(point.x), right(point.x + 1.0f), top(point.y), bottom(point.y + 1.0f)
    {
    }

    D3DXVECTOR2 point() const { return D3DXVECTOR2((left + right) * 0.5f, (top + bottom) * 0.5f); }

    // A point query: the pick rectangle of size 1 x 1 from the point.
    static PickQuery atPoint(const SolitaireCamera *camera, const D3DXVECTOR2 &point)
    {
        return PickQuery(camera, point);
    }

    // A rectangle query (left, right, top, bottom in screen units).
    static PickQuery ofRect(const SolitaireCamera *camera, float left, float right, float top, float bottom)
    {
        PickQuery query;
        query.camera = camera;
        query.left = left;
        query.right = right;
        query.top = top;
        query.bottom = bottom;
        query.pointMode = false;
        return query;
    }
};

// A rectangle in screen units turned by `rotation` degrees about its centre.
struct ScreenRect {
    float left = 0, right = 0, top = 0, bottom = 0;
    float rotation = 0;

    D3DXVECTOR2 centre() const { return D3DXVECTOR2((left + right) * 0.5f, (top + bottom) * 0.5f); }
    // Whether the point lies inside (edges included, corners in any order).
    bool contains(const D3DXVECTOR2 &point) const;
    // The point in the rectangle's own frame, turned back: 0 at left and
    // top, 1 at right and bottom (outside 0 to 1 when it lies outside).
    D3DXVECTOR2 toUnit(const D3DXVECTOR2 &point) const;
    // The axis-aligned hull of the turned rectangle.
    ScreenRect hull() const;
    // The width of the overlap of two unturned rectangles, squared; 0 when
    // they do not overlap.
    float overlapScore(float otherLeft, float otherRight, float otherTop, float otherBottom) const;
};

} // namespace Solitaire
