// One scene element of a story part (also a template of the story file's
// VORLAGEN): a picture from a 2D animation with animation layers over it, a
// text, a particle emitter, sounds and a music cue, with the lists of
// rectangles, texture rectangles and colours the part's steps move it
// between.
//
// The element is read from a PART_PART element; VORLAGE first makes it a
// deep copy of an earlier template (found through the story manager), and
// the element's own lists are appended to the template's. After reading it
// stands on its first rectangle, texture rectangle and colour. A step starts
// changes (setPositionIndex with speed and overshoot, setTexRectIndex,
// setColorIndex); update advances them and the wandering and swinging
// entries, the animation and the layers.
//
// Ownership: a named, counted object (its part or the manager holds it). It
// owns its positions, colours and layers, one reference to each animation
// copy, to its running emitter and to each cue it started; the destructor
// stops the cues and lets everything go. The RELATIV_TO parent is a plain
// pointer into the same part, set by the part after reading.
#pragma once

#include "engine/core/math/Interpolation.h"
#include "engine/core/math/MultiInterpolation.h"
#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "game/progress/story/StoryValues.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class Texture2DAnimation;
class XMLNode;
} // namespace Vel3D

namespace Vel3DNew {
class ISoundCue;
} // namespace Vel3DNew

namespace Solitaire {

class SolPartikelEmitter;
class StoryDrawer;

class StoryPartPart : public Vel3D::NamedObject {
public:
    // Reads a PART_PART element (what it does not understand is reported).
    explicit StoryPartPart(const Vel3D::XMLNode &node);
    ~StoryPartPart() override;
    StoryPartPart(const StoryPartPart &) = delete;
    StoryPartPart &operator=(const StoryPartPart &) = delete;

    // Becomes a deep copy of the template (the name stays).
    void copyFrom(const StoryPartPart &other);

    // Start a change to entry `index` at `speed` changes per second (0 or
    // less: at once). An index outside the list (also -1) does nothing.
    void setPositionIndex(std::int32_t index, float speed, float overshootPercent, float overshootLength);
    void setTexRectIndex(std::int32_t index, float speed);
    void setColorIndex(std::int32_t index, float speed);

    // Advances the changes, the moving entries, the animation and layers.
    void update(float dt);

    // The screen rectangle: the current rectangle as fractions of the
    // parent's screen rectangle (the RELATIV_TO element's, computed by the
    // same rule, else the story window's).
    Vel3D::FRect computeScreenRect(const Vel3D::FRect &window) const;
    // Draws the element (when visible) into the story window's screen
    // rectangle with the window's alpha: its picture's frame narrowed by the
    // texture rectangle, its layers, its text. Remembers both rectangles.
    void draw(const Vel3D::FRect &window, float windowAlpha, StoryDrawer &drawer);

    void startEmitter();
    void stopEmitter();
    void startSounds();
    void stopSounds();

    // The current values.
    D3DXVECTOR4 getRect() const { return m_rectTimeline.segment.value; }
    D3DXVECTOR4 getTexRect() const { return m_texRect.value; }
    D3DXCOLOR getColour() const { return m_colour.value; }

    const std::vector<std::unique_ptr<StoryPosition>> &getPositions() const { return m_positions; }
    const std::vector<D3DXVECTOR4> &getTexRects() const { return m_texRects; }
    const std::vector<std::unique_ptr<StoryColor>> &getColours() const { return m_colours; }
    const std::vector<std::unique_ptr<StoryAnimationLayer>> &getLayers() const { return m_layers; }
    const std::vector<std::wstring> &getSoundNames() const { return m_soundNames; }
    const std::vector<Vel3DNew::ISoundCue *> &getRunningCues() const { return m_cues; }
    Vel3D::Texture2DAnimation *getAnimation() const { return m_animation; }
    SolPartikelEmitter *getEmitter() const { return m_emitter; }
    const Vel3D::MultiInterpolation<D3DXVECTOR4, float> &getRectTimeline() const { return m_rectTimeline; }

    bool visible = true;
    std::uint32_t drawTypeX = 1;
    std::uint32_t drawTypeY = 1;
    std::wstring textId;
    std::wstring fontName = L"default";
    std::wstring fontStyle = L"default";
    std::wstring musik;
    std::wstring emitterName;
    D3DXVECTOR2 emitterStart{0.0f, 0.0f};
    std::int32_t particleLayer = 0; // DRAW_PARTIKEL_EBENE, kept
    D3DXVECTOR4 textRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::wstring relativeToName;
    // The RELATIV_TO element of the same part; null: the story window.
    StoryPartPart *parent = nullptr;
    // As of the last draw (screen pixels).
    Vel3D::FRect windowRect;
    Vel3D::FRect screenRect;

private:
    void load(const Vel3D::XMLNode &node) override;
    void rebuildMove(const D3DXVECTOR4 &target);

    std::vector<std::unique_ptr<StoryPosition>> m_positions;
    std::vector<D3DXVECTOR4> m_texRects;
    std::vector<std::unique_ptr<StoryColor>> m_colours;
    std::vector<std::unique_ptr<StoryAnimationLayer>> m_layers;
    Vel3D::Texture2DAnimation *m_animation = nullptr;
    Vel3D::MultiInterpolation<D3DXVECTOR4, float> m_rectTimeline;
    Vel3D::Interpolation<D3DXVECTOR4, float> m_texRect{D3DXVECTOR4(0.0f, 0.0f, 1.0f, 1.0f)};
    Vel3D::Interpolation<D3DXCOLOR, float> m_colour{D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)};
    // The current move and colour change.
    std::int32_t m_positionIndex = -1;
    float m_overshootPercent = 0.0f;
    float m_overshootLength = 0.0f;
    D3DXVECTOR4 m_moveStart{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t m_colourIndex = -1;
    D3DXCOLOR m_colourStart{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::wstring> m_soundNames;
    std::vector<Vel3DNew::ISoundCue *> m_cues;
    SolPartikelEmitter *m_emitter = nullptr;
};

} // namespace Solitaire
