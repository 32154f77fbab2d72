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
// before one. noteReady marks "menu ready" once the program takes input
// (its first screen after loading presented, input polled) and writes a
// second line with every step marked until then:
//   start menu ready (ms since launch): window 62, ..., loading 0.1 250,
//   ..., loaded 700, menu ready 712 A step marked again keeps its first time. The line goes to the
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
    // Marks "menu ready" and writes the ready line, once.
    void noteReady();
    // After the ready line: marks "screen stands" and writes
    //   screen stands (ms since launch): 5230
    // once, the first time the loop finds its screen standing with no menu
    // waiting to leave by itself.
    void noteStanding();
    bool isReadyWritten() const { return m_readyWritten; }
    bool isStandingWritten() const { return timeOf(L"screen stands") >= 0; }
    bool isWritten() const { return m_written; }
    // The line goes to stderr too.
    void setTold(bool told) { m_told = told; }
    bool isTold() const { return m_told; }
    // The steps after the heading.
    std::wstring line(const wchar_t *heading = L"start-up") const;
    // The milliseconds of a marked step since launch; -1 when not marked.
    long long timeOf(const std::wstring &step) const;

private:
    void write(const std::wstring &text) const;

    std::uint32_t m_launch;
    std::vector<std::pair<std::wstring, std::uint32_t>> m_steps;
    bool m_written = false;
    bool m_readyWritten = false;
    bool m_told = false;
};

} // namespace Vel3D
