/*
 * Checks the profiler's tree of measures: lookup by dotted path, timing of nested begin and end
 * pairs, the change of buffers at the end of a frame, and collecting. Times come from a fake tick
 * source in milliseconds, so the tests move the clock by hand and expect exact seconds. The tree
 * hangs on one root shared by the whole process, which the fixture therefore resets before and
 * after each test. Measuring writes to the current buffer, and frameEnd swaps it and makes the
 * finished values available as frame time and frame count.
 */
#include "engine/core/diagnostics/Measures.h"

#include "platform/base/TickSource.h"

#include <gtest/gtest.h>

namespace {

using Vel3D::MeasureManager;
using Vel3D::Measures;

class ProfilerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MeasureManager::getInstance().reset();
        // This switch is static and one test turns it off, so it is set again for each test.
        MeasureManager::enabled = true;
    }
    void TearDown() override { MeasureManager::getInstance().reset(); }
    MeasureManager &root() { return MeasureManager::getInstance(); }

    // Must stay declared before scope, which refers to it: members are built in this order and
    // destroyed in reverse, so the source outlives its use.
    platform::FakeTickSource ticks{5000};
    platform::ScopedTickSource scope{ticks};
};

using Profiler = ProfilerFixture;

TEST_F(Profiler, ChildrenAreNamedByTheirPath)
{
    // One call creates all three levels of the path.
    Measures *y = root().getChild(L"UpdateLoop.X.Y", true);
    ASSERT_NE(y, nullptr);
    struct Case {
        const wchar_t *path;
        const wchar_t *fullName;
        int level;
    };
    // Only measures directly below the root carry its name in front. Deeper ones begin with the
    // first part of their path, and the level counts the steps from the root.
    const Case cases[] = {
        {L"UpdateLoop", L"MeasureManager.UpdateLoop", 1},
        {L"UpdateLoop.X", L"UpdateLoop.X", 2},
        {L"UpdateLoop.X.Y", L"UpdateLoop.X.Y", 3},
    };
    for (const Case &c : cases) {
        Measures *m = root().getChild(c.path, false);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getFullName(), c.fullName);
        EXPECT_EQ(m->getLevel(), c.level);
    }
    EXPECT_EQ(root().getChild(L"UpdateLoop.X.Y", true), y) << "found again, not made twice";
    EXPECT_EQ(root().getChild(L"A.B", false), nullptr);
    std::vector<Measures *> all;
    root().collect(all, 10, false);
    EXPECT_EQ(all.size(), 3u) << "the failed lookup created nothing";
}

TEST_F(Profiler, OutermostPairTimesOnce)
{
    Measures *m = root().getChild(L"Work", true);
    Measures::keepSamples = true;
    // The inner pair neither restarts the clock nor counts on its own: 10 + 20 + 5 ticks give one
    // sample of 0.035 seconds.
    m->begin();
    ticks.advance(10);
    m->begin();
    ticks.advance(20);
    m->end();
    ticks.advance(5);
    m->end();
    const int cur = m->getCurrentBuffer();
    EXPECT_DOUBLE_EQ(m->getTime(cur), 0.035);
    EXPECT_EQ(m->getCount(cur), 1);
    EXPECT_EQ(m->getSamples(cur), std::vector<double>{0.035});
    m->frameEnd(1);
    EXPECT_DOUBLE_EQ(m->getFrameTime(), 0.035);
    EXPECT_EQ(m->getFrameCount(), 1);
    // After the swap the current buffer is another one and starts empty, while the frame values
    // above still show the finished frame.
    EXPECT_EQ(m->getCount(m->getCurrentBuffer()), 0);
}

TEST_F(Profiler, EndWithoutBeginRecordsNothingUntilTheNextSwap)
{
    Measures *m = root().getChild(L"Odd", true);
    // An end too many takes the depth to -1. The pair that follows is then not seen as an
    // outermost one and counts nothing, until frameEnd sets the depth back to 0.
    m->end();
    EXPECT_EQ(m->getDepth(), -1);
    ticks.advance(40);
    m->begin();
    m->end();
    EXPECT_EQ(m->getCount(m->getCurrentBuffer()), 0);
    m->frameEnd(1);
    EXPECT_EQ(m->getDepth(), 0);
    // The 40 ticks that passed earlier must not show up here; only the 7 since this begin count.
    m->begin();
    ticks.advance(7);
    m->end();
    EXPECT_DOUBLE_EQ(m->getTime(m->getCurrentBuffer()), 0.007) << "the stopwatch restarts at the outermost begin";
}

