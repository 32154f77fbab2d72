// The window layer on a real X server (an Xvfb of the test's own, which
// picks a free display). The main loop's wait lasts its time while nothing
// arrives, and ends at once when the server has something for the window or
// another thread pushes an event. The GL warm-up runs its work on a thread
// and a context of its own. Skipped where Xvfb is not installed.
#include "platform/window/GlContext.h"
#include "platform/window/Window.h"
#include "platform/window/internal/VideoState.h"
#include "platform/window/x11/XServer.h"

// gtest before X11, whose macros (None, Bool) take names gtest uses.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

using namespace platform;
using xtest::server;

namespace {

// A small window on the test's server through SDL's X11 driver.
HWND createTestWindow(const wchar_t *title, bool openGL)
{
    xtest::useServer();
    WindowDesc desc;
    desc.title = title;
    desc.width = 64;
    desc.height = 48;
    desc.openGL = openGL;
    return createWindow(desc);
}

class X11Wait : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server().display().empty())
            GTEST_SKIP() << "no Xvfb to wait on";
        hwnd = createTestWindow(L"wait", false);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(internal::findWindow(hwnd)->sdl, &info));
        xWindow = info.info.x11.window;
        // The server's answers to the new window (map, expose, focus) come
        // in over a while: the tests start once nothing more has come for
        // a fifth of a second.
        clearMessageQueue();
        for (int i = 0; i < 50 && waitMessage(200); ++i)
            clearMessageQueue();
    }
    void TearDown() override
    {
        if (hwnd)
            destroyWindow(hwnd);
        clearMessageQueue();
    }

    // Waits (a minute at most) until a message of that kind comes, taking
    // every other one on the way; the time it took. A late answer of the
    // server to the new window may end a wait first.
    std::chrono::steady_clock::duration waitFor(UINT kind, MSG &found)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto limit = std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() - start < limit) {
            MSG msg;
            while (peekMessage(msg, true))
                if (msg.message == kind) {
                    found = msg;
                    return std::chrono::steady_clock::now() - start;
                }
            waitMessage(60000);
        }
        return limit;
    }

    HWND hwnd = nullptr;
    ::Window xWindow = 0;
};

} // namespace

TEST_F(X11Wait, LastsItsTimeWhileNothingArrives)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitMessage(150));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(149));
    // Once more, now that the connection was found quiet.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitMessage(150));
    EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(149));
}

TEST_F(X11Wait, EndsWhenTheServerHasSomethingForTheWindow)
{
    // Another client resizes the window (no window manager on a bare Xvfb
    // stands between): the size change ends a minute's wait long before its
    // end, read and translated.
    const std::string display = server().display();
    const ::Window target = xWindow;
    std::thread other([display, target] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Display *connection = XOpenDisplay(display.c_str());
        if (!connection)
            return;
        XResizeWindow(connection, target, 100, 80);
        XFlush(connection);
        XCloseDisplay(connection);
    });
    MSG size{};
    auto waited = waitFor(WM_SIZE, size);
    while (size.lParam != MAKELPARAM(100, 80) && waited < std::chrono::seconds(30))
        waited += waitFor(WM_SIZE, size);
    other.join();
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(size.lParam, MAKELPARAM(100, 80));
}

TEST_F(X11Wait, EndsWhenAnotherThreadPushesAnEvent)
{
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    MSG close{};
    const auto waited = waitFor(WM_CLOSE, close);
    pusher.join();
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the system's quit request, as a close of the window";
}

TEST_F(X11Wait, AnEventPushedAfterAQuietWaitIsReadByTheNextLook)
{
    // The looks at SDL's queue after a wait that found nothing skip it while
    // nothing was pushed; a push on this thread is found at once.
    EXPECT_FALSE(waitMessage(30));
    MSG msg;
    EXPECT_FALSE(peekMessage(msg, true));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ASSERT_TRUE(peekMessage(msg, true));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
}

