// What a shown tutorial page draws around its window: the darkened screen
// with the pointed-at windows drawn again on top, and the arrows from each
// start point to its goal point, sliding and pulsing.
#include "engine/gui/tutorial/TutorialPage.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIShown.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"

#include <cmath>

namespace Vel3D {

namespace {

// Shorter arrows have no direction to draw along.
constexpr float kShortestArrow = 1e-6f;

std::uint32_t alphaByte(float alpha)
{
    if (alpha >= 1.0f)
        return 255;
    if (!(alpha > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(alpha * 255.0f + 0.5f);
}

FRect screenRect() { return FRect(D3DInterface::getInstance().getScreenRect()); }

Texture2D *deviceTexture(const std::wstring &name)
{
    TextureManager *textures = D3DInterface::getInstance().getTextureManager();
    return textures ? textures->getTexture(name) : nullptr;
}

// Degrees of the direction u (a unit vector), counted from +x towards +y.
float directionDegrees(const D3DXVECTOR2 &u)
{
    float radians;
    if (u.x > 0.0f)
        radians = std::atan(u.y / u.x);
    else if (u.x == 0.0f)
        radians = u.y >= 0.0f ? 1.5707964f : 4.712389f;
    else
        radians = std::atan(u.y / u.x) + 3.1415927f;
    return radians * 57.295776f;
}

// Whether the point's window, when it names one, is on the screen: it and
// every window above it visible.
bool windowShown(const TutPoint &point)
{
    if (!point.hasWindow)
        return true;
    const GUIWindow *window = GUISystem::getInstance().findWindow(point.windowName);
    return !window || isShownWithAncestors(window);
}

} // namespace

void TutorialPage::onBeforeDraw(GUIWindow &window, bool &, bool &, bool &)
{
    // A pointed-at window drawn again may hold another shown page's window,
    // whose targets may hold this one: each page draws once at a time.
    if (m_drawing)
        return;
    m_drawing = true;
    const TutorialPageSettings &s = m_settings;
    const float effectiveAlpha = static_cast<float>(window.getEffectiveAlpha());
    if (s.darken && !m_points.empty()) {
        if (Texture2D *texture = deviceTexture(s.darkenTexture)) {
            const std::uint32_t alpha = alphaByte(effectiveAlpha * s.darkenValue);
            GUISystem::sprite()->DrawTextureInRect(texture, nullptr, screenRect(), SDP_SCALE, SDP_SCALE, alpha << 24);
            const std::vector<std::pair<TutPoint *, TutPoint *>> points(m_points);
            for (const auto &[start, goal] : points) {
                if (start->redraw)
                    redrawTarget(window, *start);
                if (goal->redraw)
                    redrawTarget(window, *goal);
            }
        }
    }
    if (s.arrowsBehind)
        drawArrows(effectiveAlpha);
    m_drawing = false;
}

void TutorialPage::onSelfDrawn(GUIWindow &window, const bool &shown)
{
    if (shown && !m_settings.arrowsBehind)
        drawArrows(static_cast<float>(window.getEffectiveAlpha()));
}

void TutorialPage::redrawTarget(GUIWindow &pageWindow, const TutPoint &point)
{
    if (!point.hasWindow)
        return;
    GUIWindow *target = GUISystem::getInstance().findWindow(point.windowName);
    if (!target || target->findChild(pageWindow.getName()) == &pageWindow)
        return;
    // The stencil holds the clip shapes of the page window's own tree now,
    // not those of the target's: the target's tree writes its own for the
    // redraw, and the page window's tree writes its shapes again after it.
    const FRect screen = screenRect();
    int counter = 0;
    target->createStencilBuffer(counter, 0, screen, true);
    target->draw(screen);
    GUIWindow *pageRoot = &pageWindow;
    while (pageRoot->getParent())
        pageRoot = pageRoot->getParent();
    counter = 0;
    pageRoot->createStencilBuffer(counter, 0, screen, true);
}

bool TutorialPage::pointPosition(const TutPoint &point, D3DXVECTOR2 &out) const
{
    FRect window;
    if (point.hasWindow) {
        const GUIWindow *found = GUISystem::getInstance().findWindow(point.windowName);
        if (!found) {
            out = D3DXVECTOR2(0.0f, 0.0f);
            return false;
        }
        window = found->getScreenRect();
    }
    out = pointOnScreen(point, window);
    return true;
}

void TutorialPage::drawArrows(float alpha)
{
    const TutorialPageSettings &s = m_settings;
    Texture2D *texture = nullptr;
    RECT image{};
    if (const Texture2DAnimation *animation = TextureManager::getInstance().findAnimation(s.arrowImage)) {
        const AnimationFrame &frame = animation->getCurrentFrame();
        texture = frame.getTexture();
        image = frame.getTextureRect();
    } else if ((texture = deviceTexture(s.arrowImage)) != nullptr) {
        image = texture->getRect();
    }
    if (!texture)
        return;
    const float halfThickness =
        std::trunc(static_cast<float>(D3DInterface::getInstance().getScreenWidth()) * s.arrowSize);
    const D3DCOLOR color = (alphaByte(alpha) << 24) | 0x00FFFFFFu;
    const float imageW = static_cast<float>(image.right - image.left);
    const float imageH = static_cast<float>(image.bottom - image.top);
    BaseSprite *drawer = GUISystem::sprite();
    for (const auto &[startPoint, goalPoint] : m_points) {
        D3DXVECTOR2 start, goal;
        if (!pointPosition(*startPoint, start) || !pointPosition(*goalPoint, goal))
            continue;
        if (s.arrowMoves) {
            const D3DXVECTOR2 d = goal - start;
            D3DXVECTOR2 n;
            D3DXVec2Normalize(&n, &d);
            const D3DXVECTOR2 shift = d * (s.moveShare * m_movePhase) + n * (s.movePixels * m_movePhase);
            start -= shift;
            goal -= shift;
        }
        if (!startPoint->drawArrow || !goalPoint->drawArrow)
            continue;
        // A hidden window's place is blank or shows another window: a
        // page names each window that may stand there, and the arrows to
        // the shown ones are drawn.
        if (!windowShown(*goalPoint))
            continue;
        const D3DXVECTOR2 v = goal - start;
        const float length = D3DXVec2Length(&v);
        if (!(length >= kShortestArrow) || !std::isfinite(length))
            continue;
        const D3DXVECTOR2 u = v / length;
        const float angle = directionDegrees(u);
        const D3DXVECTOR2 centre(0.0f, 0.5f);
        if (!s.wobble) {
            const FRect box(std::trunc(start.x), std::trunc(start.y - halfThickness), std::trunc(start.x + length),
                            std::trunc(start.y + halfThickness));
            const SpriteDrawParams placement(box, angle, centre, SpriteDrawParams::CENTRE_RELATIVE);
            drawer->DrawTextureParams(texture, &image, placement, s.arrowDrawTypeX, s.arrowDrawTypeY, color);
            continue;
        }
        if (!(imageH > 0.0f))
            continue;
        const float p = m_wobblePhase;
        const float w = p < 1.0f ? p : 2.0f - p;
        const float *f = s.wobbleFactors; // length at peak, width at peak, length at rest, width at rest
        const float arrowLength = imageW / imageH * 2.0f * halfThickness * ((f[0] - f[2]) * w + f[2]);
        const float halfWidth = halfThickness * ((f[1] - f[3]) * w + f[3]);
        const D3DXVECTOR2 tail = start + u * (length - arrowLength);
        const FRect box(std::trunc(tail.x), std::trunc(tail.y - halfWidth), std::trunc(tail.x - arrowLength),
                        std::trunc(tail.y + halfWidth));
        const SpriteDrawParams placement(box, angle + 180.0f, centre, SpriteDrawParams::CENTRE_RELATIVE);
        drawer->DrawTextureParams(texture, &image, placement, SDP_SCALE, SDP_SCALE, color);
    }
}

} // namespace Vel3D
