/*
 * Drives the engine's main loop pass by pass on a fake clock and checks which of the tick, update
 * and render signals fire, how long the loop waits and what ends the wait. The MainLoop fixture
 * initialises the engine, sets 60 Hz and starts the loop; a test then moves the clock, calls
 * runPass and compares signal counts, accumulators and the clock's record of waits. Small slot
 * classes play the game's drawing: they use up time, present pictures or tell the engine how long
 * the screen stands. The last tests start from an engine not yet initialised and cover
 * construction, the order of init and its failures.
 */
#include "EngineFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/render/RenderManager.h"
#include "engine/runtime/UserGlobals.h"
#include "engine/scene/ObjektManager.h"
#include "platform/base/Memory.h"
#include "platform/gl/Direct3DTexture.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

using runtimetest::EngineTest;

namespace {

// Counts the frame signals of the engine.
struct FrameLog : sigslot::has_slots<> {
    // Running totals over the whole test. Tests copy the log before a pass and subtract, so the
    // copy has to keep the old counts while the connected log goes on.
    int ticks = 0, updates = 0, renders = 0, preUpdates = 0, postRenders = 0, exits = 0;
    std::uint32_t exitCode = 0;
    void onTick() { ++ticks; }
    void onUpdate() { ++updates; }
    void onRender() { ++renders; }
    void onPreUpdate() { ++preUpdates; }
    void onPostRender() { ++postRenders; }
    void onExited(const std::uint32_t &code)
    {
        ++exits;
        exitCode = code;
    }
    void listen(Vel3D::Vel3DEngine &e)
    {
        e.tick.connect(this, &FrameLog::onTick);
        e.update.connect(this, &FrameLog::onUpdate);
        e.render.connect(this, &FrameLog::onRender);
        e.preUpdate.connect(this, &FrameLog::onPreUpdate);
        e.postRender.connect(this, &FrameLog::onPostRender);
        e.exited.connect(this, &FrameLog::onExited);
    }
    // Zero means that a pass did no frame work, three that it ran a tick, an update and a render.
    // The preUpdate and postRender signals are left out.
    int frames() const { return ticks + updates + renders; }
};

// An initialised engine with its loop started at 60 updates and renders a second, on a clock that
// stands at 1000 ms until a test, a slot or a wait of the loop moves it.
class MainLoop : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        initEngine();
        // A new engine updates 600 times and renders 40 times a second; the numbers in these tests
        // rest on both being 60. The rates are set before startLoop, so the loop starts with them.
        engine->setUpdateRate(60.0);
        engine->setRenderRate(60.0);
        log.listen(*engine);
        ASSERT_TRUE(engine->startLoop());
    }
    void TearDown() override
    {
        // Takes the fake clock out before the engine is destroyed, so the teardown does not run on
        // it. This is why the scope is held by a pointer and not as a plain member.
        clockScope.reset();
        EngineTest::TearDown();
    }
    platform::FakeTickSource clock{1000};
    std::unique_ptr<platform::ScopedTickSource> clockScope = std::make_unique<platform::ScopedTickSource>(clock);
    FrameLog log;
};

} // namespace

