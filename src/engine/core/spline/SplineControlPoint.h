// One control point of a spline: a full frame (position, direction, normal,
// binormal), three floats of user data, a flag word and up to fifteen
// interpolation groups that say how each of the fifteen float components is
// interpolated on the way to the next point.
//
// A plain value, copied as a whole. The components are numbered for the
// group masks: 0-2 position x, y, z; 3-5 direction; 6-8 normal; 9-11
// binormal; 12-14 user data. The default point interpolates all fifteen
// linearly (group 0: LINEAR over mask 0x7FFF); a group without function ends
// the group list.
#pragma once

#include "engine/core/object/FlagSet.h"
#include "platform/base/D3DXMath.h"

#include <array>
#include <cstdint>

namespace Vel3D {

class Spline;
class XMLNode;
struct SplineControlPoint;

// Evaluates a spline at parameter u; param is the group's PARAM.
using SplineInterpolationFunction = SplineControlPoint (*)(const Spline &spline, float u, float param);

struct SplineControlPoint {
    static constexpr int kGroups = 15;
    static constexpr int kComponents = 15;
    static constexpr std::int32_t kAllComponents = 0x7FFF;

    // Type codes of the groups (stored; evaluation uses the function).
    enum InterpolationType : std::int32_t {
        INTERPOLATION_NONE = 0,
        INTERPOLATION_LINEAR = 1,
        INTERPOLATION_LINEAR_PLUS = 2,
        INTERPOLATION_CATMULL = 3,
        INTERPOLATION_CATMULL_PLUS = 4,
    };

    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 direction{0, 0, 1};
    D3DXVECTOR3 normal{0, 1, 0};
    D3DXVECTOR3 binormal{1, 0, 0};
    D3DXVECTOR3 userData{1, 1, 1};
    FlagSet flags;
    std::array<SplineInterpolationFunction, kGroups> interpolationFunction{};
    std::array<std::int32_t, kGroups> interpolationType{};
    std::array<std::int32_t, kGroups> componentMask{};
    std::array<float, kGroups> interpolationParam{};

    SplineControlPoint();

    // Applies the keys present in a control-point element (CONTROLPOINT,
    // DEFAULT or PARAM_GROUP); absent keys leave the point as it is:
    // POSITION and USERDATA children (attributes X, Y, Z), FLAG (SET / UNSET
    // bit numbers) and INTERPOL_TYPE children, the i-th defining group i
    // (attributes TYPE and PARAM, values naming the components it replaces).
    void load(const XMLNode &element);

    // Component 0..14 in mask order.
    float component(int index) const;
    void setComponent(int index, float value);

    // The function of a type code (NONE, LINEAR, LINEAR+, CATMULL, CATMULL+);
    // null for any other code.
    static SplineInterpolationFunction functionFor(std::int32_t type);
};

// The group functions. With i = u truncated toward zero, f = u - i and the
// neighbours taken by Spline::getExtendedPoint:
// NONE: point i unchanged.
SplineControlPoint splineInterpolateNone(const Spline &spline, float u, float param);
// LINEAR: all fifteen components p(i) + (p(i+1) - p(i)) * f; the rest of p(i).
SplineControlPoint splineInterpolateLinear(const Spline &spline, float u, float param);
// CATMULL: uniform Catmull-Rom through p(i-1) .. p(i+2) on each 3-vector.
SplineControlPoint splineInterpolateCatmull(const Spline &spline, float u, float param);
// LINEAR+ / CATMULL+: as LINEAR / CATMULL, with the direction taken from the
// point at u to the point at u + param (param limited to [-1, 1]) and the
// normal and binormal derived from it. A zero direction gives a zero frame.
SplineControlPoint splineInterpolateLinearPlus(const Spline &spline, float u, float param);
SplineControlPoint splineInterpolateCatmullPlus(const Spline &spline, float u, float param);

// u split into the segment index (truncated toward zero, so (-1, 0) belongs
// to point 0 with a negative fraction) and the fraction. A parameter that is
// not a number counts as 0; huge ones are kept within the int range.
void splineSplitParameter(float u, int &index, float &fraction);

// The frame of a direction d (normalised first; zero stays zero):
// binormal = d x (0, 1, 0) = (-d.z, 0, d.x), normal = binormal x d.
void splineFrameFromDirection(const D3DXVECTOR3 &direction, D3DXVECTOR3 &normal, D3DXVECTOR3 &binormal);

} // namespace Vel3D
