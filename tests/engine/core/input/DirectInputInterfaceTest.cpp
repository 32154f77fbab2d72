/*
 * Drives the input interface with fake devices, window messages and a clock set by hand, and
 * checks the signals it sends. A test sets params, calls start(), feeds events to fake or through
 * message(), and lets pollAt() run a poll at a given tick; the fixture collects the signals as
 * text lines in log, while state() shows what the poll left behind. Settings have to be made
 * before start(), which hands them to the interface. The interface is a single shared object, so
 * tests that set it up more than once destroy it in between.
 */
#include "InputTestFixture.h"

#include "engine/core/input/Inputmanager.h"
#include "engine/core/property/XMLNode.h"
#include "platform/input/DirectInputKeys.h"

using namespace Vel3D;
using namespace platform;

namespace {

using KeyboardPolls = InputFixture;
using MousePolls = InputFixture;
using JoystickPolls = InputFixture;
using InputInit = InputFixture;

} // namespace

// Both events fall between two polls. Comparing the state at the polls would show nothing, but
// buffered events still give every signal, in order. 30 is the code of DIK_A.
TEST_F(KeyboardPolls, PressAndReleaseBetweenTwoPollsComeInOnePoll)
{
    start();
    fake->keyboard->key(DIK_A, true, 1003);
    fake->keyboard->key(DIK_A, false, 1005);
    pollAt(1010);
    EXPECT_EQ(log, (Log{"console 30", "pressed 30", "typed 30", "released 30"}));
    // The release in the same poll takes the press back, so the state queries miss a tap that the
    // signals report.
    EXPECT_EQ(state().keyState.newlyPressed[DIK_A], 0);
    EXPECT_FALSE(state().keyState.isKeyDown(DIK_A));
}

// The first typed signal comes with the press, the next after the 500 ms delay, and further ones
// every 100 ms. With a poll every 10 ms each falls exactly on its time.
TEST_F(KeyboardPolls, HeldKeyTypesAfterTheDelayThenAtEveryInterval)
{
    start();
    fake->keyboard->key(DIK_E, true, 1010);
    std::vector<std::uint32_t> typedAt;
    for (std::uint32_t t = 1010; t <= 2010; t += 10) {
        log.clear();
        pollAt(t);
        for (const std::string &line : log)
            if (line == "typed 18")
                typedAt.push_back(t - 1010);
        // Only the poll that sees the press counts the key as new. countNewlyPressed() goes
        // through the list entry by entry, so E listed twice counts 2 and R adds nothing.
        if (t == 1010) {
            EXPECT_EQ(state().keyState.newlyPressed[DIK_E], 1);
            EXPECT_EQ(state().keyState.countNewlyPressed({DIK_E, DIK_E, DIK_R}), 2);
        }
    }
    EXPECT_EQ(typedAt, (std::vector<std::uint32_t>{0, 500, 600, 700, 800, 900, 1000}));
    // The key is still held, but after the first poll it is no longer new.
    EXPECT_EQ(state().keyState.newlyPressed[DIK_E], 0);
}

// Polls 30 ms apart miss the exact repeat times, which shows from which point the next repeat is
// counted.
TEST_F(KeyboardPolls, RepeatComesAtTheFirstPollAfterItsTime)
{
    params.keyboardPollInterval = 30;
    start();
    fake->keyboard->key(DIK_E, true, 1000);
    std::vector<std::uint32_t> typedAt;
    // The last poll is at 1690, 690 ms after the press. The next repeat would be due at 630 + 100
    // = 730, so three entries are all there can be.
    for (std::uint32_t t = 1030; t <= 1700; t += 30) {
        log.clear();
        pollAt(t);
        for (const std::string &line : log)
            if (line == "typed 18")
                typedAt.push_back(t - 1000);
    }
    // Down at 0 (seen at the 30 ms poll), then the first poll at or after
    // 500 ms past the press, then every 100 ms from that repeat.
    EXPECT_EQ(typedAt, (std::vector<std::uint32_t>{30, 510, 630}));
}

