/*
 * Turns a GUIRECT node into a position and a size, and these into screen rectangles. load gathers
 * up to two anchored entries, and combineAxis reduces them, one axis at a time, to a top-left
 * position and an extent, each made of a parent-relative, a pixel and a screen-relative term.
 * calcRect evaluates those terms against the parent and the screen, then applies the kept aspect
 * through fitWidth and fitHeight. getEffectiveSize runs the same fitting without screen terms and
 * gives the result back as a coordinate, which the layout managers use while docking.
 */
#include "engine/gui/core/GUIRect.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUIWindow.h"

#include <array>
#include <string>

namespace Vel3D {

namespace {

struct AnchorName {
    std::wstring_view name;
    std::int32_t anchor;
};

// Both letter orders of a name map to the same anchor. The array size has to match the list: a
// larger one would add entries with an empty name and anchor 0.
constexpr std::array<AnchorName, 17> kAnchorNames = {{
    {L"POS_TL", POS_TL}, {L"POS_LT", POS_TL}, {L"POS_TC", POS_TC}, {L"POS_CT", POS_TC}, {L"POS_TR", POS_TR},
    {L"POS_RT", POS_TR}, {L"POS_CL", POS_CL}, {L"POS_LC", POS_CL}, {L"POS_CC", POS_CC}, {L"POS_CR", POS_CR},
    {L"POS_RC", POS_CR}, {L"POS_BL", POS_BL}, {L"POS_LB", POS_BL}, {L"POS_BC", POS_BC}, {L"POS_CB", POS_BC},
    {L"POS_BR", POS_BR}, {L"POS_RB", POS_BR},
}};

// Where an anchor lies along one axis.
enum class Side { None, Near, Centre, Far, Size };

// The low three bits describe the vertical axis and the next three the horizontal one, so anchor
// 33 (1 + 4 * 8) is Near on Y and Far on X. If several bits of an axis are set, the lowest wins;
// Size is reported only when the axis has none.
Side sideOf(std::int32_t anchor, GUIAxis axis)
{
    const std::int32_t bits = axis == GUIAxis::Y ? anchor & 7 : (anchor >> 3) & 7;
    if (bits & 1)
        return Side::Near;
    if (bits & 2)
        return Side::Centre;
    if (bits & 4)
        return Side::Far;
    return (anchor & GUI_ANCHOR_SIZE) ? Side::Size : Side::None;
}

// Every term of a by the same arithmetic.
template <class F>
GUIAxisTerms eachTerm(const GUIAxisTerms &a, const GUIAxisTerms &b, F f)
{
    return {f(a.rel, b.rel), f(a.off, b.off), f(a.relScreen, b.relScreen)};
}

struct Entry {
    std::int32_t anchor;
    GUICoord coord;
};

// One axis of a GUIRECT's two entries into position and size.
void combineAxis(GUIAxis axis, const Entry &first, const Entry &second, GUIRect &rect)
{
    const Side firstSide = sideOf(first.anchor, axis);
    // The first entry must name a point. If it is SIZE, or says nothing about this axis, position
    // and size stay as they were.
    if (firstSide == Side::None || firstSide == Side::Size)
        return;
    const GUIAxisTerms f = first.coord.getAxis(axis);
    const GUIAxisTerms s = second.coord.getAxis(axis);
    // Starts from the present size, which survives when the second entry cannot define one, as
    // with two entries on the same side.
    GUIAxisTerms size = rect.size.getAxis(axis);
    const Side secondSide = sideOf(second.anchor, axis);
    // The distance from a centre to an edge is half the size, hence the doubling: a centre at 60
    // and a far edge at 110 give 100. Two opposite edges need only their difference.
    const auto twiceSMinusF = [](float fv, float sv) { return (sv - fv) * 2.0f; };
    const auto twiceFMinusS = [](float fv, float sv) { return (fv - sv) * 2.0f; };
    const auto sMinusF = [](float fv, float sv) { return sv - fv; };
    const auto fMinusS = [](float fv, float sv) { return fv - sv; };
    if (secondSide == Side::Size) {
        size = s;
    } else if (firstSide == Side::Near) {
        if (secondSide == Side::Centre)
            size = eachTerm(f, s, twiceSMinusF);
        else if (secondSide == Side::Far)
            size = eachTerm(f, s, sMinusF);
    } else if (firstSide == Side::Centre) {
        if (secondSide == Side::Near)
            size = eachTerm(f, s, twiceFMinusS);
        else if (secondSide == Side::Far)
            size = eachTerm(f, s, twiceSMinusF);
    } else {
        if (secondSide == Side::Near)
            size = eachTerm(f, s, fMinusS);
        else if (secondSide == Side::Centre)
            size = eachTerm(f, s, twiceFMinusS);
    }
    // The first entry fixes the position, and the size leads back from it to the near edge: a
    // centre at 60 with size 100 gives 60 - 50 = 10, a far edge at 110 gives 110 - 100 = 10.
    GUIAxisTerms position = f;
    if (firstSide == Side::Centre)
        position = eachTerm(f, size, [](float fv, float sz) { return fv - sz / 2.0f; });
    else if (firstSide == Side::Far)
        position = eachTerm(f, size, [](float fv, float sz) { return fv - sz; });
    rect.size.setAxis(axis, size);
    rect.pos.setAxis(axis, position);
}

// The kept-aspect width from the height h; screenHeight 0 leaves the screen
// term out.
void fitWidth(float &left, float &right, float h, const GUIRect &rect, float screenHeight)
{
    const GUICoord &p = rect.params;
    const float scaled = p.X_REL_SCREEN * screenHeight + p.X_REL * h;
    // The anchored edge stays and the opposite one moves. An anchor without any horizontal bit
    // leaves the width unfitted.
    if (rect.anchor & GUI_ANCHOR_LEFT) {
        right = left + (scaled + p.X_OFF);
    } else if (rect.anchor & GUI_ANCHOR_RIGHT) {
        left = right - (scaled + p.X_OFF);
    } else if (rect.anchor & GUI_ANCHOR_HCENTER) {
        // When centred, X_OFF is applied on each side: with a scaled width of 100 and X_OFF 5 the
        // result is 110 wide, where a left or right anchor gives 105.
        const float centre = (left + right) / 2.0f;
        const float half = scaled / 2.0f;
        right = centre + half + p.X_OFF;
        left = centre - half - p.X_OFF;
    }
}

// The kept-aspect height from the width w (screen term with the width).
void fitHeight(float &top, float &bottom, float w, const GUIRect &rect, float screenWidth)
{
    const GUICoord &p = rect.params;
    const float scaled = p.Y_REL_SCREEN * screenWidth + p.Y_REL * w;
    // Mirrors fitWidth: the top, bottom or centre named by the anchor stays in place, and Y_OFF
    // again counts on both sides when centred.
    if (rect.anchor & GUI_ANCHOR_TOP) {
        bottom = top + (scaled + p.Y_OFF);
    } else if (rect.anchor & GUI_ANCHOR_BOTTOM) {
        top = bottom - (scaled + p.Y_OFF);
    } else if (rect.anchor & GUI_ANCHOR_VCENTER) {
        const float centre = (top + bottom) / 2.0f;
        const float half = scaled / 2.0f;
        bottom = centre + half + p.Y_OFF;
        top = centre - half - p.Y_OFF;
    }
}

} // namespace

// Names must match exactly. On false `anchor` is left unchanged, and GUIRect::load relies on this
// to keep the entry's earlier anchor.
bool guiAnchorFromName(std::wstring_view name, std::int32_t &anchor)
{
    if (name == L"SIZE") {
        anchor = GUI_ANCHOR_SIZE;
        return true;
    }
    for (const AnchorName &entry : kAnchorNames)
        if (entry.name == name) {
            anchor = entry.anchor;
            return true;
        }
    return false;
}

GUICoord GUICoord::load(const XMLNode &node)
{
    checkNames(node, {L"X_OFF", L"X_REL", L"Y_OFF", L"Y_REL", L"X_REL_SCREEN", L"Y_REL_SCREEN"}, {});
    // Starts from a new coordinate, so absent keys take GUICoord's defaults and not values from an
    // earlier load.
    GUICoord c;
    readGUIRatio(node, L"X_OFF", c.X_OFF);
    readGUIRatio(node, L"X_REL", c.X_REL);
    readGUIRatio(node, L"Y_OFF", c.Y_OFF);
    readGUIRatio(node, L"Y_REL", c.Y_REL);
    readGUIRatio(node, L"X_REL_SCREEN", c.X_REL_SCREEN);
    readGUIRatio(node, L"Y_REL_SCREEN", c.Y_REL_SCREEN);
    return c;
}

GUIAxisTerms GUICoord::getAxis(GUIAxis axis) const
{
    if (axis == GUIAxis::X)
        return {X_REL, X_OFF, X_REL_SCREEN};
    return {Y_REL, Y_OFF, Y_REL_SCREEN};
}

void GUICoord::setAxis(GUIAxis axis, const GUIAxisTerms &terms)
{
    if (axis == GUIAxis::X) {
        X_REL = terms.rel;
        X_OFF = terms.off;
        X_REL_SCREEN = terms.relScreen;
    } else {
        Y_REL = terms.rel;
        Y_OFF = terms.off;
        Y_REL_SCREEN = terms.relScreen;
    }
}

void GUIRect::load(const XMLNode &node)
{
    for (const XMLAttribute *attribute : node.getAttributes())
        if (attribute->getName() != L"PARAMS_X" && attribute->getName() != L"PARAMS_Y")
            warnAt(node, *attribute, L"unknown attribute " + attribute->getName());
    std::wstring text;
    // Any text other than "AS_VERH" turns the kept aspect off; an absent key leaves the flag as it
    // is.
    if (readText(node, L"PARAMS_X", text))
        keepAspectX = text == L"AS_VERH" ? 1 : 0;
    if (readText(node, L"PARAMS_Y", text))
        keepAspectY = text == L"AS_VERH" ? 1 : 0;

    // Preset to the present position and size, so a node with fewer than two entries changes only
    // what it names: a lone bottom-right entry keeps the size and moves the position to that point
    // minus the size.
    Entry entries[2] = {{POS_TL, pos}, {GUI_ANCHOR_SIZE, size}};
    int filled = 0;
    for (const XMLNode *child : node.getChildren()) {
        const std::wstring &name = child->getName();
        // PARAMS takes none of the two places and may stand anywhere among the children.
        if (name == L"PARAMS") {
            params = GUICoord::load(*child);
            continue;
        }
        if (filled == 2) {
            warnAt(*child, L"a GUIRECT takes two entries besides PARAMS; this one is ignored");
            continue;
        }
        // The place is taken before the name is checked, so an unknown name still uses up one of
        // the two.
        Entry &entry = entries[filled++];
        entry.coord = GUICoord::load(*child);
        if (!guiAnchorFromName(name, entry.anchor))
            warnAt(*child, L"not an anchor name; the entry keeps anchor " + std::to_wstring(entry.anchor));
        // The last entry not named SIZE sets the rectangle's anchor, which later decides the edge
        // that fitWidth and fitHeight hold still.
        if (name != L"SIZE")
            anchor = entry.anchor;
    }
    combineAxis(GUIAxis::Y, entries[0], entries[1], *this);
    combineAxis(GUIAxis::X, entries[0], entries[1], *this);
}

FRect &GUIRect::calcRect(FRect &out, const FRect &parent, float screenWidth, float screenHeight) const
{
    const float pw = parent.right - parent.left;
    const float ph = parent.bottom - parent.top;
    // For a parent from 100 to 500, X_REL 0.5 and X_OFF -50 give 0.5 * 400 - 50 + 100 = 250; a
    // size of X_OFF 100 then puts the right edge at 350.
    float left = pos.X_REL_SCREEN * screenWidth + pos.X_REL * pw + pos.X_OFF + parent.left;
    float top = pos.Y_REL_SCREEN * screenHeight + pos.Y_REL * ph + pos.Y_OFF + parent.top;
    float right = left + size.X_REL_SCREEN * screenWidth + size.X_REL * pw + size.X_OFF;
    float bottom = top + size.Y_REL_SCREEN * screenHeight + size.Y_REL * ph + size.Y_OFF;

    bool fitX = keepAspectX != 0;
    bool fitY = keepAspectY != 0;
    // With both aspects kept, only the side that is too long is cut, so the result stays inside
    // the box. For X_REL 2, Y_REL 0.5 and no offsets, a box of 400 x 100 has h / w = 0.25 and w /
    // h = 4: only the width is fitted, to 200.
    if (fitX && fitY) {
        const float w = right - left;
        const float h = bottom - top;
        fitX = !(h / w > params.Y_REL + params.Y_OFF);
        fitY = !(w / h > params.X_REL + params.X_OFF);
    }
    if (fitX)
        fitWidth(left, right, bottom - top, *this, screenHeight);
    // Works on the width as fitWidth left it, so the order matters when both fits run.
    if (fitY)
        fitHeight(top, bottom, right - left, *this, screenWidth);

    // An inverted extent collapses to its middle: left 120 and right 100 both become 110. Docked
    // children can get such negative sizes once the free area has run out.
    if (left > right)
        left = right = (left + right) / 2.0f;
    if (top > bottom)
        top = bottom = (top + bottom) / 2.0f;
    // Written only after the last read of `parent`, so `out` may be the same object.
    out = FRect(left, top, right, bottom);
    return out;
}

FRect &GUIRect::calcRect(FRect &out, const FRect &parent) const
{
    const D3DXVECTOR2 screen = guiScreenSize();
    return calcRect(out, parent, screen.x, screen.y);
}

GUICoord &GUIRect::getEffectiveSize(GUICoord &out, const FRect &parentRect) const
{
    const float pw = parentRect.right - parentRect.left;
    const float ph = parentRect.bottom - parentRect.top;
    // The screen terms are left out of the measuring here, but the copy of `size` below still
    // carries them.
    const float w = size.X_REL * pw + size.X_OFF;
    const float h = size.Y_REL * ph + size.Y_OFF;
    float left = pos.X_REL * pw + pos.X_OFF + parentRect.left;
    float top = pos.Y_REL * ph + pos.Y_OFF + parentRect.top;
    float right = left + w;
    float bottom = top + h;
    // Unlike calcRect, this does not choose between the fits: with both flags set they run one
    // after the other.
    if (keepAspectX)
        fitWidth(left, right, bottom - top, *this, 0.0f);
    if (keepAspectY)
        fitHeight(top, bottom, right - left, *this, 0.0f);
    out = size;
    // The aspect's change goes into the pixel term while the relative terms stay: a size of 100 x
    // 50 pixels with X_REL 1 in params is fitted to width 50, so X_OFF becomes 100 + (50 - 100) =
    // 50. Without a kept aspect the correction is zero, apart from rounding.
    out.X_OFF += (right - left) - w;
    out.Y_OFF += (bottom - top) - h;
    return out;
}

GUICoord &GUIRect::getEffectiveSize(GUICoord &out, const GUIWindow *parent) const
{
    // A window without a parent is measured against the whole screen, starting at 0, 0.
    if (parent)
        return getEffectiveSize(out, parent->getScreenRect());
    const D3DXVECTOR2 screen = guiScreenSize();
    return getEffectiveSize(out, FRect(0.0f, 0.0f, screen.x, screen.y));
}

D3DXVECTOR2 guiScreenSize()
{
    // Asked anew on each call and not cached, so a changed screen size takes effect at the next
    // calculation.
    const D3DInterface &device = D3DInterface::getInstance();
    return D3DXVECTOR2(static_cast<float>(device.getScreenWidth()), static_cast<float>(device.getScreenHeight()));
}

} // namespace Vel3D
