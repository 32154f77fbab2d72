// Position movers (GUI_MOVER nodes): a wandering offset added to a window's
// screen rectangle at every layout, so the window drifts from one random
// point to the next around its place, linearly or along a Catmull-Rom
// curve.
//
// An offset is four floats: pixels x and y, then fractions x and y of the
// parent's width and height. A random offset at angle a (degrees) has a
// random length d in DISTANCE and r in DISTANCE_REL and points along
// (-sin a, cos a): at 0 degrees straight down the screen. Each leg turns by
// a random angle in WINKEL_DELTA (default 135 to 225 degrees: roughly back)
// and takes 1 / speed seconds, the speed random in TIME_FAKTOR.
//
// Owned by its window; clone makes a new mover of the same kind. Random
// values come from the engine's generator. Nothing here fails or
// allocates after construction.
#pragma once

#include "engine/core/math/Interpolation.h"
#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <memory>

namespace Vel3D {

class XMLNode;

class GUIWindowMover {
public:
    // Reads TIME_FAKTOR, WINKEL_START, WINKEL_DELTA, DISTANCE and
    // DISTANCE_REL (one or two numbers each), then starts the first leg.
    explicit GUIWindowMover(const XMLNode &node);
    // The ranges and the blend of the source; a new angle, speed and target.
    GUIWindowMover(const GUIWindowMover &other);
    GUIWindowMover &operator=(const GUIWindowMover &) = delete;
    virtual ~GUIWindowMover() = default;

    virtual GUIWindowMover *clone() const;
    // The rectangle moved by the current offset inside the parent rectangle.
    virtual void apply(FRect &rect, const FRect &parent) const;
    // Seconds.
    virtual void update(float step);
    // The current offset (pixels x, y, fractions x, y).
    virtual D3DXVECTOR4 getOffset() const;

    Interpolation<D3DXVECTOR4, float> blend;
    // Degrees.
    float angle = 0.0f;
    float distanceMin = 0, distanceMax = 0;
    float distanceRelMin = 0, distanceRelMax = 0;
    float winkelDeltaMin = 135, winkelDeltaMax = 225;
    float winkelStartMin = 1, winkelStartMax = 1;
    float timeFaktorMin = 1, timeFaktorMax = 1;

protected:
    // A random offset at the angle.
    D3DXVECTOR4 randomOffset(float degrees) const;
    float randomTurn() const;
};

// TYPE "CATMULL": the offset follows a Catmull-Rom curve through random
// offsets, starting near the second point.
class GUIWindowMoverCatmull : public GUIWindowMover {
public:
    explicit GUIWindowMoverCatmull(const XMLNode &node);
    // The plain mover's copy, then the source's points, progress and speed.
    GUIWindowMoverCatmull(const GUIWindowMoverCatmull &other);

    GUIWindowMover *clone() const override;
    void update(float step) override;
    D3DXVECTOR4 getOffset() const override;

    D3DXVECTOR4 points[4];
    float progress = 0.0f;
    float speed = 1.0f;
};

// TYPE exactly "CATMULL" gives the curve kind, anything else the plain one.
std::unique_ptr<GUIWindowMover> createWindowMover(const XMLNode &node);

} // namespace Vel3D
