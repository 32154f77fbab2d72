// The times of the program's start steps, written as one log line.
//
// Each step is noted with mark once it is done, in milliseconds since the
// program was launched (platform::TickSource::launchTicks: its own start,
// before main, whatever started it; a script that exec's it, as run.sh
// does, adds nothing). notePresent notes the first present and writes the
// line, once:
//   start-up (ms since launch): window 62, device 181, input 182, sound 230,
//   fonts 231, splash picture 240, first present 246
// (on one line); finish writes it without a present when the start ended
// before one. A step marked again keeps its first time. The line goes to the
// logger's information at priority 200, so it passes the default threshold,
// and with setTold to stderr as well (the command line's -VERBOSE, or
// SOL_VERBOSE in the environment). The engine owns one, created with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {

class StartUpLog {
public:
    StartUpLog();

    void mark(const std::wstring &step);
    // Marks "first present" and writes the line, unless written already.
    void notePresent();
    // Writes the line unless written already.
    void finish();
    bool isWritten() const { return m_written; }
    // The line goes to stderr too.
    void setTold(bool told) { m_told = told; }
    bool isTold() const { return m_told; }
    std::wstring line() const;
    // The milliseconds of a marked step since launch; -1 when not marked.
    long long timeOf(const std::wstring &step) const;

private:
    std::uint32_t m_launch;
    std::vector<std::pair<std::wstring, std::uint32_t>> m_steps;
    bool m_written = false;
    bool m_told = false;
};

} // namespace Vel3D
