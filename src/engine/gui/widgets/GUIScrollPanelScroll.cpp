// Scrolling a scroll panel: measuring the content against the view, the bar
// update, steps by buttons, wheel and thumbs, the scroll target, snapping
// back and smooth scrolling.
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/gui/core/GUILayoutManager.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vel3D {

namespace {

// The sides are subtracted as they stand, so a rectangle whose right side lies left of its left
// side has a negative width, which measure() turns away together with zero.
float width(const FRect &r) { return r.right - r.left; }
float height(const FRect &r) { return r.bottom - r.top; }
// A content extent of 0 counts as 1 where it divides.
float divisor(float extent) { return extent == 0.0f ? 1.0f : extent; }

FRect wholePixels(const FRect &r)
{
    // Truncation goes toward zero, not down: 3.7 becomes 3 and -3.7 becomes -3. The thumb handler
    // compares rectangles that have all gone through this, so fractions of a pixel do not enter
    // its sums.
    return FRect(std::trunc(r.left), std::trunc(r.top), std::trunc(r.right), std::trunc(r.bottom));
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag), m_was(flag) { flag = true; }
    // Puts back the value found at the start rather than false, so an inner scope on the same flag
    // does not clear it for the outer one. The flag is a member of the panel, so declare the scope
    // after the KeepAlive: destructors run in reverse order and this write needs the panel alive.
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// The thumb as shares of its track: size (sx, sy), position (px, py).
void placeThumb(GUIWindow *thumb, float sx, float sy, float px, float py)
{
    // Callers pass null for a bar that is absent or not in use.
    if (!thumb)
        return;
    GUIRect &rect = thumb->getRect();
    rect.size.X_REL = sx;
    rect.size.Y_REL = sy;
    // The pixel offsets go to zero so that the shares alone decide the place, and the thumb keeps
    // its proportion when the track changes size.
    rect.size.X_OFF = rect.size.Y_OFF = 0.0f;
    rect.pos.X_REL = px;
    rect.pos.Y_REL = py;
    rect.pos.X_OFF = rect.pos.Y_OFF = 0.0f;
    thumb->updateLayout();
}

// The axis correction that pulls content back over a gap.
float snapBack(float view, float content, float nearHidden, float farHidden)
{
    // Content smaller than the view is aligned to its near edge. The result is subtracted by the
    // caller: content starting 10 pixels inside the view has nearHidden -10, gives 10 and is moved
    // by -10.
    if (view > content)
        return -nearHidden;
    // A gap at the near edge while content is still hidden at the far one. With nearHidden -30 and
    // farHidden 50 the result is 30; after the move by -30 the gap is closed and 20 pixels stay
    // hidden. The branch below mirrors this with the sign turned.
    if (nearHidden < 0.0f && farHidden > 0.0f)
        return std::min(-nearHidden, farHidden);
    if (farHidden < 0.0f && nearHidden > 0.0f)
        return -std::min(-farHidden, nearHidden);
    return 0.0f;
}

} // namespace

float &GUIScrollPanel::pending(int direction)
{
    // Returns a reference, so callers can add to an amount or clear it in place. Pass one
    // direction, not a combination of bits: whatever matches no case ends up at the amount for
    // down.
    switch (direction) {
    case GUI_SCROLL_LEFT: return m_pendingLeft;
    case GUI_SCROLL_RIGHT: return m_pendingRight;
    case GUI_SCROLL_UP: return m_pendingUp;
    default: return m_pendingDown;
    }
}

// The cast lets reading share the switch above; nothing is written through it.
float GUIScrollPanel::getPending(int direction) const { return const_cast<GUIScrollPanel *>(this)->pending(direction); }

void GUIScrollPanel::setTarget(GUIWindow *window)
{
    // The new window gets its reference before the old one loses its own, so setting the same
    // target twice cannot drop its last reference in between. The panel owns this reference until
    // the target is replaced or cleared with null. The wake is needed because update() is where
    // the target is acted on.
    if (window) {
        wakeUpdate();
        window->addRef();
    }
    GUIWindow *old = m_target;
    m_target = window;
    if (old)
        old->release();
}

bool GUIScrollPanel::measure(bool whole)
{
    // Measures how far the box around the children reaches past the view on the four sides. A
    // positive value is hidden content, a negative one a gap: a view from 0 to 100 with content
    // from -40 to 150 gives 40 hidden on the left and 50 on the right. When false is returned the
    // four members keep their former values, so callers must check the result before using them.
    const std::vector<GUIWindow *> &children = m_content->getChildList();
    if (children.empty())
        return false;
    const FRect view = whole ? wholePixels(m_content->getScreenRect()) : m_content->getScreenRect();
    // A view without area (a panel not laid out yet) measures nothing.
    if (!(width(view) > 0.0f) || !(height(view) > 0.0f))
        return false;
    // The box starts from the first child and not from an empty rectangle, which would pull the
    // origin into the bounds.
    FRect bounds = whole ? wholePixels(children.front()->getScreenRect()) : children.front()->getScreenRect();
    for (const GUIWindow *child : children) {
        const FRect r = whole ? wholePixels(child->getScreenRect()) : child->getScreenRect();
        bounds = FRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                       std::max(bounds.bottom, r.bottom));
    }
    m_hiddenLeft = view.left - bounds.left;
    m_hiddenTop = view.top - bounds.top;
    m_hiddenRight = bounds.right - view.right;
    m_hiddenBottom = bounds.bottom - view.bottom;
    return true;
}

