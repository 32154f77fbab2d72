// The achievements screen: every achievement's medal picture, its progress
// towards the next medal, its tooltip, and the overall progress bars; and
// the shared text box that shows the entry under the mouse.
//
// Nothing here fails: a missing window, label, tooltip, text or picture
// leaves what it would have changed as it is.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"

#include <algorithm>
#include <span>

namespace Solitaire {

namespace {

// What a medal shows: its picture's name prefix, the tooltip's general
// prefix and suffix texts, and the goal the progress counts towards.
struct MedalLook {
    const wchar_t *picture;
    const wchar_t *prefix;
    const wchar_t *suffix;
    int nextGoal;
};

constexpr MedalLook kMedalLooks[] = {
    {L"NIX_", L"ACHIVEMENTS_PRE_NIX", L"ACHIVEMENTS_POST_NIX", 1},
    {L"BRONZE_", L"ACHIVEMENTS_PRE_BRONZE", L"ACHIVEMENTS_POST_BRONZE", 2},
    {L"SILBER_", L"ACHIVEMENTS_PRE_SILBER", L"ACHIVEMENTS_POST_SILBER", 3},
    {L"GOLD_", L"ACHIVEMENTS_PRE_GOLD", L"ACHIVEMENTS_POST_GOLD", 3},
};

// value / goal as a percentage within 0..100; 0 for a goal of 0.
double percentOf(float value, float goal)
{
    if (goal == 0.0f)
        return 0.0;
    return std::clamp(static_cast<double>(value) / static_cast<double>(goal) * 100.0, 0.0, 100.0);
}

std::wstring formatText(const Vel3D::Text &pattern, std::initializer_list<Vel3D::FormatArg> args)
{
    std::wstring text;
    pattern.formatArgs(text, std::span<const Vel3D::FormatArg>(args.begin(), args.size()));
    return text;
}

} // namespace

void SolitaireGame2::buildAchievementsScreen()
{
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    double percentSum = 0.0;
    int counted = 0;
    const bool hasTextBox = guiSystem->findWindow(L"ACHIVE_TEXT_BOX") != nullptr;

    for (Achivement *achievement : achievements->getAll()) {
        const std::wstring &name = achievement->getName();
        Vel3D::GUIWindow *entry = guiSystem->findWindow(name);
        if (!entry)
            continue;
        Vel3D::GUILabel *label = labelOf(guiSystem->findWindow(L"TEXT_" + name));
        const Vel3D::Text *labelPattern = label ? languageText(languages, label->getTextId()) : nullptr;

        entry->signalMouseEnter.disconnect(this);
        entry->signalMouseEnter.connect(this, &SolitaireGame2::onAchievementHoverEnter);
        entry->signalMouseLeave.disconnect(this);
        entry->signalMouseLeave.connect(this, &SolitaireGame2::onAchievementHoverLeave);

        const int medal = std::clamp(static_cast<int>(achievement->getMedal()), 0, 3);
        const MedalLook &look = kMedalLooks[medal];
        Vel3D::GUITooltipParam *tooltip = entry->getFirstTooltip();
        const Vel3D::Text *tooltipPattern =
            tooltip ? languageText(languages, tooltip->getTextId() +
                                                  achievement->getPostTextId(static_cast<AchivementMedal>(medal)))
                    : nullptr;

        const float value = achievement->getValue();
        percentSum += percentOf(value, achievement->getGoal(3));
        ++counted;

        if (Vel3D::Texture2DAnimation *picture =
                Vel3D::TextureManager::getInstance().findAnimation(std::wstring(look.picture) + name))
            entry->getDrawOptions().setBackgroundAnimation(picture);
        const float nextGoal = achievement->getGoal(look.nextGoal);
        if (label && labelPattern)
            label->setText(formatText(*labelPattern, {percentOf(value, nextGoal)}));
        if (tooltip && tooltipPattern) {
            std::wstring text;
            if (achievement->hasPrefix())
                text += languages.getString(look.prefix);
            text += formatText(*tooltipPattern, {static_cast<double>(value), static_cast<double>(nextGoal)});
            if (achievement->hasSuffix())
                text += languages.getString(look.suffix);
            tooltip->setText(text);
        }
        if (medal == 0 && !achievement->isEnabled()) {
            if (label)
                label->setText(languages.getString(L"ACHIVEMENTS_LOCKED"));
            if (tooltip)
                tooltip->setText(languages.getString(L"ACHIVEMENTS_LOCKED2"));
        }
        // A hidden label feeds the shared text box instead of a tooltip.
        if (hasTextBox && label && !label->getOptions().VISIBLE && tooltip) {
            std::wstring text;
            label->setText(tooltip->getText(text));
            tooltip->setText(std::wstring());
        }
    }

    const double overall = counted > 0 ? percentSum / counted : 100.0;
    std::vector<Vel3D::GUIWindow *> cups;
    guiSystem->findWindows(cups, Vel3D::GUINameFilter(L"ACH_CUP_"));
    for (Vel3D::GUIWindow *window : cups) {
        auto *bar = dynamic_cast<Vel3D::GUIProgressBar *>(window);
        if (!bar)
            continue;
        bar->setValue(static_cast<float>(overall));
        if (Vel3D::GUITooltipParam *tooltip = bar->getFirstTooltip())
            if (const Vel3D::Text *pattern = languageText(languages, tooltip->getTextId()))
                tooltip->setText(formatText(*pattern, {overall}));
    }
}

void SolitaireGame2::onAchievementHoverEnter(Vel3D::GUIWindow &window)
{
    Vel3D::GUILabel *entryLabel = labelOf(guiSystem->findWindow(L"TEXT_" + window.getName()));
    Vel3D::GUILabel *textBox = labelOf(guiSystem->findWindow(L"ACHIVE_TEXT_BOX"));
    if (entryLabel && textBox)
        textBox->setText(entryLabel->getText());
}

void SolitaireGame2::onAchievementHoverLeave(Vel3D::GUIWindow &)
{
    if (Vel3D::GUILabel *textBox = labelOf(guiSystem->findWindow(L"ACHIVE_TEXT_BOX")))
        textBox->setTextId(textBox->getTextId());
}

} // namespace Solitaire
