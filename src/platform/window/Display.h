// The display the program runs on: the desktop's size, the work area a
// maximised window gets, and the display modes the adapter offers per
// Direct3D format.
//
// The device never switches the monitor's own video mode: a windowed mode is
// a window of the mode's size, a full-screen mode is a desktop-sized window
// showing the back buffer scaled with its aspect kept. So a mode is a size
// for the back buffer; the real service offers the SDL display modes of
// display 0 and, beside them, the common sizes that fit the desktop (a
// virtual display such as Xvfb reports only its own size), at the desktop's
// format and refresh rate. SDL pixel formats map to D3DFMT_X8R8G8B8 (24/32
// bit), D3DFMT_R5G6B5, D3DFMT_X1R5G5B5 and D3DFMT_A2R10G10B10; A8R8G8B8 and
// the other formats have no display modes, as with Direct3D.
//
// A change of the desktop reaches the windows as WM_DISPLAYCHANGE (wParam
// bits per pixel, lParam the new desktop size). Tests install a
// ScriptedDisplay (setDisplayService), which reports what the test sets and
// posts that message when told; setDisplayService(nullptr) restores the real
// one. The installed service is not owned. Nothing here fails: without a
// display the desktop is 1024 x 768 and there are no modes.
#pragma once

#include "platform/base/D3DTypes.h"

#include <vector>

namespace platform {

class DisplayService {
public:
    virtual ~DisplayService() = default;
    // The desktop's size (SM_CXSCREEN, SM_CYSCREEN).
    virtual void desktopSize(int &width, int &height) = 0;
    // The client area of a maximised window (SM_CXFULLSCREEN, SM_CYFULLSCREEN).
    virtual void workArea(int &width, int &height) = 0;
    // The modes of display 0 in the format, in no particular order.
    virtual std::vector<D3DDISPLAYMODE> modes(D3DFORMAT format) = 0;
};

DisplayService &displayService();
void setDisplayService(DisplayService *service);

// A display whose answers a test sets.
class ScriptedDisplay : public DisplayService {
public:
    ScriptedDisplay() = default;
    ScriptedDisplay(int width, int height, int workWidth, int workHeight)
        : m_width(width), m_height(height), m_workWidth(workWidth), m_workHeight(workHeight)
    {
    }

    void desktopSize(int &width, int &height) override
    {
        width = m_width;
        height = m_height;
    }
    void workArea(int &width, int &height) override
    {
        width = m_workWidth;
        height = m_workHeight;
    }
    std::vector<D3DDISPLAYMODE> modes(D3DFORMAT format) override;

    void setDesktop(int width, int height) { m_width = width, m_height = height; }
    void setWorkArea(int width, int height) { m_workWidth = width, m_workHeight = height; }
    void setModes(std::vector<D3DDISPLAYMODE> modes) { m_modes = std::move(modes); }
    // Every combination of the sizes, rates and formats.
    void setModes(const std::vector<std::pair<int, int>> &sizes, const std::vector<std::uint32_t> &rates,
                  const std::vector<D3DFORMAT> &formats);
    // Posts WM_DISPLAYCHANGE with the desktop size to every window.
    void sendDisplayChange();

private:
    int m_width = 1024, m_height = 768;
    int m_workWidth = 1024, m_workHeight = 768;
    std::vector<D3DDISPLAYMODE> m_modes;
};

// Installs a display for the lifetime of the object (for tests).
class ScopedDisplay {
public:
    explicit ScopedDisplay(DisplayService &service) { setDisplayService(&service); }
    ~ScopedDisplay() { setDisplayService(nullptr); }
    ScopedDisplay(const ScopedDisplay &) = delete;
    ScopedDisplay &operator=(const ScopedDisplay &) = delete;
};

} // namespace platform
