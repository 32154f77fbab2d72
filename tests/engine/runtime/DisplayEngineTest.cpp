// The display as the running engine sees it: full screen with bars, mouse
// positions in back-buffer pixels, the desktop's changes.
#include "EngineFixture.h"

#include "engine/core/console/ConsoleCommand.h"
#include "platform/base/Image.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "support/Displays.h"

#include <SDL2/SDL.h>

using namespace Vel3D;
using namespace platform;

namespace {

// Runs the engine on a scripted wide desktop and a fake clock. It does not build on EngineTest,
// because that fixture installs its own 1024 x 768 desktop. The scoped members install display and
// clock while the fixture is constructed, before SetUp creates the engine, and let go after
// TearDown has destroyed it.
class EngineDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::makeWideDesktop(display);
        display.setModes({{640, 480}, {1024, 768}, {1280, 720}, {1920, 1080}}, {60}, {D3DFMT_X8R8G8B8});
        runtimetest::destroyEngine();
        engine = &Vel3DEngine::getInstance();
        D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode = {640, 480, 60, D3DFMT_X8R8G8B8};
        d3d.presentParams.Windowed = true;
        d3d.autoDegrade = d3d.autoDegradeReapply = true;
        engine->getParams().input.useWinapi = true;
        ASSERT_TRUE(engine->init());
        // Drops what init itself left in the queue, so a test that pumps messages meets its own
        // first.
        clearMessageQueue();
    }
    void TearDown() override { runtimetest::destroyEngine(); }
    void run(const std::wstring &text)
    {
        TypedConsoleCommand line(text);
        ConsoleCommandBus::getInstance().run(line);
    }

    // Declared before the scoped object that refers to it, and so destroyed after it; the clock
    // below follows the same rule.
    ScriptedDisplay display;
    ScopedDisplay installedDisplay{display};
    FakeTickSource clock{1000};
    ScopedTickSource installedClock{clock};
    Vel3DEngine *engine = nullptr;
};

} // namespace

TEST_F(EngineDisplay, FullScreenShowsBarsAndAClickReachesThePicture)
{
    run(L"D3D_setFullscreen 1");
    int w = 0, h = 0;
    ASSERT_TRUE(getClientSize(engine->getWindow().getHandle(), w, h));
    EXPECT_EQ(w, 1920) << "the window covers the desktop";
    EXPECT_EQ(h, 1080);
    Direct3DDevice *device = engine->getD3DInterface()->getDevice();
    EXPECT_EQ(device->backBufferWidth(), 640) << "the monitor's mode is not switched; the back buffer keeps its";
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 200, 30, 30), 1.0f, 0);
    Image shown;
    ASSERT_TRUE(device->readPresentation(shown));
    ASSERT_EQ(shown.width, 1920);
    // Rows are 1920 pixels long, and the mask drops alpha so that colours compare as plain RGB:
    // 200, 30, 30 is 0xC81E1E.
    auto at = [&](int x, int y) { return shown.pixels[static_cast<std::size_t>(y) * 1920 + x] & 0xFFFFFFu; };
    // 640 x 480 grows by 1080 / 480 = 2.25 to 1440 x 1080, which leaves (1920 - 1440) / 2 = 240
    // pixels on either side. Column 120 is the middle of the left bar, and 241 below lies just
    // inside the picture.
    EXPECT_EQ(at(120, 540), 0u) << "bar";
    EXPECT_EQ(at(1800, 540), 0u) << "bar";
    EXPECT_EQ(at(960, 540), 0xC81E1Eu);
    EXPECT_EQ(at(241, 0), 0xC81E1Eu) << "the picture reaches from the top to the bottom";

    ASSERT_TRUE(engine->startLoop()); // window messages reach the engine while it runs
    Uint32 id = 0;
    for (Uint32 candidate = 1; candidate < 1000; ++candidate)
        if (SDL_GetWindowFromID(candidate))
            id = candidate;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = 960;
    e.motion.y = 540;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = 960;
    e.button.y = 540;
    SDL_PushEvent(&e);
    MSG msg;
    while (peekMessage(msg, true))
        dispatchMessage(msg);
    clock.advance(100);
    engine->getDirectInputInterface()->poll();
    const MouseState &mouse = DirectInputInterface::getInputState().mouseState;
    // Window position 960, 540 goes back through bar and scale: (960 - 240) / 2.25 = 320 and 540 /
    // 2.25 = 240, the centre of the back buffer.
    EXPECT_FLOAT_EQ(mouse.x, 320.0f);
    EXPECT_FLOAT_EQ(mouse.y, 240.0f);
    EXPECT_TRUE(mouse.isButtonDown(VMB_LEFT));
}

TEST_F(EngineDisplay, DesktopChangeReachesTheDevice)
{
    D3DInitParams &d3d = engine->getParams().d3d;
    EXPECT_EQ(d3d.maxResX, 1920u);
    // The new work area has to stand before the change is announced, since the engine reads it
    // while handling the message.
    display.setWorkArea(1600, 860);
    display.sendDisplayChange();
    ASSERT_TRUE(engine->startLoop());
    MSG msg;
    while (peekMessage(msg, true))
        dispatchMessage(msg);
    EXPECT_EQ(d3d.maxResX, 1600u) << "the work area was read again";
    EXPECT_EQ(d3d.maxResY, 860u);
}
