/*
 * Keeps one unowned manager pointer for the GUI and forwards text lookups to it; the manager must
 * stay alive until another pointer, or null, replaces it.
 */
#include "engine/gui/core/GUILanguage.h"

#include "engine/core/text/LanguageManager.h"

namespace Vel3D {

namespace {
const LanguageManager *g_languages = nullptr;
} // namespace

void setGUILanguageManager(const LanguageManager *languages) { g_languages = languages; }

const LanguageManager *getGUILanguageManager() { return g_languages; }

std::wstring guiLanguageText(const std::wstring &textId)
{
    return g_languages ? g_languages->getString(textId) : std::wstring();
}

} // namespace Vel3D
