// What a window does with the mouse: hit tests, presses and releases,
// focus and hover, and its place among its siblings.
#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

// Seconds after the last button event within which a release clicks.
constexpr double kClickWindow = 2.0;

FRect intersect(const FRect &a, const FRect &b)
{
    return FRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

FRect fromRECT(const RECT &r)
{
    return FRect(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                 static_cast<float>(r.bottom));
}

// Whole pixels compared: edges are truncated, kept as floats so that edges
// far outside any integer range compare too.
bool overlaps(const FRect &a, const FRect &b)
{
    const auto l = [](float v) { return std::trunc(v); };
    // The comparisons are strict, so rectangles that merely share an edge don't overlap: a right
    // edge of 10.7 and a left edge of 10.2 both become 10, and 10 > 10 is false.
    return l(a.right) > l(b.left) && l(a.bottom) > l(b.top) && l(b.right) > l(a.left) && l(b.bottom) > l(a.top);
}

// Children are searched even when their parent misses the rectangle, because a child may reach
// outside its parent.
bool coversAny(const std::vector<GUIWindow *> &windows, const FRect &rect)
{
    for (const GUIWindow *w : windows) {
        if (overlaps(w->getScreenRect(), rect))
            return true;
        if (coversAny(w->getChildList(), rect))
            return true;
    }
    return false;
}

// The windows that follow `w` in `list`.
std::vector<GUIWindow *> after(const std::vector<GUIWindow *> &list, const GUIWindow *w)
{
    const auto it = std::find(list.begin(), list.end(), w);
    // A window that isn't in the list has no followers, so it counts as uncovered at that level.
    return it == list.end() ? std::vector<GUIWindow *>() : std::vector<GUIWindow *>(it + 1, list.end());
}

} // namespace

// Asks the children from last to first, so later siblings win, and only then tests the window
// itself. Children come before the window's own bounds check, which lets a child that sticks out
// be hit unless DRAW_IN_CLIENT_ONLY narrows the clip. That clip shrinks further at each such level
// down the tree.
GUIWindow *GUIWindow::hitTest(const D3DXVECTOR2 &point, const FRect &clip, std::uint8_t flags)
{
    const bool inputTest = (flags & GUI_HIT_INPUT) != 0;
    if (m_options.DRAW_SUBWINDOWS && m_options.VISIBLE &&
        !(inputTest && (m_options.INPUT_IGNORE & GUI_INPUT_IGNORE_CHILDREN))) {
        const FRect client = m_options.DRAW_IN_CLIENT_ONLY ? intersect(clip, m_screenRect) : clip;
        // The loop runs over a copy, so its iterators stay valid even if the child list changes
        // during the nested calls.
        const std::vector<GUIWindow *> children(m_children);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GUIWindow *hit = (*it)->hitTest(point, client, flags);
            // A child with ACTIVATE_PARENT answers an input test with this window. That answer is
            // passed over: the remaining siblings still get their turn, and this window is
            // returned only if it passes its own tests below.
            if (hit && hit != this)
                return hit;
        }
    }
    // Checked after the children, so a window that ignores input itself can still have children
    // that receive it.
    if (inputTest && (m_options.INPUT_IGNORE & GUI_INPUT_IGNORE_SELF))
        return nullptr;
    if (!m_options.VISIBLE)
        return nullptr;
    const FRect visible = intersect(m_screenRect, clip);
    // All four borders belong to the window, so a point exactly on the right or bottom edge hits.
    if (point.x < visible.left || point.x > visible.right || point.y < visible.top || point.y > visible.bottom)
        return nullptr;
    if (m_options.USE_TEXTURE_CHECK && !passesTextureCheck(point))
        return nullptr;
    if (inputTest && m_options.ACTIVATE_PARENT && m_parent)
        return m_parent;
    return this;
}

