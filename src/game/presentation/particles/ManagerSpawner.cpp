/*
 * Passes the table's effect requests on to the particle manager and hands out numbers instead of
 * emitter pointers. A kept emitter's number leads through m_kept back to the reference that finish
 * or the destructor gives up.
 */
#include "game/presentation/particles/ManagerSpawner.h"

#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

namespace Solitaire {

ManagerSpawner::~ManagerSpawner()
{
    for (auto &[handle, emitter] : m_kept) {
        emitter->setFinishOverride(1);
        emitter->release();
    }
}

std::uint32_t ManagerSpawner::spawnOn(const std::wstring &emitter, RenderObjekt &object, bool keepAlive)
{
    SolPartikelEmitter *started = PartikelManager::getInstance().spawnOn(emitter, &object);
    if (!started)
        return 0;
    // The number advances for unkept emitters too, and the wrap skips 0 because 0 means nothing
    // was started.
    const std::uint32_t handle = m_next++;
    if (m_next == 0)
        m_next = 1;
    if (keepAlive) {
        started->addRef();
        started->setFinishOverride(-1);
        m_kept[handle] = started;
    }
    return handle;
}

void ManagerSpawner::finish(std::uint32_t handle)
{
    // An unkept, already finished or zero handle is simply not found.
    const auto found = m_kept.find(handle);
    if (found == m_kept.end())
        return;
    found->second->setFinishOverride(1);
    found->second->release();
    m_kept.erase(found);
}

void ManagerSpawner::spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to,
                                    float amplitude, std::int32_t halfWaves)
{
    PartikelManager::getInstance().spawnAlongPath(emitter, from, to, amplitude, halfWaves);
}

} // namespace Solitaire
