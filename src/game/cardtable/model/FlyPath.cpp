// The fly-path follower and a card following it.
#include "game/cardtable/model/FlyPath.h"

#include "engine/core/spline/Spline.h"
#include "game/cardtable/model/Karte.h"
#include "game/presentation/style/FlySpline.h"

#include <algorithm>

namespace Solitaire {

// The reference taken here keeps the spline alive as long as the follower; the destructor gives it
// back.
FlyPath::FlyPath(Vel3D::Spline *path, float waitTime, float pathSpeed, float blendFactor, std::uint32_t pathFlags)
    : spline(path), wait(waitTime), speed(pathSpeed), blend(blendFactor), flags(pathFlags)
{
    if (spline)
        spline->addRef();
}

FlyPath::~FlyPath()
{
    if (spline)
        spline->release();
}

// Replaces a path already under way; null just ends it. The start values are the shown ones, not
// the targets.
void Karte::attachFlyPath(std::unique_ptr<FlyPath> path)
{
    flyPath = std::move(path);
    if (!flyPath)
        return;
    flyPath->startPosition = position.value;
    flyPath->startRotation = rotation.value;
    flyPath->startScale = scale.value;
    flyPath->parameter = 0.0f;
}

void Karte::followFlyPath(float step)
{
    FlyPath &path = *flyPath;
    // The frame in which the wait ends already advances the parameter by its full step.
    path.wait -= step;
    if (path.wait > 0.0f)
        return;
    path.parameter = std::min(path.parameter + path.speed * step, 1.0f);
    if (path.spline && !path.spline->getControlPoints().empty()) {
        const Vel3D::Spline &spline = *path.spline;
        const Vel3D::SplineControlPoint point =
            spline.getPoint(spline.getParamAtDistance(path.parameter * spline.getLength()));
        // Above 1 the card would overshoot the path point further every
        // frame, at 0 or below it would never move: such blends put the
        // card on the path.
        const float blend = path.blend > 0.0f && path.blend <= 1.0f ? path.blend : 1.0f;
        if (path.flags & FlySpline::USE_POS) {
            const D3DXVECTOR2 at(point.position.x, point.position.y);
            // Speed and delay of 0 place the card at once. With a blend of 0.25 a card at 100
            // whose path point is at 200 goes to 125.
            moveTo(position.value + (at - position.value) * blend, 0.0f, 0.0f);
        }
        if (path.flags & FlySpline::USE_ROT) {
            // Added to the recorded start rotation the path's angle applies in full; blend counts
            // only in the other case.
            const float angle = (path.flags & FlySpline::ADD_ROT)
                                    ? point.userData.x + path.startRotation
                                    : rotation.value + (point.userData.x - rotation.value) * blend;
            rotateTo(angle, 0.0f, 0.0f, false);
        }
        if (path.flags & FlySpline::USE_SCALE) {
            const float size = (path.flags & FlySpline::MULT_SCALE)
                                   ? point.userData.y * path.startScale
                                   : scale.value + (point.userData.y - scale.value) * blend;
            setScale(size, 0.0f, 0.0f);
        }
    }
    // Has to stay last: path refers to the follower freed here.
    if (path.parameter >= 1.0f)
        flyPath.reset();
}

} // namespace Solitaire
