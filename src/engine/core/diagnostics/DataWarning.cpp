#include "engine/core/diagnostics/DataWarning.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>

namespace Vel3D {

namespace {

std::vector<DataWarningLog *> &activeLogs()
{
    static std::vector<DataWarningLog *> logs;
    return logs;
}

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
    return text;
}

void reportDataWarning(const DataPlace &place, std::wstring_view what)
{
    DataWarning warning{place, std::wstring(what)};
    VelLogger_buff::getInstance().log(kDataWarningPriority, VelLogger_buff::Warning, warning.toString() + L"\n");
    for (DataWarningLog *log : activeLogs())
        log->m_warnings.push_back(warning);
}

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
