// Texts of the screens: a label filled from the language text of its own
// text id used as a printf-style pattern.
//
// Nothing here fails: a missing window, label or text leaves what it would
// have changed as it is.
#pragma once

#include "engine/core/text/TextFormat.h"

#include <initializer_list>
#include <string>

namespace Vel3D {
class GUILabel;
class GUIWindow;
class LanguageManager;
class Text;
} // namespace Vel3D

namespace Solitaire {

// The current language's text of that id; null without a current language
// or without such a text.
const Vel3D::Text *languageText(const Vel3D::LanguageManager &languages, const std::wstring &id);

// The goal of a medal window for a result: 1 "NEUTRAL", 2 "BRONZE",
// 3 "SILBER", 4 and 5 (perfect) "GOLD"; null for any other value.
const wchar_t *medalGoal(int result);

// The window itself when it is a label, else a button's label; null
// otherwise.
Vel3D::GUILabel *labelOf(Vel3D::GUIWindow *window);

// The label shows its text id's language text filled with the arguments;
// false (the label unchanged) when the id has no text.
bool fillLabelPattern(const Vel3D::LanguageManager &languages, Vel3D::GUILabel &label,
                      std::initializer_list<Vel3D::FormatArg> args);

} // namespace Solitaire
