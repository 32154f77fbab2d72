/*
 * Fits a light's perspective projection around what a view camera sees. fitShadowCamera drives it:
 * computeFrustumCorners turns the view camera into eight enlarged world-space corners,
 * fitLightProjection measures these in the light's clip space and crops the projection to them,
 * and the light receives the two matrices only when both steps succeed. hasCrossDirection guards
 * both steps against set-ups without a sideways axis. getBoxDepthExtent stands apart and needs no
 * earlier call.
 */
#include "engine/graphics/cameras/ShadowCameraFit.h"

#include "engine/graphics/cameras/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Vel3D {

namespace {

// Below this a direction or an extent counts as none.
constexpr float kEpsilon = 1e-6f;

float radians(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }

// Whether the direction from eye to lookAt has a part across up.
bool hasCrossDirection(const D3DXVECTOR3 &eye, const D3DXVECTOR3 &lookAt, const D3DXVECTOR3 &up)
{
    D3DXVECTOR3 forward = lookAt - eye, across;
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&across, &up, &forward);
    // forward has unit length, so the cross product's length is that of up times the sine of the
    // angle between them. The limit therefore grows with a long up vector. An eye equal to lookAt
    // gives a zero forward and also ends as false.
    return D3DXVec3Length(&across) > kEpsilon * std::max(1.0f, D3DXVec3Length(&up));
}

