/*
 * Checks changes of the display mode on a running device, with a scripted display and a hand-set
 * tick counter in place of the real ones. changeDisplayMode() picks a mode, resets the device
 * where needed and, if asked, starts a count-down; updateModeChange() carries that on and reverts
 * at its end, while confirmModeChange() settles it at once. The interface's signals are recorded,
 * and take() hands over the record and empties it, so a check sees what came since the last
 * take(). Window messages and console commands lead to the same changes; the culling test at the
 * end stands apart.
 */
#include "engine/graphics/DeviceSignals.h"
#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/base/TickSource.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "support/Displays.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using graphicstest::appliedChange;
using graphicstest::DeviceSignals;
using platform::D3DFMT_R5G6B5;
using platform::D3DFMT_X8R8G8B8;
using Vel3D::D3DDISPLAYMODE;

namespace {

using Strings = std::vector<std::string>;

// A windowed 1024 x 768 device on the wide test desktop with the entry
// point's settings, on a tick counter that wraps 4096 ms after the start.
class ModeChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::makeWideDesktop(display);
        window = std::make_unique<Vel3D::AppWindow>();
        params = std::make_unique<Vel3D::D3DInitParams>(window.get());
        graphicstest::forceProgramDisplaySettings(*params);
        params->desiredMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        params->presentParams.Windowed = true;
        device = &Vel3D::D3DInterface::getInstance();
        device->setInitParams(params.get());
        ASSERT_TRUE(device->init(params.get()));
        // Connected after init(), so that signals from the start are not in the first take().
        signals = std::make_unique<DeviceSignals>(*device);
    }
    void TearDown() override
    {
        // The recorder is attached to the interface, and the interface works on the window, so
        // they go in that order.
        signals.reset();
        Vel3D::D3DInterface::destroyInstance();
        window.reset();
        platform::clearMessageQueue();
    }
    std::wstring run(const std::wstring &text)
    {
        Vel3D::TypedConsoleCommand line(text);
        Vel3D::ConsoleCommandBus::getInstance().run(line);
        return line.result;
    }
    std::string screen() const
    {
        return std::to_string(device->getScreenWidth()) + "x" + std::to_string(device->getScreenHeight());
    }

    platform::ScriptedDisplay display;
    platform::ScopedDisplay installedDisplay{display};
    platform::FakeTickSource clock{0xFFFFF000u};
    platform::ScopedTickSource installedClock{clock};
    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    Vel3D::D3DInterface *device = nullptr;
    std::unique_ptr<DeviceSignals> signals;
};

