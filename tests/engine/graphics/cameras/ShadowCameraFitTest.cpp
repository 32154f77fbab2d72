/*
 * Checks the geometry that fits a shadow light's projection to what a view camera sees.
 * computeFrustumCorners() yields eight corners, and fitLightProjection() turns such corners into a
 * view, a cropped projection and a depth; the last two tests go through camera objects instead.
 * Expected values come by a separate route, worked out by hand or found by projecting the corners
 * again and comparing with an uncropped D3DX matrix. Set-ups without a usable view direction must
 * report failure and leave finite or unchanged output.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/cameras/ShadowCameraFit.h"

#include <algorithm>
#include <cmath>

using namespace Vel3D;
using cameratest::isFinite;
using cameratest::nearMatrix;
using cameratest::nearVector;

namespace {

using ShadowFitting = cameratest::ScreenTest;

D3DXVECTOR3 centroid(const D3DXVECTOR3 (&corners)[8])
{
    D3DXVECTOR3 c(0, 0, 0);
    for (const D3DXVECTOR3 &p : corners)
        c += p;
    return c / 8.0f;
}

// Where a point lands in the light's clip space, divided by w.
D3DXVECTOR3 projected(const D3DXVECTOR3 &p, const D3DXMATRIX &view, const D3DXMATRIX &projection)
{
    // Row vectors are used, so the view matrix stands on the left and acts first.
    // D3DXVec3TransformCoord does the division by w, which puts points inside the light's frustum
    // between -1 and 1 in x and y.
    const D3DXMATRIX m = view * projection;
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// The crop factors the light projection carries over the uncropped one.
void cropScale(const D3DXMATRIX &projection, float angle, float nearPlane, float depth, float &sx, float &sy)
{
    // _11 and _22 of a perspective matrix depend on the angle and the aspect alone, so their ratio
    // to the uncropped ones isolates the crop. At 60 degrees and aspect 1 both plain entries are 1
    // / tan 30 = 1.732; a factor above 1 means a narrower field.
    D3DXMATRIX plain;
    D3DXMatrixPerspectiveFovLH(&plain, D3DXToRadian(angle), 1.0f, nearPlane, depth);
    sx = projection._11 / plain._11;
    sy = projection._22 / plain._22;
}

} // namespace

TEST(ShadowFrustumCorners, ScaleMovesEveryCornerAwayFromTheCentroid)
{
    const D3DXVECTOR3 eye(0, 0, 0), lookAt(0, 0, 1), up(0, 1, 0);
    D3DXVECTOR3 plain[8], enlarged[8];
    ASSERT_TRUE(computeFrustumCorners(plain, eye, lookAt, up, 1.0f, 10.0f, 90.0f, 2.0f, 1.0f));
    // tan 45 = 1: the near rectangle is 2 x 1 half-extents at z = 1, the far one 20 x 10 at z = 10.
    EXPECT_TRUE(nearVector(plain[0], D3DXVECTOR3(-2, -1, 1)));
    EXPECT_TRUE(nearVector(plain[2], D3DXVECTOR3(2, 1, 1)));
    EXPECT_TRUE(nearVector(plain[4], D3DXVECTOR3(-20, -10, 10)));
    EXPECT_TRUE(nearVector(plain[6], D3DXVECTOR3(20, 10, 10)));

    ASSERT_TRUE(computeFrustumCorners(enlarged, eye, lookAt, up, 1.0f, 10.0f, 90.0f, 2.0f, 1.1f));
    // The centroid lies at (0, 0, 5.5), halfway between z = 1 and z = 10. Corner 0 is (-2, -1,
    // -4.5) away from it; times 1.1 that is (-2.2, -1.1, -4.95), so the enlarged corner is at z =
    // 0.55, closer to the eye than the near plane.
    const D3DXVECTOR3 c = centroid(plain);
    EXPECT_TRUE(nearVector(centroid(enlarged), c));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(nearVector(enlarged[i] - c, (plain[i] - c) * 1.1f)) << "corner " << i;

    // The direction (0, 5, 0) is parallel to up, so their cross product is zero and gives no
    // sideways axis. Dividing by its length would spread NaN through the corners, which is why the
    // values are examined even though the call fails.
    D3DXVECTOR3 degenerate[8];
    EXPECT_FALSE(computeFrustumCorners(degenerate, eye, D3DXVECTOR3(0, 5, 0), up, 1, 10, 90, 1, 1))
        << "looking along the up vector";
    for (const D3DXVECTOR3 &p : degenerate)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(ShadowLightProjection, CropNarrowsToTheCornersAndNeverWidens)
{
    const D3DXVECTOR3 eye(0, 20, -20), lookAt(0, 0, 0);
    const float angle = 60.0f, nearPlane = 1.0f, farPlane = 200.0f;

    // A small frustum around the look-at point: the crop makes its corners
    // fill the light's clip square.
    D3DXVECTOR3 small[8];
    computeFrustumCorners(small, D3DXVECTOR3(-2, 0, -2), D3DXVECTOR3(2, 0, 2), D3DXVECTOR3(0, 1, 0), 0.5f, 3.0f,
                          40.0f, 1.0f, 1.0f);
    D3DXMATRIX view, projection;
    float depth = 0;
    ASSERT_TRUE(fitLightProjection(view, projection, depth, eye, lookAt, angle, nearPlane, farPlane, small));
    float minX = 2, maxX = -2, minY = 2, maxY = -2;
    for (const D3DXVECTOR3 &p : small) {
        const D3DXVECTOR3 q = projected(p, view, projection);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    EXPECT_NEAR(minX, -1.0f, 1e-3f);
    EXPECT_NEAR(maxX, 1.0f, 1e-3f);
    EXPECT_NEAR(minY, -1.0f, 1e-3f);
    EXPECT_NEAR(maxY, 1.0f, 1e-3f);
    float sx = 0, sy = 0;
    cropScale(projection, angle, nearPlane, depth, sx, sy);
    EXPECT_GT(sx, 1.0f);
    EXPECT_GT(sy, 1.0f);

    // The deepest corner's clip z, plus near and 1.5.
    D3DXMATRIX plainView, plainProjection;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&plainView, &eye, &lookAt, &up);
    D3DXMatrixPerspectiveFovLH(&plainProjection, D3DXToRadian(angle), 1.0f, nearPlane, farPlane);
    // The maximum is taken of clip z before the division by w, hence D3DXVec3Transform and its
    // four components. A point at the look-at position, sqrt(800) = 28.28 from the light, has clip
    // z 200 / 199 * 27.28 = 27.42 and would ask for a depth of 27.42 + 1 + 1.5 = 29.92.
    float maxZ = 0;
    for (const D3DXVECTOR3 &p : small) {
        D3DXVECTOR4 q;
        const D3DXMATRIX m = plainView * plainProjection;
        D3DXVec3Transform(&q, &p, &m);
        maxZ = std::max(maxZ, q.z);
    }
    EXPECT_NEAR(depth, maxZ + nearPlane + 1.5f, 1e-4f);
    // Uncut clip z runs from 0 at the near plane to depth at the far one. Dividing _33 and _43 by
    // depth brings that to 0 to 1 before the division by w, linear in the distance.
    D3DXMATRIX uncut;
    D3DXMatrixPerspectiveFovLH(&uncut, D3DXToRadian(angle), 1.0f, nearPlane, depth);
    EXPECT_NEAR(projection._33, uncut._33 / depth, 1e-6f);
    EXPECT_NEAR(projection._43, uncut._43 / depth, 1e-6f);

    // A frustum reaching far past the light's on every side: clamped, so
    // the crop leaves the light's frustum whole.
    D3DXVECTOR3 huge[8];
    computeFrustumCorners(huge, D3DXVECTOR3(0, 1, -60), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0), 1.0f, 150.0f,
                          120.0f, 2.0f, 1.1f);
    ASSERT_TRUE(fitLightProjection(view, projection, depth, eye, lookAt, angle, nearPlane, farPlane, huge));
    cropScale(projection, angle, nearPlane, depth, sx, sy);
    EXPECT_NEAR(sx, 1.0f, 1e-5f);
    EXPECT_NEAR(sy, 1.0f, 1e-5f);
    EXPECT_TRUE(isFinite(projection));
}

TEST(ShadowLightProjection, DegenerateSetUpsGiveFiniteOrUntouchedMatrices)
{
    const D3DXVECTOR3 eye(0, 20, -20), lookAt(0, 0, 0);
    D3DXVECTOR3 point[8];
    // Eight equal corners have an extent of zero, and stretching that to the clip width of 2 would
    // divide by zero.
    std::fill(std::begin(point), std::end(point), D3DXVECTOR3(0, 1, 0));
    D3DXMATRIX view, projection;
    float depth = 0;
    ASSERT_TRUE(fitLightProjection(view, projection, depth, eye, lookAt, 45, 1, 100, point))
        << "coinciding limits skip the crop";
    EXPECT_TRUE(isFinite(view));
    EXPECT_TRUE(isFinite(projection));
    float sx = 0, sy = 0;
    cropScale(projection, 45, 1, depth, sx, sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);

    // Values that no fit would produce, so a failing call that wrote to one of its three outputs
    // shows up.
    const D3DXMATRIX sentinel(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    view = projection = sentinel;
    depth = -7;
    EXPECT_FALSE(fitLightProjection(view, projection, depth, D3DXVECTOR3(0, 30, 0), lookAt, 45, 1, 100, point))
        << "a light looking straight down along its up vector";
    EXPECT_TRUE(nearMatrix(view, sentinel));
    EXPECT_TRUE(nearMatrix(projection, sentinel));
    EXPECT_EQ(depth, -7.0f);
    EXPECT_FALSE(fitLightProjection(view, projection, depth, lookAt, lookAt, 45, 1, 100, point))
        << "eye on the look-at point";
}

TEST_F(ShadowFitting, LightCameraCoversTheViewCamerasFrustum)
{
    LookAtCamera viewCamera(L"view");
    viewCamera.setEyePosition(D3DXVECTOR3(0, 2, -10));
    viewCamera.setLookAt(D3DXVECTOR3(0, 0, 0));
    viewCamera.setNearFar(1, 30);
    viewCamera.setFov(50, 0);
    LookAtCamera light(L"light");
    light.setEyePosition(D3DXVECTOR3(40, 60, -40));
    light.setLookAt(D3DXVECTOR3(0, 0, 0));
    light.setFov(60, 0);
    light.setNearFar(1, 300);

    ASSERT_TRUE(fitShadowCamera(light, viewCamera));
    EXPECT_TRUE(isFinite(light.getView()));
    EXPECT_TRUE(isFinite(light.getProjection()));
    EXPECT_TRUE(nearMatrix(light.getViewProjection(), light.getView() * light.getProjection()));
    D3DXVECTOR3 corners[8];
    computeFrustumCorners(corners, viewCamera.getEyePosition(), viewCamera.getLookAt(), viewCamera.getUp(), 1, 30, 50,
                          viewCamera.getAspect(), 1.0f);
    for (const D3DXVECTOR3 &p : corners) {
        const D3DXVECTOR3 q = projected(p, light.getView(), light.getProjection());
        EXPECT_LE(std::fabs(q.x), 1.0f) << p;
        EXPECT_LE(std::fabs(q.y), 1.0f) << p;
    }

    // A light straight above its look-at point keeps what it had.
    light.setEyePosition(D3DXVECTOR3(0, 50, 0));
    // Taken after the eye has moved, so the comparison covers what the failing fit does and not
    // the setter's effect.
    const D3DXMATRIX view = light.getView(), projection = light.getProjection();
    EXPECT_FALSE(fitShadowCamera(light, viewCamera));
    EXPECT_TRUE(nearMatrix(light.getView(), view));
    EXPECT_TRUE(nearMatrix(light.getProjection(), projection));
}

TEST_F(ShadowFitting, BoxDepthExtentCountsOnlyWhatLiesAhead)
{
    LookAtCamera camera(L"cam");
    camera.setEyePosition(D3DXVECTOR3(0, 0, 0));
    camera.setLookAt(D3DXVECTOR3(0, 0, 1));
    camera.setNearFar(0.5, 100);
    // Expected is the farthest depth ahead of the eye plus the near distance 0.5. The first box
    // ends at z = 7 and gives 7.5; the second lies wholly at negative z, counts as 0 and gives
    // 0.5; the third counts up to z = 4 and gives 4.5.
    struct Case {
        const char *name;
        BoundingBox box;
        float expected;
    };
    const Case cases[] = {
        {"ahead", {{-1, -1, 5}, {1, 1, 7}}, 7.5f},
        {"behind", {{-1, -1, -9}, {1, 1, -2}}, 0.5f},
        {"around the eye", {{-1, -1, -3}, {1, 1, 4}}, 4.5f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(getBoxDepthExtent(camera, c.box), c.expected, 1e-5f) << c.name;
}
