// A line walker: reports every grid point from one point to another.
//
// The line is itself a signal of (x, y); connect slots with its own connect.
// walk() emits |major delta| + 1 points from start to end inclusive, each an
// 8-neighbour of the previous one. A slot may call stop() to end the walk
// after the current point. Coordinates are truncated toward zero (and held
// inside the range of int) at construction.
#pragma once

#include "signals/sigslot.h"

namespace Vel3D {

class BresenhamLine : public sigslot::signal2<const int &, const int &> {
public:
    BresenhamLine(float fromX, float fromY, float toX, float toY);

    void walk();
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    int currentX() const { return m_currentX; }
    int currentY() const { return m_currentY; }

private:
    int m_startX, m_startY, m_endX, m_endY;
    int m_currentX, m_currentY;
    bool m_running = false;
};

} // namespace Vel3D
