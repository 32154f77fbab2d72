/*
 * Walks the grid points of a line with integer arithmetic. The constructor fixes both ends; walk
 * then steps along the longer axis while an error term decides when the shorter one moves too.
 */
#include "engine/core/math/BresenhamLine.h"

#include <cmath>
#include <cstdlib>

namespace Vel3D {

namespace {

// Toward zero, kept well inside int so that deltas cannot overflow.
int toGrid(float v)
{
    // Ends at opposite limits differ by 2e9, which still fits a 32-bit int.
    constexpr float limit = 1.0e9f;
    if (std::isnan(v))
        return 0;
    if (v > limit)
        v = limit;
    if (v < -limit)
        v = -limit;
    return static_cast<int>(v);
}

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

BresenhamLine::BresenhamLine(float fromX, float fromY, float toX, float toY)
    : m_startX(toGrid(fromX)), m_startY(toGrid(fromY)), m_endX(toGrid(toX)), m_endY(toGrid(toY)),
      m_currentX(m_startX), m_currentY(m_startY)
{
}

void BresenhamLine::walk()
{
    m_running = true;
    const int dx = m_endX - m_startX;
    const int dy = m_endY - m_startY;
    const int sx = sign(dx);
    const int sy = sign(dy);
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    const bool majorY = ady >= adx;
    const int count = majorY ? ady : adx;
    const int minor = majorY ? adx : ady;
    // From (0,0) to (4,2) the error starts at 2, giving (1,0), (2,1), (3,1), (4,2).
    int error = count / 2;
    m_currentX = m_startX;
    m_currentY = m_startY;
    for (int step = 0;; ++step) {
        emit(m_currentX, m_currentY);
        // Tested after the emit, so a line of zero length still reports its one point.
        if (step >= count || !m_running)
            break;
        error -= minor;
        if (error < 0) {
            m_currentX += sx;
            m_currentY += sy;
            error += count;
        } else if (majorY) {
            m_currentY += sy;
        } else {
            m_currentX += sx;
        }
    }
}

} // namespace Vel3D
