/*
 * Docks a window's children in one pass over its child list: dockChildren does the work, and each
 * manager only picks the Docking it runs with. Two corners, p and q, bound what is still free, and
 * a docked child takes its share off one side, so child order decides the result. Positions and
 * sizes are written as relative and pixel terms, which GUIRect::calcRect later turns into pixels.
 */
#include "engine/gui/core/GUILayoutManager.h"

#include "engine/gui/core/GUIWindow.h"

#include <string_view>

namespace Vel3D {

namespace {

enum class Dock { None, Top, Bottom, Left, Right, Fill };

Dock dockOf(const GUIOptions &options)
{
    if (!options.USABLE_FOR_LAYOUTMANAGER)
        return Dock::None;
    const std::wstring_view param = options.LAYOUT_PARAM;
    if (param == L"TOP")
        return Dock::Top;
    if (param == L"BOTTOM")
        return Dock::Bottom;
    if (param == L"LEFT")
        return Dock::Left;
    if (param == L"RIGHT")
        return Dock::Right;
    if (param == L"FILL")
        return Dock::Fill;
    return Dock::None;
}

// The relative and pixel terms of one axis of `to` taken from `from`.
void setX(GUICoord &to, float rel, float off)
{
    // X_REL_SCREEN is not touched, so a screen term the child already has still counts in
    // GUIRect::calcRect.
    to.X_REL = rel;
    to.X_OFF = off;
}
void setY(GUICoord &to, float rel, float off)
{
    to.Y_REL = rel;
    to.Y_OFF = off;
}

struct Docking {
    bool rightByOwnSize = false;
    bool addOffset = false;
    float offsetX = 0;
    float offsetY = 0;
};

void dockChildren(GUIWindow &window, const Docking &how)
{
    GUICoord p;
    GUICoord q;
    q.X_REL = 1.0f;
    q.Y_REL = 1.0f;
    const std::vector<GUIWindow *> &children = window.getChildList();
    for (std::size_t i = 0; i < children.size(); ++i) {
        GUIWindow *child = children[i];
        const Dock dock = dockOf(child->getOptions());
        if (dock == Dock::None)
            continue;
        GUIRect &rect = child->getRect();
        GUICoord &pos = rect.pos;
        GUICoord &size = rect.size;
        // Sizes first, so the effective size below sees them.
        if (dock == Dock::Top || dock == Dock::Bottom || dock == Dock::Fill)
            setX(size, q.X_REL - p.X_REL, q.X_OFF - p.X_OFF);
        // TOP and BOTTOM keep their own height, LEFT and RIGHT their own width; only the other
        // axis is stretched over the free area.
        if (dock == Dock::Left || dock == Dock::Right || dock == Dock::Fill)
            setY(size, q.Y_REL - p.Y_REL, q.Y_OFF - p.Y_OFF);
        GUICoord e;
        rect.getEffectiveSize(e, &window);
        switch (dock) {
        case Dock::Top:
            setX(pos, p.X_REL, p.X_OFF);
            setY(pos, p.Y_REL, p.Y_OFF);
            // A TOP child 30 pixels high moves p.Y_OFF to 30; a FILL child after it gets position
            // Y_OFF 30 and height Y_REL 1, Y_OFF -30.
            p.Y_REL += e.Y_REL;
            p.Y_OFF += e.Y_OFF;
            break;
        case Dock::Bottom:
            setX(pos, p.X_REL, p.X_OFF);
            setY(pos, q.Y_REL - e.Y_REL, q.Y_OFF - e.Y_OFF);
            q.Y_REL -= e.Y_REL;
            q.Y_OFF -= e.Y_OFF;
            break;
        case Dock::Left:
            setX(pos, p.X_REL, p.X_OFF);
            setY(pos, p.Y_REL, p.Y_OFF);
            p.X_REL += e.X_REL;
            p.X_OFF += e.X_OFF;
            break;
        case Dock::Right: {
            // The two differ when the kept aspect changes the width: with an own width of 100 and
            // an effective one of 80, the child starts 100 or 80 before q, while q moves by 80
            // either way.
            const GUICoord &by = how.rightByOwnSize ? size : e;
            setX(pos, q.X_REL - by.X_REL, q.X_OFF - by.X_OFF);
            setY(pos, p.Y_REL, p.Y_OFF);
            q.X_REL -= e.X_REL;
            q.X_OFF -= e.X_OFF;
            break;
        }
        case Dock::Fill:
            setX(pos, p.X_REL, p.X_OFF);
            setY(pos, p.Y_REL, p.Y_OFF);
            q.X_REL -= e.X_REL;
            q.X_OFF -= e.X_OFF;
            break;
        case Dock::None:
            break;
        }
        // Added after p and q have moved, so the free area itself does not scroll. Each docking
        // case sets both position axes anew, so offsets do not pile up over repeated calls.
        if (how.addOffset) {
            pos.X_OFF += how.offsetX;
            pos.Y_OFF += how.offsetY;
        }
    }
}

} // namespace

void GUILayoutManager::arrange(GUIWindow &) {}

void GUILayoutFILL::arrange(GUIWindow &window) { dockChildren(window, Docking{}); }

void GUILayoutFILL_WOffset::arrange(GUIWindow &window)
{
    dockChildren(window, Docking{true, true, offsetX, offsetY});
}

} // namespace Vel3D