// The shader compiler's warm-up: asked for before the program has a window
// that shows GL, the work waits for that window and starts as it is made; it
// runs on a thread of its own with a GL context of its own current, while the
// window's context stays current on the thread that made it; one warm-up at
// a time, and finishing drops a work that still waits.
TEST(X11GlWarmUp, RunsItsWorkOnAContextOfItsOwnBesideTheWindowsContext)
{
    if (server().display().empty())
        GTEST_SKIP() << "no Xvfb to draw on";
    HWND plain = createTestWindow(L"warm-up", false);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(startGlWarmUp([] { ADD_FAILURE() << "a dropped work ran"; }));
    finishGlWarmUp();

    std::promise<void> goOn;
    std::shared_future<void> allowed = goOn.get_future().share();
    std::atomic<int> runs = 0;
    std::thread::id ranOn;
    void *contextThere = nullptr;
    std::string version;
    using GetString = const unsigned char *(*)(unsigned);
    using GetContext = void *(*)();
    constexpr unsigned kVersion = 0x1F02; // GL_VERSION
    ASSERT_TRUE(startGlWarmUp([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const auto currentContext = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
        contextThere = currentContext ? currentContext() : nullptr;
        const unsigned char *text = getString ? getString(kVersion) : nullptr;
        version = text ? reinterpret_cast<const char *>(text) : "";
        allowed.wait();
    })) << "asked for before a window shows GL, the work waits";
    EXPECT_FALSE(startGlWarmUp([] {})) << "a second warm-up while the first waits";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(runs, 0) << "ran without a window that shows GL";

    HWND shown = createTestWindow(L"warm-up", true);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(startGlWarmUp([] {})) << "a second warm-up while the first runs";
    std::string error;
    GlContext own = createGlContext(shown, error);
    ASSERT_NE(own, nullptr) << error;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto currentContext = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    ASSERT_TRUE(getString && currentContext);
    goOn.set_value();
    finishGlWarmUp();

    EXPECT_EQ(runs, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_NE(contextThere, nullptr);
    EXPECT_NE(contextThere, own);
    EXPECT_GE(version, std::string("3.3")) << version;
    EXPECT_EQ(SDL_GL_GetCurrentContext(), own);
    EXPECT_EQ(currentContext(), own);
    EXPECT_NE(getString(kVersion), nullptr) << "the window's context still answers here";
    deleteGlContext(own);
    destroyWindow(shown);
    destroyWindow(plain);
    clearMessageQueue();
}

// Part of a window's drawing shown without a swap: the rectangle shows what
// was drawn last, the rest of the window what the last swap showed. A
// window without GL shows nothing that way.
TEST(X11GlWindowArea, ShowsTheRectangleAloneAndKeepsTheRest)
{
    if (server().display().empty())
        GTEST_SKIP() << "no Xvfb to draw on";
    HWND plain = createTestWindow(L"area", false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(copyGlWindowArea(plain, 0, 0, 8, 8));
    destroyWindow(plain);

    HWND shown = createTestWindow(L"area", true);
    ASSERT_NE(shown, nullptr);
    std::string error;
    GlContext context = createGlContext(shown, error);
    ASSERT_NE(context, nullptr) << error;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using Finish = void (*)();
    constexpr unsigned kColorBufferBit = 0x4000; // GL_COLOR_BUFFER_BIT
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    ASSERT_TRUE(clearColor && clear && finish);
    clearColor(1, 0, 0, 1);
    clear(kColorBufferBit);
    ASSERT_TRUE(swapGlWindow(shown));
    clearColor(0, 1, 0, 1);
    clear(kColorBufferBit);
    finish();
    // 16 x 8 pixels, 4 from the left and 8 from the bottom of the 64 x 48.
    ASSERT_TRUE(copyGlWindowArea(shown, 4, 8, 16, 8)) << "Mesa's GLX shows part of a window";

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(internal::findWindow(shown)->sdl, &info));
    Display *x = info.info.x11.display;
    XSync(x, False);
    XImage *image = XGetImage(x, info.info.x11.window, 0, 0, 64, 48, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    auto at = [image](int left, int top) { return XGetPixel(image, left, top) & 0xFFFFFFu; };
    struct Probe {
        const char *what;
        int left, top;
        unsigned long rgb;
    };
    const Probe probes[] = {
        {"inside, its top left", 4, 32, 0x00FF00u},   {"inside, its bottom right", 19, 39, 0x00FF00u},
        {"left of it", 3, 35, 0xFF0000u},             {"right of it", 20, 35, 0xFF0000u},
        {"above it", 10, 31, 0xFF0000u},              {"below it", 10, 40, 0xFF0000u},
        {"the window's far corner", 63, 0, 0xFF0000u},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(at(p.left, p.top), p.rgb) << p.what;
    XDestroyImage(image);
    deleteGlContext(context);
    destroyWindow(shown);
}
