/*
 * Builds the drawer that holds a window's colour and rotation from an XML node, and moves those
 * values as time passes. createWindowDrawer picks the kind from TYPE; the base constructor then
 * reads the starting values before a derived one reads its ranges. The moving kinds draw random
 * targets alternately from a low and a high range, going either one leg at a time or along a
 * Catmull-Rom curve. Each update writes its result into the base's color or rotation, so getColor
 * needs no override here.
 */
#include "engine/gui/core/GUIWindowDrawer.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUIWander.h"

#include <string>
#include <vector>

namespace Vel3D {

namespace {

// Red to alpha map to x to w in this order; toColor must undo exactly this, since curve points are
// stored as vectors and turned back into colours.
D3DXVECTOR4 toVector(const D3DXCOLOR &c) { return D3DXVECTOR4(c.r, c.g, c.b, c.a); }
D3DXCOLOR toColor(const D3DXVECTOR4 &v) { return D3DXCOLOR(v.x, v.y, v.z, v.w); }

// COLOR_MIN and COLOR_MAX: one or two colours; a single one sets both.
void readColorPair(const XMLNode &node, const wchar_t *key, D3DXCOLOR &a, D3DXCOLOR &b)
{
    // A missing key leaves both colours as the caller had them.
    std::vector<std::wstring> words;
    if (!readWords(node, key, words))
        return;
    // A word that does not parse exactly is reported, and whatever its slot holds is still used.
    // Words after the second are ignored.
    std::uint32_t argb[2] = {0, 0};
    for (std::size_t i = 0; i < words.size() && i < 2; ++i)
        if (!readUnsigned(words[i], argb[i], 16).exact())
            warnAt(node, std::wstring(key) + L": \"" + words[i] + L"\" is not a hexadecimal colour; read as " +
                             hexToText(argb[i]));
    a = D3DXCOLOR(argb[0]);
    b = words.size() >= 2 ? D3DXCOLOR(argb[1]) : a;
}

// One number, or two giving a random value between them, drawn once.
void readSpeed(const XMLNode &node, const wchar_t *key, float &speed)
{
    std::vector<float> numbers;
    if (!readFloats(node, key, numbers))
        return;
    // A key that is present without numbers sets the speed to zero, while a missing key keeps the
    // previous speed.
    if (numbers.size() >= 2)
        speed = randomFloat(numbers[0], numbers[1]);
    else
        speed = numbers.empty() ? 0.0f : numbers[0];
}

// A random colour between a and b (one fraction for all four channels).
D3DXCOLOR randomColorBetween(const D3DXCOLOR &a, const D3DXCOLOR &b)
{
    // With one shared fraction the result stays on the straight line between the two colours:
    // halfway from (0, 0, 0, 1) to (1, 0.5, 0, 1) is (0.5, 0.25, 0, 1). Separate fractions would
    // mix in hues from off that line.
    const float f = randomFloat(0.0f, 1.0f);
    return a + (b - a) * f;
}

// Runs from p[1] at t = 0 to p[2] at t = 1; the outer points only shape the slopes. Points 0, 10,
// 20, 30 give 15 at t = 0.5, but 0, 10, 10, 0 give 11.25, so the result can overshoot the targets.
float catmullRom(const float (&p)[4], float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p[1] + (p[2] - p[0]) * t + (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * t2 +
                   (3.0f * p[1] - p[0] - 3.0f * p[2] + p[3]) * t3);
}

} // namespace

// ---- the plain drawer ----

GUIWindowDrawer::GUIWindowDrawer(const XMLNode &node)
{
    readFloat(node, L"ROTATION", rotation);
    readGUIColor(node, L"COLOR", color);
    std::vector<float> n;
    // One number serves both axes and two are taken as they are. A third divides both, so 32 16 64
    // gives (0.5, 0.25); with a fourth each axis has its own divisor, so 32 16 64 32 gives (0.5,
    // 0.5).
    if (readFloats(node, L"ROT_CENTER_REL", n) && !n.empty()) {
        if (n.size() == 1)
            rotationCentre = D3DXVECTOR2(n[0], n[0]);
        else if (n.size() == 2)
            rotationCentre = D3DXVECTOR2(n[0], n[1]);
        else if (n.size() == 3)
            rotationCentre = D3DXVECTOR2(n[0] / n[2], n[1] / n[2]);
        else
            rotationCentre = D3DXVECTOR2(n[0] / n[2], n[1] / n[3]);
    }
}

// Each derived kind overrides this with its own type, as copying through the base would slice off
// its ranges and motion state.
GUIWindowDrawer *GUIWindowDrawer::clone() const { return new GUIWindowDrawer(*this); }
void GUIWindowDrawer::update(float) {}
void GUIWindowDrawer::getColor(D3DXCOLOR &out) const { out = color; }

// ---- wandering colour ----

GUIWindowDrawerColor::GUIWindowDrawerColor(const XMLNode &node) : GUIWindowDrawer(node)
{
    readColorPair(node, L"COLOR_MIN", lowA, lowB);
    readColorPair(node, L"COLOR_MAX", highA, highB);
    readFloat(node, L"SPEED", blend.speed);
    // The base constructor has already read COLOR, so the wandering starts from that colour. The
    // ranges must be read before chooseTarget draws from them.
    restBlendAt(blend, color);
    chooseTarget();
}

GUIWindowDrawerColor::GUIWindowDrawerColor(const GUIWindowDrawerColor &other)
    : GUIWindowDrawer(other), lowA(other.lowA), lowB(other.lowB), highA(other.highA), highB(other.highB),
      blend(other.blend), nextFromLow(other.nextFromLow)
{
    // The copy draws a target of its own, so clones of one drawer drift apart instead of changing
    // colour in step.
    chooseTarget();
}

GUIWindowDrawer *GUIWindowDrawerColor::clone() const { return new GUIWindowDrawerColor(*this); }

// Flipping the flag on each call makes the legs swing between the low and the high pair.
void GUIWindowDrawerColor::chooseTarget()
{
    const D3DXCOLOR target = nextFromLow ? randomColorBetween(lowA, lowB) : randomColorBetween(highA, highB);
    nextFromLow = !nextFromLow;
    startLeg(blend, target);
}

void GUIWindowDrawerColor::update(float step)
{
    if (advanceLeg(blend, step))
        chooseTarget();
    color = blend.value;
}

// ---- colour on a curve ----

GUIWindowDrawerColorCatmull::GUIWindowDrawerColorCatmull(const XMLNode &node) : GUIWindowDrawer(node)
{
    readColorPair(node, L"COLOR_MIN", lowA, lowB);
    readColorPair(node, L"COLOR_MAX", highA, highB);
    readSpeed(node, L"SPEED", speed);
    // The configured colour only bends the start of the curve, which runs between points[1] and
    // points[2]. The other three points alternate between the two ranges.
    points[0] = toVector(color);
    for (int i = 1; i < 4; ++i)
        points[i] = nextTarget();
}

GUIWindowDrawer *GUIWindowDrawerColorCatmull::clone() const { return new GUIWindowDrawerColorCatmull(*this); }

D3DXVECTOR4 GUIWindowDrawerColorCatmull::nextTarget()
{
    const D3DXCOLOR target = nextFromLow ? randomColorBetween(lowA, lowB) : randomColorBetween(highA, highB);
    nextFromLow = !nextFromLow;
    return toVector(target);
}

void GUIWindowDrawerColorCatmull::update(float step)
{
    // The lambda lets the shared curve code ask for new points while the alternation stays in this
    // object.
    advanceCurve(progress, speed, step, points, [this] { return nextTarget(); });
    D3DXVECTOR4 value;
    D3DXVec4CatmullRom(&value, &points[0], &points[1], &points[2], &points[3], progress);
    color = toColor(value);
}

// ---- wandering rotation ----

GUIWindowDrawerRotation::GUIWindowDrawerRotation(const XMLNode &node) : GUIWindowDrawer(node)
{
    readGUIRange(node, L"ROTATION_MIN", lowMin, lowMax);
    readGUIRange(node, L"ROTATION_MAX", highMin, highMax);
    readFloat(node, L"ROTATION_SPEED", blend.speed);
    // Starts from the ROTATION value read by the base; both ranges have to be known before the
    // first target is drawn.
    restBlendAt(blend, rotation);
    chooseTarget();
}

GUIWindowDrawerRotation::GUIWindowDrawerRotation(const GUIWindowDrawerRotation &other)
    : GUIWindowDrawer(other), lowMin(other.lowMin), lowMax(other.lowMax), highMin(other.highMin),
      highMax(other.highMax), blend(other.blend), nextFromHigh(other.nextFromHigh)
{
    // As with the colour, a clone heads for its own random angle.
    chooseTarget();
}

GUIWindowDrawer *GUIWindowDrawerRotation::clone() const { return new GUIWindowDrawerRotation(*this); }

void GUIWindowDrawerRotation::chooseTarget()
{
    const float target = nextFromHigh ? randomFloat(highMin, highMax) : randomFloat(lowMin, lowMax);
    nextFromHigh = !nextFromHigh;
    startLeg(blend, target);
}

void GUIWindowDrawerRotation::update(float step)
{
    if (advanceLeg(blend, step))
        chooseTarget();
    rotation = blend.value;
}

// ---- rotation on a curve ----

GUIWindowDrawerRotationCatmull::GUIWindowDrawerRotationCatmull(const XMLNode &node) : GUIWindowDrawer(node)
{
    readGUIRange(node, L"ROTATION_MIN", lowMin, lowMax);
    readGUIRange(node, L"ROTATION_MAX", highMin, highMax);
    readSpeed(node, L"ROTATION_SPEED", speed);
    points[0] = rotation;
    for (int i = 1; i < 4; ++i)
        points[i] = nextTarget();
}

GUIWindowDrawer *GUIWindowDrawerRotationCatmull::clone() const
{
    return new GUIWindowDrawerRotationCatmull(*this);
}

float GUIWindowDrawerRotationCatmull::nextTarget()
{
    const float target = nextFromHigh ? randomFloat(highMin, highMax) : randomFloat(lowMin, lowMax);
    nextFromHigh = !nextFromHigh;
    return target;
}

void GUIWindowDrawerRotationCatmull::update(float step)
{
    advanceCurve(progress, speed, step, points, [this] { return nextTarget(); });
    // Rotation is a single number, so the local scalar formula replaces the D3DX vector function
    // used for colours.
    rotation = catmullRom(points, progress);
}

std::unique_ptr<GUIWindowDrawer> createWindowDrawer(const XMLNode &node)
{
    std::wstring type;
    readText(node, L"TYPE", type);
    // These names are valid for every kind. Each branch adds its own before checkNames runs, so an
    // attribute of another kind is not on the accepted list.
    std::vector<std::wstring_view> keys = {L"TYPE", L"ROTATION", L"COLOR", L"ROT_CENTER_REL"};
    if (type == L"ROTATION" || type == L"ROTATION_CATMULL") {
        keys.insert(keys.end(), {L"ROTATION_MIN", L"ROTATION_MAX", L"ROTATION_SPEED"});
        checkNames(node, keys, {});
        if (type == L"ROTATION")
            return std::make_unique<GUIWindowDrawerRotation>(node);
        return std::make_unique<GUIWindowDrawerRotationCatmull>(node);
    }
    if (type == L"COLOR" || type == L"COLOR_CATMULL") {
        keys.insert(keys.end(), {L"COLOR_MIN", L"COLOR_MAX", L"SPEED"});
        checkNames(node, keys, {});
        if (type == L"COLOR")
            return std::make_unique<GUIWindowDrawerColor>(node);
        return std::make_unique<GUIWindowDrawerColorCatmull>(node);
    }
    // An empty TYPE gives the plain drawer silently; an unknown one gives it with a warning, so
    // the caller always gets a drawer. The match is exact, including case.
    if (!type.empty())
        warnAt(node, L"TYPE \"" + type + L"\" is no drawer kind; a plain drawer");
    checkNames(node, keys, {});
    return std::make_unique<GUIWindowDrawer>(node);
}

} // namespace Vel3D
