/*
 * Supplies the program's millisecond clock and sleep from the system, unless another source is
 * installed. Passing null to setTickSource brings the system clock back.
 */
#include "platform/TickSource.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

class MonotonicTickSource : public TickSource {
public:
    std::uint32_t ticks() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
        // Keeping the low 32 bits gives the wrap at 2^32 that tickDelta allows for.
        return static_cast<std::uint32_t>(ms);
    }

    void sleep(std::uint32_t ms) override
    {
        timespec req{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        // A signal ends nanosleep early with the remaining time written to req, so the loop sleeps
        // just the rest.
        while (nanosleep(&req, &req) == -1 && errno == EINTR) {
        }
    }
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

} // namespace platform