void GUIScrollPanel::moveContent(float dx, float dy)
{
    KeepAlive keep(this);
    {
        // Laying out a child can report a changed rectangle to onContentRectChanged. The flag
        // makes that handler return early, so it does not measure while some children have moved
        // and others have not.
        FlagScope moving(m_moving);
        // The loop works on a copy whose windows hold an extra reference, because a handler run by
        // updateLayout may change the child list or release a child.
        const std::vector<GUIWindow *> children(m_content->getChildList());
        for (GUIWindow *child : children)
            child->addRef();
        for (GUIWindow *child : children) {
            GUICoord &pos = child->getRect().pos;
            pos.X_OFF += dx;
            pos.Y_OFF += dy;
            child->updateLayout();
        }
        for (GUIWindow *child : children)
            child->release();
    }
    // The running sum of the moves, positive when content went right or down. The hidden amounts
    // are not adjusted here, so callers follow up with updateScrollbars(), which measures again.
    m_scrollX += dx;
    m_scrollY += dy;
}

void GUIScrollPanel::updateScrollbars()
{
    // Showing bars and laying out the content can lead back here; the nested call returns and
    // leaves the work to the running one.
    if (m_updating)
        return;
    KeepAlive keep(this);
    FlagScope updating(m_updating);
    if (m_content->getChildList().empty()) {
        // Without content the thumbs fill their tracks. The left bar's thumb takes part only while
        // m_leftRight is set.
        for (GUIWindow *thumb : {m_vThumb, m_leftRight ? m_vThumbLeft : nullptr, m_hThumb})
            placeThumb(thumb, 1.0f, 1.0f, 0.0f, 0.0f);
        // Cleared before the bars are hidden, so that an updateScrollbars() reached from
        // showScrollbars is not turned away. The scope writes the same false again at its end.
        m_updating = false;
        if (m_autoScroll)
            showScrollbars(false, false);
        return;
    }
    // The layout manager must know the total scroll before the layout below runs, and measuring
    // has to wait until after that layout, or it would read the former places.
    if (auto *docking = dynamic_cast<GUILayoutFILL_WOffset *>(m_content->getOptions().getLayoutManager()))
        docking->setOffset(m_scrollX, m_scrollY);
    m_content->updateLayout();
    if (!measure(false))
        return;
    const FRect view = m_content->getScreenRect();
    const float viewW = width(view), viewH = height(view);
    const float contentW = m_hiddenLeft + viewW + m_hiddenRight;
    const float contentH = m_hiddenTop + viewH + m_hiddenBottom;
    if (m_autoScroll) {
        // Starting from the present state matters when content and view are exactly equal: neither
        // branch applies and the bar stays as it is, which keeps it from switching back and forth
        // at the limit.
        bool h = m_hShown, v = m_vShown;
        if (viewW < contentW)
            h = true;
        else if (viewW > contentW)
            h = false;
        if (viewH < contentH)
            v = true;
        else if (viewH > contentH)
            v = false;
        if (h != m_hShown || v != m_vShown || !m_barsLaidOut) {
            showScrollbars(h && m_hScroll, v && m_vScroll);
            return;
        }
    }
    // The thumb's length is the visible share of the content and its position the share hidden
    // before the view. With a view of 200, content of 800 and 450 hidden below, the size is 0.25
    // and the position 1 - 650 / 800 = 0.1875, which is the 150 hidden above over 800. The limits
    // keep the thumb inside the track while content is over-scrolled.
    const float sizeY = std::min(viewH / divisor(contentH), 1.0f);
    const float posY = std::max(std::min(1.0f - (m_hiddenBottom + viewH) / divisor(contentH), 1.0f - sizeY), 0.0f);
    // Across the track the thumb is centred: a breadth of 0.8 starts at 0.1.
    for (GUIWindow *thumb : {m_vThumb, m_leftRight ? m_vThumbLeft : nullptr})
        placeThumb(thumb, m_thumbBreadth.x, sizeY, 0.5f - m_thumbBreadth.x / 2.0f, posY);
    const float sizeX = std::min(viewW / divisor(contentW), 1.0f);
    const float posX = std::max(std::min(1.0f - (m_hiddenRight + viewW) / divisor(contentW), 1.0f - sizeX), 0.0f);
    placeThumb(m_hThumb, sizeX, m_thumbBreadth.y, posX, 0.5f - m_thumbBreadth.y / 2.0f);
}

