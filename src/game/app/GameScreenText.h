// Texts of the screens: a label filled from the language text of its own
// text id used as a printf-style pattern; and the lists the screens fill.
//
// Nothing here fails: a missing window, label or text leaves what it would
// have changed as it is.
#pragma once

#include "engine/core/text/TextFormat.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Vel3D {
class GUIButton;
class GUILabel;
class GUIScrollPanel;
class GUISystem;
class GUIWindow;
class LanguageManager;
class Text;
} // namespace Vel3D

namespace Solitaire {

// The current language's text of that id; null without a current language
// or without such a text.
const Vel3D::Text *languageText(const Vel3D::LanguageManager &languages, const std::wstring &id);

// Whether the pattern's text can turn where its first number crosses the
// half unit after `whole` (whole + 0.5): it writes a value a quarter above
// that whole and one a quarter below the next whole differently, as a
// pattern that rounds does ("%.0f") and one that cuts to whole units ("%d")
// does not. The other numbers of the pattern take the same value.
bool turnsAtTheHalf(const Vel3D::Text &pattern, double whole);

// The goal of a medal window for a result: 1 "NEUTRAL", 2 "BRONZE",
// 3 "SILBER", 4 and 5 (perfect) "GOLD"; null for any other value.
const wchar_t *medalGoal(int result);

// Mouse travel as the statistics count it (the pixels the pointer moved
// over the table) in metres on the screen, a pixel taken as one of a
// common 96-dpi screen.
double mouseTravelMetres(std::uint32_t units);

// The window itself when it is a label, else a button's label; null
// otherwise.
Vel3D::GUILabel *labelOf(Vel3D::GUIWindow *window);

// The label shows its text id's language text filled with the arguments;
// false (the label unchanged) when the id has no text.
bool fillLabelPattern(const Vel3D::LanguageManager &languages, Vel3D::GUILabel &label,
                      std::initializer_list<Vel3D::FormatArg> args);
// The same with the pattern of another text id; the label keeps its own id.
bool fillLabelPattern(const Vel3D::LanguageManager &languages, Vel3D::GUILabel &label, const std::wstring &textId,
                      std::initializer_list<Vel3D::FormatArg> args);

// The button a list copies its entries from: the template of that name,
// else a window of that name; null when neither is a button.
Vel3D::GUIButton *findButtonTemplate(const Vel3D::GUISystem &gui, const std::wstring &name);

// The scroll panel shows its content from the start: laid out, updated,
// scrolled beyond any content and updated again, which brings the content
// back in range.
void scrollToStart(Vel3D::GUIScrollPanel &panel);

} // namespace Solitaire
