// A stopwatch over the millisecond tick counter.
//
// elapsed() gives the seconds since the previous call (or since
// construction) and restarts. Readings are differenced as unsigned 32-bit
// values, so the counter's wrap costs nothing. A plain value; no failures.
#pragma once

#include <cstdint>
#include <string>

namespace Vel3D {

class MeasureTime {
public:
    explicit MeasureTime(const std::wstring &name = std::wstring());

    double elapsed();
    double getLastElapsed() const { return m_lastElapsed; }
    const std::wstring &getName() const { return m_name; }
    void setName(const std::wstring &name) { m_name = name; }

private:
    std::wstring m_name;
    double m_secondsPerCount = 0.001;
    std::uint32_t m_lastCount;
    double m_lastElapsed = 0.0;
};

} // namespace Vel3D
