/*
 * Keeps a camera's projection, view, their product and inverses and the six frustum planes in
 * step. The projection and view setters store their values and raise a dirty flag, directly or
 * through updateProjection; updateMatrices then recomputes what depends on it, clears the flags
 * and emits the signals. The visibility tests and point getters read only those results, so they
 * show the state of the last update. The attach point and object are raw pointers, dropped when
 * their destroyed signals arrive.
 */
#include "engine/graphics/cameras/Camera.h"

#include "engine/graphics/cameras/AttachPoint.h"
#include "engine/graphics/cameras/CameraAttachable.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/gl/D3DStates.h"
#include "platform/gl/Direct3D.h"

#include <numbers>

namespace Vel3D {

namespace {

// For a normalised plane this is the signed distance in world units; computePlanes orients the
// planes so that the inside of the frustum is positive.
float planeDistance(const D3DXPLANE &p, const D3DXVECTOR3 &v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

D3DXPLANE normalised(float a, float b, float c, float d)
{
    const D3DXPLANE plane(a, b, c, d);
    D3DXPLANE out;
    D3DXPlaneNormalize(&out, &plane);
    return out;
}

// The value form of an out-parameter getter.
template <class Getter>
D3DXVECTOR3 pointOf(const Getter &get)
{
    D3DXVECTOR3 v;
    get(v);
    return v;
}

} // namespace

Camera::Camera(const std::wstring &name) : NamedObject(name)
{
    m_fovMin = m_fov;
    m_fovMax = m_fov;
    listen();
    // During construction this virtual call runs Camera's own version, even when a derived camera
    // is being built.
    updateProjection();
    // The call above left the view out because it was not marked yet; this second pass derives the
    // view and its inverse.
    m_viewDirty = true;
    updateMatrices();
}

Camera::Camera(const Camera &other)
    : NamedObject(other), projectionChanged(other.projectionChanged), viewChanged(other.viewChanged),
      changed(other.changed), m_projectionDirty(other.m_projectionDirty), m_viewDirty(other.m_viewDirty),
      m_near(other.m_near), m_far(other.m_far), m_fov(other.m_fov), m_fovMin(other.m_fovMin),
      m_fovMax(other.m_fovMax), m_projection(other.m_projection), m_projectionInverse(other.m_projectionInverse),
      m_view(other.m_view), m_baseView(other.m_baseView), m_viewInverse(other.m_viewInverse),
      m_viewProjection(other.m_viewProjection), m_viewProjectionInverse(other.m_viewProjectionInverse),
      m_world(other.m_world), m_attachPoint(other.m_attachPoint), m_aspect(other.m_aspect),
      m_aspectFromScreen(other.m_aspectFromScreen), m_followAttachPoint(other.m_followAttachPoint),
      m_keysDisabled(other.m_keysDisabled), m_object(other.m_object), m_attachIndex(other.m_attachIndex),
      m_focalCurrent(other.m_focalCurrent), m_focalTarget(other.m_focalTarget), m_focus(other.m_focus),
      m_focalHits(other.m_focalHits), m_userId(other.m_userId), m_userString(other.m_userString)
{
    for (int i = 0; i < PLANE_COUNT; ++i)
        m_planes[i] = other.m_planes[i];
    for (int i = 0; i < CK_COUNT; ++i) {
        m_keys[i] = other.m_keys[i];
        m_keySpeeds[i] = other.m_keySpeeds[i];
    }
    // The copy lets go of what it follows as the original does.
    listen();
    if (m_attachPoint)
        m_attachPoint->signalDestroyed.connect(this, &Camera::onAttachPointDestroyed);
    if (m_object)
        m_object->signalDestroyed.connect(this, &Camera::onObjectDestroyed);
}

Camera::~Camera() = default;

// Both constructors connect here. The handler calls the virtual updateProjection, so a derived
// camera rebuilds its own kind of projection after a reset.
void Camera::listen() { D3DInterface::getInstance().deviceReset.connect(this, &Camera::onDeviceReset); }

// ---- projection ----

void Camera::updateProjection()
{
    if (m_aspectFromScreen) {
        const RECT screen = D3DInterface::getInstance().getScreenRect();
        const long width = screen.right - screen.left, height = screen.bottom - screen.top;
        if (width > 0 && height > 0)
            m_aspect = static_cast<float>(width) / static_cast<float>(height);
    }
    // This has to follow the aspect refresh, because a scaling angle depends on m_aspect: 60
    // degrees given for 4 : 3 becomes 80 at 16 : 9.
    const double angle = getFovInUse();
    D3DXMatrixPerspectiveFovLH(&m_projection, static_cast<float>(angle * std::numbers::pi / 180.0), m_aspect,
                               static_cast<float>(m_near), static_cast<float>(m_far));
    m_projectionDirty = true;
    updateMatrices();
}

void Camera::getNearFar(double &nearPlane, double &farPlane) const
{
    nearPlane = m_near;
    farPlane = m_far;
}

void Camera::setNearFar(const double &nearPlane, const double &farPlane)
{
    m_near = nearPlane;
    m_far = farPlane;
    updateProjection();
}

void Camera::setAspect(const float &aspect)
{
    m_aspectFromScreen = false;
    m_aspect = aspect;
    updateProjection();
}

void Camera::setFov(const double &angle, const double &referenceAspect)
{
    m_fov.angle = angle;
    m_fov.referenceAspect = referenceAspect;
    // An absolute angle is never divided by the reference aspect, which keeps a reference of 0 out
    // of the division in angleAt.
    m_fov.absoluteFov = referenceAspect <= 0.0;
    updateProjection();
}

void Camera::setFovAtCurrentAspect(const double &angle)
{
    m_fov.angle = angle;
    // With the reference equal to the aspect in use, angleAt returns the angle unchanged for now;
    // it scales once the aspect changes.
    m_fov.referenceAspect = m_aspect;
    m_fov.absoluteFov = m_aspect <= 0.0f;
    updateProjection();
}

void Camera::setProjection(const double &fieldOfView, const double &aspect)
{
    m_fov.angle = fieldOfView;
    m_fov.referenceAspect = 0.0;
    m_fov.absoluteFov = true;
    m_aspectFromScreen = aspect <= 0.0;
    if (!m_aspectFromScreen)
        m_aspect = static_cast<float>(aspect);
    updateProjection();
}

// ---- view and matrices ----

void Camera::updateView()
{
    m_viewDirty = true;
    updateMatrices();
}

void Camera::setReflection(const D3DXPLANE &plane)
{
    D3DXMATRIX reflection;
    D3DXMatrixReflect(&reflection, &plane);
    // With row vectors the left factor acts first, so world points are mirrored before the base
    // view sees them. The result is stored back, so a second call with the same plane undoes the
    // first.
    m_baseView = reflection * m_baseView;
    m_viewDirty = true;
    updateMatrices();
}

void Camera::setBaseViewAndProjection(const D3DXMATRIX &baseView, const D3DXMATRIX &projection)
{
    m_baseView = baseView;
    // The matrix is written without touching the angle, aspect or near and far distances. The next
    // updateProjection, for instance after a device reset, builds the projection from those again.
    m_projection = projection;
    m_projectionDirty = true;
    m_viewDirty = true;
    updateMatrices();
}

void Camera::updateMatrices()
{
    const bool projectionDirty = m_projectionDirty;
    // An attach point can move without notifying the camera, so while one is set each call
    // recomputes the view and emits viewChanged, even with both flags clear.
    const bool viewDirty = m_viewDirty || m_attachPoint;
    if (projectionDirty)
        D3DXMatrixInverse(&m_projectionInverse, nullptr, &m_projection);
    if (viewDirty) {
        // The inverse of the attach point's world matrix takes world space into the attach point's
        // space, where the base view then applies. getWorldInverse brings a stale matrix up to
        // date first.
        if (m_attachPoint && m_followAttachPoint)
            D3DXMatrixMultiply(&m_view, &m_attachPoint->getWorldInverse(), &m_baseView);
        else
            m_view = m_baseView;
        D3DXMatrixInverse(&m_viewInverse, nullptr, &m_view);
    }
    if (!projectionDirty && !viewDirty)
        return;
    D3DXMatrixMultiply(&m_viewProjection, &m_view, &m_projection);
    D3DXMatrixInverse(&m_viewProjectionInverse, nullptr, &m_viewProjection);
    computePlanes();
    // Cleared first, so a listener's setter marks its own change.
    m_projectionDirty = false;
    m_viewDirty = false;
    if (projectionDirty)
        projectionChanged.emit(*this);
    if (viewDirty)
        viewChanged.emit(*this);
    changed.emit(*this);
}

// With row vectors, clip x, y, z and w are products with columns 1 to 4 of the view-projection.
// Each clip condition is therefore a plane: -w <= x gives column 4 plus column 1 for the left
// side, x <= w gives column 4 minus column 1 for the right. Near is column 3 alone because
// Direct3D depth starts at 0, not at -w.
void Camera::computePlanes()
{
    const D3DXMATRIX &m = m_viewProjection;
    m_planes[PLANE_LEFT] = normalised(m._14 + m._11, m._24 + m._21, m._34 + m._31, m._44 + m._41);
    m_planes[PLANE_RIGHT] = normalised(m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41);
    m_planes[PLANE_TOP] = normalised(m._14 - m._12, m._24 - m._22, m._34 - m._32, m._44 - m._42);
    m_planes[PLANE_BOTTOM] = normalised(m._14 + m._12, m._24 + m._22, m._34 + m._32, m._44 + m._42);
    m_planes[PLANE_NEAR] = normalised(m._13, m._23, m._33, m._43);
    m_planes[PLANE_FAR] = normalised(m._14 - m._13, m._24 - m._23, m._34 - m._33, m._44 - m._43);
}

const D3DXPLANE &Camera::getFrustumPlane(const int &index) const
{
    // The function returns a reference, so the fallback must outlive the call.
    static const D3DXPLANE none;
    return index >= 0 && index < PLANE_COUNT ? m_planes[index] : none;
}

void Camera::getPosition(D3DXVECTOR3 &out) const
{
    out = D3DXVECTOR3(m_viewInverse._41, m_viewInverse._42, m_viewInverse._43);
}

void Camera::getViewRotation(D3DXMATRIX &out) const
{
    out = m_view;
    out._41 = out._42 = out._43 = 0.0f;
}

void Camera::getLookAt(D3DXVECTOR3 &out) const
{
    const D3DXVECTOR3 ahead(0, 0, 1);
    // The point goes through the whole inverse view, translation included, whereas getUp
    // transforms a direction and leaves the translation out.
    D3DXVec3TransformCoord(&out, &ahead, &m_viewInverse);
}

void Camera::getEyePosition(D3DXVECTOR3 &out) const { getPosition(out); }

void Camera::getUp(D3DXVECTOR3 &out) const
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVec3TransformNormal(&out, &up, &m_viewInverse);
}

// The value forms call the virtual out-parameter versions, so an override in a derived camera
// takes effect here too.
D3DXVECTOR3 Camera::getPosition() const { return pointOf([this](D3DXVECTOR3 &v) { getPosition(v); }); }

D3DXVECTOR3 Camera::getLookAt() const { return pointOf([this](D3DXVECTOR3 &v) { getLookAt(v); }); }

D3DXVECTOR3 Camera::getEyePosition() const { return pointOf([this](D3DXVECTOR3 &v) { getEyePosition(v); }); }

D3DXVECTOR3 Camera::getUp() const { return pointOf([this](D3DXVECTOR3 &v) { getUp(v); }); }

// ---- visibility ----

int Camera::testBoundingBoxMinMax(const D3DXVECTOR3 &minimum, const D3DXVECTOR3 &maximum) const
{
    // Starts as inside and can only be lowered: one plane with the box wholly behind it decides 0,
    // a plane cutting the box lowers it to 1.
    int result = 2;
    for (const D3DXPLANE &p : m_planes) {
        // The corner furthest along the plane's normal; if even this one is behind, the whole box
        // is. For the plane x = 0 facing +x and a box from x = -1 to 2, this corner lies at 2 and
        // the opposite one at -1, so the box intersects.
        const D3DXVECTOR3 positive(p.a >= 0 ? maximum.x : minimum.x, p.b >= 0 ? maximum.y : minimum.y,
                                   p.c >= 0 ? maximum.z : minimum.z);
        if (planeDistance(p, positive) < 0)
            return 0;
        const D3DXVECTOR3 negative(p.a >= 0 ? minimum.x : maximum.x, p.b >= 0 ? minimum.y : maximum.y,
                                   p.c >= 0 ? minimum.z : maximum.z);
        if (planeDistance(p, negative) < 0)
            result = 1;
    }
    return result;
}

bool Camera::isSphereInFrustum(const D3DXVECTOR3 &centre, const double &radius) const
{
    for (const D3DXPLANE &p : m_planes)
        if (planeDistance(p, centre) <= -radius)
            return false;
    return true;
}

// ---- attachment ----

void Camera::setAttachPoint(AttachPoint *point)
{
    // Disconnecting first leaves a single connection when the same point is set again.
    if (m_attachPoint)
        m_attachPoint->signalDestroyed.disconnect(this);
    m_attachPoint = point;
    if (m_attachPoint)
        m_attachPoint->signalDestroyed.connect(this, &Camera::onAttachPointDestroyed);
}

void Camera::attachToObject(CameraAttachable *object)
{
    if (m_object)
        m_object->signalDestroyed.disconnect(this);
    m_object = object;
    // Starting at -1 makes the step below land on index 0. With a null object the same step clears
    // the attach point.
    m_attachIndex = -1;
    nextAttachPoint();
    if (m_object)
        m_object->signalDestroyed.connect(this, &Camera::onObjectDestroyed);
}

AttachPoint *Camera::nextAttachPoint() { return stepAttachPoint(1); }

AttachPoint *Camera::previousAttachPoint() { return stepAttachPoint(-1); }

AttachPoint *Camera::stepAttachPoint(int step)
{
    const int count = m_object ? m_object->getCameraAttachPointCount() : 0;
    if (count <= 0) {
        // Without points there is nothing to step to (and no count to wrap by).
        m_attachIndex = -1;
        setAttachPoint(nullptr);
        return nullptr;
    }
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder: stepping back from 0 with 3 points gives -1, then 2.
    m_attachIndex = ((m_attachIndex + step) % count + count) % count;
    setAttachPoint(m_object->getCameraAttachPoint(m_attachIndex));
    return m_attachPoint;
}

// ---- keys ----

unsigned char Camera::getKey(const int &key) const { return key >= 0 && key < CK_COUNT ? m_keys[key] : 0; }

void Camera::setKey(const int &key, const unsigned char &code)
{
    // An index outside the key table is ignored here, and getKey answers 0 for it; the speeds
    // follow the same rule.
    if (key >= 0 && key < CK_COUNT)
        m_keys[key] = code;
}

float Camera::getKeySpeed(const int &key) const { return key >= 0 && key < CK_COUNT ? m_keySpeeds[key] : 0.0f; }

void Camera::setKeySpeed(const int &key, const float &speed)
{
    if (key >= 0 && key < CK_COUNT)
        m_keySpeeds[key] = speed;
}

// ---- device ----

void Camera::applyTransforms()
{
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    // Without a device there is nothing to set, and the camera's own matrices stay usable.
    if (!device)
        return;
    device->setTransform(platform::D3DTS_PROJECTION, m_projection);
    device->setTransform(platform::D3DTS_VIEW, m_view);
    device->setTransform(platform::D3DTS_WORLD, m_world);
}

} // namespace Vel3D
