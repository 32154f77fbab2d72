// Layout managers: arrange a window's children by docking them to the sides
// of a shrinking free area, in child order, by each child's LAYOUT_PARAM
// ("TOP", "BOTTOM", "LEFT", "RIGHT" or "FILL", exact). Only children with
// USABLE_FOR_LAYOUTMANAGER take part; the others are left alone.
//
// The free area runs from P (all 0) to Q (X_REL and Y_REL 1) in the
// arranged window's space; only relative and pixel terms are used. Each
// docked child's position and size coordinates are rewritten by its
// effective size (GUIRect::getEffectiveSize); the area may run out, and
// children docked after that get zero or negative extents.
//
// A manager is owned by the GUIOptions record that names it (LAYOUTMANAGER
// "DEFAULT" or "DEFAULT_USEOFFEST") and is called by the window's layout
// before the children's rectangles are computed. It keeps no state between
// calls apart from GUILayoutFILL_WOffset's offsets.
#pragma once

namespace Vel3D {

class GUIWindow;

class GUILayoutManager {
public:
    virtual ~GUILayoutManager() = default;
    // Rewrites the rectangles of the window's docked children; the base does
    // nothing.
    virtual void arrange(GUIWindow &window);
};

// LAYOUTMANAGER "DEFAULT".
class GUILayoutFILL : public GUILayoutManager {
public:
    void arrange(GUIWindow &window) override;
};

// LAYOUTMANAGER "DEFAULT_USEOFFEST": docks as GUILayoutFILL, except that a
// RIGHT child is placed by its own size coordinate, and moves every docked
// child by the offset (scroll panels scroll docked content with it).
class GUILayoutFILL_WOffset : public GUILayoutManager {
public:
    void arrange(GUIWindow &window) override;

    void setOffset(float x, float y)
    {
        offsetX = x;
        offsetY = y;
    }

    float offsetX = 0;
    float offsetY = 0;
};

} // namespace Vel3D
