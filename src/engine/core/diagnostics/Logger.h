// The process-wide logger.
//
// VelLogger_buff is a wide stream buffer: it is the console side of the log
// and takes over std::wcout while it lives; std::wclog is pointed at the log
// file "logs\logfile.log" below the working directory. The file is created
// empty at construction, and only when the folder "logs" exists (found
// ignoring case, as Windows would; it is never created); without it file
// output is dropped silently. The console side
// writes to stderr only after showConsole(true); otherwise its text is
// discarded. Both sides write UTF-8.
//
// Messages have a kind (error, warning, information, miscellaneous) and a
// priority; one is written when its priority is at least the threshold of its
// kind (information and miscellaneous share one). Errors get the prefix
// "ERROR "; nothing else is added: no time stamp, no line break.
//
// No operation reports a failure. The destructor hands std::wcout and
// std::wclog their previous buffers back (when they still point at this
// logger's). getInstance() is created on first use; tests build their own
// instances on a folder of their own, or call reset().
#pragma once

#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace Vel3D {

class VelLogger_buff : public std::wstreambuf {
public:
    enum Kind : unsigned { Error = 0, Warning = 1, Info = 2, Misc = 3 };
    // setPriority masks.
    enum Mask : unsigned { ErrorMask = 1, WarningMask = 2, InfoMask = 4, AllMask = 0xFFFFFFFFu };

    static VelLogger_buff &getInstance();

    // baseFolder: the (native) folder whose "logs" sub-folder receives the
    // log file; empty means the working directory.
    explicit VelLogger_buff(const std::string &baseFolder = {});
    ~VelLogger_buff() override;
    VelLogger_buff(const VelLogger_buff &) = delete;
    VelLogger_buff &operator=(const VelLogger_buff &) = delete;

    // Writes the whole text of the stream, when its priority passes.
    void log(int priority, unsigned kind, const std::wostringstream &message, bool indent);
    void log(int priority, unsigned kind, std::wstring_view message, bool indent = false);
    // Logs the message as log does and writes it to stderr as well, unless
    // the console side has just written it there: one of the program's few
    // lines for whoever started it from a terminal.
    void logAndTell(int priority, unsigned kind, std::wstring_view message);

    // Sets the threshold of every kind whose bit is in the mask.
    void setPriority(int value, const unsigned &mask);
    int getThreshold(unsigned kind) const;

    // Console side to stderr (true) or discarded (false).
    void showConsole(const bool &show);
    bool isConsoleShown() const { return m_consoleShown; }

    // Back to the start state: thresholds 0, console hidden (for tests).
    void reset();

    bool hasLogFile() const;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    class FileBuffer;
    void flushConsole();
    void setConsoleColour(unsigned kind);
    void writeBoth(std::wstring_view fileText, std::wstring_view consoleText);

    static constexpr int kConsoleBufferSize = 100;
    wchar_t m_consoleBuffer[kConsoleBufferSize];
    std::unique_ptr<FileBuffer> m_logFile;
    std::wstreambuf *m_savedOutputBuffer = nullptr;
    std::wstreambuf *m_savedLogBuffer = nullptr;
    int m_infoThreshold = 0;
    int m_warningThreshold = 0;
    int m_errorThreshold = 0;
    int m_indentLevel = 0;
    bool m_consoleShown = false;
    bool m_colourSet = false;
    std::wstring m_consoleCarry; // a high surrogate waiting for its other half
};

} // namespace Vel3D
