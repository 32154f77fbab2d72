// Keys reach the menu links as SDL events through the platform layer and
// the input interface, as a player's keyboard does.
#include "GUIMenuFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "platform/KeyboardLayout.h"
#include "platform/Shell.h"
#include "platform/TickSource.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Drives menu links with synthetic SDL key events and checks which links call the event ACTED. A
// key goes from the SDL queue through the platform window and its procedure into the input
// interface, and the next poll, timed by a fake clock, makes the menus act on it. The fixture
// builds this chain in order, host and clock before the input interface and the window before its
// init, and takes it down before its own members go. This host gives the input interface a fixed
// screen and no visible console.
struct ScreenHost : InputHost {
    bool isConsoleVisible() const override { return false; }
    void getScreenSize(std::uint32_t &w, std::uint32_t &h) const override
    {
        // The same 320 x 240 as the window made in SetUp, so screen and window agree.
        w = 320;
        h = 240;
    }
    void connectInput(DirectInputInterface &) override {}
};

// The input interface sees every message before the default handling, whose result is what the
// window returns.
platform::LRESULT forwardingProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM w, platform::LPARAM l)
{
    DirectInputInterface::getInstance().onWindowMessage(hwnd, msg, w, l);
    return platform::defWindowProc(hwnd, msg, w, l);
}

// Counts which links called the event ACTED.
struct ActionCount : sigslot::has_slots<> {
    // One entry per call, so the size counts triggers and the names tell which link caused them.
    std::vector<std::wstring> log;
    void onCalled(GUIMenuLinkN &link) { log.push_back(link.getName()); }
};

// A window of the platform layer, the input interface on it with a fake
// clock (keyboard read buffered, repeats after 500 ms, then every 100 ms),
// and a keyboard layout of the given base made active before the menus load.
class GUIMenuKeyTest : public GUIMenuFixture {
protected:
    void SetUp() override
    {
        GUIMenuFixture::SetUp();
        // Set before the input interface is initialised, so that its key timing starts on the fake
        // clock and moves with the tests' own steps.
        platform::setTickSource(&clock);
        platform::resetCursorCounter();
        DirectInputInterface::destroyInstance();
        DirectInputInterface::setHost(&host);
        platform::WindowDesc desc;
        desc.width = 320;
        desc.height = 240;
        desc.proc = forwardingProc;
        desc.openGL = false;
        hwnd = platform::createWindow(desc);
        ASSERT_NE(hwnd, nullptr);
        // Key events must carry SDL's window id, while createWindow returns a platform handle. The
        // ids 1 to 255 are probed; if several windows exist, the highest id is taken.
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_GetWindowFromID(id))
                sdlWindow = id;
        // Drops the messages left from creating the window, so the first call of keys() delivers
        // its own events.
        platform::clearMessageQueue();
        params.useWinapi = true;
        params.bufferedKeyboard = true;
        params.keyboardPollInterval = params.mousePollInterval = 10;
        params.keyRepeatDelay = 500;
        params.keyRepeatInterval = 100;
        ASSERT_TRUE(DirectInputInterface::getInstance().init(&params));
        useLayout(platform::KeyboardBase::US);
    }
    // Runs even when an assertion stopped SetUp, hence the test on hwnd. The interface goes before
    // the host and the window it was using, and the host and clock pointers are cleared because
    // both objects are members of this fixture.
    void TearDown() override
    {
        GUIMenuManagerN::destroyInstance();
        TastaturLayoutManager::destroyInstance();
        platform::forceKeyboardBaseForTesting(false);
        DirectInputInterface::destroyInstance();
        DirectInputInterface::setHost(nullptr);
        if (hwnd)
            platform::destroyWindow(hwnd);
        platform::clearMessageQueue();
        platform::resetCursorCounter();
        platform::setTickSource(nullptr);
        GUIMenuFixture::TearDown();
    }

    // The base is forced before the layout loads, and the old manager goes first so that nothing
    // of an earlier layout remains. TearDown lifts the forcing again.
    static void useLayout(platform::KeyboardBase base)
    {
        TastaturLayoutManager::destroyInstance();
        platform::forceKeyboardBaseForTesting(true, base);
        TastaturLayoutManager::getInstance().load(parse(L"<TASTATUR_LAYOUTS><TASTATUR_LAYOUT/></TASTATUR_LAYOUTS>"));
    }

    // Wraps the given menus in a file that also declares ACTED, the event the links call. Each
    // load makes a new event, so the log is connected again each time.
    void loadLinks(const std::wstring &menusAndLinks)
    {
        menus().load(parse(L"<M><GUIMENUS>" + menusAndLinks + L"<GUIEVENT NAME=\"ACTED\"/></GUIMENUS></M>"));
        GUIMenuEventN *event = menus().findEvent(L"ACTED");
        ASSERT_NE(event, nullptr);
        event->signalCalled.connect(&actions, &ActionCount::onCalled);
    }

    // Pushes key events, lets the window deliver them and polls once after
    // `ms` milliseconds.
    void keys(std::initializer_list<std::pair<SDL_Scancode, bool>> events, std::uint32_t ms = 10)
    {
        for (const auto &[scancode, down] : events) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = sdlWindow;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = scancode;
            SDL_PushEvent(&e);
        }
        platform::MSG msg;
        // Empties the queue; dispatching is what brings each key message to forwardingProc. The
        // clock moves afterwards, so the poll finds the keys already delivered.
        while (platform::peekMessage(msg, true))
            platform::dispatchMessage(msg);
        clock.advance(ms);
        DirectInputInterface::getInstance().poll();
    }

    platform::FakeTickSource clock{100};
    ScreenHost host;
    DInputInitParams params;
    platform::HWND hwnd = nullptr;
    Uint32 sdlWindow = 0;
    ActionCount actions;
};

} // namespace