TEST_F(MainLoop, OneFrameOfSeventeenMillisecondsRunsOneOfEach)
{
    // 17 ms is just over 1/60 s = 16.67 ms, so update and render are both due, with 0.33 ms left
    // over.
    clock.advance(17);
    engine->runPass();
    EXPECT_EQ(log.ticks, 1);
    EXPECT_EQ(log.updates, 1);
    EXPECT_EQ(log.renders, 1);
    double t = 0, u = 0, r = 0;
    engine->getAccumulators(t, u, r);
    // A step takes one interval off its accumulator, or half of it if that leaves less. For the
    // tick 17 - 1.67 = 15.33 ms is more than 8.5 ms, so the half stays; for the update the 0.33 ms
    // left is the smaller.
    EXPECT_NEAR(t, 0.0085, 1e-12) << "min(0.017 - 1/600, 0.017 / 2)";
    EXPECT_NEAR(u, 0.017 - 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(r, 0.017 - 1.0 / 60.0, 1e-12);
    // Sleep: min((1/600 - 0.0085) ms < 0, ...) is not above 0: no sleep.
    EXPECT_EQ(clock.slept(), 0u);
}

TEST_F(MainLoop, SixteenMillisecondsTickWithoutUpdateOrRender)
{
    clock.advance(16);
    engine->runPass();
    // 16 ms would hold nine ticks of 1.67 ms, yet a pass runs one at most.
    EXPECT_EQ(log.ticks, 1);
    EXPECT_EQ(log.updates, 0);
    EXPECT_EQ(log.renders, 0);
}

TEST_F(MainLoop, QuietPassWaitsForTheNextUpdateOrRender)
{
    struct Case {
        const char *name;
        double updateHz, renderHz;
        std::uint32_t wait; // whole milliseconds, rounded up
    };
    // The wait is the shorter of the two intervals, rounded up: 1000 / 60 = 16.67 gives 17, 100 Hz
    // gives 10 and 200 Hz gives 5. At 2 and 1 Hz the next update is 500 ms away, and the limit of
    // 100 applies.
    const Case cases[] = {
        {"both at 60 Hz", 60, 60, 17},
        {"the render is sooner", 60, 100, 10},
        {"the update is sooner", 200, 40, 5},
        {"slow rates wait at most 100 ms", 2, 1, 100},
    };
    for (const Case &c : cases) {
        engine->setUpdateRate(c.updateHz);
        engine->setRenderRate(c.renderHz);
        // Starts the count afresh. Otherwise the milliseconds slept in the case before would make
        // an update or render due, and the pass would not be quiet.
        ASSERT_TRUE(engine->startLoop());
        const std::uint64_t before = clock.slept();
        engine->runPass();
        EXPECT_EQ(log.frames(), 0) << c.name;
        // lastWait is the time the loop asked for and slept the running total that really passed;
        // they agree here because no event cuts the wait short.
        EXPECT_EQ(clock.lastWait(), c.wait) << c.name << ": not the 1 ms to the next tick";
        EXPECT_EQ(clock.slept() - before, c.wait) << c.name;
    }
}

TEST_F(MainLoop, AfterAPresentedPictureTheFirstFrameCanComeOnTheFirstPass)
{
    struct Case {
        const char *name;
        // What the game asks of the engine. The request alone is not enough: without a picture
        // already presented, the first frame waits its normal interval.
        bool atOnce;
        bool presentedBefore;
        int frames; // ticks, updates and renders of the first pass
    };
    // In this order: a device that presented once has presented for good.
    const Case cases[] = {
        {"asked, nothing presented yet", true, false, 0},
        {"asked, after a loading screen's picture", true, true, 3},
        {"not asked", false, true, 0},
    };
    platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
    ASSERT_NE(device, nullptr);
    for (const Case &c : cases) {
        // A log per case counts that case alone, while the fixture's log goes on adding up.
        FrameLog pass;
        pass.listen(*engine);
        // Set before startLoop and in each case, so that the last one turns off what the second
        // turned on.
        engine->setFirstFrameAtOnce(c.atOnce);
        if (c.presentedBefore)
            device->present();
        else
            ASSERT_EQ(device->presentCount(), 0u) << c.name;
        ASSERT_TRUE(engine->startLoop());
        engine->runPass();
        EXPECT_EQ(pass.frames(), c.frames) << c.name;
        double t = 0, u = 0, r = 0;
        engine->getAccumulators(t, u, r);
        // Starting with a frame at once must not leave a second render due: less than one interval
        // may remain.
        EXPECT_LT(r, engine->getRenderInterval()) << c.name << ": at most one render a pass";
        if (c.frames == 0) {
            EXPECT_EQ(clock.lastWait(), 17u) << c.name << ": waits for the frame as a loop always did";
        }
    }
}

TEST_F(MainLoop, TicksDueRunAtOnceThenTheLoopWaitsForTheRestOfTheFrame)
{
    clock.advance(10);
    int passes = 0;
    // The tick accumulator goes from 10 to 5, to 2.5 and to 0.83 ms, which is below the 1.67 ms of
    // a tick, so three ticks run. The limit of 20 passes turns a loop that does not wait into a
    // failed check instead of a hang.
    while (clock.slept() == 0 && passes < 20) {
        engine->runPass();
        ++passes;
    }
    EXPECT_EQ(log.ticks, 3) << "10 ms of ticks, halving, on passes that do not wait";
    EXPECT_EQ(log.updates, 0);
    // 16.67 - 10 = 6.67 ms remain to the update, rounded up to 7. The next tick would be due in
    // 0.83 ms, but ticks alone do not wake the loop.
    EXPECT_EQ(clock.lastWait(), 7u) << "to the update at 16.7 ms, not to the next tick";
    // The clock now stands at 10 + 7 = 17 ms after the start, past the 16.67 ms at which update
    // and render fall due.
    engine->runPass();
    EXPECT_EQ(log.updates, 1);
    EXPECT_EQ(log.renders, 1);
}

namespace {

// A frame whose render takes the given milliseconds of the clock (a present
// that waits for the rasteriser) and may say when its next change is due.
struct TimedFrame : sigslot::has_slots<> {
    platform::FakeTickSource *clock = nullptr;
    Vel3D::Vel3DEngine *engine = nullptr;
    // Milliseconds used by successive renders, starting over at the end of the list. It must not
    // be empty, since its size is a divisor.
    std::vector<std::uint32_t> costs{0};
    // Seconds from the render to its next change; a negative value tells the engine nothing.
    double nextIn = -1.0;
    std::vector<std::uint32_t> starts;
    void onRender()
    {
        // Noted before the cost is added, so it holds when the frame began and not when it ended.
        starts.push_back(clock->ticks());
        if (nextIn >= 0.0)
            engine->setNextFrameIn(nextIn);
        // The size less one is the index of this render. With costs of 2 and 12 the first render
        // takes 2 ms, the second 12 and the third 2 again.
        clock->advance(costs[(starts.size() - 1) % costs.size()]);
    }
};

} // namespace

TEST_F(MainLoop, TheTimeAFrameTookCountsTowardTheWaitForTheNext)
{
    struct Case {
        const char *name;
        std::vector<std::uint32_t> costs;
    };
    const Case cases[] = {
        {"a quick frame", {0}},
        {"frames of 7 ms", {7}},
        {"frames of 2 and 12 ms in turn", {2, 12}},
        {"frames of 1, 15 and 4 ms", {1, 15, 4}},
    };
    for (const Case &c : cases) {
        TimedFrame frame;
        frame.clock = &clock;
        frame.engine = engine;
        frame.costs = c.costs;
        engine->render.connect(&frame, &TimedFrame::onRender);
        // Drops the time and the ticks left over from the case before, so that each case is
        // measured from its own start.
        ASSERT_TRUE(engine->startLoop());
        const std::uint32_t start = clock.ticks();
        // The passes move the clock themselves, by their waits and by the cost of the renders. A
        // loop that did neither would not end here.
        while (clock.ticks() - start < 1000)
            engine->runPass();
        engine->render.disconnect(&frame);
        // Every frame starts on the 1/60 s grid of whole milliseconds, however
        // long the one before it took.
        ASSERT_GE(frame.starts.size(), 59u) << c.name;
        for (std::size_t i = 1; i < frame.starts.size(); ++i) {
            const std::uint32_t gap = frame.starts[i] - frame.starts[i - 1];
            // The grid points 16.67, 33.33 and 50 ms are reached at 17, 34 and 50, so the gaps
            // alternate between 17 and 16. If a frame's cost were added to the wait, the gaps
            // would grow with it.
            EXPECT_TRUE(gap == 16 || gap == 17)
                << c.name << ": frame " << i << " came " << gap << " ms after the one before";
        }
    }
}

TEST_F(MainLoop, AFrameToldWhenItsNextChangeIsDueBringsTheNextFrameForward)
{
    struct Case {
        const char *name;
        double nextIn;
        std::uint32_t wait;
    };
    // After the 17 ms frame 0.33 ms is already counted toward the next, which is 16.33 ms off: 17
    // rounded up. A word can shorten that wait but not lengthen it, so 40 ms changes nothing. For
    // "at once" the next tick sets the limit: 1.67 - 0.46 = 1.21 ms, rounded up to 2.
    const Case cases[] = {
        {"no word: a whole frame", -1.0, 17},
        {"due in 5 ms", 0.005, 5},
        {"due in 5.2 ms: whole milliseconds, rounded up", 0.0052, 6},
        // The 17 ms frame left ticks due that run at once, halving, to
        // 0.46 ms: the next tick comes 2 ms on.
        {"due at once: with the next tick", 0.0, 2},
        {"due after the next frame: no change", 0.04, 17},
    };
    for (const Case &c : cases) {
        TimedFrame frame;
        frame.clock = &clock;
        frame.engine = engine;
        frame.nextIn = c.nextIn;
        engine->render.connect(&frame, &TimedFrame::onRender);
        ASSERT_TRUE(engine->startLoop());
        clock.advance(17);
        const FrameLog before = log;
        const std::uint64_t slept = clock.slept();
        // The frame leaves ticks due that run on passes without a wait; the loop goes on until the
        // first pass that sleeps.
        for (int pass = 0; pass < 20 && clock.slept() == slept; ++pass)
            engine->runPass();
        ASSERT_EQ(log.renders - before.renders, 1) << c.name;
        EXPECT_EQ(clock.lastWait(), c.wait) << c.name;
        // The pass after the wait runs the update and the frame; without a
        // word then, the next comes a whole frame later.
        frame.nextIn = -1.0;
        const FrameLog woken = log;
        const std::uint64_t sleptBefore = clock.slept();
        engine->runPass();
        EXPECT_EQ(log.updates - woken.updates, 1) << c.name;
        EXPECT_EQ(log.renders - woken.renders, 1) << c.name;
        for (int pass = 0; pass < 20 && clock.slept() == sleptBefore; ++pass)
            engine->runPass();
        // A lower bound, as the fraction of a frame carried over differs between the cases. It
        // lies well above the short waits of 2, 5 and 6 ms.
        EXPECT_GE(clock.lastWait(), 15u) << c.name << ": the word is taken back";
        engine->render.disconnect(&frame);
    }
}

namespace {

// The SDL id of the newest window (the engine's).
Uint32 newestWindowId()
{
    // SDL hands out window ids in rising order, so the last match is the newest. The result stays
    // 0, which is no valid id, when there is no window; callers check for that before they push
    // events.
    Uint32 id = 0;
    for (Uint32 candidate = 1; candidate < 1000; ++candidate)
        if (SDL_GetWindowFromID(candidate))
            id = candidate;
    return id;
}

// The space bar pressed in the window.
void pushSpace(Uint32 window)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Ties the event to the engine's window, so that it arrives as a message of that window.
    key.key.windowID = window;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&key);
}