void GUIScrollPanel::scrollBy(int direction, float amount)
{
    KeepAlive keep(this);
    {
        // Tells onContentRectChanged that a change caused by a signal handler or by the click
        // below belongs to this step, so the pending amounts survive it.
        FlagScope stepping(m_stepping);
        struct Way {
            int bit;
            float GUIScrollPanel::*hidden;
            float dx, dy;
            sigslot::signal1<GUIScrollPanel &> GUIScrollPanel::*signal;
            sigslot::signal1<GUIScrollPanel &> GUIScrollPanel::*axisSignal;
        };
        // Content moves against the scroll direction: scrolling up shifts it down, hence the
        // positive dy. The row order also decides which direction wins when several bits are set,
        // since the loop stops after its first match.
        static const Way ways[] = {
            {GUI_SCROLL_UP, &GUIScrollPanel::m_hiddenTop, 0, 1, &GUIScrollPanel::signalScrolledUp,
             &GUIScrollPanel::signalScrolledVertically},
            {GUI_SCROLL_DOWN, &GUIScrollPanel::m_hiddenBottom, 0, -1, &GUIScrollPanel::signalScrolledDown,
             &GUIScrollPanel::signalScrolledVertically},
            {GUI_SCROLL_LEFT, &GUIScrollPanel::m_hiddenLeft, 1, 0, &GUIScrollPanel::signalScrolledLeft,
             &GUIScrollPanel::signalScrolledHorizontally},
            {GUI_SCROLL_RIGHT, &GUIScrollPanel::m_hiddenRight, -1, 0, &GUIScrollPanel::signalScrolledRight,
             &GUIScrollPanel::signalScrolledHorizontally},
        };
        for (const Way &way : ways) {
            if (!(direction & way.bit))
                continue;
            // Taken before the move, from the latest measurement. It limits the step: with 30
            // hidden, an amount of 50 moves 30.
            const float hidden = this->*way.hidden;
            if (hidden > 0.0f) {
                const float s = std::min(amount, hidden);
                moveContent(way.dx * s, way.dy * s);
            }
            // The end is reached, so what is still pending could not be scrolled. An amount of 0
            // clears it as well when nothing is hidden. The signals that follow are sent even if
            // the content did not move.
            if (amount >= hidden)
                pending(way.bit) = 0.0f;
            (this->*way.signal).emit(*this);
            (this->*way.axisSignal).emit(*this);
            signalScrolled.emit(*this);
            break;
        }
        clickOnFirst();
    }
    updateScrollbars();
}

