// The abstract camera of the 3D view: a projection and a view, their inverses
// and product, six frustum planes for visibility tests, an optional attach
// point or scene object that carries the camera along, depth-of-field focus
// values and keyboard movement. LookAtCamera.h and DirectionalCamera.h hold
// the perspective and the orthographic camera.
//
// Matrices are 4 x 4 floats in the row-vector convention of D3DXMath.h. Every
// setter ends in updateProjection, updateView or updateMatrices, so the
// matrices are consistent after any call; updateMatrices emits
// projectionChanged, viewChanged and changed for what it recomputed.
//
// Ownership: cameras are plain named objects owned by whoever creates them
// (by value or by reference count). A camera does not own the attach point or
// scene object it follows: it listens to their destroyed signals and lets go
// at once, so nothing dangles; its view returns to the base view at the next
// view change. A copy (clone) listens to the same attach point, object and
// device reset as the original.
//
// The projection follows the screen's aspect (width / height of the device's
// screen rectangle) until setAspect fixes one; a device reset recomputes it.
// A field of view given for a reference aspect scales with the aspect; one
// given for an aspect of 0 or less is absolute.
//
// Nothing here fails: singular matrices keep their last inverse, a screen
// without size keeps the last aspect, and a camera without depth pass finds
// no focus samples (the focus then targets the far plane).
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/cameras/BoundingBox.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vel3D {

class AttachPoint;
class Camera;
class CameraAttachable;

// What a camera's automatic focus asks of the render pipeline's depth pass.
class CameraDepthPass {
public:
    virtual ~CameraDepthPass() = default;
    // When render is 0 or more the pass first renders for the camera; then
    // the depth under the screen point (fractions of the screen from the
    // top-left corner) is read. False when it cannot be read; otherwise out
    // is the point on the camera's view ray through the screen point at the
    // distance near + depth x (far - near).
    virtual bool getWorldPosition(D3DXVECTOR3 &out, Camera &camera, const D3DXVECTOR2 &screen,
                                  const int &render) = 0;
};

// Where cameras find the depth pass: the engine points this at its render
// manager's pass. Without a source (or when it answers null) there is none.
void setCameraDepthPassSource(std::function<CameraDepthPass *()> source);
CameraDepthPass *getCameraDepthPass();

// The movement keys, in their stored order. The rotation keys are kept and
// saved but move nothing.
enum CameraKey : int {
    CK_FORWARD,
    CK_BACKWARD,
    CK_LEFT,
    CK_RIGHT,
    CK_UP,
    CK_DOWN,
    CK_ROT_X_M,
    CK_ROT_X_P,
    CK_ROT_Y_M,
    CK_ROT_Y_P,
    CK_ROT_Z_M,
    CK_ROT_Z_P,
    CK_COUNT
};

// The key names of the camera file, in CameraKey order.
const wchar_t *cameraKeyName(int key);

// How the target focal distance is found (CALC_TYPE).
enum FocalDistanceCalcType : std::int32_t {
    FDCT_NULL = 0,    // never
    FDCT_FAR = 1,     // the far distance
    FDCT_ZBUFFER = 2, // the mean distance of depth samples around the screen centre
    FDCT_OTHER = 3,   // the camera's own measure (a look-at camera: eye to look-at point)
};

struct FieldOfView {
    double angle = 90.0;          // degrees
    double referenceAspect = 1.0; // the aspect the angle was given for
    bool absoluteFov = true;      // the angle holds at every aspect

    // The angle in degrees used at an aspect.
    double angleAt(double aspect) const { return absoluteFov ? angle : aspect * angle / referenceAspect; }
};

// The depth-of-field settings (the keys of FOCAL_PARAMS).
struct CameraFocus {
    std::uint32_t samples = 4;               // FOCAL_SAMPLES per ring
    std::uint32_t rings = 1;                 // FOCAL_RINGS
    float winkel = 10.0f;                    // FOCAL_WINKEL, degrees
    float changeSpeed = 4.0f;                // FOCAL_CHANGE_SPEED, per second
    float lengthMin = 0.0f;                  // FOCAL_LENGTH_MIN
    float lengthMax = 1.0f;                  // FOCAL_LENGTH_MAX
    bool lengthFromDistance = false;         // focal length = focal distance x FOCAL_LENGTH_MAX
    bool calcFocalLength = false;            // CALC_FOCAL_LENGTH
    bool calcFocalDist = false;              // CALC_FOCAL_DIST
    std::int32_t calcType = FDCT_NULL;       // CALC_TYPE
};

class Camera : public NamedObject {
public:
    // Frustum planes, in their order.
    enum Plane : int { PLANE_LEFT, PLANE_RIGHT, PLANE_TOP, PLANE_BOTTOM, PLANE_NEAR, PLANE_FAR, PLANE_COUNT };

    explicit Camera(const std::wstring &name);
    Camera(const Camera &other);
    Camera &operator=(const Camera &) = delete;
    ~Camera() override;

    sigslot::signal1<Camera &> projectionChanged;
    sigslot::signal1<Camera &> viewChanged;
    sigslot::signal1<Camera &> changed;

    // ---- virtual operations, in slot order ----
    // NAME, FOV, FOV_EXTREMA, ZNEAR, ZFAR, USER_STRING, USER_ID and the
    // children FOCAL_PARAMS, KEYS and SPEED_KEYS. An angle that scales with
    // the aspect is written as the angle it gives at 4 : 3.
    void save(XMLNode &node) override;
    // A new camera of the same class and settings, owned by the caller.
    virtual Camera *clone() const = 0;
    // Follows the attach point and smooths the focal distance.
    virtual void update(const double &elapsed);
    // Perspective: D3DXMatrixPerspectiveFovLH of the angle in use.
    virtual void updateProjection();
    // The base marks the view changed; the derived classes rebuild the base
    // view first.
    virtual void updateView();
    // The device's projection, view and world transforms take the camera's.
    virtual void applyTransforms();
    // The translation of the inverse view.
    virtual void getPosition(D3DXVECTOR3 &out) const;
    // The view without its translation.
    virtual void getViewRotation(D3DXMATRIX &out) const;
    virtual void setEyePosition(const D3DXVECTOR3 &eye) = 0;
    // The point one unit ahead of the camera.
    virtual void getLookAt(D3DXVECTOR3 &out) const;
    virtual void getEyePosition(D3DXVECTOR3 &out) const;
    // The camera's up direction in world space.
    virtual void getUp(D3DXVECTOR3 &out) const;
    // Follows the object and its first camera attach point (null: neither).
    virtual void attachToObject(CameraAttachable *object);
    // The object's next (previous) camera attach point, cyclic; null, and
    // no attach point followed, without an object or when it has none.
    virtual AttachPoint *nextAttachPoint();
    virtual AttachPoint *previousAttachPoint();
    virtual void setAttachPoint(AttachPoint *point);
    virtual bool isFocalDistanceCalculated() const;
    virtual bool isFocalLengthCalculated() const;
    virtual float getFocalDistance();
    virtual float getFocalLength();
    // Sets the target focal distance by CALC_TYPE and returns the current
    // one (0 for FDCT_NULL, which sets nothing).
    virtual float computeFocalDistance();
    // Recomputes what the dirty flags and the attach point ask for.
    virtual void updateMatrices();

    // Value forms of the point getters.
    D3DXVECTOR3 getPosition() const;
    D3DXVECTOR3 getLookAt() const;
    D3DXVECTOR3 getEyePosition() const;
    D3DXVECTOR3 getUp() const;

    // ---- matrices and planes of the last update ----
    const D3DXMATRIX &getProjection() const { return m_projection; }
    const D3DXMATRIX &getView() const { return m_view; }
    const D3DXMATRIX &getBaseView() const { return m_baseView; }
    const D3DXMATRIX &getViewInverse() const { return m_viewInverse; }
    const D3DXMATRIX &getViewProjection() const { return m_viewProjection; }
    const D3DXMATRIX &getProjectionInverse() const { return m_projectionInverse; }
    const D3DXMATRIX &getViewProjectionInverse() const { return m_viewProjectionInverse; }
    const D3DXMATRIX &getWorld() const { return m_world; }
    // Index 0 to 5 in Plane order; any other index gives a zero plane.
    const D3DXPLANE &getFrustumPlane(const int &index) const;

    // ---- projection ----
    void getNearFar(double &nearPlane, double &farPlane) const;
    void setNearFar(const double &nearPlane, const double &farPlane);
    // A fixed aspect: the screen's no longer counts.
    void setAspect(const float &aspect);
    float getAspect() const { return m_aspect; }
    bool isAspectFromScreen() const { return m_aspectFromScreen; }
    // The angle for a reference aspect; 0 or less makes it absolute.
    void setFov(const double &angle, const double &referenceAspect);
    // The angle for the aspect in use now.
    void setFovAtCurrentAspect(const double &angle);
    const FieldOfView &getFov() const { return m_fov; }
    const FieldOfView &getFovMinimum() const { return m_fovMin; }
    const FieldOfView &getFovMaximum() const { return m_fovMax; }
    // The vertical angle in degrees the projection uses.
    double getFovInUse() const { return m_fov.angleAt(m_aspect); }

    // ---- view ----
    // The base view mirrored about the plane.
    void setReflection(const D3DXPLANE &plane);
    void setEye(const D3DXVECTOR3 &eye) { setEyePosition(eye); }
    // Writes base view and projection directly (the shadow fitting).
    void setBaseViewAndProjection(const D3DXMATRIX &baseView, const D3DXMATRIX &projection);

    // ---- visibility ----
    // 0 outside, 1 intersecting, 2 inside.
    int testBoundingBox(const BoundingBox &box) const { return testBoundingBoxMinMax(box.minimum, box.maximum); }
    int testBoundingBoxMinMax(const D3DXVECTOR3 &minimum, const D3DXVECTOR3 &maximum) const;
    // False as soon as the centre lies at -radius or further behind a plane.
    bool isSphereInFrustum(const D3DXVECTOR3 &centre, const double &radius) const;

    // ---- attachment ----
    AttachPoint *getAttachPoint() const { return m_attachPoint; }
    CameraAttachable *getAttachedObject() const { return m_object; }
    int getAttachPointIndex() const { return m_attachIndex; }
    // Whether the view moves with the attach point's world matrix (the
    // look-at camera instead looks at the attach point).
    bool isFollowingAttachPoint() const { return m_followAttachPoint; }
    void setFollowAttachPoint(const bool &follow) { m_followAttachPoint = follow; }

    // ---- keyboard movement ----
    // Key code 0 is no key; codes and speeds start at 0.
    unsigned char getKey(const int &key) const;
    void setKey(const int &key, const unsigned char &code);
    float getKeySpeed(const int &key) const;
    void setKeySpeed(const int &key, const float &speed);
    bool areKeysDisabled() const { return m_keysDisabled; }
    void setKeysDisabled(const bool &disabled) { m_keysDisabled = disabled; }

    // ---- focus ----
    const CameraFocus &getFocus() const { return m_focus; }
    void setFocus(const CameraFocus &focus) { m_focus = focus; }
    float getCurrentFocalDistance() const { return m_focalCurrent; }
    float getTargetFocalDistance() const { return m_focalTarget; }
    std::uint32_t getFocalHitCount() const { return m_focalHits; }

    // ---- application data ----
    std::uint32_t getUserId() const { return m_userId; }
    void setUserId(const std::uint32_t &id) { m_userId = id; }
    const std::wstring &getUserString() const { return m_userString; }
    void setUserString(const std::wstring &text) { m_userString = text; }

    // ---- the names other parts of the engine use ----
    bool hasFocusDistance() const { return isFocalDistanceCalculated(); }
    bool hasFocalLength() const { return isFocalLengthCalculated(); }
    float getFocusDistance() { return getFocalDistance(); }
    void getLookPoint(D3DXVECTOR3 &out) const { getLookAt(out); }
    void getFrame(D3DXMATRIX &out) const { getViewRotation(out); }
    const D3DXMATRIX &getInverseProjection() const { return m_projectionInverse; }
    const D3DXMATRIX &getInverseViewProjection() const { return m_viewProjectionInverse; }
    void setAspectRatio(const float &aspect) { setAspect(aspect); }
    // An absolute angle; an aspect of 0 or less follows the screen again,
    // any other is fixed.
    void setProjection(const double &fieldOfView, const double &aspect);
    // An absolute angle.
    void setFieldOfView(const double &degrees) { setFov(degrees, 0.0); }

protected:
    // Where the derived classes keep their views and projections.
    D3DXMATRIX &baseView() { return m_baseView; }
    D3DXMATRIX &projection() { return m_projection; }
    void markProjectionDirty() { m_projectionDirty = true; }
    void markViewDirty() { m_viewDirty = true; }
    bool isViewDirty() const { return m_viewDirty; }
    FieldOfView &fov() { return m_fov; }
    // The focal distance target (computeFocalDistance of the derived classes).
    void setFocalTarget(const float &target) { m_focalTarget = target; }
    // The depth samples of FDCT_ZBUFFER: sets the target and the hit count.
    void sampleFocalDistance();

private:
    void listen();
    void onDeviceReset() { updateProjection(); }
    void onAttachPointDestroyed(NamedObject *) { setAttachPoint(nullptr); }
    void onObjectDestroyed(NamedObject *) { attachToObject(nullptr); }
    AttachPoint *stepAttachPoint(int step);
    void computePlanes();

    bool m_projectionDirty = false;
    bool m_viewDirty = false;
    double m_near = 0.1;
    double m_far = 100.0;
    FieldOfView m_fov;
    FieldOfView m_fovMin;
    FieldOfView m_fovMax;
    D3DXMATRIX m_projection;
    D3DXMATRIX m_projectionInverse;
    D3DXMATRIX m_view;
    D3DXMATRIX m_baseView;
    D3DXMATRIX m_viewInverse;
    D3DXMATRIX m_viewProjection;
    D3DXMATRIX m_viewProjectionInverse;
    D3DXMATRIX m_world;
    D3DXPLANE m_planes[PLANE_COUNT];
    AttachPoint *m_attachPoint = nullptr;
    float m_aspect = 4.0f / 3.0f;
    bool m_aspectFromScreen = true;
    bool m_followAttachPoint = true;
    unsigned char m_keys[CK_COUNT] = {};
    float m_keySpeeds[CK_COUNT] = {};
    bool m_keysDisabled = false;
    CameraAttachable *m_object = nullptr;
    int m_attachIndex = -1;
    float m_focalCurrent = 0.0f;
    float m_focalTarget = 0.0f;
    CameraFocus m_focus;
    std::uint32_t m_focalHits = 0;
    std::uint32_t m_userId = 0;
    std::wstring m_userString;
};

} // namespace Vel3D
