// Translation of SDL events into Win32-coded window messages.
#include "platform/window/Window.h"
#include "platform/window/internal/VideoState.h"

#include <string_view>

namespace platform::internal {

namespace {

WPARAM virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WPARAM>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

WPARAM buttonFlag(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    default: return 0;
    }
}

WPARAM modifierFlags()
{
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

void post(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (hwnd)
        postMessage(hwnd, msg, w, l);
}

// A mouse position of the window as the message's lParam, in the pixels of
// the picture the window shows.
LPARAM pointParam(HWND hwnd, int x, int y)
{
    if (const WindowRecord *record = findWindow(hwnd))
        windowToPicture(*record, x, y);
    return MAKELPARAM(x, y);
}

void translateButton(const SDL_MouseButtonEvent &e, bool down)
{
    HWND hwnd = handleOfSdlWindow(e.windowID);
    const WPARAM flag = buttonFlag(e.button);
    if (!flag)
        return;
    VideoState &state = videoState();
    state.buttons = down ? (state.buttons | flag) : (state.buttons & ~flag);
    // A second press in the double-click time arrives as a double click, as
    // a window class with CS_DBLCLKS receives it.
    const bool dbl = down && e.clicks >= 2 && e.clicks % 2 == 0;
    UINT msg = 0;
    if (flag == MK_LBUTTON)
        msg = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else if (flag == MK_RBUTTON)
        msg = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    else
        msg = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    post(hwnd, msg, state.buttons | modifierFlags(), pointParam(hwnd, e.x, e.y));
}

// After the window moved or changed its size under a resting pointer, SDL
// reports the pointer where it was in the old window until it moves again,
// and presses come with that point too. The window system knows where the
// pointer is: a warp to that very point sets SDL's idea right and reports
// the point as a motion. Only X11 tells the pointer's place this way.
void resyncPointer(Uint32 windowId)
{
    SDL_Window *window = SDL_GetWindowFromID(windowId);
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!window || SDL_GetMouseFocus() != window || !driver || std::string_view(driver) != "x11")
        return;
    int globalX = 0, globalY = 0, left = 0, top = 0, width = 0, height = 0, x = 0, y = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &left, &top);
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetMouseState(&x, &y);
    const int realX = globalX - left, realY = globalY - top;
    if (realX < 0 || realY < 0 || realX >= width || realY >= height || (realX == x && realY == y))
        return;
    SDL_WarpMouseInWindow(window, realX, realY);
}

// A window is active while it has the focus and is not minimised, as a
// minimised window of the Windows desktop is deactivated and activated again
// when restored. A focus event of a window that is not minimised is told as
// it comes; the others tell only a change: a minimise after the window
// manager took the focus tells nothing more, a restore finds the focus where
// it was left, and a focus gained while minimised waits for the restore.
void postActivation(HWND hwnd, Uint8 change)
{
    WindowRecord *record = findWindow(hwnd);
    if (!record)
        return;
    WindowRecord &window = *record;
    const bool wasActive = window.focused && !window.minimised;
    switch (change) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: window.focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: window.focused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: window.minimised = true; break;
    default: window.minimised = false; break;
    }
    const bool active = window.focused && !window.minimised;
    const bool focusEvent = change == SDL_WINDOWEVENT_FOCUS_GAINED || change == SDL_WINDOWEVENT_FOCUS_LOST;
    if (active == wasActive && !(focusEvent && !window.minimised))
        return;
    // The high word is the minimised flag, as with WM_ACTIVATE.
    post(hwnd, WM_ACTIVATE, static_cast<WPARAM>(MAKELPARAM(active ? WA_ACTIVE : WA_INACTIVE, window.minimised ? 1 : 0)), 0);
}

} // namespace

