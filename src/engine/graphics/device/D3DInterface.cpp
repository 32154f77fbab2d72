/*
 * Owns the Direct3D object and the device behind one shared instance, and brings the window, the
 * device and their dependants up and down in order. init() stores the caller's parameter record,
 * picks a display mode, creates the window and then the device, and announces it; most other
 * methods do nothing useful before that. The record is shared, not copied: the chosen mode is
 * written back into it, and the screen size is read from there. Later, isDeviceReady() polls for a
 * lost device and resetDevice() rebuilds it with the record's present parameters.
 */
#include "engine/graphics/device/D3DInterface.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

namespace Vel3D {

namespace {

std::unique_ptr<D3DInterface> &d3dInterfaceSlot()
{
    // Built on the first call and empty until getInstance() fills it, so exists() can ask without
    // creating the interface. After destroyInstance() the next getInstance() makes a new one.
    static std::unique_ptr<D3DInterface> instance;
    return instance;
}

void reportFailure(const wchar_t *text)
{
    VelLogger_buff::getInstance().log(100, VelLogger_buff::Error, std::wstring(text) + L"\n");
    platform::messageBox(text, L"Fehler!", platform::MB_ICONERROR);
}

struct CommandSpec {
    const wchar_t *name;
    int parameters;
    const wchar_t *help;
};

// The names must match the strings compared in execute(), and the count must cover the arguments
// read there: D3D_setResolution declares 3 and reads indexes 0 to 2.
const CommandSpec kCommands[] = {
    {L"D3D_getResolution", 0, L"D3D_getResolution; gibt die Auflösung und Farbtiefe"},
    {L"D3D_setResolution", 3, L"D3D_setResolution res rey bpp; setzt die Auflösung"},
    {L"D3D_setFullscreen", 1, L"D3D_setFullscreen 0/1; Vollbildmodus an/aus"},
    {L"D3D_setMaxScreenSize", 2, L"D3D_setMaxScreenSize x y; maximalen Screensize setzen"},
    {L"D3D_setMinScreenSize", 2, L"D3D_setMinScreenSize x y; minimalen Screensize setzen"},
    {L"D3D_autodegrade", 2, L"D3D_autodegrade 0/1 0/1; autmatisches anpassen der max. Auflösung an /aus"},
};

} // namespace

D3DInterface &D3DInterface::getInstance()
{
    std::unique_ptr<D3DInterface> &slot = d3dInterfaceSlot();
    if (!slot)
        slot.reset(new D3DInterface());
    return *slot;
}

void D3DInterface::destroyInstance() { d3dInterfaceSlot().reset(); }

bool D3DInterface::exists() { return d3dInterfaceSlot() != nullptr; }

D3DInterface::D3DInterface() : m_textureManager(std::make_unique<TextureManager>())
{
    EffectManager::getInstance();
    for (const CommandSpec &c : kCommands)
        registerCommand(new ConsoleCommand(c.name, c.parameters, c.help));
    // Measured once here; applyDegradeLimits() later uses this size as the limit for windowed
    // mode.
    platform::getDesktopWorkArea(m_desktopWidth, m_desktopHeight);
}

D3DInterface::~D3DInterface()
{
    // The textures of its manager go first; the drawers' device objects go
    // before the device, the device before the Direct3D object.
    if (m_plainTexture)
        m_plainTexture->release();
    m_plainTexture = nullptr;
    m_textureManager.reset();
    m_sprites.releaseDeviceObjects();
    m_device.reset();
    m_direct3D.reset();
}

Texture2D *D3DInterface::getPlainTexture()
{
    // Without a device the answer is null, but nothing is remembered, so a later call can still
    // succeed. The texture belongs to this object, which releases its own reference in the
    // destructor.
    if (m_plainTexture || !m_device)
        return m_plainTexture;
    // A few texels, all white, so that filtering finds white wherever it
    // samples.
    constexpr unsigned kSide = 4;
    auto *texture = new Texture2D();
    // The managed pool keeps a system copy, so the texture survives a device reset and need not be
    // rebuilt.
    bool made = texture->create(kSide, kSide, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED);
    for (unsigned y = 0; made && y < kSide; ++y)
        for (unsigned x = 0; made && x < kSide; ++x)
            made = texture->writePixel(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), x, y);
    if (!made) {
        // The half-filled texture is dropped before the member is set, so the next call starts
        // afresh.
        texture->release();
        return nullptr;
    }
    m_plainTexture = texture;
    return m_plainTexture;
}

