/*
 * Gives the local date and time from one process-wide clock function: the installed clock when it
 * holds a callable, otherwise the system time broken down into calendar fields.
 */
#include "platform/base/LocalTime.h"

#include <ctime>

namespace platform {

namespace {

LocalClock &installed()
{
    static LocalClock clock;
    return clock;
}

LocalTime systemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime moment;
    if (!localtime_r(&now, &parts))
        return moment;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
    moment.year = parts.tm_year + 1900;
    moment.month = parts.tm_mon + 1;
    moment.day = parts.tm_mday;
    moment.hour = parts.tm_hour;
    moment.minute = parts.tm_min;
    moment.second = parts.tm_sec;
    return moment;
}

} // namespace

LocalTime getLocalTime() { return installed() ? installed()() : systemLocalTime(); }

void setLocalClock(LocalClock clock) { installed() = std::move(clock); }

} // namespace platform
