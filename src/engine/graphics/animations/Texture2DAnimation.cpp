/*
 * Plays a list of frames over time and draws the frame its position selects. update moves a
 * fractional position by speed and time step, the helpers of AnimationFrameRules.h bring it back
 * to the list and turn it into an index, and draw cuts the sprite pieces against that frame's
 * parts. Parts and frames count a reference for each texture pointer they store, so a copied frame
 * list keeps its textures alive. Cloning copies this state or, where the node was kept, resets it
 * and reads the node again.
 */
#include "engine/graphics/animations/Texture2DAnimation.h"

#include "engine/graphics/animations/Texture2DAnimation360.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

void hold(Texture2D *texture)
{
    if (texture)
        texture->addRef();
}

void drop(Texture2D *texture)
{
    if (texture)
        texture->release();
}

// A frame's size cut to whole units for the placement's source rectangle.
std::int32_t wholeUnits(float value)
{
    // A value beyond the 32-bit range would make the cast undefined, so it gives 0: 37.9 becomes
    // 37, 3.0e9 becomes 0. Comparisons with NaN are false, which is why the test is a negated one.
    if (!(value > -2.0e9f && value < 2.0e9f)) // also NaN
        return 0;
    return static_cast<std::int32_t>(value);
}

} // namespace

AnimationFramePart::AnimationFramePart(Texture2D *texture, const RECT &rect, const D3DXVECTOR2 &tl,
                                       const D3DXVECTOR2 &rb)
    : textureRect(rect), topLeft(tl), bottomRight(rb), m_texture(texture)
{
    hold(m_texture);
}

AnimationFramePart::AnimationFramePart(const AnimationFramePart &other)
    : textureRect(other.textureRect), topLeft(other.topLeft), bottomRight(other.bottomRight),
      m_texture(other.m_texture)
{
    hold(m_texture);
}

AnimationFramePart &AnimationFramePart::operator=(const AnimationFramePart &other)
{
    setTexture(other.m_texture);
    textureRect = other.textureRect;
    topLeft = other.topLeft;
    bottomRight = other.bottomRight;
    return *this;
}

AnimationFramePart::~AnimationFramePart() { drop(m_texture); }

void AnimationFramePart::setTexture(Texture2D *texture)
{
    // The new texture is held before the old one is dropped. When both are the same and this part
    // has the last reference, the other order would destroy the texture that is about to be
    // stored; self-assignment relies on this.
    hold(texture);
    drop(m_texture);
    m_texture = texture;
}

AnimationFrame::AnimationFrame(const AnimationFrame &other)
    : width(other.width), height(other.height), m_parts(other.m_parts), m_texture(other.m_texture),
      m_textureRect(other.m_textureRect)
{
    hold(m_texture);
}

AnimationFrame &AnimationFrame::operator=(const AnimationFrame &other)
{
    hold(other.m_texture);
    drop(m_texture);
    m_texture = other.m_texture;
    m_textureRect = other.m_textureRect;
    m_parts = other.m_parts;
    width = other.width;
    height = other.height;
    return *this;
}

AnimationFrame::~AnimationFrame() { drop(m_texture); }

void AnimationFrame::addPart(const AnimationFramePart &part)
{
    // Only the first part sets the frame's own texture and rectangle, from which load takes the
    // desired size. Width and height are left to the caller.
    if (m_parts.empty()) {
        hold(part.getTexture());
        drop(m_texture);
        m_texture = part.getTexture();
        m_textureRect = part.textureRect;
    }
    m_parts.push_back(part);
}

Texture2DAnimation::Texture2DAnimation(const XMLNode &node) : NamedObject(node) { load(node); }

Texture2DAnimation::Texture2DAnimation(const Texture2DAnimation &other)
    : NamedObject(other), m_frames(other.m_frames), m_playFlags(other.m_playFlags), m_speed(other.m_speed),
      m_position(other.m_position), m_desiredSize(other.m_desiredSize), m_playing(other.m_playing),
      m_reversed(other.m_reversed), m_storedNode(other.m_storedNode), m_reloadOnClone(other.m_reloadOnClone),
      m_textures(other.m_textures)
{
    if (m_textures)
        m_textures->addRef();
    // reload discards the frames copied above, and load then reuses the private manager shared
    // with the source. During construction these virtual calls reach the versions of this class,
    // even when a Texture2DAnimation360 is being copied.
    if (m_reloadOnClone)
        reload();
    else if (other.m_speedTerm)
        m_speedTerm = std::make_unique<TermNode>(*other.m_speedTerm);
}

Texture2DAnimation::~Texture2DAnimation()
{
    m_speedTerm.reset();
    if (m_textures)
        m_textures->release();
    m_textures = nullptr;
}

Texture2DAnimation *Texture2DAnimation::clone() { return new Texture2DAnimation(*this); }

void Texture2DAnimation::reload()
{
    // The reset must come before load, which appends frames, adds play flags and flips the list
    // when REVERSE differs from m_reversed; leftovers would be mixed into the result.
    m_speedTerm.reset();
    m_frames.clear();
    m_desiredSize = D3DXVECTOR2();
    m_playFlags = 0;
    m_speed = 20.0f;
    m_position = 0.0;
    m_playing = false;
    m_reversed = false;
    const XMLNode node = m_storedNode; // load empties the stored node first
    load(node);
}

void Texture2DAnimation::saveState(XMLNode &node)
{
    node.addAttribute(new XMLAttribute(L"PLAY", m_playing));
    node.addAttribute(new XMLAttribute(L"SPEED", m_speed));
    node.addAttribute(new XMLAttribute(L"PLAYTYPE", static_cast<unsigned>(m_playFlags)));
    node.addAttribute(new XMLAttribute(L"FRAME", static_cast<float>(m_position)));
}