void translateEvent(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_QUIT: {
        // A quit request of the system (last window closed, a signal) closes
        // the first open window, as a close command would.
        auto &windows = videoState().windows;
        if (!windows.empty())
            post(toHandle(windows.begin()->first), WM_CLOSE, 0, 0);
        else
            postQuitMessage(0);
        break;
    }
    case SDL_WINDOWEVENT: {
        HWND hwnd = handleOfSdlWindow(event.window.windowID);
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: postActivation(hwnd, event.window.event); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            noteWindowRepaintRequest();
            postActivation(hwnd, event.window.event);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            noteWindowRepaintRequest();
            post(hwnd, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_SHOWN: noteWindowRepaintRequest(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            noteWindowRepaintRequest();
            post(hwnd, WM_SIZE, 0, MAKELPARAM(event.window.data1, event.window.data2));
            resyncPointer(event.window.windowID);
            break;
        case SDL_WINDOWEVENT_MOVED: resyncPointer(event.window.windowID); break;
        default: break;
        }
        break;
    }
    case SDL_DISPLAYEVENT:
        if (!videoState().windows.empty()) {
            int w = 0, h = 0;
            getDesktopSize(w, h);
            post(toHandle(videoState().windows.begin()->first), WM_DISPLAYCHANGE, 32, MAKELPARAM(w, h));
        }
        break;
    case SDL_MOUSEMOTION: {
        HWND hwnd = handleOfSdlWindow(event.motion.windowID);
        post(hwnd, WM_MOUSEMOVE, videoState().buttons | modifierFlags(), pointParam(hwnd, event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN: translateButton(event.button, true); break;
    case SDL_MOUSEBUTTONUP: translateButton(event.button, false); break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const int delta = event.wheel.y * WHEEL_DELTA;
        const WPARAM w = (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) |
                         ((videoState().buttons | modifierFlags()) & 0xFFFF);
        HWND hwnd = handleOfSdlWindow(event.wheel.windowID);
        post(hwnd, WM_MOUSEWHEEL, w, pointParam(hwnd, x, y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const WPARAM vk = virtualKey(event.key.keysym.sym);
        if (!vk)
            break;
        const bool down = event.type == SDL_KEYDOWN;
        // lParam: repeat count 1, scan code in bits 16-23, bit 30 = held
        // before, bit 31 = released.
        std::uint32_t l = 1u | ((static_cast<std::uint32_t>(event.key.keysym.scancode) & 0xFF) << 16);
        if (!down || event.key.repeat)
            l |= 1u << 30;
        if (!down)
            l |= 1u << 31;
        post(handleOfSdlWindow(event.key.windowID), down ? WM_KEYDOWN : WM_KEYUP, vk,
             static_cast<LPARAM>(static_cast<std::int32_t>(l)));
        break;
    }
    default: break;
    }
}

} // namespace platform::internal

namespace platform {

namespace {

// The SDL id of the window; 0 when it does not exist.
std::uint32_t sdlIdOf(HWND hwnd)
{
    const internal::WindowRecord *record = internal::findWindow(hwnd);
    return record ? record->sdlId : 0;
}

bool push(SDL_Event &event) { return SDL_PushEvent(&event) == 1; }

unsigned g_repaintRequests = 0;

} // namespace

unsigned windowRepaintRequests() { return g_repaintRequests; }
void noteWindowRepaintRequest() { ++g_repaintRequests; }

bool pushMouseMotion(HWND hwnd, int x, int y)
{
    const std::uint32_t id = sdlIdOf(hwnd);
    if (!id)
        return false;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = x;
    event.motion.y = y;
    return push(event);
}

bool pushMouseButton(HWND hwnd, int button, bool down, int x, int y, int clicks)
{
    static constexpr Uint8 kButtons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    const std::uint32_t id = sdlIdOf(hwnd);
    if (!id || button < 0 || button > 2 || clicks < 1 || clicks > 255)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = id;
    event.button.button = kButtons[button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.x = x;
    event.button.y = y;
    return push(event);
}

bool pushMouseWheel(HWND hwnd, int steps)
{
    const std::uint32_t id = sdlIdOf(hwnd);
    if (!id)
        return false;
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = id;
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(event);
}

bool pushKey(HWND hwnd, int scancode, bool down)
{
    const std::uint32_t id = sdlIdOf(hwnd);
    if (!id || scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = id;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    return push(event);
}

namespace {

bool pushWindowEvent(HWND hwnd, SDL_WindowEventID kind)
{
    const std::uint32_t id = sdlIdOf(hwnd);
    if (!id)
        return false;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = static_cast<std::uint8_t>(kind);
    return push(event);
}

} // namespace

bool pushWindowClose(HWND hwnd) { return pushWindowEvent(hwnd, SDL_WINDOWEVENT_CLOSE); }

bool pushWindowFocus(HWND hwnd, bool gained)
{
    return pushWindowEvent(hwnd, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

bool pushWindowMinimised(HWND hwnd, bool minimised)
{
    return pushWindowEvent(hwnd, minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

} // namespace platform