bool isFinite(const D3DXMATRIX &m)
{
    for (const auto &row : m.m)
        for (const float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

bool computeFrustumCorners(D3DXVECTOR3 (&corners)[8], const D3DXVECTOR3 &eye, const D3DXVECTOR3 &lookAt,
                           const D3DXVECTOR3 &up, const float &nearPlane, const float &farPlane, const float &angle,
                           const float &aspect, const float &scale)
{
    D3DXVECTOR3 f = lookAt - eye, r, u;
    D3DXVec3Normalize(&f, &f);
    D3DXVec3Cross(&r, &up, &f);
    D3DXVec3Normalize(&r, &r);
    D3DXVec3Cross(&u, &f, &r);

    // Half the opening angle gives half extents. With 90 degrees, aspect 1, near 1 and far 100, t
    // is 1 and the corners lie 1 and 100 units off the axis.
    const float t = std::tan(radians(angle) / 2.0f);
    const float nearHeight = t * nearPlane, nearWidth = nearHeight * aspect;
    const float farHeight = t * farPlane, farWidth = farHeight * aspect;
    const D3DXVECTOR3 nearCentre = eye + f * nearPlane, farCentre = eye + f * farPlane;
    const float sides[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        corners[i] = nearCentre + r * (sides[i][0] * nearWidth) + u * (sides[i][1] * nearHeight);
        corners[i + 4] = farCentre + r * (sides[i][0] * farWidth) + u * (sides[i][1] * farHeight);
    }

    D3DXVECTOR3 centroid(0, 0, 0);
    for (const D3DXVECTOR3 &p : corners)
        centroid += p;
    centroid /= 8.0f;
    // The centroid is complete before any corner moves, so all move from the same point. With
    // scale 1.1 a corner 10 units away ends 11 units away.
    for (D3DXVECTOR3 &p : corners)
        p = p + (p - centroid) * (scale - 1.0f);
    // Tested last, so the corners are written even when the result is false.
    return D3DXVec3LengthSq(&f) > 0.0f && D3DXVec3LengthSq(&r) > 0.0f && hasCrossDirection(eye, lookAt, up);
}

bool fitLightProjection(D3DXMATRIX &view, D3DXMATRIX &projection, float &depth, const D3DXVECTOR3 &eye,
                        const D3DXVECTOR3 &lookAt, const float &angle, const float &nearPlane, const float &farPlane,
                        const D3DXVECTOR3 (&corners)[8])
{
    const D3DXVECTOR3 up(0, 1, 0);
    if (!hasCrossDirection(eye, lookAt, up))
        return false;
    D3DXMATRIX lightView, lightProjection, viewProjection;
    D3DXMatrixLookAtLH(&lightView, &eye, &lookAt, &up);
    // The far plane given here serves only for measuring; x, y and w do not depend on it. The
    // projection is built again below with the depth found.
    D3DXMatrixPerspectiveFovLH(&lightProjection, radians(angle), 1.0f, nearPlane, farPlane);
    D3DXMatrixMultiply(&viewProjection, &lightView, &lightProjection);

    // If every x is NaN, these start values clamp to minX 1 and maxX -1. The extent is then
    // negative and the axis stays uncropped.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    float maxZ = 0.0f;
    for (const D3DXVECTOR3 &corner : corners) {
        D3DXVECTOR4 p;
        D3DXVec3Transform(&p, &corner, &viewProjection);
        const float x = p.x / p.w, y = p.y / p.w;
        // A corner in the light's eye plane with no side offset has no
        // direction; the others, however far out, are clamped below.
        if (!std::isnan(x)) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        if (!std::isnan(y)) {
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Clip z is (depth - near) * far / (far - near), and starting at 0 ignores corners before
        // the near plane. With near 1 and far 101, a corner at depth 51 gives 50.5, hence a
        // lightDepth of 53.
        maxZ = std::max(maxZ, p.z);
    }
    minX = std::clamp(minX, -1.0f, 1.0f);
    maxX = std::clamp(maxX, -1.0f, 1.0f);
    minY = std::clamp(minY, -1.0f, 1.0f);
    maxY = std::clamp(maxY, -1.0f, 1.0f);

    const float lightDepth = maxZ + nearPlane + 1.5f;
    D3DXMatrixPerspectiveFovLH(&lightProjection, radians(angle), 1.0f, nearPlane, lightDepth);

    // The crop narrows the frustum to the corners; an axis whose corners
    // leave no extent keeps the whole frustum.
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
    if (maxX - minX > kEpsilon) {
        // Maps the extent onto -1 to 1. For 0 to 1 the scale is 2 and the offset -1, so 0 goes to
        // -1 and 1 stays 1.
        sx = 2.0f / (maxX - minX);
        ox = -0.5f * (minX + maxX) * sx;
    }
    if (maxY - minY > kEpsilon) {
        sy = 2.0f / (maxY - minY);
        oy = -0.5f * (minY + maxY) * sy;
    }
    // Applied after the projection, the offsets in the fourth row are multiplied by w, so they are
    // plain shifts once x and y are divided by w.
    const D3DXMATRIX crop(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, ox, oy, 0, 1);
    lightProjection = lightProjection * crop;
    if (lightDepth != 0.0f) {
        // Only the z column is scaled: clip z before the division by w now runs linearly from 0 at
        // the near plane to 1 at lightDepth.
        lightProjection._33 /= lightDepth;
        lightProjection._43 /= lightDepth;
    }
    // Everything is built in locals up to here, so a failure leaves the caller's matrices alone.
    if (!isFinite(lightView) || !isFinite(lightProjection) || !std::isfinite(lightDepth))
        return false;
    view = lightView;
    projection = lightProjection;
    depth = lightDepth;
    return true;
}

bool fitShadowCamera(Camera &light, const Camera &view)
{
    double viewNear = 0, viewFar = 0, lightNear = 0, lightFar = 0;
    view.getNearFar(viewNear, viewFar);
    light.getNearFar(lightNear, lightFar);
    D3DXVECTOR3 corners[8];
    if (!computeFrustumCorners(corners, view.getEyePosition(), view.getLookAt(), view.getUp(),
                               static_cast<float>(viewNear), static_cast<float>(viewFar),
                               static_cast<float>(view.getFovInUse()), view.getAspect(), 1.1f))
        return false;
    D3DXMATRIX lightView, lightProjection;
    float depth = 0.0f;
    if (!fitLightProjection(lightView, lightProjection, depth, light.getEyePosition(), light.getLookAt(),
                            static_cast<float>(light.getFovInUse()), static_cast<float>(lightNear),
                            static_cast<float>(lightFar), corners))
        return false;
    light.setBaseViewAndProjection(lightView, lightProjection);
    return true;
}

float getBoxDepthExtent(const Camera &camera, const BoundingBox &box)
{
    D3DXMATRIX view;
    const D3DXVECTOR3 eye = camera.getEyePosition(), lookAt = camera.getLookAt(), up = camera.getUp();
    D3DXMatrixLookAtLH(&view, &eye, &lookAt, &up);
    float deepest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the low or high end of each axis: i = 5 gives (1, 0, 1).
        const D3DXVECTOR3 p = box.getPointAt(D3DXVECTOR3((i & 4) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f,
                                                         (i & 1) ? 1.0f : 0.0f));
        // The third column of the view matrix alone yields the view-space z.
        deepest = std::max(deepest, p.x * view._13 + p.y * view._23 + p.z * view._33 + view._43);
    }
    double nearPlane = 0, farPlane = 0;
    camera.getNearFar(nearPlane, farPlane);
    return static_cast<float>(nearPlane) + deepest;
}

} // namespace Vel3D