// Keeps the order of the window messages the engine passes on. The parameters are references and
// the slot leaves them as they are, so listening does not alter the handling.
struct MessageLog : sigslot::has_slots<> {
    std::vector<platform::UINT> messages;
    void onMessage(platform::HWND &, platform::UINT &message, platform::WPARAM &, platform::LPARAM &)
    {
        messages.push_back(message);
    }
};

} // namespace

TEST_F(MainLoop, AnEventEndsTheWaitAtOnce)
{
    const Uint32 window = newestWindowId();
    ASSERT_NE(window, 0u);
    // The 5 ms count from now. The key is pushed from inside the loop's wait, as a real one would
    // be.
    clock.at(5, [window] { pushSpace(window); });
    MessageLog messages;
    engine->windowMessage.connect(&messages, &MessageLog::onMessage);
    engine->runPass();
    // The loop still asked for the whole 17 ms; the slept total shows that it got back after 5.
    EXPECT_EQ(clock.lastWait(), 17u);
    EXPECT_EQ(clock.slept(), 5u) << "woken by the key press, not at the end of the wait";
    engine->runPass();
    EXPECT_EQ(messages.messages, std::vector<platform::UINT>{platform::WM_KEYDOWN}) << "the next pass handles it";
    EXPECT_EQ(clock.slept(), 5u) << "a pass with a message does not wait";
}

namespace {

// A frame that says how long its screen stands.
struct StandingFrame : sigslot::has_slots<> {
    Vel3D::Vel3DEngine *engine = nullptr;
    // What each render reports as the time its screen stands; 0 means that something moves. It is
    // read during the render, so a change made between frames does not touch a sleep already
    // arranged.
    double seconds = 0.0;
    double lastRealStep = 0.0;
    // The render finds its picture unchanged.
    bool stood = false;
    // Each render: whether it ended a standing sleep that ran its time.
    std::vector<bool> afterRest;
    void onRender()
    {
        // Read first, while the engine still answers for this frame and before the slot reports
        // anything new.
        afterRest.push_back(engine->isFrameAfterRest());
        // Said only when it is so. A render that stays silent counts as one that drew, even when
        // the frame before it stood.
        if (stood)
            engine->setFrameStood(true);
        engine->setStandingFor(seconds);
    }
    // Keeps the real time the latest update covered, which shows whether a sleep arrived as one
    // step or in pieces.
    void onUpdate() { lastRealStep = engine->getTimer().getRealDelta(); }
};

// Runs the loop a millisecond at a time up to the frame's next render; whether
// that render was told it comes after a rest.
bool renderNextFrame(Vel3D::Vel3DEngine &engine, platform::FakeTickSource &clock, StandingFrame &frame)
{
    const std::size_t renders = frame.afterRest.size();
    // A pass may wait as well, so time can run faster than a millisecond a pass; a standing sleep
    // of 200 ms can go by inside one call.
    for (int pass = 0; pass < 200 && frame.afterRest.size() == renders; ++pass) {
        clock.advance(1);
        engine.runPass();
    }
    EXPECT_EQ(frame.afterRest.size(), renders + 1);
    // The check for an empty list keeps back() valid when no render came at all; the failed
    // expectation above reports that case.
    return !frame.afterRest.empty() && frame.afterRest.back();
}

} // namespace

