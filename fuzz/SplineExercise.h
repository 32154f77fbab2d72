// Evaluates a fuzzed spline every way its users do (shared by the spline
// fuzz targets).
#pragma once

#include "engine/core/spline/Spline.h"

inline void exerciseSpline(Vel3D::Spline &spline)
{
    const float n = static_cast<float>(spline.getControlPoints().size());
    for (float u = -1.0f; u <= n + 1.0f && u < 64.0f; u += 0.37f)
        (void)spline.getPoint(u);
    for (float d : {-1.0f, 0.5f, 1e9f})
        (void)spline.getParamAtDistance(d);
    (void)spline.getDistanceAtParam(n / 2);
    float parameter = 0, distance = 0;
    (void)spline.findNearestPointXZ(1.0f, 2.0f, parameter, distance, 0.5f);
}
