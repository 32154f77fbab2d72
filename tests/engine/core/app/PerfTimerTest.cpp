/*
 * Checks PerfTimer against a fake millisecond clock: a test moves the ticks, calls update() and
 * reads the steps. update() turns the ticks since the previous call into a real step in seconds.
 * The game step is that value times the user factor, or zero while a pause slot is held, and
 * count-downs run on game time. The fake clock must be in place before the timer is built, because
 * the first step is measured from construction.
 */
#include "engine/core/app/PerfTimer.h"

#include "platform/base/TickSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vel3D::PerfTimer;

// ticks is declared before scope, which refers to it, so it is built first and destroyed last.
// Both exist before a test body creates its timer.
class ClockFixture : public ::testing::Test {
protected:
    platform::FakeTickSource ticks{1000};
    platform::ScopedTickSource scope{ticks};
};

struct PauseRecorder : sigslot::has_slots<> {
    explicit PauseRecorder(PerfTimer &timer)
    {
        timer.pauseSlotChanged.connect(this, &PauseRecorder::onSlot);
        timer.pausedChanged.connect(this, &PauseRecorder::onPaused);
    }
    // The flag tells whether the timer as a whole runs, not whether this slot is free: clearing
    // slot 1 while slot 3 is held still reports "held".
    void onSlot(const unsigned char &slot, const bool &running)
    {
        events.push_back("slot " + std::to_string(slot) + (running ? " running" : " held"));
    }
    void onPaused(const bool &paused) { events.push_back(paused ? "paused" : "resumed"); }
    std::vector<std::string> events;
};

using PerfTimerClock = ClockFixture;

TEST_F(PerfTimerClock, PauseSlotSignalSequence)
{
    PerfTimer timer;
    PauseRecorder rec(timer);
    struct Step {
        unsigned char slot;
        bool pause;
        std::vector<std::string> events;
    };
    // The mask goes 2, 2, 10, 8, 8, 0, 2. A call that leaves it unchanged sends nothing, and
    // paused or resumed comes just when it leaves or reaches zero. Slot 33 wraps to bit 1, but the
    // signal carries the number as passed.
    const Step steps[] = {
        {1, true, {"slot 1 held", "paused"}},
        {1, true, {}},
        {3, true, {"slot 3 held"}},
        {1, false, {"slot 1 held"}},
        {1, false, {}},
        {3, false, {"slot 3 running", "resumed"}},
        {33, true, {"slot 33 held", "paused"}},
    };
    for (const Step &s : steps) {
        rec.events.clear();
        timer.setPaused(s.slot, s.pause);
        EXPECT_EQ(rec.events, s.events) << "slot " << int(s.slot) << (s.pause ? " set" : " cleared");
    }
    EXPECT_EQ(timer.getPauseMask(), 2u) << "slot 33 acts on slot 1";
}

TEST_F(PerfTimerClock, StepsRealAndGameTime)
{
    PerfTimer timer;
    struct Listener : sigslot::has_slots<> {
        std::vector<double> game, real;
        void onGame(const double &d) { game.push_back(d); }
        void onReal(const double &d) { real.push_back(d); }
    } listener;
    timer.gameStep.connect(&listener, &Listener::onGame);
    timer.realStep.connect(&listener, &Listener::onReal);

    ticks.advance(100);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getRealDelta(), 0.1);
    EXPECT_DOUBLE_EQ(timer.getGameDelta(), 0.1);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getRealDelta(), 0.0) << "a second step in a row without ticks";

    // A held slot stops game time alone: the 250 ms still count as real time, 0.1 + 0.25 = 0.35.
    timer.setPaused(7, true);
    ticks.advance(250);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getGameDelta(), 0.0);
    EXPECT_DOUBLE_EQ(timer.getRealDelta(), 0.25);
    EXPECT_DOUBLE_EQ(timer.getGameTime(), 0.1);
    EXPECT_DOUBLE_EQ(timer.getRealTime(), 0.35);

    timer.setPaused(7, false);
    // The factor scales the game step and leaves the real one alone: 50 ms give 0.05 real and 0.05
    // * 2 = 0.1 game seconds.
    timer.setUserTimeFactor(2.0);
    ticks.advance(50);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getGameDelta(), 0.1);
    EXPECT_DOUBLE_EQ(timer.getGameTime(), 0.2);
    // One entry for each of the four update() calls: listeners are also told of zero steps, both
    // without ticks and while paused.
    EXPECT_EQ(listener.game, (std::vector<double>{0.1, 0.0, 0.0, 0.1}));
    EXPECT_EQ(listener.real, (std::vector<double>{0.1, 0.0, 0.25, 0.05}));
}

