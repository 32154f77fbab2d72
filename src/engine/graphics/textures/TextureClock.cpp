#include "engine/graphics/textures/TextureClock.h"

#include "engine/graphics/textures/TexInitParams.h"

namespace Vel3D {

namespace {

PerfTimer *g_timer = nullptr;

} // namespace

sigslot::signal0<> &textureMaintenanceSignal()
{
    // Never destroyed: textures in static registries may still be connected
    // while the process ends.
    static auto *signal = new sigslot::signal0<>();
    return *signal;
}

void TextureMaintenance::update(const double &realDelta)
{
    m_accumulator += realDelta;
    TextureSettings::get().textureClock += static_cast<std::uint32_t>(realDelta * 1000.0);
    if (m_accumulator > 1.0) {
        textureMaintenanceSignal()();
        m_accumulator = 0.0;
    }
}

void setTextureTimer(PerfTimer *timer) { g_timer = timer; }

PerfTimer *getTextureTimer() { return g_timer; }

} // namespace Vel3D