void GUIScrollPanel::clickOnFirst()
{
    if (!m_clickOnFirst || m_content->getChildList().empty())
        return;
    const FRect view = m_content->getScreenRect();
    GUIWindow *nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (GUIWindow *child : m_content->getChildList()) {
        const FRect r = child->getScreenRect();
        const float dx = r.left - view.left, dy = r.top - view.top;
        // The squared distance between the top left corners is enough for a comparison. On a tie
        // the earlier child is kept.
        const float d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = child;
            best = d;
        }
    }
    // The click may remove the child from the panel, and the button up must still find it alive.
    KeepAlive keepNearest(nearest);
    MouseState &mouse = DirectInputInterface::getInputState().mouseState;
    nearest->leftButtonDown(mouse);
    nearest->leftButtonUp(mouse);
}

void GUIScrollPanel::step(int direction, bool wheel)
{
    const FRect view = m_content->getScreenRect();
    const bool vertical = direction == GUI_SCROLL_UP || direction == GUI_SCROLL_DOWN;
    const GUIScrollStep &how = vertical ? (wheel ? m_vWheel : m_vStep) : (wheel ? m_hWheel : m_hStep);
    // A share of the view plus fixed pixels: with a share of 0.5, 10 pixels and a view 200 high,
    // the step is 110.
    const float size = (vertical ? height(view) : width(view)) * how.share + how.pixels;
    if (!(m_speed > 0.0f)) {
        scrollBy(direction, size);
        return;
    }
    const int opposite = direction == GUI_SCROLL_UP     ? GUI_SCROLL_DOWN
                         : direction == GUI_SCROLL_DOWN ? GUI_SCROLL_UP
                         : direction == GUI_SCROLL_LEFT ? GUI_SCROLL_RIGHT
                                                        : GUI_SCROLL_LEFT;
    wakeUpdate();
    // A turn in direction takes effect at once instead of first working off the old way. Steps in
    // the same direction add up, and update() pays them out over the following frames.
    pending(opposite) = 0.0f;
    pending(direction) += size;
    // Moves nothing, but sends the scroll signals now and drops the amount just added if the
    // content is already at that end.
    scrollBy(direction, 0.0f);
}

void GUIScrollPanel::onScrollButtonClicked(GUIWindow &window)
{
    KeepAlive keep(this);
    const GUIWindow *w = &window;
    // The buttons of the left bar count only while m_leftRight is set. A button that does not
    // exist is null and cannot match, as w points to a real window.
    if (w == m_up || (m_leftRight && w == m_upLeft))
        step(GUI_SCROLL_UP, false);
    else if (w == m_down || (m_leftRight && w == m_downLeft))
        step(GUI_SCROLL_DOWN, false);
    else if (w == m_left)
        step(GUI_SCROLL_LEFT, false);
    else if (w == m_right)
        step(GUI_SCROLL_RIGHT, false);
    updateScrollbars();
}

void GUIScrollPanel::mouseMove(MouseState &state, const Vel3DAchse &axis)
{
    KeepAlive keep(this);
    if (axis == ACHSE_W_MINUS || axis == ACHSE_W_PLUS) {
        const bool minus = axis == ACHSE_W_MINUS;
        // The vertical bar has precedence; the horizontal one gets the wheel only when the
        // vertical is not shown.
        if (m_vShown)
            step(minus ? GUI_SCROLL_DOWN : GUI_SCROLL_UP, true);
        else if (m_hShown)
            step(minus ? GUI_SCROLL_LEFT : GUI_SCROLL_RIGHT, true);
    }
    GUIWindow::mouseMove(state, axis);
}

