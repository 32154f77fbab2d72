// One end of a tutorial arrow: a GUI window (optionally a point inside its
// screen rectangle), a screen position, or both added up; whether an arrow
// is drawn from or to it and whether its window is drawn again above the
// page's darkening.
//
// A named, counted object read from a PTS_VORLAGE, START or GOAL node; the
// creator holds the first reference, pages hold one per point they list.
// Its OFFSET is open to the game, which sets it on a copy of a template to
// mark a screen position; an arrow uses the offset only when the point's
// OFFSET key was given (hasOffset).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <string>

namespace Vel3D {

class XMLNode;

class TutPoint : public NamedObject {
public:
    // NAME; VORLAGE (a point template of the tutorial manager: every field
    // but the name); GUIWINDOW, OFFSET, RELATIV, DRAWPFEIL, REDRAW, SIZE,
    // SIZE_MULT (USE_SIZE is read and has no effect).
    explicit TutPoint(const XMLNode &node);
    // The name and every field.
    TutPoint(const TutPoint &other);
    TutPoint &operator=(const TutPoint &) = delete;

    // Every field but the name.
    void copyFieldsFrom(const TutPoint &other);

    bool hasWindow = false;
    std::wstring windowName;
    bool hasOffset = false;
    D3DXVECTOR2 offset{0.0f, 0.0f};
    bool hasRelative = false;
    D3DXVECTOR2 relative{0.0f, 0.0f};
    bool drawArrow = true;
    bool redraw = true;
    D3DXVECTOR2 size{0.0f, 0.0f};
    D3DXVECTOR2 sizeFactor{1.0f, 1.0f};
};

// Where the point lies on the screen with its window standing at `window`
// (not used for a point without a window): the window's top-left corner, or
// the place RELATIV gives on it, then moved by the point's offset.
D3DXVECTOR2 pointOnScreen(const TutPoint &point, const FRect &window);

// A blank-separated pair: the first piece sets both members, a second
// piece the second one. False, `out` unchanged, when the key is missing.
bool readTutorialPair(const XMLNode &node, const wchar_t *key, D3DXVECTOR2 &out);

} // namespace Vel3D
