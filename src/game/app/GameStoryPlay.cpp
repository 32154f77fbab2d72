// The story in the running game: the playing part draws into the story
// picture, the player's clicks move it on or skip it, and its end carries
// out the actions of its START_END_PARAM record (achievements, the end menu,
// a tutorial, a mini-game, the level that waited). The frame update advances
// the part (GameFrame.cpp).
#include "game/app/SolitaireGame2.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/SolTutorialManager.h"

namespace Solitaire {

void SolitaireGame2::onStoryPictureDrawn(Vel3D::GUIWindow &window, const bool &drawn)
{
    if (drawn && map.runningStoryPart)
        map.runningStoryPart->draw(window);
}

bool SolitaireGame2::onStoryClicked(const std::wstring &name)
{
    StoryPart *part = map.runningStoryPart;
    if (!part)
        return false;
    if (name == L"T_STORY_CLICK") {
        // The mouse as fractions of the story picture (the whole screen
        // without it).
        Vel3D::FRect area(device->getScreenRect());
        if (decorations.storyPictureWindow)
            area = decorations.storyPictureWindow->getScreenRect();
        const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        const float width = area.right - area.left;
        const float height = area.bottom - area.top;
        const float x = width != 0.0f ? (static_cast<float>(mouse.x) - area.left) / width : 0.0f;
        const float y = height != 0.0f ? (static_cast<float>(mouse.y) - area.top) / height : 0.0f;
        if (part->onClick(x, y))
            finishStoryPart();
        return true;
    }
    if (name == L"T_END_STORY_CLICK") {
        // Skipped: the part ends as it would by itself, so its sounds stop
        // and the standard music comes back instead of staying paused.
        part->finish();
        finishStoryPart();
        return true;
    }
    return false;
}

void SolitaireGame2::finishStoryPart()
{
    StoryPart *part = map.runningStoryPart;
    Profil *profile = profileManager->getActiveProfil();
    if (part && profile)
        part->applyPostUnlocks(*profile);
    map.runningStoryPart = nullptr;
    SolTutorialManager &tutorials = SolTutorialManager::getInstance();
    tutorials.closeTutorial();
    if (!part)
        return;
    if (profile)
        part->applyPostPostUnlocks(*profile);
    // The story manager keeps the part; its record is read, never changed.
    const StoryStartEndParam &end = part->getStartEndParam();

    for (const StoryAchivementIncrement &increment : end.achivements)
        raiseAchivement(increment.achivement, increment.amount);
    if (!end.onEndMenu.empty())
        menuManager->activateMenu(end.onEndMenu, -1.0);
    // With a level to follow, the part's tutorial waits for the level: the
    // level's screen would close it at once, and as seen it would not come
    // back after the start.
    if (end.startTutorial && !end.startNextLevel && !end.startLevel)
        tutorials.showTutorial(end.tutorial);
    if (end.startMinigame) {
        map.minigameNumber = end.minigame;
        if (Minispiel *minigame = miniGames->find(L"MINIGAME_" + std::to_wstring(end.minigame))) {
            miniGames->setCurrent(minigame);
            menuManager->activateMenu(L"MINIGAMEMENU", -1.0);
        } else {
            finishMinigame();
        }
    }

    int started = 0;
    if (end.startLevel) {
        screens.nextChapter = end.chapter;
        screens.nextLevel = end.level;
        started = startCampaignLevel(end.chapter, end.level, !end.startTutorial);
    } else if (end.startNextLevel) {
        started = startCampaignLevel(screens.nextChapter, screens.nextLevel, !end.startTutorial);
    } else {
        return;
    }
    // The tutorials the start left out: the story's first, then the
    // variant's, then the table tells what it locks.
    if (end.startTutorial && started == 1) {
        tutorials.showTutorial(end.tutorial);
        SolitaireManager::getInstance().showVariantTutorial(false);
        Kartenmanager::getInstance().emitLockState();
    }
}

void SolitaireGame2::finishMinigame()
{
    miniGames->setCurrent(nullptr);
    Profil *profile = profileManager->getActiveProfil();
    if (!profile)
        return;
    profile->addUnlock(L"MINIGAME_" + std::to_wstring(map.minigameNumber) + L"_FINISHED", false);
    profile->openNextKapitel(map.minigameNumber);
    menuManager->activateMenu(L"LEVELAUSWAHLMENU", -1.0);
}

} // namespace Solitaire