void GUIScrollPanel::onScrollThumbMoved(GUIWindow &window)
{
    KeepAlive keep(this);
    const bool vertical = &window == m_vThumb || (m_leftRight && &window == m_vThumbLeft);
    const bool horizontal = &window == m_hThumb;
    if (vertical || horizontal) {
        // Turns the thumb's place on its track back into a content position, the reverse of
        // updateScrollbars(). Content, track, thumb and view are all cut to whole pixels for this.
        const bool any = measure(true);
        const FRect track = wholePixels((vertical ? (&window == m_vThumb ? m_vTrack : m_vTrackLeft) : m_hTrack)
                                            ->getScreenRect());
        const FRect thumb = wholePixels(window.getScreenRect());
        const FRect view = wholePixels(m_content->getScreenRect());
        float p = vertical ? thumb.top - track.top : thumb.left - track.left;
        const float extent = vertical ? height(track) : width(track);
        const float L = extent == 0.0f ? 1.0f : extent;
        const auto count = static_cast<float>(m_content->getChildList().size());
        // With a raster the thumb moves in as many steps as there are children. On a track of 200
        // with 4 children, p = 130 gives 2.6, cut to 2, and so 100.
        if ((vertical ? m_vRaster : m_hRaster) && count > 0.0f)
            p = std::trunc(p / L * count) / count * L;
        const float thumbExtent = vertical ? height(thumb) : width(thumb);
        // The start share of the thumb, held between 0 and the share at which its far end touches
        // the end of the track.
        const float D = std::max(std::min(p / L, 1.0f - thumbExtent / L), 0.0f);
        if (any) {
            const float viewExtent = vertical ? height(view) : width(view);
            const float contentExtent =
                vertical ? m_hiddenTop + height(view) + m_hiddenBottom : m_hiddenLeft + width(view) + m_hiddenRight;
            const float farHidden = vertical ? m_hiddenBottom : m_hiddenRight;
            // The difference between what is hidden at the far side and what should be. With
            // content 800, view 200 and D = 0.25, 400 should be hidden; if it is 600, delta is 200
            // and the content moves by -200.
            const float delta = farHidden - ((1.0f - D) * contentExtent - viewExtent);
            if (delta != 0.0f && viewExtent < contentExtent)
                moveContent(vertical ? 0.0f : -delta, vertical ? -delta : 0.0f);
            (vertical ? signalScrolledVertically : signalScrolledHorizontally).emit(*this);
            signalScrolled.emit(*this);
        }
    }
    // Dragging ends a smooth scroll still under way, which would otherwise pull the content away
    // from the thumb. The bar update then sets the thumb to the place that matches the content,
    // for instance the raster step.
    m_pendingLeft = m_pendingRight = m_pendingUp = m_pendingDown = 0.0f;
    updateScrollbars();
}

