// Starting a deal of the catalogue's current variant: a story part that
// comes first, the variant's game definition, the seed, the tutorials, the
// deal with the player's stock and credit, and the in-game screen dressed
// for the kind of game (campaign or free) and the variant.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"

namespace Solitaire {

namespace {

std::vector<CardPair> stockOf(const std::vector<Profil::Card> &cards)
{
    std::vector<CardPair> stock;
    for (const Profil::Card &card : cards)
        stock.emplace_back(static_cast<std::uint32_t>(card.first), static_cast<std::uint32_t>(card.second));
    return stock;
}

void jump(Vel3D::GUIWindow *window, const wchar_t *goal)
{
    if (window)
        window->jumpToGoal(goal);
}

// "AN" for the one kind of game, "AUS" for the other.
const wchar_t *shownWhen(bool shown) { return shown ? L"AN" : L"AUS"; }

} // namespace

int SolitaireGame2::startGame(bool fromFreeGameScreen, bool campaign, const std::wstring &number, bool withTutorials,
                              bool withStory)
{
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    Profil *profile = profileManager->getActiveProfil();

    // 1-2. A story part the level makes reachable plays first.
    if (catalogue.getCurrentVariant() && campaign && withStory) {
        if (startNextStoryPart())
            return 2;
        const std::wstring &pre = catalogue.getCurrentVariant()->unlocksPre;
        if (!pre.empty() && profile) {
            profile->addUnlock(pre, false);
            if (startNextStoryPart())
                return 2;
        }
    }
    // 3. The variant's game definition.
    if (!catalogue.startVariant())
        return 0;
    const SolVariant &variant = *catalogue.getCurrentVariant();

    // 4-5. The game number: a number typed into the free-game screen's
    // field wins over the passed one; the field's own prompt does not.
    screens.gameAbandoned = false;
    campaignMode = campaign;
    gameNumber = number;
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    if (fromFreeGameScreen)
        if (Vel3D::GUILabel *seed = labelOf(guiSystem->findWindow(L"FG_SEED"))) {
            const Vel3D::Text *prompt = languageText(languages, seed->getTextId());
            const std::wstring typed = seed->getText();
            if (!prompt || typed != prompt->getString())
                gameNumber = typed;
        }
    // 6-7.
    jump(decorations.endGameButton, L"AUS");
    menuManager->activateMenu(L"INGAMEMENU", -1.0);

    // 8. Tutorials.
    bool tutorialStarted = false;
    if (withTutorials) {
        if (!variant.showExtendedTutorial.empty())
            tutorialStarted = ExtendedTutorialManager::getInstance().start(variant.showExtendedTutorial);
        else
            tutorialStarted = catalogue.showVariantTutorial(false);
    }

    // 9-10. The deal with the player's stock and credit.
    const GameStyle *style = StyleManager::getInstance().getGameStyle();
    const float credit = campaign ? (profile ? profile->getPoints() : 0.0f) : (style ? style->startScore : 0.0f);
    const std::vector<CardPair> wildcards = profile ? stockOf(profile->getWildcards()) : std::vector<CardPair>();
    const std::vector<CardPair> jokers = profile ? stockOf(profile->getJokers()) : std::vector<CardPair>();
    cardTable->startGame(&tableCamera, gameNumber, tutorialStarted, wildcards, jokers, credit);
    // 11. The lock hints run once for the fresh deal.
    if (withTutorials)
        cardTable->emitLockState();

    prepareIngameScreen(tutorialStarted);

    // 22. The variant's pile tutorial.
    if (!variant.showTutorial.empty())
        SolTutorialManager::getInstance().showTutorial(variant.showTutorial, false);
    // 23. The time spent starting is no frame step.
    engine->getTimer().update();
    engine->getTimer().update();
    return 1;
}

void SolitaireGame2::prepareIngameScreen(bool tutorialStarted)
{
    const SolitaireManager &catalogue = SolitaireManager::getInstance();
    const SolVariant &variant = *catalogue.getCurrentVariant();
    const SolSolitaire *game = catalogue.getCurrentSolitaire();
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    Profil *profile = profileManager->getActiveProfil();
    const auto textOf = [&languages](const std::wstring &id) {
        const Vel3D::Text *text = languageText(languages, id);
        return text ? text->getString() : std::wstring();
    };

    // 12. The tip button refills from empty.
    startTipCooldown();
    // 13. The mode panels.
    jump(guiSystem->findWindow(L"I_STORY"), shownWhen(campaignMode));
    jump(guiSystem->findWindow(L"I_FREIESSPIEL"), shownWhen(!campaignMode));
    // 14. The level's name: the game's and the variant's.
    if (Vel3D::GUILabel *name = labelOf(guiSystem->findWindow(L"I_LevelName")))
        if (const Vel3D::Text *pattern =
                languageText(languages, campaignMode ? L"INGAME_LEVELNAME_STORY" : L"INGAME_LEVELNAME_FG")) {
            std::wstring text;
            pattern->format(text, 2, textOf(game ? game->textId : std::wstring()), textOf(variant.textId));
            name->setText(text);
        }
    // 15. The help button names the variant's first hint and draws
    // attention to it unless a tutorial already explains the game.
    help.helpPulse = D3DXVECTOR2(0.0f, 0.0f);
    help.helpAttention = false;
    if (Vel3D::GUILabel *label = labelOf(help.helpButton))
        if (languageText(languages, label->getTextId())) {
            std::wstring hint = SolTutorialManager::getInstance().getUserTutorialText(variant.startTutorial, false);
            // Each page's text ends with a line break; the note above the
            // bar ends with its last line.
            hint.erase(hint.find_last_not_of(L" \r\n") + 1);
            if (!hint.empty() && hint != label->getText()) {
                label->setText(hint);
                help.helpAttention = !tutorialStarted;
            }
        }
    // 16. A campaign level shows the name of its game.
    help.gameNamePulse = D3DXVECTOR2(0.0f, 0.0f);
    bool gameNameShown = false;
    if (campaignMode)
        if (Vel3D::GUILabel *label = labelOf(help.gameNameLabel)) {
            const Vel3D::Text *pattern = languageText(languages, label->getTextId());
            const std::wstring name = textOf(variant.gameName);
            if (pattern && !name.empty()) {
                std::wstring text;
                pattern->format(text, 1, name);
                label->setText(text);
                if (!tutorialStarted) {
                    help.gameNameLabel->setAnimationGoal(L"AN", 1.0, false);
                    help.gameNamePulse = D3DXVECTOR2(1.0f, 1.0f);
                    gameNameShown = true;
                }
            }
        }
    // 17.
    if (help.helpAttention && !gameNameShown && help.helpButton) {
        help.helpButton->setAnimationGoal(L"CENTER", 1.0, false);
        help.helpPulse = D3DXVECTOR2(1.0f, 1.0f);
    }
    // 18. Gods and shop belong to the campaign.
    jump(shop.godsPanel ? shop.godsPanel : guiSystem->findWindow(L"I_GODS"), shownWhen(campaignMode));
    jump(guiSystem->findWindow(L"I_Shop"), shownWhen(campaignMode));
    // 19. The gods the player has, the star picture and the medal progress.
    for (std::size_t i = 0; i < shop.godBars.size(); ++i) {
        Vel3D::GUIProgressBar *bar = shop.godBars[i];
        if (!bar)
            continue;
        if (!campaignMode) {
            bar->jumpToGoal(L"AUS");
            continue;
        }
        bar->jumpToGoal(shownWhen(profile && profile->isUnlocked(L"GOD" + std::to_wstring(i))));
        bar->setProgress(profile ? profile->getPercentGods(i) : 0.0f);
    }
    if (campaignMode) {
        if (Vel3D::GUIWindow *item = hud.starsLabel) {
            showStarPicture(*item);
            item->storeCurrentState();
            item->storeDefaultGoal();
        }
        jump(hud.overallMedalWindow, L"NIX");
    }
    // 20. No medal banner yet.
    for (Vel3D::GUIWindow *banner : results.medalWindows)
        jump(banner, L"AUS");
    // 21.
    updateHud();
}

} // namespace Solitaire
