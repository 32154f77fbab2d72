// Synthetic SDL events through the platform layer into the input interface.
#include "engine/core/app/AppWindow.h"
#include "engine/core/input/DirectInputInterface.h"
#include "platform/base/TickSource.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vel3D;
using namespace platform;

namespace {

// Checks the whole way from SDL's event queue to the signals of the input states. The helpers push
// synthetic events, dispatchAll() pumps them as window messages, and forwardingProc hands each
// message to the input interface before the default handling. A later poll() emits the signals,
// which Recorder writes to this shared log, so the log is cleared before each sequence that is
// compared. The second test pushes no events and looks only at the starting position of the mouse.
std::vector<std::string> g_log;

LRESULT forwardingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    DirectInputInterface::getInstance().onWindowMessage(hwnd, msg, w, l);
    return defWindowProc(hwnd, msg, w, l);
}

struct Recorder : sigslot::has_slots<> {
    void down(MouseState &m, const Vel3DMouseButton &b)
    {
        // The position is read while the signal runs, so the line shows where the click landed and
        // not where the pointer ended up. The casts drop fractions: 40.0 is logged as "40".
        g_log.push_back("down " + std::to_string(b) + " at " + std::to_string(static_cast<int>(m.x)) + "," +
                        std::to_string(static_cast<int>(m.y)));
    }
    void up(MouseState &, const Vel3DMouseButton &b) { g_log.push_back("up " + std::to_string(b)); }
    void dbl(MouseState &, const Vel3DMouseButton &b) { g_log.push_back("dbl " + std::to_string(b)); }
    void typed(KeyState &, const unsigned char &k) { g_log.push_back("typed " + std::to_string(k)); }
    void released(KeyState &, const unsigned char &k) { g_log.push_back("released " + std::to_string(k)); }
};

struct ScreenHost : InputHost {
    bool isConsoleVisible() const override { return false; }
    void getScreenSize(std::uint32_t &w, std::uint32_t &h) const override
    {
        // The same size as the window of the first test, so client coordinates and picture
        // positions agree there one to one.
        w = 320;
        h = 240;
    }
    void connectInput(DirectInputInterface &) override {}
};

Uint32 sdlIdOfNewestWindow()
{
    Uint32 newest = 0;
    // SDL numbers windows upwards from 1, so the last hit is the newest: with windows 1 and 3 open
    // the result is 3. No window below 256 gives 0.
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_GetWindowFromID(id))
            newest = id;
    return newest;
}

