// The GUI system's mouse routing: presses, releases, hover and dragging.
#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"

namespace Vel3D {

namespace {

// 6 contains the GUI_HIT_INPUT bit (2), so hover is an input test too; it adds bit 4, which
// presses and releases do not pass.
constexpr std::uint8_t kHoverFlags = 6;

} // namespace

// Tries the top-level windows last first, so of two overlapping windows the later in the list
// answers. The clip is the whole screen.
GUIWindow *GUISystem::hitAt(float x, float y, std::uint8_t flags) const
{
    D3DInterface &device = D3DInterface::getInstance();
    const FRect clip(0.0f, 0.0f, static_cast<float>(device.getScreenWidth()),
                     static_cast<float>(device.getScreenHeight()));
    const std::vector<GUIWindow *> windows(m_windows);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (GUIWindow *hit = (*it)->hitTest(D3DXVECTOR2(x, y), clip, flags))
            return hit;
    return nullptr;
}

void GUISystem::onMouseButtonDown(MouseState &state, const Vel3DMouseButton &button)
{
    GUIWindow *target = hitAt(state.x, state.y, GUI_HIT_INPUT);
    // Cleared before any of the early returns, so a refused press leaves no earlier window behind
    // for a release or a drag to act on.
    hold(m_pressed, nullptr);
    if (!target)
        return;
    // Hover, focus and button listeners may drop the last other reference, and the target is still
    // read for its rectangle at the end.
    KeepAlive keep(target);
    if (m_hover && !m_hover->canLoseHover())
        return;
    if (m_focus && !m_focus->canLoseFocus())
        return;
    if (!target->canBePressed())
        return;
    // Comes before the enabled check: a disabled window takes the hover but gets no press and is
    // not brought to front.
    target->setHover(true, nullptr);
    if (!target->isEnabled())
        return;
    target->bringToFront();
    if (button == VMB_LEFT)
        target->leftButtonDown(state);
    else if (button == VMB_RIGHT)
        target->rightButtonDown(state);
    hold(m_pressed, target);
    // Read after the handlers, so it fits a window they moved. A left edge at 100 pressed at x 130
    // gives -30.
    m_grabOffset = D3DXVECTOR2(target->getScreenRect().left - state.x, target->getScreenRect().top - state.y);
    m_lastDrag = D3DXVECTOR2(state.x, state.y);
}

void GUISystem::onMouseButtonUp(MouseState &state, const Vel3DMouseButton &button)
{
    GUIWindow *target = hitAt(state.x, state.y, GUI_HIT_INPUT);
    GUIWindow *pressed = m_pressed;
    KeepAlive keep(pressed);
    // A press that slid off its window ends without a button-up call to it.
    if (pressed && target == pressed) {
        if (button == VMB_LEFT)
            pressed->leftButtonUp(state);
        else if (button == VMB_RIGHT)
            pressed->rightButtonUp(state);
    }
    hold(m_pressed, nullptr);
}

void GUISystem::onMouseMove(MouseState &state, const Vel3DAchse &axis)
{
    m_lastMouse = D3DXVECTOR2(state.x, state.y);
    tellTooltipsMove(state);
    if (m_hover) {
        KeepAlive keep(m_hover);
        m_hover->mouseMove(state, axis);
    }
    // While the left button holds a pressed window, both ways out of this block skip updateHover,
    // so the hover window stays as it is.
    if (state.isButtonDown(VMB_LEFT) && m_pressed) {
        GUIWindow *pressed = m_pressed;
        KeepAlive keep(pressed);
        if (!pressed->getOptions().MOUSE_MOVE || (state.x == m_lastDrag.x && state.y == m_lastDrag.y))
            return;
        // moveTo takes a position relative to the parent of the window that really moves, so that
        // ancestor is found first. With offset -30, mouse x 150 and an origin of 40, the new x is
        // 80.
        GUIWindow *moved = pressed;
        while (moved->getOptions().MOVE_PARENT && moved->getParent())
            moved = moved->getParent();
        const GUIWindow *parent = moved->getParent();
        const D3DXVECTOR2 origin = parent ? D3DXVECTOR2(parent->getScreenRect().left, parent->getScreenRect().top)
                                          : D3DXVECTOR2(0.0f, 0.0f);
        pressed->moveTo(D3DXVECTOR2(m_grabOffset.x + state.x - origin.x, m_grabOffset.y + state.y - origin.y));
        m_lastDrag = D3DXVECTOR2(state.x, state.y);
        return;
    }
    updateHover();
}

void GUISystem::updateHover()
{
    GUIWindow *target = hitAt(m_lastMouse.x, m_lastMouse.y, kHoverFlags);
    // The current hover window can refuse to let go, whether another window or nothing lies under
    // the mouse.
    if (target) {
        if (!m_hover || m_hover->canLoseHover())
            target->setHover(true, nullptr);
    } else if (m_hover && m_hover->canLoseHover()) {
        GUIWindow *hover = m_hover;
        KeepAlive keep(hover);
        hover->setHover(false, nullptr);
    }
}

void GUISystem::update(double step)
{
    // Every window is held before the first one is walked, because a step may remove or release
    // others in the list.
    const std::vector<GUIWindow *> windows(m_windows);
    for (GUIWindow *w : windows)
        w->addRef();
    for (GUIWindow *w : windows)
        w->walkUpdate(step);
    for (GUIWindow *w : windows)
        w->release();
    // Windows can move or appear under a resting mouse, so hover is tested again at each step,
    // from the last known position.
    if (!m_pressed)
        updateHover();
}

} // namespace Vel3D
