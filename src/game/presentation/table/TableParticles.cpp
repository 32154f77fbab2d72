/*
 * Passes the table's effect requests to a single shared spawner pointer, turning the emitter key
 * into an emitter name at the moment of each start, so an effect uses the card set current then.
 */
#include "game/presentation/table/TableParticles.h"

#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

namespace {

ParticleSpawner *&spawnerSlot()
{
    static ParticleSpawner *spawner = nullptr;
    return spawner;
}

std::wstring emitterName(const std::wstring &key)
{
    // Without a card set the key itself serves as the emitter name.
    const Kartenset *set = StyleManager::getInstance().getKartenset();
    return set ? set->getEmitterName(key) : key;
}

} // namespace

void setParticleSpawner(ParticleSpawner *spawner) { spawnerSlot() = spawner; }

std::uint32_t spawnParticleOn(const std::wstring &emitterKey, RenderObjekt &object, bool keepAlive)
{
    ParticleSpawner *spawner = spawnerSlot();
    return spawner ? spawner->spawnOn(emitterName(emitterKey), object, keepAlive) : 0;
}

void finishParticle(std::uint32_t handle)
{
    // Once the spawner is removed, a handle it gave out is ignored here.
    if (handle != 0 && spawnerSlot())
        spawnerSlot()->finish(handle);
}

void spawnParticleAlongPath(const std::wstring &emitterKey, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to)
{
    if (ParticleSpawner *spawner = spawnerSlot())
        spawner->spawnAlongPath(emitterName(emitterKey), from, to, 0.25f, 2);
}

} // namespace Solitaire