// Scales the point from the window's rectangle to the texels of its picture and compares the alpha
// found there with TEXTURE_CHECK_VALUE. Without a picture or a readable texel the point misses.
bool GUIWindow::passesTextureCheck(const D3DXVECTOR2 &point)
{
    const float width = m_screenRect.right - m_screenRect.left;
    const float height = m_screenRect.bottom - m_screenRect.top;
    // Guards the divisions below. Written as negations so that a NaN size is rejected as well.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    Texture2D *picture = nullptr;
    FRect texels;
    bool haveTexels = false;
    auto fromTexture = [&](GUITextureSlot slot, const FRect &part, bool usePart) {
        picture = m_drawOptions.getTexture(slot);
        if (picture && usePart) {
            texels = part;
            haveTexels = true;
        }
        return picture != nullptr;
    };
    auto fromAnimation = [&](GUIAnimationSlot slot) {
        const Texture2DAnimation *animation = m_drawOptions.getAnimation(slot);
        if (!animation)
            return false;
        const AnimationFrame &frame = animation->getCurrentFrame();
        picture = frame.getTexture();
        if (!picture)
            return false;
        texels = fromRECT(frame.getTextureRect());
        haveTexels = true;
        return true;
    };
    const GUIDrawOptions &o = m_drawOptions;
    // The first source with a picture wins and stops the chain, leaving its picture and texel area
    // behind. The shape texture outranks the animations, and these outrank the ordinary textures.
    // An animation whose current frame has no texture is passed over.
    const bool found = fromTexture(GUI_TEX_SHAPE, o.normalPart, o.useNormalPart) || fromAnimation(GUI_ANI_NORMAL) ||
                       fromAnimation(GUI_ANI_FOREGROUND) || fromAnimation(GUI_ANI_BACKGROUND) ||
                       fromTexture(GUI_TEX_NORMAL, o.normalPart, o.useNormalPart) ||
                       fromTexture(GUI_TEX_FOREGROUND, o.foregroundPart, o.useForegroundPart) ||
                       fromTexture(GUI_TEX_BACKGROUND, o.backgroundPart, o.useBackgroundPart);
    if (!found)
        return false;
    // A picture suspended while unused is brought back before its texel is read.
    if (picture->isSuspended())
        picture->setSuspended(false);
    if (!haveTexels)
        texels = fromRECT(picture->getRect());
    // With a window at left 100, 200 wide, and texels 0 to 64, a point at x 150 gives 64 * 50 /
    // 200 + 0 = texel 16.
    const double x = (texels.right - texels.left) * (point.x - m_screenRect.left) / width + texels.left;
    const double y = (texels.bottom - texels.top) * (point.y - m_screenRect.top) / height + texels.top;
    // Converting a negative, NaN or too large value to unsigned is undefined, so these are
    // rejected before the cast.
    if (!(x >= 0.0) || !(y >= 0.0) || x > 4294967295.0 || y > 4294967295.0)
        return false;
    D3DXCOLOR colour;
    if (!picture->readPixel(colour, static_cast<unsigned>(x), static_cast<unsigned>(y)))
        return false;
    // Alpha runs from 0 to 1 and the threshold from 0 to 255, inclusive: with a threshold of 128,
    // alpha 0.5 gives 127.5 and misses.
    return colour.a * 255.0f >= static_cast<float>(m_options.TEXTURE_CHECK_VALUE);
}

// A window that ignores input only signals false and changes no state. One with INPUT_TO_PARENT
// hands the press on without any signal of its own, and the parent then applies its own flags in
// the same way.
void GUIWindow::buttonDown(MouseState &state, bool right)
{
    // Members are still used after the listeners have run, so the window must outlive them.
    KeepAlive keep(this);
    auto &signal = right ? signalRightDown : signalLeftDown;
    if (m_options.INPUT_IGNORE & GUI_INPUT_IGNORE_SELF) {
        signal.emit(*this, false);
        return;
    }
    if (m_options.INPUT_TO_PARENT && m_parent) {
        if (right)
            m_parent->rightButtonDown(state);
        else
            m_parent->leftButtonDown(state);
        return;
    }
    signal.emit(*this, true);
    if (isCovered())
        setFocus(true);
    // Time missed while updates were skipped has to be booked before the flag is replaced;
    // otherwise it would later be added to the new press.
    wakeUpdate();
    m_button = GUITimedFlag{true, 0.0, 0.0};
}

