// One particle of an effect: a small animated picture that starts at a
// point with random values drawn from its ranges, moves, turns, fades and
// scales over its life and then finishes.
//
// One class serves as template and as running particle. A template is read
// from a PARTIKEL_VORLAGE element (its ranges, curves and animation names)
// and registered with the particle manager; a running particle is a clone of
// a template, started at a point (start draws its state from the ranges) and
// advanced by update until it is finished. Colour and scale curves are
// evaluated at age / lifetime, so their durations are fractions of the life.
//
// Ownership: a named, reference-counted object (the creator holds the first
// reference). A particle holds one reference to its path, which is never
// changed once set (clones share it), and owns its animation (a clone of a
// registered one); it releases both when they are replaced or it goes.
// Random draws use the engine's KISS generator (u) and the runtime-style
// generator (the animation choice), in a fixed order, so a sequence of
// spawns is the same in every run from the same generator states.
//
// Nothing fails: a particle without an animation is updated but draws
// nothing; an animation name that names nothing leaves it without one.
#pragma once

#include "engine/core/math/MultiInterpolation.h"
#include "game/presentation/style/RenderObjekt.h"
#include "platform/base/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {
class Spline;
class Texture2D;
class Texture2DAnimation;
struct SpriteDrawParams;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class RenderContext;

using ParticleColourCurve = Vel3D::MultiInterpolation<D3DXCOLOR, float>;
using ParticleScaleCurve = Vel3D::MultiInterpolation<D3DXVECTOR2, float>;

class SolPartikel : public RenderObjekt {
public:
    // A template with the defaults (lifetime 0, size 0, white, one spawn
    // at the point).
    SolPartikel();
    // A template read from a PARTIKEL_VORLAGE element (what it does not
    // understand is reported with file, line and element).
    explicit SolPartikel(const Vel3D::XMLNode &node);
    // The name and user data (new identifier, count 1) and every value.
    SolPartikel(const SolPartikel &other);
    SolPartikel &operator=(const SolPartikel &) = delete;
    ~SolPartikel() override;

    // Particles and emitters take their memory from SpareBlocks::particles()
    // and give it back there.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);

    // Reads the particle keys; a key that is missing keeps its value.
    void load(const Vel3D::XMLNode &node) override;
    // Every particle value of the other (the path shared, the animation
    // copied).
    void copyFrom(const SolPartikel &other);

    // Queues the particle with its sort key (no other test).
    void addToRenderList(RenderList &list) override;
    // The placement at its position with its start size, rotation and
    // rotation centre, as table bounds.
    TableBounds getBounds() override;
    float getSortKey() override { return sortKey; }
    // Draws the current frame of the animation (nothing without one).
    void render(const RenderContext &context) override;
    // The placement render uses: position and size through the camera for
    // group 0 (the table point on the screen, the size times the zoom),
    // shifted by the context for any other group.
    Vel3D::SpriteDrawParams getDrawPlacement(const RenderContext &context) const;
    // The texture of the current frame (null without an animation).
    Vel3D::Texture2D *getTexture() const;

    virtual SolPartikel *clone() const;
    // Moves and ages the particle by dt seconds.
    virtual void update(float dt);
    // A new path (the caller's reference passes; the old one is released)
    // and its mode.
    virtual void setPath(Vel3D::Spline *newPath, const int &mode);
    // Draws the state from the ranges and starts at the point; with a
    // direction the particle moves along it.
    virtual void start(const D3DXVECTOR2 &point, const D3DXVECTOR2 *direction = nullptr);
    virtual void setFinished(bool value) { finished = value; }
    virtual bool isFinished() const;
    virtual void setPosition(const D3DXVECTOR2 &point) { position = point; }

    // 1 finishes the particle now, -1 keeps it alive, 0 leaves it to its life.
    void setFinishOverride(const std::int8_t &value) { finishOverride = value; }
    std::int8_t getFinishOverride() const { return finishOverride; }
    // The current values of the curves.
    D3DXCOLOR getCurrentColour() const;
    D3DXVECTOR2 getCurrentSize() const;
    // Age / lifetime as the curves and entry windows use it (1 for a life
    // of 0).
    float getLifeFraction() const;

    // Template values (ranges) and running state, in the order of the
    // particle files' description.
    std::int32_t group = 0;
    std::vector<std::wstring> animationNames;
    Vel3D::Texture2DAnimation *animation = nullptr;
    bool syncWithAnimation = true;
    bool endWhenAnimationEnds = false;
    D3DXVECTOR2 positionMin{0, 0}, positionMax{0, 0};
    D3DXVECTOR2 displacement{0, 0};
    D3DXVECTOR2 position{0, 0};
    float speedMin = 0, speedMax = 0;
    float directionMin = 0, directionMax = 0;
    D3DXVECTOR2 velocity{0, 0};
    D3DXVECTOR2 startVelocity{0, 0};
    D3DXVECTOR2 sizeMin{0, 0}, sizeMax{0, 0};
    D3DXVECTOR2 size{0, 0};
    bool oneSizeFactor = true;
    ParticleScaleCurve scaleCurve;
    D3DXCOLOR colourMin{1, 1, 1, 1}, colourMax{1, 1, 1, 1};
    bool colourPerChannel = true;
    D3DXCOLOR colour{1, 1, 1, 1};
    ParticleColourCurve colourCurve;
    D3DXVECTOR2 gravitationMin{0, 0}, gravitationMax{0, 0};
    D3DXVECTOR2 gravitation{0, 0};
    D3DXVECTOR2 startGravitation{0, 0};
    float rotationMin = 0, rotationMax = 0;
    float rotation = 0;
    float rotationSpeedMin = 0, rotationSpeedMax = 0;
    float rotationSpeed = 0;
    D3DXVECTOR2 rotationCentreMin{0.5f, 0.5f}, rotationCentreMax{0.5f, 0.5f};
    D3DXVECTOR2 rotationCentre{0.5f, 0.5f};
    float age = 0;
    float lifetimeMin = 0, lifetimeMax = 0;
    float lifetime = 0;
    bool finished = false;
    std::int8_t finishOverride = 0;
    float sortKey = kDefaultSortKey;
    Vel3D::Spline *path = nullptr;
    std::int32_t pathMode = 0;
    std::wstring sound;

protected:
    // Reads the particle keys of the element (shared with the emitter, whose
    // VORLAGE first names an emitter template).
    void loadParticleKeys(const Vel3D::XMLNode &node);
    // The names an element of this kind may hold (for the report of unknown
    // ones).
    static const std::vector<std::wstring_view> &particleAttributeNames();
    static const std::vector<std::wstring_view> &particleChildNames();
};

} // namespace Solitaire
