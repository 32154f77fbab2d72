/*
 * Loads the game's particle files, connects the table's effect requests to them and moves the
 * running effects on frame by frame. The constructor and destructor set and clear a spawner and a
 * manager shared by the whole program, so two of these must not live at once.
 */
#include "TableEffects.h"

#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/table/TableParticles.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace solcli {

TableEffects::TableEffects(Solitaire::Kartenmanager &table)
{
    Solitaire::PartikelManager::getInstance().loadGameFiles();
    Solitaire::setParticleSpawner(&m_spawner);
    m_presenter = std::make_unique<Solitaire::TablePresenter>(table);
}

TableEffects::~TableEffects()
{
    // Taken down in reverse: presenter, spawner, then manager.
    m_presenter.reset();
    Solitaire::setParticleSpawner(nullptr);
    Solitaire::PartikelManager::destroyInstance();
}

bool TableEffects::start(const std::string &request, std::string &error)
{
    const std::size_t at = request.rfind('@');
    float x = 0.0f, y = 0.0f;
    char rest = 0;
    // The last %c catches leftovers: 3,4 fills two fields, but 3,4x fills three and is refused.
    if (at == std::string::npos || at == 0 ||
        std::sscanf(request.c_str() + at + 1, "%f,%f%c", &x, &y, &rest) != 2 || !std::isfinite(x) || !std::isfinite(y)) {
        error = std::string("--effect takes NAME@X,Y, not ").append(request);
        return false;
    }
    const std::string name = request.substr(0, at);
    if (!Solitaire::PartikelManager::getInstance().spawnAt(platform::utf8ToUtf16(name), D3DXVECTOR2(x, y))) {
        error = std::string("no particle file defines the effect ").append(name);
        return false;
    }
    return true;
}

void TableEffects::advance(float seconds)
{
    constexpr float kFrame = 1.0f / 60.0f;
    Solitaire::PartikelManager &manager = Solitaire::PartikelManager::getInstance();
    // 0.04 s runs as 1/60, 1/60 and about 0.0067 s; the small limit ignores rounding remains.
    for (float left = seconds; left > 1e-6f; left -= kFrame)
        manager.update(std::min(left, kFrame));
}

} // namespace solcli
