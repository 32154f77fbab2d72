/*
 * Sends effect messages to the shared logger with a line break added; a failure is logged first
 * and then shown in a message box.
 */
#include "engine/graphics/effects/EffectLog.h"

#include "engine/core/diagnostics/Logger.h"
#include "platform/window/Shell.h"

namespace Vel3D {

void showEffectFailure(const std::wstring &text)
{
    VelLogger_buff::getInstance().log(100, VelLogger_buff::Error, text + L"\n");
    platform::messageBox(text, L"Fehler!", platform::MB_ICONERROR);
}

void noteEffect(const std::wstring &text)
{
    VelLogger_buff::getInstance().log(50, VelLogger_buff::Info, text + L"\n");
}

} // namespace Vel3D
