/*
 * Checks the log of start-up step times, first on its own and then as the engine fills it. Both
 * tests drive a fake clock by hand, so the logged milliseconds are exact sums of the advances. In
 * the second, a slot on the render signal presents, and that first present completes the log.
 */
#include "EngineFixture.h"

#include "engine/runtime/StartUpLog.h"

#include <string>

using runtimetest::EngineTest;

TEST(StartUpLog, StepTimesSinceLaunchInTheOrderTheyWereDone)
{
    // This start lies 256 ticks before the wrap. "window" at 62 comes before it and "device" at
    // 462 after it, when the counter reads 206, so the log must take unsigned differences.
    platform::FakeTickSource clock(0xFFFFFF00u); // the wrap falls inside the start
    platform::ScopedTickSource scope(clock);
    Vel3D::StartUpLog log;
    clock.advance(62);
    log.mark(L"window");
    clock.advance(400);
    log.mark(L"device");
    log.mark(L"window");
    EXPECT_EQ(log.timeOf(L"window"), 62) << "a step keeps its first time";
    EXPECT_EQ(log.timeOf(L"fonts"), -1);
    EXPECT_FALSE(log.isWritten());
    clock.advance(8);
    log.notePresent();
    EXPECT_TRUE(log.isWritten());
    // A present at 570 and finish() come after the line is complete and must leave "first present
    // 470" as it is.
    clock.advance(100);
    log.notePresent();
    log.finish();
    EXPECT_EQ(log.line(), L"start-up (ms since launch): window 62, device 462, first present 470");
}

namespace {

// Clears and presents on every render, as the game's drawing will.
struct Presenter : sigslot::has_slots<> {
    void draw()
    {
        platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
        device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        device->present();
    }
};

} // namespace

TEST_F(EngineTest, StartUpLogHasTheDeviceStepsAndEndsAtTheFirstPresent)
{
    platform::FakeTickSource clock(5000);
    platform::ScopedTickSource scope(clock);
    // The old engine pointer is dead after this, so it is fetched again below.
    runtimetest::destroyEngine(); // built anew under the fake clock: launched at 5000
    engine = &Vel3D::Vel3DEngine::getInstance();
    engine->getParams().d3d.desiredMode.Width = 64;
    engine->getParams().d3d.desiredMode.Height = 48;
    engine->getParams().d3d.presentParams.Windowed = true;
    clock.advance(30);
    initEngine();
    Presenter presenter;
    engine->render.connect(&presenter, &Presenter::draw);
    ASSERT_TRUE(engine->startLoop());
    // 30 ms before initEngine() plus these 40 give the 70 of the first present.
    clock.advance(40);
    engine->runPass();
    const Vel3D::StartUpLog &log = engine->getStartUpLog();
    ASSERT_TRUE(log.isWritten());
    // The loop's first picture is also the moment the program takes input.
    EXPECT_TRUE(log.isReadyWritten());
    EXPECT_EQ(log.line(L"start menu ready"), L"start menu ready (ms since launch): device 30, input 30, sound 30, "
                                             L"fonts 30, first present 70, menu ready 70");
    clock.advance(40);
    engine->runPass();
    EXPECT_EQ(log.timeOf(L"menu ready"), 70) << "noted once";
}
