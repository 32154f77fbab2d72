/*
 * Owns the process-wide graphics device and keeps the application window in step with it. init
 * first has createWindow make and size the window, then completes the present parameters from the
 * chosen mode, creates the device, shows the window and emits deviceCreated. isDeviceReady polls
 * the device and hands one that can be reset to resetDevice, which puts the reset between the lost
 * and reset signals. They share the D3DInitParams record handed in by the caller, which is only
 * pointed to and so must outlive its use here.
 */
#include "engine/graphics/D3DInterface.h"

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Direct3D.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace Vel3D {

namespace {

std::unique_ptr<D3DInterface> &instanceSlot()
{
    // A function static, so the slot exists before its first use from any other static object.
    // destroyInstance only empties it, and the next getInstance fills it again.
    static std::unique_ptr<D3DInterface> instance;
    return instance;
}

void reportFailure(const wchar_t *text) { platform::messageBox(text, L"Fehler!", platform::MB_ICONERROR); }

} // namespace

D3DInterface &D3DInterface::getInstance()
{
    std::unique_ptr<D3DInterface> &slot = instanceSlot();
    if (!slot)
        slot.reset(new D3DInterface());
    return *slot;
}

void D3DInterface::destroyInstance() { instanceSlot().reset(); }

bool D3DInterface::exists() { return instanceSlot() != nullptr; }

D3DInterface::D3DInterface() : m_textureManager(std::make_unique<TextureManager>())
{
    platform::getDesktopWorkArea(m_desktopWidth, m_desktopHeight);
}

D3DInterface::~D3DInterface()
{
    // Members go in reverse order of declaration, which would free the texture manager after the
    // device. The explicit resets turn that order round.
    m_textureManager.reset();
    // The drawers' device objects go before the device itself.
    m_sprites.OnLostDevice();
    m_device.reset();
}

D3DDISPLAYMODE D3DInterface::findBestDisplayMode(const D3DDISPLAYMODE &wish) const
{
    D3DDISPLAYMODE best = wish;
    // One missing dimension replaces both: a wish of 800 x 0 on a 1920 x 1080 desktop gives 1920 x
    // 1080. The refresh rate of the wish passes through unchanged.
    if (best.Width == 0 || best.Height == 0) {
        int w = 0, h = 0;
        platform::getDesktopSize(w, h);
        best.Width = static_cast<std::uint32_t>(w);
        best.Height = static_cast<std::uint32_t>(h);
    }
    if (best.Format == platform::D3DFMT_UNKNOWN)
        best.Format = platform::D3DFMT_X8R8G8B8;
    return best;
}

bool D3DInterface::createWindow()
{
    D3DInitParams *params = m_initParams;
    if (!params || !params->window) {
        reportFailure(L"createWindow() schlug fehl");
        return false;
    }
    // Only a windowed start that may degrade is limited to the desktop work area, which the
    // constructor measured; otherwise the record keeps the limits it came with.
    if (params->autoDegrade && params->presentParams.Windowed) {
        params->maxResX = static_cast<std::uint32_t>(m_desktopWidth);
        params->maxResY = static_cast<std::uint32_t>(m_desktopHeight);
    }
    AppWindow &window = *params->window;
    if (!window.create()) {
        reportFailure(L"createWindow() schlug fehl");
        return false;
    }
    // init computes the same mode again for the back buffer, so window and back buffer agree in
    // size.
    const D3DDISPLAYMODE best = findBestDisplayMode(params->desiredMode);
    window.setSize(static_cast<int>(best.Width), static_cast<int>(best.Height), false);
    window.setFullscreen(!params->presentParams.Windowed, true);
    return true;
}

bool D3DInterface::init(D3DInitParams *params)
{
    if (!params)
        return false;
    m_initParams = params;
    if (!createWindow())
        return false;
    // The wish is kept before the next lines overwrite desiredMode with the mode found. From then
    // on getScreenWidth and getScreenHeight report the resolved size, not a zero that stood for
    // the desktop.
    m_requestedMode = params->desiredMode;
    const D3DDISPLAYMODE best = findBestDisplayMode(params->desiredMode);
    params->desiredMode = best;
    D3DPRESENT_PARAMETERS &pp = params->presentParams;
    pp.BackBufferWidth = best.Width;
    pp.BackBufferHeight = best.Height;
    pp.BackBufferFormat = best.Format;
    // Direct3D expects a refresh rate of 0 for a windowed device.
    pp.FullScreen_RefreshRateInHz = pp.Windowed ? 0 : best.RefreshRate;
    AppWindow &window = *params->window;
    pp.hDeviceWindow = window.getHandle();

    // A repeated init (after a failed one) builds the device anew.
    m_sprites.OnLostDevice();
    m_device.reset();
    // Cleared before the attempt, so isDeviceCreated stays false when creating the device or
    // showing the window fails.
    m_initDone = false;
    m_device = platform::Direct3DDevice::create(pp.hDeviceWindow, pp);
    if (!m_device) {
        reportFailure(L"CreateDevice() schlug fehl");
        return false;
    }
    window.setSize(static_cast<int>(best.Width), static_cast<int>(best.Height), false);
    window.setFullscreen(!pp.Windowed, true);
    if (!window.show()) {
        reportFailure(L"showWindow() schlug fehl");
        return false;
    }
    m_initDone = true;
    // Listeners run before m_sprites.init() builds the sprite batch for this device, so they
    // cannot rely on that batch yet.
    deviceCreated();
    m_sprites.init();
    return true;
}

bool D3DInterface::isDeviceReady()
{
    if (!m_device)
        return false;
    switch (m_device->testCooperativeLevel()) {
    case platform::CooperativeLevel::DeviceLost: return false;
    // The answer is false even when the reset works; the caller skips this pass, and a later poll
    // that finds the device in order returns true. Without a record the null pointer makes
    // resetDevice return before any signal.
    case platform::CooperativeLevel::DeviceNotReset: resetDevice(m_initParams ? &m_initParams->presentParams : nullptr); return false;
    case platform::CooperativeLevel::Ok: break;
    }
    return true;
}

D3DPRESENT_PARAMETERS *D3DInterface::resetDevice(const D3DPRESENT_PARAMETERS *params, bool /*unused*/)
{
    if (!m_initParams || !params)
        return getPresentParams();
    // Listeners such as the sprite batch must let go of their device objects before the reset, so
    // this signal comes first.
    deviceLost();
    D3DPRESENT_PARAMETERS &pp = m_initParams->presentParams;
    // isDeviceReady passes the record's own parameters, for which no copy is needed.
    if (params != &pp)
        pp = *params;
    if (m_device && !m_device->reset(pp))
        m_device->reset(pp); // tried once more; the signals follow regardless
    if (AppWindow *window = m_initParams->window) {
        window->setSize(static_cast<int>(pp.BackBufferWidth), static_cast<int>(pp.BackBufferHeight), false);
        window->setFullscreen(!pp.Windowed, true);
    }
    deviceReset();
    // The signal passes references, so locals keep both values steady even if a listener changes
    // the record.
    const unsigned width = pp.BackBufferWidth, height = pp.BackBufferHeight;
    backBufferResized(width, height);
    return &pp;
}

void D3DInterface::updateModeChange()
{
    // A change waiting for confirmation is set up only by display-mode changes,
    // which this device does not offer yet.
}

D3DPRESENT_PARAMETERS *D3DInterface::getPresentParams() const
{
    return m_initParams ? &m_initParams->presentParams : nullptr;
}

int D3DInterface::getScreenWidth() const
{
    return m_initParams ? static_cast<int>(m_initParams->desiredMode.Width) : 0;
}

int D3DInterface::getScreenHeight() const
{
    return m_initParams ? static_cast<int>(m_initParams->desiredMode.Height) : 0;
}

RECT D3DInterface::getScreenRect() const { return RECT{0, 0, getScreenWidth(), getScreenHeight()}; }

} // namespace Vel3D
