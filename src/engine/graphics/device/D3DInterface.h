// The graphics device interface: the one process-wide owner of the device,
// the display modes the player may choose from, mode changes with their
// timed revert, the application window's sizing for the mode, the sprite
// drawers every 2D drawing reaches through it, and the D3D_* commands.
//
// Life: getInstance builds it on first use (tests: destroyInstance).
// createWindow creates the window for the engine's device settings
// (setInitParams hands the record over; it stays the engine's) and, on its
// first call, builds the mode list; init builds the list again, chooses the
// best mode, creates the device over OpenGL 3.3 and emits deviceCreated;
// isDeviceReady is asked by the main loop on every pass; updateModeChange
// once per update. The engine connects onWindowMessage to its window-message
// signal. GL never loses its device, but the lost/reset protocol is kept (a
// test can simulate a lost device).
//
// A reset is heard as deviceLost, deviceReset, backBufferResized; a mode
// change adds displayModeChanged and then displayModeDegraded (unconfirmed,
// when the mode is smaller than asked) or modeChangePending (confirmed).
// A failed reset (Reset tried twice) emits only deviceLost: the device stays
// "not reset", so the next isDeviceReady tries again, and a mode change that
// failed so returns false with the record back at the mode in force.
//
// The mode list holds the accepted modes of the first searched format that
// has any (see enumerateDisplayModes), sorted by size, format (greater
// first) and refresh rate; it is never empty once built: without any mode
// it holds the desktop's size in D3DFMT_X8R8G8B8 at refresh rate 0. Every
// time difference is read from the tick source (platform/base/TickSource.h) in
// unsigned 32-bit arithmetic, so the confirmation count-down survives the
// counter's wrap.
//
// Start-up failures show a message box captioned "Fehler!" (stderr and the
// log when headless; never blocking there) and return false.
#pragma once

#include "engine/core/console/ConsoleCommand.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/MeshRegistry.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "platform/base/D3DTypes.h"
#include "platform/base/WinTypes.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Direct3D9;
class Direct3DDevice;
} // namespace platform

namespace Vel3D {

class EffectManager;
class Texture2D;
class TextureManager;

using platform::HWND;
using platform::LPARAM;
using platform::UINT;
using platform::WPARAM;

// Whether mode a sorts before mode b: by width, then height (smaller
// first), then format number (greater first), then refresh rate (smaller
// first).
bool compareDisplayModes(const D3DDISPLAYMODE &a, const D3DDISPLAYMODE &b);

class D3DInterface : public ConsoleCommandReceiver {
public:
    static D3DInterface &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    // Whether the instance exists now (without building it).
    static bool exists();
    ~D3DInterface() override;

    sigslot::signal0<> deviceLost;
    sigslot::signal0<> deviceReset;
    sigslot::signal0<> deviceCreated;
    sigslot::signal1<const D3DDISPLAYMODE &> displayModeChanged;
    sigslot::signal2<const unsigned &, const unsigned &> backBufferResized;
    sigslot::signal0<> displayModeDegraded;
    sigslot::signal0<> modeChangePending;
    sigslot::signal1<const bool &> modeChangeConfirmed;
    sigslot::signal1<const float &> modeChangeSecondsLeft;

    // The D3D_* console commands.
    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;

    // The engine's device settings; used by createWindow when it runs first.
    void setInitParams(D3DInitParams *params) { m_initParams = params; }
    bool createWindow();
    bool init(D3DInitParams *params);
    bool isDeviceReady();
    // Resets the device with the given present parameters (copied into the
    // record) and announces it; the record's present parameters, or null
    // when the reset failed (only deviceLost was heard then).
    D3DPRESENT_PARAMETERS *resetDevice(const D3DPRESENT_PARAMETERS *params, bool unused = false);
    // Swaps the cull mode between clockwise and counter-clockwise; none
    // stays; a failed read sets counter-clockwise.
    void invertCullMode();

