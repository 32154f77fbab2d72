#include "platform/window/Window.h"

#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/window/Display.h"
#include "platform/window/internal/VideoState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The GL driver keeps a few allocations until process exit, and so does
// libdbus, which SDL's X11 video uses; they are not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libGLX_mesa\nleak:libEGL_mesa\nleak:libLLVM\nleak:libgallium\nleak:libdbus-1.so\n";
}

// The GL driver's libraries, loaded late, keep thread-local data in blocks
// glibc allocates for them. The sanitizer guesses such a block's extent from
// a header older glibc put in front of it; a block that happens to start 16
// bytes into a page then sends the leak check through garbage, and it
// crashes. Those blocks hold nothing of ours, so they are not followed.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace platform {

namespace internal {

VideoState &videoState()
{
    // Never destroyed: windows and devices held by other process-wide objects
    // may still ask for it while those are destroyed at exit.
    static VideoState *state = new VideoState();
    return *state;
}

bool named(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

// Unless SDL_VIDEODRIVER names one, the drivers a display variable calls
// for: none (off-screen at once) without DISPLAY and WAYLAND_DISPLAY, and
// X11 alone without XDG_RUNTIME_DIR, where no Wayland display can be. SDL
// would otherwise try Wayland too, and the Wayland library writes
// "XDG_RUNTIME_DIR is invalid or not set" to stderr when it is unset.
void chooseVideoDrivers()
{
    if (named("SDL_VIDEODRIVER"))
        return;
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (!named("XDG_RUNTIME_DIR") && !named("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

bool startVideo()
{
    VideoState &state = videoState();
    if (state.videoStarted)
        return true;
    chooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char *asked = std::getenv("SDL_VIDEODRIVER");
        if (asked && *asked)
            return false;
        std::fprintf(stderr, "video: no display (%s); drawing off-screen\n", SDL_GetError());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
    }
    std::fprintf(stderr, "video: driver %s\n", SDL_GetCurrentVideoDriver());
    // Keep the GL driver loaded for the whole run: reloading it with every
    // first window is slow, and its allocations stay attributable.
    SDL_GL_LoadLibrary(nullptr);
    state.videoStarted = true;
    return true;
}

void setContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws into a back buffer of its own, with its own depth and
    // stencil; the window only receives the finished picture, so it needs
    // neither (at the desktop's size they would hold megabytes for nothing).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

WindowRecord *findWindow(HWND hwnd)
{
    auto &windows = videoState().windows;
    const auto it = windows.find(fromHandle(hwnd));
    return it == windows.end() ? nullptr : &it->second;
}

HWND handleOfSdlWindow(std::uint32_t sdlWindowId)
{
    for (const auto &[id, record] : videoState().windows)
        if (record.sdlId == sdlWindowId)
            return toHandle(id);
    return nullptr;
}

} // namespace internal

using internal::findWindow;
using internal::videoState;

HWND createWindow(const WindowDesc &desc)
{
    if (!internal::startVideo())
        return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.openGL) {
        flags |= SDL_WINDOW_OPENGL;
        internal::setContextAttributes();
    }
    const std::string title = utf16ToUtf8(desc.title);
    SDL_Window *window = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.width > 0 ? desc.width : 1,
                                          desc.height > 0 ? desc.height : 1, flags);
    if (!window)
        return nullptr;
    internal::VideoState &state = videoState();
    const std::uintptr_t id = state.nextHandle++;
    internal::WindowRecord &record = state.windows[id];
    record.sdl = window;
    record.proc = desc.proc;
    record.title = desc.title;
    record.sdlId = SDL_GetWindowID(window);
    HWND hwnd = internal::toHandle(id);
    if (desc.openGL)
        internal::startWaitingGlWarmUp();
    sendMessage(hwnd, WM_CREATE, 0, 0);
    if ((desc.style & WS_VISIBLE) && findWindow(hwnd))
        SDL_ShowWindow(window);
    return hwnd;
}

bool destroyWindow(HWND hwnd)
{
    if (!findWindow(hwnd))
        return false;
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return true; // the procedure destroyed it already
    if (videoState().waitWindow == record->sdl)
        videoState().waitWindow = nullptr; // another may come at its address
    internal::forgetKeptContext(internal::fromHandle(hwnd));
    SDL_DestroyWindow(record->sdl);
    videoState().windows.erase(internal::fromHandle(hwnd));
    return true;
}

bool isWindow(HWND hwnd) { return findWindow(hwnd) != nullptr; }

bool setWindowText(HWND hwnd, const std::wstring &title)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    record->title = title;
    SDL_SetWindowTitle(record->sdl, utf16ToUtf8(title).c_str());
    return true;
}

