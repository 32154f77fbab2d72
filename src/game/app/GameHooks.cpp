#include "game/app/GameHooks.h"

#include "game/presentation/VelGlobals.h"

namespace Solitaire {

Vel3D::UserGlobals *createGameSettings()
{
    auto *globals = new VelGlobals();
    globals->setGodCount(4);
    return globals;
}

} // namespace Solitaire