TEST_F(MainLoop, AStandingScreenSleepsUntilItsNextThingIsDue)
{
    struct Case {
        const char *name;
        double standing;
        std::uint32_t wait;
    };
    // Standing can lengthen the wait but not shorten it: 5 ms still waits for the frame at 17.
    // With nothing due the sleep stops at 1000 ms, so the loop looks round once a second.
    const Case cases[] = {
        {"something moves: the next frame", 0.0, 17},
        {"due in 40 ms", 0.04, 40},
        {"due sooner than the next frame", 0.005, 17},
        {"nothing due: a second at most", 1e300, 1000},
    };
    StandingFrame frame;
    frame.engine = engine;
    engine->render.connect(&frame, &StandingFrame::onRender);
    engine->update.connect(&frame, &StandingFrame::onUpdate);
    for (const Case &c : cases) {
        ASSERT_TRUE(engine->startLoop());
        frame.seconds = c.standing;
        clock.advance(17);
        const FrameLog before = log;
        const std::uint64_t slept = clock.slept();
        // The frame, then the ticks it left due, then the wait.
        for (int pass = 0; pass < 20 && clock.slept() == slept; ++pass)
            engine->runPass();
        ASSERT_EQ(log.renders - before.renders, 1) << c.name;
        EXPECT_EQ(clock.lastWait(), c.wait) << c.name;
        // The cases that wait 17 ms are ordinary frames, with no long sleep whose end could be
        // checked.
        if (c.wait <= 17)
            continue;
        // The frame after the sleep takes the whole time in one step and
        // owes no frames.
        frame.seconds = 0.0;
        const FrameLog woken = log;
        // 1000 ms would hold 60 frames at this rate, yet one pass runs a single tick, update and
        // render.
        engine->runPass();
        EXPECT_EQ(log.ticks - woken.ticks, 1) << c.name;
        EXPECT_EQ(log.updates - woken.updates, 1) << c.name;
        EXPECT_EQ(log.renders - woken.renders, 1) << c.name;
        EXPECT_NEAR(frame.lastRealStep, c.wait / 1000.0, 1e-9) << c.name;
        double t = 0, u = 0, r = 0;
        engine->getAccumulators(t, u, r);
        // Nothing may stay due after a sleep. A stall is worked off by halving over several
        // passes, but a rest the loop chose itself is settled in this one.
        EXPECT_LT(t, engine->getTickInterval()) << c.name;
        EXPECT_LT(u, engine->getUpdateInterval()) << c.name;
        EXPECT_LT(r, engine->getRenderInterval()) << c.name;
    }
}

TEST_F(MainLoop, InputEndsAStandingSleepAndTakesTheStandingBack)
{
    const Uint32 window = newestWindowId();
    ASSERT_NE(window, 0u);
    StandingFrame frame;
    frame.engine = engine;
    frame.seconds = 10.0;
    engine->render.connect(&frame, &StandingFrame::onRender);
    clock.advance(17);
    // The frame and the ticks it left due.
    for (int pass = 0; pass < 20 && log.renders == 0; ++pass)
        engine->runPass();
    // Runs off the ticks the frame left due, on passes that do not wait. It stops when less than
    // one tick is left, so the next runPass is the one that sleeps.
    while (engine->getStandingFor() > 0.0) {
        double t = 0, u = 0, r = 0;
        engine->getAccumulators(t, u, r);
        if (t < engine->getTickInterval())
            break;
        engine->runPass();
    }
    const std::uint64_t start = clock.slept();
    clock.at(30, [window] { pushSpace(window); });
    MessageLog messages;
    engine->windowMessage.connect(&messages, &MessageLog::onMessage);
    engine->update.connect(&frame, &StandingFrame::onUpdate);
    engine->runPass();
    // The frame said 10 s, but the wait asked for is limited to a second.
    EXPECT_EQ(clock.lastWait(), 1000u);
    EXPECT_EQ(clock.slept() - start, 30u) << "woken by the key press";
    // The screen at rest takes the time slept, then the key is handled.
    const FrameLog woken = log;
    engine->runPass();
    EXPECT_EQ(messages.messages, std::vector<platform::UINT>{platform::WM_KEYDOWN});
    EXPECT_EQ(log.updates - woken.updates, 1);
    // The pass that takes in the key updates over the time slept but does not draw; the picture
    // follows with the next frame.
    EXPECT_EQ(log.renders - woken.renders, 0);
    EXPECT_NEAR(frame.lastRealStep, 0.030, 0.002) << "the sleep up to the key";
    EXPECT_EQ(engine->getStandingFor(), 0.0) << "what the key changed is drawn";
    // What the key starts begins with a frame's step.
    for (int pass = 0; pass < 20 && log.renders == woken.renders; ++pass)
        engine->runPass();
    EXPECT_EQ(log.renders - woken.renders, 1);
    // One update for the sleep and one for the frame after the key.
    EXPECT_EQ(log.updates - woken.updates, 2);
    // The 30 ms of sleep were used up by the update before, so an animation the key starts sets
    // out with a normal step and does not jump.
    EXPECT_NEAR(frame.lastRealStep, 1.0 / 60.0, 0.002);
    EXPECT_FALSE(frame.afterRest.back()) << "a frame after input draws what the input changed";
}