void GUIScrollPanel::update(double dt)
{
    KeepAlive keep(this);
    GUIWindow::update(dt);
    // If nothing can be measured, both corrections stay 0 and the target is still handled.
    float cx = 0.0f, cy = 0.0f;
    if (measure(false)) {
        const FRect view = m_content->getScreenRect();
        cx = snapBack(width(view), m_hiddenLeft + width(view) + m_hiddenRight, m_hiddenLeft, m_hiddenRight);
        cy = snapBack(height(view), m_hiddenTop + height(view) + m_hiddenBottom, m_hiddenTop, m_hiddenBottom);
    }
    float dx = 0.0f, dy = 0.0f;
    // Closing a gap goes first. A target set meanwhile is kept for a later update, since its
    // distance would be wrong once the content has snapped back. Corrections under one pixel do
    // not count.
    if (std::fabs(cx) < 1.0f && std::fabs(cy) < 1.0f && m_target) {
        GUIWindow *target = m_target;
        // Clearing the target gives up the panel's reference, so this one has to be taken before
        // it.
        KeepAlive keepTarget(target);
        setTarget(nullptr);
        const FRect view = m_content->getScreenRect();
        const FRect r = target->getScreenRect();
        const float l = r.left + m_targetShare.left * width(r), t = r.top + m_targetShare.top * height(r);
        const float rt = r.left + m_targetShare.right * width(r), b = r.top + m_targetShare.bottom * height(r);
        if (b > view.bottom) {
            // An area from 130 to 150 below a view ending at 100 needs 50. With the margin flag
            // its own height is added, giving 70, so it comes to rest at 60 to 80 with one height
            // free beneath it.
            dy = b - view.bottom;
            if (m_focusMargins & GUI_FOCUS_MARGIN_Y)
                dy += b - t;
        }
        if (t < view.top) {
            dy += t - view.top;
            if (m_focusMargins & GUI_FOCUS_MARGIN_Y)
                dy -= b - t;
        }
        if (rt > view.right) {
            dx = rt - view.right;
            if (m_focusMargins & GUI_FOCUS_MARGIN_X)
                dx += rt - l;
        }
        if (l < view.left) {
            dx += l - view.left;
            if (m_focusMargins & GUI_FOCUS_MARGIN_X)
                dx -= rt - l;
        }
    }
    if (std::fabs(cx) >= 1.0f || std::fabs(cy) >= 1.0f) {
        // Pending amounts on a corrected axis would drive the content back into the gap, so they
        // are dropped.
        if (cx != 0.0f)
            m_pendingLeft = m_pendingRight = 0.0f;
        if (cy != 0.0f)
            m_pendingUp = m_pendingDown = 0.0f;
        moveContent(-cx, -cy);
        updateScrollbars();
    } else if (std::fabs(dx) >= 1.0f || std::fabs(dy) >= 1.0f) {
        // With a speed the distance joins the pending amounts and is worked off below, starting in
        // this same call; without one the content jumps.
        if (m_speed > 0.0f) {
            (dx < 0.0f ? m_pendingLeft : m_pendingRight) += std::fabs(dx);
            (dy < 0.0f ? m_pendingUp : m_pendingDown) += std::fabs(dy);
        } else {
            moveContent(-dx, -dy);
            updateScrollbars();
        }
    }
    if (!(m_speed > 0.0f))
        return;
    // Pending amounts decay at the rate of the scroll speed; a long frame
    // takes at most what is pending.
    const float rate = std::min(static_cast<float>(dt) * m_speed, 1.0f);
    for (int direction : {GUI_SCROLL_LEFT, GUI_SCROLL_RIGHT, GUI_SCROLL_UP, GUI_SCROLL_DOWN}) {
        float &amount = pending(direction);
        if (amount >= 1.0f) {
            const float s = amount * rate;
            // Subtracted before the scroll because amount refers to the member itself, which
            // scrollBy() may clear at the end of the content; subtracting afterwards would leave
            // it negative.
            amount -= s;
            scrollBy(direction, s);
        }
    }
}

bool GUIScrollPanel::standsStill() const
{
    // Uses the same limit of one pixel as update(). A smaller remainder is not scrolled there, so
    // it must not count as movement here.
    return GUIWindow::standsStill() && !m_target && m_pendingLeft < 1.0f && m_pendingRight < 1.0f &&
           m_pendingUp < 1.0f && m_pendingDown < 1.0f;
}

void GUIScrollPanel::setScrollPosition(float x, float y)
{
    if (x == m_scrollX && y == m_scrollY)
        return;
    KeepAlive keep(this);
    // No limit is applied to the position; update() is what pulls the content back if this opens a
    // gap.
    moveContent(x - m_scrollX, y - m_scrollY);
    // moveContent() has added the difference, which rounding can leave slightly off. Storing the
    // exact values lets the comparison at the top recognise the same position next time.
    m_scrollX = x;
    m_scrollY = y;
    signalScrolled.emit(*this);
    updateScrollbars();
}

