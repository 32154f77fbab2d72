/*
 * Builds an orthographic projection and a view from an eye, a direction and a distance. The
 * setters for eye, direction, up and distance rebuild the view at once; the projection changes
 * only when updateProjection runs. Both end in the base class, which derives the remaining
 * matrices.
 */
#include "engine/graphics/cameras/DirectionalCamera.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/VectorNode.h"

namespace Vel3D {

DirectionalCamera::DirectionalCamera(const std::wstring &name) : Camera(name)
{
    FieldOfView &f = fov();
    f.angle = 90.0;
    f.referenceAspect = 1.0;
    f.absoluteFov = false;
    // The base constructor computed a perspective projection; this camera's
    // own is orthographic from the start.
    DirectionalCamera::updateProjection();
    // Virtual calls inside the base constructor don't reach this class, so both matrices are built
    // here, after the members have their defaults.
    DirectionalCamera::updateView();
}

DirectionalCamera::~DirectionalCamera() = default;

void DirectionalCamera::save(XMLNode &node)
{
    Camera::save(node);
    node.addAttribute(new XMLAttribute(L"TYPE", L"DIRECT"));
    node.addAttribute(new XMLAttribute(L"DIST", m_distance));
    node.addAttribute(new XMLAttribute(L"ZOOM", m_zoom));
    writeVectorNode(node, L"POSITION_EYE", m_eyePosition);
    writeVectorNode(node, L"LOOKDIR", m_lookDirection);
    writeVectorNode(node, L"UP", m_up);
}

void DirectionalCamera::update(const double &) {}

void DirectionalCamera::updateProjection()
{
    double nearPlane = 0, farPlane = 0;
    getNearFar(nearPlane, farPlane);
    // With zoom 0.1 and far 100 the square is 20 units wide. A distance of 50 gives a depth of 100
    // while m_doubleDepth holds, and 50 afterwards.
    const float size = static_cast<float>(m_zoom * farPlane * 2.0);
    const double depth = m_doubleDepth ? m_distance * 2.0 : m_distance;
    D3DXMatrixOrthoLH(&projection(), size, size, static_cast<float>(nearPlane), static_cast<float>(depth));
    markProjectionDirty();
    updateMatrices();
}

void DirectionalCamera::updateView()
{
    // With the defaults the target is (0, 0, -50), so the camera looks along negative z.
    const D3DXVECTOR3 target = m_eyePosition - m_lookDirection * static_cast<float>(m_distance);
    D3DXMatrixLookAtLH(&baseView(), &m_eyePosition, &target, &m_up);
    Camera::updateView();
}

void DirectionalCamera::setEyePosition(const D3DXVECTOR3 &eye)
{
    m_eyePosition = eye;
    updateView();
}

void DirectionalCamera::setLookAt(const D3DXVECTOR3 &direction)
{
    m_lookDirection = direction;
    updateView();
}

void DirectionalCamera::setUp(const D3DXVECTOR3 &up)
{
    m_up = up;
    updateView();
}

void DirectionalCamera::setDistance(const double &distance)
{
    m_distance = distance;
    m_doubleDepth = false;
    updateView();
}

} // namespace Vel3D
