// What the window layer asks of X11 itself: whether a window manager
// answers the requests of the program's windows, and a wait on the X
// connection.
//
// Only X11 is known to go without a window manager (a bare X server such as
// Xvfb, a kiosk); it has one when the root window names a check window that
// names itself (the window-manager hints every current one sets).
#include "platform/window/internal/VideoState.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace platform::internal {

namespace {

// A check window left behind by a window manager that is gone no longer
// exists; asking it is an error, which must not end the program.
int ignoreError(Display *, XErrorEvent *) { return 0; }

// The window named by the check property of a window; 0 without one.
::Window checkWindowOf(Display *display, ::Window window, Atom check)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<::Window>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return named;
}

// A wait on the X connection is under way.
std::atomic<bool> g_waiting{false};

// The wait on the X connection also watches this counter, which an event
// pushed by another thread while the wait lasts bumps: SDL's own wait would
// have woken for it.
int wakeupCounter()
{
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

std::atomic<std::uint64_t> g_pushes{0};

int SDLCALL wakeOnPush(void *, SDL_Event *)
{
    g_pushes.fetch_add(1);
    if (g_waiting.load()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeupCounter(), &one, sizeof one);
    }
    return 1;
}

} // namespace

bool windowManagerAnswers(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display *display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    const ::Window named = checkWindowOf(display, DefaultRootWindow(display), check);
    const bool answers = named != 0 && checkWindowOf(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return answers;
}

std::uint64_t pushedEvents() { return g_pushes.load(); }

WindowSystemWait waitOnWindowSystem(int timeoutMs)
{
    VideoState &state = videoState();
    SDL_Window *window = nullptr;
    for (const auto &[handle, record] : state.windows)
        if (record.sdl) {
            window = record.sdl;
            break;
        }
    if (!window)
        return WindowSystemWait::NotX11;
    if (window != state.waitWindow) {
        state.waitWindow = window;
        state.waitDisplay = nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            state.waitDisplay = info.info.x11.display;
    }
    Display *display = static_cast<Display *>(state.waitDisplay);
    if (!display)
        return WindowSystemWait::NotX11;
    // Requests still buffered go out first (an answer to them may be what
    // ends the wait), and events Xlib read while it waited for a reply are
    // in its queue, not on the connection: those end the wait at once.
    // XFlush also reads the connection, so it runs only when Xlib holds
    // requests (nearly never between two passes). Only this thread uses the
    // connection: its queue's length is read as it stands.
    if (display->bufptr != display->buffer)
        XFlush(display);
    if (QLength(display) > 0)
        return WindowSystemWait::Readable;
    [[maybe_unused]] static const bool watching = [] {
        SDL_AddEventWatch(wakeOnPush, nullptr);
        return true;
    }();
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeupCounter(), POLLIN, 0}};
    // Waiting is said before SDL's queue is looked at: an event pushed
    // after that look bumps the counter.
    g_waiting.store(true);
    int ready = 1;
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        ready = poll(watched, watched[1].fd >= 0 ? 2 : 1, timeoutMs);
    g_waiting.store(false);
    // A push that came after the poll ended leaves the counter set: the
    // next wait ends at once, and takes it back.
    std::uint64_t count = 0;
    if (ready > 0 && (watched[1].revents & POLLIN)) {
        [[maybe_unused]] const ssize_t got = read(watched[1].fd, &count, sizeof count);
        // SDL tells its watchers of a pushed event before it queues it; the
        // pushing thread queues it right after. The caller is to find it.
        const timespec pause{0, 10000};
        for (int i = 0; i < 1000 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); ++i)
            nanosleep(&pause, nullptr);
    }
    return ready == 0 ? WindowSystemWait::Quiet : WindowSystemWait::Readable;
}

} // namespace platform::internal