// A poll that comes before the interval has passed reads nothing and leaves the events in the
// device, so they arrive later and are not lost.
TEST_F(KeyboardPolls, PollIntervalKeepsReadsApart)
{
    start();
    fake->keyboard->key(DIK_Q, true, 1001);
    pollAt(1005); // 5 ms after construction: too early
    EXPECT_TRUE(log.empty());
    pollAt(1010);
    EXPECT_EQ(log, (Log{"console 16", "pressed 16", "typed 16"}));
    log.clear();
    fake->keyboard->key(DIK_Q, false, 1012);
    // The last read was at 1010 and the interval is 10 ms, so 1019 is one too early and 1020 is
    // due.
    pollAt(1019);
    EXPECT_TRUE(log.empty());
    pollAt(1020);
    EXPECT_EQ(log, (Log{"released 16"}));
}

// While the console is shown, pressed, typed and released are held back and only the console
// signal goes out. The state of the keys is still tracked underneath.
TEST_F(KeyboardPolls, ConsoleShownLeavesOnlyTheConsoleKey)
{
    DirectInputInterface &input = start();
    input.onConsoleShown(true);
    fake->keyboard->key(DIK_W, true, 1000);
    pollAt(1010);
    // 510 ms after the press, so the repeat is due. It reaches the console signal too, which gives
    // the second "console 17"; the release gives nothing.
    pollAt(1510);
    fake->keyboard->key(DIK_W, false, 1515);
    pollAt(1520);
    EXPECT_EQ(log, (Log{"console 17", "console 17"}));
    fake->keyboard->key(DIK_W, true, 1525);
    pollAt(1530);
    EXPECT_FALSE(state().keyState.isKeyDown(DIK_W));
    // With true as second argument the query ignores the console and reports the key itself.
    // Without it every key seems up.
    EXPECT_TRUE(state().keyState.isKeyDown(DIK_W, true));
    EXPECT_FALSE(state().keyState.areKeysDown({DIK_W}, false));
    EXPECT_EQ(state().keyState.countNewlyPressed({DIK_W}), 0);
    input.onConsoleShown(false);
    // The key was held all along, so it shows as down as soon as the console is gone, with no new
    // event or poll.
    EXPECT_TRUE(state().keyState.isKeyDown(DIK_W));
}

// Twelve events wait, more than one read fetches. The rest has to stay in the device for the
// second poll, so only the totals after both polls are checked.
TEST_F(KeyboardPolls, MoreEventsThanTheBufferWaitForTheNextPoll)
{
    start();
    const unsigned char keys[6] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6};
    for (unsigned char k : keys) {
        fake->keyboard->key(k, true, 1001);
        fake->keyboard->key(k, false, 1002);
    }
    pollAt(1010);
    pollAt(1020);
    int pressed = 0, released = 0;
    for (const std::string &line : log) {
        // rfind() with position 0 tests only the beginning of the line; the comparison adds 1 for
        // a match.
        pressed += line.rfind("pressed", 0) == 0;
        released += line.rfind("released", 0) == 0;
    }
    EXPECT_EQ(pressed, 6);
    EXPECT_EQ(released, 6);
}

// Without a buffer each poll reads the whole key table and finds presses and releases by comparing
// it with the last one. The bit 0x80 marks a key as down, and a tap between two polls would go
// unseen.
TEST_F(KeyboardPolls, ImmediateReadsCompareWithThePreviousState)
{
    params.bufferedKeyboard = false;
    start();
    fake->keyboard->keys[DIK_SPACE] = 0x80;
    pollAt(1010);
    EXPECT_EQ(log, (Log{"console 57", "pressed 57", "typed 57"}));
    log.clear();
    fake->keyboard->keys[DIK_SPACE] = 0;
    pollAt(1020);
    EXPECT_EQ(log, (Log{"released 57"}));
}

