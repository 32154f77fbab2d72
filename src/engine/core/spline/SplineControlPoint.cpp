/*
 * Gives access to single components of a control point and evaluates splines. An evaluation splits
 * u into index and fraction, fetches the neighbours through Spline::getExtendedPoint and returns a
 * new point, keeping no state between calls. The plus functions evaluate their plain counterpart
 * twice and derive a frame from the two positions.
 */
#include "engine/core/spline/SplineControlPoint.h"

#include "engine/core/spline/Spline.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

using Vec = D3DXVECTOR3 SplineControlPoint::*;
// The order carries the component numbering: index / 3 picks the vector and index % 3 the axis, so
// component 7 is normal.y. It has to agree with the bits of the group masks.
constexpr Vec kVectors[5] = {&SplineControlPoint::position, &SplineControlPoint::direction,
                             &SplineControlPoint::normal, &SplineControlPoint::binormal,
                             &SplineControlPoint::userData};

float &axis(D3DXVECTOR3 &v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
float axis(const D3DXVECTOR3 &v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

SplineControlPoint pointOrDefault(const SplineControlPoint *p) { return p ? *p : SplineControlPoint(); }

template <class Combine>
SplineControlPoint blendVectors(const Spline &spline, float u, Combine combine)
{
    int i = 0;
    float f = 0.0f;
    splineSplitParameter(u, i, f);
    // Null comes back only for a spline without points, whatever the index. This one test
    // therefore lets the combine callbacks dereference their neighbours unchecked.
    const SplineControlPoint *p = spline.getExtendedPoint(i);
    if (!p)
        return SplineControlPoint();
    // Starting from a copy of point i keeps its flags and interpolation groups; only the five
    // vectors are blended.
    SplineControlPoint result = *p;
    for (Vec v : kVectors)
        result.*v = combine(i, f, v);
    return result;
}

SplineControlPoint withDirectionTowards(const Spline &spline, float u, float param,
                                        SplineInterpolationFunction base)
{
    const float step = std::clamp(param, -1.0f, 1.0f);
    SplineControlPoint here = base(spline, u, 0.0f);
    const SplineControlPoint ahead = base(spline, u + step, 0.0f);
    // The direction keeps the length of the chord and is not normalised. A negative step makes it
    // point back along the curve, and a step of 0 makes it zero.
    here.direction = ahead.position - here.position;
    splineFrameFromDirection(here.direction, here.normal, here.binormal);
    return here;
}

} // namespace

SplineControlPoint::SplineControlPoint()
{
    interpolationFunction[0] = splineInterpolateLinear;
    componentMask[0] = kAllComponents;
}

float SplineControlPoint::component(int index) const
{
    if (index < 0 || index >= kComponents)
        return 0.0f;
    return axis(this->*kVectors[index / 3], index % 3);
}

void SplineControlPoint::setComponent(int index, float value)
{
    if (index < 0 || index >= kComponents)
        return;
    axis(this->*kVectors[index / 3], index % 3) = value;
}

SplineInterpolationFunction SplineControlPoint::functionFor(std::int32_t type)
{
    switch (type) {
    case INTERPOLATION_NONE:
        return splineInterpolateNone;
    case INTERPOLATION_LINEAR:
        return splineInterpolateLinear;
    case INTERPOLATION_LINEAR_PLUS:
        return splineInterpolateLinearPlus;
    case INTERPOLATION_CATMULL:
        return splineInterpolateCatmull;
    case INTERPOLATION_CATMULL_PLUS:
        return splineInterpolateCatmullPlus;
    default:
        return nullptr;
    }
}

SplineControlPoint splineInterpolateNone(const Spline &spline, float u, float)
{
    int i = 0;
    float f = 0.0f;
    splineSplitParameter(u, i, f);
    return pointOrDefault(spline.getExtendedPoint(i));
}

SplineControlPoint splineInterpolateLinear(const Spline &spline, float u, float)
{
    return blendVectors(spline, u, [&spline](int i, float f, Vec v) {
        const D3DXVECTOR3 &a = spline.getExtendedPoint(i)->*v;
        const D3DXVECTOR3 &b = spline.getExtendedPoint(i + 1)->*v;
        // For u = -0.5 the index is 0 and f is -0.5, so this extends the first segment backwards.
        return a + (b - a) * f;
    });
}

SplineControlPoint splineInterpolateCatmull(const Spline &spline, float u, float)
{
    return blendVectors(spline, u, [&spline](int i, float f, Vec v) {
        D3DXVECTOR3 out;
        // The outer neighbours may be extension points: with 4 points and u = 2.5 the call uses
        // points 1 to 4, and 4 is the first suffix point.
        D3DXVec3CatmullRom(&out, &(spline.getExtendedPoint(i - 1)->*v), &(spline.getExtendedPoint(i)->*v),
                           &(spline.getExtendedPoint(i + 1)->*v), &(spline.getExtendedPoint(i + 2)->*v), f);
        return out;
    });
}

SplineControlPoint splineInterpolateLinearPlus(const Spline &spline, float u, float param)
{
    return withDirectionTowards(spline, u, param, splineInterpolateLinear);
}

SplineControlPoint splineInterpolateCatmullPlus(const Spline &spline, float u, float param)
{
    return withDirectionTowards(spline, u, param, splineInterpolateCatmull);
}

void splineSplitParameter(float u, int &index, float &fraction)
{
    constexpr float kLimit = 1e9f;
    // Only NaN differs from itself. It must go before the clamp, which would pass it on to the int
    // conversion, where it is undefined.
    if (!(u == u))
        u = 0.0f;
    u = std::clamp(u, -kLimit, kLimit);
    index = static_cast<int>(u);
    fraction = u - static_cast<float>(index);
}

void splineFrameFromDirection(const D3DXVECTOR3 &direction, D3DXVECTOR3 &normal, D3DXVECTOR3 &binormal)
{
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &direction);
    // For direction (0, 0, 2), d is (0, 0, 1), the binormal (-1, 0, 0) and the normal (0, 1, 0).
    // Neither result is normalised again, so both get shorter as the direction gets steeper.
    const D3DXVECTOR3 b(-d.z, 0.0f, d.x);
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &b, &d);
    binormal = b;
    normal = n;
}

} // namespace Vel3D
