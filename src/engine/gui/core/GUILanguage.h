// Where the GUI looks up language texts (text ids of labels and tooltip
// entries): the manager handed to setGUILanguageManager, normally the
// engine's. Not owned; without one every text id reads as empty.
#pragma once

#include <string>

namespace Vel3D {

class LanguageManager;

void setGUILanguageManager(const LanguageManager *languages);
const LanguageManager *getGUILanguageManager();
// The text of the id in the current language; empty when it has none.
std::wstring guiLanguageText(const std::wstring &textId);

} // namespace Vel3D