TEST_F(KeyboardPolls, TypedListenersSeeOnlyThisPollsPresses)
{
    // Ctrl and C go down in one poll and are held into their repeats; each
    // typed signal records how many of the two went down in its poll.
    struct Watcher : sigslot::has_slots<> {
        std::vector<std::string> seen;
        // Runs during the poll, so the count it stores is what a listener sees at that moment and
        // not the result after the poll.
        void typed(KeyState &k, const unsigned char &key)
        {
            seen.push_back(std::to_string(key) + ":" + std::to_string(k.countNewlyPressed({DIK_LCONTROL, DIK_C})));
        }
    };
    for (const bool buffered : {true, false}) {
        params.bufferedKeyboard = buffered;
        start();
        Watcher watcher;
        state().keyState.keyTyped.connect(&watcher, &Watcher::typed);
        if (buffered) {
            fake->keyboard->key(DIK_LCONTROL, true, 1003);
            fake->keyboard->key(DIK_C, true, 1004);
        } else {
            // The table carries no times or order, so both keys appear to go down at once.
            fake->keyboard->keys[DIK_LCONTROL] = fake->keyboard->keys[DIK_C] = 0x80;
        }
        pollAt(1010);
        // Far enough past the 500 ms delay for both keys to repeat.
        pollAt(1600);
        // Buffered events are handled one by one, so Ctrl (29) sees only itself and C (46) sees
        // both. An immediate read marks all new keys before it signals, so both see 2. At the
        // repeats neither key is new, hence 0.
        const std::vector<std::string> expected = buffered
                                                      ? std::vector<std::string>{"29:1", "46:2", "29:0", "46:0"}
                                                      : std::vector<std::string>{"29:2", "46:2", "29:0", "46:0"};
        EXPECT_EQ(watcher.seen, expected) << (buffered ? "buffered" : "immediate");
        // The next pass needs a fresh interface, because buffering is chosen at init.
        Vel3D::DirectInputInterface::destroyInstance();
    }
}

// A failed read makes the poll acquire the device again. When that keeps failing, the poll has to
// give up after a fixed number of tries, or it would hang while the input is lost.
TEST_F(KeyboardPolls, AcquireRetriesAreBoundedWhileTheInputStaysLost)
{
    start();
    fake->keyboard->key(DIK_A, true, 1000);
    fake->keyboard->failingReads = 2;
    fake->keyboard->acquireAnswer = DIERR_INPUTLOST;
    // Only the calls made by the poll count, so whatever start() needed is taken off.
    const int before = fake->keyboard->acquireCalls;
    pollAt(1010);
    EXPECT_EQ(fake->keyboard->acquireCalls - before, DirectInputInterface::kMaxAcquireAttempts);
    EXPECT_TRUE(log.empty());
    // The event stays for a later poll that can read.
    pollAt(1020);
    EXPECT_EQ(log, (Log{"console 30", "pressed 30", "typed 30"}));
}

// The second argument asks for an exact match: true means that no key outside the list may be
// down. An empty list therefore passes with true only while nothing is pressed, and with false at
// any time.
TEST_F(KeyboardPolls, KeyListQueries)
{
    start();
    const KeyState &k = state().keyState;
    EXPECT_TRUE(k.areKeysDown({}, false));
    EXPECT_TRUE(k.areKeysDown({}, true)) << "no key down";
    fake->keyboard->key(DIK_LCONTROL, true, 1000);
    fake->keyboard->key(DIK_C, true, 1000);
    pollAt(1010);
    EXPECT_FALSE(k.areKeysDown({}, true));
    EXPECT_TRUE(k.areKeysDown({}, false));
    // The order in which the keys are listed does not matter.
    EXPECT_TRUE(k.areKeysDown({DIK_C, DIK_LCONTROL}, true));
    EXPECT_FALSE(k.areKeysDown({DIK_C}, true));
    EXPECT_TRUE(k.areKeysDown({DIK_C}, false));
    EXPECT_FALSE(k.areKeysDown({DIK_C, DIK_V}, false));
}

