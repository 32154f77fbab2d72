/*
 * Checks that tick differences survive the 32-bit wrap, and that a fake tick source stands in for
 * the real one only while its scope object lives.
 */
#include "platform/TickSource.h"

#include <gtest/gtest.h>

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
        // Sleeping on the fake moves its counter at once: 0xFFFFFFF0 + 0x20 wraps to 0x10.
        platform::sleepMs(0x20);
        EXPECT_EQ(platform::getTickCount(), 0x10u);
        EXPECT_EQ(fake.slept(), 0x20u);
    }
    const std::uint32_t a = platform::getTickCount();
    platform::sleepMs(2);
    EXPECT_GE(platform::tickDelta(platform::getTickCount(), a), 1u) << "the real source moves";
}
