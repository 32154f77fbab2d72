/*
 * Tests the Win32-style window layer on top of SDL's offscreen driver. Events pushed into SDL's
 * queue or messages posted directly are taken out with peekMessage or getMessage, and
 * dispatchMessage hands them to a window procedure that records what it receives. The message
 * queue, the record and the cursor counter are shared by the whole process, so the fixture and the
 * tests empty or reset them. The wait tests replace the clock with a scripted one, save for the
 * one that needs a second thread.
 */
#include "platform/base/TickSource.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

std::vector<MSG> g_seen;

// Records each message before acting on it, so the order in g_seen is the order of arrival, nested
// calls included. On WM_DESTROY it asks for the end with code 7, a value a test can recognise in
// WM_QUIT.
LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    g_seen.push_back(MSG{hwnd, msg, w, l, 0});
    if (msg == WM_DESTROY) {
        postQuitMessage(7);
        return 0;
    }
    return defWindowProc(hwnd, msg, w, l);
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        WindowDesc desc;
        // The umlaut makes the title cross from wide characters to SDL's UTF-8, where it is the
        // two bytes C3 A4. The tests also find their SDL window by this title.
        desc.title = L"Fenster \u00e4";
        desc.width = 64;
        desc.height = 48;
        desc.proc = recordingProc;
        desc.openGL = false;
        hwnd = createWindow(desc);
        ASSERT_NE(hwnd, nullptr) << "SDL_VIDEODRIVER=offscreen must give a window";
        // Creation may leave messages in the queue and in the record; both are emptied so that a
        // test sees only what it causes itself.
        clearMessageQueue();
        g_seen.clear();
    }
    void TearDown() override
    {
        // A test may have destroyed the window already; the call then just returns false. The
        // queue is cleared afterwards because the procedure posts WM_QUIT on destruction.
        destroyWindow(hwnd);
        clearMessageQueue();
    }
    HWND hwnd = nullptr;
};

} // namespace

