// The steps drawers and movers share when a value wanders from one random
// target to the next: a blend from the current value to a target that
// starts anew when it arrives, or a Catmull-Rom curve that moves on by one
// control point whenever its progress passes 1.
#pragma once

#include "engine/core/math/Interpolation.h"

namespace Vel3D {

// Runs the blend and lets it rest at v (progress 1: the next leg starts at
// once).
template <class T>
void restBlendAt(Interpolation<T, float> &blend, const T &v)
{
    blend.running = true;
    blend.start = blend.end = blend.value = v;
    blend.progress = 1.0f;
}

// The next leg: from where the blend stands towards the target.
template <class T>
void startLeg(Interpolation<T, float> &blend, const T &target)
{
    blend.start = blend.value;
    blend.end = target;
    blend.progress = 0.0f;
}

// Advances the blend by the step; true when its leg has ended.
template <class T>
bool advanceLeg(Interpolation<T, float> &blend, float step)
{
    blend.update(step);
    return blend.progress >= 1.0f;
}

// Advances the curve's progress; past 1 it starts again at 0 with the
// points moved on by one and next() as the last point.
template <class T, class Next>
void advanceCurve(float &progress, float speed, float step, T (&points)[4], Next next)
{
    progress += speed * step;
    if (progress < 1.0f)
        return;
    progress = 0.0f;
    points[0] = points[1];
    points[1] = points[2];
    points[2] = points[3];
    points[3] = next();
}

} // namespace Vel3D
