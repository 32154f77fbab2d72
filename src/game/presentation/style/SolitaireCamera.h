// The 2D table camera: which part of the table the player sees.
//
// Maps table coordinates (where cards and piles lie) to the virtual screen
// of the table renderer by a pan and a uniform zoom: screen = pan + table x
// zoom. Pan x, pan y and zoom are animated values (speed and easing exponent
// from the constructor); a change at speed factor 0 jumps. While bounded the
// view rectangle never shows more than the bounds (the zoom rises until the
// view fits inside them, a view wider than the bounds even at the zoom limit
// shows them centred), and the zoom stays between the minimum and maximum.
//
// Mouse input: with the pan button (-1: every movement; 0 to 7: while that
// button is held; -2 or any other value: never) a movement pans the view by
// the mouse delta; with the zoom button (negative: always; 0 to 7: while
// held) a wheel notch zooms by 4/3 or 0.75 about the mouse point. Both add
// to the drag distance, which tells a click from a pan.
//
// The card table keeps a pointer to the game's camera from the start of a
// deal (it does not own it); it sets the bounds and fits the table into the
// view when a game starts (showArea). The mappings take `target`: true uses
// the targets of pan and zoom, false the values shown now.
//
// An empty area or empty bounds never give an infinite zoom: an axis without
// extent does not take part in fitting or clamping. A zoom is never 0 or
// below (it keeps its previous value).
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/core/math/Interpolation.h"
#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

namespace Solitaire {

class SolitaireCamera : public Vel3D::NamedObject {
public:
    // Edge bits of update's result.
    static constexpr int EDGE_LEFT = 1;
    static constexpr int EDGE_TOP = 2;
    static constexpr int EDGE_RIGHT = 4;
    static constexpr int EDGE_BOTTOM = 8;

    explicit SolitaireCamera(float speed = 2.0f, float exponent = 0.5f);

    // Emitted with the mouse position before and after a wheel zoom; a
    // listener may map it into the camera's screen space. The out vector
    // starts as the mouse position, which it keeps without a listener.
    sigslot::signal2<const D3DXVECTOR2 &, D3DXVECTOR2 &> pointMapper;

    // One mouse event of an axis: panning by movement, zooming by the wheel
    // (a delta that is not finite changes nothing). True when it panned or
    // zoomed.
    bool handleInput(const Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis);
    // At a button press: zeroes the drag distance when the pan button is -1
    // or held, or the zoom button is negative or held. Always false (the
    // press is left to others).
    bool resetDragDistance(const Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button);

    // Advances zoom, pan x and pan y by dt seconds; with a mouse point (view
    // units), the pan button -2 and dragging, scrolls while the point is in
    // an edge zone of the view or beyond it. Returns the edges that scrolled.
    int update(double dt, const D3DXVECTOR2 *mouse, bool dragging);

    // New targets (limited and, while bounded, clamped); true when the target
    // moved by more than 0.001 (zoom) or 0.1 (pan).
    bool setZoom(float zoom, float speedFactor);
    bool setPanX(float x, float speedFactor);
    bool setPanY(float y, float speedFactor);
    // Corrects a proposed pan and zoom to the bounds and zoom limits; true
    // when it changed something (nothing while not bounded).
    bool clampView(D3DXVECTOR2 &pan, float &zoom) const;
    // Fits the table rectangle minimum..maximum into the view rectangle:
    // wholly visible, or with `fill` covering the view.
    void showArea(const D3DXVECTOR2 &minimum, const D3DXVECTOR2 &maximum, float speedFactor, bool fill);

    // The area the camera may show (min x, min y, max x, max y); the targets
    // are clamped to it at speed factor 1.
    void setBounds(float left, float top, float right, float bottom);
    void getBounds(float &left, float &top, float &right, float &bottom) const;
    void setBounded(bool bounded) { m_bounded = bounded; }
    bool isBounded() const { return m_bounded; }

    // The part of the virtual screen that shows the table (clamping, fitting
    // and edge scrolling use it); the targets are clamped again at once.
    void setViewRect(const platform::RECT &rect);
    // The whole virtual screen (the normalized mapping uses it).
    void setVirtualRect(const platform::RECT &rect) { m_virtual = rect; }
    const platform::RECT &getViewRect() const { return m_view; }
    const platform::RECT &getVirtualRect() const { return m_virtual; }
    void setMaxZoom(float zoom) { m_maxZoom = zoom; }
    void setMinZoom(float zoom) { m_minZoom = zoom; }
    void setPanButtons(int panButton, int zoomButton);
    void setEdgeScrollMargins(float left, float top, float right, float bottom);
    void setEdgeScrollSpeed(const D3DXVECTOR2 &speed) { m_edgeSpeed = speed; }

    // Current zoom and pan; the targets.
    float getZoom() const { return m_zoom.value; }
    D3DXVECTOR2 getPosition() const { return D3DXVECTOR2(m_panX.value, m_panY.value); }
    float getTargetZoom() const { return m_zoom.end; }
    D3DXVECTOR2 getTargetPosition() const { return D3DXVECTOR2(m_panX.end, m_panY.end); }
    float getDragDistance() const { return m_dragDistance; }

    // Table point to screen point and back; screen-relative (0..1 of the
    // virtual screen) to table.
    D3DXVECTOR2 tableToScreen(const D3DXVECTOR2 &table, bool target = false) const;
    D3DXVECTOR2 screenToTable(const D3DXVECTOR2 &screen, bool target = false) const;
    D3DXVECTOR2 normalizedToTable(const D3DXVECTOR2 &normalized, bool target = false) const;

private:
    using Value = Vel3D::Interpolation<float, float>;
    // Moves one animated value to `to` (speed factor 0 or less: at once).
    // A moving value whose target is within `same` of `to` keeps its way.
    void retarget(Value &value, float to, float speedFactor, float same);
    float limitZoom(float zoom) const;
    // Whether a button setting of 0 to 7 is held (any other value: no).
    static bool held(const Vel3D::MouseState &mouse, int button);
    D3DXVECTOR2 mapPoint(const D3DXVECTOR2 &mouse);

    Value m_panX, m_panY, m_zoom;
    float m_speed;
    int m_panButton = 0;
    int m_zoomButton = 0;
    platform::RECT m_view{0, 0, 1024, 768};
    platform::RECT m_virtual{0, 0, 1024, 768};
    float m_bounds[4] = {-3.4028235e38f, -3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    bool m_bounded = true;
    float m_maxZoom = 3.4028235e38f;
    float m_minZoom = 0.0f;
    float m_dragDistance = 0.0f;
    float m_edgeMargins[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    D3DXVECTOR2 m_edgeSpeed{50.0f, 50.0f};
};

} // namespace Solitaire