TEST_F(Profiler, OwnFrameIgnoresModeTwo)
{
    Measures *update = root().getChild(L"UpdateLoop", true);
    Measures *plain = root().getChild(L"Plain", true);
    update->setOwnFrame(true);
    struct Case {
        const char *name;
        Measures *target;
        int mode;
        bool updateSwaps, plainSwaps;
    };
    // A measure with its own frame swaps in modes 0 and 1 when called itself, but not in mode 2,
    // so a frame end of the root in mode 2 passes it by. A plain measure does not swap in mode 0.
    const Case cases[] = {
        {"mode 2 on own frame", update, 2, false, false},
        {"mode 0 on own frame", update, 0, true, false},
        {"mode 1 on own frame", update, 1, true, false},
        {"root mode 2 reaches only the plain child", &root(), 2, false, true},
        {"mode 0 on plain", plain, 0, false, false},
    };
    for (const Case &c : cases) {
        // A swap shows as a changed buffer number. The numbers are read anew for each case because
        // earlier swaps stay in effect.
        const int u = update->getCurrentBuffer(), p = plain->getCurrentBuffer();
        c.target->frameEnd(c.mode);
        EXPECT_EQ(update->getCurrentBuffer() != u, c.updateSwaps) << c.name;
        EXPECT_EQ(plain->getCurrentBuffer() != p, c.plainSwaps) << c.name;
    }
}

TEST_F(Profiler, SwitchedOffTheRootStandsInForEverything)
{
    // While switched off, lookups return the root instead of null or a new measure, so callers can
    // go on calling begin and end on the result. The root still counts such a pair, but its
    // buffers no longer swap and no children come into being.
    MeasureManager::enabled = false;
    EXPECT_EQ(root().getChild(L"UpdateLoop", true), &root());
    EXPECT_EQ(root().restart(L"RenderLoop"), &root());
    root().begin();
    ticks.advance(3);
    root().end();
    const int cur = root().getCurrentBuffer();
    root().frameEnd(1);
    EXPECT_EQ(root().getCurrentBuffer(), cur) << "frame end does nothing";
    EXPECT_EQ(root().getCount(cur), 1);
    std::vector<Measures *> all;
    root().collect(all, 5, false);
    EXPECT_TRUE(all.empty());
}

TEST_F(Profiler, CollectWalksDownToTheDepthAndSorts)
{
    root().getChild(L"B.Z", true);
    root().getChild(L"A.Y.Q", true);
    std::vector<Measures *> out;
    // Depth 2 leaves out A.Y.Q on the third level. Sorting goes by full name, so the first-level
    // measures come last because theirs begin with "MeasureManager".
    root().collect(out, 2, true);
    std::vector<std::wstring> names;
    for (Measures *m : out)
        names.push_back(m->getFullName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.Y", L"B.Z", L"MeasureManager.A", L"MeasureManager.B"}));
    out.clear();
    root().collect(out, 0, true);
    EXPECT_TRUE(out.empty());
    Measures *restarted = root().restart(L"A.Y");
    EXPECT_EQ(restarted, root().getChild(L"A.Y", false));
}

} // namespace

namespace {

TEST(MeasureTime, ElapsedRestartsAndCrossesTheWrap)
{
    // The counter starts 16 ticks before its 32-bit wrap and is then set to 16 after it. The
    // difference is 32 ticks, or 0.032 seconds, although the new value is the smaller one.
    platform::FakeTickSource ticks(0xFFFFFFF0u);
    platform::ScopedTickSource scope(ticks);
    Vel3D::MeasureTime watch(L"Frame");
    ticks.set(0x10);
    EXPECT_DOUBLE_EQ(watch.elapsed(), 0.032);
    // Each call of elapsed starts the next interval, so a second call without a tick in between
    // gives 0. getLastElapsed repeats the last result.
    EXPECT_DOUBLE_EQ(watch.elapsed(), 0.0);
    ticks.advance(250);
    EXPECT_DOUBLE_EQ(watch.elapsed(), 0.25);
    EXPECT_DOUBLE_EQ(watch.getLastElapsed(), 0.25);
    EXPECT_EQ(watch.getName(), L"Frame");
}

} // namespace
