// The texture clock's maintenance: the once-a-second signal on which
// textures with automatic suspension check their last use, and the step of
// the game's update that drives it.
//
// The signal is process-wide and lives as long as the process (textures
// anywhere may be connected to it); the engine offers it as
// Vel3DEngine::maintenance. The game's update calls
// TextureMaintenance::update with the real-time step: the texture clock
// (TexInitParams.h) moves on by the step's whole milliseconds, and the
// signal fires when more than 1.0 s has gathered since it last fired (the
// excess is dropped).
//
// A resumed texture steps the engine's clock twice so the time spent
// rebuilding it does not reach the game as one long step; the engine
// registers its clock with setTextureTimer.
#pragma once

#include "signals/sigslot.h"

namespace Vel3D {

class PerfTimer;

sigslot::signal0<> &textureMaintenanceSignal();

class TextureMaintenance {
public:
    void update(const double &realDelta);
    double getAccumulator() const { return m_accumulator; }

private:
    double m_accumulator = 0.0;
};

// The engine's clock, stepped after each resume (null: none).
void setTextureTimer(PerfTimer *timer);
PerfTimer *getTextureTimer();

} // namespace Vel3D
