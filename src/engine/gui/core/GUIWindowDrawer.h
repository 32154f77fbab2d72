// A window's drawer (the DRAWER node): the rotation, rotation centre and
// colour its look is drawn with. Four kinds let the colour or the rotation
// wander between random values on their own, linearly or along a
// Catmull-Rom curve through random control values; `update` advances them
// and the drawing reads the fields.
//
// Owned by its window; clone makes a new drawer of the same kind. Random
// values come from the engine's generator (randomFloat), drawn while the
// node is read, when a new target is chosen and when a copy starts anew.
// Colours are hexadecimal AARRGGBB, angles degrees. Nothing here fails:
// missing keys keep the defaults, a range whose ends are swapped is used as
// it is.
#pragma once

#include "engine/core/math/Interpolation.h"
#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <memory>

namespace Vel3D {

class GUIWindow;
class XMLNode;

class GUIWindowDrawer {
public:
    GUIWindowDrawer() = default;
    // Reads ROTATION, COLOR and ROT_CENTER_REL.
    explicit GUIWindowDrawer(const XMLNode &node);
    GUIWindowDrawer(const GUIWindowDrawer &) = default;
    GUIWindowDrawer &operator=(const GUIWindowDrawer &) = delete;
    virtual ~GUIWindowDrawer() = default;

    virtual GUIWindowDrawer *clone() const;
    // The window's look inside the rectangle, and its shape pass.
    virtual void draw(GUIWindow &window, const FRect &rect);
    virtual void drawShape(GUIWindow &window, const FRect &rect);
    // Seconds; the plain drawer does nothing.
    virtual void update(float step);
    virtual void getColor(D3DXCOLOR &out) const;

    // Degrees.
    float rotation = 0.0f;
    // Fractions of the window's size.
    D3DXVECTOR2 rotationCentre{0.5f, 0.5f};
    D3DXCOLOR color{1.0f, 1.0f, 1.0f, 1.0f};
};

// TYPE "COLOR": the colour glides to a random colour between COLOR_MAX's
// two colours, then to one between COLOR_MIN's, and so on, at SPEED legs
// per second.
class GUIWindowDrawerColor : public GUIWindowDrawer {
public:
    explicit GUIWindowDrawerColor(const XMLNode &node);
    // Continues from the source's colour towards a new target.
    GUIWindowDrawerColor(const GUIWindowDrawerColor &other);

    GUIWindowDrawer *clone() const override;
    void update(float step) override;

    D3DXCOLOR lowA{1, 1, 1, 1}, lowB{1, 1, 1, 1};
    D3DXCOLOR highA{1, 1, 1, 1}, highB{1, 1, 1, 1};
    Interpolation<D3DXCOLOR, float> blend;
    bool nextFromLow = false;

private:
    void chooseTarget();
};

// TYPE "COLOR_CATMULL": the colour follows a Catmull-Rom curve through
// random targets (high, low, high, ...).
class GUIWindowDrawerColorCatmull : public GUIWindowDrawer {
public:
    explicit GUIWindowDrawerColorCatmull(const XMLNode &node);
    // Every field unchanged: the copy repeats its source.
    GUIWindowDrawerColorCatmull(const GUIWindowDrawerColorCatmull &) = default;

    GUIWindowDrawer *clone() const override;
    void update(float step) override;

    D3DXCOLOR lowA{1, 1, 1, 1}, lowB{1, 1, 1, 1};
    D3DXCOLOR highA{1, 1, 1, 1}, highB{1, 1, 1, 1};
    bool nextFromLow = false;
    D3DXVECTOR4 points[4];
    float progress = 0.0f;
    // Progress per second.
    float speed = 1.0f;

private:
    D3DXVECTOR4 nextTarget();
};

// TYPE "ROTATION": the angle glides to a random angle in ROTATION_MIN's
// range, then in ROTATION_MAX's, and so on.
class GUIWindowDrawerRotation : public GUIWindowDrawer {
public:
    explicit GUIWindowDrawerRotation(const XMLNode &node);
    // Continues from the source's angle towards a new target.
    GUIWindowDrawerRotation(const GUIWindowDrawerRotation &other);

    GUIWindowDrawer *clone() const override;
    void update(float step) override;

    float lowMin = 0, lowMax = 0, highMin = 0, highMax = 0;
    Interpolation<float, float> blend;
    bool nextFromHigh = false;

private:
    void chooseTarget();
};

// TYPE "ROTATION_CATMULL": the angle follows a Catmull-Rom curve through
// random angles (low, high, low, ...).
class GUIWindowDrawerRotationCatmull : public GUIWindowDrawer {
public:
    explicit GUIWindowDrawerRotationCatmull(const XMLNode &node);
    GUIWindowDrawerRotationCatmull(const GUIWindowDrawerRotationCatmull &) = default;

    GUIWindowDrawer *clone() const override;
    void update(float step) override;

    float lowMin = 0, lowMax = 0, highMin = 0, highMax = 0;
    bool nextFromHigh = false;
    float points[4] = {};
    float progress = 0.0f;
    float speed = 1.0f;

private:
    float nextTarget();
};

// The drawer of a DRAWER node by its TYPE ("ROTATION", "ROTATION_CATMULL",
// "COLOR", "COLOR_CATMULL", exact); any other or none gives the plain one.
std::unique_ptr<GUIWindowDrawer> createWindowDrawer(const XMLNode &node);

} // namespace Vel3D