TEST(PerfTimerWrap, StepAcrossTheTickWrapIsSmall)
{
    platform::FakeTickSource ticks(0xFFFFFFF0u);
    platform::ScopedTickSource scope(ticks);
    PerfTimer timer;
    // The 32-bit difference 0x10 - 0xFFFFFFF0 wraps to 0x20, which is 32 ms. A signed or wider
    // subtraction would give a huge or negative step.
    ticks.set(0x10);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getRealDelta(), 0.032);
    EXPECT_DOUBLE_EQ(timer.getGameTime(), 0.032);
}

TEST_F(PerfTimerClock, ConsoleCommands)
{
    PerfTimer timer;
    struct Case {
        const wchar_t *line;
        std::uint32_t mask;
    };
    // The cases share one timer, so each mask builds on the one before. Command names ignore case,
    // 264 ends up as slot 8, and a line without a slot leaves the mask as it was.
    const Case cases[] = {
        {L"TIME_Pause 1 7", 1u << 7},
        {L"time_pause 0 7", 0u},
        {L"TIME_Pause 1 264", 1u << 8},
        {L"TIME_Pause 1", 1u << 8},
    };
    for (const Case &c : cases) {
        Vel3D::TypedConsoleCommand line(c.line);
        Vel3D::ConsoleCommandBus::getInstance().run(line);
        EXPECT_EQ(timer.getPauseMask(), c.mask) << std::string(c.line, c.line + std::wstring(c.line).size());
    }
    // A command short of an argument answers with its usage text in result. A complete one leaves
    // result empty, as the factor command below shows.
    Vel3D::TypedConsoleCommand shortLine(L"TIME_Pause 1");
    Vel3D::ConsoleCommandBus::getInstance().run(shortLine);
    EXPECT_EQ(shortLine.result, L"TIME_Pause 0/1 Pauseslot; pausiert oder aktiviert den Pauseslot");

    // Slot 8 is still held from the table and would keep the game step at zero. Once it is free,
    // 400 ms at factor 0.5 give 0.2.
    timer.setPaused(8, false);
    Vel3D::TypedConsoleCommand factor(L"TIME_UserTimeFaktor 0.5");
    Vel3D::ConsoleCommandBus::getInstance().run(factor);
    EXPECT_EQ(factor.result, L"");
    timer.update();
    ticks.advance(400);
    timer.update();
    EXPECT_DOUBLE_EQ(timer.getGameDelta(), 0.2);
}

TEST_F(PerfTimerClock, CountDownsRunDownWithGameTime)
{
    PerfTimer timer;
    struct Expiry : sigslot::has_slots<> {
        PerfTimer *timer = nullptr;
        std::vector<double> at;
        bool addAnother = false;
        void onExpired(Vel3D::CountDown &cd)
        {
            at.push_back(cd.getRemaining());
            if (addAnother) {
                // Cleared before adding, so the new count-down's own expiry does not add yet
                // another one.
                addAnother = false;
                timer->addCountDown(0.0)->expired.connect(this, &Expiry::onExpired);
            }
        }
    } expiry;
    expiry.timer = &timer;

    // The arguments are the remaining seconds, the speed and the paused flag. An expired
    // count-down leaves the timer, so due and half are not touched after their expiry.
    auto *due = timer.addCountDown(0.0);
    auto *slow = timer.addCountDown(1.0, 0.0);
    auto *paused = timer.addCountDown(-1.0, 1.0, true);
    auto *half = timer.addCountDown(0.1, 0.5);
    for (auto *cd : {due, slow, paused, half})
        cd->expired.connect(&expiry, &Expiry::onExpired);

    timer.setPaused(1, true);
    timer.update();
    EXPECT_EQ(expiry.at.size(), 1u) << "an already due count-down expires on a zero game step";
    EXPECT_EQ(timer.getCountDownCount(), 3u);

    // This update uses up the 150 ms while paused, so they do not leak into the step after the
    // pause ends.
    ticks.advance(150);
    timer.update();
    EXPECT_DOUBLE_EQ(half->getRemaining(), 0.1) << "count-downs stand still while paused";

    timer.setPaused(1, false);
    expiry.addAnother = true;
    // 0.2 s at speed 0.5 take exactly the 0.1 that half has left. Its handler calls addCountDown()
    // from within update(), so the timer's list must allow growth while it is being stepped.
    ticks.advance(200);
    timer.update();
    ASSERT_EQ(expiry.at.size(), 3u) << "half expired, and the one its handler added ran down in the same step";
    EXPECT_DOUBLE_EQ(expiry.at[1], 0.0);
    EXPECT_EQ(timer.getCountDownCount(), 2u) << "speed 0 and paused ones stay";
    // Even 100 seconds do not move slow, whose speed is 0, and paused stays although its remaining
    // time is already below zero.
    ticks.advance(100000);
    timer.update();
    EXPECT_EQ(timer.getCountDownCount(), 2u);
}

} // namespace
