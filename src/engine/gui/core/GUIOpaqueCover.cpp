/*
 * Decides whether drawing a window's own look can be skipped because one child paints over all of
 * it. ownLookHidden checks that the window's look stays within its look rectangle, then asks
 * paintsOpaquely about each child until one says yes. The answer leans towards no: whatever the
 * tests cannot vouch for counts as not covered, which costs only a needless draw. It holds for the
 * present state alone, since colour, highlight and rotation can change between frames.
 */
#include "engine/gui/core/GUIOpaqueCover.h"

#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/core/GUIWindowDrawer.h"
#include "platform/base/PixelFormat.h"

#include <cmath>
#include <typeinfo>

namespace Vel3D {

namespace {

// The drawers that draw with the plain drawer's draw (the other kinds only
// move its colour or rotation), without rotation now.
bool unrotatedOwnDrawer(GUIWindow &window)
{
    // typeid on the reference gives the drawer's real class, and the match is exact: a class
    // derived from one of these could draw in its own way, so it is refused.
    GUIWindowDrawer &drawer = window.getDrawer();
    const std::type_info &kind = typeid(drawer);
    const bool own = kind == typeid(GUIWindowDrawer) || kind == typeid(GUIWindowDrawerColor) ||
                     kind == typeid(GUIWindowDrawerColorCatmull) || kind == typeid(GUIWindowDrawerRotation) ||
                     kind == typeid(GUIWindowDrawerRotationCatmull);
    return own && drawer.rotation == 0.0f;
}

// Shared edges count as held, so a child exactly as large as the area covers it.
bool rectHolds(const FRect &outer, const FRect &inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool stretchedBothWays(std::uint32_t x, std::uint32_t y) { return x == SDP_SCALE && y == SDP_SCALE; }

// Draw types that keep a picture inside its box: all but the natural size
// (CLAMP), which may reach past it, and unknown ones.
bool drawnInsideBox(std::uint32_t type)
{
    constexpr std::uint32_t kInside = SDP_SCALE | SDP_REPEAT | SDP_STRETCH | SDP_ALIGN_FRONT | SDP_ALIGN_BACK |
                                      SDP_STRETCH_NUMBER | SDP_REPEAT_INT;
    // Several known bits together pass; zero or a single unknown bit fails.
    return type != 0 && (type & ~kInside) == 0;
}

bool drawnInsideBox(std::uint32_t x, std::uint32_t y) { return drawnInsideBox(x) && drawnInsideBox(y); }

} // namespace

FRect lookRect(const GUIWindow &window)
{
    // Window and child both go through this cut, so they are compared in the pixels they are drawn
    // to: an edge at 10.7 becomes 10, one at -0.5 becomes 0.
    const FRect rect = window.getScreenRect();
    if (window.getDrawOptions().DRAW_USE_FRECT)
        return rect;
    return FRect(std::trunc(rect.left), std::trunc(rect.top), std::trunc(rect.right), std::trunc(rect.bottom));
}

bool paintsOpaquely(GUIWindow &window, const FRect &area)
{
    const GUIDrawOptions &o = window.getDrawOptions();
    // The texture's format is left for the end, because asking for the device texture may have to
    // create it.
    if (!window.getOptions().VISIBLE || window.getOptions().DRAW_IN_CLIENT_ONLY || !unrotatedOwnDrawer(window) ||
        o.getNormalAnimation() || !o.getNormalTexture() || !stretchedBothWays(o.drawTypeX, o.drawTypeY) ||
        !rectHolds(lookRect(window), area))
        return false;
    // The normal layer's alpha as the drawer packs it.
    const D3DXCOLOR &colour = window.getDrawer().color;
    float alpha = static_cast<float>(colour.a * o.MODULATE_COLOR.a * window.getEffectiveAlpha());
    if (window.isEnabledInChain()) {
        GUIWindow *parent = window.getParent();
        // With ACTIVATE_PARENT the highlight is the parent's, so the level is taken from there.
        const double level =
            window.getOptions().ACTIVATE_PARENT && parent ? parent->getHighlight() : window.getHighlight();
        // The normal layer fades as the highlight rises: a level of 0.25 leaves alpha 0.75, which
        // is no longer opaque.
        if (o.CROSSBLEND)
            alpha = static_cast<float>(alpha * (1.0 - level));
    } else if (o.getDisabledTexture()) {
        return false;
    }
    // The packed alpha byte decides, not a comparison of the float with 1; the white colour only
    // fills the other channels.
    if ((D3DXCOLOR(1.0f, 1.0f, 1.0f, alpha).toARGB() >> 24) != 0xFFu)
        return false;
    const platform::Direct3DTexture *texture = o.getNormalTexture()->getD3DTexture();
    return texture && platform::samplesWithoutAlpha(texture->format());
}

bool ownLookHidden(GUIWindow &window)
{
    const GUIDrawOptions &o = window.getDrawOptions();
    // Without DRAW_SUBWINDOWS no child would be drawn, so none could hide the look.
    if (typeid(window) != typeid(GUIWindow) || !window.getOptions().VISIBLE || !window.getOptions().DRAW_SUBWINDOWS ||
        !unrotatedOwnDrawer(window) || !drawnInsideBox(o.drawTypeX, o.drawTypeY) ||
        !drawnInsideBox(o.backDrawTypeX, o.backDrawTypeY) || !drawnInsideBox(o.foreDrawTypeX, o.foreDrawTypeY))
        return false;
    const FRect area = lookRect(window);
    // One child has to cover the area alone; two that cover half each do not count.
    for (GUIWindow *child : window.getChildList())
        if (child && paintsOpaquely(*child, area))
            return true;
    return false;
}

} // namespace Vel3D