void GUIWindow::buttonUp(MouseState &state, bool right)
{
    KeepAlive keep(this);
    auto &up = right ? signalRightUp : signalLeftUp;
    if (m_options.INPUT_IGNORE & GUI_INPUT_IGNORE_SELF) {
        up.emit(*this, false);
        return;
    }
    if (m_options.INPUT_TO_PARENT && m_parent) {
        if (right)
            m_parent->rightButtonUp(state);
        else
            m_parent->leftButtonUp(state);
        return;
    }
    // Brings the clocks up to date first. If this window or an ancestor was being skipped, the
    // time read below would otherwise be too short.
    wakeUpdate();
    const double t = m_button.on ? m_button.timeOn : m_button.timeOff;
    // The limits differ by button. A press and release with no update in between give t = 0, which
    // clicks on the left but not on the right; exactly 2.0 seconds likewise counts only on the
    // left.
    const bool click = right ? (t > 0.0 && t < kClickWindow) : (t >= 0.0 && t <= kClickWindow);
    if (click)
        (right ? signalRightClick : signalLeftClick).emit(*this);
    // The click is announced before the release, and the flag is reset after both, so listeners
    // can still read how long the button was held.
    up.emit(*this, true);
    m_button = GUITimedFlag{false, 0.0, 0.0};
}

void GUIWindow::leftButtonDown(MouseState &state) { buttonDown(state, false); }
void GUIWindow::rightButtonDown(MouseState &state) { buttonDown(state, true); }
void GUIWindow::leftButtonUp(MouseState &state) { buttonUp(state, false); }
void GUIWindow::rightButtonUp(MouseState &state) { buttonUp(state, true); }

// Climbs from the window to its root and at each level looks at the siblings that come later in
// the list, with their subtrees. The window's own children don't count as cover.
bool GUIWindow::isCovered() const
{
    const GUIWindow *path = this;
    for (; path->m_parent; path = path->m_parent)
        if (coversAny(after(path->m_parent->m_children, path), m_screenRect))
            return true;
    // The loop has left path at the root, which is compared with the top-level windows that follow
    // it.
    return coversAny(after(GUISystem::getInstance().getWindows(), path), m_screenRect);
}

void GUIWindow::setFocus(bool gain)
{
    if (m_options.ACTIVATE_PARENT && m_parent) {
        m_parent->setFocus(gain);
        return;
    }
    GUISystem &gui = GUISystem::getInstance();
    KeepAlive keep(this);
    wakeUpdate();
    if (gain) {
        if (m_focus.on && gui.getFocusWindow() == this)
            return;
        // The old window must lose the focus first: its setFocus(false) clears the system's focus
        // window and would erase this one if it were entered earlier.
        if (GUIWindow *old = gui.getFocusWindow())
            old->setFocus(false);
        signalFocusGained.emit(*this);
        m_focus = GUITimedFlag{true, 0.0, 0.0};
        gui.setFocusWindow(this);
    } else {
        // Either sign of focus, the window's flag or the system's entry, is enough to go through
        // with the loss.
        if (!m_focus.on && gui.getFocusWindow() != this)
            return;
        signalFocusLost.emit(*this);
        m_focus = GUITimedFlag{false, 0.0, 0.0};
        gui.setFocusWindow(nullptr);
    }
}