// Each axis that moves sends a directed signal and then a general one, X before Y; an axis that
// stays put sends none. The position is held within the 800 by 600 screen.
TEST_F(MousePolls, MovesEmitPerAxisAndStayOnTheScreen)
{
    start();
    struct Case {
        int x, y;
        Log expected;
        float wantX, wantY;
    } cases[] = {
        {100, 50, {"moved X+", "moved X", "moved Y+", "moved Y"}, 100, 50},
        {100, 50, {}, 100, 50}, // the current position
        {90, 50, {"moved X-", "moved X"}, 90, 50},
        {-20, 700, {"moved X-", "moved X", "moved Y+", "moved Y"}, 0, 600},
        {-20, 700, {"moved X-", "moved X", "moved Y+", "moved Y"}, 0, 600}, // outside again
    };
    std::uint32_t t = 1000;
    for (const Case &c : cases) {
        log.clear();
        message(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
        // Ten more milliseconds each time, so every move gets a poll that is due.
        pollAt(t += 10);
        EXPECT_EQ(log, c.expected) << "move to " << c.x << "," << c.y;
        EXPECT_EQ(state().mouseState.x, c.wantX);
        EXPECT_EQ(state().mouseState.y, c.wantY);
    }
    // Each move is measured from the clamped position. The pointer goes to 100, then 90 (-10),
    // then -20 (-110, held at 0), and the same message again adds -20, which is why it signals
    // twice. The unclamped sum is -40.
    EXPECT_FLOAT_EQ(state().mouseState.unclampedX, 100.0f - 10 - 110 - 20) << "moves count in full";
    // The pointer stands at 600 of 600, the lower edge, which is 1 as a share of the height.
    EXPECT_FLOAT_EQ(state().mouseState.relativeY, 1.0f);
}

// The wheel delta travels in the high word of wParam. A message with delta 0 sends nothing.
TEST_F(MousePolls, WheelMovesTheWheelAxisOnly)
{
    start();
    message(WM_MOUSEWHEEL, 0, 0);
    pollAt(1010);
    EXPECT_TRUE(log.empty()) << "delta 0";
    message(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
    pollAt(1020);
    EXPECT_EQ(log, (Log{"moved W+", "moved W"}));
    const MouseState &m = state().mouseState;
    EXPECT_EQ(m.raw.lZ, 120);
    // Axis values are the raw ones times 0.001, so 120 gives 0.12. The plus and minus axes each
    // show one direction and read 0 for the other. The signals call the wheel W, but its value is
    // read through ACHSE_Z.
    EXPECT_DOUBLE_EQ(m.getAxis(ACHSE_Z), 0.12);
    EXPECT_DOUBLE_EQ(m.getAxis(ACHSE_Z_PLUS), 0.12);
    EXPECT_DOUBLE_EQ(m.getAxis(ACHSE_Z_MINUS), 0.0);
    EXPECT_DOUBLE_EQ(m.getAxis(ACHSE_W), 0.0);
    log.clear();
    // Goes through a 16-bit type so that the sign bits of -240 stay within the high word.
    message(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16, 0);
    pollAt(1030);
    EXPECT_EQ(log, (Log{"moved W-", "moved W"}));
}

// Windows reports a double click as down, up, double click, up. With scanning on, the third
// message gives its own signal; with it off, it gives an up and a down instead, so listeners still
// get their second press.
TEST_F(MousePolls, DoubleClickSequenceFollowsTheScanSetting)
{
    struct Case {
        bool scan;
        Log expected;
    } cases[] = {
        {true, {"down 0", "up 0", "dbl 0", "up 0"}},
        {false, {"down 0", "up 0", "up 0", "down 0", "up 0"}},
    };
    for (const Case &c : cases) {
        // The setting is read at init, so each round needs a new interface.
        DirectInputInterface::destroyInstance();
        params.scanDoubleClicks = c.scan;
        start();
        message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        message(WM_LBUTTONUP, 0, 0);
        message(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        message(WM_LBUTTONUP, 0, 0);
        // Counted from the present tick, so the poll is due whatever time the round begins at.
        pollAt(clock.ticks() + 10);
        EXPECT_EQ(log, c.expected) << "scanning " << c.scan;
        EXPECT_FALSE(state().mouseState.isButtonDown(VMB_LEFT));
    }
}

// A setting of -1 follows the system, which is told here that its buttons are swapped. 0 turns
// swapping off whatever the system says.
TEST_F(MousePolls, SwappedButtonsTradeLeftAndRightInQueries)
{
    params.swapMouse = -1;
    setSystemMouseButtonsSwappedForTesting(true);
    start();
    message(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    pollAt(1010);
    // Windows has already swapped the buttons before it sends the message, so the signal passes
    // the number on as it is.
    EXPECT_EQ(log, (Log{"down 1"})) << "messages name the logical button";
    EXPECT_TRUE(state().mouseState.isButtonDown(VMB_LEFT)) << "reads the right-button byte";
    EXPECT_FALSE(state().mouseState.isButtonDown(VMB_RIGHT));
    EXPECT_TRUE(state().isMouseSwapped());
    // The setting itself stays -1; only isMouseSwapped() gives the answer worked out from it.
    EXPECT_EQ(state().swapMouse, -1);
    state().setSwapMouse(0);
    // The stored buttons have not changed. Only the query reads them differently now, so the held
    // button counts as right.
    EXPECT_TRUE(state().mouseState.isButtonDown(VMB_RIGHT));
}

// The last poll is at 7010, so entries from before 2010 go. The one from 1010 is 6000 ms old and
// is dropped.
TEST_F(MousePolls, HistoryKeepsFiveSeconds)
{
    start();
    for (std::uint32_t t = 1010; t <= 7010; t += 1000)
        pollAt(t);
    const auto &h = state().mouseState.history;
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.front().tick, 2010u) << "an entry exactly 5000 ms old stays";
    EXPECT_EQ(h.back().tick, 7010u);
}

// Device readings are multiplied by the sensitivity: 5 * 2 = 10 for X and -3 * 2 = -6 for Y. Y is
// held at the upper edge, and only the unclamped value keeps the -6.
TEST_F(MousePolls, DirectInputDeviceImmediateScalesBySensitivity)
{
    params.useWinapi = false;
    params.bufferedMouse = false;
    params.mouseSensitivity = 2.0f;
    params.swapMouse = 1;
    start();
    fake->mouseDevice->mouse.lX = 5;
    fake->mouseDevice->mouse.lY = -3;
    fake->mouseDevice->mouse.rgbButtons[0] = 0x80;
    pollAt(1010);
    // Button byte 0 is signalled as 1. The device knows nothing of swapping, so the interface
    // swaps here itself, unlike with window messages.
    EXPECT_EQ(log, (Log{"moved X+", "moved X", "moved Y-", "moved Y", "down 1"}));
    EXPECT_FLOAT_EQ(state().mouseState.x, 10.0f);
    EXPECT_FLOAT_EQ(state().mouseState.y, 0.0f);
    EXPECT_FLOAT_EQ(state().mouseState.unclampedY, -6.0f);
}

// Buffered records are signalled in the order they came, so the button press stays between the two
// movements and is not moved behind them.
TEST_F(MousePolls, DirectInputDeviceBufferedEventsInOrder)
{
    params.useWinapi = false;
    start();
    auto &r = fake->mouseDevice->records;
    r.push_back(DIDEVICEOBJECTDATA{DIMOFS_X, 4, 1001, 0});
    r.push_back(DIDEVICEOBJECTDATA{DIMOFS_BUTTON0 + 2, 0x80, 1002, 0});
    // The record field is unsigned; the wheel step has to be read back as signed to give -120.
    r.push_back(DIDEVICEOBJECTDATA{DIMOFS_Z, static_cast<DWORD>(-120), 1003, 0});
    pollAt(1010);
    EXPECT_EQ(log, (Log{"moved X+", "moved X", "down 2", "moved W-", "moved W"}));
    EXPECT_FLOAT_EQ(state().mouseState.sumDx, 4.0f);
    EXPECT_FLOAT_EQ(state().mouseState.sumDz, -120.0f);
}

// Controllers signal by state and not by change: an axis that is off zero reports at every poll,
// even when it has not moved since the last.
TEST_F(JoystickPolls, ButtonsAndRestingAxesSignalEveryPoll)
{
    start([](fakeinput::FakeDirectInput &f) {
        f.joystickCount = 2;
        f.attached = {true, false};
    });
    EXPECT_EQ(fake->enumerations, 0) << "init does not look for controllers";
    pollAt(1000);
    EXPECT_EQ(fake->enumerations, 0) << "nor does a poll before anything wants them";
    EXPECT_TRUE(state().joystickStates.empty());
    DirectInputInterface::getInstance().wantControllers();
    pollAt(1000);
    // Must come after the poll that found the controllers, since there are no joystick states to
    // connect to before it.
    connectJoysticks();
    DirectInputInterface::getInstance().wantControllers();
    pollAt(1000);
    EXPECT_EQ(fake->enumerations, 1) << "the first poll after they are wanted looks for them, once";
    ASSERT_EQ(state().joystickStates.size(), 2u);
    EXPECT_EQ(state().joystickStates[0].name, L"Pad 0");
    // A controller that is not attached still has its entry, so the numbers of the others do not
    // depend on it.
    EXPECT_FALSE(state().joystickStates[1].present);
    fake->joysticks[0]->joy.lX = 3;
    fake->joysticks[0]->joy.rgbButtons[4] = 0x80;
    fake->joysticks[1]->joy.lY = 500; // absent: silent
    pollAt(1001);
    // The first poll of a press sends both pressed and held. The axis value 3 is enough for a
    // signal, so there is no dead zone here.
    EXPECT_EQ(log, (Log{"jpressed 4", "jheld 4", "axis X+", "axis X"}));
    log.clear();
    fake->joysticks[0]->joy.rgbButtons[4] = 0;
    pollAt(1002);
    // Polled 1 ms after the last read, so controllers do not wait for the 10 ms interval of the
    // keyboard. The axis still stands at 3 and signals again.
    EXPECT_EQ(log, (Log{"jreleased 4", "axis X+", "axis X"}));
    EXPECT_DOUBLE_EQ(state().joystickStates[0].getAxis(ACHSE_X), 0.003);
    // The 500 set on the absent controller never reaches its state.
    EXPECT_DOUBLE_EQ(state().joystickStates[1].getAxis(ACHSE_Y), 0.0);
}

// Polling a binding that reads a controller is what makes the interface look for controllers.
// Bindings of keys, or of another InputState, must not cause the search, and it takes place in the
// next poll of the interface.
TEST_F(JoystickPolls, ABindingOfJoystickSourcesBringsTheControllersToTheNextPoll)
{
    start([](fakeinput::FakeDirectInput &f) { f.joystickCount = 1; });
    InputState ownState;
    // Gives the separate state one controller, so the binding to controller 0 has an entry to
    // read.
    ownState.joystickStates.emplace_back();
    // On the interface's state: keys only, then a controller's button; on a
    // state of its own: a controller's button.
    Input *keys = new Input;
    keys->keys = {DIK_SPACE};
    Input *pad = new Input;
    // Controller 0, button 4, the same button that is pressed on the fake further down.
    pad->joystickButtons = {{0, 4}};
    Input *padOfItsOwn = new Input(&ownState);
    padOfItsOwn->joystickButtons = {{0, 4}};

    pollAt(1000);
    keys->poll(INPUT_ALL);
    padOfItsOwn->poll(INPUT_ALL);
    pollAt(1010);
    EXPECT_EQ(fake->enumerations, 0) << "no binding reads a controller of the interface";

    pad->poll(INPUT_ALL);
    pollAt(1020);
    EXPECT_EQ(fake->enumerations, 1) << "the poll after the binding's looks for them";
    // Keeps a failed search from ending in an access past the end; the EXPECT above reports it
    // without stopping the test.
    if (!fake->joysticks.empty())
        fake->joysticks[0]->joy.rgbButtons[4] = 0x80;
    // The interface has to read the pad first; the binding then only looks at the state this poll
    // left.
    pollAt(1030);
    pad->poll(INPUT_ALL);
    EXPECT_TRUE(pad->isActive()) << "the button held on the controller found";
    EXPECT_EQ(fake->enumerations, 1) << "looked for once";

    keys->release();
    pad->release();
    padOfItsOwn->release();
}

// Of these failures only a missing keyboard makes init() fail. A refused buffer falls back to
// immediate reads, and trouble with controllers just leaves their list empty.
TEST_F(InputInit, FailuresAndRefusals)
{
    struct Case {
        const char *name;
        std::function<void(fakeinput::FakeDirectInput &)> setUp;
        bool useWinapi;
        bool ok;
        // Expected in the parameters after init(), which writes back whether buffering was really
        // granted.
        bool keyboardBuffered, mouseBuffered;
        std::size_t controllers; // after the first poll
    } cases[] = {
        {"all fine", {}, false, true, true, true, 0},
        {"two controllers", [](auto &f) { f.joystickCount = 2; }, false, true, true, true, 2},
        {"keyboard missing", [](auto &f) { f.failKeyboard = true; }, true, false, true, true, 0},
        // The controllers are looked for after init: without them the
        // game runs on the keyboard and the mouse.
        {"enumeration fails",
         [](auto &f) {
             f.joystickCount = 2;
             f.failEnum = true;
         },
         true, true, true, true, 0},
        {"joystick format refused",
         [](auto &f) {
             f.joystickCount = 1;
             f.refuseJoystickFormat = true;
         },
         true, true, true, true, 0},
        {"keyboard buffer refused", [](auto &f) { f.refuseKeyboardBuffer = true; }, true, true, false, true, 0},
        {"mouse buffer refused", [](auto &f) { f.refuseMouseBuffer = true; }, false, true, true, false, 0},
    };
    for (const Case &c : cases) {
        DirectInputInterface::destroyInstance();
        DInputInitParams p;
        p.bufferedKeyboard = p.bufferedMouse = true;
        p.useWinapi = c.useWinapi;
        fakeinput::installFakeBackend(fake, c.setUp);
        DirectInputInterface &input = DirectInputInterface::getInstance();
        EXPECT_EQ(input.init(&p), c.ok) << c.name;
        EXPECT_EQ(p.bufferedKeyboard, c.keyboardBuffered) << c.name;
        EXPECT_EQ(p.bufferedMouse, c.mouseBuffered) << c.name;
        // After a failed init() there is nothing to poll, so the checks of the controllers are
        // left out.
        if (!c.ok)
            continue;
        input.wantControllers();
        input.poll();
        EXPECT_EQ(input.getJoystickNames().size(), c.controllers) << c.name;
        EXPECT_EQ(DirectInputInterface::getInputState().joystickStates.size(), c.controllers) << c.name;
    }
    // Missing parameters are refused with false.
    EXPECT_FALSE(DirectInputInterface::getInstance().init(nullptr));
}

// Checks that init() passes the settings on through the signals of the input state and takes the
// console state and screen size from the host.
TEST_F(InputInit, TakesTheSettingsAndTheHost)
{
    struct Seen : sigslot::has_slots<> {
        std::vector<std::string> log;
        void repeat(const unsigned long &d, const unsigned long &i)
        {
            log.push_back("repeat " + std::to_string(d) + " " + std::to_string(i));
        }
        void keyboard(const unsigned long &v) { log.push_back("keyboard " + std::to_string(v)); }
        void mouse(const unsigned long &v) { log.push_back("mouse " + std::to_string(v)); }
        void sensitivity(const float &v) { log.push_back("sensitivity " + std::to_string(v)); }
        void swap(const bool &v) { log.push_back(std::string("swap ") + (v ? "1" : "0")); }
    } seen;
    // The state can be reached before init(). The listeners have to be connected this early,
    // because the signals checked below are sent during start().
    InputState &s = DirectInputInterface::getInputState();
    s.keyRepeatChanged.connect(&seen, &Seen::repeat);
    s.keyboardPollIntervalChanged.connect(&seen, &Seen::keyboard);
    s.mousePollIntervalChanged.connect(&seen, &Seen::mouse);
    s.sensitivityChanged.connect(&seen, &Seen::sensitivity);
    s.swapChanged.connect(&seen, &Seen::swap);
    params.mouseSensitivity = 1.5f;
    params.keyboardPollInterval = 15;
    params.mousePollInterval = 12;
    // Any signal for this carries a bool, so the 3 arrives as 1.
    params.swapMouse = 3;
    host.console = true;
    DirectInputInterface &input = start();
    EXPECT_EQ(seen.log, (std::vector<std::string>{"swap 1", "repeat 500 100", "keyboard 15", "mouse 12",
                                                  "sensitivity 1.500000"}));
    EXPECT_EQ(host.connects, 1);
    EXPECT_TRUE(input.isConsoleShown());
    EXPECT_EQ(input.getScreenWidth(), 800u);
    // A new host size is not noticed by itself; the interface takes it over in onDeviceReset().
    host.width = 1024;
    host.height = 768;
    input.onDeviceReset();
    EXPECT_EQ(input.getScreenHeight(), 768u);
    // A copy keeps the connections of the signals.
    InputState copy(s);
    seen.log.clear();
    copy.setSwapMouse(0);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"swap 0"}));
}

