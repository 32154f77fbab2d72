// The graphics device interface: the one process-wide owner of the device,
// the application window's sizing for the display mode, and the sprite
// drawers every 2D drawing reaches through it.
//
// Life: getInstance builds it on first use; createWindow creates the window
// for the engine's device settings (setInitParams hands the record over, it
// stays the engine's); init creates the device over OpenGL 3.3 and emits
// deviceCreated; isDeviceReady is asked by the main loop on every pass. GL
// never loses its device, but the lost/reset protocol is kept (a test can
// simulate a lost device): a device that can be reset is reset with the
// signals deviceLost, deviceReset and backBufferResized, in that order.
// Start-up failures show a message box captioned "Fehler!" and return false.
#pragma once

#include "engine/graphics/D3DInitParams.h"
#include "engine/graphics/SpritePair.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Direct3DDevice;
}

namespace Vel3D {

class TextureManager;

class D3DInterface : public sigslot::has_slots<> {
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

    // The engine's device settings; used by createWindow when it runs first.
    void setInitParams(D3DInitParams *params) { m_initParams = params; }
    bool createWindow();
    bool init(D3DInitParams *params);
    bool isDeviceReady();
    // Resets the device with the given present parameters (copied into the
    // record); returns the record's present parameters.
    D3DPRESENT_PARAMETERS *resetDevice(const D3DPRESENT_PARAMETERS *params, bool unused = false);
    // Advances a pending display-mode change (none can be pending yet).
    void updateModeChange();

    platform::Direct3DDevice *getDevice() const { return m_device.get(); }
    D3DInitParams *getInitParams() const { return m_initParams; }
    D3DPRESENT_PARAMETERS *getPresentParams() const;
    int getScreenWidth() const;
    int getScreenHeight() const;
    RECT getScreenRect() const;
    SpritePair *getSprites() { return &m_sprites; }
    // The device's own texture registry (GUI and game textures); its
    // textures go before the device does.
    TextureManager *getTextureManager() const { return m_textureManager.get(); }
    bool isDeviceCreated() const { return m_initDone; }

    // The mode the device runs in for a wish (the wish itself while the list
    // of display modes is not built; the desktop size for an empty wish).
    D3DDISPLAYMODE findBestDisplayMode(const D3DDISPLAYMODE &wish) const;

private:
    D3DInterface();

    std::unique_ptr<TextureManager> m_textureManager;
    std::unique_ptr<platform::Direct3DDevice> m_device;
    D3DInitParams *m_initParams = nullptr;
    SpritePair m_sprites;
    bool m_initDone = false;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    bool m_modeChangeBusy = false;
    D3DDISPLAYMODE m_requestedMode;
};

} // namespace Vel3D
