// The wall clock's local date and time (GetLocalTime): what dated records,
// such as highscore entries, are stamped with.
//
// The real clock reads the system's time in the local time zone. Tests
// install a fixed clock with setLocalClock (or ScopedLocalClock);
// setLocalClock with an empty function restores the real one.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

struct LocalTime {
    std::int32_t year = 1970;
    std::int32_t month = 1; // 1 to 12
    std::int32_t day = 1;   // 1 to 31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
};

using LocalClock = std::function<LocalTime()>;

// The moment by the installed clock.
LocalTime getLocalTime();
void setLocalClock(LocalClock clock);

// Installs a clock for the lifetime of the object (for tests).
class ScopedLocalClock {
public:
    explicit ScopedLocalClock(LocalClock clock) { setLocalClock(std::move(clock)); }
    ~ScopedLocalClock() { setLocalClock(nullptr); }
    ScopedLocalClock(const ScopedLocalClock &) = delete;
    ScopedLocalClock &operator=(const ScopedLocalClock &) = delete;
};

} // namespace platform
