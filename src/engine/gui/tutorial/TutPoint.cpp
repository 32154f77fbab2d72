/*
 * Builds tutorial points from XML, optionally on top of a named template, and turns a point into
 * screen coordinates. The has-flags record which parts were given, and pointOnScreen adds up just
 * those parts.
 */
#include "engine/gui/tutorial/TutPoint.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/tutorial/TutorialManager.h"

#include <vector>

namespace Vel3D {

// One number fills both axes and a second replaces y: 5 gives (5, 5), while 5 and 7 give (5, 7).
// Further numbers are ignored, and an empty list leaves out unchanged yet still returns true.
bool readTutorialPair(const XMLNode &node, const wchar_t *key, D3DXVECTOR2 &out)
{
    std::vector<float> pieces;
    if (!readFloats(node, key, pieces))
        return false;
    if (!pieces.empty())
        out.x = out.y = pieces[0];
    if (pieces.size() >= 2)
        out.y = pieces[1];
    return true;
}

TutPoint::TutPoint(const XMLNode &node) : NamedObject(node)
{
    checkNames(node,
               {L"NAME", L"VORLAGE", L"GUIWINDOW", L"OFFSET", L"RELATIV", L"DRAWPFEIL", L"REDRAW", L"USE_SIZE",
                L"SIZE", L"SIZE_MULT"},
               {});
    std::wstring templateName;
    // The template is copied before the node's own attributes are read, so those override it. The
    // flags are only ever set afterwards, so a node can replace a template's window or offset but
    // not remove it.
    if (readText(node, L"VORLAGE", templateName)) {
        if (const TutPoint *source = TutorialManager::getInstance().findPointTemplate(templateName))
            copyFieldsFrom(*source);
        else
            warnAt(node, L"no point template \"" + templateName + L"\"");
    }
    if (readText(node, L"GUIWINDOW", windowName))
        hasWindow = true;
    if (readTutorialPair(node, L"OFFSET", offset))
        hasOffset = true;
    if (readTutorialPair(node, L"RELATIV", relative))
        hasRelative = true;
    readBool(node, L"DRAWPFEIL", drawArrow);
    readBool(node, L"REDRAW", redraw);
    readTutorialPair(node, L"SIZE", size);
    readTutorialPair(node, L"SIZE_MULT", sizeFactor);
}

TutPoint::TutPoint(const TutPoint &other) : NamedObject(other.getName()) { copyFieldsFrom(other); }

// Serves both templates and the copy constructor, so a new field must be added here or both lose
// it. The name is left out, so a point built from a template keeps its own.
void TutPoint::copyFieldsFrom(const TutPoint &other)
{
    hasWindow = other.hasWindow;
    windowName = other.windowName;
    hasOffset = other.hasOffset;
    offset = other.offset;
    hasRelative = other.hasRelative;
    relative = other.relative;
    drawArrow = other.drawArrow;
    redraw = other.redraw;
    size = other.size;
    sizeFactor = other.sizeFactor;
}

// For a window from (100, 50) to (300, 150), relative (0.5, 0.5) and offset (10, -5), the result
// is (200, 100) plus the offset, so (210, 95). Without a window, the rectangle and the relative
// part are ignored and the offset counts from (0, 0).
D3DXVECTOR2 pointOnScreen(const TutPoint &point, const FRect &window)
{
    D3DXVECTOR2 at(0.0f, 0.0f);
    if (point.hasWindow) {
        at = D3DXVECTOR2(window.left, window.top);
        if (point.hasRelative)
            at += D3DXVECTOR2((window.right - window.left) * point.relative.x,
                              (window.bottom - window.top) * point.relative.y);
    }
    if (point.hasOffset)
        at += point.offset;
    return at;
}

} // namespace Vel3D
