// What a reader of outside data did not understand.
//
// Readers of data files (property files and what is read from them, splines,
// archives) keep their defaults for whatever they cannot read, and report
// each such fault here once per reading: the file, the place in it (element
// path and line, where known) and what was wrong. Every warning is written
// to the logger as a warning of priority kDataWarningPriority, one line
// each. While a DataWarningLog lives, it collects them as well: the checker
// of game definitions and tests read them from there.
//
// Single-threaded like the loaders that report; nothing here fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

// Where in a data file something stands.
struct DataPlace {
    std::wstring file; // as the reader named it; empty for text with no file
    int line = 0;      // 1-based; 0 when not known
    std::wstring path; // element path, e.g. "SPIEL/STAPEL[T1]"; may be empty
};

struct DataWarning {
    DataPlace place;
    std::wstring what;

    // "file:line: path: what" (parts not known left out, controls escaped).
    std::wstring toString() const;
};

// Warnings pass the logger's warning threshold up to this priority; the
// command line's default threshold (200) lets them through, so a damaged
// data file is always named in the log unless LOG_WARNING asks for less.
inline constexpr int kDataWarningPriority = 200;

void reportDataWarning(const DataPlace &place, std::wstring_view what);

// Collects every warning reported while it lives (nested logs all collect).
class DataWarningLog {
public:
    DataWarningLog();
    ~DataWarningLog();
    DataWarningLog(const DataWarningLog &) = delete;
    DataWarningLog &operator=(const DataWarningLog &) = delete;

    const std::vector<DataWarning> &warnings() const { return m_warnings; }
    // Each warning's toString().
    std::vector<std::wstring> texts() const;
    bool empty() const { return m_warnings.empty(); }

private:
    friend void reportDataWarning(const DataPlace &place, std::wstring_view what);
    std::vector<DataWarning> m_warnings;
};

} // namespace Vel3D
