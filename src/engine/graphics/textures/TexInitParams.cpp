/*
 * Moves the texture settings between a configuration node and the process-wide record. load()
 * fills a TexInitParams from the node's attributes, apply() copies it into the one TextureSettings
 * object, and save() writes the attributes back. Loading alone changes nothing in that object, so
 * apply() has to follow.
 */
#include "engine/graphics/textures/TexInitParams.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "platform/base/TickSource.h"

namespace Vel3D {

TextureSettings &TextureSettings::get()
{
    // Built on the first call, so the clock starts at the tick count of that call. The values are
    // positional and must follow the order of the fields.
    static TextureSettings settings{false, false, false, 5000, platform::getTickCount()};
    return settings;
}

// Assigns into the same object, so references obtained from get() stay valid.
void TextureSettings::reset() { get() = TextureSettings{false, false, false, 5000, platform::getTickCount()}; }

bool TexInitParams::load(const XMLNode &node)
{
    readBool(node, L"SUSPEND_ON_TEX_CREATE", suspendOnCreate);
    readBool(node, L"SUSPEND_ON_TEX_LOAD", suspendOnLoad);
    readBool(node, L"OVERRIDE_AUTO_SUSPEND", overrideAutoSuspend);
    readUnsigned(node, L"OVERRIDE_AUTO_SUSPEND_TIME", autoSuspendTime);
    // The cast keeps the 32 bits: 0xFFFFFFFF becomes -1, which apply() takes as a request for the
    // system's tick count.
    if (std::uint32_t ticks = 0; readUnsigned(node, L"ACTUAL_TICKCOUNT", ticks))
        tickCount = static_cast<std::int32_t>(ticks);
    return true;
}

bool TexInitParams::save(XMLNode &node) const
{
    node.addAttribute(new XMLAttribute(L"SUSPEND_ON_TEX_CREATE", suspendOnCreate));
    node.addAttribute(new XMLAttribute(L"SUSPEND_ON_TEX_LOAD", suspendOnLoad));
    node.addAttribute(new XMLAttribute(L"OVERRIDE_AUTO_SUSPEND", overrideAutoSuspend));
    node.addAttribute(new XMLAttribute(L"OVERRIDE_AUTO_SUSPEND_TIME", static_cast<int>(autoSuspendTime)));
    node.addAttribute(new XMLAttribute(L"ACTUAL_TICKCOUNT", static_cast<int>(tickCount)));
    return true;
}

void TexInitParams::apply() const
{
    TextureSettings &s = TextureSettings::get();
    s.suspendOnCreate = suspendOnCreate;
    s.suspendOnLoad = suspendOnLoad;
    s.autoSuspendDefault = overrideAutoSuspend;
    s.autoSuspendTimeDefault = autoSuspendTime;
    // Negative counts other than -1 go back to their unsigned value: -2 gives 4294967294.
    s.textureClock = tickCount == -1 ? platform::getTickCount() : static_cast<std::uint32_t>(tickCount);
}

} // namespace Vel3D