// The frame that ends a standing sleep by its time is told so, and only
// that one: not the frames at full rate before the screen stood, not the
// frame after it.
TEST_F(MainLoop, TheFrameAfterARestThatRanItsTimeIsToldSo)
{
    StandingFrame frame;
    frame.engine = engine;
    frame.seconds = 0.0;
    engine->render.connect(&frame, &StandingFrame::onRender);
    const auto renderOnce = [&] { return renderNextFrame(*engine, clock, frame); };
    EXPECT_FALSE(renderOnce()) << "moving";
    EXPECT_FALSE(renderOnce()) << "moving";
    // The frame that reports the 0.2 s is itself drawn after an ordinary wait, so it is not told
    // of a rest; the one after it is.
    frame.seconds = 0.2;
    EXPECT_FALSE(renderOnce()) << "the frame that finds the screen standing";
    // Takes effect at the next render. The sleep of 0.2 s was arranged by the last one and still
    // runs its time.
    frame.seconds = 0.0;
    EXPECT_TRUE(renderOnce()) << "the frame after the sleep";
    EXPECT_FALSE(renderOnce()) << "moving again";
    // The mark holds during the render signal and is gone once the pass is over.
    EXPECT_FALSE(engine->isFrameAfterRest()) << "between frames";
}

// A frame that found its picture unchanged, with something due before the
// next frame, makes the next frame one after a rest too (it draws what was
// due), unless a window message comes between; a frame that draws does not.
TEST_F(MainLoop, TheFrameAfterAFrameThatStoodIsToldSoUnlessInputCameBetween)
{
    const Uint32 window = newestWindowId();
    ASSERT_NE(window, 0u);
    StandingFrame frame;
    frame.engine = engine;
    engine->render.connect(&frame, &StandingFrame::onRender);
    const auto renderOnce = [&] { return renderNextFrame(*engine, clock, frame); };
    EXPECT_FALSE(renderOnce()) << "moving";
    // The standing time stays 0 throughout, so there is no long sleep here: the mark on the next
    // frame comes from setFrameStood alone.
    frame.stood = true;
    EXPECT_FALSE(renderOnce()) << "the frame that finds its picture unchanged";
    frame.stood = false;
    EXPECT_TRUE(renderOnce()) << "the frame after it";
    EXPECT_FALSE(renderOnce()) << "the frame after a drawn one";
    frame.stood = true;
    EXPECT_FALSE(renderOnce()) << "unchanged again";
    frame.stood = false;
    // Pushed after the frame that stood and before the next render, so a pass between them handles
    // the message and takes the mark away.
    pushSpace(window);
    EXPECT_FALSE(renderOnce()) << "a key came between";
    EXPECT_FALSE(engine->hasFrameStood()) << "a drawn frame";
}

namespace {

// Clears and presents on every render, as the game's drawing does, and
// says how long its screen stands.
struct PresentingFrame : sigslot::has_slots<> {
    Vel3D::Vel3DEngine *engine = nullptr;
    double standing = 0.0;
    int frames = 0;
    // The release count as the first render begins, before anything is presented. The counter
    // belongs to the process and keeps growing, so the tests compare differences.
    unsigned releasesAtFirstFrame = 0;
    void onRender()
    {
        if (frames++ == 0)
            releasesAtFirstFrame = platform::freeMemoryReleases();
        platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
        device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        device->present();
        engine->setStandingFor(standing);
    }
};

} // namespace

// What the start freed goes back to the system once the program takes
// input, in the loop's first wait after its first picture, however the loop
// comes to that wait: neither the picture nor the input waits for it.
TEST_F(MainLoop, TheStartsFreedMemoryGoesBackInTheFirstWaitAfterTheFirstPicture)
{
    const Uint32 window = newestWindowId();
    ASSERT_NE(window, 0u);
    struct Case {
        const char *name;
        // Milliseconds the clock moves before the first pass. 40 leaves a backlog of ticks that
        // takes several passes to run off before the loop waits; 17 is just one frame.
        std::uint32_t step;
        double standing;
        bool keyFirst;
    };
    const Case cases[] = {
        {"the frame leaves ticks due", 40, 0.0, false},
        {"the screen stands at once", 17, 10.0, false},
        {"a key comes before the frame", 17, 0.0, true},
    };
    for (const Case &c : cases) {
        PresentingFrame frame;
        frame.engine = engine;
        frame.standing = c.standing;
        engine->render.connect(&frame, &PresentingFrame::onRender);
        const unsigned before = platform::freeMemoryReleases();
        // Starting the loop again makes a hand-back due again, so each case expects one release of
        // its own.
        ASSERT_TRUE(engine->startLoop());
        if (c.keyFirst)
            pushSpace(window);
        clock.advance(c.step);
        int pass = 0;
        for (; pass < 20; ++pass) {
            const std::uint64_t slept = clock.slept();
            const unsigned releases = platform::freeMemoryReleases();
            engine->runPass();
            // The slept total changes in the first pass that waits, and the release has to fall in
            // that one. Passes before it are checked to have released nothing.
            if (clock.slept() != slept)
                break;
            EXPECT_EQ(platform::freeMemoryReleases(), releases) << c.name << ": pass " << pass << " did not wait";
        }
        ASSERT_LT(pass, 20) << c.name;
        ASSERT_GE(frame.frames, 1) << c.name;
        EXPECT_EQ(frame.releasesAtFirstFrame, before) << c.name << ": nothing went back before the first picture";
        // By the first wait the start-up log has its ready entry, whichever of the three ways led
        // there.
        EXPECT_TRUE(engine->getStartUpLog().isReadyWritten()) << c.name;
        EXPECT_EQ(platform::freeMemoryReleases() - before, 1u) << c.name << ": once in the first wait";
        // Left out for the standing screen, whose passes would sleep and not run frame after
        // frame.
        if (c.standing == 0.0) {
            // The frames after it hand nothing back while the screen moves.
            for (int later = 0; later < 30; ++later) {
                clock.advance(17);
                engine->runPass();
            }
            EXPECT_GT(frame.frames, 10) << c.name;
            EXPECT_EQ(platform::freeMemoryReleases() - before, 1u) << c.name << ": once";
        }
        engine->render.disconnect(&frame);
    }
}

namespace {

// Presents on its first render only and says its screen stands.
struct PresentingOnce : sigslot::has_slots<> {
    Vel3D::Vel3DEngine *engine = nullptr;
    int frames = 0;
    void onRender()
    {
        // Later renders draw nothing but still report a standing screen, so any release after the
        // first comes from something other than a presented picture.
        if (frames++ == 0) {
            platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
            device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
            device->present();
        }
        engine->setStandingFor(10.0);
    }
};

} // namespace

