// The commands of the screens' buttons: every window's click comes here
// after the menu file's links have run, and the window's name says what the
// game does with it.
//
// A click that the running scripted tutorial forbids does nothing. A
// missing window, label, menu, texture, achievement or profile makes its
// step do nothing; names the table does not know do nothing.
#include "game/app/SolitaireGame2.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Image.h"
#include "platform/base/PathResolver.h"
#include "platform/base/Utf.h"
#include "platform/window/Shell.h"

#include <cstdlib>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

using Vel3D::kMenuOwnSpeed;

// The window's user id as a plain file name: letters, digits, '_', '-' and
// '.', not "." or ".."; empty when it is anything else.
std::wstring plainFileName(const std::wstring &id)
{
    // The result is joined to the save folder as a file name, so the two names that mean folders
    // are turned down here and path separators by the loop below.
    if (id.empty() || id == L"." || id == L"..")
        return std::wstring();
    // One character outside the list rejects the whole id rather than being replaced; a blank or
    // an accented letter is enough.
    for (const wchar_t c : id) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'_' || c == L'-' || c == L'.';
        if (!plain)
            return std::wstring();
    }
    return id;
}

// The texture's picture as an image; false when it cannot be read.
bool readTexture(Vel3D::Texture2D &texture, platform::Image &image)
{
    const platform::RECT area = texture.getRect();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Checked before the lock, so this return has nothing to undo.
    if (width <= 0 || height <= 0)
        return false;
    platform::D3DLOCKED_RECT locked;
    if (!texture.lockRect(0, locked, area, 0))
        return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    // A failed pixel ends both loops through this flag instead of a return, so unlockRect below is
    // reached on that path as well.
    bool ok = true;
    for (int y = 0; y < height && ok; ++y)
        for (int x = 0; x < width && ok; ++x) {
            D3DXCOLOR colour;
            // The rectangle need not begin at 0, so its corner is added for the texture, while the
            // image counts from 0.
            ok = texture.getPixel(colour, static_cast<unsigned>(area.left + x), static_cast<unsigned>(area.top + y));
            // Rows follow one another without padding: in an image 4 wide, the pixel at x 1, y 2
            // is at index 9.
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(colour);
        }
    texture.unlockRect(0);
    return ok;
}

} // namespace

