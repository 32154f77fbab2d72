/*
 * Turns language patterns and numbers into label text, and holds small helpers for lists, medals
 * and statistics. A fill runs from the label's text id through languageText to the pattern, and
 * the formatted string then goes into the label. Because the short form of fillLabelPattern reads
 * that id afresh on each call, a label can be refilled with new values, as a points count-up does.
 */
#include "game/app/GameScreenText.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"

#include <span>

namespace Solitaire {

const Vel3D::Text *languageText(const Vel3D::LanguageManager &languages, const std::wstring &id)
{
    if (languages.getLanguageName().empty() || id.empty())
        return nullptr;
    return languages.getText(id);
}

const wchar_t *medalGoal(int result)
{
    switch (result) {
    case 1: return L"NEUTRAL";
    case 2: return L"BRONZE";
    case 3: return L"SILBER";
    case 4:
    case 5: return L"GOLD";
    default: return nullptr;
    }
}

double mouseTravelMetres(std::uint32_t units)
{
    // An inch is 0.0254 m and holds 96 pixels here, so 9600 pixels come to 2.54 m.
    constexpr double kMetresPerPixel = 0.0254 / 96.0;
    return static_cast<double>(units) * kMetresPerPixel;
}

Vel3D::GUILabel *labelOf(Vel3D::GUIWindow *window)
{
    // A null window passes through both casts as null and ends at the last return.
    if (auto *label = dynamic_cast<Vel3D::GUILabel *>(window))
        return label;
    if (auto *button = dynamic_cast<Vel3D::GUIButton *>(window))
        return button->getLabel();
    return nullptr;
}

bool turnsAtTheHalf(const Vel3D::Text &pattern, double whole)
{
    // For 3 the probes are 3.25 and 3.75: "%.0f" writes 3 and 4, while "%d" writes 3 twice. The
    // second argument serves a pattern with two numbers.
    const Vel3D::FormatArg low[] = {whole + 0.25, whole + 0.25};
    const Vel3D::FormatArg high[] = {whole + 0.75, whole + 0.75};
    std::wstring lowText, highText;
    pattern.formatArgs(lowText, low);
    pattern.formatArgs(highText, high);
    return lowText != highText;
}

bool fillLabelPattern(const Vel3D::LanguageManager &languages, Vel3D::GUILabel &label,
                      std::initializer_list<Vel3D::FormatArg> args)
{
    return fillLabelPattern(languages, label, label.getTextId(), args);
}

bool fillLabelPattern(const Vel3D::LanguageManager &languages, Vel3D::GUILabel &label, const std::wstring &textId,
                      std::initializer_list<Vel3D::FormatArg> args)
{
    const Vel3D::Text *pattern = languageText(languages, textId);
    if (!pattern)
        return false;
    std::wstring text;
    pattern->formatArgs(text, std::span<const Vel3D::FormatArg>(args.begin(), args.size()));
    label.setText(text);
    return true;
}

Vel3D::GUIButton *findButtonTemplate(const Vel3D::GUISystem &gui, const std::wstring &name)
{
    // A template of that name that is no button also falls through to the window search.
    if (auto *found = dynamic_cast<Vel3D::GUIButton *>(gui.findTemplate(name)))
        return found;
    return dynamic_cast<Vel3D::GUIButton *>(gui.findWindow(name));
}

void scrollToStart(Vel3D::GUIScrollPanel &panel)
{
    panel.updateLayout();
    panel.update(0.0);
    panel.setScrollPosition(100000.0f, 100000.0f);
    panel.update(0.0);
}

} // namespace Solitaire
