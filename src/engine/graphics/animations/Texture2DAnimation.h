// 2D frame animations: a named list of frames, each one or more rectangles
// of textures, played at a speed in frames per second, forward or forward
// and backward, once or in a loop, and drawn through a sprite drawer with a
// placement and per-axis draw types.
//
// Animations are read from ANIMATION_2D nodes (createAnimation; the global
// texture manager keeps those of resource files, TextureManager::
// loadResources and findAnimation). Users clone a registered animation and
// advance the clone with update (time step in seconds) while it plays.
//
// Ownership: an animation is a named, reference-counted object; the creator
// holds the first reference. Frames hold one reference to each texture they
// show, so textures outlive the managers they came from. An animation read
// with RELOAD_ON_CLONE keeps its node and a private texture manager so that
// clones read the node again (drawing their own random choices).
//
// Nothing is reported: a texture name found nowhere leaves a part without
// texture or skips a FRAMES node; a frame index outside the list gives the
// empty frame, which draws nothing. Counts read from data are capped
// (kMaxAnimationFrames), and so are the files an angle animation tries.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/AnimationFrameRules.h"
#include "engine/graphics/animations/TermNode.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vel3D {

class BaseSprite;
class Texture2D;
class TextureManager;
using platform::D3DCOLOR;
using platform::RECT;

// One rectangle of a texture inside a frame. Holds one reference to its
// texture (which may be null).
class AnimationFramePart {
public:
    AnimationFramePart() = default;
    AnimationFramePart(Texture2D *texture, const RECT &textureRect, const D3DXVECTOR2 &topLeft,
                       const D3DXVECTOR2 &bottomRight);
    AnimationFramePart(const AnimationFramePart &other);
    AnimationFramePart &operator=(const AnimationFramePart &other);
    ~AnimationFramePart();

    Texture2D *getTexture() const { return m_texture; }
    void setTexture(Texture2D *texture);

    RECT textureRect;
    // The part's top-left corner from the frame's, and its bottom-right
    // corner from the frame's bottom-right corner (negative lies inside).
    D3DXVECTOR2 topLeft;
    D3DXVECTOR2 bottomRight;

private:
    Texture2D *m_texture = nullptr;
};

// One frame: its parts and its size in frame units; the texture and the
// rectangle of its first part (null and empty without parts).
class AnimationFrame {
public:
    AnimationFrame() = default;
    AnimationFrame(const AnimationFrame &other);
    AnimationFrame &operator=(const AnimationFrame &other);
    ~AnimationFrame();

    void addPart(const AnimationFramePart &part);
    const std::vector<AnimationFramePart> &getParts() const { return m_parts; }
    Texture2D *getTexture() const { return m_texture; }
    const RECT &getTextureRect() const { return m_textureRect; }

    float width = 0.0f;
    float height = 0.0f;

private:
    std::vector<AnimationFramePart> m_parts;
    Texture2D *m_texture = nullptr;
    RECT m_textureRect;
};

class Texture2DAnimation : public NamedObject {
public:
    // The named-object part from the node, every field at its default, then
    // load.
    explicit Texture2DAnimation(const XMLNode &node);
    ~Texture2DAnimation() override;
    Texture2DAnimation &operator=(const Texture2DAnimation &) = delete;

    sigslot::signal1<Texture2DAnimation &> stopped;
    sigslot::signal1<Texture2DAnimation &> started;
    sigslot::signal1<Texture2DAnimation &> rewound;
    sigslot::signal1<Texture2DAnimation &> outOfRange;