void D3DInterface::applyDegradeLimits(bool windowed)
{
    // Needs m_initParams to be set; both callers check that first. Full screen lifts the limits,
    // since the desktop's work area does not bind it.
    D3DInitParams &p = *m_initParams;
    if (windowed) {
        p.maxResX = static_cast<std::uint32_t>(m_desktopWidth);
        p.maxResY = static_cast<std::uint32_t>(m_desktopHeight);
    } else {
        p.maxResX = p.maxResY = 0xFFFFFFFFu;
    }
}

bool D3DInterface::createWindow()
{
    D3DInitParams *params = m_initParams;
    if (!params || !params->window) {
        reportFailure(L"createWindow() schlug fehl");
        return false;
    }
    // Done on the first call only. init() enumerates and applies the limits on each run by itself,
    // before it comes here.
    if (!m_windowPrepared) {
        m_windowPrepared = true;
        enumerateDisplayModes();
        if (params->autoDegrade && params->presentParams.Windowed)
            applyDegradeLimits(true);
    }
    AppWindow &window = *params->window;
    if (!window.create()) {
        reportFailure(L"createWindow() schlug fehl");
        return false;
    }
    // The result stays local: desiredMode still holds the wish afterwards, and init() relies on
    // this when it saves the wish and chooses again.
    const D3DDISPLAYMODE best = findBestDisplayMode(params->desiredMode);
    window.setSize(static_cast<int>(best.Width), static_cast<int>(best.Height), false);
    window.setFullscreen(!params->presentParams.Windowed, true);
    return true;
}

bool D3DInterface::init(D3DInitParams *params)
{
    if (!params)
        return false;
    // Only the address is kept, so the record must outlive its use here.
    m_initParams = params;
    // A repeated init (after a failed one) builds everything anew.
    m_sprites.releaseDeviceObjects();
    m_device.reset();
    m_direct3D.reset();
    m_initDone = false;

    enumerateDisplayModes();
    if (params->autoDegrade)
        applyDegradeLimits(params->presentParams.Windowed);
    if (!createWindow())
        return false;

    // Saved before desiredMode is overwritten with the mode found, or the original wish would be
    // lost.
    m_requestedMode = params->desiredMode;
    const D3DDISPLAYMODE best = findBestDisplayMode(params->desiredMode);
    params->desiredMode = best;
    D3DPRESENT_PARAMETERS &pp = params->presentParams;
    pp.BackBufferWidth = best.Width;
    pp.BackBufferHeight = best.Height;
    pp.BackBufferFormat = best.Format;
    // Direct3D 9 requires a refresh rate of 0 for a windowed device.
    pp.FullScreen_RefreshRateInHz = pp.Windowed ? 0 : best.RefreshRate;
    AppWindow &window = *params->window;
    pp.hDeviceWindow = window.getHandle();

    m_direct3D = platform::Direct3D9::create();
    if (!m_direct3D) {
        reportFailure(L"Direct3DCreate9() schlug fehl");
        return false;
    }
    platform::D3DCAPS9 caps;
    // Hardware vertex processing needs both a successful query and the transform-and-lighting bit;
    // otherwise the software path is used.
    const platform::DWORD vertexProcessing =
        m_direct3D->getDeviceCaps(caps) && (caps.DevCaps & platform::D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            ? platform::D3DCREATE_HARDWARE_VERTEXPROCESSING
            : platform::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Multisampling stays on only if the back buffer and the depth format both accept the type.
    // levels is a count and valid qualities start at 0, so 4 levels give quality 3. This replaces
    // any quality loaded from the settings.
    std::uint32_t levels = 0, depthLevels = 0;
    if (m_direct3D->checkDeviceMultiSampleType(pp.BackBufferFormat, pp.Windowed, pp.MultiSampleType, &levels) &&
        m_direct3D->checkDeviceMultiSampleType(pp.AutoDepthStencilFormat, pp.Windowed, pp.MultiSampleType,
                                               &depthLevels)) {
        pp.MultiSampleQuality = levels - 1;
    } else {
        pp.MultiSampleType = 0;
        pp.MultiSampleQuality = 0;
    }
    m_device = m_direct3D->createDevice(pp.hDeviceWindow, vertexProcessing | platform::D3DCREATE_MULTITHREADED, pp);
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
    // Set before the announcement, so that whatever deviceCreated() reaches already finds the
    // interface initialised. The sprites follow last, once the device exists.
    m_initDone = true;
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
    case platform::CooperativeLevel::DeviceNotReset:
        // Even a successful reset returns false for this call; the next call tests the device
        // again and can report it ready. The record's own parameters are passed, so resetDevice()
        // has nothing to copy.
        if (m_initParams)
            resetDevice(&m_initParams->presentParams);
        return false;
    case platform::CooperativeLevel::Ok: break;
    }
    return true;
}

