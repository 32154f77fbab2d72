/*
 * Keeps an eye, a look-at point and an up vector and rebuilds the base view from them whenever one
 * changes. Each update runs the base update, then aims at the attach point if there is one, and
 * last applies the held keys, so key movement starts from the current aim.
 */
#include "engine/graphics/cameras/LookAtCamera.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/AttachPoint.h"
#include "engine/graphics/cameras/VectorNode.h"
#include "platform/input/DirectInputKeys.h"

namespace Vel3D {

LookAtCamera::LookAtCamera(const std::wstring &name) : Camera(name)
{
    setFollowAttachPoint(false);
    // Repeats the work of updateView directly, since the base constructor could not use this
    // class's vectors.
    D3DXMatrixLookAtLH(&baseView(), &m_eye, &m_lookAt, &m_up);
    markViewDirty();
    updateMatrices();
}

LookAtCamera::~LookAtCamera() = default;

void LookAtCamera::save(XMLNode &node)
{
    Camera::save(node);
    node.addAttribute(new XMLAttribute(L"TYPE", L"LOOKAT"));
    writeVectorNode(node, L"POSITION_EYE", m_eye);
    writeVectorNode(node, L"POSITION_LOOKAT", m_lookAt);
    writeVectorNode(node, L"UP", m_up);
}

void LookAtCamera::updateView()
{
    D3DXMatrixLookAtLH(&baseView(), &m_eye, &m_lookAt, &m_up);
    Camera::updateView();
}

void LookAtCamera::setEyePosition(const D3DXVECTOR3 &eye)
{
    m_eye = eye;
    updateView();
}

void LookAtCamera::setLookAt(const D3DXVECTOR3 &lookAt)
{
    m_lookAt = lookAt;
    updateView();
}

void LookAtCamera::setUp(const D3DXVECTOR3 &up)
{
    m_up = up;
    updateView();
}

float LookAtCamera::computeFocalDistance()
{
    // Only FDCT_OTHER is handled here, as the base class has no look-at point to measure to. The
    // eased current value is returned, not the distance just measured.
    if (getFocus().calcType != FDCT_OTHER)
        return Camera::computeFocalDistance();
    const D3DXVECTOR3 d = m_lookAt - m_eye;
    setFocalTarget(D3DXVec3Length(&d));
    return getCurrentFocalDistance();
}

void LookAtCamera::update(const double &elapsed)
{
    Camera::update(elapsed);
    if (AttachPoint *point = getAttachPoint()) {
        // Overwrites the look-at point on each update, so while attached a key movement of that
        // point lasts only until the next one.
        m_lookAt = point->getWorldPosition();
        updateView();
    }
    if (!areKeysDisabled())
        moveByKeys(elapsed);
}

void LookAtCamera::moveByKeys(const double &elapsed)
{
    const KeyState &keys = DirectInputInterface::getInputState().keyState;
    // Code 0 is no key.
    auto held = [&](int key) { return getKey(key) != 0 && keys.isKeyDown(getKey(key)); };
    struct Axis {
        int key;
        float D3DXVECTOR3::*component;
        float sign;
    };
    // Opposite keys share a component with opposite signs, so holding both at equal speeds cancels
    // out.
    static const Axis kAxes[] = {
        {CK_FORWARD, &D3DXVECTOR3::z, 1.0f}, {CK_BACKWARD, &D3DXVECTOR3::z, -1.0f},
        {CK_LEFT, &D3DXVECTOR3::x, -1.0f},   {CK_RIGHT, &D3DXVECTOR3::x, 1.0f},
        {CK_UP, &D3DXVECTOR3::y, 1.0f},      {CK_DOWN, &D3DXVECTOR3::y, -1.0f},
    };
    D3DXVECTOR3 move(0, 0, 0);
    bool moved = false;
    for (const Axis &axis : kAxes) {
        if (!held(axis.key))
            continue;
        move.*axis.component += axis.sign * getKeySpeed(axis.key);
        moved = true;
    }
    if (!moved)
        return;

    // From camera space into world directions.
    D3DXMATRIX rotation, toWorld;
    getViewRotation(rotation);
    // A singular matrix has no inverse and D3DXMatrixInverse returns null; the movement then stays
    // in camera axes.
    if (D3DXMatrixInverse(&toWorld, nullptr, &rotation))
        D3DXVec3TransformCoord(&move, &move, &toWorld);
    // Scaling by the elapsed time makes the path independent of the frame rate: speed 4 over 0.02
    // seconds moves 0.08 units.
    move *= static_cast<float>(elapsed);

    const bool shift = keys.isKeyDown(platform::DIK_LSHIFT);
    const bool control = keys.isKeyDown(platform::DIK_LCONTROL);
    if (shift) {
        m_lookAt += move;
        updateView();
    }
    if (control) {
        m_lookAt += move;
        updateView();
    }
    // Moving the eye alone leaves the look-at point fixed, so sideways movement swings the view
    // around it.
    if (control || !shift)
        setEyePosition(m_eye + move);
}

} // namespace Vel3D
