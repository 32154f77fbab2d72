#include "platform/base/TickSource.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

std::uint64_t milliseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// The program's own start: a reading taken while its static objects are
// made, before main. The kernel's start time of the process would count
// from the fork of whatever exec'd the program (run.sh), and there is no
// record of the exec itself.
const std::uint64_t g_programStart = milliseconds(CLOCK_MONOTONIC);

class MonotonicTickSource : public TickSource {
public:
    std::uint32_t ticks() override { return static_cast<std::uint32_t>(milliseconds(CLOCK_MONOTONIC)); }

    void sleep(std::uint32_t ms) override
    {
        timespec req{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        while (nanosleep(&req, &req) == -1 && errno == EINTR) {
        }
    }

    bool waitForEvent(std::uint32_t ms, EventWaiter &queue) override
    {
        // An event that brings no message wakes the queue's wait early; it
        // then waits again for the rest.
        const std::uint32_t start = ticks();
        for (;;) {
            if (queue.pending())
                return true;
            const std::uint32_t spent = tickDelta(ticks(), start);
            if (spent >= ms)
                return false;
            queue.block(ms - spent);
        }
    }

    std::uint32_t launchTicks() override { return static_cast<std::uint32_t>(g_programStart); }
};

MonotonicTickSource &realSource()
{
    static MonotonicTickSource source;
    return source;
}

TickSource *g_installed = nullptr;

} // namespace

TickSource &tickSource() { return g_installed ? *g_installed : realSource(); }

void setTickSource(TickSource *source) { g_installed = source; }

void FakeTickSource::sleep(std::uint32_t ms) { m_slept += moveBy(ms); }

bool FakeTickSource::waitForEvent(std::uint32_t ms, EventWaiter &queue)
{
    m_lastWait = ms;
    std::uint32_t left = ms;
    for (;;) {
        if (queue.pending())
            return true;
        if (left == 0)
            return false;
        const std::uint32_t moved = moveBy(left, true);
        m_slept += moved;
        left -= moved;
    }
}

void FakeTickSource::at(std::uint32_t ms, std::function<void()> action)
{
    m_actions.emplace(m_moved + ms, std::move(action));
}

std::uint32_t FakeTickSource::moveBy(std::uint32_t ms, bool stopAtAction)
{
    const std::uint64_t target = m_moved + ms;
    const std::uint64_t from = m_moved;
    while (!m_actions.empty() && m_actions.begin()->first <= target) {
        auto first = m_actions.begin();
        m_now += static_cast<std::uint32_t>(first->first - m_moved);
        m_moved = first->first;
        std::function<void()> action = std::move(first->second);
        m_actions.erase(first);
        action();
        if (stopAtAction)
            return static_cast<std::uint32_t>(m_moved - from);
    }
    m_now += static_cast<std::uint32_t>(target - m_moved);
    m_moved = target;
    return ms;
}

} // namespace platform
