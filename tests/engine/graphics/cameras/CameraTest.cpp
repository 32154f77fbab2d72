/*
 * Checks the camera mathematics against independent calculations: projection, view, frustum
 * planes, culling tests, change signals and the saved attributes. A test builds a camera on a
 * screen of known size, calls setters and reads the results, which shows that the matrices and
 * planes are brought up to date by then. Reference values come from the small double-precision
 * vector type below or from the D3DX matrix functions. The four suite names are aliases of one
 * fixture, so they share the same setup and differ only in what they report.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Vel3D;
using cameratest::nearMatrix;
using cameratest::nearVector;

namespace {

using CameraProjection = cameratest::ScreenTest;
using CameraView = cameratest::ScreenTest;
using CameraFrustum = cameratest::ScreenTest;
using CameraSave = cameratest::ScreenTest;

constexpr double kPi = 3.14159265358979323846;

// Kept apart from the engine's own vectors and in double precision, so an error in the engine's
// arithmetic cannot cancel itself out in the expected values.
struct Vec {
    double x, y, z;
    Vec operator+(const Vec &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double f) const { return {x * f, y * f, z * f}; }
    double dot(const Vec &o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of the operands matters: with these formulas x cross y gives z, and swapping them
    // flips the sign of every axis built from the result.
    Vec cross(const Vec &o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // Needs a vector of non-zero length, because it divides by the length.
    Vec unit() const { return *this * (1.0 / std::sqrt(dot(*this))); }
};

// Gives a true distance only if the plane's normal has length 1, which the plane test checks
// first. Positive values are on the side the normal points to.
double planeDistance(const D3DXPLANE &p, const Vec &v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

// Counts each signal separately, so a test can tell a view change from a projection change.
// Deriving from has_slots disconnects the slots on destruction, so the counter may be destroyed
// before the camera it listens to.
struct SignalCount : sigslot::has_slots<> {
    int projection = 0, view = 0, changed = 0;
    void onProjection(Camera &) { ++projection; }
    void onView(Camera &) { ++view; }
    void onChanged(Camera &) { ++changed; }
    void listen(Camera &c)
    {
        c.projectionChanged.connect(this, &SignalCount::onProjection);
        c.viewChanged.connect(this, &SignalCount::onView);
        c.changed.connect(this, &SignalCount::onChanged);
    }
};

// Returns a marker for an absent attribute, so it can be told apart from one that is present but
// empty, and a failed comparison shows which it was.
std::wstring attribute(const XMLNode &node, const wchar_t *name)
{
    const XMLAttribute *a = node.getAttribute(name);
    return a ? a->getValue() : L"<missing>";
}

} // namespace

TEST_F(CameraProjection, NewLookAtCameraOnA1024x768Screen)
{
    LookAtCamera camera(L"cam");
    // 1024 / 768 rounded to float; compared exactly because no other arithmetic should be
    // involved.
    EXPECT_EQ(camera.getAspect(), 1.3333334f);
    EXPECT_TRUE(camera.isAspectFromScreen());
    EXPECT_EQ(camera.getFov().angle, 90.0);
    EXPECT_TRUE(camera.getFov().absoluteFov);
    double nearPlane = 0, farPlane = 0;
    camera.getNearFar(nearPlane, farPlane);
    EXPECT_EQ(nearPlane, 0.1);
    EXPECT_EQ(farPlane, 100.0);
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, 0, -1)));
    EXPECT_EQ(camera.getEyePosition(), D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(camera.getLookAt(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(camera.getUp(), D3DXVECTOR3(0, 1, 0));
    // 90 degrees vertically: the projection's y scale is cot(45) = 1.
    EXPECT_NEAR(camera.getProjection()._22, 1.0f, 1e-6f);
    // The x scale is the y scale divided by the aspect: 1 / 1.3333 = 0.75.
    EXPECT_NEAR(camera.getProjection()._11, 0.75f, 1e-6f);
}

TEST_F(CameraProjection, FieldOfViewIsAbsoluteOrScalesWithTheAspect)
{
    struct Case {
        const char *name;
        unsigned width, height;
        std::function<void(LookAtCamera &)> set;
        double expected;
    };
    // The second argument of setFov is the aspect the angle was given for, and 0 makes the angle
    // absolute. At 16:10 an angle given for 4:3 becomes 60 x 1.6 / 1.3333 = 72. An angle set for
    // the current aspect has a ratio of 1 and stays 60.
    const Case cases[] = {
        {"absolute at 4:3", 1024, 768, [](LookAtCamera &c) { c.setFov(60, 0); }, 60},
        {"absolute at 16:10", 1280, 800, [](LookAtCamera &c) { c.setFov(60, 0); }, 60},
        {"given for 4:3, used at 16:10", 1280, 800, [](LookAtCamera &c) { c.setFov(60, 1.3333334); }, 72},
        {"given for 4:3, used at 4:3", 1024, 768, [](LookAtCamera &c) { c.setFov(60, 1.3333334); }, 60},
        {"at the current aspect, that aspect", 1280, 800, [](LookAtCamera &c) { c.setFovAtCurrentAspect(60); },
         60},
        {"setFieldOfView is absolute", 1280, 800, [](LookAtCamera &c) { c.setFieldOfView(60); }, 60},
        {"setProjection with a fixed aspect", 1024, 768, [](LookAtCamera &c) { c.setProjection(75, 2); }, 75},
    };
    for (const Case &c : cases) {
        // Resized before the camera is made, so the camera takes this aspect from the start.
        resizeScreen(c.width, c.height);
        LookAtCamera camera(L"cam");
        c.set(camera);
        EXPECT_NEAR(camera.getFovInUse(), c.expected, 1e-4) << c.name;
        // Reads the angle back from the matrix, whose y scale is the cotangent of half the angle:
        // for 60 degrees it is 1.732, and atan(1 / 1.732) = 30, doubled to 60. This shows that the
        // reported angle is the one really used.
        const double used = 2.0 * std::atan(1.0 / camera.getProjection()._22) * 180.0 / kPi;
        EXPECT_NEAR(used, c.expected, 1e-3) << c.name << ": the projection's angle";
        EXPECT_NEAR(camera.getProjection()._11, camera.getProjection()._22 / camera.getAspect(), 1e-5f) << c.name;
    }
}

TEST_F(CameraProjection, DirectionalCameraIsOrthographicFromTheStart)
{
    DirectionalCamera light(L"light");
    D3DXMATRIX expected;
    D3DXMatrixOrthoLH(&expected, 20.0f, 20.0f, 0.1f, 100.0f); // zoom 0.1 x far 100 x 2; depth twice 50
    EXPECT_TRUE(nearMatrix(light.getProjection(), expected));

    // These two setters only store their values; the matrix is rebuilt by setNearFar further down.
    light.setDistance(30);
    light.setZoom(0.2);
    EXPECT_TRUE(nearMatrix(light.getProjection(), expected)) << "distance and zoom wait for the next projection";
    light.setNearFar(0.5, 100);
    // The width is now 0.2 x 100 x 2 = 40, still based on the far value, whereas the depth ends at
    // the distance of 30.
    D3DXMatrixOrthoLH(&expected, 40.0f, 40.0f, 0.5f, 30.0f);
    EXPECT_TRUE(nearMatrix(light.getProjection(), expected));
}

TEST_F(CameraView, ProjectionViewAndPlanesMatchAHandComputation)
{
    LookAtCamera camera(L"cam");
    camera.setEyePosition(D3DXVECTOR3(2, 3, -5));
    camera.setLookAt(D3DXVECTOR3(0, 1, 0));
    camera.setNearFar(0.5, 50);
    camera.setFov(45, 0);
    camera.setAspect(2.0f);

    const Vec eye{2, 3, -5}, at{0, 1, 0}, up{0, 1, 0};
    // Left-handed axes: z points from the eye to the target, x to the right, y up. y needs no
    // unit() because z and x are already perpendicular and of length 1.
    const Vec z = (at - eye).unit(), x = up.cross(z).unit(), y = z.cross(x);
    // Vectors are rows here, so the axes fill the columns and the translation stands in the last
    // row, as the negative dot product of each axis with the eye.
    const D3DXMATRIX view(float(x.x), float(y.x), float(z.x), 0, float(x.y), float(y.y), float(z.y), 0, float(x.z),
                          float(y.z), float(z.z), 0, float(-x.dot(eye)), float(-y.dot(eye)), float(-z.dot(eye)), 1);
    EXPECT_TRUE(nearMatrix(camera.getView(), view));

    // Half of 45 degrees, hence the division by 360; the y scale is about 2.414, and the aspect of
    // 2 halves it for x. The two z terms map the near plane to 0 and the far plane to 1: at 0.5,
    // 0.5 x 1.0101 - 0.50505 = 0.
    const double yScale = 1.0 / std::tan(45.0 * kPi / 360.0), zn = 0.5, zf = 50;
    const D3DXMATRIX projection(float(yScale / 2), 0, 0, 0, 0, float(yScale), 0, 0, 0, 0, float(zf / (zf - zn)), 1,
                                0, 0, float(-zn * zf / (zf - zn)), 0);
    EXPECT_TRUE(nearMatrix(camera.getProjection(), projection));
    // With row vectors the view is applied first and therefore stands on the left.
    EXPECT_TRUE(nearMatrix(camera.getViewProjection(), view * projection));
    // A default D3DXMATRIX is the identity, which a matrix times its inverse has to give.
    EXPECT_TRUE(nearMatrix(camera.getViewProjection() * camera.getViewProjectionInverse(), D3DXMATRIX()));
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(2, 3, -5)));

    // The frustum's corners, and which planes each lies on.
    const double t = std::tan(45.0 * kPi / 360.0);
    // First index 0 for the near and 1 for the far rectangle, the second going around from the
    // lower left. Half the height is tan(22.5) x depth and half the width is twice that: at depth
    // 50 about 20.7 and 41.4.
    Vec corners[2][4];
    const int sides[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int depth = 0; depth < 2; ++depth) {
        const double d = depth ? zf : zn, h = t * d, w = h * 2.0;
        for (int i = 0; i < 4; ++i)
            corners[depth][i] = eye + z * d + x * (sides[i][0] * w) + y * (sides[i][1] * h);
    }
    // Halfway between near and far on the view axis, at depth 25.25, so it is clearly inside all
    // six planes.
    const Vec centre = eye + z * ((zn + zf) / 2);
    // Pairs a plane with a rule saying which of the eight corners lie on it. Each plane holds four
    // corners, and each corner belongs to three planes.
    struct PlaneCase {
        Camera::Plane plane;
        std::function<bool(int depth, int i)> holds;
    };
    const PlaneCase planes[] = {
        {Camera::PLANE_LEFT, [&](int, int i) { return sides[i][0] < 0; }},
        {Camera::PLANE_RIGHT, [&](int, int i) { return sides[i][0] > 0; }},
        {Camera::PLANE_TOP, [&](int, int i) { return sides[i][1] > 0; }},
        {Camera::PLANE_BOTTOM, [&](int, int i) { return sides[i][1] < 0; }},
        {Camera::PLANE_NEAR, [](int depth, int) { return depth == 0; }},
        {Camera::PLANE_FAR, [](int depth, int) { return depth == 1; }},
    };
    for (const PlaneCase &pc : planes) {
        const D3DXPLANE &p = camera.getFrustumPlane(pc.plane);
        // A unit normal comes first, since the checks after it read the plane equation as a
        // distance.
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0, 1e-5) << "plane " << pc.plane;
        EXPECT_GT(planeDistance(p, centre), 0.1) << "plane " << pc.plane << " faces inwards";
        for (int depth = 0; depth < 2; ++depth)
            for (int i = 0; i < 4; ++i) {
                if (pc.holds(depth, i)) {
                    EXPECT_NEAR(planeDistance(p, corners[depth][i]), 0.0, 2e-3)
                        << "plane " << pc.plane << ", corner " << depth << "/" << i;
                }
            }
    }
    // Index 6 is the first one past the six planes and must give a default plane rather than read
    // beyond them.
    EXPECT_EQ(camera.getFrustumPlane(6), D3DXPLANE()) << "no seventh plane";
}

TEST_F(CameraView, SettersEmitWhatChangedAndReflectionMirrorsTheView)
{
    LookAtCamera camera(L"cam");
    SignalCount count;
    count.listen(camera);
    // Moving the eye affects only the view, and setNearFar only the projection; each setter also
    // raises the general signal once, so that count is the sum of the other two.
    camera.setEyePosition(D3DXVECTOR3(0, 5, -10));
    EXPECT_EQ(count.projection, 0);
    EXPECT_EQ(count.view, 1);
    EXPECT_EQ(count.changed, 1);
    camera.setNearFar(1, 50);
    EXPECT_EQ(count.projection, 1);
    EXPECT_EQ(count.view, 1);
    EXPECT_EQ(count.changed, 2);

    // The plane y = 0 flips the eye from y = 5 to y = -5, and the mirrored view counts as another
    // view change.
    camera.setReflection(D3DXPLANE(0, 1, 0, 0));
    EXPECT_TRUE(nearVector(camera.getPosition(), D3DXVECTOR3(0, -5, -10))) << "the eye mirrored below y = 0";
    EXPECT_EQ(count.view, 2);
    // The view looks up at the origin from below: the origin stays ahead.
    D3DXVECTOR3 origin(0, 0, 0), inView;
    D3DXVec3TransformCoord(&inView, &origin, &camera.getView());
    // A positive z in view space is ahead of the camera. The eye at (0, -5, -10) is sqrt(25 +
    // 100), or about 11.18, from the origin, and all of it has to lie along the view axis.
    EXPECT_NEAR(inView.z, std::sqrt(125.0f), 1e-3f);
}

TEST_F(CameraView, DirectionalCameraLooksAgainstItsDirectionAndGivesItsUpAsADirection)
{
    DirectionalCamera light(L"light");
    light.setEyePosition(D3DXVECTOR3(10, 0, 0));
    // For this camera the value is stored as a direction and not as a point, so getLookAt returns
    // something else: the eye minus the direction, (10, 0, 0) - (1, 0, 0) = (9, 0, 0).
    light.setLookAt(D3DXVECTOR3(1, 0, 0)); // the look direction
    EXPECT_TRUE(nearVector(light.getPosition(), D3DXVECTOR3(10, 0, 0)));
    EXPECT_TRUE(nearVector(light.getEyePosition(), D3DXVECTOR3(10, 0, 0)));
    EXPECT_TRUE(nearVector(light.getLookAt(), D3DXVECTOR3(9, 0, 0))) << "one unit ahead, against the direction";
    EXPECT_TRUE(nearVector(light.getUp(), D3DXVECTOR3(0, 1, 0))) << "a direction, not the eye plus one";

    // The copy must keep its concrete class and both matrices. It belongs to the caller, who
    // deletes it at the end.
    Camera *copy = light.clone();
    EXPECT_NE(dynamic_cast<DirectionalCamera *>(copy), nullptr);
    EXPECT_TRUE(nearMatrix(copy->getView(), light.getView()));
    EXPECT_TRUE(nearMatrix(copy->getProjection(), light.getProjection()));
    delete copy;
}

TEST_F(CameraFrustum, BoxesAndSpheresAgainstThePlanes)
{
    LookAtCamera camera(L"cam");
    camera.setEyePosition(D3DXVECTOR3(0, 0, -10));
    // With the default 90 degrees, an aspect of 1 gives the same angle both ways, which puts the
    // side planes at 45 degrees and makes the expected results easy to work out by hand.
    camera.setAspect(1.0f);
    camera.setNearFar(1, 100);
    // Near plane at z = -9, far plane at z = 90; the side planes at 45
    // degrees, so at z = 0 the view reaches 10 units to each side.
    struct Case {
        const char *name;
        D3DXVECTOR3 minimum, maximum;
        int expected;
    };
    // The result is 0 for outside, 1 for cut by a plane and 2 for completely inside. The left
    // plane crosses z = 0 at x = -10, so a box from -12 to -8 is cut, while one from -30 to -20 is
    // outside. A box without volume still counts as inside.
    const Case cases[] = {
        {"well inside", {-1, -1, -1}, {1, 1, 1}, 2},
        {"behind the camera", {-1, -1, -20}, {1, 1, -15}, 0},
        {"straddling the near plane", {-1, -1, -9.5f}, {1, 1, -8}, 1},
        {"straddling the left plane", {-12, -1, -1}, {-8, 1, 1}, 1},
        {"left of the left plane", {-30, -1, -1}, {-20, 1, 1}, 0},
        {"straddling the far plane", {-1, -1, 85}, {1, 1, 95}, 1},
        {"beyond the far plane", {-1, -1, 95}, {1, 1, 100}, 0},
        {"a point inside", {2, 2, 2}, {2, 2, 2}, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(camera.testBoundingBoxMinMax(c.minimum, c.maximum), c.expected) << c.name;
        // Both ways of passing the box must agree, so one table serves them both.
        EXPECT_EQ(camera.testBoundingBox(BoundingBox(c.minimum, c.maximum)), c.expected) << c.name;
    }

    // A sphere behind the near plane, touching it from outside.
    const D3DXVECTOR3 centre(0, 0, -12);
    const D3DXPLANE &nearPlane = camera.getFrustumPlane(Camera::PLANE_NEAR);
    // The centre at z = -12 is 3 units behind the near plane at z = -9. The computed value, not a
    // literal 3, is used as the radius below, so that the touching case is exactly equal despite
    // rounding.
    const float distance = nearPlane.a * centre.x + nearPlane.b * centre.y + nearPlane.c * centre.z + nearPlane.d;
    ASSERT_NEAR(distance, -3.0f, 1e-4f);
    // A sphere that only touches a plane counts as outside; 0.01 more radius brings it in.
    EXPECT_FALSE(camera.isSphereInFrustum(centre, -static_cast<double>(distance))) << "distance exactly -radius";
    EXPECT_TRUE(camera.isSphereInFrustum(centre, -static_cast<double>(distance) + 0.01));
    EXPECT_TRUE(camera.isSphereInFrustum(D3DXVECTOR3(0, 0, 0), 0.5));
    // At z = 0 the right plane is at x = 10, so the centre is 40 / sqrt(2), or about 28.3, outside
    // it, much more than the radius of 5.
    EXPECT_FALSE(camera.isSphereInFrustum(D3DXVECTOR3(50, 0, 0), 5));
}

TEST_F(CameraSave, KeysOfTheCameraAndItsClass)
{
    LookAtCamera camera(L"cam");
    // Given for an aspect of 1, so the saved angle is converted to 4:3: 60 x 1.3333 = 80. Further
    // down, the same angle with 0 is saved unchanged.
    camera.setFov(60, 1);
    camera.setNearFar(0.5, 250);
    camera.setUserString(L"note");
    camera.setUserId(7);
    camera.setEyePosition(D3DXVECTOR3(1, 2, 3));
    CameraFocus focus;
    focus.calcType = FDCT_ZBUFFER;
    focus.samples = 8;
    camera.setFocus(focus);
    camera.setKeySpeed(CK_FORWARD, 2.5f);

    XMLNode node(L"CAMERA");
    camera.save(node);
    EXPECT_EQ(attribute(node, L"NAME"), L"cam");
    EXPECT_NEAR(node.getAttribute(L"FOV")->getDouble(), 80.0, 1e-4) << "the angle at 4:3";
    EXPECT_EQ(attribute(node, L"FOV_EXTREMA"), L"90 90");
    EXPECT_EQ(attribute(node, L"ZNEAR"), L"0.5");
    EXPECT_EQ(attribute(node, L"ZFAR"), L"250");
    EXPECT_EQ(attribute(node, L"USER_STRING"), L"note");
    EXPECT_EQ(attribute(node, L"USER_ID"), L"7");
    EXPECT_EQ(attribute(node, L"TYPE"), L"LOOKAT");
    const XMLNode *focal = node.getChild(L"FOCAL_PARAMS");
    ASSERT_NE(focal, nullptr);
    EXPECT_EQ(attribute(*focal, L"CALC_TYPE"), L"ZBUFFER");
    EXPECT_EQ(attribute(*focal, L"FOCAL_SAMPLES"), L"8");
    const XMLNode *speeds = node.getChild(L"SPEED_KEYS");
    ASSERT_NE(speeds, nullptr);
    EXPECT_EQ(attribute(*speeds, L"FORWARD"), L"2.5");
    // Directions whose speed was never set are written as well, with 0.
    EXPECT_EQ(attribute(*speeds, L"ROT_Z_P"), L"0");
    const XMLNode *eye = node.getChild(L"POSITION_EYE");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(attribute(*eye, L"Y"), L"2");
    EXPECT_NE(node.getChild(L"POSITION_LOOKAT"), nullptr);
    EXPECT_NE(node.getChild(L"UP"), nullptr);

    camera.setFov(60, 0);
    XMLNode absolute(L"CAMERA");
    camera.save(absolute);
    EXPECT_EQ(attribute(absolute, L"FOV"), L"60") << "an absolute angle as it is";

    DirectionalCamera light(L"light");
    light.setDistance(30);
    XMLNode direct(L"CAMERA");
    light.save(direct);
    EXPECT_EQ(attribute(direct, L"TYPE"), L"DIRECT");
    EXPECT_EQ(attribute(direct, L"DIST"), L"30");
    EXPECT_EQ(attribute(direct, L"ZOOM"), L"0.1");
    // The light's angle of 90 goes through the same conversion to 4:3: 90 x 1.3333 = 120.
    EXPECT_NEAR(direct.getAttribute(L"FOV")->getDouble(), 120.0, 1e-4) << "90 for aspect 1, at 4:3";
    EXPECT_NE(direct.getChild(L"LOOKDIR"), nullptr);
    const XMLNode *keys = direct.getChild(L"KEYS");
    // The KEYS element is written even without a layout, because it also carries the flag that
    // disables the keys; only the key names are left out.
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(attribute(*keys, L"DISABLE_KEYS"), L"0");
    EXPECT_EQ(keys->getAttribute(L"FORWARD"), nullptr) << "key names only with a keyboard layout";
}
