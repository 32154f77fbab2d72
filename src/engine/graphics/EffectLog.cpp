/*
 * Words the messages of the effect loaders and passes them to the shared logger; a failure also
 * opens a message box.
 */
#include "engine/graphics/EffectLog.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/XMLProperty.h"
#include "platform/Shell.h"

namespace Vel3D {

void warnEffectData(const XMLNode &node, const std::wstring &what)
{
    std::wstring where = node.getName();
    // The name is added in brackets, as in PERMUTATION[Low], to tell elements with the same tag
    // apart.
    if (const XMLAttribute *name = node.getAttribute(L"NAME"))
        where += L"[" + name->getValue() + L"]";
    VelLogger_buff::getInstance().log(100, VelLogger_buff::Warning, L"effect list: " + where + L": " + what + L"\n");
}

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
