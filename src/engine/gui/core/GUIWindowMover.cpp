/*
 * Keeps a random drift going for a window: update advances the motion by time, getOffset reads it
 * as a four-float offset, and apply adds that to a rectangle. The plain mover blends from one
 * random offset to the next. The Catmull mover runs a curve through four offsets instead and
 * overrides only the stepping and the reading, so the inherited apply serves both. The ranges must
 * be filled before any random draw, and the angle before the offset drawn from it.
 */
#include "engine/gui/core/GUIWindowMover.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUIWander.h"

#include <cmath>
#include <string>

namespace Vel3D {

GUIWindowMover::GUIWindowMover(const XMLNode &node)
{
    readGUIRange(node, L"TIME_FAKTOR", timeFaktorMin, timeFaktorMax);
    readGUIRange(node, L"WINKEL_START", winkelStartMin, winkelStartMax);
    readGUIRange(node, L"WINKEL_DELTA", winkelDeltaMin, winkelDeltaMax);
    readGUIRange(node, L"DISTANCE", distanceMin, distanceMax);
    readGUIRange(node, L"DISTANCE_REL", distanceRelMin, distanceRelMax);
    blend.running = true;
    angle = randomFloat(winkelStartMin, winkelStartMax);
    blend.speed = randomFloat(timeFaktorMin, timeFaktorMax);
    blend.progress = 0.0f;
    blend.end = randomOffset(angle);
}

GUIWindowMover::GUIWindowMover(const GUIWindowMover &other)
    : blend(other.blend), distanceMin(other.distanceMin), distanceMax(other.distanceMax),
      distanceRelMin(other.distanceRelMin), distanceRelMax(other.distanceRelMax),
      winkelDeltaMin(other.winkelDeltaMin), winkelDeltaMax(other.winkelDeltaMax),
      winkelStartMin(other.winkelStartMin), winkelStartMax(other.winkelStartMax),
      timeFaktorMin(other.timeFaktorMin), timeFaktorMax(other.timeFaktorMax)
{
    // The angle is not copied above, so the clone draws its own and drifts apart from its source.
    blend.running = true;
    angle = randomFloat(winkelStartMin, winkelStartMax);
    blend.speed = randomFloat(timeFaktorMin, timeFaktorMax);
    blend.progress = 0.0f;
    // The copied value may lie in the middle of the source's leg; progress 0 belongs to the start.
    blend.value = blend.start;
    blend.end = randomOffset(angle);
}

GUIWindowMover *GUIWindowMover::clone() const { return new GUIWindowMover(*this); }

D3DXVECTOR4 GUIWindowMover::randomOffset(float degrees) const
{
    const float d = randomFloat(distanceMin, distanceMax);
    const float r = randomFloat(distanceRelMin, distanceRelMax);
    const float radians = D3DXToRadian(degrees);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    // At 90 degrees with d = 10 and r = 0.1 this gives (-10, 0, -0.1, 0), a move to the left.
    return D3DXVECTOR4(-d * s, d * c, -r * s, r * c);
}

float GUIWindowMover::randomTurn() const { return randomFloat(winkelDeltaMin, winkelDeltaMax); }

void GUIWindowMover::update(float step)
{
    if (advanceLeg(blend, step)) {
        // Turns add up: from 1 degree a turn of 180 gives 181, the opposite side of the place.
        angle += randomTurn();
        startLeg(blend, randomOffset(angle));
    }
}

D3DXVECTOR4 GUIWindowMover::getOffset() const { return blend.value; }

void GUIWindowMover::apply(FRect &rect, const FRect &parent) const
{
    const D3DXVECTOR4 o = getOffset();
    // With x = 10, z = 0.05 and a parent 800 wide, dx is 10 + 40 = 50. Both edges get it, so the
    // width stays.
    const float dx = o.x + o.z * (parent.right - parent.left);
    const float dy = o.y + o.w * (parent.bottom - parent.top);
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

GUIWindowMoverCatmull::GUIWindowMoverCatmull(const XMLNode &node) : GUIWindowMover(node)
{
    progress = 0.0f;
    // The base constructor has already read the ranges and drawn the angle.
    points[0] = randomOffset(angle);
    for (int i = 1; i < 4; ++i) {
        angle += randomTurn();
        points[i] = randomOffset(angle);
    }
    speed = randomFloat(timeFaktorMin, timeFaktorMax);
}

GUIWindowMoverCatmull::GUIWindowMoverCatmull(const GUIWindowMoverCatmull &other)
    : GUIWindowMover(other), progress(other.progress), speed(other.speed)
{
    // The clone keeps the source's curve for now; points added later turn from the new angle that
    // the base copy drew.
    for (int i = 0; i < 4; ++i)
        points[i] = other.points[i];
}

GUIWindowMover *GUIWindowMoverCatmull::clone() const { return new GUIWindowMoverCatmull(*this); }

void GUIWindowMoverCatmull::update(float step)
{
    advanceCurve(progress, speed, step, points, [this] {
        angle += randomTurn();
        return randomOffset(angle);
    });
}

D3DXVECTOR4 GUIWindowMoverCatmull::getOffset() const
{
    D3DXVECTOR4 out;
    // The curve runs from points[1] at progress 0 to points[2] at progress 1; the outer two only
    // shape its tangents.
    D3DXVec4CatmullRom(&out, &points[0], &points[1], &points[2], &points[3], progress);
    return out;
}

std::unique_ptr<GUIWindowMover> createWindowMover(const XMLNode &node)
{
    checkNames(node, {L"TYPE", L"TIME_FAKTOR", L"WINKEL_START", L"WINKEL_DELTA", L"DISTANCE", L"DISTANCE_REL"}, {});
    std::wstring type;
    readText(node, L"TYPE", type);
    if (type == L"CATMULL")
        return std::make_unique<GUIWindowMoverCatmull>(node);
    return std::make_unique<GUIWindowMover>(node);
}

} // namespace Vel3D
