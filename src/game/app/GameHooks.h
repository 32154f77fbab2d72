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

// Starts decoding the pictures of the loading screen ("data\GUI\Loadscreen.gui"
// and the texture lists it names) on a thread of their own, so that the
// first loading frame finds them decoded. The files are read and parsed
// here, once: the loading screen's own load takes what was parsed (and
// reports what cannot be read).
void decodeLoadingPicturesAhead();

} // namespace Solitaire
