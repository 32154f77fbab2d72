// The slots whose screens are not wired yet: tutorials, menus, profiles,
// mini-games and the campaign's level start. Each does what it can without
// its windows; the screens' wiring fills them in.
#include "game/app/SolitaireGame2.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/SolTutorialManager.h"

namespace Solitaire {

void SolitaireGame2::onTutorialShown()
{
    engine->getTimer().setPaused(7, true);
    // The screen under the tutorial may have come to the front since the
    // last one (a press raises its window): the page's frame goes over it,
    // so its next button takes the clicks.
    if (const Vel3D::TutorialStrip *strip = SolTutorialManager::getInstance().getShownStrip())
        for (const Vel3D::TutorialPage *page : strip->getPages())
            if (Vel3D::GUIWindow *frame = guiSystem->findWindow(page->settings().windowName))
                frame->bringToFront();
}
void SolitaireGame2::onTutorialHidden() { engine->getTimer().setPaused(7, false); }
void SolitaireGame2::onTutorialPositionRequest(D3DXVECTOR2 &position)
{
    // Where the camera comes to rest: a new deal may move it on a little
    // once its own finds have changed the table, and the camera gets there
    // under the page (updatePausedCardTable).
    // The table is drawn straight into its window: the virtual screen is
    // the window's.
    position = tableCamera.tableToScreen(position, true);
}

void SolitaireGame2::onTutorialTableAreaRequest(Vel3D::FRect &area)
{
    // The felt the player sees: the camera's view, between the bars and
    // the border that cover the rest of the table window.
    area = Vel3D::FRect(tableCamera.getViewRect());
}

bool SolitaireGame2::startNextStoryPart()
{
    // Only the outermost call chooses a part; the guard falls on every way
    // out.
    if (play.startingStoryPart)
        return false;
    struct Guard {
        bool &busy;
        ~Guard() { busy = false; }
    };
    play.startingStoryPart = true;
    const Guard guard{play.startingStoryPart};
    if (map.runningStoryPart)
        return true;
    map.runningStoryPart = StoryManager::getInstance().startNextPart(profileManager->getActiveProfil());
    if (!map.runningStoryPart)
        return false;
    const std::wstring &menu = map.runningStoryPart->getStartEndParam().onStartMenu;
    if (!menu.empty())
        menuManager->activateMenu(menu, -1.0);
    SolTutorialManager::getInstance().showTutorial(L"STORY", true);
    return true;
}

int SolitaireGame2::startCampaignLevel(int chapter, int level, bool withTutorials)
{
    if (!SolitaireManager::getInstance().select(L"KAMPAGNE", L"KAPITEL_" + std::to_wstring(chapter),
                                                L"LEVEL_" + std::to_wstring(level)))
        return 0;
    if (Profil *profile = profileManager->getActiveProfil())
        profile->settleStars();
    const int started = startGame(false, true, std::wstring(), withTutorials, true);
    if (started != 1)
        return started;
    music.restart = true;
    play.currentChapter = screens.nextChapter = chapter;
    play.currentLevel = screens.nextLevel = level;
    if (Profil::Level *record = currentLevelRecord())
        record->starsRunning = 0;
    updateChapterProgress();
    return started;
}

void SolitaireGame2::onMinigameFinished(Minispiel *, const std::int32_t &, const bool &) { finishMinigame(); }
void SolitaireGame2::onMinigameCancelled(Minispiel *) { finishMinigame(); }

void SolitaireGame2::startTipCooldown()
{
    if (shop.tipButton)
        shop.tipButton->getOptions().ENABLED = false;
    shop.tipTimer.setProgress(0.0f);
}

} // namespace Solitaire
