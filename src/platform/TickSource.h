// The one millisecond tick counter and sleep of the program.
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

namespace platform {

class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t ticks() = 0;
    // Blocks for about ms milliseconds (a fake one just advances its clock).
    virtual void sleep(std::uint32_t ms) = 0;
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

// A clock for tests: time moves only when told to (or when slept on).
class FakeTickSource : public TickSource {
public:
    explicit FakeTickSource(std::uint32_t start = 0) : m_now(start) {}
    std::uint32_t ticks() override { return m_now; }
    void sleep(std::uint32_t ms) override
    {
        m_slept += ms;
        m_now += ms;
    }
    void advance(std::uint32_t ms) { m_now += ms; }
    void set(std::uint32_t now) { m_now = now; }
    // Total milliseconds slept through this source.
    std::uint64_t slept() const { return m_slept; }

private:
    std::uint32_t m_now;
    std::uint64_t m_slept = 0;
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
