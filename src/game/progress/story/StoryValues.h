// The values a story scene element moves between: its rectangles (fixed, or
// wandering on a Catmull-Rom path around a base rectangle), its colours
// (fixed, or swinging between two colour ranges) and its animation layers,
// with the notations the story file writes them in.
//
// Rectangles are D3DXVECTOR4 left, top, right, bottom as fractions of a
// parent rectangle. Positions and colours are plain value objects owned by
// their element; clone copies everything, including the random path and
// swing points drawn so far, so elements built from one template start on
// the same path. The random points come from the engine's generator
// (Random.h) and are drawn when an object is read or advanced.
//
// Reading never fails: a missing key keeps its default; what is not
// understood is reported once at its element (PropertyRead.h).
#pragma once

#include "engine/core/math/MultiInterpolation.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Vel3D {
class Texture2DAnimation;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

// A minimum and a maximum, drawn from uniformly.
struct StoryRange {
    float min = 0.0f;
    float max = 0.0f;
    float draw() const;
};

// "a" or "a b" (a divided by b; b = 0 reads as a). False, `out` unchanged,
// when the key is missing.
bool readStoryFraction(const Vel3D::XMLNode &node, std::wstring_view key, float &out);
// "v" (both ends) or "min max".
bool readStoryRange(const Vel3D::XMLNode &node, std::wstring_view key, StoryRange &out);
// A rectangle of L, T, R, B, W, H fractions where a side left out is 0 for
// left and top and 1 for right and bottom; W with R given sets left = R - W,
// otherwise right = L + W (H likewise). `fractions` false reads each key as
// one plain number and W, H always from the left and top (TEX_RECT).
D3DXVECTOR4 readStorySides(const Vel3D::XMLNode &node, bool fractions);

class StoryPosition {
public:
    StoryPosition() = default;
    explicit StoryPosition(const D3DXVECTOR4 &rect) : m_rect(rect) {}
    // L, T, LC, TC, R, B, W, H as the story file writes a position.
    explicit StoryPosition(const Vel3D::XMLNode &node);
    virtual ~StoryPosition() = default;

    virtual StoryPosition *clone() const { return new StoryPosition(*this); }
    virtual D3DXVECTOR4 evaluate() const { return m_rect; }
    virtual void update(float) {}
    virtual bool isStatic() const { return true; }

    const D3DXVECTOR4 &getRect() const { return m_rect; }

protected:
    StoryPosition(const StoryPosition &) = default;
    D3DXVECTOR4 m_rect{0.0f, 0.0f, 0.0f, 0.0f};
};

// A rectangle that wanders: the base rectangle moved by a Catmull-Rom path
// through points at random distances and turning angles.
class StoryPositionCatmull : public StoryPosition {
public:
    explicit StoryPositionCatmull(const Vel3D::XMLNode &node);

    StoryPosition *clone() const override { return new StoryPositionCatmull(*this); }
    D3DXVECTOR4 evaluate() const override;
    void update(float dt) override;
    bool isStatic() const override { return false; }

    float getPathParameter() const { return m_t; }
    const D3DXVECTOR4 &getPoint(int i) const { return m_points[i]; }

protected:
    StoryPositionCatmull(const StoryPositionCatmull &) = default;

private:
    D3DXVECTOR4 pointAt(float angle);

    float m_angle = 0.0f;
    StoryRange m_distance{0.0f, 0.0f};
    StoryRange m_angleDelta{135.0f, 225.0f};
    StoryRange m_angleStart{1.0f, 1.0f};
    StoryRange m_timeFactor{1.0f, 1.0f};
    D3DXVECTOR4 m_points[4];
    float m_t = 0.0f;
    float m_speed = 1.0f;
};

// A position element: the moving kind when TYPE is exactly "CATMULL".
std::unique_ptr<StoryPosition> createStoryPosition(const Vel3D::XMLNode &node);

class StoryColor {
public:
    StoryColor() = default;
    explicit StoryColor(const D3DXCOLOR &colour) : m_colour(colour) {}
    explicit StoryColor(const Vel3D::XMLNode &node);
    virtual ~StoryColor() = default;

    virtual StoryColor *clone() const { return new StoryColor(*this); }
    virtual D3DXCOLOR evaluate() const { return m_colour; }
    virtual void update(float) {}
    virtual bool isStatic() const { return true; }

protected:
    StoryColor(const StoryColor &) = default;
    D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// A colour that swings: a Catmull-Rom curve through points drawn in turn
// from the COLOR_MAX and the COLOR_MIN range, optionally multiplying the
// base colour.
class StoryColorCatmull : public StoryColor {
public:
    explicit StoryColorCatmull(const Vel3D::XMLNode &node);

    StoryColor *clone() const override { return new StoryColorCatmull(*this); }
    D3DXCOLOR evaluate() const override;
    void update(float dt) override;
    bool isStatic() const override { return false; }

protected:
    StoryColorCatmull(const StoryColorCatmull &) = default;

private:
    D3DXCOLOR drawPoint();

    D3DXCOLOR m_min[2];
    D3DXCOLOR m_max[2];
    D3DXCOLOR m_points[4];
    bool m_fromMax = true;
    float m_t = 0.0f;
    float m_speed = 1.0f;
    bool m_modulate = false;
};

std::unique_ptr<StoryColor> createStoryColor(const Vel3D::XMLNode &node);

// An animated picture over an element, in a rectangle of the element's
// screen rectangle, whose frame rate may follow a timeline of its own.
class StoryAnimationLayer {
public:
    // Reads an ANIMATION child of a scene element.
    explicit StoryAnimationLayer(const Vel3D::XMLNode &node);
    // The whole layer with its own copy of the animation.
    StoryAnimationLayer(const StoryAnimationLayer &other);
    StoryAnimationLayer &operator=(const StoryAnimationLayer &) = delete;
    ~StoryAnimationLayer();

    // The frame-rate timeline and the animation by dt (with an animation).
    void update(float dt);

    D3DXVECTOR4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t drawTypeX = 1;
    std::uint32_t drawTypeY = 1;
    bool use = true;
    bool loop = false;
    Vel3D::MultiInterpolation<float, float> frameRate;
    // Null when the data names no animation the texture manager has.
    Vel3D::Texture2DAnimation *animation = nullptr;
};

// The draw types of a blank-separated list of keywords ("SDP_SCALE"); each
// word that is no draw type is reported. False when the key is missing.
bool readStoryDrawTypes(const Vel3D::XMLNode &node, std::wstring_view key, std::uint32_t &out);
// An own copy of the animation of that name, or null (reported when the
// name is not empty and the texture manager has no such animation).
Vel3D::Texture2DAnimation *cloneStoryAnimation(const Vel3D::XMLNode &node, const std::wstring &name);

} // namespace Solitaire