// A large texture that goes while the screen stands (its clock ran out,
// nothing is drawn) hands its storage back at the next rest; a rest with
// nothing new, or after a small texture went, hands nothing back.
TEST_F(MainLoop, ATextureGoneWhileTheScreenStandsGoesBackAtTheNextRest)
{
    PresentingOnce frame;
    frame.engine = engine;
    engine->render.connect(&frame, &PresentingOnce::onRender);
    platform::Direct3DTexture *texture = nullptr, *small = nullptr;
    // At 4 bytes a pixel this one holds 512 x 512 x 4 = 1 MiB and the small one 64 x 64 x 4 = 16
    // KiB. Both exist before the loop starts and are released later, between two rests.
    ASSERT_TRUE(platform::D3DXCreateTexture(engine->getD3DInterface()->getDevice(), 512, 512, 1, 0,
                                            platform::format::A8R8G8B8, platform::D3DPOOL_DEFAULT, &texture));
    ASSERT_TRUE(platform::D3DXCreateTexture(engine->getD3DInterface()->getDevice(), 64, 64, 1, 0,
                                            platform::format::A8R8G8B8, platform::D3DPOOL_DEFAULT, &small));
    ASSERT_TRUE(engine->startLoop());
    // The releases of the passes up to and with the next wait.
    const auto releasesToTheNextRest = [&] {
        const unsigned before = platform::freeMemoryReleases();
        for (int pass = 0; pass < 20; ++pass) {
            const std::uint64_t slept = clock.slept();
            engine->runPass();
            // The pass that slept is included in the difference, because the hand-back happens in
            // the waiting pass itself.
            if (clock.slept() != slept)
                return platform::freeMemoryReleases() - before;
        }
        ADD_FAILURE() << "no rest";
        // Unsigned like the other return, since a lambda without a declared type needs both to
        // agree.
        return 0u;
    };
    clock.advance(17);
    EXPECT_EQ(releasesToTheNextRest(), 1u) << "the start's";
    EXPECT_EQ(releasesToTheNextRest(), 0u) << "nothing new";
    // The small texture goes first and by itself, so a release at this rest could not be put down
    // to the large one.
    small->Release();
    EXPECT_EQ(releasesToTheNextRest(), 0u) << "a small texture gone";
    texture->Release();
    EXPECT_EQ(releasesToTheNextRest(), 1u) << "the texture gone";
    EXPECT_EQ(releasesToTheNextRest(), 0u) << "nothing new after it";
    // The helper ran five times to a rest, and each of those rests followed one render.
    EXPECT_EQ(frame.frames, 5) << "a frame before each rest";
    engine->render.disconnect(&frame);
}

namespace {

// Presents a whole frame on its first render, then a frame drawn inside
// each clip it is given, one a render with no rest between them, and says
// its screen stands when none is left.
struct PresentingInPlace : sigslot::has_slots<> {
    Vel3D::Vel3DEngine *engine = nullptr;
    // Areas still to be drawn, one taken from the front by each render; a test fills the list
    // while the screen stands.
    std::vector<platform::RECT> clips;
    int frames = 0;
    void onRender()
    {
        platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
        if (frames++ == 0 || !clips.empty()) {
            // The count has already gone up, so it is 1 in the first render, which draws the whole
            // frame without a clip.
            const bool inPlace = frames > 1;
            device->beginFrameDigest(false);
            if (inPlace)
                device->setFrameClip(&clips.front());
            device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
            device->present();
            // The device was given the address of the list's first element, so the clip comes off
            // before the erase shifts the elements.
            device->setFrameClip(nullptr);
            if (inPlace)
                clips.erase(clips.begin());
        }
        // Zero while clips remain keeps the run going at frame rate; 10 s after the last one
        // brings the rest that ends the run.
        engine->setStandingFor(clips.empty() ? 10.0 : 0.0);
    }
};

} // namespace

// A run of frames drawn in place hands memory back at its rest once it drew
// a screen's pixels (a deal drawn in place); shorter runs (a clock's turn,
// a button filling step by step) do not add up to a hand back.
TEST_F(MainLoop, ARunOfFramesDrawnInPlaceHandsMemoryBackOnceItDrewAScreen)
{
    PresentingInPlace frame;
    frame.engine = engine;
    engine->render.connect(&frame, &PresentingInPlace::onRender);
    const platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
    const int w = device->backBufferWidth(), h = device->backBufferHeight();
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 8);
    // With a 64 x 48 back buffer of 3072 pixels, second covers 64 and quarter 768. The part of
    // beyond inside the screen is again 768, and off begins to the right of the edge, so none of
    // its large area counts.
    const platform::RECT second{w / 2, 0, w / 2 + 8, 8}, quarter{0, 0, w / 2, h / 2},
        beyond{w / 2, h / 2, w + 500, h + 500}, off{w + 10, 0, 50 * w, 50 * h}, whole{0, 0, w, h};
    ASSERT_TRUE(engine->startLoop());
    // The releases of the passes up to and with the next rest.
    const auto releasesToTheNextRest = [&] {
        const unsigned before = platform::freeMemoryReleases();
        for (int pass = 0; pass < 40; ++pass) {
            const std::uint64_t slept = clock.slept();
            engine->runPass();
            // Between two frames of a run the loop sleeps too, until the next frame is due. A
            // sleep counts as the rest only when no clip is left.
            if (clock.slept() != slept && frame.clips.empty())
                return platform::freeMemoryReleases() - before;
        }
        ADD_FAILURE() << "no rest";
        return 0u;
    };
    clock.advance(17);
    EXPECT_EQ(releasesToTheNextRest(), 1u) << "the start's";
    struct Step {
        const char *what;
        std::vector<platform::RECT> clips;
        unsigned releases;
    };
    // Areas add up over a run even where they overlap: three times the same quarter is 2304 of
    // 3072 pixels, too few. The run of five gives 64 + 4 x 768 = 3136 and releases. The single
    // quarter after the three would complete a screen if the sum were carried over a rest.
    const Step steps[] = {
        {"a clock's turn", {second}, 0},
        {"nothing drawn", {}, 0},
        {"a run of three quarters of the screen", {quarter, quarter, quarter}, 0},
        {"one more quarter: the runs do not add up", {quarter}, 0},
        {"a run of four quarters, counted inside the screen", {second, quarter, quarter, quarter, beyond}, 1},
        {"nothing new after it", {}, 0},
        {"a screen drawn in place at once", {whole}, 1},
        {"a run of clips beside the screen", {off, off, off}, 0},
        {"the clock's turns", {second}, 0},
    };
    for (const Step &step : steps) {
        frame.clips = step.clips;
        EXPECT_EQ(releasesToTheNextRest(), step.releases) << step.what;
    }
    engine->render.disconnect(&frame);
}

