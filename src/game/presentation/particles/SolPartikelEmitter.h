// An emitter: a particle that spawns particles (or other emitters) while it
// lives, from a list of entries that say which template, when and how
// often.
//
// An emitter uses one spawn slot per 1 / particles-per-second of its
// enabled, unfinished life; a slot picks one of the entries allowed at the
// current fraction of its life by weight and spawns a clone of that
// template: on the visible pixels of the object it was spawned on, of the
// window it is attached to, or at its own position. The spawn multiplier
// thins the slots that really create something without changing the
// emitter's timing. With a maximum count the emitter finishes once it has
// used that many slots.
//
// Ownership: as SolPartikel; the emitter owns its entries and holds one
// reference to the object and to the window it spawns on. Spawned clones go
// to the particle manager's running lists.
//
// Data cannot stall a frame: a file's rate is held to kMaxParticlesPerSecond
// (reported); one update uses at most kMaxSlotsPerUpdate slots, and none once
// the manager's running objects or spawns of this update are at their
// budget (the slots the time would have used still count, the rest of the
// time is dropped). A slot whose object would take the running paths past
// their budget creates nothing (PartikelManager.h).
#pragma once

#include "game/presentation/particles/PartikelEintrag.h"
#include "game/presentation/particles/SolPartikel.h"

#include "engine/core/diagnostics/DataWarning.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vel3D {
class GUIWindow;
} // namespace Vel3D

namespace Solitaire {

class SolPartikelEmitter : public SolPartikel {
public:
    static constexpr int kMaxSlotsPerUpdate = 1000;
    // The highest rate a file may ask for: far above any effect of the game,
    // as many slots as one update may use in a sixtieth of a second.
    static constexpr float kMaxParticlesPerSecond = 60000.0f;

    SolPartikelEmitter() = default;
    // A template read from an EMITTER_VORLAGE element.
    explicit SolPartikelEmitter(const Vel3D::XMLNode &node);
    SolPartikelEmitter(const SolPartikelEmitter &other);
    ~SolPartikelEmitter() override;

    void load(const Vel3D::XMLNode &node) override;
    void copyFrom(const SolPartikelEmitter &other);
    SolPartikel *clone() const override;
    void update(float dt) override;
    void start(const D3DXVECTOR2 &point, const D3DXVECTOR2 *direction = nullptr) override;

    // While false the emitter is frozen (no movement, ageing or spawning).
    void setEnabled(const bool &value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // Particles start on the object's visible pixels (a reference is held).
    void setSpawnedOn(RenderObjekt *object);
    RenderObjekt *getSpawnedOn() const { return spawnedOn; }
    // Particles start on the window's visible pixels (a reference is held).
    void attachToWindow(Vel3D::GUIWindow *window);
    Vel3D::GUIWindow *getAttachedWindow() const { return attachedWindow; }

    // The entries allowed at the current fraction of the life, with their
    // cumulative shares.
    void rebuildCandidates();
    // One spawn slot; `real` false uses the slot without creating anything.
    // False when a budget of the running effects kept a real slot from
    // creating its object.
    bool spawnOne(bool real);
    // Where the template was read (shared by its clones); null for an
    // emitter not read from a file.
    const Vel3D::DataPlace *getSourcePlace() const { return sourcePlace.get(); }

    std::vector<PartikelEintrag> entries;
    std::vector<PartikelEintrag *> candidates;
    std::int32_t maxCountMin = -1, maxCountMax = -1;
    std::uint32_t maxCount = 0xFFFFFFFFu;
    std::uint32_t spawnedCount = 0;
    float ppsMin = 1.0f, ppsMax = 1.0f;
    float particlesPerSecond = 1.0f;
    bool enabled = true;
    float spawnAccumulator = 0.0f;
    float realSpawnAccumulator = 0.0f;
    float spawnMultiplier = 1.0f;

private:
    // The values an emitter adds to a particle's.
    void copyEmitterValues(const SolPartikelEmitter &other);
    // Where a clone starts: on the object, the window or at the emitter.
    void place(SolPartikel &clone, const PartikelEintrag &entry, const D3DXVECTOR2 &circleDirection);
    void placeOnObject(SolPartikel &clone, const PartikelEintrag &entry);
    void placeOnWindow(SolPartikel &clone, const PartikelEintrag &entry);

    RenderObjekt *spawnedOn = nullptr;
    Vel3D::GUIWindow *attachedWindow = nullptr;
    std::shared_ptr<const Vel3D::DataPlace> sourcePlace;
};

} // namespace Solitaire