Strings concat(Strings a, const Strings &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(ModeChange, UnconfirmedChangeCountsDownAndReverts)
{
    // The second argument is the window state, -1 to keep it and 1 for full screen; the last one
    // asks for a confirmation.
    EXPECT_TRUE(device->changeDisplayMode({1280, 720, 60, D3DFMT_X8R8G8B8}, -1, true, true));
    EXPECT_EQ(signals->take(), concat(appliedChange("1280x720", "60"), {"pending"}));
    EXPECT_EQ(screen(), "1280x720");
    EXPECT_EQ(window->getWidth(), 1280) << "the window took the mode's size";

    // Across the counter's wrap: every update tells the seconds left.
    for (int step = 0; step <= 10; ++step) {
        // Updates run at 0, 1000 and so on to 10000 ms and report 10 down to 0 seconds. The
        // counter wraps between 4000 and 5000 ms, so this holds only if the elapsed time is an
        // unsigned difference and not a comparison of tick values.
        device->updateModeChange();
        clock.advance(1000);
    }
    ASSERT_EQ(signals->secondsLeft.size(), 11u);
    EXPECT_FLOAT_EQ(signals->secondsLeft.front(), 10.0f);
    for (std::size_t i = 1; i < signals->secondsLeft.size(); ++i)
        EXPECT_LT(signals->secondsLeft[i], signals->secondsLeft[i - 1]);
    EXPECT_FLOAT_EQ(signals->secondsLeft.back(), 0.0f) << "the deadline itself still counts";
    EXPECT_TRUE(signals->take().empty());

    // The loop left the clock at 11000 ms; it is put back to 10001, the smallest time beyond the
    // 10 second limit.
    clock.set(0xFFFFF000u + 10001u); // the first update past the deadline
    device->updateModeChange();
    EXPECT_EQ(signals->take(), concat(appliedChange("1024x768", "60"), {"reverted"}));
    EXPECT_EQ(screen(), "1024x768");
    clock.advance(5000);
    device->updateModeChange();
    EXPECT_TRUE(signals->take().empty()) << "nothing pending any more";
    EXPECT_EQ(signals->secondsLeft.size(), 11u);
}

TEST_F(ModeChange, ConfirmationKeepsOrRevertsAtOnce)
{
    struct Case {
        bool keep;
        Strings heard;
        const char *screen;
    };
    const Case cases[] = {
        {true, {"kept"}, "1280x720"},
        {false, concat(appliedChange("1024x768", "60"), {"reverted"}), "1024x768"},
    };
    for (const Case &c : cases) {
        // Returns to the common starting mode without a question, as the case before may have kept
        // 1280 x 720. A revert then leads to 1024 x 768 whichever case runs first.
        device->changeDisplayMode({1024, 768, 60, D3DFMT_X8R8G8B8}, -1, true, false);
        device->changeDisplayMode({1280, 720, 60, D3DFMT_X8R8G8B8}, -1, true, true);
        clock.advance(3000);
        device->updateModeChange();
        signals->take();
        device->confirmModeChange(c.keep);
        EXPECT_EQ(signals->take(), c.heard) << c.keep;
        EXPECT_EQ(screen(), c.screen) << c.keep;
        // Well beyond the limit, neither the timer nor another confirmation may bring the settled
        // change up again.
        clock.advance(20000);
        device->updateModeChange();
        device->confirmModeChange(true);
        EXPECT_TRUE(signals->take().empty()) << "no second answer";
    }
}

TEST_F(ModeChange, ConfigWrittenWhilePendingHoldsThePreviousMode)
{
    // The new mode is in force on screen while save() still writes the old mode and window state.
    // If the program ends before the answer, the saved settings are those from before the change.
    device->changeDisplayMode({1920, 1080, 75, D3DFMT_X8R8G8B8}, 1, true, true);
    ASSERT_TRUE(params->pendingConfirm);
    auto saved = [&](const wchar_t *child, const wchar_t *key) {
        Vel3D::XMLNode node(L"D3DINITPARAMS");
        params->save(node);
        return node.getChild(child)->getAttribute(key)->getInt();
    };
    EXPECT_EQ(saved(L"DISP_MODE", L"RES_X"), 1024);
    EXPECT_EQ(saved(L"PRESENTER_PARAMS", L"FULLSCREEN"), 0);
    device->confirmModeChange(true);
    EXPECT_EQ(saved(L"DISP_MODE", L"RES_X"), 1920);
    EXPECT_EQ(saved(L"PRESENTER_PARAMS", L"FULLSCREEN"), 1);
}

TEST_F(ModeChange, ConfirmedChangeToTheModeInUseResetsOnlyAtTheRevert)
{
    // False says that nothing was reset, yet the count-down starts all the same, so the timeout
    // ends in a revert.
    EXPECT_FALSE(device->changeDisplayMode({1024, 768, 60, D3DFMT_X8R8G8B8}, -1, true, true));
    EXPECT_EQ(signals->take(), Strings{"pending"});
    clock.advance(10001);
    device->updateModeChange();
    EXPECT_EQ(signals->take(), concat(appliedChange("1024x768", "60"), {"reverted"}))
        << "the revert names a window state, so it resets";
}

TEST_F(ModeChange, SmallerModeThanAskedIsDegraded)
{
    // In a window 1680 x 1050 misses the height limit of 1040 by 10, which leaves 1280 x 720.
    // "degraded" follows the signals of the change because the result is smaller than the wish.
    EXPECT_TRUE(device->changeDisplayMode({3000, 2000, 0, D3DFMT_X8R8G8B8}, -1, true, false));
    EXPECT_EQ(signals->take(), concat(appliedChange("1280x720", "60"), {"degraded"}))
        << "windowed under the 1920 x 1040 work area";
    EXPECT_TRUE(device->changeDisplayMode({3000, 2000, 0, D3DFMT_X8R8G8B8}, 1, true, false));
    EXPECT_EQ(signals->take(), concat(appliedChange("1920x1080", "60"), {"degraded"})) << "full screen: no maximum";
    EXPECT_FALSE(params->presentParams.Windowed);
}

TEST_F(ModeChange, FailedResetIsNotReportedAsSuccess)
{
    // Both failures are used up within changeDisplayMode(), since the next isDeviceReady() already
    // manages the reset. Until then the record has to name the old mode, because that later reset
    // brings back 1024 x 768.
    device->getDevice()->simulateFailingResets(2);
    EXPECT_FALSE(device->changeDisplayMode({1280, 720, 60, D3DFMT_X8R8G8B8}, -1, true, true));
    EXPECT_EQ(signals->take(), Strings{"lost"}) << "no reset, resize, mode change or count-down";
    EXPECT_EQ(screen(), "1024x768") << "the record keeps the mode in force";
    EXPECT_EQ(params->presentParams.BackBufferWidth, 1024u);
    EXPECT_FALSE(params->pendingConfirm);

    EXPECT_FALSE(device->isDeviceReady()) << "the device is still to be reset";
    EXPECT_EQ(signals->take(), (Strings{"lost", "reset", "resized 1024x768"}));
    EXPECT_TRUE(device->isDeviceReady());
    EXPECT_EQ(device->getDevice()->backBufferWidth(), 1024);
}

TEST_F(ModeChange, DisplayChangesOfTheDesktopButNotOfOurOwn)
{
    // A display change heard while our own change resets is ignored.
    struct DuringReset : sigslot::has_slots<> {
        Vel3D::D3DInterface *device = nullptr;
        void onReset()
        {
            platform::HWND hwnd = nullptr;
            platform::UINT message = platform::WM_DISPLAYCHANGE;
            platform::WPARAM w = 32;
            platform::LPARAM l = 0;
            device->onWindowMessage(hwnd, message, w, l);
        }
    } duringReset;
    duringReset.device = device;
    device->deviceReset.connect(&duringReset, &DuringReset::onReset);
    // Set before the change, so a nested message that was heeded would show as a maxResX of 1100
    // and as extra signals.
    display.setWorkArea(1100, 800);
    device->changeDisplayMode({1280, 720, 60, D3DFMT_X8R8G8B8}, -1, true, false);
    EXPECT_EQ(signals->take(), appliedChange("1280x720", "60")) << "no second change inside the first";
    EXPECT_EQ(params->maxResX, 1920u);
    device->deviceReset.disconnect(&duringReset);

    // Otherwise the work area is read again and the mode re-applied under it.
    platform::HWND hwnd = nullptr;
    platform::UINT message = platform::WM_DISPLAYCHANGE;
    platform::WPARAM w = 32;
    // For this message lParam would hold the new screen size. It is 0 here, so the limit of 1100
    // has to come from the display itself. Under it 1280 x 720 is too wide and 1024 x 768 is
    // chosen.
    platform::LPARAM l = 0;
    device->onWindowMessage(hwnd, message, w, l);
    EXPECT_EQ(params->maxResX, 1100u);
    EXPECT_EQ(signals->take(), concat(appliedChange("1024x768", "60"), {"degraded"}));
    message = platform::WM_SIZE;
    // Had WM_SIZE led to a new reading of the work area, maxResX would now be 900.
    display.setWorkArea(900, 700);
    device->onWindowMessage(hwnd, message, w, l);
    EXPECT_EQ(params->maxResX, 1100u) << "other messages are not display changes";
}

TEST_F(ModeChange, D3DCommandsAnswerAndChange)
{
    EXPECT_EQ(run(L"D3D_getResolution"), L"1024 768 32");
    // The depth in the answer follows the record's format, so the record is changed by hand and
    // then set right for the commands below.
    params->desiredMode.Format = D3DFMT_R5G6B5;
    EXPECT_EQ(run(L"d3d_getresolution"), L"1024 768 16");
    params->desiredMode.Format = D3DFMT_X8R8G8B8;

    EXPECT_EQ(run(L"D3D_setResolution 800 600"), L"D3D_setResolution res rey bpp; setzt die Auflösung")
        << "two of three parameters";
    EXPECT_TRUE(signals->take().empty());

    EXPECT_EQ(run(L"D3D_setResolution 800 600 24"), L"Auflösung wurde angepasst");
    EXPECT_EQ(device->getRequestedMode(), (D3DDISPLAYMODE{800, 600, 0xFFFFFFFFu, D3DFMT_R5G6B5}))
        << "every depth but 32 asks for 16 bit, at the lowest rate";
    EXPECT_TRUE(signals->take().empty()) << "1024 x 768 at 60 Hz is the nearest: already in use";

    EXPECT_EQ(run(L"D3D_setResolution 1280 720 32"), L"Auflösung wurde angepasst");
    EXPECT_EQ(signals->take(), appliedChange("1280x720", "60"));
    EXPECT_TRUE(params->presentParams.Windowed) << "the window state is kept";

    EXPECT_EQ(run(L"D3D_setMaxScreenSize 1100 800"), L"gesetzt");
    EXPECT_TRUE(signals->take().empty()) << "a limit changes no mode by itself";
    EXPECT_EQ(screen(), "1280x720");
    EXPECT_EQ(run(L"D3D_setMinScreenSize 0 0"), L"gesetzt");
    EXPECT_EQ(run(L"D3D_autodegrade 0 0"), L"gesetzt");
    EXPECT_FALSE(params->autoDegrade);
    // 1680 and 1280 are both wider than 1100, so 1024 x 768 remains, although 1280 x 720 was in
    // use until now.
    run(L"D3D_setResolution 1680 1050 32");
    EXPECT_EQ(screen(), "1024x768") << "the next choice keeps to the limit";

    EXPECT_EQ(run(L"D3D_setFullscreen 1"), L"Vollbildmodus wurde angepasst");
    EXPECT_FALSE(params->presentParams.Windowed);
    EXPECT_EQ(run(L"D3D_setFullscreen"), L"D3D_setFullscreen 0/1; Vollbildmodus an/aus");
    // Surplus parameters are ignored here, whereas a command with too few answers with its help
    // text.
    EXPECT_EQ(run(L"D3D_getResolution 1 2 3"), L"1024 768 32");

    for (const wchar_t *name : {L"D3D_getResolution", L"D3D_setResolution", L"D3D_setFullscreen",
                                L"D3D_setMaxScreenSize", L"D3D_setMinScreenSize", L"D3D_autodegrade"}) {
        const Vel3D::ConsoleCommand *command = device->findCommand(name);
        ASSERT_NE(command, nullptr);
        const std::wstring &help = command->getHelp();
        // For D3D_setFullscreen n is 17, and help[17] is the blank before 0/1. Asking for a blank
        // or semicolon there also rejects a help text that belongs to a longer command name.
        const std::size_t n = std::wcslen(name);
        EXPECT_TRUE(help.compare(0, n, name) == 0 && n < help.size() && (help[n] == L' ' || help[n] == L';'))
            << "the help text starts with its own command";
    }
}

TEST_F(ModeChange, InvertCullModeSwapsTheWindingOnly)
{
    platform::Direct3DDevice &d = *device->getDevice();
    struct Case {
        platform::DWORD before;
        bool failingRead;
        platform::DWORD after;
    };
    // The last case starts from D3DCULL_NONE, which a successful read would leave alone, so the
    // change to D3DCULL_CCW shows what is set when the state cannot be read.
    const Case cases[] = {{platform::D3DCULL_CCW, false, platform::D3DCULL_CW},
                          {platform::D3DCULL_CW, false, platform::D3DCULL_CCW},
                          {platform::D3DCULL_NONE, false, platform::D3DCULL_NONE},
                          {platform::D3DCULL_NONE, true, platform::D3DCULL_CCW}};
    for (const Case &c : cases) {
        d.setRenderState(platform::D3DRS_CULLMODE, c.before);
        // One failure is enough for the read inside invertCullMode(); the getRenderState() below
        // then works again.
        d.simulateFailingStateReads(c.failingRead ? 1 : 0);
        device->invertCullMode();
        platform::DWORD now = 0;
        ASSERT_TRUE(d.getRenderState(platform::D3DRS_CULLMODE, now));
        EXPECT_EQ(now, c.after) << c.before << (c.failingRead ? " (read fails)" : "");
    }
}
