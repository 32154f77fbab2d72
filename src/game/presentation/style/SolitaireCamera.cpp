/*
 * Steers a pan and a zoom towards targets while the view is kept inside its bounds. Mouse input,
 * fitting and edge scrolling all end in the three setters, which correct the proposal through
 * clampView and pass it to retarget; update then advances the shown values. New proposals build on
 * the targets rather than the shown values, so changes add up even while an earlier easing runs.
 */
#include "game/presentation/style/SolitaireCamera.h"

#include <cmath>

namespace Solitaire {

namespace {

// Refuses NaN and infinity too. The default bounds rely on it: their width overflows to infinity
// and asks nothing of the zoom.
bool positive(float value) { return value > 0.0f && std::isfinite(value); }

// A thousandth of a pixel: a view that differs by less is the same view
// (a zoom changes that much a table a thousand pixels across).
constexpr float kSamePixels = 0.001f;

} // namespace

SolitaireCamera::SolitaireCamera(float speed, float exponent)
    : m_panX(0.0f), m_panY(0.0f), m_zoom(1.0f), m_speed(speed)
{
    for (Value *value : {&m_zoom, &m_panX, &m_panY}) {
        value->running = true;
        value->speed = speed;
        value->exponent = exponent;
        value->progress = 1.0f;
    }
}

// Easing starts at the shown value, so a target that changes in mid-motion causes no jump. The
// tolerance compares with the old target and is skipped for an immediate move, which has to end a
// running easing as well.
void SolitaireCamera::retarget(Value &value, float to, float speedFactor, float same)
{
    const float speed = m_speed * speedFactor;
    // A target the bounds moved back to where it was, give or take their
    // rounding, is no new target: easing anew towards it would move the
    // view by a rounding step every frame and never let it rest.
    if (speed > 0.0f && std::fabs(to - value.end) <= same)
        return;
    if (speed > 0.0f) {
        value.start = value.value;
        value.progress = 0.0f;
        value.end = to;
        value.speed = speed;
    } else {
        value.set(to, to, 1.0f);
    }
}

// The minimum comes last and wins if the limits cross: maximum 1 and minimum 2 give 2. A NaN zoom
// fails the first comparison and becomes the maximum.
float SolitaireCamera::limitZoom(float zoom) const
{
    float z = zoom < m_maxZoom ? zoom : m_maxZoom;
    z = z > m_minZoom ? z : m_minZoom;
    return z;
}

// Moves only the zoom. The clamp needs a pan to work on, but the pan it corrects is dropped, so
// handleInput and showArea set the pan after this call.
bool SolitaireCamera::setZoom(float zoom, float speedFactor)
{
    float z = limitZoom(zoom);
    D3DXVECTOR2 pan = getTargetPosition();
    clampView(pan, z);
    if (!positive(z))
        z = m_zoom.end; // a zoom of 0 or below would map everything to one point
    // Compared before retarget overwrites the old target. From 1 to 1.0005 the target does move,
    // yet the result is false.
    const bool changed = std::fabs(m_zoom.end - z) > 0.001f;
    retarget(m_zoom, z, speedFactor, kSamePixels / 1000.0f * std::fabs(m_zoom.end));
    return changed;
}

bool SolitaireCamera::setPanX(float x, float speedFactor)
{
    D3DXVECTOR2 pan(x, m_panY.end);
    float z = m_zoom.end;
    clampView(pan, z);
    const bool changed = std::fabs(m_panX.end - pan.x) > 0.1f;
    retarget(m_panX, pan.x, speedFactor, kSamePixels);
    return changed;
}

bool SolitaireCamera::setPanY(float y, float speedFactor)
{
    D3DXVECTOR2 pan(m_panX.end, y);
    float z = m_zoom.end;
    clampView(pan, z);
    const bool changed = std::fabs(m_panY.end - pan.y) > 0.1f;
    retarget(m_panY, pan.y, speedFactor, kSamePixels);
    return changed;
}

// Raises the zoom first and shifts the pan second, because the pan limits depend on the final
// zoom. A table edge is (view edge - pan) / zoom; a pan correction is therefore a table distance
// times the zoom.
bool SolitaireCamera::clampView(D3DXVECTOR2 &pan, float &zoom) const
{
    if (!m_bounded || !positive(zoom))
        return false;
    const float vl = static_cast<float>(m_view.left), vr = static_cast<float>(m_view.right);
    const float vt = static_cast<float>(m_view.top), vb = static_cast<float>(m_view.bottom);
    const float minX = m_bounds[0], minY = m_bounds[1], maxX = m_bounds[2], maxY = m_bounds[3];
    const float boundsW = maxX - minX, boundsH = maxY - minY;
    bool changed = false;

    // Zoom in until the view fits inside the bounds (bounds without extent
    // on an axis ask nothing of the zoom).
    float inv = 1.0f / zoom;
    const float w = (vr - pan.x) * inv - (vl - pan.x) * inv;
    const float h = (vb - pan.y) * inv - (vt - pan.y) * inv;
    float z = zoom;
    // A view 1024 wide at zoom 1 over bounds 512 wide needs zoom 1 / (512 / 1024) = 2.
    if (positive(boundsW) && w > boundsW) {
        z = zoom / (boundsW / w);
        changed = true;
    }
    if (positive(boundsH) && h > boundsH) {
        const float zh = zoom / (boundsH / h);
        if (zh > z)
            z = zh;
        changed = true;
    }
    z = limitZoom(z);
    if (!positive(z))
        z = zoom;
    zoom = z;

    inv = 1.0f / z;
    const float l = (vl - pan.x) * inv, r = (vr - pan.x) * inv;
    const float t = (vt - pan.y) * inv, b = (vb - pan.y) * inv;
    // Centres by making the overhang equal on both sides. With bounds 0 to 100 and a view of -50
    // to 250 at zoom 1, the overhangs are 50 and 150; the pan grows by 50 and the view becomes
    // -100 to 200.
    if (r - l > boundsW) {
        if (r - maxX != minX - l) {
            pan.x -= ((minX - l) - (r - maxX)) * 0.5f * z;
            changed = true;
        }
    } else if (minX > l) {
        pan.x -= (minX - l) * z;
        changed = true;
    } else if (r > maxX) {
        pan.x -= (maxX - r) * z;
        changed = true;
    }
    if (b - t > boundsH) {
        if (b - maxY != minY - t) {
            pan.y -= ((minY - t) - (b - maxY)) * 0.5f * z;
            changed = true;
        }
    } else if (minY > t) {
        pan.y -= (minY - t) * z;
        changed = true;
    } else if (b > maxY) {
        pan.y -= (maxY - b) * z;
        changed = true;
    }
    return changed;
}

// For a view of 1000 x 500 and an area of 500 x 500 the ratios are 0.5 and 1. Fitting takes the
// larger, zoom 1, and centres x with 250 free on either side; fill takes the smaller, zoom 2, and
// centres y with 250 cut off above and below.
void SolitaireCamera::showArea(const D3DXVECTOR2 &minimum, const D3DXVECTOR2 &maximum, float speedFactor, bool fill)
{
    const D3DXVECTOR2 size = maximum - minimum;
    const float viewW = static_cast<float>(m_view.right - m_view.left);
    const float viewH = static_cast<float>(m_view.bottom - m_view.top);
    if (!positive(viewW) || !positive(viewH))
        return;
    const float rx = size.x / viewW, ry = size.y / viewH;
    // An axis without extent does not take part; an area without any keeps
    // the zoom and only moves the view to it.
    float ratio = 0.0f;
    if (positive(rx) && positive(ry)) {
        if (fill)
            ratio = rx <= ry ? rx : ry;
        else
            ratio = rx > ry ? rx : ry;
    } else if (positive(rx)) {
        ratio = rx;
    } else if (positive(ry)) {
        ratio = ry;
    }
    // The setter may limit this zoom, so the pan below is computed from the target it leaves, not
    // from 1 / ratio.
    if (positive(ratio))
        setZoom(1.0f / ratio, speedFactor);
    // The area lands in the view rectangle where it stands on the screen,
    // not at the screen's corner: a view that starts at (35, 45) shows the
    // area's corner there.
    const float z = m_zoom.end;
    const float viewX = static_cast<float>(m_view.left), viewY = static_cast<float>(m_view.top);
    D3DXVECTOR2 pan(viewX - minimum.x * z, viewY - minimum.y * z);
    const bool centreY = fill ? !(ry < rx) : rx > ry;
    if (centreY)
        pan.y = viewY + (viewH - z * size.y) * 0.5f - minimum.y * z;
    else
        pan.x = viewX + (viewW - z * size.x) * 0.5f - minimum.x * z;
    setPanX(pan.x, speedFactor);
    setPanY(pan.y, speedFactor);
}

// Clamps pan and zoom together on copies first. If they already fit, no setter runs and a running
// easing goes on; while unbounded the bounds are only stored.
void SolitaireCamera::setBounds(float left, float top, float right, float bottom)
{
    m_bounds[0] = left;
    m_bounds[1] = top;
    m_bounds[2] = right;
    m_bounds[3] = bottom;
    D3DXVECTOR2 pan = getTargetPosition();
    float z = m_zoom.end;
    if (clampView(pan, z)) {
        setPanX(pan.x, 1.0f);
        setPanY(pan.y, 1.0f);
        setZoom(z, 1.0f);
    }
}

void SolitaireCamera::getBounds(float &left, float &top, float &right, float &bottom) const
{
    left = m_bounds[0];
    top = m_bounds[1];
    right = m_bounds[2];
    bottom = m_bounds[3];
}

// Sending the targets back through the setters clamps them to the new rectangle. Factor 0 makes
// this a jump, which also finishes an easing under way.
void SolitaireCamera::setViewRect(const platform::RECT &rect)
{
    m_view = rect;
    if (m_bounded) {
        setPanX(m_panX.end, 0.0f);
        setPanY(m_panY.end, 0.0f);
        setZoom(m_zoom.end, 0.0f);
    }
}

bool SolitaireCamera::held(const Vel3D::MouseState &mouse, int button)
{
    return button >= 0 && button <= 7 && mouse.isButtonDown(static_cast<Vel3D::Vel3DMouseButton>(button));
}

D3DXVECTOR2 SolitaireCamera::mapPoint(const D3DXVECTOR2 &mouse)
{
    D3DXVECTOR2 out = mouse;
    pointMapper.emit(mouse, out);
    return out;
}

bool SolitaireCamera::handleInput(const Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis)
{
    if (m_panButton == -1 || held(mouse, m_panButton)) {
        if (axis == Vel3D::ACHSE_X && std::isfinite(mouse.lastDx)) {
            setPanX(m_panX.end + mouse.lastDx, 1.0f);
            m_dragDistance += std::fabs(mouse.lastDx);
            return true;
        }
        if (axis == Vel3D::ACHSE_Y && std::isfinite(mouse.lastDy)) {
            setPanY(m_panY.end + mouse.lastDy, 1.0f);
            m_dragDistance += std::fabs(mouse.lastDy);
            return true;
        }
    }
    if (axis != Vel3D::ACHSE_W || !std::isfinite(mouse.lastDz) || !(m_zoomButton < 0 || held(mouse, m_zoomButton)))
        return false;
    // The table point under the mouse stays under it.
    const D3DXVECTOR2 at(mouse.x, mouse.y);
    const D3DXVECTOR2 before = mapPoint(at);
    const D3DXVECTOR2 table = (before - getTargetPosition()) * (1.0f / m_zoom.end);
    const float wanted = m_zoom.end * (mouse.lastDz < 0.0f ? 0.75f : 1.3333334f);
    m_dragDistance += 100.0f;
    setZoom(wanted, 1.0f);
    const D3DXVECTOR2 after = mapPoint(at);
    const D3DXVECTOR2 pan = getTargetPosition();
    // Finds the pan that holds the point: at pan 0, zoom 1 and mouse x 300 the table x is 300. At
    // zoom 4/3 it would lie at 400, so the pan becomes -100. If the limits keep the zoom at 1, the
    // bracket is 0 and the pan stays.
    const D3DXVECTOR2 moved = ((after - pan) * (1.0f / m_zoom.end) - table) * wanted + pan;
    setPanX(moved.x, 1.0f);
    setPanY(moved.y, 1.0f);
    return true;
}

bool SolitaireCamera::resetDragDistance(const Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &)
{
    if (m_panButton == -1 || held(mouse, m_panButton) || m_zoomButton < 0 || held(mouse, m_zoomButton))
        m_dragDistance = 0.0f;
    return false;
}

void SolitaireCamera::setPanButtons(int panButton, int zoomButton)
{
    m_panButton = panButton;
    m_zoomButton = zoomButton;
}

// Fractions of the view's width (left, right) and height (top, bottom), not pixels; update turns
// them into zones.
void SolitaireCamera::setEdgeScrollMargins(float left, float top, float right, float bottom)
{
    m_edgeMargins[0] = left;
    m_edgeMargins[1] = top;
    m_edgeMargins[2] = right;
    m_edgeMargins[3] = bottom;
}

int SolitaireCamera::update(double dt, const D3DXVECTOR2 *mouse, bool dragging)
{
    const float step = static_cast<float>(dt);
    m_zoom.update(step);
    m_panX.update(step);
    m_panY.update(step);
    if (!mouse || m_panButton != -2 || !dragging)
        return 0;
    const float vl = static_cast<float>(m_view.left), vr = static_cast<float>(m_view.right);
    const float vt = static_cast<float>(m_view.top), vb = static_cast<float>(m_view.bottom);
    const float mL = m_edgeMargins[0] * (vr - vl), mR = m_edgeMargins[2] * (vr - vl);
    const float mT = m_edgeMargins[1] * (vb - vt), mB = m_edgeMargins[3] * (vb - vt);
    const float sx = static_cast<float>(m_edgeSpeed.x * dt), sy = static_cast<float>(m_edgeSpeed.y * dt);
    const D3DXVECTOR2 m = *mouse;
    int edges = 0;
    // The scroll speed rises from 0 at the zone's inner border to full at the view edge. In a view
    // from 0 to 1024 a margin of 0.1 is 102.4 wide, and x = 51.2 gives half speed. A margin of 0
    // leaves the range empty, so the division is not reached.
    if (vl < m.x && m.x < vl + mL) {
        if (setPanX(m_panX.end + (1.0f - (m.x - vl) / mL) * sx, 1.0f))
            edges |= EDGE_LEFT;
    } else if (m.x < vl) {
        if (setPanX(m_panX.end + sx, 1.0f))
            edges |= EDGE_LEFT;
    }
    if (vr - mR < m.x && m.x < vr) {
        if (setPanX(m_panX.end - (1.0f - (vr - m.x) / mR) * sx, 1.0f))
            edges |= EDGE_RIGHT;
    } else if (m.x > vr) {
        if (setPanX(m_panX.end - sx, 1.0f))
            edges |= EDGE_RIGHT;
    }
    if (vt < m.y && m.y < vt + mT) {
        if (setPanY(m_panY.end + (1.0f - (m.y - vt) / mT) * sy, 1.0f))
            edges |= EDGE_TOP;
    } else if (m.y < vt) {
        if (setPanY(m_panY.end + sy, 1.0f))
            edges |= EDGE_TOP;
    }
    if (vb - mB < m.y && m.y < vb) {
        if (setPanY(m_panY.end - (1.0f - (vb - m.y) / mB) * sy, 1.0f))
            edges |= EDGE_BOTTOM;
    } else if (m.y > vb) {
        if (setPanY(m_panY.end - sy, 1.0f))
            edges |= EDGE_BOTTOM;
    }
    return edges;
}

D3DXVECTOR2 SolitaireCamera::tableToScreen(const D3DXVECTOR2 &table, bool target) const
{
    const float z = target ? m_zoom.end : m_zoom.value;
    const D3DXVECTOR2 pan = target ? getTargetPosition() : getPosition();
    return pan + table * z;
}

D3DXVECTOR2 SolitaireCamera::screenToTable(const D3DXVECTOR2 &screen, bool target) const
{
    const float z = target ? m_zoom.end : m_zoom.value;
    const D3DXVECTOR2 pan = target ? getTargetPosition() : getPosition();
    return (screen - pan) * (1.0f / z);
}

// For a virtual rectangle starting at 0, 0 this equals screenToTable of the scaled point: 0.5 of a
// width of 1024 is 512, which at pan 0 and zoom 2 gives 256.
D3DXVECTOR2 SolitaireCamera::normalizedToTable(const D3DXVECTOR2 &normalized, bool target) const
{
    const float z = target ? m_zoom.end : m_zoom.value;
    const D3DXVECTOR2 pan = target ? getTargetPosition() : getPosition();
    const float vl = static_cast<float>(m_virtual.left), vt = static_cast<float>(m_virtual.top);
    const float vw = static_cast<float>(m_virtual.right) - vl, vh = static_cast<float>(m_virtual.bottom) - vt;
    return D3DXVECTOR2((vw * normalized.x - pan.x) * (1.0f / z) + vl, (vh * normalized.y - pan.y) * (1.0f / z) + vt);
}

} // namespace Solitaire
