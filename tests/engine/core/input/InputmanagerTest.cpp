/*
 * Drives an Input binding from a hand-filled InputState and a fake tick source, so a poll sees
 * just the device bytes and the time the test has set. A test writes the state, may step the
 * clock, polls, and then reads the signal log and the newest history entry. Activations are timed
 * through the shared timer, so the clock has to be advanced and the timer updated before the poll
 * they are meant for. The last test leaves the polling to the Inputmanager.
 */
#include "engine/core/app/PerfTimer.h"
#include "engine/core/input/Inputmanager.h"
#include "platform/base/TickSource.h"
#include "platform/input/DirectInputKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vel3D;
using namespace platform;

namespace {

class InputBinding : public ::testing::Test, public sigslot::has_slots<> {
protected:
    void SetUp() override
    {
        JoystickState pad;
        pad.present = true;
        state.joystickStates.push_back(pad);
        input = new Input(&state, &timer);
        input->started.connect(this, &InputBinding::onStarted);
        input->continued.connect(this, &InputBinding::onContinued);
        input->ended.connect(this, &InputBinding::onEnded);
    }
    void TearDown() override
    {
        input->release();
        Inputmanager::destroyInstance();
    }
    void onStarted(Input &) { log.push_back("started"); }
    void onContinued(Input &) { log.push_back("continued"); }
    void onEnded(Input &) { log.push_back("ended"); }
    void step(std::uint32_t ms)
    {
        clock.advance(ms);
        timer.update();
    }

    FakeTickSource clock{5000};
    // Members are built in this order and destroyed in reverse, so the fake source stands before
    // the timer is constructed and until it is gone.
    ScopedTickSource scoped{clock};
    PerfTimer timer;
    InputState state;
    Input *input = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(InputBinding, JoystickAxisCountsBeyondTheDeadZone)
{
    // The second entry names pad 3 while SetUp adds a single pad, so an index past the list must
    // count as inactive.
    input->joystickAxes = {{0, ACHSE_X}, {3, ACHSE_X}};
    struct Case {
        std::int32_t lX;
        bool active;
        double value;
    } cases[] = {{0, false, 0.0}, {250, false, 0.0}, {625, true, 0.5}, {-1000, true, -1.0}, {200, false, 0.0}};
    // The expected values fit (|lX| - 250) / 750 with the sign kept: 625 gives 375 / 750 = 0.5,
    // and 250 itself still counts as rest.
    for (const Case &c : cases) {
        state.joystickStates[0].state.lX = c.lX;
        input->poll(INPUT_ALL);
        EXPECT_EQ(input->isActive(), c.active) << "lX " << c.lX;
        if (c.active) {
            EXPECT_DOUBLE_EQ(input->getHistory().back().latest, c.value) << "lX " << c.lX;
            EXPECT_TRUE(input->getHistory().back().analog);
        }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"started", "continued", "ended"}));
    const InputActivation &a = input->getHistory().back();
    EXPECT_DOUBLE_EQ(a.lowest, -1.0);
    EXPECT_DOUBLE_EQ(a.highest, 0.5);
    EXPECT_EQ(a.activeGroups, 0u);
    EXPECT_EQ(a.startGroups, static_cast<std::uint32_t>(INPUT_JOY_AXES));
}

TEST_F(InputBinding, KeyActivationTimesItsDuration)
{
    input->keys = {DIK_SPACE};
    input->mouseButtons = {VMB_LEFT};
    step(10);
    state.keyState.keys[DIK_SPACE] = 0x80;
    input->poll(INPUT_ALL);
    const std::uint32_t start = clock.ticks();
    step(16);
    input->poll(INPUT_ALL);
    step(16);
    state.keyState.keys[DIK_SPACE] = 0;
    state.mouseState.raw.rgbButtons[0] = 0x80; // another group keeps it going
    input->poll(INPUT_ALL);
    step(16);
    state.mouseState.raw.rgbButtons[0] = 0;
    input->poll(INPUT_ALL);
    ASSERT_EQ(input->getHistory().size(), 1u);
    const InputActivation &a = input->getHistory().back();
    EXPECT_EQ(log, (std::vector<std::string>{"started", "continued", "continued", "ended"}));
    // The duration runs to the last active poll, 2 * 16 ms = 0.032 s, while endTime is the poll
    // that found nothing held: tick 5058, 48 ms after the start at 5010.
    EXPECT_NEAR(a.duration, 0.032, 1e-9);
    EXPECT_EQ(a.startTime, start);
    EXPECT_EQ(a.endTime, clock.ticks());
    EXPECT_DOUBLE_EQ(a.latest, 0.0);
    EXPECT_FALSE(a.analog);

    // While the console is shown keys are not down for bindings.
    state.keyState.keys[DIK_SPACE] = 0x80;
    state.keyState.consoleShown = true;
    input->poll(INPUT_ALL);
    EXPECT_FALSE(input->isActive());
    input->keysOff = true;
    state.keyState.consoleShown = false;
    input->poll(INPUT_ALL);
    EXPECT_FALSE(input->isActive()) << "keys off";
}

TEST_F(InputBinding, PartialMaskKeepsTheUntestedGroups)
{
    input->keys = {DIK_A};
    input->mouseAxes = {ACHSE_X};
    state.keyState.keys[DIK_A] = 0x80;
    input->poll(INPUT_ALL);
    state.keyState.keys[DIK_A] = 0;
    // The key is up by now, but this mask leaves out the key group, which keeps its result from
    // the previous poll.
    input->poll(INPUT_MOUSE_AXES);
    EXPECT_TRUE(input->isActive()) << "the key group was not tested";
    input->poll(INPUT_KEYS);
    EXPECT_FALSE(input->isActive());
}

TEST_F(InputBinding, HistoryKeepsTheLastTenActivations)
{
    input->joystickButtons = {{0, 3}};
    for (int i = 0; i < 12; ++i) {
        step(1);
        state.joystickStates[0].state.rgbButtons[3] = 0x80;
        input->poll(INPUT_ALL);
        step(1);
        state.joystickStates[0].state.rgbButtons[3] = 0;
        input->poll(INPUT_ALL);
    }
    ASSERT_EQ(input->getHistory().size(), Input::kHistoryLength);
    // Activation i starts at tick 5000 + 2 * i + 1. After twelve of them the front is i = 2, which
    // gives 5005.
    EXPECT_EQ(input->getHistory().front().startTime, 5000u + 2 * 2 + 1) << "the two oldest went";
}

TEST_F(InputBinding, ManagerPollsWhatItHoldsAndReleasesIt)
{
    Inputmanager &m = Inputmanager::getInstance();
    input->keys = {DIK_B};
    m.addInput(input);
    m.addInput(nullptr);
    EXPECT_EQ(m.countInputs(), 1u);
    // One reference belongs to the fixture and one to the manager, whose destruction gives its own
    // back and leaves the fixture's for TearDown.
    EXPECT_EQ(input->getRefCount(), 2);
    state.keyState.keys[DIK_B] = 0x80;
    m.onUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"started"}));
    Inputmanager::destroyInstance();
    EXPECT_EQ(input->getRefCount(), 1);
}