// A click passes through the stages in order: the scripted tutorial may refuse it, the shown
// tutorial may use it up, and what is left reaches the wallpaper step and the command table. The
// table compares whole names, except for the help sections, which go by a prefix.
void SolitaireGame2::onButtonClicked(GUIWindow &window)
{
    // Whatever the command does, the window stays alive through it.
    const std::wstring name = window.getName();

    // 1. The scripted tutorial.
    ExtendedTutorialManager &scripted = ExtendedTutorialManager::getInstance();
    if (!scripted.isButtonAllowed(name))
        return;
    // Told of the click before the command runs, and just for clicks it allowed.
    scripted.onGui(name);

    // 2. The running story part, else the shown tutorial. A tutorial shown
    // over a running part (the map's, or the story's own) still pages on
    // with its button: the part takes only its own two windows' clicks.
    const bool storyClick = map.runningStoryPart && onStoryClicked(name);
    // A click taken by the story part skips the tutorial but still goes on to the commands; one
    // taken by the tutorial ends here.
    if (!storyClick && SolTutorialManager::getInstance().onClick(window))
        return;

    // 3. Wallpapers.
    if (name.find(L"WALLPAPER") != std::wstring::npos)
        saveWallpaper(window);

    // 4. The commands.
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    // Null when no profile is active; the branches that use it test it first.
    Profil *active = profileManager->getActiveProfil();
    if (name == L"FG_StartButton" || name == L"FG_Preview") {
        startGame(true, false, std::wstring(), true, true);
    } else if (name == L"HSE_COPYSEED") {
        const HighscoreEintrag *chosen = chosenHighscore();
        if (!chosen)
            return;
        gameNumber.clear();
        if (Vel3D::GUILabel *seed = labelOf(guiSystem->findWindow(L"FG_SEED")))
            seed->setText(chosen->gameName);
        menuManager->activateMenu(L"STATISTIKENGAMEMENU", kMenuOwnSpeed);
    } else if (name == L"HSE_DELETE") {
        // Fetched before the selection is cleared, and the selection is cleared before the entry
        // is removed, so no pointer to a removed entry stays behind.
        HighscoreEintrag *entry = chosenHighscore();
        screens.selectedHighscore = nullptr;
        if (entry)
            catalogue.getCurrentVariant()->getHighscores().remove(entry);
        menuManager->activateMenu(L"STATISTIKENGAMEMENU", kMenuOwnSpeed);
    } else if (name == L"HSE_SPIELEN") {
        const HighscoreEintrag *chosen = chosenHighscore();
        if (!chosen)
            return;
        // Copied, so the new game does not depend on the highscore entry once the running game has
        // been ended.
        const std::wstring number = chosen->gameName;
        catalogue.endGame(false);
        startGame(false, false, number, true, true);
    } else if (name == L"I_END_GAME") {
        if (decorations.endGameButton)
            decorations.endGameButton->jumpToGoal(L"AUS");
        cardTable->endGame();
    } else if (name == L"P_NEUSTART" || name == L"A_RESTART") {
        menuManager->activateMenu(L"INGAMEMENU", kMenuOwnSpeed);
        // Passing campaignMode on keeps the restarted game in the mode it was played in.
        startGame(false, campaignMode, std::wstring(), true, false);
    } else if (name == L"P_HILFE" || name == L"I_Info") {
        menuManager->activateMenu(L"INGAMEMENU", kMenuOwnSpeed);
        catalogue.showVariantTutorial(true);
    } else if (name == L"P_ENDE") {
        // Read by leaveResults, which then goes back to the level choice instead of starting the
        // next level.
        screens.gameAbandoned = true;
        // The game is counted first: the screen that opens shows the counters.
        catalogue.endGame(false);
        menuManager->activateMenu(campaignMode ? L"LEVELAUSWAHLMENU" : L"FREIESSPIELMENU", kMenuOwnSpeed);
        profileManager->save();
    } else if (name == L"STG_RESET") {
        if (SolVariant *variant = catalogue.getCurrentVariant())
            resetVariantRecords(*variant);
        // Rebuilt after the reset, so the screen shows the emptied counters; the save comes last
        // to store them.
        buildVariantStatisticsScreen();
        profileManager->save();
    } else if (name == L"ST_RESET") {
        for (SolVariant *variant : catalogue.getAllVariants())
            resetVariantRecords(*variant);
        // The overall statistic is an object of its own, so resetting each variant does not clear
        // it.
        if (Statistik *overall = StatistikManager::getInstance().getDefault())
            overall->reset();
        showOverallStatistics();
        profileManager->save();
    } else if (name == L"H_HELP_CREDITS") {
        // The credits are asked for as section -1, apart from the numbered sections, which are
        // read from the button's name.
        int section = -1;
        int page = 0;
        showHelpPage(section, page);
    } else if (name.starts_with(L"H_HELP_S")) {
        // The number starts after the eight characters of the prefix: H_HELP_S12 opens section 12,
        // and a name without digits there gives 0.
        int section = static_cast<int>(std::wcstol(name.c_str() + 8, nullptr, 10));
        int page = 0;
        showHelpPage(section, page);
    } else if (name == L"H_PREV" || name == L"H_NEXT") {
        // Works on copies of the current place, which are stepped one page and then shown.
        int section = help.section;
        int page = help.page;
        stepHelpPage(section, page, name == L"H_NEXT");
        showHelpPage(section, page);
    } else if (name == L"P_NEUButton") {
        startNewProfile();
    } else if (name == L"P_DELButton") {
        if (active) {
            profileManager->removeProfil(active);
            profileManager->save();
        }
    } else if (name == L"P_Back") {
        // With an active profile this simply goes back to the main menu. With no profile at all, a
        // default one is made so that the player can go on. When profiles exist but none is
        // active, the click does nothing and the player has to choose.
        if (active) {
            menuManager->activateMenu(L"HAUPTMENU", kMenuOwnSpeed);
        } else if (profileManager->getProfilCount() == 0) {
            // A profile left over from an unfinished entry is released before the pointer is
            // overwritten.
            if (screens.pendingProfile)
                screens.pendingProfile->release();
            screens.pendingProfile = new Profil(defaultProfileName());
            screens.pendingProfile->setShowTutorials(true);
            setTutorialCheckboxes(true);
            Profil *created = screens.pendingProfile;
            // Cleared without a release, because the profile is handed to the manager on the next
            // line.
            screens.pendingProfile = nullptr;
            profileManager->addProfil(created);
            profileManager->setActiveProfil(created);
            profileManager->save();
            menuManager->activateMenu(L"HAUPTMENU", kMenuOwnSpeed);
            firstProfileRequired = false;
        }
    } else if (name == L"NP_CancelButton") {
        // While the first profile is still to be made there is none to go back to, so cancelling
        // is ignored.
        if (firstProfileRequired)
            return;
        if (screens.pendingProfile)
            screens.pendingProfile->release();
        screens.pendingProfile = nullptr;
        SolTutorialManager::getInstance().setProfil(nullptr);
        menuManager->activateMenu(L"PROFILMENU", kMenuOwnSpeed);
    } else if (name == L"NP_OKButton") {
        confirmNewProfile();
    } else if (name == L"O_UPDATE") {
        const std::wstring &page = Vel3D::AppInfo::getInstance().getUpdatePage();
        // The page is passed to the system's opener, which could also start files or programs;
        // anything that does not begin with one of these two prefixes, an empty text included, is
        // not opened. The comparison is case-sensitive.
        if (page.starts_with(L"http://") || page.starts_with(L"https://"))
            platform::shellOpen(platform::utf16ToUtf8(page));
    } else if (name == L"O_Back") {
        leaveOptions();
    } else if (name == L"ResetStory") {
        if (active)
            active->clearStoryTutorials();
    } else if (name == L"H_ResetTut") {
        if (active)
            active->clearTutorials();
    } else if (name == L"H_Exit") {
        engine->quit(0);
    } else if (name == L"US_OK" || name == L"US_CANCEL") {
        device->confirmModeChange(name == L"US_OK");
        if (const Vel3D::D3DInitParams *params = device->getInitParams()) {
            // Asked from the device after either answer, since the mode now in use may differ from
            // the one last chosen. Both indices are set alike, so leaveOptions sees no pending
            // mode change.
            const int index = device->findDisplayMode(params->desiredMode);
            displayModes.currentModeIndex = index;
            displayModes.chosenModeIndex = static_cast<unsigned>(index);
        }
    } else if (name == L"A_BACK" || name == L"A_NEXT") {
        leaveResults();
    } else if (name == L"I_Undo_Start") {
        // The sign gives the direction: the undo buttons pass negative steps and the redo buttons
        // positive ones. The names list the achievements to count if something moves.
        undoOnTable(-536870912, {L"UNDO_USED", L"UNDOSTART_USED"});
    } else if (name == L"I_Undo_Step") {
        undoOnTable(-1, {L"UNDO_USED"});
    } else if (name == L"I_Redo_Step") {
        undoOnTable(1, {L"UNDO_USED", L"REDO_USED"});
    } else if (name == L"I_Redo_End") {
        undoOnTable(536870911, {L"UNDO_USED", L"REDOEND_USED"});
    } else if (name == L"I_Load") {
        catalogue.loadQuickSave();
    } else if (name == L"I_Save") {
        catalogue.saveQuickSave();
        profileManager->save();
    } else if (name == L"I_Shuffle") {
        cardTable->shuffle();
        // Without a style there is no sound to look up, but the shuffle still counts.
        if (const GameStyle *style = StyleManager::getInstance().getGameStyle())
            playSound(style->getSoundName(L"MIX"));
        countAchievement(L"SHUFFLE_USED");
    } else if (name == L"I_TIPP") {
        startTipCooldown();
        cardTable->showTip(false);
        countAchievement(L"TIPP_USED");
    } else if (name == L"LA_CLOSE" || name == L"LA_AuswahlFrame") {
        if (map.levelSelectWindow)
            map.levelSelectWindow->setAnimationGoal(L"AUS", 1.0, false);
    } else if (name == L"I_Shop") {
        // The shop opens in campaign mode; in a free game the button does nothing.
        if (campaignMode)
            menuManager->activateMenu(L"SHOPMENU", kMenuOwnSpeed);
    }
}

