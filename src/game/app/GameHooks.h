// What the program hands its start (Vel3D::runProgram) besides its game
// part: the settings object the engine owns, made as the game needs it.
// Shared by the program and the tools that run its real start.
#pragma once

namespace Vel3D {
class UserGlobals;
}

namespace Solitaire {

// A new settings object (VelGlobals) with the game's four gods; the caller
// hands it to the engine, which owns it.
Vel3D::UserGlobals *createGameSettings();

} // namespace Solitaire