    // Reads the keys of an ANIMATION_2D node (appending frames).
    void load(const XMLNode &node) override;
    // Back to the defaults and load of the kept node again.
    virtual void reload();
    // PLAY, SPEED, PLAYTYPE and FRAME as attributes.
    virtual void saveState(XMLNode &node);
    // Those of the four that are present; PLAY does not emit started.
    virtual void loadState(const XMLNode &node);
    // A new animation of the same kind with reference count 1, owned by the
    // caller: the frames, flags, speed, position, size and play state of
    // this one, no receivers; with RELOAD_ON_CLONE it reads the node again.
    virtual Texture2DAnimation *clone();
    // Moves the position by speed (times the speed term) x dt while playing.
    virtual void update(const double &dt);
    // The frame of the position, or the empty frame.
    virtual const AnimationFrame &getCurrentFrame() const;
    // Null when the index is not below the count.
    virtual const AnimationFrame *getFrame(unsigned index) const;
    virtual unsigned getFrameCount() const;

    void play();
    void stop();
    void rewind();
    // The position in frames, kept in double precision (AnimationFrameRules.h).
    void setFrame(double position);
    double getPosition() const { return m_position; }
    void setSpeed(float framesPerSecond) { m_speed = framesPerSecond; }
    float getSpeed() const { return m_speed; }
    void setReverse(bool reverse);
    bool isReversed() const { return m_reversed; }
    bool isPlaying() const { return m_playing; }
    // Whether playing on changes nothing: stopped, or played once to the
    // end it heads for.
    bool isSettled() const;
    std::uint32_t getPlayFlags() const { return m_playFlags; }
    void setPlayFlags(std::uint32_t flags) { m_playFlags = flags; }
    const D3DXVECTOR2 &getDesiredSize() const { return m_desiredSize; }
    void setDesiredSize(const D3DXVECTOR2 &size) { m_desiredSize = size; }
    const TermNode *getSpeedTerm() const { return m_speedTerm.get(); }
    bool reloadsOnClone() const { return m_reloadOnClone; }
    // The frame the position shows (may lie outside the list under ONCE).
    std::int64_t getFrameIndex() const;

    // Draws the current frame into the placement with the draw types.
    void draw(BaseSprite *sprite, const SpriteDrawParams &placement, std::uint32_t xType, std::uint32_t yType,
              D3DCOLOR color) const;
    // The drawn pieces of a frame (in frame units) cut against its parts;
    // each with the texture it shows.
    static void mapPiecesToParts(const AnimationFrame &frame, const std::vector<SpritePiece> &pieces,
                                 std::vector<std::pair<Texture2D *, SpritePiece>> &out);

protected:
    Texture2DAnimation(const Texture2DAnimation &other);
    // The frame list as it stands (angle animations swap it).
    std::vector<AnimationFrame> &frames() { return m_frames; }
    // Private manager, then the global one, then the device's.
    Texture2D *findTexture(const std::wstring &name) const;

private:
    void readFrame(const XMLNode &node);
    void readFrames(const XMLNode &node);
    // The texture named by TEXTUR (reported when it is found nowhere).
    Texture2D *readTextureName(const XMLNode &node);
    void appendFrame(const AnimationFrame &frame);

    std::vector<AnimationFrame> m_frames;
    AnimationFrame m_emptyFrame;
    std::uint32_t m_playFlags = 0;
    float m_speed = 20.0f;
    double m_position = 0.0;
    D3DXVECTOR2 m_desiredSize;
    bool m_playing = false;
    bool m_reversed = false;
    std::unique_ptr<TermNode> m_speedTerm;
    XMLNode m_storedNode;
    bool m_reloadOnClone = false;
    TextureManager *m_textures = nullptr;
};

// A frame of one part that shows `rect` of the texture, as large as the
// rectangle.
AnimationFrame animationFrameOf(Texture2D *texture, const RECT &rect);
// The 2D texture of that name in the global texture manager, else in the
// device's (when the device interface exists); null when neither has it.
Texture2D *findSharedTexture(const std::wstring &name);

// A new animation from an ANIMATION_2D node: TYPE "360" makes an angle
// animation, anything else a plain one. Count 1, owned by the caller.
Texture2DAnimation *createAnimation(const XMLNode &node);

} // namespace Vel3D
