// What the sound system needs of the engine above it: window activity and
// the clock's real-time step. The engine hands its host to
// OALSound::setHost; tests and tools bring their own.
#pragma once

#include "signals/sigslot.h"

namespace Vel3DNew {

class SoundHost {
public:
    virtual ~SoundHost() = default;
    // Emitted with true when the application window becomes active, false
    // when it stops being active.
    virtual sigslot::signal1<const bool &> &activitySignal() = 0;
    virtual bool isActive() const = 0;
    // The clock's last real-time step in seconds (a paused game clock does
    // not stop it).
    virtual double getRealTimeStep() const = 0;
};

} // namespace Vel3DNew