    // Display modes (DisplayModes.cpp).
    // Rebuilds the list from the adapter's modes of the searched formats.
    void enumerateDisplayModes();
    // Whether a mode of this size is offered (the desktop size always is).
    bool acceptDisplayMode(std::uint32_t width, std::uint32_t height) const;
    // The mode to use for a wish: the cheapest within the record's limits,
    // else the cheapest of the smallest size; the wish itself while the list
    // is empty (before it was built).
    D3DDISPLAYMODE findBestDisplayMode(const D3DDISPLAYMODE &wish) const;
    const std::vector<D3DDISPLAYMODE> &getDisplayModes() const { return m_displayModes; }
    // Index of the first mode equal in all four values, or -1.
    int findDisplayMode(const D3DDISPLAYMODE &mode) const;
    // "1024x768 32 bit" + separator + "60 Hz".
    static std::wstring modeToString(const D3DDISPLAYMODE &mode, const std::wstring &separator);
    // windowChoice: negative keeps the window state, 0 windowed, positive
    // full screen. True when a new mode was applied. With confirm, the mode
    // in force is kept to return to unless confirmModeChange(true) comes
    // within the record's confirmTimeout.
    bool changeDisplayMode(const D3DDISPLAYMODE &wish, int windowChoice, bool resetFlag, bool confirm);
    void updateModeChange();
    void confirmModeChange(bool keep);
    void setAutoDegrade(bool autoDegrade, bool reapply);
    // Slot of the engine's window messages: WM_DISPLAYCHANGE re-reads the
    // desktop and, with auto-degrade, re-applies the mode under it.
    void onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam);

    platform::Direct3DDevice *getDevice() const { return m_device.get(); }
    D3DInitParams *getInitParams() const { return m_initParams; }
    D3DPRESENT_PARAMETERS *getPresentParams() const;
    int getScreenWidth() const;
    int getScreenHeight() const;
    platform::RECT getScreenRect() const;
    SpritePair *getSprites() { return &m_sprites; }
    // The device's own texture registry (GUI and game textures); its
    // textures go before the device does.
    TextureManager *getTextureManager() const { return m_textureManager.get(); }
    // An opaque white picture for plain rectangles (the GUI's shape of a
    // clipping window without a picture); made on first use once the device
    // exists, null before; it goes with the device.
    Texture2D *getPlainTexture();
    bool isDeviceCreated() const { return m_initDone; }
    // The mode last asked for by init or changeDisplayMode, before the choice.
    const D3DDISPLAYMODE &getRequestedMode() const { return m_requestedMode; }
    bool isModeChangeBusy() const { return m_modeChangeBusy; }
    // The work area (SM_CXFULLSCREEN) as last read.
    int getDesktopWidth() const { return m_desktopWidth; }
    int getDesktopHeight() const { return m_desktopHeight; }
    // The effect manager (the process-wide one, fetched by the constructor)
    // and the device's mesh registry.
    EffectManager *getEffectManager() const;
    MeshRegistry *getMeshRegistry() { return &m_meshRegistry; }

private:
    D3DInterface();
    // The start-up and mode-change limit rule: a windowed record may not
    // exceed the work area, a full-screen one has no maximum.
    void applyDegradeLimits(bool windowed);
    void revertModeChange();

    std::unique_ptr<TextureManager> m_textureManager;
    Texture2D *m_plainTexture = nullptr;
    std::vector<D3DDISPLAYMODE> m_displayModes;
    std::unique_ptr<platform::Direct3D9> m_direct3D;
    std::unique_ptr<platform::Direct3DDevice> m_device;
    D3DInitParams *m_initParams = nullptr;
    SpritePair m_sprites;
    MeshRegistry m_meshRegistry;
    bool m_initDone = false;
    bool m_windowPrepared = false;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    bool m_modeChangeBusy = false;
    D3DDISPLAYMODE m_requestedMode;
};

} // namespace Vel3D