void Texture2DAnimation::loadState(const XMLNode &node)
{
    if (const XMLAttribute *a = node.getAttribute(L"PLAY"))
        m_playing = a->getBool();
    if (const XMLAttribute *a = node.getAttribute(L"SPEED"))
        m_speed = a->getFloat();
    if (const XMLAttribute *a = node.getAttribute(L"PLAYTYPE"))
        m_playFlags = static_cast<std::uint32_t>(a->getLong());
    if (const XMLAttribute *a = node.getAttribute(L"FRAME"))
        m_position = a->getFloat();
}

void Texture2DAnimation::play()
{
    if (m_playing)
        return;
    m_playing = true;
    started.emit(*this);
}

void Texture2DAnimation::stop()
{
    // The old state is remembered so that stopped goes out once the fields are final, and only if
    // the animation was playing.
    const bool was = m_playing;
    m_playing = false;
    m_position = 0.0;
    if (was)
        stopped.emit(*this);
}

void Texture2DAnimation::rewind()
{
    const bool moved = m_position != 0.0;
    m_position = 0.0;
    if (moved)
        rewound.emit(*this);
}

void Texture2DAnimation::setFrame(double position)
{
    // Stored unclamped first so that receivers of outOfRange can read the requested position. The
    // clamp then works on m_position, not on the argument, so it also covers a position set by a
    // receiver.
    m_position = position;
    if (outsideAnimationRange(position, m_frames.size(), m_playFlags))
        outOfRange.emit(*this);
    m_position = clampAnimationPosition(m_position, m_frames.size(), m_playFlags);
}

void Texture2DAnimation::setReverse(bool reverse)
{
    // The list itself is flipped, and only on a change. The position stays, so in a list of 10
    // frames index 2 then holds what was at index 7.
    if (reverse != m_reversed)
        std::reverse(m_frames.begin(), m_frames.end());
    m_reversed = reverse;
}

void Texture2DAnimation::update(const double &dt)
{
    if (!m_playing)
        return;
    double speed = m_speed;
    if (m_speedTerm)
        speed *= m_speedTerm->evaluate();
    // At speed 20 and a step of 0.05 seconds the position moves by one frame. As in setFrame,
    // receivers of outOfRange run before the position is brought back.
    m_position += speed * dt;
    if (leftAnimationRange(m_position, m_frames.size(), m_playFlags))
        outOfRange.emit(*this);
    m_position = restAnimationPosition(m_position, m_frames.size(), m_playFlags);
}

bool Texture2DAnimation::isSettled() const
{
    if (!m_playing)
        return true;
    // Looping play has no end to rest at, and a speed term may give another value at each
    // evaluation, so neither counts as settled.
    if (!(m_playFlags & ANIM_ONCE) || m_speedTerm)
        return false;
    // A second more of play leaves the position where it is.
    return restAnimationPosition(m_position + m_speed, m_frames.size(), m_playFlags) == m_position;
}

std::int64_t Texture2DAnimation::getFrameIndex() const
{
    return animationFrameIndex(m_position, m_frames.size(), m_playFlags);
}

const AnimationFrame &Texture2DAnimation::getCurrentFrame() const
{
    const std::int64_t index = getFrameIndex();
    if (index >= 0 && static_cast<std::uint64_t>(index) < m_frames.size())
        return m_frames[static_cast<std::size_t>(index)];
    return m_emptyFrame;
}

const AnimationFrame *Texture2DAnimation::getFrame(unsigned index) const
{
    return index < m_frames.size() ? &m_frames[index] : nullptr;
}

unsigned Texture2DAnimation::getFrameCount() const { return static_cast<unsigned>(m_frames.size()); }

void Texture2DAnimation::mapPiecesToParts(const AnimationFrame &frame, const std::vector<SpritePiece> &pieces,
                                          std::vector<std::pair<Texture2D *, SpritePiece>> &out)
{
    SpritePiece cut;
    // Each piece is cut against each part, so 2 pieces and 3 parts give at most 6 entries. The
    // pairs carry plain texture pointers without a reference; the frame must stay alive while they
    // are used.
    for (const SpritePiece &piece : pieces)
        for (const AnimationFramePart &part : frame.getParts())
            if (mapPieceToPart(piece, frame.width, frame.height,
                               FramePartPlace{part.textureRect, part.topLeft, part.bottomRight}, cut))
                out.emplace_back(part.getTexture(), cut);
}

void Texture2DAnimation::draw(BaseSprite *sprite, const SpriteDrawParams &placement, std::uint32_t xType,
                              std::uint32_t yType, D3DCOLOR color) const
{
    if (!sprite)
        return;
    const AnimationFrame &frame = getCurrentFrame();
    if (frame.getParts().empty())
        return;
    RECT source;
    source.right = wholeUnits(frame.width);
    source.bottom = wholeUnits(frame.height);
    std::vector<SpritePiece> pieces;
    computeSpritePieces(pieces, placement, source, xType, yType);
    std::vector<std::pair<Texture2D *, SpritePiece>> parts;
    mapPiecesToParts(frame, pieces, parts);
    for (const auto &[texture, piece] : parts) {
        if (!texture)
            continue;
        sprite->DrawSprite2D(texture->getD3DTexture(), &piece.source, &piece.scaling, &piece.rotationCentre,
                             &piece.rotation, &piece.translation, color);
    }
}

Texture2DAnimation *createAnimation(const XMLNode &node)
{
    const XMLAttribute *type = node.getAttribute(L"TYPE");
    if (type && type->getValue() == L"360")
        return new Texture2DAnimation360(node);
    return new Texture2DAnimation(node);
}

} // namespace Vel3D
