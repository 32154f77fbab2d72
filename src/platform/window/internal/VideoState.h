// Shared state of the SDL window layer (windows by id, the message queue).
#pragma once

#include "platform/base/WinTypes.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <deque>
#include <map>
#include <string>

namespace platform::internal {

struct WindowRecord {
    SDL_Window *sdl = nullptr;
    WNDPROC proc = nullptr;
    std::wstring title;
    std::uint32_t sdlId = 0;
    // The size of the picture shown in the window (the device's back
    // buffer); 0 while none is. Mouse positions are mapped into it.
    int pictureWidth = 0;
    int pictureHeight = 0;
    // The window counts as active while it has the focus and is not
    // minimised; a window starts active.
    bool focused = true;
    bool minimised = false;
};

struct VideoState {
    bool videoStarted = false;
    std::uintptr_t nextHandle = 1;
    std::map<std::uintptr_t, WindowRecord> windows;
    std::deque<MSG> queue;
    WPARAM buttons = 0; // MK_ flags of the held mouse buttons
    // When the window system's connection was last read for events.
    std::chrono::steady_clock::time_point lastPump;
    // A wait on the X connection found nothing to read since that read.
    bool connectionQuiet = false;
    // pushedEvents() when SDL's queue was last emptied.
    std::uint64_t pushesTaken = 0;
    // The window whose X connection the main loop's wait watches, and that
    // connection (null when the window is not on X11); asked of SDL once per
    // window.
    SDL_Window *waitWindow = nullptr;
    void *waitDisplay = nullptr;
};

VideoState &videoState();
// Starts SDL's video subsystem once (falling back to the off-screen driver
// when no display can be opened); false when neither works.
bool startVideo();
// The attributes of the GL 3.3 core contexts the device makes on windows.
void setContextAttributes();
// Deletes the context kept for the window (GlContext.cpp), if any: the
// window is going.
void forgetKeptContext(std::uintptr_t window);
// Starts the GL warm-up that waits for a window that shows GL (GlWarmUp.cpp),
// if one waits: a window that shows GL was just made.
void startWaitingGlWarmUp();
WindowRecord *findWindow(HWND hwnd);
HWND handleOfSdlWindow(std::uint32_t sdlWindowId);
// Translates one SDL event into queued messages.
void translateEvent(const SDL_Event &event);
// Whether a window manager answers the window's requests (false only on
// an X server without one; WindowManager.cpp).
bool windowManagerAnswers(SDL_Window *window);
// Waits until the X connection of the program's windows has something to
// read or `timeoutMs` passed, reading nothing (WindowManager.cpp): Quiet
// when the time passed with nothing to read (an interrupted wait counts as
// Readable), NotX11 at once when there is no window on X11.
enum class WindowSystemWait { NotX11, Quiet, Readable };
WindowSystemWait waitOnWindowSystem(int timeoutMs);
// The events pushed into SDL's queue (from any thread) since the first
// wait on the X connection, which starts counting them; 0 before it. SDL
// counts an event just before it queues it.
std::uint64_t pushedEvents();
// A point of the window's client area in the pixels of its picture.
void windowToPicture(const WindowRecord &record, int &x, int &y);

inline HWND toHandle(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
inline std::uintptr_t fromHandle(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

} // namespace platform::internal
