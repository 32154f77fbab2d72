// The 2D table camera: which part of the table the player sees.
//
// The card table keeps a pointer to the game's camera from the start of a
// deal (it does not own it). This is the camera's least form: it keeps the
// bounds, the bounded flag and the area last shown, and maps points with a
// plain scale and offset (one table unit per screen unit until the table
// presentation sizes it). Panning and zooming come with the presentation.
#pragma once

#include "platform/D3DXMath.h"

namespace Solitaire {

class SolitaireCamera {
public:
    SolitaireCamera() = default;
    virtual ~SolitaireCamera() = default;

    // The area the camera may show (left, top, right, bottom).
    void setBounds(float left, float top, float right, float bottom);
    void getBounds(float &left, float &top, float &right, float &bottom) const;
    void setBounded(bool bounded) { m_bounded = bounded; }
    bool isBounded() const { return m_bounded; }
    // Shows the area between the corners; `instant` skips the glide.
    void showArea(const D3DXVECTOR2 &minimum, const D3DXVECTOR2 &maximum, float margin, bool instant);

    D3DXVECTOR2 getTargetPosition() const { return m_target; }
    float getZoom() const { return m_zoom; }
    // Table point to screen point and back; screen-relative (0..1) to table.
    D3DXVECTOR2 tableToScreen(const D3DXVECTOR2 &table) const;
    D3DXVECTOR2 screenToTable(const D3DXVECTOR2 &screen) const;
    D3DXVECTOR2 normalizedToTable(const D3DXVECTOR2 &normalized) const;

    void setScreenSize(float width, float height);

private:
    float m_bounds[4] = {0, 0, 0, 0};
    bool m_bounded = false;
    D3DXVECTOR2 m_target{0, 0};
    float m_zoom = 1.0f;
    D3DXVECTOR2 m_screen{1024.0f, 768.0f};
};

} // namespace Solitaire
