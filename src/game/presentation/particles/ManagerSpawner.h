// The card table's particle spawner backed by the particle manager: the
// table's effects start as emitters of the particle files.
//
// spawnOn starts the emitter on the object; with keep-alive the spawner
// holds a reference and the emitter lives (finish override -1) until finish
// lets it end (override 1) and releases it. spawnAlongPath sends the emitter
// along a wave path between two screen points, the int being the path's
// half waves. The spawner releases what it still holds when it goes.
// Install it with setParticleSpawner (not owned there).
#pragma once

#include "game/presentation/table/TableParticles.h"

#include <cstdint>
#include <map>

namespace Solitaire {

class SolPartikelEmitter;

class ManagerSpawner : public ParticleSpawner {
public:
    ManagerSpawner() = default;
    ~ManagerSpawner() override;
    ManagerSpawner(const ManagerSpawner &) = delete;
    ManagerSpawner &operator=(const ManagerSpawner &) = delete;

    std::uint32_t spawnOn(const std::wstring &emitter, RenderObjekt &object, bool keepAlive) override;
    void finish(std::uint32_t handle) override;
    void spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to, float amplitude,
                        std::int32_t halfWaves) override;

    std::size_t keptCount() const { return m_kept.size(); }

private:
    std::uint32_t m_next = 1;
    std::map<std::uint32_t, SolPartikelEmitter *> m_kept;
};

} // namespace Solitaire
