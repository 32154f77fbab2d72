// The statistics screens: a variant's highscore list and counters, and the
// player's overall counters. Each label is filled from the language text of
// its own text id used as a pattern with a fixed list of arguments, so a
// language orders and words them as it likes; a label whose text id has no
// text keeps what it showed.
//
// The highscore entries are copies of the entry template, owned by the
// list's scroll panel alone; each carries its highscore as user data, and a
// click on one (outside the campaign) opens the highscore's own screen.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Solitaire {

namespace {

using Vel3D::FormatArg;
using Vel3D::GUIWindow;

using Vel3D::kMenuOwnSpeed;

// A counter as the integer argument of a pattern.
std::int64_t count(std::uint32_t value) { return static_cast<std::int64_t>(value); }

// Whole seconds of a playing time; a negative or broken time read from a
// damaged file counts as 0.
std::int64_t wholeSeconds(float time)
{
    if (!(time > 0.0f))
        return 0;
    constexpr double kMost = 9.0e15;
    return static_cast<std::int64_t>(std::min(std::trunc(static_cast<double>(time)), kMost));
}

// One highscore's line: place, name, score, time, date, longest combo and
// undos (an entry without statistic shows time, combo and undos as 0).
void fillHighscoreLine(Vel3D::GUILabel &label, const Vel3D::Text *pattern, std::int64_t place,
                       const HighscoreEintrag &entry)
{
    if (!pattern) {
        label.setText(entry.getName());
        return;
    }
    const Statistik *statistik = entry.getStatistik();
    const FormatArg args[] = {
        place,
        entry.getName(),
        static_cast<double>(entry.score),
        statistik ? static_cast<double>(statistik->time) : 0.0,
        static_cast<std::int64_t>(entry.day),
        static_cast<std::int64_t>(entry.month),
        static_cast<std::int64_t>(entry.year),
        static_cast<std::int64_t>(entry.hour),
        static_cast<std::int64_t>(entry.minute),
        statistik ? count(statistik->maxCombo) : std::int64_t{0},
        statistik ? count(statistik->undos) : std::int64_t{0},
    };
    std::wstring text;
    pattern->formatArgs(text, args);
    label.setText(text);
    if (statistik && statistik->won > 0) {
        label.setFontStyle(L"HighscoreStyleWon", Vel3D::GUI_STYLE_NORMAL);
        label.setFontStyle(L"HighscoreStyleWon", Vel3D::GUI_STYLE_MARK);
    }
}

} // namespace

void SolitaireGame2::buildVariantStatisticsScreen()
{
    auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(guiSystem->findWindow(L"STG_HIGHSCORE_SCROLL"));
    if (!panel)
        return;
    // The entries go with the panel's children; a highscore chosen through
    // one of them stays with its variant's list.
    panel->removeAllChildren();
    panel->getOptions().setLayoutManager(L"DEFAULT");

    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    SolVariant *variant = SolitaireManager::getInstance().getCurrentVariant();
    Vel3D::GUIButton *source = findButtonTemplate(*guiSystem, L"STG_HighscoreVorlage");
    if (variant && source) {
        const Vel3D::GUILabel *sourceLabel = source->getLabel();
        const Vel3D::Text *pattern = sourceLabel ? languageText(languages, sourceLabel->getTextId()) : nullptr;
        std::int64_t place = 0;
        for (HighscoreEintrag *entry : variant->getHighscores()) {
            ++place;
            auto *button = new Vel3D::GUIButton(*source);
            if (Vel3D::GUILabel *label = button->getLabel())
                fillHighscoreLine(*label, pattern, place, *entry);
            Vel3D::GUIOptions &options = button->getOptions();
            options.VISIBLE = true;
            options.LAYOUT_PARAM = L"TOP";
            options.USABLE_FOR_LAYOUTMANAGER = true;
            button->signalLeftClick.connect(this, &SolitaireGame2::onHighscoreEntryClicked);
            button->setUserData(entry);
            panel->addChild(button, true, true);
        }
    }

    if (variant)
        if (auto *label = dynamic_cast<Vel3D::GUILabel *>(guiSystem->findWindow(L"STG_GAMESTATISTIKEN"))) {
            if (const Statistik *statistik = variant->getStatistik())
                fillLabelPattern(languages, *label,
                                 {count(statistik->started), count(statistik->won), count(statistik->undos),
                                  static_cast<double>(statistik->time), count(statistik->maxCombo),
                                  count(statistik->moved)});
            else
                label->setText(std::wstring());
        }

    // The list shows from its first entry, its bars laid out first.
    panel->updateScrollbars();
    scrollToStart(*panel);
}

void SolitaireGame2::showOverallStatistics()
{
    auto *label = dynamic_cast<Vel3D::GUILabel *>(guiSystem->findWindow(L"ST_STATISTIKEN"));
    if (!label)
        return;
    const Statistik *overall = StatistikManager::getInstance().getDefault();
    if (!overall) {
        label->setText(std::wstring());
        return;
    }
    const std::int64_t seconds = wholeSeconds(overall->time);
    fillLabelPattern(engine->getLanguageManager(), *label,
                     {mouseTravelMetres(overall->mouseKm), count(overall->clicks),
                      count(overall->dblClicks), count(overall->failDblClicks), count(overall->started),
                      count(overall->won), count(overall->undos), seconds / 3600, (seconds / 60) % 60, seconds % 60,
                      count(overall->maxCombo), count(overall->moved)});
}

HighscoreEintrag *SolitaireGame2::chosenHighscore()
{
    const SolVariant *variant = SolitaireManager::getInstance().getCurrentVariant();
    if (screens.selectedHighscore && variant)
        for (const HighscoreEintrag *entry : variant->getHighscores())
            if (entry == screens.selectedHighscore)
                return screens.selectedHighscore;
    screens.selectedHighscore = nullptr;
    return nullptr;
}

void SolitaireGame2::onHighscoreEntryClicked(GUIWindow &window)
{
    if (campaignMode)
        return;
    menuManager->activateMenu(L"HIGHSCOREEDITMENU", kMenuOwnSpeed);
    screens.selectedHighscore = static_cast<HighscoreEintrag *>(window.getUserData());
    if (screens.selectedHighscore)
        menuManager->activateMenu(L"HIGHSCOREEDITMENU", kMenuOwnSpeed);
}

} // namespace Solitaire