TEST_F(WindowFixture, CreateSendsCreateAndKeepsTitle)
{
    EXPECT_TRUE(isWindow(hwnd));
    EXPECT_EQ(getWindowText(hwnd), L"Fenster \u00e4");
    int w = 0, h = 0;
    ASSERT_TRUE(getClientSize(hwnd, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
}

TEST_F(WindowFixture, SdlEventsBecomeWin32Messages)
{
    SDL_Window *window = nullptr;
    // SDL numbers windows upwards from 1 and returns null for an ID that is not in use, so a short
    // search by title finds the window behind the HWND.
    for (Uint32 id = 1; id < 256 && !window; ++id) {
        SDL_Window *w = SDL_GetWindowFromID(id);
        if (w && SDL_GetWindowTitle(w) == std::string("Fenster \xc3\xa4"))
            window = w;
    }
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);

    struct Case {
        const char *name;
        SDL_Event event;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    auto windowEvent = [id](Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = kind;
        return e;
    };
    auto button = [id](Uint32 type, Uint8 which, Uint8 clicks) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = which;
        e.button.clicks = clicks;
        e.button.x = 10;
        e.button.y = 20;
        return e;
    };
    // The scancode is Escape whatever the key symbol. The "letter a" case thus shows that wParam
    // comes from the symbol and the high word of lParam from the scancode.
    auto key = [id](Uint32 type, SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.repeat = repeat;
        return e;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    // A negative x checks that a coordinate is cut to 16 bits and not spilled into y: -3 becomes
    // FFFD, and with y = 40 lParam is 0028FFFD.
    motion.motion.x = -3;
    motion.motion.y = 40;

    // The rows run in order on one window and build on each other: every button is released before
    // the next is pressed, so a press carries only its own MK_ flag and a release carries none.
    // For keys the low word is the repeat count 1, and bit 30 marks a key that was already down.
    const Case cases[] = {
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WM_ACTIVATE, WA_ACTIVE, 0},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WM_ACTIVATE, WA_INACTIVE, 0},
        {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), WM_PAINT, 0, 0},
        {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), WM_SYSCOMMAND, SC_CLOSE, 0},
        {"motion", motion, WM_MOUSEMOVE, 0, MAKELPARAM(-3, 40)},
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
        {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1), WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
        {"left double", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2), WM_LBUTTONDBLCLK, MK_LBUTTON,
         MAKELPARAM(10, 20)},
        {"left up again", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2), WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
        {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1), WM_RBUTTONDOWN, MK_RBUTTON,
         MAKELPARAM(10, 20)},
        {"right up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1), WM_RBUTTONUP, 0, MAKELPARAM(10, 20)},
        {"middle down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1), WM_MBUTTONDOWN, MK_MBUTTON,
         MAKELPARAM(10, 20)},
        {"middle up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1), WM_MBUTTONUP, 0, MAKELPARAM(10, 20)},
        {"escape down", key(SDL_KEYDOWN, SDLK_ESCAPE, 0), WM_KEYDOWN, VK_ESCAPE, MAKELPARAM(1, SDL_SCANCODE_ESCAPE)},
        {"escape held", key(SDL_KEYDOWN, SDLK_ESCAPE, 1), WM_KEYDOWN, VK_ESCAPE,
         MAKELPARAM(1, SDL_SCANCODE_ESCAPE) | (LPARAM(1) << 30)},
        {"letter a", key(SDL_KEYDOWN, SDLK_a, 0), WM_KEYDOWN, 'A', MAKELPARAM(1, SDL_SCANCODE_ESCAPE)},
    };
    for (const Case &c : cases) {
        SDL_Event e = c.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << c.name;
        MSG msg;
        ASSERT_TRUE(peekMessage(msg, true)) << c.name;
        EXPECT_EQ(msg.hwnd, hwnd) << c.name;
        EXPECT_EQ(msg.message, c.message) << c.name;
        // Only the low word is compared, since WM_ACTIVATE keeps the minimised flag in the high
        // one. For lParam, bit 31 and above are left out.
        EXPECT_EQ(msg.wParam & 0xFFFF, c.wParam) << c.name;
        EXPECT_EQ(msg.lParam & 0x7FFFFFFF, c.lParam) << c.name;
        MSG extra;
        EXPECT_FALSE(peekMessage(extra, false)) << c.name << ": one event, one message";
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    MSG msg;
    ASSERT_TRUE(peekMessage(msg, true));
    EXPECT_EQ(msg.message, WM_MOUSEWHEEL);
    // The delta sits in the high word of wParam as a signed number: two notches of 120 towards the
    // user give -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), -2 * WHEEL_DELTA);
}

// The window is active while it has the focus and is not minimised: the
// activation messages a row of window events posts, each as A (active) or I
// (inactive) and the minimised flag. Every row leaves the window active.
TEST_F(WindowFixture, AMinimisedWindowIsInactiveUntilItIsRestored)
{
    Uint32 id = 0;
    for (Uint32 candidate = 1; candidate < 256 && !id; ++candidate) {
        SDL_Window *w = SDL_GetWindowFromID(candidate);
        if (w && SDL_GetWindowTitle(w) == std::string("Fenster \xc3\xa4"))
            id = candidate;
    }
    ASSERT_NE(id, 0u);
    struct Case {
        const char *name;
        std::vector<Uint8> events;
        std::string posted;
    };
    // I1 is inactive with the minimised flag, A0 active without it. A message is posted only when
    // the active state changes. In the third row the lost focus posts I0, minimising adds nothing,
    // the focus gained while still minimised adds nothing either, and the restore posts A0.
    const Case cases[] = {
        {"minimised, restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "I1 A0"},
        {"the focus lost first and given back after the restore",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         "I0 A0"},
        {"the focus given back before the restore",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED,
          SDL_WINDOWEVENT_RESTORED},
         "I0 A0"},
        {"maximised from minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, "I1 A0"},
        {"maximised and restored while active", {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED}, ""},
        {"the focus lost and gained", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, "I0 A0"},
    };
    for (const Case &c : cases) {
        std::string posted;
        for (const Uint8 kind : c.events) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = kind;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << c.name;
            MSG msg;
            // The queue is drained after every single event, so messages are collected in the
            // order of the events. Those other than WM_ACTIVATE are taken out and ignored.
            while (peekMessage(msg, true)) {
                if (msg.message != WM_ACTIVATE)
                    continue;
                EXPECT_EQ(msg.hwnd, hwnd) << c.name;
                if (!posted.empty())
                    posted += ' ';
                posted += LOWORD(msg.wParam) == WA_INACTIVE ? 'I' : 'A';
                posted += HIWORD(msg.wParam) ? '1' : '0';
            }
        }
        EXPECT_EQ(posted, c.posted) << c.name;
    }
}

TEST_F(WindowFixture, CloseCommandDestroysWindowAndQuitsWithTheProcedureCode)
{
    postMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    MSG msg;
    ASSERT_TRUE(getMessage(msg));
    // This one dispatch runs the whole chain: the default handling of SC_CLOSE leads to WM_CLOSE,
    // that of WM_CLOSE destroys the window, and WM_DESTROY makes the procedure post the quit
    // message.
    dispatchMessage(msg);
    // Fatal, because the lines below index the first three entries.
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(g_seen[1].message, WM_CLOSE);
    EXPECT_EQ(g_seen[2].message, WM_DESTROY);
    EXPECT_FALSE(isWindow(hwnd));
    EXPECT_FALSE(getMessage(msg)) << "WM_QUIT ends getMessage";
    // getMessage returns false for WM_QUIT but still fills in the message, which carries the exit
    // code in wParam.
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WindowFixture, MessagesForAGoneWindowAreDropped)
{
    postMessage(hwnd, WM_PAINT, 0, 0);
    ASSERT_TRUE(destroyWindow(hwnd));
    // Removes the WM_QUIT that the destruction posted, which peekMessage could otherwise return in
    // place of the message posted next.
    clearMessageQueue();
    g_seen.clear();
    // Posting to a window that is gone still queues the message. It is dropped only in
    // dispatchMessage, which returns 0 without calling the procedure.
    postMessage(hwnd, WM_PAINT, 0, 0);
    MSG msg;
    ASSERT_TRUE(peekMessage(msg, true));
    EXPECT_EQ(dispatchMessage(msg), 0);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_FALSE(setWindowText(hwnd, L"x"));
    EXPECT_FALSE(destroyWindow(hwnd));
}

TEST_F(WindowFixture, WaitMessageEndsWithAMessageOnly)
{
    // Scripted clock: a queued message ends the wait before it starts; an
    // SDL event that makes no message does not end it; one that does ends
    // it when it arrives.
    FakeTickSource clock(1000);
    ScopedTickSource scope(clock);
    postMessage(hwnd, WM_PAINT, 0, 0);
    EXPECT_TRUE(waitMessage(50));
    EXPECT_EQ(clock.slept(), 0u);
    clearMessageQueue();

    // The delay counts from the moment of this call, not from the clock's start. The user event
    // arrives after 5 ms, yet the wait goes on for its full 50.
    clock.at(5, [] {
        SDL_Event user{};
        user.type = SDL_USEREVENT;
        SDL_PushEvent(&user);
    });
    EXPECT_FALSE(waitMessage(50));
    EXPECT_EQ(clock.slept(), 50u);

    clock.at(20, [this] { postMessage(hwnd, WM_PAINT, 0, 0); });
    EXPECT_TRUE(waitMessage(50));
    // The slept time adds up over the test: 50 from the wait before and 20 until this message
    // came.
    EXPECT_EQ(clock.slept(), 70u);
}

TEST_F(WindowFixture, WaitMessageWakesWhenAnotherThreadPushesAnEvent)
{
    // Real clock: the wait blocks in SDL's event wait, so an event pushed
    // while it waits ends it long before its minute is up.
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    const auto start = std::chrono::steady_clock::now();
    const bool woken = waitMessage(60000);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Joined before any fatal check, since leaving the test with a joinable thread would end the
    // program.
    pusher.join();
    EXPECT_TRUE(woken);
    // Half the timeout is a wide margin for a slow machine and still tells a wake-up from a wait
    // that ran out.
    EXPECT_LT(waited, std::chrono::seconds(30));
    MSG msg;
    // Taking the message out also leaves the queue empty for the quiet wait below, which would
    // otherwise end at once.
    ASSERT_TRUE(peekMessage(msg, true));
    EXPECT_EQ(msg.message, WM_CLOSE) << "the system's quit request, as a close of the window";

    const auto quietStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitMessage(30));
    // A millisecond counter can cut off part of the first one: from 10.9, read as 10, until it
    // shows 40, only 29.1 ms pass.
    EXPECT_GE(std::chrono::steady_clock::now() - quietStart, std::chrono::milliseconds(29)) << "30 ms on the millisecond counter";
}

TEST(Shell, ShowCursorKeepsTheWin32Counter)
{
    // The counter outlives a test, so it is reset at both ends. In Win32 the cursor shows while it
    // is 0 or more, and each call returns the new value.
    resetCursorCounter();
    EXPECT_EQ(showCursor(false), -1);
    EXPECT_EQ(showCursor(false), -2);
    EXPECT_EQ(showCursor(true), -1) << "one show does not undo two hides";
    EXPECT_EQ(showCursor(true), 0);
    EXPECT_EQ(showCursor(true), 1);
    resetCursorCounter();
    EXPECT_EQ(showCursor(false), -1);
    resetCursorCounter();
}

TEST(Shell, MessageBoxWithoutDisplayGoesToStderr)
{
    // Fatal, because with a visible display the call below could open a real dialog and wait for
    // someone to close it.
    ASSERT_FALSE(hasVisibleDisplay()) << "tests run with SDL_VIDEODRIVER=offscreen";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox(L"createWindow() schlug fehl", L"Fehler!", MB_ICONERROR), IDOK);
    // The caption comes first in the output, although it is the second argument.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fehler!: createWindow() schlug fehl\n");
}