TEST_F(GUIMenuKeyTest, AKeyCombinationIsExclusiveAndRepeatsOnlyWhenContinuous)
{
    struct Case {
        bool continuous, shift;
        std::size_t afterPress, afterRepeats;
    };
    // Two polls of repeats: Ctrl and C each repeat in both.
    const Case cases[] = {
        {false, false, 1, 1},
        {true, false, 1, 5},
        {false, true, 0, 0},
        {true, true, 0, 0},
    };
    for (const Case &c : cases) {
        // Removes the previous round's COPY link, which would otherwise answer the same keys. The
        // input interface is kept, so its key states carry over.
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        loadLinks(std::wstring(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"COPY\" CONTINUOUS_KEY_TRIGGER=\"") +
                  (c.continuous ? L"1" : L"0") +
                  L"\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> \"|DIK_LCONTROL DIK_C|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS>"
                  L"<CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK></GUIMENU>");
        const std::string what = std::string("continuous ") + (c.continuous ? "1" : "0") + ", shift " +
                                 (c.shift ? "1" : "0");
        // Shift goes down first, so Ctrl and C are never held without it. The extra key must stop
        // the combination altogether, with or without repeats.
        if (c.shift)
            keys({{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true}});
        else
            keys({{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true}});
        EXPECT_EQ(actions.log.size(), c.afterPress) << what;
        // The first poll falls on the repeat delay of 500 ms, the second one interval later. With
        // continuous set that gives 1 + 2 + 2 = 5 calls; without it the count stays at 1.
        keys({}, 500);
        keys({}, 100);
        EXPECT_EQ(actions.log.size(), c.afterRepeats) << what;
        // Lets go of all three keys, Shift too when it was not pressed, so that the next round
        // starts with none down.
        keys({{SDL_SCANCODE_LSHIFT, false}, {SDL_SCANCODE_LCTRL, false}, {SDL_SCANCODE_C, false}});
    }
}

TEST_F(GUIMenuKeyTest, AKeyNameTheLayoutDoesNotKnowNeverTriggersWhileKeysAreDown)
{
    loadLinks(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"ODD\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> "
              L"\"|NO_SUCH_KEY|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
              L"</GUIMENULINK><GUIMENULINK NAME=\"ESCAPE\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> \"|DIK_ESCAPE|\" "
              L"</TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK></GUIMENU>");
    const GUIMenuLinkN *odd = menus().findMenu(L"MAIN")->findLink(L"ODD");
    ASSERT_NE(odd, nullptr);
    // The combination is kept although its name found no key: the key list is empty and the name
    // survives as a label. An empty list must not count as "all its keys are down".
    ASSERT_EQ(odd->getKeyCombos().size(), 1u);
    EXPECT_TRUE(odd->getKeyCombos()[0].keys.empty());
    EXPECT_EQ(odd->getKeyCombos()[0].labelNames, (std::vector<std::wstring>{L"NO_SUCH_KEY"}));
    // Press and release arrive before a single poll, and ESCAPE still fires once: buffered reading
    // keeps a key that is already up again. The held A then gives ODD a poll with a key down, and
    // the log must not grow.
    keys({{SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}});
    keys({{SDL_SCANCODE_A, true}});
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"ESCAPE"}));
}
