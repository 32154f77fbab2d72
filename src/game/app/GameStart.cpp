// Starting a deal of the catalogue's current variant on the table. The
// in-game screen's preparation (tutorials, head-up display, gods, medals,
// the level's name) joins with the end-of-game screens; this is the part
// the free-game screen and the restart buttons need to play.
#include "game/app/SolitaireGame2.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"

namespace Solitaire {

namespace {

std::vector<CardPair> stockOf(const std::vector<Profil::Card> &cards)
{
    std::vector<CardPair> stock;
    for (const Profil::Card &card : cards)
        stock.emplace_back(static_cast<std::uint32_t>(card.first), static_cast<std::uint32_t>(card.second));
    return stock;
}

} // namespace

int SolitaireGame2::startGame(bool fromFreeGameScreen, bool campaign, const std::wstring &number, bool, bool)
{
    if (!SolitaireManager::getInstance().startVariant())
        return 0;
    screens.gameAbandoned = false;
    campaignMode = campaign;
    gameNumber = number;
    if (fromFreeGameScreen)
        if (Vel3D::GUILabel *seed = labelOf(guiSystem->findWindow(L"FG_SEED"))) {
            // The untouched field shows its prompt: the deal comes from the
            // clock.
            const Vel3D::Text *prompt = languageText(engine->getLanguageManager(), seed->getTextId());
            const std::wstring typed = seed->getText();
            if (!prompt || typed != prompt->getString())
                gameNumber = typed;
        }
    if (decorations.endGameButton)
        decorations.endGameButton->jumpToGoal(L"AUS");
    menuManager->activateMenu(L"INGAMEMENU", -1.0);

    Profil *profile = profileManager->getActiveProfil();
    const GameStyle *style = StyleManager::getInstance().getGameStyle();
    const float credit = campaign ? (profile ? profile->getPoints() : 0.0f) : (style ? style->startScore : 0.0f);
    const std::vector<CardPair> wildcards = profile ? stockOf(profile->getWildcards()) : std::vector<CardPair>();
    const std::vector<CardPair> jokers = profile ? stockOf(profile->getJokers()) : std::vector<CardPair>();
    cardTable->startGame(&tableCamera, gameNumber, false, wildcards, jokers, credit);
    engine->getTimer().update();
    engine->getTimer().update();
    return 1;
}

} // namespace Solitaire