// The window supplies both names: its own name finds the texture, and its user id becomes the file
// name. Each failing step returns false before the folder, the status text or a menu is touched,
// so the player sees a result just when the picture has been written.
bool SolitaireGame2::saveWallpaper(GUIWindow &window)
{
    Vel3D::TextureManager *textures = device->getTextureManager();
    Vel3D::Texture2D *texture = textures ? textures->getTexture(window.getName()) : nullptr;
    const std::wstring file = plainFileName(window.getUserId());
    if (!texture || file.empty())
        return false;
    platform::Image image;
    if (!readTexture(*texture, image))
        return false;
    const std::wstring folder = Vel3D::AppInfo::getInstance().getSavePath();
    const std::wstring path = folder + L"\\" + file + L".png";
    // The path is put together with a backslash and has to be turned into the platform's own form
    // before writing; no result here means that it could not be resolved.
    const auto native = platform::PathResolver::getInstance().resolveForWriting(path);
    if (!native || !platform::writePngFile(image, *native))
        return false;
    // Opens the folder that holds the picture, not the picture itself.
    platform::shellOpen(platform::nativePath(folder));
    // The status names the file as the player's own file manager shows it;
    // it stays hidden until there is a file to name.
    if (Vel3D::GUILabel *status = labelOf(guiSystem->findWindow(L"EWS_STATUS"))) {
        const std::wstring shown = platform::utf8ToUtf16(*native);
        if (fillLabelPattern(engine->getLanguageManager(), *status, {Vel3D::FormatArg(shown)}))
            status->getOptions().VISIBLE = true;
    }
    // A menu file without this menu leaves the player on the current screen, and the wallpaper
    // still counts as saved.
    if (menuManager->findMenu(L"EXTRASMENUW_SAVED"))
        menuManager->activateMenu(L"EXTRASMENUW_SAVED", kMenuOwnSpeed);
    return true;
}

