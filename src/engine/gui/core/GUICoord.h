// One coordinate of a window's rectangle description: a length along x and
// one along y, each the sum of three terms measured against a reference
// length: a fraction of the parent's extent (X_REL, Y_REL), pixels (X_OFF,
// Y_OFF) and a fraction of the display's extent (X_REL_SCREEN,
// Y_REL_SCREEN). GUIRect.h turns coordinates into screen rectangles.
//
// A plain value of six floats, all 0 by default.
#pragma once

#include "platform/base/D3DXMath.h"

namespace Vel3D {

class XMLNode;

enum class GUIAxis { X, Y };

// The three terms of one axis.
struct GUIAxisTerms {
    float rel = 0, off = 0, relScreen = 0;
};

struct GUICoord {
    float X_REL = 0, Y_REL = 0, X_OFF = 0, Y_OFF = 0, X_REL_SCREEN = 0, Y_REL_SCREEN = 0;

    constexpr GUICoord() = default;
    // From the three pairs (x, y): relative, offset, relative to the screen.
    constexpr GUICoord(const D3DXVECTOR2 &relative, const D3DXVECTOR2 &offset, const D3DXVECTOR2 &relativeScreen)
        : X_REL(relative.x), Y_REL(relative.y), X_OFF(offset.x), Y_OFF(offset.y), X_REL_SCREEN(relativeScreen.x),
          Y_REL_SCREEN(relativeScreen.y)
    {
    }

    // A new coordinate, all 0, with the node's X_OFF, X_REL, Y_OFF, Y_REL,
    // X_REL_SCREEN and Y_REL_SCREEN, each a number with an optional divisor
    // ("1 3" is one third).
    static GUICoord load(const XMLNode &node);

    GUIAxisTerms getAxis(GUIAxis axis) const;
    void setAxis(GUIAxis axis, const GUIAxisTerms &terms);

    constexpr GUICoord operator+(const GUICoord &o) const
    {
        GUICoord c;
        c.X_REL = X_REL + o.X_REL;
        c.Y_REL = Y_REL + o.Y_REL;
        c.X_OFF = X_OFF + o.X_OFF;
        c.Y_OFF = Y_OFF + o.Y_OFF;
        c.X_REL_SCREEN = X_REL_SCREEN + o.X_REL_SCREEN;
        c.Y_REL_SCREEN = Y_REL_SCREEN + o.Y_REL_SCREEN;
        return c;
    }

    constexpr bool operator==(const GUICoord &) const = default;
};

} // namespace Vel3D
