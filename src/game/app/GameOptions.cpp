// The options screen: display mode and full screen (applied by "O_Back",
// confirmed or reverted through the device's timed confirmation), the two
// volumes, card size and loose cards, the cursor, the card-set group, the
// tutorial switch shown on three screens, and the language.
//
// Every slot stores its choice where it lives (the settings object, the
// style manager, the profile, the language texts) and writes the control's
// label; a missing label or text leaves the label as it is and the choice
// is applied anyway.
#include "game/app/SolitaireGame2.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/tutorial/SolTutorialManager.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

using Vel3D::kMenuOwnSpeed;

// The languages the options offer, each with its checkbox.
struct LanguageChoice {
    const wchar_t *window;
    const wchar_t *language;
};
constexpr LanguageChoice kLanguageChoices[] = {{L"O_LANGUAGE_GER", L"GER"}, {L"O_LANGUAGE_ENG", L"ENG"}};

Vel3D::GUICheckboxButton *boxOf(Vel3D::GUIWindow *window)
{
    if (auto *button = dynamic_cast<Vel3D::GUICheckboxButton *>(window))
        return button;
    auto *checkbox = dynamic_cast<Vel3D::GUICheckbox *>(window);
    return checkbox ? checkbox->getButton() : nullptr;
}

// A slider's value as its label shows it: truncated, and never beyond what
// an int holds.
int shownPercent(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

void logOptionsWarning(const std::wstring &text)
{
    Vel3D::VelLogger_buff::getInstance().log(0, Vel3D::VelLogger_buff::Warning, text);
}

} // namespace

void SolitaireGame2::fillSliderLabel(Vel3D::GUISlider &slider, const wchar_t *pattern, float value)
{
    if (Vel3D::GUILabel *label = labelOf(slider.getLabel()))
        fillLabelPattern(engine->getLanguageManager(), *label, pattern, {Vel3D::FormatArg(shownPercent(value))});
}

void SolitaireGame2::onResolutionSliderChanged(Vel3D::GUISlider &slider, const float &value)
{
    if (displayModes.modes.empty())
        return;
    // The slider's value is held inside the offered list.
    const float last = static_cast<float>(displayModes.modes.size() - 1);
    const float held = std::isfinite(value) ? std::clamp(value, 0.0f, last) : 0.0f;
    displayModes.chosenModeIndex = static_cast<unsigned>(held);
    if (Vel3D::GUILabel *label = labelOf(slider.getLabel()))
        label->setText(Vel3D::D3DInterface::modeToString(displayModes.modes[displayModes.chosenModeIndex], L" "));
}

void SolitaireGame2::onFullscreenSliderChanged(Vel3D::GUISlider &slider, const float &value)
{
    displayModes.fullscreenChosen = value > 0.5f;
    writeFullscreenLabel(slider, displayModes.fullscreenChosen);
}

void SolitaireGame2::writeFullscreenLabel(Vel3D::GUISlider &slider, bool on)
{
    Vel3D::GUILabel *label = labelOf(slider.getLabel());
    if (!label)
        return;
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const Vel3D::Text *own = languageText(languages, label->getTextId());
    const Vel3D::Text *state = languageText(languages, on ? L"O_AN" : L"O_AUS");
    if (!own || !state)
        return;
    // The label keeps its text id, so the language's text is found again
    // when the language changes.
    std::wstring text = own->getString();
    text += state->getString();
    label->setText(text);
}

void SolitaireGame2::onFullscreenCheckboxChanged(Vel3D::GUICheckboxButton &button)
{
    displayModes.fullscreenChosen = button.isChecked();
}

void SolitaireGame2::onSoundVolumeChanged(Vel3D::GUISlider &slider, const float &value)
{
    if (settings)
        settings->setSoundVolume(value);
    fillSliderLabel(slider, L"O_SOUND_VOLUME_PERC", value);
}

void SolitaireGame2::onMusicVolumeChanged(Vel3D::GUISlider &slider, const float &value)
{
    if (settings)
        settings->setMusicVolume(value);
    fillSliderLabel(slider, L"O_MUSIC_VOLUME_PERC", value);
}

void SolitaireGame2::onScaleChanged(Vel3D::GUISlider &slider, const float &value)
{
    fillSliderLabel(slider, L"O_SCALE_PERC", value);
    StyleManager::getInstance().setScaleParam(value / 100.0f);
}

