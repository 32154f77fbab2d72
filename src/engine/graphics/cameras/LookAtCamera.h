// The perspective camera given by an eye, a look-at point and an up vector
// (defaults (0, 0, -1), (0, 0, 0) and (0, 1, 0)): the camera the render
// passes, the sound listener, the game and the mini-games look through.
//
// With an attach point it keeps its eye and looks at the attach point's world
// position (it does not ride on the attach point's matrix). Its update also
// moves it by the keys of Camera.h: FORWARD and BACKWARD along the view,
// LEFT, RIGHT, UP and DOWN across it, at their speeds in units per second;
// with left Shift held only the look-at point moves, with left Ctrl both,
// with neither only the eye. Keys read as up while the console is shown.
#pragma once

#include "engine/graphics/cameras/Camera.h"

namespace Vel3D {

class LookAtCamera : public Camera {
public:
    explicit LookAtCamera(const std::wstring &name);
    LookAtCamera(const LookAtCamera &other) = default;
    LookAtCamera &operator=(const LookAtCamera &) = delete;
    ~LookAtCamera() override;

    // The camera's keys, then TYPE "LOOKAT" and the children POSITION_EYE,
    // POSITION_LOOKAT and UP.
    void save(XMLNode &node) override;
    LookAtCamera *clone() const override { return new LookAtCamera(*this); }
    // The camera's update, then the look at the attach point, then the keys.
    void update(const double &elapsed) override;
    // The base view looks from the eye at the look-at point.
    void updateView() override;
    void setEyePosition(const D3DXVECTOR3 &eye) override;
    using Camera::getEyePosition;
    using Camera::getLookAt;
    using Camera::getUp;
    void getLookAt(D3DXVECTOR3 &out) const override { out = m_lookAt; }
    void getEyePosition(D3DXVECTOR3 &out) const override { out = m_eye; }
    void getUp(D3DXVECTOR3 &out) const override { out = m_up; }
    // FDCT_OTHER: the target is the distance from the eye to the look-at point.
    float computeFocalDistance() override;

    void setLookAt(const D3DXVECTOR3 &lookAt);
    void setUp(const D3DXVECTOR3 &up);

private:
    void moveByKeys(const double &elapsed);

    D3DXVECTOR3 m_lookAt{0, 0, 0};
    D3DXVECTOR3 m_eye{0, 0, -1};
    D3DXVECTOR3 m_up{0, 1, 0};
};

} // namespace Vel3D
