/*
 * Turns a data warning into one line of text and routes it: into the calling thread's
 * DataWarningHold if there is one, otherwise to the logger and to every live DataWarningLog. The
 * hold is found through a thread-local pointer, the logs through one shared list that they enter
 * and leave in their constructor and destructor. Warnings taken from a hold go the same route
 * again through reportDataWarnings, so on the holding thread that must wait until the hold is
 * gone, or they land in it once more.
 */
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/diagnostics/DataWarningHold.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>

namespace Vel3D {

namespace {

std::vector<DataWarningLog *> &activeLogs()
{
    // Built at the first call, so even a DataWarningLog constructed during static initialisation
    // finds the list ready.
    static std::vector<DataWarningLog *> logs;
    return logs;
}

thread_local DataWarningHold *t_hold = nullptr;

} // namespace

std::wstring DataWarning::toString() const
{
    std::wstring text = place.file.empty() ? std::wstring(L"(text)") : place.file;
    if (place.line > 0)
        text += L":" + intToText(place.line);
    text += L": ";
    if (!place.path.empty())
        text += place.path + L": ";
    text += what;
    // One line each, whatever the data held: control characters (a NUL, a
    // line break) are shown as escapes, so that no reader of the log or of
    // a tool's output loses the rest of the warning.
    std::wstring shown;
    shown.reserve(text.size());
    // A tab passes unchanged; 0x1B becomes \x1b, its digits taken from the high and the low four
    // bits.
    for (const wchar_t c : text) {
        if (c == L'\0')
            shown += L"\\0";
        else if (c == L'\n')
            shown += L"\\n";
        else if (c == L'\r')
            shown += L"\\r";
        else if ((c < 0x20 && c != L'\t') || c == 0x7F)
            shown += L"\\x" + std::wstring(1, L"0123456789abcdef"[(c >> 4) & 0xF]) + L"0123456789abcdef"[c & 0xF];
        else
            shown += c;
    }
    return shown;
}

void reportDataWarning(const DataPlace &place, std::wstring_view what)
{
    DataWarning warning{place, std::wstring(what)};
    if (t_hold) {
        t_hold->m_warnings.push_back(std::move(warning));
        return;
    }
    VelLogger_buff::getInstance().log(kDataWarningPriority, VelLogger_buff::Warning, warning.toString() + L"\n");
    for (DataWarningLog *log : activeLogs())
        log->m_warnings.push_back(warning);
}

void reportDataWarnings(const std::vector<DataWarning> &warnings)
{
    for (const DataWarning &warning : warnings)
        reportDataWarning(warning.place, warning.what);
}

DataWarningHold::DataWarningHold() { t_hold = this; }

// Sets null, not an earlier hold, which is why holds cannot nest.
DataWarningHold::~DataWarningHold() { t_hold = nullptr; }

DataWarningLog::DataWarningLog() { activeLogs().push_back(this); }

DataWarningLog::~DataWarningLog()
{
    std::vector<DataWarningLog *> &logs = activeLogs();
    logs.erase(std::remove(logs.begin(), logs.end(), this), logs.end());
}

std::vector<std::wstring> DataWarningLog::texts() const
{
    std::vector<std::wstring> texts;
    for (const DataWarning &warning : m_warnings)
        texts.push_back(warning.toString());
    return texts;
}

} // namespace Vel3D