// Turns the pending profile into a real one: settle its name, fill it, hand it to the manager,
// make it active, carry over the tutorial choice and save. Up to the hand-over,
// screens.pendingProfile owns it.
void SolitaireGame2::confirmNewProfile()
{
    auto *label = dynamic_cast<Vel3D::GUILabel *>(guiSystem->findWindow(L"NP_ProfilName_LABEL"));
    if (!screens.pendingProfile || !label)
        return;
    const std::wstring typed = label->getText();
    // A name already in use leaves everything as it is, so the entry screen stays open for another
    // try.
    if (profileManager->findProfil(typed))
        return;
    const Vel3D::Text *hint = languageText(engine->getLanguageManager(), L"NEUES_PROFIL");
    // An untouched field still holds its hint text; that counts as empty, so the hint does not
    // become the profile's name.
    const bool isHint = hint && typed == hint->getString();
    const std::wstring name = typed.empty() || isHint ? defaultProfileName() : typed;

    Profil *profile = screens.pendingProfile;
    profile->setName(name);
    profile->syncKampagne(map.chapterLevelWindows);
    if (name == L"ZOBKU")
        profile->openAllKampagne();
    profileManager->addProfil(profile);
    // Cleared without a release, as the manager has taken the profile over; a later cancel would
    // otherwise release it.
    screens.pendingProfile = nullptr;
    profileManager->setActiveProfil(profile);
    SolTutorialManager::getInstance().setProfil(nullptr);
    // Box 2 is the one whose state decides here. The choice is stored in the profile and then
    // copied to the other two boxes so that all three agree.
    if (Vel3D::GUICheckbox *box = decorations.tutorialCheckboxes[2]; box && box->getButton()) {
        const bool show = box->getButton()->isChecked();
        profile->setShowTutorials(show);
        // Stays set while the boxes are changed, marking these changes as the program's own and
        // not the player's.
        settingTutorialCheckboxes = true;
        for (Vel3D::GUICheckbox *other : {decorations.tutorialCheckboxes[0], decorations.tutorialCheckboxes[1]})
            if (other && other->getButton())
                other->getButton()->setChecked(show);
        settingTutorialCheckboxes = false;
    }
    profileManager->save();
    // firstProfileRequired chooses the target menu, so it may be cleared only after this call.
    menuManager->activateMenu(firstProfileRequired ? L"HAUPTMENU" : L"PROFILMENU", kMenuOwnSpeed);
    firstProfileRequired = false;
}

