// Particle effects started by the card table.
//
// The card table names an effect by the current card set's emitter key
// (MOVE_EMITTER, MOVED_EMITTER, REMOVEPOINTS_EMITTER, ...) and does not link
// the particle system itself: the game hands it a spawner with
// setParticleSpawner (normally the particle manager's spawnOn and
// spawnAlongPath). Without a spawner, or for an emitter the data lacks,
// nothing starts and spawnOn answers 0.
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
    // Starts the emitter and sends it between two screen points.
    virtual void spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to,
                                float amplitude, std::int32_t pathMode) = 0;
};

// Replaces the spawner (not owned; null removes it).
void setParticleSpawner(ParticleSpawner *spawner);

// The current card set's emitter of the key, started on the object.
std::uint32_t spawnParticleOn(const wchar_t *emitterKey, RenderObjekt &object, bool keepAlive = false);
// Lets a kept effect finish; 0 does nothing.
void finishParticle(std::uint32_t handle);
// The current card set's emitter of the key, sent from one screen point to
// another (amplitude 0.25, path mode 2 as the table's point effects use).
void spawnParticleAlongPath(const wchar_t *emitterKey, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to);
// An effect played at a screen point: sent along the path from the point to
// itself.
inline void spawnParticleAt(const wchar_t *emitterKey, const D3DXVECTOR2 &point)
{
    spawnParticleAlongPath(emitterKey, point, point);
}

} // namespace Solitaire
