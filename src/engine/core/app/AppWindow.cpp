/*
 * Creates the application window, applies changes of title, size and fullscreen mode to it, and
 * handles its messages. Setters store wanted values; create and applyChanges compare or copy them
 * into the current ones, so several changes can be stored and applied together. Hooks such as
 * sizeChanged are called after the matching current value is updated. Messages go through the free
 * function windowProc, whose sink and activity state are shared by the whole process and not kept
 * per window.
 */
#include "engine/core/app/AppWindow.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

namespace Vel3D {

AppWindow::~AppWindow()
{
    if (m_handle)
        platform::destroyWindow(m_handle);
}

void AppWindow::centreOnDesktop(int outerWidth, int outerHeight, int &x, int &y) const
{
    int desktopWidth = 0, desktopHeight = 0;
    platform::getDesktopSize(desktopWidth, desktopHeight);
    // An 800 by 600 window on a 1920 by 1080 desktop lands at 560, 240. A window larger than the
    // desktop would get a negative position and is put at 0.
    x = (desktopWidth - outerWidth) / 2;
    y = (desktopHeight - outerHeight) / 2;
    if (x < 1)
        x = 0;
    if (y < 1)
        y = 0;
}

bool AppWindow::create()
{
    // Calling again with a live window does nothing; a handle whose window is gone leads to a new
    // one.
    if (m_handle && platform::isWindow(m_handle))
        return true;
    // Taking over the wanted values keeps the next applyChanges from seeing them as changes. The
    // fullscreen wish is not taken over here and waits for applyChanges.
    m_width = m_wantedWidth;
    m_height = m_wantedHeight;
    m_title = m_wantedTitle;
    platform::WindowDesc desc;
    desc.title = m_title;
    desc.width = m_width;
    desc.height = m_height;
    desc.proc = windowProc;
    // Decorations belong to the window manager: the outer size is the client size.
    centreOnDesktop(m_width, m_height, desc.x, desc.y);
    m_handle = platform::createWindow(desc);
    if (!m_handle)
        return false;
    created(m_handle);
    return true;
}

bool AppWindow::applyChanges()
{
    if (!m_handle)
        return false;
    bool changed = false;
    if (m_wantedTitle != m_title) {
        m_title = m_wantedTitle;
        platform::setWindowText(m_handle, m_title);
        titleChanged(m_handle, m_title);
        changed = true;
    }
    // Leaving fullscreen enters this block even at an unchanged size, because the window must be
    // placed again. It has to run before m_fullscreen is updated below, since it needs the old
    // mode.
    if (m_wantedWidth != m_width || m_wantedHeight != m_height || (m_fullscreen && !m_wantedFullscreen)) {
        m_width = m_wantedWidth;
        m_height = m_wantedHeight;
        if (!m_wantedFullscreen) {
            int x = 0, y = 0;
            if (m_fullscreen) {
                platform::setWindowFullscreen(m_handle, false);
                centreOnDesktop(m_width, m_height, x, y);
            } else {
                // Keep the window's centre where it is.
                int left = 0, top = 0, right = 0, bottom = 0;
                platform::getWindowRect(m_handle, left, top, right, bottom);
                const int cx = (left + right) / 2, cy = (top + bottom) / 2;
                // The centre of a window from 100, 100 to 900, 700 is 500, 400. Growing to 1024 by
                // 768 gives y = 400 - 384 = 16, while x would be -12 and becomes 0.
                x = m_width / 2 < cx ? cx - m_width / 2 : 0;
                y = m_height / 2 < cy ? cy - m_height / 2 : 0;
            }
            platform::setWindowPos(m_handle, x, y, m_width, m_height);
            platform::showWindow(m_handle, true);
        }
        sizeChanged(m_handle, m_width, m_height);
        changed = true;
    }
    if (m_fullscreen != m_wantedFullscreen) {
        m_fullscreen = m_wantedFullscreen;
        fullscreenChanged(m_handle, m_fullscreen);
        changed = true;
    }
    // Runs on each call while fullscreen, even when nothing changed; the return value reports only
    // title, size and mode changes.
    if (m_fullscreen) {
        platform::setWindowFullscreen(m_handle, true);
        platform::showWindow(m_handle, true);
    }
    if (!m_useHardwareCursor)
        platform::showCursor(false);
    return changed;
}

bool AppWindow::setTitle(const std::wstring &title, bool apply)
{
    m_wantedTitle = title;
    return apply ? applyChanges() : false;
}

bool AppWindow::setSize(const int &width, const int &height, bool apply)
{
    m_wantedWidth = width;
    m_wantedHeight = height;
    return apply ? applyChanges() : false;
}

bool AppWindow::setFullscreen(const bool &fullscreen, bool apply)
{
    m_wantedFullscreen = fullscreen;
    return apply ? applyChanges() : false;
}

bool AppWindow::show()
{
    if (!m_handle)
        return false;
    return platform::showWindow(m_handle, true);
}

int AppWindow::getWidth() const
{
    // In fullscreen the desktop size is reported, while m_width keeps the windowed size for the
    // way back.
    if (!m_fullscreen)
        return m_width;
    int w = 0, h = 0;
    platform::getDesktopSize(w, h);
    return w;
}

int AppWindow::getHeight() const
{
    if (!m_fullscreen)
        return m_height;
    int w = 0, h = 0;
    platform::getDesktopSize(w, h);
    return h;
}

bool AppWindow::loadSize(const XMLNode &node)
{
    // Only the wanted size is loaded, so an existing window keeps its size until applyChanges.
    readInt(node, L"SIZE_X", m_wantedWidth);
    readInt(node, L"SIZE_Y", m_wantedHeight);
    return true;
}

bool AppWindow::saveSize(XMLNode &node) const
{
    // Saves the wanted size, including one not applied yet.
    node.addAttribute(new XMLAttribute(L"SIZE_X", m_wantedWidth));
    node.addAttribute(new XMLAttribute(L"SIZE_Y", m_wantedHeight));
    return true;
}

namespace {

// lastActive remembers the latest WM_ACTIVATE, and frameDrag is set from a press on the frame
// until the next mouse move over it.
struct WindowProcState {
    WindowMessageSink *sink = nullptr;
    bool lastActive = true;
    bool frameDrag = false;
};

WindowProcState &procState()
{
    static WindowProcState state;
    return state;
}

void reportActive(bool active)
{
    if (WindowMessageSink *sink = procState().sink)
        sink->onWindowActivity(active);
}

} // namespace

void setWindowMessageSink(WindowMessageSink *sink) { procState().sink = sink; }

// The sink stays registered; only the activity state returns to its start values.
void resetWindowProcState()
{
    procState().lastActive = true;
    procState().frameDrag = false;
}

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowProcState &state = procState();
    // The sink sees each message before it is handled here, including those that return early
    // below.
    if (state.sink)
        state.sink->onWindowMessage(hwnd, message, wParam, lParam);
    switch (message) {
    case platform::WM_CREATE: return 0;
    case platform::WM_DESTROY: platform::postQuitMessage(0); return 0;
    case platform::WM_ACTIVATE: {
        const bool active = platform::LOWORD(wParam) != platform::WA_INACTIVE;
        reportActive(active);
        state.lastActive = active;
        return 0;
    }
    case platform::WM_PAINT: return 0;
    case platform::WM_NCLBUTTONDOWN:
        // Reports inactive without changing lastActive, so that the real state can be restored
        // when the press ends.
        reportActive(false);
        state.frameDrag = true;
        break;
    case platform::WM_NCMOUSEMOVE:
        // For an active window a press reports false and the first move after it reports true;
        // later moves report nothing. An inactive window only has the flag cleared.
        if (state.frameDrag) {
            if (state.lastActive)
                reportActive(true);
            state.frameDrag = false;
        }
        break;
    case platform::WM_NCLBUTTONUP: reportActive(state.lastActive); break;
    default: break;
    }
    return platform::defWindowProc(hwnd, message, wParam, lParam);
}

} // namespace Vel3D