std::wstring getWindowText(HWND hwnd)
{
    const internal::WindowRecord *record = findWindow(hwnd);
    return record ? record->title : std::wstring();
}

bool setWindowPos(HWND hwnd, int x, int y, int width, int height)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    SDL_SetWindowSize(record->sdl, width > 0 ? width : 1, height > 0 ? height : 1);
    SDL_SetWindowPosition(record->sdl, x, y);
    return true;
}

bool setWindowFullscreen(HWND hwnd, bool fullscreen)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    if (fullscreen) {
        // The window covers the desktop first: without a window manager to
        // honour the full-screen request (or without a screen at all, the
        // off-screen driver) that is what full screen means to the picture.
        int w = 0, h = 0;
        getDesktopSize(w, h);
        SDL_SetWindowPosition(record->sdl, 0, 0);
        SDL_SetWindowSize(record->sdl, w, h);
    }
    if (!hasVisibleDisplay())
        return true;
    // Without a window manager nothing answers the request, and SDL would
    // wait 100 ms for an answer before going on; the window covers the
    // desktop already, which is all full screen means there.
    if (fullscreen && !internal::windowManagerAnswers(record->sdl))
        return true;
    return SDL_SetWindowFullscreen(record->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool showWindow(HWND hwnd, bool show)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    if (show)
        SDL_ShowWindow(record->sdl);
    else
        SDL_HideWindow(record->sdl);
    return true;
}

bool isWindowVisible(HWND hwnd)
{
    internal::WindowRecord *record = findWindow(hwnd);
    return record && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0;
}

bool getClientSize(HWND hwnd, int &width, int &height)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    SDL_GetWindowSize(record->sdl, &width, &height);
    return true;
}

bool getWindowRect(HWND hwnd, int &left, int &top, int &right, int &bottom)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowPosition(record->sdl, &left, &top);
    SDL_GetWindowSize(record->sdl, &w, &h);
    right = left + w;
    bottom = top + h;
    return true;
}

bool getDrawableSize(HWND hwnd, int &width, int &height)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    SDL_GL_GetDrawableSize(record->sdl, &width, &height);
    return true;
}

void getDesktopSize(int &width, int &height) { displayService().desktopSize(width, height); }

void getDesktopWorkArea(int &width, int &height) { displayService().workArea(width, height); }

RECT fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return RECT{0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    // Compared in integers: the picture fills the width when it is at least
    // as wide (relative to its height) as the area.
    const long long wide = static_cast<long long>(pictureWidth) * areaHeight;
    const long long high = static_cast<long long>(pictureHeight) * areaWidth;
    int w = areaWidth, h = areaHeight;
    if (wide > high)
        h = static_cast<int>((static_cast<long long>(pictureHeight) * areaWidth + pictureWidth / 2) / pictureWidth);
    else if (wide < high)
        w = static_cast<int>((static_cast<long long>(pictureWidth) * areaHeight + pictureHeight / 2) / pictureHeight);
    const int x = (areaWidth - w) / 2, y = (areaHeight - h) / 2;
    return RECT{x, y, x + w, y + h};
}

bool setWindowPicture(HWND hwnd, int width, int height)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    record->pictureWidth = std::max(width, 0);
    record->pictureHeight = std::max(height, 0);
    return true;
}

bool presentationRect(HWND hwnd, RECT &rect)
{
    internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(record->sdl, &w, &h);
    rect = record->pictureWidth > 0 ? fitPicture(record->pictureWidth, record->pictureHeight, w, h)
                                    : RECT{0, 0, w, h};
    return true;
}

namespace internal {

void windowToPicture(const WindowRecord &record, int &x, int &y)
{
    if (record.pictureWidth <= 0 || record.pictureHeight <= 0)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(record.sdl, &w, &h);
    const RECT r = fitPicture(record.pictureWidth, record.pictureHeight, w, h);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // Floor division, so a point on a bar left of or above the picture is negative.
    auto map = [](int v, int start, int extent, int size) {
        const long long n = static_cast<long long>(v - start) * size;
        long long q = n / extent;
        if (n % extent != 0 && n < 0)
            --q;
        return static_cast<int>(q);
    };
    x = map(x, r.left, r.right - r.left, record.pictureWidth);
    y = map(y, r.top, r.bottom - r.top, record.pictureHeight);
}

} // namespace internal

LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM /*lParam*/)
{
    if (msg == WM_CLOSE)
        destroyWindow(hwnd);
    else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        sendMessage(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const internal::WindowRecord *record = findWindow(hwnd);
    if (!record)
        return 0;
    if (!record->proc)
        return defWindowProc(hwnd, msg, wParam, lParam);
    return record->proc(hwnd, msg, wParam, lParam);
}

void postMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    videoState().queue.push_back(MSG{hwnd, msg, wParam, lParam, 0});
}

void postQuitMessage(int exitCode)
{
    postMessage(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::uint32_t>(exitCode)), 0);
}

namespace {

// While the X connection has had nothing to read, SDL still reads it this
// often: its reads do more than X's events (the screen saver kept off every
// 30 s, signals such as Ctrl+C turned into a quit).
constexpr std::chrono::milliseconds kQuietReadInterval(250);

// Translates what SDL has queued, reading the window system's connection
// first unless `throttled` and it was read less than a millisecond ago, or
// a wait on the X connection since found nothing there (then at most every
// kQuietReadInterval). Reading it costs some system calls, and the main
// loop's passes that catch up on ticks come microseconds apart: each would
// read it for nothing. After such a wait SDL's queue holds only what was
// pushed since it was last emptied, so it is not looked at while nothing
// was (each look wakes SDL's code and data after the wait).
void translateEvents(bool throttled)
{
    internal::VideoState &state = videoState();
    if (!state.videoStarted)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - state.lastPump;
    const bool due = state.connectionQuiet ? since >= kQuietReadInterval : since >= std::chrono::milliseconds(1);
    if (!throttled || due) {
        SDL_PumpEvents();
        state.lastPump = now;
        state.connectionQuiet = false;
    } else if (state.connectionQuiet && internal::pushedEvents() == state.pushesTaken) {
        return;
    }
    const std::uint64_t pushes = internal::pushedEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        internal::translateEvent(event);
    // An event counted but not yet queued when the queue was emptied is
    // found by the next wait, which ends at once for it.
    state.pushesTaken = pushes;
}

} // namespace

void pumpEvents() { translateEvents(false); }

bool peekMessage(MSG &msg, bool remove)
{
    internal::VideoState &state = videoState();
    if (state.queue.empty())
        translateEvents(true);
    if (state.queue.empty())
        return false;
    msg = state.queue.front();
    if (remove)
        state.queue.pop_front();
    return true;
}

namespace {

class MessageQueueWaiter : public EventWaiter {
public:
    // A message is queued, or comes of an event that arrived. Right after a
    // pass read the window system, only what SDL queued since is looked at.
    bool pending() override
    {
        translateEvents(true);
        return !videoState().queue.empty();
    }
    void block(std::uint32_t ms) override
    {
        const int timeout = ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ms);
        if (videoState().videoStarted) {
            // On X11 the wait only watches the connection: what arrives is
            // read once, by the next look at the queue; when nothing did,
            // there is nothing to read. SDL's own wait reads it before and
            // after.
            switch (internal::waitOnWindowSystem(timeout)) {
            case internal::WindowSystemWait::Quiet:
                videoState().connectionQuiet = true;
                return;
            case internal::WindowSystemWait::Readable:
                videoState().lastPump = {};
                videoState().connectionQuiet = false;
                return;
            case internal::WindowSystemWait::NotX11:
                break;
            }
            SDL_WaitEventTimeout(nullptr, timeout);
            // The wait read the window system's connection up to now.
            videoState().lastPump = std::chrono::steady_clock::now();
        } else {
            SDL_Delay(static_cast<Uint32>(timeout)); // nothing but this thread posts messages
        }
    }
};

} // namespace

bool waitMessage(std::uint32_t ms)
{
    MessageQueueWaiter queue;
    return tickSource().waitForEvent(ms, queue);
}

bool getMessage(MSG &msg)
{
    internal::VideoState &state = videoState();
    while (!peekMessage(msg, true)) {
        if (state.videoStarted)
            SDL_WaitEventTimeout(nullptr, 100);
        else
            sleepMs(10);
    }
    return msg.message != WM_QUIT;
}

void translateMessage(const MSG & /*msg*/) {}

LRESULT dispatchMessage(const MSG &msg)
{
    if (msg.message == WM_QUIT)
        return 0;
    return sendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void clearMessageQueue()
{
    pumpEvents();
    videoState().queue.clear();
}

bool hasVisibleDisplay()
{
    if (videoState().videoStarted) {
        const char *driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    }
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0))
        return false;
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace platform