// Leaves the menus first and applies the display settings afterwards, so the screen behind the
// options is already active when the mode changes.
void SolitaireGame2::leaveOptions()
{
    // Steps back until a menu outside the options group is reached. From a history of main menu,
    // options, warning, options it goes through warning and options and stops at the main menu.
    for (;;) {
        // At the start of the history there is nothing left to step to; without this test and the
        // one on the result, the loop might not end.
        if (!menuManager->peekHistory(-1) || menuManager->getHistoryIndex() <= 0)
            break;
        Vel3D::GUIMenuN *reached = menuManager->stepHistory(-1, kMenuOwnSpeed);
        if (!reached)
            break;
        const std::wstring &name = reached->getName();
        if (name != L"USE_SETTINGS_MENU" && name != L"WARNINGMENU" && name != L"OPTIONENMENU")
            break;
    }
    // The chosen index is unsigned and the current one signed. An index of -1 stored as unsigned
    // turns back into -1 here, so it compares equal, while the size test below keeps it from
    // reaching the list.
    const int chosen = static_cast<int>(displayModes.chosenModeIndex);
    const bool modeChanged = chosen != displayModes.currentModeIndex;
    if (!modeChanged && displayModes.fullscreenChosen == displayModes.fullscreenActive)
        return;
    // A mode index outside the offered list changes nothing.
    if (displayModes.chosenModeIndex >= displayModes.modes.size())
        return;
    // Updated before the switch, so that leaving the options again without a new choice does not
    // change the mode a second time.
    displayModes.fullscreenActive = displayModes.fullscreenChosen;
    device->changeDisplayMode(displayModes.modes[displayModes.chosenModeIndex],
                              displayModes.fullscreenChosen ? 1 : 0, false, displayModes.confirmModeChange);
    if (const Vel3D::D3DInitParams *params = device->getInitParams()) {
        // Read back from the device rather than taken from the choice, so the next comparison
        // starts from the mode the device reports.
        const int index = device->findDisplayMode(params->desiredMode);
        displayModes.currentModeIndex = index;
        displayModes.chosenModeIndex = static_cast<unsigned>(index);
    }
}

void SolitaireGame2::leaveResults()
{
    // Saved before any branch, so the result is kept whichever screen or level follows.
    profileManager->save();
    if (!campaignMode) {
        menuManager->activateMenu(L"FREIESSPIELMENU", kMenuOwnSpeed);
        return;
    }
    // An abandoned game does not lead on, even when a next level is open.
    if (screens.gameAbandoned || !screens.nextLevelOpened) {
        menuManager->activateMenu(L"LEVELAUSWAHLMENU", kMenuOwnSpeed);
        return;
    }
    // Result 1 needs the in-game menu brought up if it is not active yet, 2 needs nothing more
    // from here, and any other value falls back to the level choice so the player is not left on
    // the results.
    switch (startCampaignLevel(screens.nextChapter, screens.nextLevel, true)) {
    case 1:
        if (!isMenuActive(L"INGAMEMENU"))
            menuManager->activateMenu(L"INGAMEMENU", kMenuOwnSpeed);
        break;
    case 2:
        break;
    default:
        menuManager->activateMenu(L"LEVELAUSWAHLMENU", kMenuOwnSpeed);
        break;
    }
}

void SolitaireGame2::undoOnTable(std::int32_t steps, std::initializer_list<const wchar_t *> counted)
{
    // A result of 0 means the table did not change, for instance with nothing left to undo; then
    // there is neither a sound nor a count.
    if (cardTable->undo(steps, false, false) == 0)
        return;
    if (const GameStyle *style = StyleManager::getInstance().getGameStyle())
        playSound(style->getSoundName(L"UNDO"));
    // Counted once per click, however many steps were taken back.
    for (const wchar_t *name : counted)
        countAchievement(name);
}

void SolitaireGame2::countAchievement(const wchar_t *name)
{
    // The progress is stored as a float and grows by one for each use; a name without an
    // achievement is passed over.
    if (Achivement *achievement = achievements->find(name))
        achievement->setValue(achievement->getValue() + 1.0f);
}

// Shared by the reset of one variant and the reset of all. It does not save; both callers do that
// once at the end, after their screens are refreshed.
void SolitaireGame2::resetVariantRecords(SolVariant &variant)
{
    if (Statistik *statistik = variant.getStatistik())
        statistik->reset();
    // The chosen highscore may be one of the entries released here.
    screens.selectedHighscore = nullptr;
    variant.getHighscores().clear();
}

} // namespace Solitaire
