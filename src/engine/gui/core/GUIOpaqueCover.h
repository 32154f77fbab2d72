// Whether a window's own look is hidden by a child drawn over it.
//
// A window draws its own look (its layers, through its drawer) before its
// children. When a child paints one opaque picture over every pixel of that
// look, drawing the look changes no pixel of the frame: at 4:3 the loading
// screen's splash covers the backdrop under it.
//
// lookRect: the rectangle a window's look is drawn in (drawSelf's: the
// screen rectangle, cut to whole pixels unless DRAW_USE_FRECT).
//
// paintsOpaquely: the window, as it would be drawn now, paints all of `area`
// with an opaque picture: it is shown and draws through one of the GUI's
// own drawers without rotation; its normal layer is a texture (no
// animation) stretched (SCALE on both axes) over its look rectangle, which
// holds `area`, drawn at full opacity (the drawer's colour, MODULATE_COLOR,
// the ALPHA of it and its ancestors, the cross-blend with its highlight),
// and its device texture has a format without alpha. A window that clips to
// its shape, or has a disabled picture while disabled, does not count.
// Asking makes the normal texture's device texture when it is suspended (the
// window is about to be drawn). What the window draws after its normal
// layer only lies on top of it.
//
// ownLookHidden: `window` is a plain window (a widget may draw its own way)
// that draws its children, its drawer has no rotation, every layer is drawn
// inside its look rectangle (any draw type but the natural size, CLAMP), and
// one of its children paints that rectangle opaquely. Whoever skips the look through
// signalBeforeDraw on this answer leaves the frame as it was; a child's own
// signalBeforeDraw told not to draw it is not seen here.
#pragma once

#include "engine/graphics/sprites/FRect.h"

namespace Vel3D {

class GUIWindow;

FRect lookRect(const GUIWindow &window);
bool paintsOpaquely(GUIWindow &window, const FRect &area);
bool ownLookHidden(GUIWindow &window);

} // namespace Vel3D