D3DPRESENT_PARAMETERS *D3DInterface::resetDevice(const D3DPRESENT_PARAMETERS *params, bool /*unused*/)
{
    if (!m_initParams || !params)
        return nullptr;
    // Must come before the reset: Direct3D 9 refuses it while default-pool resources are still
    // held.
    deviceLost();
    D3DPRESENT_PARAMETERS &pp = m_initParams->presentParams;
    // New parameters are taken into the record before the attempt and stay there even if it fails,
    // so isDeviceReady() retries with them.
    if (params != &pp)
        pp = *params;
    // Tried once more; a second failure leaves the device "not reset" and
    // nothing announced, so no listener rebuilds on a device that has no
    // back buffer of the new size.
    if (!m_device || (!m_device->reset(pp) && !m_device->reset(pp)))
        return nullptr;
    if (AppWindow *window = m_initParams->window) {
        window->setSize(static_cast<int>(pp.BackBufferWidth), static_cast<int>(pp.BackBufferHeight), false);
        window->setFullscreen(!pp.Windowed, true);
    }
    // The reset is announced before the new size, so the size notice comes when the device is
    // usable again.
    deviceReset();
    const unsigned width = pp.BackBufferWidth, height = pp.BackBufferHeight;
    backBufferResized(width, height);
    return &pp;
}

void D3DInterface::invertCullMode()
{
    if (!m_device)
        return;
    platform::DWORD cull = 0;
    // An unreadable state is set to counter-clockwise. Otherwise the two directions are swapped,
    // so a second call restores the first, and a device with culling switched off is left as it
    // is.
    if (!m_device->getRenderState(platform::D3DRS_CULLMODE, cull))
        m_device->setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
    else if (cull == platform::D3DCULL_CCW)
        m_device->setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CW);
    else if (cull == platform::D3DCULL_CW)
        m_device->setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
}

void D3DInterface::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    D3DInitParams *params = m_initParams;
    if (!params)
        return;
    if (command.is(L"D3D_getResolution")) {
        const D3DDISPLAYMODE &m = params->desiredMode;
        line.result = std::to_wstring(m.Width) + L" " + std::to_wstring(m.Height) + L" " +
                      (m.Format == platform::D3DFMT_R5G6B5 ? L"16" : L"32");
    } else if (command.is(L"D3D_setResolution")) {
        D3DDISPLAYMODE wish;
        wish.Width = static_cast<std::uint32_t>(line.getInt(0));
        wish.Height = static_cast<std::uint32_t>(line.getInt(1));
        wish.RefreshRate = 0xFFFFFFFFu; // the cost then prefers the lowest rate
        // Only 32 selects the 32-bit format; any other number, 24 included, asks for 16 bits.
        wish.Format = line.getInt(2) == 32 ? platform::D3DFMT_X8R8G8B8 : platform::D3DFMT_R5G6B5;
        changeDisplayMode(wish, -1, true, false);
        line.result = L"Auflösung wurde angepasst";
    } else if (command.is(L"D3D_setFullscreen")) {
        // A copy, so that changing desiredMode during the call cannot alter the argument.
        const D3DDISPLAYMODE current = params->desiredMode;
        changeDisplayMode(current, line.getBool(0) ? 1 : 0, true, false);
        line.result = L"Vollbildmodus wurde angepasst";
    } else if (command.is(L"D3D_setMaxScreenSize")) {
        // Changes just the limits; no new mode is chosen here. An argument of -1 turns into
        // 0xFFFFFFFF, the value that means no limit.
        params->maxResX = static_cast<std::uint32_t>(line.getInt(0));
        params->maxResY = static_cast<std::uint32_t>(line.getInt(1));
        line.result = L"gesetzt";
    } else if (command.is(L"D3D_setMinScreenSize")) {
        params->minResX = static_cast<std::uint32_t>(line.getInt(0));
        params->minResY = static_cast<std::uint32_t>(line.getInt(1));
        line.result = L"gesetzt";
    } else if (command.is(L"D3D_autodegrade")) {
        setAutoDegrade(line.getBool(0), line.getBool(1));
        line.result = L"gesetzt";
    }
}

EffectManager *D3DInterface::getEffectManager() const { return &EffectManager::getInstance(); }

D3DPRESENT_PARAMETERS *D3DInterface::getPresentParams() const
{
    // Points into the shared record, so writing through it changes what the next reset uses. Null
    // before init().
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

// Right and bottom are one past the last pixel, as usual for a RECT; before init() the rectangle
// is empty.
platform::RECT D3DInterface::getScreenRect() const { return platform::RECT{0, 0, getScreenWidth(), getScreenHeight()}; }

} // namespace Vel3D
