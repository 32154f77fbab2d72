/*
 * Collects named start steps with their milliseconds since launch and logs them as text. Each note
 * method marks its step before it writes, and flags or the step list itself keep a line from being
 * written twice.
 */
#include "engine/runtime/StartUpLog.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/text/NumberText.h"
#include "platform/base/TickSource.h"

namespace Vel3D {

namespace {

constexpr int kStartUpLogPriority = 200;

} // namespace

StartUpLog::StartUpLog() : m_launch(platform::tickSource().launchTicks()) {}

void StartUpLog::mark(const std::wstring &step)
{
    if (timeOf(step) >= 0)
        return;
    m_steps.emplace_back(step, platform::tickDelta(platform::getTickCount(), m_launch));
}

void StartUpLog::notePresent()
{
    if (m_written)
        return;
    mark(L"first present");
    finish();
}

void StartUpLog::finish()
{
    if (m_written)
        return;
    m_written = true;
    write(line() + L"\n");
}

void StartUpLog::noteReady()
{
    if (m_readyWritten)
        return;
    mark(L"menu ready");
    // If no present was noted before, the first line goes out here, already holding "menu ready",
    // so it still precedes the ready line.
    finish();
    m_readyWritten = true;
    write(line(L"start menu ready") + L"\n");
}

void StartUpLog::noteStanding()
{
    if (!m_readyWritten || timeOf(L"screen stands") >= 0)
        return;
    mark(L"screen stands");
    // The step was marked just above, so timeOf cannot give -1 and the cast keeps its value.
    write(L"screen stands (ms since launch): " + unsignedToText(static_cast<std::uint32_t>(timeOf(L"screen stands"))) +
          L"\n");
}

void StartUpLog::write(const std::wstring &text) const
{
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    if (m_told)
        logger.logAndTell(kStartUpLogPriority, VelLogger_buff::Info, text);
    else
        logger.log(kStartUpLogPriority, VelLogger_buff::Info, text);
}

std::wstring StartUpLog::line(const wchar_t *heading) const
{
    std::wstring text = heading;
    text += L" (ms since launch):";
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        text += i == 0 ? L" " : L", ";
        text += m_steps[i].first + L" " + unsignedToText(m_steps[i].second);
    }
    return text;
}

// Searches in marking order. The wider return type keeps -1 apart from every 32-bit time, so a
// step marked at 0 ms still counts as marked.
long long StartUpLog::timeOf(const std::wstring &step) const
{
    for (const auto &[name, ms] : m_steps)
        if (name == step)
            return ms;
    return -1;
}

} // namespace Vel3D
