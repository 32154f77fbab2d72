// The program's start and end around the engine: command line, user data
// folder, "config.cfg", window, intro video, engine init, the game, and
// "config.cfg" written back (also after a failed start).
//
// runProgram is the entry point's sequence; the program hands it the
// factory of its settings object and the game's part (construct the game,
// run the main loop, destroy the game), which returns the exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vel3D {

class UserGlobals;
class Vel3DEngine;
class VelEngineParams;

struct StartUpHooks {
    // The settings object handed to the engine (owned by it from then on).
    std::function<UserGlobals *()> createUserGlobals;
    // Work the program starts on threads of its own before the video system
    // starts (the search order of the files is set up by then).
    std::function<void()> beforeVideo;
    // The game's life: by default just the main loop.
    std::function<std::uint32_t(Vel3DEngine &)> playGame;
};

// The settings used when "config.cfg" cannot be read: 1024 x 768 at 75 Hz,
// full screen, textures suspended on load with automatic suspension.
void applyConfigDefaults(VelEngineParams &params);
// The settings every start forces, whatever the file said.
void applyForcedSettings(VelEngineParams &params);

// The path of "config.cfg" in the user data folder.
std::wstring configPath();

// Runs the program; returns its exit code (-1 when the start failed).
int runProgram(const std::string &commandLine, const StartUpHooks &hooks);

} // namespace Vel3D