void SolitaireGame2::onRandomChanged(Vel3D::GUISlider &slider, const float &value)
{
    fillSliderLabel(slider, L"O_RANDOM_PERC", value);
    StyleManager::getInstance().setStyleParam(value / 100.0f);
}

void SolitaireGame2::chooseMouseCursor(int cursor)
{
    if (settings)
        settings->setMouseCursor(cursor);
    applyMouseCursor();
}

void SolitaireGame2::onCursor0Clicked(Vel3D::GUIWindow &) { chooseMouseCursor(0); }
void SolitaireGame2::onCursor1Clicked(Vel3D::GUIWindow &) { chooseMouseCursor(1); }
void SolitaireGame2::onCursor2Clicked(Vel3D::GUIWindow &) { chooseMouseCursor(2); }
void SolitaireGame2::onCursor3Clicked(Vel3D::GUIWindow &) { chooseMouseCursor(3); }

// Unchecking a group's box does nothing: another box of the group took its
// place, or the player clicked the checked one.
void SolitaireGame2::onCardSet0Checked(Vel3D::GUICheckboxButton &button)
{
    if (button.isChecked())
        StyleManager::getInstance().selectKartensetSetByIndex(0);
}

void SolitaireGame2::onCardSet1Checked(Vel3D::GUICheckboxButton &button)
{
    if (button.isChecked())
        StyleManager::getInstance().selectKartensetSetByIndex(1);
}

void SolitaireGame2::onCardSet2Checked(Vel3D::GUICheckboxButton &button)
{
    if (button.isChecked())
        StyleManager::getInstance().selectKartensetSetByIndex(2);
}

void SolitaireGame2::onTutorialCheckboxChanged(Vel3D::GUICheckboxButton &button)
{
    if (settingTutorialCheckboxes)
        return;
    const bool checked = button.isChecked();
    settingTutorialCheckboxes = true;
    SolTutorialManager &tutorials = SolTutorialManager::getInstance();
    if (Profil *profile = tutorials.getProfil()) {
        profile->setShowTutorials(checked);
        const Vel3D::GUICheckbox *newProfileBox = decorations.tutorialCheckboxes[2];
        const bool onNewProfile = newProfileBox && newProfileBox->getButton() == &button;
        if (checked && !onNewProfile)
            tutorials.showTutorial(L"TUTORIALMENU");
    }
    for (Vel3D::GUICheckbox *checkbox : decorations.tutorialCheckboxes)
        if (checkbox && checkbox->getButton())
            checkbox->getButton()->setChecked(checked);
    settingTutorialCheckboxes = false;
}

void SolitaireGame2::onModeChangePending() { menuManager->activateMenu(L"USE_SETTINGS_MENU", kMenuOwnSpeed); }

void SolitaireGame2::onModeChangeSecondsLeft(const float &seconds)
{
    if (Vel3D::GUILabel *label = labelOf(guiSystem->findWindow(L"US_LABEL")))
        fillLabelPattern(engine->getLanguageManager(), *label, {Vel3D::FormatArg(static_cast<double>(seconds))});
}

void SolitaireGame2::onModeChangeConfirmed(const bool &kept)
{
    if (kept) {
        // Back to the screen the options were opened from.
        while (const Vel3D::GUIMenuN *reached = menuManager->getActiveMenu()) {
            const std::wstring &name = reached->getName();
            if (name != L"USE_SETTINGS_MENU" && name != L"OPTIONENMENU")
                break;
            if (!menuManager->peekHistory(-1) || !menuManager->stepHistory(-1, kMenuOwnSpeed))
                break;
        }
        return;
    }
    if (const Vel3D::D3DInitParams *params = device->getInitParams()) {
        const int index = device->findDisplayMode(params->desiredMode);
        displayModes.currentModeIndex = index;
        displayModes.chosenModeIndex = index < 0 ? 0u : static_cast<unsigned>(index);
    }
    const platform::D3DPRESENT_PARAMETERS *present = device->getPresentParams();
    displayModes.fullscreenActive = present && !present->Windowed;
    displayModes.fullscreenChosen = displayModes.fullscreenActive;
    if (auto *slider = dynamic_cast<Vel3D::GUISlider *>(guiSystem->findWindow(L"FullscreenSlider"))) {
        slider->setValue(displayModes.fullscreenActive ? 1.0f : 0.0f);
        const float value = slider->getValue();
        onFullscreenSliderChanged(*slider, value);
    }
    if (Vel3D::GUICheckboxButton *box = boxOf(guiSystem->findWindow(L"O_Fullscreen"))) {
        box->setChecked(displayModes.fullscreenActive);
        displayModes.fullscreenChosen = box->isChecked();
    }
    if (auto *slider = dynamic_cast<Vel3D::GUISlider *>(guiSystem->findWindow(L"AufloesungSlider")))
        if (displayModes.currentModeIndex >= 0)
            slider->setValue(static_cast<float>(displayModes.currentModeIndex));
    menuManager->activateMenu(L"OPTIONENMENU", kMenuOwnSpeed);
}