// On a change of window, the new one calls this on the old one with itself as next, so the leave
// signal comes before the enter signal.
void GUIWindow::setHover(bool enter, GUIWindow *next)
{
    if (m_options.ACTIVATE_PARENT && m_parent) {
        m_parent->setHover(enter, next);
        return;
    }
    GUISystem &gui = GUISystem::getInstance();
    KeepAlive keep(this);
    wakeUpdate();
    Texture2DAnimation *animation = m_drawOptions.PLAY_ANI_ON_FOCUS ? m_drawOptions.getNormalAnimation() : nullptr;
    if (enter) {
        if (m_hover.on && gui.getHoverWindow() == this)
            return;
        if (GUIWindow *old = gui.getHoverWindow())
            old->setHover(false, this);
        if (animation) {
            // Only the sign is set, so repeated calls can't flip the direction: a speed of 1.5 or
            // -1.5 becomes 1.5 on entering and -1.5 on leaving.
            animation->setSpeed(std::fabs(animation->getSpeed()));
            animation->play();
        }
        signalMouseEnter.emit(*this);
        m_hover = GUITimedFlag{true, 0.0, 0.0};
        gui.setHoverWindow(this);
    } else {
        if (!m_hover.on && gui.getHoverWindow() != this)
            return;
        if (animation) {
            animation->setSpeed(-std::fabs(animation->getSpeed()));
            animation->play();
        }
        signalMouseLeave.emit(*this);
        m_hover = GUITimedFlag{false, 0.0, 0.0};
        // With a successor the system's entry is left alone here, because the entering window
        // overwrites it a moment later.
        if (!next)
            gui.setHoverWindow(nullptr);
    }
}

// The end of the list is the front. After moving the child, the window moves itself the same way
// in its parent, and so on up to the top level, until a window without CAN_BRING_TO_FRONT stops
// the climb. A child that isn't in the list is not inserted, but the sort and the climb still
// happen.
void GUIWindow::moveChild(GUIWindow *child, bool toFront)
{
    KeepAlive keep(this);
    const auto count = std::count(m_children.begin(), m_children.end(), child);
    if (count > 0) {
        m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
        if (toFront)
            m_children.push_back(child);
        else
            m_children.insert(m_children.begin(), child);
        // Only one reference stands for the one entry kept.
        for (auto i = count; i > 1; --i)
            child->release();
    }
    // Sorting follows the move, so the layer has the last word over the new position.
    sortChildrenByLayer();
    if (!m_options.CAN_BRING_TO_FRONT)
        return;
    if (m_parent) {
        if (toFront)
            m_parent->bringChildToFront(this);
        else
            m_parent->sendChildToBack(this);
    } else if (toFront) {
        GUISystem::getInstance().bringToFront(this);
    } else {
        GUISystem::getInstance().sendToBack(this);
    }
}

void GUIWindow::bringChildToFront(GUIWindow *child) { moveChild(child, true); }
void GUIWindow::sendChildToBack(GUIWindow *child) { moveChild(child, false); }

// With CAN_BRING_PARENT_TO_FRONT the request goes to the parent instead, and this window keeps its
// place among its siblings. Otherwise moveChild reorders it and carries the move upwards.
void GUIWindow::bringToFront()
{
    if (!m_options.CAN_BRING_TO_FRONT)
        return;
    if (!m_parent)
        GUISystem::getInstance().bringToFront(this);
    else if (m_options.CAN_BRING_PARENT_TO_FRONT)
        m_parent->bringToFront();
    else
        m_parent->bringChildToFront(this);
}

// Mirrors bringToFront, including the climb: sending a child back through moveChild also sends its
// parent back if the parent's CAN_BRING_TO_FRONT allows it.
void GUIWindow::sendToBack()
{
    if (!m_options.CAN_BRING_TO_FRONT)
        return;
    if (!m_parent)
        GUISystem::getInstance().sendToBack(this);
    else if (m_options.CAN_BRING_PARENT_TO_FRONT)
        m_parent->sendToBack();
    else
        m_parent->sendChildToBack(this);
}

} // namespace Vel3D