// Loads settings from XML, changes the values in use, saves them, and loads the result again to
// see that nothing is lost on the way.
TEST(DInputInitParams, LoadSaveRoundTrip)
{
    // Values left in the shared state by an earlier test would otherwise show up in what save()
    // writes.
    DirectInputInterface::destroyInstance();
    XMLNode node(L"DINPUTINITPARAMS");
    node.addAttribute(new XMLAttribute(L"KEY_REPEAT_RATE", L"300"));
    node.addAttribute(new XMLAttribute(L"USE_WINAPI", L"1"));
    node.addAttribute(new XMLAttribute(L"MAX_POLL_RATE_MOUSE", L"7"));
    DInputInitParams p;
    EXPECT_TRUE(p.load(node));
    EXPECT_EQ(p.keyRepeatDelay, 300);
    EXPECT_EQ(p.keyRepeatInterval, 300) << "one number sets both";
    EXPECT_TRUE(p.useWinapi);
    EXPECT_EQ(p.mousePollInterval, 7);
    EXPECT_EQ(p.keyboardPollInterval, 20) << "missing attribute keeps the default";
    EXPECT_EQ(p.swapMouse, -1);

    // The first number is the delay and the second the interval; the third is ignored.
    XMLNode twoNumbers(L"DINPUTINITPARAMS");
    twoNumbers.addAttribute(new XMLAttribute(L"KEY_REPEAT_RATE", L"400 50 9"));
    p.load(twoNumbers);
    EXPECT_EQ(p.keyRepeatDelay, 400);
    EXPECT_EQ(p.keyRepeatInterval, 50);

    // Save takes the run-time values from the input state.
    InputState &s = DirectInputInterface::getInputState();
    // These differ from the 400 and 50 that p holds by now, so the saved text shows which of the
    // two was used.
    s.keyRepeatDelay = 450;
    s.keyRepeatInterval = 90;
    s.keyboardPollInterval = 11;
    s.mouseSensitivity = 0.5f;
    XMLNode out(L"DINPUTINITPARAMS");
    EXPECT_TRUE(p.save(out));
    // Every setting is written, also those that were never loaded, in a fixed order that begins
    // with the mouse sensitivity.
    ASSERT_EQ(out.countAttributes(), 10u);
    EXPECT_EQ(out.getAttributes()[0]->getName(), L"MOUSE_SENSITIVITY");
    EXPECT_EQ(out.getAttribute(L"KEY_REPEAT_RATE")->getValue(), L"450 90");
    DInputInitParams back;
    back.load(out);
    EXPECT_EQ(back.keyRepeatDelay, 450);
    EXPECT_EQ(back.keyRepeatInterval, 90);
    EXPECT_EQ(back.keyboardPollInterval, 11);
    EXPECT_FLOAT_EQ(back.mouseSensitivity, 0.5f);
    // This one came from the first node. The second had no such attribute and left it alone, so it
    // has passed through two loads and a save.
    EXPECT_TRUE(back.useWinapi);
    // The values set above belong to the shared state and must not reach the tests that follow.
    DirectInputInterface::destroyInstance();
}
