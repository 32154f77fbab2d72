/*
 * Prefixes sound warnings with "Sound: ", ends the line and passes them to the shared logger at
 * one priority; the second function also reaches stderr.
 */
#include "engine/sound/SoundLog.h"

#include "engine/core/diagnostics/Logger.h"

namespace Vel3DNew {

void logSoundWarning(const std::wstring &text)
{
    Vel3D::VelLogger_buff::getInstance().log(kSoundWarningPriority, Vel3D::VelLogger_buff::Warning,
                                             L"Sound: " + text + L"\n");
}

void tellSoundWarning(const std::wstring &text)
{
    Vel3D::VelLogger_buff::getInstance().logAndTell(kSoundWarningPriority, Vel3D::VelLogger_buff::Warning,
                                                    L"Sound: " + text + L"\n");
}

} // namespace Vel3DNew