void SolitaireGame2::onDisplayModeDegraded() { menuManager->activateMenu(L"WARNINGMENU", kMenuOwnSpeed); }

void SolitaireGame2::setupLanguageChoice()
{
    const std::wstring &current = engine->getLanguageManager().getLanguageName();
    for (const LanguageChoice &choice : kLanguageChoices) {
        Vel3D::GUICheckboxButton *box = boxOf(guiSystem->findWindow(choice.window));
        if (!box)
            continue;
        // The state is set before the slot is connected: nothing changes yet.
        box->setChecked(current == choice.language);
        // One connection, also when the screens are wired again.
        box->signalCheckedChanged.disconnect(this);
        box->signalCheckedChanged.connect(this, &SolitaireGame2::onLanguageChecked);
    }
}

void SolitaireGame2::onLanguageChecked(Vel3D::GUICheckboxButton &button)
{
    if (!button.isChecked())
        return;
    const std::wstring &current = engine->getLanguageManager().getLanguageName();
    for (const LanguageChoice &choice : kLanguageChoices)
        if (boxOf(guiSystem->findWindow(choice.window)) == &button) {
            if (current != choice.language)
                switchLanguage(choice.language);
            return;
        }
}

bool SolitaireGame2::switchLanguage(const std::wstring &language)
{
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    if (!languages.getLanguage(language)) {
        std::wstring text = L"options: the language texts hold no language \"";
        text += language;
        text += L"\"; the language stays \"";
        text += languages.getLanguageName();
        text += L"\"";
        logOptionsWarning(text);
        return false;
    }
    // The texts' own switch: a node naming the language as the default.
    Vel3D::XMLNode choice(L"LANGUAGES");
    choice.addAttribute(new Vel3D::XMLAttribute(L"DEF_LANGUAGE", language));
    languages.load(choice);
    if (settings)
        settings->setLanguage(language);
    // The language's box shows the choice (the group unchecks the other;
    // its slot finds the language current already).
    for (const LanguageChoice &choice : kLanguageChoices)
        if (Vel3D::GUICheckboxButton *box = boxOf(guiSystem->findWindow(choice.window)); box && language == choice.language)
            box->setChecked(true);
    // Labels with text ids follow by themselves; the options' filled labels
    // are filled again now, the head-up display at its next step and every
    // other screen when it opens.
    refillOptionLabels();
    return true;
}

void SolitaireGame2::refillOptionLabels()
{
    const auto find = [this](const wchar_t *name) {
        return dynamic_cast<Vel3D::GUISlider *>(guiSystem->findWindow(name));
    };
    if (Vel3D::GUISlider *slider = find(L"FullscreenSlider"))
        writeFullscreenLabel(*slider, slider->getValue() > 0.5f);
    const std::pair<const wchar_t *, const wchar_t *> percents[] = {{L"SoundSlider", L"O_SOUND_VOLUME_PERC"},
                                                                    {L"MusicSlider", L"O_MUSIC_VOLUME_PERC"},
                                                                    {L"ScaleSlider", L"O_SCALE_PERC"},
                                                                    {L"RandomSlider", L"O_RANDOM_PERC"}};
    for (const auto &[name, pattern] : percents)
        if (Vel3D::GUISlider *slider = find(name))
            fillSliderLabel(*slider, pattern, slider->getValue());
}

} // namespace Solitaire