void pushButton(Uint32 window, bool down, Uint8 clicks, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL's click count, 1 for a single click and 2 for the second of a pair. A pushed event skips
    // SDL's own counting, so the caller supplies it.
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushKey(Uint32 window, SDL_Scancode scancode, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the physical key is filled in; the virtual key code stays 0.
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

void dispatchAll()
{
    MSG msg;
    // Passing true takes each message off the queue, so the loop ends once it is empty.
    while (peekMessage(msg, true))
        dispatchMessage(msg);
}

} // namespace

TEST(InputThroughSdl, ClicksKeysAndTheCursorReachTheStates)
{
    FakeTickSource clock(100);
    ScopedTickSource scoped(clock);
    DirectInputInterface::destroyInstance();
    ScreenHost host;
    DirectInputInterface::setHost(&host);
    resetCursorCounter();
    WindowDesc desc;
    desc.width = 320;
    desc.height = 240;
    desc.proc = forwardingProc;
    desc.openGL = false;
    HWND hwnd = createWindow(desc);
    ASSERT_NE(hwnd, nullptr);
    // Looked up straight after creation, while the window just made is still the newest.
    const Uint32 id = sdlIdOfNewestWindow();
    // Drops whatever creating the window queued, so that only the synthetic events below are
    // dispatched.
    clearMessageQueue();

    DInputInitParams params;
    params.useWinapi = true;
    params.bufferedKeyboard = true;
    // Matches the clock.advance(10) before each poll, which makes both devices due.
    params.keyboardPollInterval = params.mousePollInterval = 10;
    params.keyRepeatInterval = 100;
    DirectInputInterface &input = DirectInputInterface::getInstance();
    ASSERT_TRUE(input.init(&params));
    Recorder rec;
    InputState &s = DirectInputInterface::getInputState();
    s.mouseState.buttonDown.connect(&rec, &Recorder::down);
    s.mouseState.buttonUp.connect(&rec, &Recorder::up);
    s.mouseState.doubleClicked.connect(&rec, &Recorder::dbl);
    s.keyState.keyTyped.connect(&rec, &Recorder::typed);
    s.keyState.keyReleased.connect(&rec, &Recorder::released);
    g_log.clear();

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 40;
    motion.motion.y = 30;
    SDL_PushEvent(&motion);
    pushButton(id, true, 1, 40, 30);
    pushButton(id, false, 1, 40, 30);
    // The count of 2 makes this press arrive as "dbl 0" in place of another "down 0"; its release
    // still logs "up 0".
    pushButton(id, true, 2, 40, 30);
    pushButton(id, false, 2, 40, 30);
    pushKey(id, SDL_SCANCODE_Z, true);
    pushKey(id, SDL_SCANCODE_Z, false);
    dispatchAll();
    // Checked before the poll, because handling the move message alone must hide the cursor.
    EXPECT_TRUE(input.isSystemCursorHidden()) << "a move over the client area hides the cursor";
    clock.advance(10);
    input.poll();
    // Z is logged as 44, its DirectInput key code, while SDL's scancode for it is 29.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"down 0 at 40,30", "up 0", "dbl 0", "up 0", "typed 44", "released 44"}));
    EXPECT_FLOAT_EQ(s.mouseState.x, 40.0f);
    EXPECT_FLOAT_EQ(s.mouseState.y, 30.0f);

    // The pointer came to rest elsewhere without a motion event (a window
    // opened under it): the click lands where the pointer is.
    g_log.clear();
    // No motion event goes first, so the last known position is still 40,30 and 200,100 can come
    // only from the click itself.
    pushButton(id, true, 1, 200, 100);
    pushButton(id, false, 1, 200, 100);
    dispatchAll();
    clock.advance(10);
    input.poll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"down 0 at 200,100", "up 0"}));

    // The input interface goes before the host and the window it worked with; `host` is a local of
    // this test.
    DirectInputInterface::destroyInstance();
    DirectInputInterface::setHost(nullptr);
    destroyWindow(hwnd);
    clearMessageQueue();
    resetCursorCounter();
}

// The mouse starts in the middle of the picture its positions count,
// also when the window shows that picture larger.
TEST(InputThroughSdl, TheMouseStartsInTheMiddleOfThePicture)
{
    DirectInputInterface::destroyInstance();
    ScreenHost host; // a 320 x 240 picture
    DirectInputInterface::setHost(&host);
    {
        AppWindow window;
        // Twice the picture in each direction. The middle must come out as 160,120 in picture
        // units, not as the window's own middle of 320,240.
        window.setSize(640, 480, false);
        ASSERT_TRUE(window.create());
        DInputInitParams params(&window);
        params.useWinapi = true;
        DirectInputInterface &input = DirectInputInterface::getInstance();
        ASSERT_TRUE(input.init(&params));
        input.centreMouse();
        const MouseState &mouse = DirectInputInterface::getInputState().mouseState;
        EXPECT_FLOAT_EQ(mouse.x, 160.0f);
        EXPECT_FLOAT_EQ(mouse.y, 120.0f);
        // `params` gave the interface the address of `window`, so the instance must be gone before
        // this block ends and destroys the window.
        DirectInputInterface::destroyInstance();
    }
    DirectInputInterface::setHost(nullptr);
    clearMessageQueue();
}
