/*
 * Keeps the process-wide texture defaults, built on first use, and lets a TexInitParams record
 * overwrite them.
 */
#include "engine/graphics/TexInitParams.h"

#include "platform/TickSource.h"

namespace Vel3D {

TextureSettings &TextureSettings::get()
{
    static TextureSettings settings{false, false, false, 5000, platform::getTickCount()};
    return settings;
}

void TextureSettings::reset() { get() = TextureSettings{false, false, false, 5000, platform::getTickCount()}; }

void TexInitParams::apply() const
{
    TextureSettings &s = TextureSettings::get();
    s.suspendOnCreate = suspendOnCreate;
    s.suspendOnLoad = suspendOnLoad;
    s.autoSuspendDefault = overrideAutoSuspend;
    s.autoSuspendTimeDefault = autoSuspendTime;
    // A tickCount of -1 means the present tick count; another value, 0 included, is taken as the
    // clock itself.
    s.textureClock = tickCount == -1 ? platform::getTickCount() : static_cast<std::uint32_t>(tickCount);
}

} // namespace Vel3D
