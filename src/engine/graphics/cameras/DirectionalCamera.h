// The orthographic camera of the shadow maps: it stands at its eye position
// and looks against its look direction (towards eye - direction x distance),
// over a square of zoom x far x 2 units, from near to the distance (twice the
// distance until setDistance is called).
#pragma once

#include "engine/graphics/cameras/Camera.h"

namespace Vel3D {

class DirectionalCamera : public Camera {
public:
    // Field of view 90 degrees for a reference aspect of 1; the projection
    // is orthographic from the start.
    explicit DirectionalCamera(const std::wstring &name);
    DirectionalCamera(const DirectionalCamera &other) = default;
    DirectionalCamera &operator=(const DirectionalCamera &) = delete;
    ~DirectionalCamera() override;

    // The camera's keys, then TYPE "DIRECT", DIST, ZOOM and the children
    // POSITION_EYE, LOOKDIR and UP.
    void save(XMLNode &node) override;
    DirectionalCamera *clone() const override { return new DirectionalCamera(*this); }
    // Nothing: the camera follows neither attach points nor keys.
    void update(const double &elapsed) override;
    void updateProjection() override;
    void updateView() override;
    void setEyePosition(const D3DXVECTOR3 &eye) override;

    // The look direction (the same operation as the look-at camera's).
    void setLookAt(const D3DXVECTOR3 &direction);
    void setUp(const D3DXVECTOR3 &up);
    // The depth becomes the distance itself; the projection takes it at its
    // next update.
    void setDistance(const double &distance);
    // Takes effect at the next projection update.
    void setZoom(const double &zoom) { m_zoom = zoom; }

    const D3DXVECTOR3 &getLookDirection() const { return m_lookDirection; }
    double getDistance() const { return m_distance; }
    double getZoom() const { return m_zoom; }
    bool isDoubleDepth() const { return m_doubleDepth; }

private:
    D3DXVECTOR3 m_lookDirection{0, 0, 1};
    D3DXVECTOR3 m_eyePosition{0, 0, 0};
    D3DXVECTOR3 m_up{0, 1, 0};
    double m_distance = 50.0;
    double m_zoom = 0.1;
    bool m_doubleDepth = true;
};

} // namespace Vel3D
