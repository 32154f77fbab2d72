// The program's one top-level window and its window procedure.
//
// Vel3D::AppWindow keeps a current state (what the window has) and a wanted
// state (what the next applyChanges establishes): size, title and full
// screen. The device layer creates it (D3DInterface::createWindow) and sizes
// it for the display mode; the engine object holds it by value, so it lives
// until process exit, and its destructor destroys the platform window.
//
// Vel3D::windowProc turns window messages into the engine's window-message
// and activity notifications through the one installed WindowMessageSink
// (the engine), so this layer does not depend on the engine object.
// Failures are false results; nothing throws.
#pragma once

#include "platform/base/WinTypes.h"
#include "signals/sigslot.h"

#include <string>

namespace Vel3D {

class XMLNode;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

class AppWindow {
public:
    AppWindow() = default;
    ~AppWindow();
    AppWindow(const AppWindow &) = delete;
    AppWindow &operator=(const AppWindow &) = delete;

    sigslot::signal1<HWND> created;
    sigslot::signal2<HWND, const std::wstring &> titleChanged;
    sigslot::signal3<HWND, const int &, const int &> sizeChanged;
    sigslot::signal2<HWND, const bool &> fullscreenChanged;

    // Creates the window at the wanted size and title, centred on the desktop
    // and shown at once. True when a window exists afterwards.
    bool create();
    // Brings the window to the wanted state; true when anything changed.
    bool applyChanges();

    bool setTitle(const std::wstring &title, bool apply);
    bool setSize(const int &width, const int &height, bool apply);
    bool setFullscreen(const bool &fullscreen, bool apply);
    // The program module (kept for the window class; unused on this platform).
    void setInstance(void *const &instance) { m_instance = instance; }
    bool show();

    // The desktop size while full screen, else the current client size.
    int getWidth() const;
    int getHeight() const;
    std::wstring getTitle() const { return m_title; }
    bool isFullscreen() const { return m_fullscreen; }
    HWND getHandle() const { return m_handle; }
    int getWantedWidth() const { return m_wantedWidth; }
    int getWantedHeight() const { return m_wantedHeight; }
    bool getWantedFullscreen() const { return m_wantedFullscreen; }

    // Whether the input settings ask for the system cursor (USE_HW_CURSOR);
    // without it every apply hides the system cursor once more.
    void setUseHardwareCursor(bool on) { m_useHardwareCursor = on; }

    // SIZE_X and SIZE_Y of the device settings' WINDOW node into the wanted
    // size (each when present), and back. Both always true.
    bool loadSize(const XMLNode &node);
    bool saveSize(XMLNode &node) const;

private:
    void centreOnDesktop(int outerWidth, int outerHeight, int &x, int &y) const;

    int m_width = 100;
    int m_height = 100;
    std::wstring m_title;
    bool m_fullscreen = false;
    HWND m_handle = nullptr;
    void *m_instance = nullptr;
    int m_wantedWidth = 100;
    int m_wantedHeight = 100;
    std::wstring m_wantedTitle;
    bool m_wantedFullscreen = false;
    bool m_useHardwareCursor = false;
};

// Receives what the window procedure reports (the engine object).
class WindowMessageSink {
public:
    virtual ~WindowMessageSink() = default;
    // Every message, before the procedure handles it.
    virtual void onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam) = 0;
    virtual void onWindowActivity(const bool &active) = 0;
};

// Installs the sink (null: none); not owned.
void setWindowMessageSink(WindowMessageSink *sink);

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// For tests: the procedure's remembered activation (true) and frame-drag note.
void resetWindowProcState();

} // namespace Vel3D
