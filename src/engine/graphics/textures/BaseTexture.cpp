/*
 * Runs the suspend and resume cycle of a texture and its signal connections. The maintenance
 * signal calls checkAutoSuspend, which measures the time since the last stamp and may call
 * suspend; suspend and resume keep the flag and leave the device work to the onSuspend and
 * onResume overrides. Textures of the default pool are also tied to the device's loss and reset
 * signals through applyPoolRule.
 */
#include "engine/graphics/textures/BaseTexture.h"

#include "engine/core/app/PerfTimer.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/TextureClock.h"
#include "platform/gl/Direct3DTexture.h"

namespace Vel3D {

BaseTexture::BaseTexture()
    : m_suspended(TextureSettings::get().suspendOnCreate),
      m_autoSuspendTime(TextureSettings::get().autoSuspendTimeDefault), m_lastUse(TextureSettings::get().textureClock)
{
    setAutoSuspend(TextureSettings::get().autoSuspendDefault, 0xFFFFFFFFu);
}

BaseTexture::BaseTexture(const BaseTexture &other)
    : NamedObject(other), m_notify(other.m_notify), m_suspended(other.m_suspended),
      m_canSuspend(other.m_canSuspend), m_autoSuspendTime(other.m_autoSuspendTime),
      m_lastUse(TextureSettings::get().textureClock), m_fileName(other.m_fileName), m_loaded(other.m_loaded),
      m_restoring(other.m_restoring), m_source(other.m_source), m_sourceNode(other.m_sourceNode),
      m_filterDefault(other.m_filterDefault), m_applyFilter(other.m_applyFilter),
      m_dontApplyFilter(other.m_dontApplyFilter), m_lost(other.m_lost)
{
    // The copy's own switch is still false here, so a source that has it on makes this call
    // connect the copy to the maintenance signal itself. Copying the flag directly would leave the
    // copy unconnected.
    setAutoSuspend(other.m_autoSuspend, 0xFFFFFFFFu);
}

BaseTexture::~BaseTexture() = default;

void BaseTexture::load(const XMLNode &node)
{
    NamedObject::load(node);
    // Read into a local: writing m_autoSuspend directly would make setAutoSuspend see no change
    // and skip the connecting or disconnecting.
    bool autoOn = m_autoSuspend;
    readBool(node, L"AUTO_SUPEND", autoOn);
    readBool(node, L"CAN_SUPEND", m_canSuspend);
    readUnsigned(node, L"AUTO_SUPEND_TIME", m_autoSuspendTime); // -1: never
    setAutoSuspend(autoOn, 0xFFFFFFFFu);
}

void BaseTexture::loadFilterLists(const XMLNode &node)
{
    readBool(node, L"FILTER_DEFAULT", m_filterDefault);
    auto names = [&node](const wchar_t *key, std::vector<std::wstring> &out) {
        if (const XMLNode *list = node.getChild(key))
            for (const XMLProperty *value : list->getValues())
                out.push_back(value->getValue());
    };
    names(L"APPLY_FILTER", m_applyFilter);
    names(L"DONT_APPLY_FILTER", m_dontApplyFilter);
}

// loadFilterLists appends its names, so without clearing first a second load would keep the old
// ones as well. FILTER_DEFAULT is left as it is.
void BaseTexture::clearFilterLists()
{
    m_applyFilter.clear();
    m_dontApplyFilter.clear();
}

void BaseTexture::setSuspended(const bool &on)
{
    if (on)
        suspend();
    else if (m_suspended)
        resume();
}

void BaseTexture::suspend()
{
    if (m_suspended || !m_canSuspend)
        return;
    // Set before onSuspend, so a nested suspend call returns at the check above.
    m_suspended = true;
    onSuspend();
    if (m_notify)
        suspended(*this);
}

// Does not test the flag itself; setSuspended does that before calling. The flag is already off
// while onResume and the resumed slots run.
void BaseTexture::resume()
{
    m_suspended = false;
    onResume();
    if (m_notify)
        resumed(*this);
}

void BaseTexture::setAutoSuspend(const bool &on, const unsigned &time)
{
    if (time != 0xFFFFFFFFu)
        m_autoSuspendTime = time;
    // The time above is stored even when the switch does not change.
    if (on == m_autoSuspend)
        return;
    m_autoSuspend = on;
    textureMaintenanceSignal().disconnect(this);
    if (on)
        textureMaintenanceSignal().connect(this, &BaseTexture::checkAutoSuspend);
}

void BaseTexture::checkAutoSuspend()
{
    // The unsigned 32-bit difference survives a wrap of the clock: last use 0xFFFFFF9C and clock
    // 100 give 200. No difference can exceed 0xFFFFFFFF, so that time never suspends.
    if (m_autoSuspend && m_canSuspend && !m_suspended &&
        static_cast<std::uint32_t>(TextureSettings::get().textureClock - m_lastUse) > m_autoSuspendTime)
        suspend();
}

void BaseTexture::stamp() { m_lastUse = TextureSettings::get().textureClock; }

void BaseTexture::connectDevice()
{
    D3DInterface &device = D3DInterface::getInstance();
    // Dropping earlier connections first keeps repeated calls from having a slot run twice per
    // signal.
    disconnectDevice();
    device.deviceLost.connect(this, &BaseTexture::onDeviceLost);
    device.deviceReset.connect(this, &BaseTexture::onDeviceReset);
}

void BaseTexture::disconnectDevice()
{
    if (!D3DInterface::exists())
        return;
    D3DInterface &device = D3DInterface::getInstance();
    device.deviceLost.disconnect(this);
    device.deviceReset.disconnect(this);
}

void BaseTexture::applyPoolRule(std::uint32_t pool, std::uint32_t usage, bool renderTargetRule, bool connect)
{
    if (pool != platform::D3DPOOL_DEFAULT)
        return;
    // With m_canSuspend off, suspend returns at once, even when called by hand; switching the
    // automatic off also ends the maintenance connection.
    if (renderTargetRule && (usage & platform::D3DUSAGE_RENDERTARGET)) {
        m_canSuspend = false;
        setAutoSuspend(false, 0xFFFFFFFFu);
    }
    // During a restore the device connections stay as they are.
    if (connect && !m_restoring)
        connectDevice();
}

void BaseTexture::stepTimer()
{
    if (PerfTimer *timer = getTextureTimer()) {
        timer->update();
        timer->update();
    }
}

} // namespace Vel3D
