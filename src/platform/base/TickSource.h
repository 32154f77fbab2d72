// The one millisecond tick counter, sleep and wait of the program.
//
// Every time source of the engine (main loop, game clock, profiler, input poll
// intervals, key repeat) reads this 32-bit millisecond counter. It wraps after
// about 49.7 days, so differences of two readings are always taken as unsigned
// 32-bit subtraction (tickDelta).
//
// The real source counts from CLOCK_MONOTONIC. Tests install a FakeTickSource
// with setTickSource and drive time by hand; setTickSource(nullptr) restores
// the real one. The installed source is not owned.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

// What a wait for events asks of the message queue (platform/window/Window.h):
// whether something is waiting, and a blocking wait of at most ms
// milliseconds that ends early when an event arrives.
class EventWaiter {
public:
    virtual ~EventWaiter() = default;
    virtual bool pending() = 0;
    virtual void block(std::uint32_t ms) = 0;
};

class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t ticks() = 0;
    // Blocks for about ms milliseconds (a fake one just advances its clock).
    virtual void sleep(std::uint32_t ms) = 0;
    // Waits until the queue has something or about ms milliseconds have
    // passed; true when it has something. The real source blocks in the
    // queue's own wait, so an event ends the wait at once.
    virtual bool waitForEvent(std::uint32_t ms, EventWaiter &queue) = 0;
    // The reading when the program was launched (the real source: a reading
    // taken as the program's static objects are made, before main; the
    // loading of its shared libraries before that does not count, nor does
    // whatever started it, such as a script that exec'd it).
    virtual std::uint32_t launchTicks() = 0;
};

// The process-wide source (the real one unless a test installed another).
TickSource &tickSource();
void setTickSource(TickSource *source);

inline std::uint32_t getTickCount() { return tickSource().ticks(); }
inline void sleepMs(std::uint32_t ms) { tickSource().sleep(ms); }

// Milliseconds from an earlier reading to a later one, correct across the wrap.
inline std::uint32_t tickDelta(std::uint32_t later, std::uint32_t earlier)
{
    return static_cast<std::uint32_t>(later - earlier);
}

// A clock for tests: time moves only when told to, or when slept or waited
// on. Actions scheduled with at run when the clock reaches their time (in
// the order of their times), so a test can script an event that arrives in
// the middle of a wait; the wait then ends there.
class FakeTickSource : public TickSource {
public:
    explicit FakeTickSource(std::uint32_t start = 0) : m_now(start), m_launch(start) {}
    std::uint32_t ticks() override { return m_now; }
    void sleep(std::uint32_t ms) override;
    bool waitForEvent(std::uint32_t ms, EventWaiter &queue) override;
    std::uint32_t launchTicks() override { return m_launch; }
    void advance(std::uint32_t ms) { moveBy(ms); }
    void set(std::uint32_t now) { m_now = now; }
    // Runs action once the clock has moved ms milliseconds from now.
    void at(std::uint32_t ms, std::function<void()> action);
    // Total milliseconds slept and waited through this source.
    std::uint64_t slept() const { return m_slept; }
    // The length asked of the latest wait (0 before any).
    std::uint32_t lastWait() const { return m_lastWait; }

private:
    // Moves the clock up to ms milliseconds, stopping after the first
    // scheduled action when stopAtAction; returns how far it moved.
    std::uint32_t moveBy(std::uint32_t ms, bool stopAtAction = false);

    std::uint32_t m_now;
    std::uint32_t m_launch;
    std::uint64_t m_slept = 0;
    std::uint32_t m_lastWait = 0;
    // Pending actions by the distance from the source's first reading, so
    // their order survives the wrap.
    std::uint64_t m_moved = 0;
    std::multimap<std::uint64_t, std::function<void()>> m_actions;
};

// Installs a source for the lifetime of the object (for tests).
class ScopedTickSource {
public:
    explicit ScopedTickSource(TickSource &source) { setTickSource(&source); }
    ~ScopedTickSource() { setTickSource(nullptr); }
    ScopedTickSource(const ScopedTickSource &) = delete;
    ScopedTickSource &operator=(const ScopedTickSource &) = delete;
};

} // namespace platform
