#include "game/presentation/style/SolitaireCamera.h"

namespace Solitaire {

void SolitaireCamera::setBounds(float left, float top, float right, float bottom)
{
    m_bounds[0] = left;
    m_bounds[1] = top;
    m_bounds[2] = right;
    m_bounds[3] = bottom;
}

void SolitaireCamera::getBounds(float &left, float &top, float &right, float &bottom) const
{
    left = m_bounds[0];
    top = m_bounds[1];
    right = m_bounds[2];
    bottom = m_bounds[3];
}

void SolitaireCamera::showArea(const D3DXVECTOR2 &minimum, const D3DXVECTOR2 &maximum, float, bool)
{
    m_target = (minimum + maximum) * 0.5f;
    const float width = maximum.x - minimum.x;
    const float height = maximum.y - minimum.y;
    float zoom = 1.0f;
    if (width > 0.0f && height > 0.0f) {
        const float zx = m_screen.x / width;
        const float zy = m_screen.y / height;
        zoom = zx < zy ? zx : zy;
    }
    m_zoom = zoom;
}

D3DXVECTOR2 SolitaireCamera::tableToScreen(const D3DXVECTOR2 &table) const
{
    return (table - m_target) * m_zoom + m_screen * 0.5f;
}

D3DXVECTOR2 SolitaireCamera::screenToTable(const D3DXVECTOR2 &screen) const
{
    return (screen - m_screen * 0.5f) / m_zoom + m_target;
}

D3DXVECTOR2 SolitaireCamera::normalizedToTable(const D3DXVECTOR2 &normalized) const
{
    return screenToTable(D3DXVECTOR2(normalized.x * m_screen.x, normalized.y * m_screen.y));
}

void SolitaireCamera::setScreenSize(float width, float height)
{
    if (width > 0.0f && height > 0.0f)
        m_screen = D3DXVECTOR2(width, height);
}

} // namespace Solitaire