void GUIScrollPanel::scrollToWindow(GUIWindow *window, const FRect &share)
{
    // Only records the request; update() does the scrolling. The share picks the part of the
    // window to bring into view, so 0, 0, 1, 1 means the whole of it. Null withdraws a target.
    setTarget(window);
    m_targetShare = share;
}

void GUIScrollPanel::onContentRectChanged(GUIWindow &)
{
    // While the panel moves its content, or a bar update lays it out, the
    // content is half way: the running call measures it when it is done.
    // So does the update this handler runs: a change it makes (a mover
    // moving the panel, an edge past the numbers, which always counts as
    // changed) does not start another.
    // Hidden or not, the next step measures the content again.
    wakeUpdate();
    if (m_useLayout || m_moving || m_updating || m_handlingContentChange)
        return;
    KeepAlive keep(this);
    FlagScope handling(m_handlingContentChange);
    // A change from outside a scroll step makes the pending distances outdated, so smooth
    // scrolling stops.
    if (!m_stepping)
        m_pendingLeft = m_pendingRight = m_pendingUp = m_pendingDown = 0.0f;
    updateScrollbars();
    // A step of zero time closes gaps and handles the target at once, while the decay rate is 0
    // and moves nothing.
    update(0.0);
}

void GUIScrollPanel::onContentChildAdded(GUIWindow &child, const bool &added)
{
    if (!added)
        return;
    // The scrolling itself waits for update(), when the new child can have its place.
    if (m_autoFocus)
        setTarget(&child);
    updateScrollbars();
}

void GUIScrollPanel::onContentChildRemoved(GUIWindow &child, const bool &removed)
{
    if (!removed)
        return;
    // The window may live on elsewhere, and its later changes must not reach this panel. Giving up
    // the target also releases the panel's reference and keeps update() from scrolling toward a
    // window that is no longer content.
    child.signalRectChanged.disconnect(this);
    if (&child == m_target)
        setTarget(nullptr);
    updateScrollbars();
}

bool fitLabelToText(GUILabel &label, bool atLeastTheArea)
{
    float minimum = 0.0f;
    GUIWindow *parent = label.getParent();
    if (parent) {
        const FRect area = parent->getScreenRect();
        const float height = area.bottom - area.top;
        // A parent without height has not been laid out, so there is nothing to fit to. The label
        // stays untouched and false tells the caller so.
        if (!(height > 0.0f))
            return false;
        // One pixel less than the area, so a short text does not outgrow it: in an area of 300, a
        // text of 120 gives 299 and one of 500 gives 500.
        if (atLeastTheArea)
            minimum = height - 1.0f;
    }
    const platform::RECT text = label.getTextRect();
    GUICoord &size = label.getRect().size;
    const float fitted = std::max(static_cast<float>(text.bottom - text.top), minimum);
    // A relative width already sets the breadth, so its pixel part is dropped; a width in pixels
    // alone is kept.
    const float width = size.X_REL > 0.0f ? 0.0f : size.X_OFF;
    // Nothing would change, so the layout is spared. Without atLeastTheArea the size is applied
    // and true returned even when it is the same.
    if (atLeastTheArea && size.X_OFF == width && size.Y_OFF == fitted)
        return false;
    size.X_OFF = width;
    size.Y_OFF = fitted;
    // A window is held to its parent's size by default; the text grows past
    // its panel's visible area, which then scrolls.
    label.getMaxSize().Y_REL = -1.0f;
    label.updateLayout();
    if (parent) {
        // The parent is laid out before the panel above it measures its content for the bars.
        parent->updateLayout();
        if (auto *panel = dynamic_cast<GUIScrollPanel *>(parent->getParent()))
            panel->updateScrollbars();
    }
    return true;
}

} // namespace Vel3D
