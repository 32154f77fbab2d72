// Fitting a light's camera to what a view camera sees, so that a shadow map
// covers the visible part of the scene and nothing more; and how deep a box
// reaches in a camera's view. The shadow passes call these every frame before
// rendering a shadow map.
//
// Vectors are three floats, matrices the row-vector 4 x 4 of D3DXMath.h,
// angles degrees. A set-up without a defined result (the forward direction
// parallel to the up vector, or eye and look-at point in one place) leaves
// the light camera's matrices as they were and reports false; no NaN reaches
// a matrix.
#pragma once

#include "engine/graphics/cameras/BoundingBox.h"
#include "platform/base/D3DXMath.h"

namespace Vel3D {

class Camera;

// Fits the light camera (its eye, look-at point, angle in use, near and far)
// around the view camera's frustum enlarged by 10 percent: writes the light's
// base view and projection and updates its matrices. False, nothing written,
// for a degenerate set-up of either camera.
bool fitShadowCamera(Camera &light, const Camera &view);

// The eight corners of a view frustum (near corners first), each moved away
// from their centroid by (scale - 1) times its distance from it. False when
// the forward direction is parallel to the up vector (the corners collapse
// onto the view axis, but stay finite).
bool computeFrustumCorners(D3DXVECTOR3 (&corners)[8], const D3DXVECTOR3 &eye, const D3DXVECTOR3 &lookAt,
                           const D3DXVECTOR3 &up, const float &nearPlane, const float &farPlane, const float &angle,
                           const float &aspect, const float &scale);

// A perspective light projection from eye towards lookAt (up (0, 1, 0),
// aspect 1, the angle) reaching just past the deepest corner, cropped to the
// corners' extent inside the light's frustum (never widened). depth is the
// far distance used. False, the outputs untouched, for a degenerate set-up.
bool fitLightProjection(D3DXMATRIX &view, D3DXMATRIX &projection, float &depth, const D3DXVECTOR3 &eye,
                        const D3DXVECTOR3 &lookAt, const float &angle, const float &nearPlane, const float &farPlane,
                        const D3DXVECTOR3 (&corners)[8]);

// The camera's near distance plus the greatest view-space depth of the box's
// corners (a box wholly behind the camera counts as depth 0).
float getBoxDepthExtent(const Camera &camera, const BoundingBox &box);

} // namespace Vel3D