TEST_F(MainLoop, StallNeverCatchesUp)
{
    clock.advance(10000);
    double previous = 10.0;
    // Twelve passes stay clear of any wait: the tick accumulator is then 10 s / 4096 = 2.4 ms,
    // still above the 1.67 ms of a tick, so no slept time is mixed into the count.
    for (int pass = 0; pass < 12; ++pass) {
        const FrameLog before = log;
        engine->runPass();
        EXPECT_LE(log.ticks - before.ticks, 1) << "pass " << pass;
        EXPECT_LE(log.updates - before.updates, 1) << "pass " << pass;
        EXPECT_LE(log.renders - before.renders, 1) << "pass " << pass;
        double t = 0, u = 0, r = 0;
        engine->getAccumulators(t, u, r);
        if (log.updates > before.updates) {
            // The small allowance covers rounding in the floating-point sums.
            EXPECT_LE(u, previous / 2 + 1e-9) << "an update at least halves the accumulator, pass " << pass;
        }
        previous = u;
    }
    // 10 s at 1/60 s: the halving runs out after about log2(600) passes.
    EXPECT_EQ(log.updates, 10);
}

TEST_F(MainLoop, LostDeviceRunsNoFrameAndDoesNotSleep)
{
    platform::Direct3DDevice *device = engine->getD3DInterface()->getDevice();
    device->simulateCooperativeLevel(platform::CooperativeLevel::DeviceLost);
    for (int pass = 0; pass < 10; ++pass) {
        clock.advance(50);
        engine->runPass();
    }
    EXPECT_EQ(log.frames(), 0);
    // With no frame work done, the loop also skips its wait, so the clock moves by the test's own
    // steps alone.
    EXPECT_EQ(clock.slept(), 0u);

    // The device can now be reset, and the next pass does just that; frames come back one pass
    // later.
    device->simulateCooperativeLevel(platform::CooperativeLevel::DeviceNotReset);
    engine->runPass();
    EXPECT_EQ(log.frames(), 0) << "the resetting pass does no frame work";
    engine->runPass();
    // The ten lost passes add up to 500 ms, and even so the first working pass runs a single tick
    // and update.
    EXPECT_EQ(log.ticks, 1) << "the time of the lost passes arrives as one stall";
    EXPECT_EQ(log.updates, 1);
}

