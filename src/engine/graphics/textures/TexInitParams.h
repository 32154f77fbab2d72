// The texture settings: the record of the node TEXINITPARAMS of "config.cfg"
// and the process-wide settings every texture constructor reads.
//
// TexInitParams is held by value in the engine's parameter block; apply()
// copies it into the process-wide TextureSettings (first of the device steps
// of engine init). The texture clock is the time base of the textures'
// last-use stamps.
#pragma once

#include <cstdint>

namespace Vel3D {

class XMLNode;

struct TextureSettings {
    bool suspendOnCreate = false;
    bool suspendOnLoad = false;
    bool autoSuspendDefault = false;
    std::uint32_t autoSuspendTimeDefault = 5000;
    std::uint32_t textureClock = 0;

    static TextureSettings &get();
    // For tests: back to the values at program start.
    static void reset();
};

class TexInitParams {
public:
    bool suspendOnLoad = false;       // SUSPEND_ON_TEX_LOAD
    bool suspendOnCreate = false;     // SUSPEND_ON_TEX_CREATE
    bool overrideAutoSuspend = false; // OVERRIDE_AUTO_SUSPEND
    std::uint32_t autoSuspendTime = 5000; // OVERRIDE_AUTO_SUSPEND_TIME
    std::int32_t tickCount = -1;      // ACTUAL_TICKCOUNT

    // The attributes of TEXINITPARAMS, each read only when present; always true.
    bool load(const XMLNode &node);
    // Appends the five attributes in the same order; always true.
    bool save(XMLNode &node) const;
    // Hands the settings to the textures; the clock takes the tick count, or
    // the system's tick count when it is -1.
    void apply() const;
};

} // namespace Vel3D
