// Particle effects of the card table.
//
// The table names an effect by the current card set's emitter key
// (MOVE_EMITTER, MOVED_EMITTER, REMOVEPOINTS_EMITTER, ...); what starts it is
// the spawner the game hands in with setParticleSpawner (normally the
// particle manager's spawnOn and spawnAlongPath). Without a spawner, or for
// an emitter the data lacks, nothing starts and spawnParticleOn answers 0.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>

namespace Solitaire {

class RenderObjekt;

class ParticleSpawner {
public:
    virtual ~ParticleSpawner() = default;
    // Starts the emitter on the object; a handle to keep it alive (0: none
    // started). keepAlive holds it until finish.
    virtual std::uint32_t spawnOn(const std::wstring &emitter, RenderObjekt &object, bool keepAlive) = 0;
    // Lets a kept effect finish and forgets the handle.
    virtual void finish(std::uint32_t handle) = 0;
    // Starts the emitter and sends it between two screen points along a
    // wave of that amplitude (a fraction of the way) and number of half
    // waves.
    virtual void spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to,
                                float amplitude, std::int32_t halfWaves) = 0;
};

// Replaces the spawner (not owned; null removes it).
void setParticleSpawner(ParticleSpawner *spawner);

// The current card set's emitter of the key, started on the object.
std::uint32_t spawnParticleOn(const std::wstring &emitterKey, RenderObjekt &object, bool keepAlive = false);
// Lets a kept effect finish; 0 does nothing.
void finishParticle(std::uint32_t handle);
// The current card set's emitter of the key, sent from one screen point to
// another (amplitude 0.25, two half waves, as the table's point effects
// use).
void spawnParticleAlongPath(const std::wstring &emitterKey, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to);

} // namespace Solitaire
