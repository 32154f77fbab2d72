// A stopwatch over the millisecond tick counter.
//
// elapsed() gives the seconds since the previous call (or since
// construction) and restarts. Readings are differenced as unsigned 32-bit
// values, so the counter's wrap costs nothing; peek() reads without
// restarting. No failures.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class MeasureTime : public NamedObject {
public:
    MeasureTime();
    explicit MeasureTime(const std::wstring &name);

    double elapsed();
    // The seconds since the previous elapsed() (or construction), without
    // restarting.
    double peek() const;
    double getLastElapsed() const { return m_lastElapsed; }

private:
    double m_secondsPerCount = 0.001;
    std::uint32_t m_lastCount;
    double m_lastElapsed = 0.0;
};

} // namespace Vel3D
