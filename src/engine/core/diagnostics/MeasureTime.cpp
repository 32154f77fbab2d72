/*
 * Converts differences between tick counter readings into seconds; elapsed() also moves the
 * starting point, peek() leaves it. A difference of 1500 ticks gives 1.5.
 */
#include "engine/core/diagnostics/MeasureTime.h"

#include "platform/base/TickSource.h"

namespace Vel3D {

MeasureTime::MeasureTime() : m_lastCount(platform::getTickCount()) {}

MeasureTime::MeasureTime(const std::wstring &name) : NamedObject(name), m_lastCount(platform::getTickCount()) {}

double MeasureTime::elapsed()
{
    // One reading both ends this interval and starts the next, so no time is lost between calls.
    const std::uint32_t now = platform::getTickCount();
    m_lastElapsed = static_cast<double>(platform::tickDelta(now, m_lastCount)) * m_secondsPerCount;
    m_lastCount = now;
    return m_lastElapsed;
}

double MeasureTime::peek() const
{
    return static_cast<double>(platform::tickDelta(platform::getTickCount(), m_lastCount)) * m_secondsPerCount;
}

} // namespace Vel3D
