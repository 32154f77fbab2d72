/*
 * Draws the state of one particle from its ranges, moves it and turns that state into sprite
 * draws. A particle is cloned from a template through copyFrom, start overwrites the copied
 * running state with random draws, and update then advances it until isFinished reports true. The
 * curves hold factors: update sets their position from the life fraction, and the current colour
 * and size are the drawn values times those factors. getDrawPlacement combines position and scaled
 * size with the camera or the context's shift, and render uses the result.
 */
#include "game/presentation/particles/SolPartikel.h"

#include "game/presentation/particles/ParticleRandom.h"
#include "game/presentation/particles/SpareBlocks.h"

#include "engine/core/spline/Spline.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/PlaySound.h"
#include "game/presentation/table/RenderContext.h"

#include <cmath>

namespace Solitaire {

namespace {

// Gives the curve a fixed value without any key. The value goes straight into the segment, because
// getCurrentColour and getCurrentSize read segment.value and would otherwise depend on a key being
// there.
template <class Curve, class T>
void makeConstant(Curve &curve, const T &value)
{
    curve.keys.clear();
    curve.computeTotalDuration();
    curve.position = 0.0f;
    curve.segment.start = curve.segment.end = curve.segment.value = value;
}

} // namespace

SolPartikel::SolPartikel()
{
    makeConstant(scaleCurve, D3DXVECTOR2(1.0f, 1.0f));
    makeConstant(colourCurve, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
}

// Delegating to the default constructor first sets both curves to the factor 1, which stays in
// place for whatever the element leaves out. During construction the virtual call load(node)
// resolves to SolPartikel's own version, so a derived class has to read its additional keys in its
// own constructor.
SolPartikel::SolPartikel(const Vel3D::XMLNode &node) : SolPartikel()
{
    Vel3D::NamedObject::load(node);
    load(node);
}

// The member initialisers have already set path and animation to null here, so copyFrom finds
// nothing to release.
SolPartikel::SolPartikel(const SolPartikel &other) : RenderObjekt(static_cast<const Vel3D::NamedObject &>(other))
{
    copyFrom(other);
}

SolPartikel::~SolPartikel()
{
    if (path)
        path->release();
    if (animation)
        animation->release();
}

void *SolPartikel::operator new(std::size_t size) { return SpareBlocks::particles().take(size); }

// The destructor is virtual, so size is that of the object's real type even when it is deleted
// through a base pointer; an emitter is given back with the size it was taken with.
void SolPartikel::operator delete(void *block, std::size_t size) { SpareBlocks::particles().give(block, size); }

void SolPartikel::copyFrom(const SolPartikel &other)
{
    // Without this test a self-copy would release its animation below and then clone from the
    // released object.
    if (this == &other)
        return;
    // A path is never changed once set, so clones share it.
    if (other.path)
        other.path->addRef();
    if (path)
        path->release();
    path = other.path;
    if (animation)
        animation->release();
    // Cloned rather than shared, because update advances the frames of each particle's own
    // animation.
    animation = other.animation ? other.animation->clone() : nullptr;
    sound = other.sound;
    group = other.group;
    pathMode = other.pathMode;
    finishOverride = other.finishOverride;
    // Running state is copied too, but start sets age, finished and the drawn values anew. It
    // leaves finishOverride, group and sortKey as copied.
    finished = other.finished;
    age = other.age;
    lifetimeMin = other.lifetimeMin;
    lifetimeMax = other.lifetimeMax;
    lifetime = other.lifetime;
    sortKey = other.sortKey;
    animationNames = other.animationNames;
    positionMin = other.positionMin;
    positionMax = other.positionMax;
    displacement = other.displacement;
    position = other.position;
    speedMin = other.speedMin;
    speedMax = other.speedMax;
    directionMin = other.directionMin;
    directionMax = other.directionMax;
    velocity = other.velocity;
    startVelocity = other.startVelocity;
    sizeMin = other.sizeMin;
    sizeMax = other.sizeMax;
    size = other.size;
    colourMin = other.colourMin;
    colourMax = other.colourMax;
    colour = other.colour;
    gravitationMin = other.gravitationMin;
    gravitationMax = other.gravitationMax;
    gravitation = other.gravitation;
    startGravitation = other.startGravitation;
    rotationMin = other.rotationMin;
    rotationMax = other.rotationMax;
    rotation = other.rotation;
    rotationSpeedMin = other.rotationSpeedMin;
    rotationSpeedMax = other.rotationSpeedMax;
    rotationSpeed = other.rotationSpeed;
    rotationCentreMin = other.rotationCentreMin;
    rotationCentreMax = other.rotationCentreMax;
    rotationCentre = other.rotationCentre;
    scaleCurve = other.scaleCurve;
    colourCurve = other.colourCurve;
    oneSizeFactor = other.oneSizeFactor;
    syncWithAnimation = other.syncWithAnimation;
    colourPerChannel = other.colourPerChannel;
    endWhenAnimationEnds = other.endWhenAnimationEnds;
}

SolPartikel *SolPartikel::clone() const { return new SolPartikel(*this); }

// The override wins over the flag without changing it, so setting it back to 0 brings the stored
// finished state into force again.
bool SolPartikel::isFinished() const
{
    if (finishOverride == 1)
        return true;
    if (finishOverride == -1)
        return false;
    return finished;
}

// The test for 0 avoids a division by zero. The result is not clamped: a life of 2 s reached at
// age 2.1 gives 1.05, so the last update can put the curves slightly past 1.
float SolPartikel::getLifeFraction() const { return lifetime == 0.0f ? 1.0f : age / lifetime; }

void SolPartikel::setPath(Vel3D::Spline *newPath, const int &mode)
{
    if (path && path != newPath)
        path->release();
    path = newPath;
    pathMode = mode;
}

void SolPartikel::start(const D3DXVECTOR2 &point, const D3DXVECTOR2 *direction)
{
    age = 0.0f;
    finished = false;
    float u = particleU();
    // Here u = 0 gives the maximum and u = 1 the minimum: from -4 to 4 with u = 0.25 the result is
    // 0.25 * -8 + 4 = 2. x and y have their own draws, so the spawn points fill the whole
    // rectangle.
    displacement.x = u * (positionMin.x - positionMax.x) + positionMax.x;
    u = particleU();
    displacement.y = u * (positionMin.y - positionMax.y) + positionMax.y;
    position = displacement + point;
    if (direction) {
        // Normalised, so the caller's vector gives just the heading; its length has no effect and
        // the speed comes from the range below.
        D3DXVec2Normalize(&velocity, direction);
    } else {
        const float degrees = rangeU(directionMin, directionMax);
        const float radians = degrees * 3.14159265358979323846f / 180.0f;
        velocity = D3DXVECTOR2(std::cos(radians), std::sin(radians));
    }
    velocity *= rangeU(speedMin, speedMax);
    // Kept because path mode 1 rebuilds the velocity from this value in each update.
    startVelocity = velocity;
    u = particleU();
    // One draw serves both axes, so the result lies on the line between the minimum and maximum
    // vectors, not anywhere in the rectangle they span.
    gravitation = D3DXVECTOR2((gravitationMax.x - gravitationMin.x) * u + gravitationMin.x,
                              (gravitationMax.y - gravitationMin.y) * u + gravitationMin.y);
    startGravitation = gravitation;
    if (oneSizeFactor) {
        // A shared factor keeps the proportions: from 10 x 20 to 20 x 40 with u = 0.5 the size is
        // 15 x 30. Separate draws could give 10 x 40.
        u = particleU();
        size = D3DXVECTOR2((sizeMax.x - sizeMin.x) * u + sizeMin.x, (sizeMax.y - sizeMin.y) * u + sizeMin.y);
    } else {
        size.x = rangeU(sizeMin.x, sizeMax.x);
        size.y = rangeU(sizeMin.y, sizeMax.y);
    }
    if (colourPerChannel) {
        colour.r = rangeU(colourMin.r, colourMax.r);
        colour.g = rangeU(colourMin.g, colourMax.g);
        colour.b = rangeU(colourMin.b, colourMax.b);
        colour.a = rangeU(colourMin.a, colourMax.a);
    } else {
        // One draw blends all four channels together, so the colour stays on the line between the
        // two limits; separate draws can mix hues that neither limit has.
        u = particleU();
        colour = D3DXCOLOR((colourMax.r - colourMin.r) * u + colourMin.r, (colourMax.g - colourMin.g) * u + colourMin.g,
                           (colourMax.b - colourMin.b) * u + colourMin.b, (colourMax.a - colourMin.a) * u + colourMin.a);
    }
    lifetime = rangeU(lifetimeMin, lifetimeMax);
    rotation = rangeU(rotationMin, rotationMax);
    rotationSpeed = rangeU(rotationSpeedMin, rotationSpeedMax);
    u = particleU();
    rotationCentre = D3DXVECTOR2((rotationCentreMax.x - rotationCentreMin.x) * u + rotationCentreMin.x,
                                 (rotationCentreMax.y - rotationCentreMin.y) * u + rotationCentreMin.y);
    scaleCurve.setPosition(0.0f);
    colourCurve.setPosition(0.0f);
    // With no names the animation copied from the template stays. With names it is released first,
    // so a name that is not found leaves none.
    if (!animationNames.empty()) {
        if (animation) {
            animation->release();
            animation = nullptr;
        }
        const auto i = static_cast<std::size_t>(particleRand()) % animationNames.size();
        if (Vel3D::Texture2DAnimation *found = Vel3D::TextureManager::getInstance().findAnimation(animationNames[i]))
            animation = found->clone();
    }
    if (!sound.empty())
        playSound(sound);
}

void SolPartikel::update(float dt)
{
    if (isFinished())
        return;
    if (animation)
        animation->update(static_cast<double>(dt));
    const int mode = path ? pathMode : -1;
    if (mode >= 0 && mode <= 2) {
        // age has not been advanced yet, so the path is sampled at the start of the step and the
        // first update after start sees distance 0. The curves below use the new age: with life 2,
        // age 0.5 and dt 0.1 the path is read at 0.25 and the curves at 0.3.
        const float distance = path->getLength() * getLifeFraction();
        const D3DXVECTOR3 at = path->getPoint(path->getParamAtDistance(distance)).position;
        const D3DXVECTOR2 q(at.x, at.y);
        if (mode == 0) {
            // The path gives absolute positions in this mode. The point passed to start no longer
            // counts after the first update; its random displacement still does.
            position = displacement + q;
        } else if (mode == 1) {
            // The path point is an offset to the start velocity. Since the velocity is rebuilt
            // each time, gravitation adds one step's worth and does not build up.
            velocity = startVelocity + q;
            velocity += gravitation * dt;
            position += velocity * dt;
        } else {
            gravitation = startGravitation + q;
            position += velocity * dt;
        }
    } else {
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest with gravitation 100 and dt 0.1, the velocity becomes 10 and the particle moves by
        // 1. A path mode outside 0 to 2 also ends up here.
        velocity += gravitation * dt;
        position += velocity * dt;
    }
    rotation += rotationSpeed * dt;
    age += dt;
    const float life = getLifeFraction();
    scaleCurve.setPosition(life);
    colourCurve.setPosition(life);
    // A negative lifetime does not end by age; a lifetime of 0 ends in the first update.
    if (lifetime >= 0.0f && age >= lifetime)
        finished = true;
}

D3DXCOLOR SolPartikel::getCurrentColour() const
{
    const D3DXCOLOR &f = colourCurve.segment.value;
    return D3DXCOLOR(colour.r * f.r, colour.g * f.g, colour.b * f.b, colour.a * f.a);
}

D3DXVECTOR2 SolPartikel::getCurrentSize() const
{
    const D3DXVECTOR2 &f = scaleCurve.segment.value;
    return D3DXVECTOR2(size.x * f.x, size.y * f.y);
}

void SolPartikel::addToRenderList(RenderList &list) { list.add(this, sortKey); }

TableBounds SolPartikel::getBounds()
{
    TableBounds bounds;
    bounds.left = position.x;
    bounds.top = position.y;
    bounds.right = position.x + size.x;
    bounds.bottom = position.y + size.y;
    bounds.rotation = rotation;
    bounds.pivot = rotationCentre;
    return bounds;
}

// Zoom multiplies the size already scaled by the curve: a size of 20 x 10 at curve factor 1.5 and
// zoom 2 is drawn as 60 x 30. Without a camera, group 0 uses its table coordinates unchanged.
Vel3D::SpriteDrawParams SolPartikel::getDrawPlacement(const RenderContext &context) const
{
    D3DXVECTOR2 at = position;
    D3DXVECTOR2 extent = getCurrentSize();
    if (group == 0) {
        // Through the camera as the table's objects are, so that an effect
        // stays on its card at any zoom.
        if (context.camera) {
            at = context.camera->tableToScreen(position);
            extent *= context.camera->getZoom();
        }
    } else {
        at += context.shift;
    }
    return Vel3D::SpriteDrawParams(at, extent, rotation, rotationCentre,
                                   Vel3D::SpriteDrawParams::CENTRE_RELATIVE |
                                       Vel3D::SpriteDrawParams::POSITION_AT_CENTRE);
}

Vel3D::Texture2D *SolPartikel::getTexture() const
{
    return animation ? animation->getCurrentFrame().getTexture() : nullptr;
}

void SolPartikel::render(const RenderContext &context)
{
    if (!animation || !context.sprite)
        return;
    const Vel3D::AnimationFrame &frame = animation->getCurrentFrame();
    // A frame can lack a texture even though the animation exists, so both are tested before
    // drawing.
    if (!frame.getTexture())
        return;
    const std::uint32_t argb = getCurrentColour().toARGB();
    const platform::RECT source = frame.getTextureRect();
    context.sprite->DrawTextureParams(frame.getTexture(), &source, getDrawPlacement(context), Vel3D::SDP_SCALE,
                                      Vel3D::SDP_SCALE, argb);
}

} // namespace Solitaire
