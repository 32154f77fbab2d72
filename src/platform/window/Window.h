// The application's windows and their message queue, over SDL2.
//
// A window is created with a window procedure, as with Win32. SDL events are
// translated into window messages carrying Win32 codes (platform/base/WinTypes.h)
// and queued; getMessage/peekMessage fetch them, dispatchMessage hands one to
// its window's procedure. postQuitMessage queues WM_QUIT, which makes
// getMessage return false with the exit code in wParam.
//
// Lifetime: a window lives from createWindow until destroyWindow (which sends
// WM_DESTROY to its procedure). Messages for a handle whose window is gone are
// dropped. The video subsystem starts with the first window; when no display
// can be opened and SDL_VIDEODRIVER is unset, the off-screen driver is used.
// Failures are reported by null handles and false results, never exceptions.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>

namespace platform {

struct WindowDesc {
    std::wstring title;
    DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    int x = 0, y = 0;           // outer position on the desktop
    int width = 100, height = 100; // client size in pixels
    WNDPROC proc = nullptr;
    bool openGL = true; // the window can carry a GL context (the device's)
};

// Creates the window and sends WM_CREATE to its procedure; null on failure.
HWND createWindow(const WindowDesc &desc);
// Sends WM_DESTROY and closes the window. False for an unknown handle.
bool destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);

bool setWindowText(HWND hwnd, const std::wstring &title);
std::wstring getWindowText(HWND hwnd);
// Moves and sizes a windowed window (outer position, client size).
bool setWindowPos(HWND hwnd, int x, int y, int width, int height);
// Full screen at the desktop's size (the back buffer is scaled onto it).
// The monitor's video mode is never switched. The window first takes the
// desktop's size at 0, 0, so that it covers the desktop also where no
// window manager honours the request, and without a real screen
// (off-screen driver), where that is all full screen does.
bool setWindowFullscreen(HWND hwnd, bool fullscreen);
bool showWindow(HWND hwnd, bool show);
bool isWindowVisible(HWND hwnd);
bool getClientSize(HWND hwnd, int &width, int &height);
// Outer rectangle (left, top, right, bottom) on the desktop.
bool getWindowRect(HWND hwnd, int &left, int &top, int &right, int &bottom);
// Pixel size of the window's drawable (may differ from the client size on
// scaled displays and in full screen).
bool getDrawableSize(HWND hwnd, int &width, int &height);

// Desktop size (SM_CXSCREEN/SM_CYSCREEN) and the usable work area
// (SM_CXFULLSCREEN/SM_CYFULLSCREEN) of the display service
// (platform/window/Display.h); 1024 x 768 when no display is known.
void getDesktopSize(int &width, int &height);
void getDesktopWorkArea(int &width, int &height);

// The picture a window shows (the device's back buffer) fills the largest
// rectangle of its aspect centred in the client area; the rest are black
// bars. fitPicture gives that rectangle for an area, presentationRect for
// the window (in client pixels). Mouse messages carry positions in the
// picture's pixels, mapped through the same rectangle (positions over a bar
// fall outside 0..size-1). setWindowPicture is the device's: the picture's
// size, or 0 x 0 for none (positions stay in client pixels).
RECT fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);
bool setWindowPicture(HWND hwnd, int width, int height);
bool presentationRect(HWND hwnd, RECT &rect);

// The default handling of a message (DefWindowProc): WM_CLOSE destroys the
// window; WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE; everything else 0.
LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once (SendMessage); 0 for an unknown window.
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Message queue.
void postMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void postQuitMessage(int exitCode);
// True when a message is waiting (SDL events are translated first). With
// remove the message is taken out of the queue into msg.
bool peekMessage(MSG &msg, bool remove);
// Waits for a message; false for WM_QUIT (msg still receives it).
bool getMessage(MSG &msg);
void translateMessage(const MSG &msg);
LRESULT dispatchMessage(const MSG &msg);
// Translates pending SDL events into queued messages.
void pumpEvents();
// Waits through the tick source until a message is waiting or ms
// milliseconds have passed; true when a message is waiting. Input and
// window events end the wait at once (an event that makes no message does
// not end it).
bool waitMessage(std::uint32_t ms);

// For tests: drops every queued message and pending SDL event.
void clearMessageQueue();

// A count of the times a window's picture was lost (exposed, resized,
// shown or restored), so that a picture not drawn again gets presented.
unsigned windowRepaintRequests();
void noteWindowRepaintRequest();

// Scripted input (tests, tools that replay input): SDL mouse and key events of the
// window put into SDL's event queue as the system would deliver them, so they
// become window messages on the next peekMessage/getMessage like real ones.
// x and y are client pixels of the window; button 0 is the left, 1 the right,
// 2 the middle button; a wheel step up is positive; clicks counts the
// presses in the double-click time (2 on a press: a double click). False for
// an unknown window or a full queue. SDL's own idea of the cursor position
// does not follow these events.
bool pushMouseMotion(HWND hwnd, int x, int y);
bool pushMouseButton(HWND hwnd, int button, bool down, int x, int y, int clicks = 1);
bool pushMouseWheel(HWND hwnd, int steps);
// A key of the window going down or up, by SDL scancode (its key symbol as
// the current keyboard mapping gives it); never an auto-repeat.
bool pushKey(HWND hwnd, int scancode, bool down);
// The window's close button, the window gaining or losing the focus, and
// the window minimised or restored.
bool pushWindowClose(HWND hwnd);
bool pushWindowFocus(HWND hwnd, bool gained);
bool pushWindowMinimised(HWND hwnd, bool minimised);

// Whether the video layer draws to a real screen (false for the off-screen
// and dummy drivers, and before any window exists without a display).
bool hasVisibleDisplay();

} // namespace platform