TEST_F(MainLoop, QuitMessageEndsTheLoopWithItsCode)
{
    platform::postQuitMessage(5);
    // The quit message is already queued when run starts, so the loop ends on it; its code is both
    // returned and sent once with the exited signal.
    EXPECT_EQ(engine->run(), 5u);
    EXPECT_EQ(log.exits, 1);
    EXPECT_EQ(log.exitCode, 5u);
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(MainLoop, ConsoleCommandsOfTheEngine)
{
    struct Case {
        const wchar_t *line;
        const wchar_t *reply;
    };
    // A command writes its answer into the line's result. The spelling in small letters shows that
    // case does not matter, and the last line, without an argument, gets the usage text.
    const Case cases[] = {
        {L"E_Exit 0", L" still running!"},
        {L"E_Debug 1", L""},
        {L"e_maxconsolehistory 0", L""},
        {L"E_SetErrorOutputPriority 42", L""},
        {L"E_Debug", L"E_Debug 0/1; um Debugeinstellungen zu aktivieren"},
    };
    for (const Case &c : cases) {
        Vel3D::TypedConsoleCommand line(c.line);
        Vel3D::ConsoleCommandBus::getInstance().run(line);
        // The length of the wide string tells the failing line apart in the message.
        EXPECT_EQ(line.result, c.reply) << std::wstring(c.line).size();
    }
    EXPECT_TRUE(engine->isDebug());
    EXPECT_EQ(engine->getHistoryLength(), 2) << "never below 2";
    EXPECT_EQ(Vel3D::VelLogger_buff::getInstance().getThreshold(Vel3D::VelLogger_buff::Error), 42);
    EXPECT_TRUE(engine->isRunning());

    // Kept for the end, since it stops the loop that the checks above expect to be running.
    Vel3D::TypedConsoleCommand exit(L"E_Exit 1");
    Vel3D::ConsoleCommandBus::getInstance().run(exit);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(engine->finishLoop(), 0u);
}

TEST_F(EngineTest, QuitBeforeRunReturnsMinusOneSilently)
{
    FrameLog log;
    log.listen(*engine);
    EXPECT_EQ(engine->quit(3), -1);
    // The engine was not initialised, so run refuses with -1, which reads as 4294967295 in an
    // unsigned 32-bit result; no exited signal goes out.
    EXPECT_EQ(engine->run(), 4294967295u);
    EXPECT_EQ(log.exits, 0);
    EXPECT_EQ(log.frames(), 0);
}

namespace {

// Records the init steps as the hooks and signals see them.
struct InitRecorder : Vel3D::UserGlobals, sigslot::has_slots<> {
    // Shared with SignalRecorder, so hooks and signals land in one list in the order they happen.
    // The recorder does not own it.
    std::vector<std::string> *steps;
    explicit InitRecorder(std::vector<std::string> *s) : steps(s) {}
    bool beforeInit(Vel3D::VelEngineParams &) override
    {
        // The hook has to come before the device exists; otherwise a different text is recorded
        // and the comparison of the steps fails.
        steps->push_back(Vel3D::D3DInterface::getInstance().isDeviceCreated() ? "hook before (device!)"
                                                                               : "hook before");
        return true;
    }
    bool afterInit(Vel3D::VelEngineParams &) override
    {
        Vel3D::Vel3DEngine &e = Vel3D::Vel3DEngine::getInstance();
        // By the time of this hook the sound has an output, the bounding box buffers exist and the
        // render manager has been given the engine's scene graph.
        const bool ready = e.getSound()->hasOutput() && e.getObjektManager()->hasBoundingBoxBuffers() &&
                           e.getRenderManager()->getSceneGraph() == e.getSceneGraph();
        steps->push_back(ready ? "hook after" : "hook after (not ready)");
        return true;
    }
};

struct SignalRecorder : sigslot::has_slots<> {
    std::vector<std::string> *steps;
    void before(bool &) { steps->push_back("signal before"); }
    // The flag tells listeners how init went, so success is recorded as part of the step.
    void after(bool &ok) { steps->push_back(ok ? "signal after ok" : "signal after failed"); }
    void created() { steps->push_back("device created"); }
};

} // namespace

TEST_F(EngineTest, ConstructionGathersServicesAndInitRunsInOrder)
{
    EXPECT_NE(engine->getD3DInterface(), nullptr);
    EXPECT_NE(engine->getSound(), nullptr);
    EXPECT_EQ(engine->getGUISystem(), &Vel3D::GUISystem::getInstance());
    EXPECT_NE(engine->getObjektManager(), nullptr);
    EXPECT_NE(engine->getRenderManager(), nullptr);
    EXPECT_NE(engine->getSplineManager(), nullptr);
    EXPECT_EQ(engine->getRenderManager()->getSceneGraph(), nullptr) << "handed over by init";
    // The rates before anyone sets them: 600 updates and ticks a second, and 1 / 0.025 = 40
    // renders.
    EXPECT_DOUBLE_EQ(engine->getUpdateInterval(), 1.0 / 600.0);
    EXPECT_DOUBLE_EQ(engine->getRenderInterval(), 0.025);
    EXPECT_DOUBLE_EQ(engine->getTickInterval(), 1.0 / 600.0);
    EXPECT_NE(engine->findCommand(L"e_exit"), nullptr);
    EXPECT_EQ(engine->getRunState(), 0);

    std::vector<std::string> steps;
    // The recorder writes to a vector that lives in this test body, so no recording hook may run
    // once the body has ended.
    engine->setUserGlobals(new InitRecorder(&steps));
    SignalRecorder signals;
    signals.steps = &steps;
    engine->getParams().beforeInit.connect(&signals, &SignalRecorder::before);
    engine->getParams().afterInit.connect(&signals, &SignalRecorder::after);
    engine->getD3DInterface()->deviceCreated.connect(&signals, &SignalRecorder::created);
    ASSERT_TRUE(engine->init());
    EXPECT_EQ(steps, (std::vector<std::string>{"signal before", "hook before", "device created", "hook after",
                                               "signal after ok"}));
    EXPECT_TRUE(platform::isWindowVisible(engine->getWindow().getHandle()));
    EXPECT_EQ(engine->getDirectInputInterface()->getScreenWidth(), 64u) << "input init asked the engine as its host";
    EXPECT_EQ(engine->getWindow().getTitle(), L"Solitaire") << "the product name";
    EXPECT_TRUE(engine->init()) << "a second init returns at once";
    // Still the five steps of the first init: the second one ran neither hooks nor signals.
    EXPECT_EQ(steps.size(), 5u);
}

TEST_F(EngineTest, FailingSoundInitStillShowsTheWindow)
{
    // Has to be set before init, which is when the sound output is opened.
    engine->getSound()->simulateMissingOutput(true, true);
    EXPECT_FALSE(engine->init());
    EXPECT_FALSE(engine->isInitialised());
    // The failure is reported in the end result but does not cut the other steps short, so device
    // and window are there although run refuses to start.
    EXPECT_TRUE(engine->getD3DInterface()->isDeviceCreated()) << "every device step runs";
    EXPECT_TRUE(platform::isWindowVisible(engine->getWindow().getHandle()));
    EXPECT_EQ(engine->run(), 4294967295u);
}

TEST_F(EngineTest, BeforeInitSlotCanFailTheInit)
{
    struct Veto : sigslot::has_slots<> {
        // The signal passes its flag by reference, and clearing it is how a listener stops the
        // init.
        void no(bool &ok) { ok = false; }
    } veto;
    engine->getParams().beforeInit.connect(&veto, &Veto::no);
    EXPECT_FALSE(engine->init());
}

TEST_F(EngineTest, WindowFocusReachesTheSoundSystemsFocusVariable)
{
    initEngine();
    Vel3D::XMLNode sounds;
    ASSERT_TRUE(Vel3D::parseXMLNode(
        sounds, L"<SOUNDS><GLOBAL_VARIABLE NAME=\"SOUND_FOCUS\" VAR_VALUE=\"50\"/></SOUNDS>", Vel3D::XML_SOURCE_TEXT));
    ASSERT_TRUE(engine->getSound()->loadDefinition(sounds));
    const Vel3DNew::IGlobalSoundVariable *focus = engine->getSound()->getGlobalVariable(L"SOUND_FOCUS");
    ASSERT_NE(focus, nullptr);
    // The definition says 50, so a value of 100 must come from the engine writing the focus state
    // at load. Later changes write 0 or 100, and neither can be mistaken for the 50.
    EXPECT_EQ(focus->getValue(), 100.0f) << "the window is active when the sounds load";
    const auto window = engine->getWindow().getHandle();
    platform::sendMessage(window, platform::WM_ACTIVATE, platform::WA_INACTIVE, 0);
    EXPECT_EQ(focus->getValue(), 0.0f);
    platform::sendMessage(window, platform::WM_ACTIVATE, platform::WA_ACTIVE, 0);
    EXPECT_EQ(focus->getValue(), 100.0f);
}
