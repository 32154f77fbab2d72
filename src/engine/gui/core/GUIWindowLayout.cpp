// A window's screen rectangle: the description laid out in the parent's
// rectangle, held between MIN_SIZE and MAX_SIZE, moved by the movers; then
// the layout manager docks the children and the children follow.
#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIWindow.h"

namespace Vel3D {

namespace {

bool sameEdge(float a, float b) { return a == b; }

// Moves two edges together to `maximum` (only when `limited`), then apart
// to `minimum`, about their middle: the minimum wins, also over a smaller
// maximum.
void limitExtent(float &low, float &high, float minimum, float maximum, bool limited)
{
    if (limited && high - low > maximum) {
        const float shrink = (high - low - maximum) / 2.0f;
        low += shrink;
        high -= shrink;
    }
    if (minimum > high - low) {
        const float grow = (minimum - (high - low)) / 2.0f;
        low -= grow;
        high += grow;
    }
}

} // namespace

FRect GUIWindow::parentRect() const
{
    if (m_parent)
        return m_parent->m_screenRect;
    return FRect(0.0f, 0.0f, static_cast<float>(m_device->getScreenWidth()),
                 static_cast<float>(m_device->getScreenHeight()));
}

void GUIWindow::applySizeLimits(const FRect &parent)
{
    const float pw = parent.right - parent.left;
    const float ph = parent.bottom - parent.top;
    limitExtent(m_screenRect.left, m_screenRect.right, m_minSize.X_REL * pw + m_minSize.X_OFF,
                m_maxSize.X_REL * pw + m_maxSize.X_OFF, !(m_maxSize.X_REL < 0.0f));
    limitExtent(m_screenRect.top, m_screenRect.bottom, m_minSize.Y_REL * ph + m_minSize.Y_OFF,
                m_maxSize.Y_REL * ph + m_maxSize.Y_OFF, !(m_maxSize.Y_REL < 0.0f));
}

void GUIWindow::updateLayout()
{
    KeepAlive keep(this);
    const FRect old = m_screenRect;
    const FRect parent = parentRect();
    m_rect.calcRect(m_screenRect, parent, static_cast<float>(m_device->getScreenWidth()),
                    static_cast<float>(m_device->getScreenHeight()));
    applySizeLimits(parent);
    for (const auto &mover : m_movers)
        mover->apply(m_screenRect, parent);
    if (!sameEdge(old.left, m_screenRect.left) || !sameEdge(old.right, m_screenRect.right) ||
        !sameEdge(old.top, m_screenRect.top) || !sameEdge(old.bottom, m_screenRect.bottom))
        signalRectChanged.emit(*this);
    if (GUILayoutManager *manager = m_options.getLayoutManager())
        manager->arrange(*this);
    updateChildLayouts();
}

bool GUIWindow::moveTo(const D3DXVECTOR2 &point)
{
    GUIWindow *target = this;
    while (target->m_options.MOVE_PARENT && target->m_parent)
        target = target->m_parent;
    KeepAlive keep(target);
    GUICoord &pos = target->m_rect.pos;
    pos.X_REL = 0.0f;
    pos.Y_REL = 0.0f;
    pos.X_OFF = point.x;
    pos.Y_OFF = point.y;
    (target->m_parent ? target->m_parent : target)->updateLayout();
    target->signalMoved.emit(*target);
    return true;
}

void GUIWindow::setParent(GUIWindow *parent)
{
    KeepAlive keep(this);
    if (m_parent && m_parent != parent)
        m_parent->removeChild(this);
    m_parent = parent;
    if (m_parent)
        updateLayout();
}

} // namespace Vel3D
