#include "platform/base/TickSource.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TickSource, DeltaAcrossTheWrapIsSmall)
{
    struct Case {
        std::uint32_t earlier, later, expected;
    };
    const Case cases[] = {{0xFFFFFFF0u, 0x10u, 0x20u}, {100u, 117u, 17u}, {0u, 0u, 0u}, {0xFFFFFFFFu, 0u, 1u}};
    for (const Case &c : cases)
        EXPECT_EQ(platform::tickDelta(c.later, c.earlier), c.expected) << c.earlier << " -> " << c.later;
}

TEST(TickSource, FakeSourceIsInstalledAndRemoved)
{
    platform::FakeTickSource fake(0xFFFFFFF0u);
    {
        platform::ScopedTickSource scope(fake);
        EXPECT_EQ(platform::getTickCount(), 0xFFFFFFF0u);
        platform::sleepMs(0x20);
        EXPECT_EQ(platform::getTickCount(), 0x10u);
        EXPECT_EQ(fake.slept(), 0x20u);
    }
    const std::uint32_t a = platform::getTickCount();
    platform::sleepMs(2);
    EXPECT_GE(platform::tickDelta(platform::getTickCount(), a), 1u) << "the real source moves";
}

namespace {

// A queue that has something once told so, and whose blocking wait returns
// at once the first few times (events that made no message).
struct ScriptedQueue : platform::EventWaiter {
    bool has = false;
    int earlyWakes = 0;
    std::vector<std::uint32_t> blocks;
    bool pending() override { return has; }
    void block(std::uint32_t ms) override
    {
        blocks.push_back(ms);
        if (earlyWakes > 0) {
            --earlyWakes;
            return;
        }
        platform::sleepMs(ms);
    }
};

} // namespace

TEST(TickSource, FakeSourceRunsScheduledActionsInTimeOrderAndAWaitEndsAtTheEvent)
{
    platform::FakeTickSource fake(0xFFFFFFF0u);
    std::vector<std::uint32_t> seen;
    ScriptedQueue queue;
    fake.at(30, [&] { seen.push_back(fake.ticks()); });
    fake.at(10, [&] { seen.push_back(fake.ticks()); });
    fake.sleep(20);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFFFFFFFAu})) << "only the action due within the sleep";
    fake.at(5, [&] { queue.has = true; });
    EXPECT_TRUE(fake.waitForEvent(100, queue));
    EXPECT_EQ(fake.ticks(), 0x9u) << "the wait ended when the event arrived, across the wrap";
    EXPECT_EQ(seen.size(), 1u) << "the action at 30 is still to come";
    EXPECT_EQ(fake.lastWait(), 100u);
    EXPECT_EQ(fake.slept(), 25u);
}

TEST(TickSource, RealWaitWaitsAgainAfterAWakeWithoutMessage)
{
    ScriptedQueue queue;
    queue.earlyWakes = 3;
    const std::uint32_t start = platform::getTickCount();
    EXPECT_FALSE(platform::tickSource().waitForEvent(30, queue));
    EXPECT_GE(platform::tickDelta(platform::getTickCount(), start), 30u);
    ASSERT_GE(queue.blocks.size(), 4u);
    // The first block asks for what is left of the 30 ms; a tick may have
    // passed before it.
    EXPECT_LE(queue.blocks.front(), 30u);
    EXPECT_GT(queue.blocks.front(), 0u);

    queue.has = true;
    EXPECT_TRUE(platform::tickSource().waitForEvent(60000, queue)) << "something queued: no wait at all";
}

TEST(TickSource, RealLaunchIsThisProgramsStart)
{
    // Taken before main, at most the suite's time limit ago (a reading of
    // another clock would land far off, or in the future).
    const std::uint32_t since = platform::tickDelta(platform::getTickCount(), platform::tickSource().launchTicks());
    EXPECT_LT(since, 300000u);
}
