// Records what the device interface announces, as short texts in order.
#pragma once

#include "engine/graphics/device/D3DInterface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace graphicstest {

// Connects to the device's signals on construction and appends one text for each announcement
// except the countdown, so a test can compare a whole sequence at once. The has_slots base
// disconnects the handlers when the recorder goes.
struct DeviceSignals : sigslot::has_slots<> {
    std::vector<std::string> calls;
    // Kept apart from the calls so that countdown ticks do not disturb the compared sequence.
    std::vector<float> secondsLeft;

    explicit DeviceSignals(Vel3D::D3DInterface &d)
    {
        d.deviceLost.connect(this, &DeviceSignals::lost);
        d.deviceReset.connect(this, &DeviceSignals::reset);
        d.deviceCreated.connect(this, &DeviceSignals::created);
        d.displayModeChanged.connect(this, &DeviceSignals::modeChanged);
        d.backBufferResized.connect(this, &DeviceSignals::resized);
        d.displayModeDegraded.connect(this, &DeviceSignals::degraded);
        d.modeChangePending.connect(this, &DeviceSignals::pending);
        d.modeChangeConfirmed.connect(this, &DeviceSignals::confirmed);
        d.modeChangeSecondsLeft.connect(this, &DeviceSignals::left);
    }
    // The calls since the last take.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty list also clears the record, so the next take starts afresh.
        out.swap(calls);
        return out;
    }

    void lost() { calls.push_back("lost"); }
    void reset() { calls.push_back("reset"); }
    void created() { calls.push_back("created"); }
    void modeChanged(const Vel3D::D3DDISPLAYMODE &m)
    {
        // A 1024x768 mode at 60 gives "mode 1024x768@60". appliedChange builds the same form, so
        // the two must change together.
        calls.push_back("mode " + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "@" +
                        std::to_string(m.RefreshRate));
    }
    void resized(const unsigned &w, const unsigned &h)
    {
        calls.push_back("resized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void degraded() { calls.push_back("degraded"); }
    void pending() { calls.push_back("pending"); }
    void confirmed(const bool &kept) { calls.push_back(kept ? "kept" : "reverted"); }
    void left(const float &s) { secondsLeft.push_back(s); }
};

// The signals of one applied change to a mode.
inline std::vector<std::string> appliedChange(const std::string &size, const std::string &rate)
{
    // The order matters to a comparison: the new size is announced before the mode. Size "800x600"
    // and rate "60" give "resized 800x600", then "mode 800x600@60".
    return {"lost", "reset", "resized " + size, "mode " + size + "@" + rate};
}

} // namespace graphicstest
