#include "platform/base/TickSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

std::uint64_t milliseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// Milliseconds since the process was started, from the start time the
// system keeps for it (field 22 of /proc/self/stat, in clock ticks since
// boot); -1 when it cannot be read.
long long millisecondsSinceStart()
{
    std::ifstream file("/proc/self/stat");
    std::string text;
    if (!std::getline(file, text))
        return -1;
    // The command name (field 2) is in parentheses and may hold blanks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long start = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            start = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    const long hertz = sysconf(_SC_CLK_TCK);
    if (start == 0 || hertz <= 0)
        return -1;
    const std::uint64_t startMs = start * 1000u / static_cast<unsigned long long>(hertz);
    const std::uint64_t now = milliseconds(CLOCK_BOOTTIME);
    return now >= startMs ? static_cast<long long>(now - startMs) : -1;
}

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

    std::uint32_t launchTicks() override
    {
        if (!m_launchKnown) {
            const std::uint32_t now = ticks();
            const long long since = millisecondsSinceStart();
            m_launch = since >= 0 ? now - static_cast<std::uint32_t>(since) : now;
            m_launchKnown = true;
        }
        return m_launch;
    }

private:
    bool m_launchKnown = false;
    std::uint32_t m_launch = 0;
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
