// The screens as they open and close: the menu file's links switch menus by
// themselves; the game hears of each switch and prepares the screen that
// opens (its tutorials, its music, its windows) and tidies up after the one
// that closes. Also the active profile's change and the slots that run when
// a screen's panel has finished blending in.
//
// A window, label, slider, scroll panel or text that does not exist skips
// exactly the step that needs it. Every connection to a window's signal
// first takes the game off that signal, so opening a screen again never
// doubles a connection.
#include "game/app/SolitaireGame2.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUIHiddenPictures.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundVariable.h"
#include "game/app/FormatNumber.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/window/Shell.h"

#include <cmath>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

// A menu activated at its own speed.
using Vel3D::kMenuOwnSpeed;

// The screen's tutorial: the in-game, variant-statistics and results
// screens have one for the campaign and one for the free game.
std::wstring screenTutorial(const std::wstring &menu, bool campaign)
{
    // The names are compared whole, and the suffix goes on the menu's own name: INGAMEMENU becomes
    // INGAMEMENU_STORY in the campaign and INGAMEMENU_FG in the free game.
    for (const wchar_t *split : {L"INGAMEMENU", L"STATISTIKENGAMEMENU", L"AUSWERTUNGMENU"})
        if (menu == split)
            return menu + (campaign ? L"_STORY" : L"_FG");
    // Every other screen has one tutorial for both modes, found under the menu's unchanged name.
    return menu;
}

Vel3D::GUIScrollPanel *findScrollPanel(const Vel3D::GUISystem &gui, const wchar_t *name)
{
    // The cast gives null for a missing window as well as for a window of another type, so callers
    // need a single test.
    return dynamic_cast<Vel3D::GUIScrollPanel *>(gui.findWindow(name));
}

} // namespace

// Runs on every menu switch, in a fixed order: the screen being left may end the work early by
// opening another one, then come the tutorials, then prepareScreen, and the music last, because
// prepareScreen is what sets the wanted kind.
void SolitaireGame2::onMenuChanged(Vel3D::GUIMenuN &menu, Vel3D::GUIMenuN *previous)
{
    const std::wstring &name = menu.getName();
    // Without a previous menu this is an empty string, so each comparison with a menu name below
    // simply fails and needs no null test.
    const std::wstring before = previous ? previous->getName() : std::wstring();

    // 1. Leaving a menu.
    if (previous) {
        // leaveStartMenu chooses the next screen itself, so nothing is prepared here for the menu
        // the link named.
        if (before == L"STARTMENU") {
            leaveStartMenu();
            return;
        }
        // This menu works as a command rather than a screen: leaving it opens the Wallpapers
        // folder under the working directory in the system shell, and the switch then causes no
        // tutorial, preparation or music change.
        if (before == L"WALLPAPER_FOLDER") {
            const std::wstring folder = Vel3D::AppInfo::getInstance().getWorkingDirectory() + L"\\Wallpapers";
            platform::shellOpen(platform::nativePath(folder));
            return;
        }
        // Leaving the story's screen (Escape) while a part plays ends the
        // part as its skip button does, rather than leaving it running
        // unseen; when its end opened another screen, that screen is set up.
        if (before == L"TUTORIALMENU" && name != L"TUTORIALMENU" && map.runningStoryPart) {
            // The part is ended first and the game's own follow-up runs second. That follow-up may
            // activate another menu; when the menu this call was made for is no longer active,
            // going on would prepare a screen that is not showing.
            map.runningStoryPart->finish();
            finishStoryPart();
            if (!isMenuActive(name))
                return;
        }
        // Asked only after the story branch, so it sees whatever tutorial is still showing once a
        // story part has ended.
        if (before == L"TUTORIALMENU" && name != L"TUTORIALMENU" && SolTutorialManager::getInstance().isShowing())
            SolTutorialManager::getInstance().closeTutorial();
    }

    // 2.
    const int kindBefore = music.kind;

    // 3. The menu tutorials.
    if (!menuTutorialsSuppressed) {
        // The flag tested above is raised by leaveStartMenu when the very first profile has to be
        // created, which keeps both of these tutorials away from that screen.
        SolTutorialManager &tutorials = SolTutorialManager::getInstance();
        tutorials.showTutorial(L"TUTORIALMENU", false, false, 0.0f, 0.0f);
        tutorials.showTutorial(screenTutorial(name, campaignMode), false, false, 0.0f, 0.0f);
    }

    // 4. Opening and closing.
    prepareScreen(name, before, previous != nullptr);

    // 5. The music follows the kind of screen.
    if (music.kind != kindBefore) {
        // Music changes only when the kind differs from the one before prepareScreen. Going from
        // OPTIONENMENU to HAUPTMENU keeps kind 0 and the music runs on; going from the map to
        // HAUPTMENU turns 1 into 0 and plays. The restart wish is cleared here once it has been
        // used, so a wish raised without a change of kind stays up.
        playMusic(music.restart);
        music.restart = false;
    }

    // 6. The shop's labels.
    if (name == L"SHOPMENU")
        fillShopLabels();
}

// Only keeps the copy's name; leaveStartMenu reports it over the first screen after the title and
// then forgets it.
void SolitaireGame2::onProfileFileDamaged(const std::wstring &copy) { screens.damagedProfileCopy = copy; }

// Picks the screen after the title by what the profile manager holds: an active profile leads to
// the main menu, stored profiles without an active one lead to the profile list, and no profile at
// all forces the creation of one.
void SolitaireGame2::leaveStartMenu()
{
    if (const Vel3D::GUIMenuN *title = menuManager->findMenu(L"STARTMENU"))
        for (GUIWindow *window : title->getLinkedWindows()) {
            // The slot is set before any menu is activated below, so a title window that reaches
            // its goal during the change already finds it.
            window->signalGoalReached.disconnect(this);
            window->signalGoalReached.connect(this, &SolitaireGame2::onTitleGoalReached);
        }
    // The manager can name an active profile that has not been activated yet. Then null is passed
    // as the previous one, and the progress bars, which do not show this profile's values yet, are
    // not written into it.
    if (Profil *active = profileManager->getActiveProfil()) {
        // An active profile (back at the start menu after play) is stored
        // back first, so activating it again never reloads older data.
        onActiveProfileChanged(active->isActive() ? active : nullptr, active);
        menuManager->activateMenu(L"HAUPTMENU", kMenuOwnSpeed);
    } else if (profileManager->getProfilCount() > 0) {
        menuManager->activateMenu(L"PROFILMENU", kMenuOwnSpeed);
    } else {
        // Both flags must be up before startNewProfile, because it activates NEUESPROFIL and
        // onMenuChanged reads the suppression during that switch.
        firstProfileRequired = true;
        menuTutorialsSuppressed = true;
        startNewProfile();
    }
    // A damaged profile file is reported over the screen just opened; its
    // OK steps back to that screen.
    if (!screens.damagedProfileCopy.empty() && menuManager->findMenu(L"PROFILFEHLERMENU")) {
        // The text is filled in before the stored name is cleared, and the name is cleared before
        // the menu opens, so one damaged file is reported once. Without a PROFILFEHLERMENU the
        // name is kept.
        if (Vel3D::GUILabel *message = labelOf(guiSystem->findWindow(L"PF_Message")))
            fillLabelPattern(engine->getLanguageManager(), *message, {Vel3D::FormatArg(screens.damagedProfileCopy)});
        screens.damagedProfileCopy.clear();
        menuManager->activateMenu(L"PROFILFEHLERMENU", kMenuOwnSpeed);
    }
}

// A title window reaches a goal when it appears as well as when it goes. The VISIBLE option tells
// the two apart, and only a window that is now hidden gives up its pictures.
void SolitaireGame2::onTitleGoalReached(GUIWindow &window, Vel3D::GUIAnimationsGoal &)
{
    // The title gone, its pictures leave the device at once rather than at
    // their suspension time: the splash (3 MB) shows only on the loading
    // screen and the title, and a return to the title reads it again.
    if (!window.getOptions().VISIBLE)
        Vel3D::suspendHiddenPictures(window, guiSystem->getWindows());
}

// The blocks are separate tests, not a chain, as one switch can concern both the closing and the
// opening screen. From PAUSEMENU back to INGAMEMENU, the first releases the timer and a later one
// sets up the card table. New blocks must not assume that they run alone.
void SolitaireGame2::prepareScreen(const std::wstring &name, const std::wstring &before, bool)
{
    Vel3D::GUISystem &gui = *guiSystem;
    // Kind 0 is asked for by the menus, 1 by the map and 2 by the card table. A screen that does
    // not call this, such as PAUSEMENU or TUTORIALMENU, keeps the music of the screen before it.
    // Passing false for restart does not withdraw a wish already raised.
    auto setKind = [this](int kind, bool restart) {
        music.kind = kind;
        if (restart)
            music.restart = true;
    };

    if (name == L"STARTMENU")
        setKind(0, true);
    // A search within the name, not a comparison, so every menu whose name contains this text
    // builds the achievements screen.
    if (name.find(L"ACHIVEMENTS_MENU") != std::wstring::npos) {
        setKind(0, false);
        buildAchievementsScreen();
    }
    if (name == L"TUTORIALMENU") {
        for (const wchar_t *scroll : {L"T_HELP_SCROLL", L"T_SOLITAIREHELP_SCROLL", L"T_TutorialBaseFrame"})
            if (GUIWindow *window = gui.findWindow(scroll)) {
                // All three windows share one slot, which resets both help panels whichever of the
                // windows arrives.
                window->signalGoalReached.disconnect(this);
                window->signalGoalReached.connect(this, &SolitaireGame2::onHelpScrollGoalReached);
            }
        for (const wchar_t *text : {L"T_HELP_TEXT", L"T_SOLITAIREHELP_TEXT"})
            if (auto *label = dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(text))) {
                label->signalRectChanged.disconnect(this);
                label->signalRectChanged.connect(this, &SolitaireGame2::onHelpTextResized);
                label->signalTextChanged.disconnect(this);
                label->signalTextChanged.connect(this, &SolitaireGame2::onHelpTextChanged);
                // The signal reports only later changes, so the slot is called once by hand to fit
                // the layout to the size the label already has.
                onHelpTextResized(*label);
            }
        hideAchievementPopup();
        // The screen under a tutorial stays in sight; outside the card table
        // (whose tutorials let the player play on) a shield takes its clicks.
        if (before != L"TUTORIALMENU")
            if (GUIWindow *shield = gui.findWindow(L"T_SHIELD")) {
                // The shield is chosen only on entry from another kind of screen. When one
                // tutorial follows another, the first choice stands.
                const Vel3D::GUIMenuN *table = menuManager->findMenu(L"INGAMEMENU");
                shield->jumpToGoal(table && table->isActive() ? L"AUS" : L"AN");
            }
    }
    if (name == L"HAUPTMENU")
        setKind(0, false);
    // Tied to leaving the pause menu rather than to a button, so the timer runs again whichever
    // screen comes next.
    if (before == L"PAUSEMENU")
        engine->getTimer().setPaused(1, false);
    if (name == L"PAUSEMENU") {
        engine->getTimer().setPaused(1, true);
        if (GUIWindow *buttons = gui.findWindow(L"P_BUTTONS")) {
            std::vector<GUIWindow *> children;
            buttons->getChildren(children);
            // The same buttons serve both modes; each child window takes the goal for the campaign
            // (ST) or the free game (FG).
            for (GUIWindow *child : children)
                child->jumpToGoal(campaignMode ? L"ST" : L"FG");
        }
    }
    // Applies to every way out of the card table, the pause menu included. A missing sound system
    // or variable skips it.
    if (before == L"INGAMEMENU")
        if (Vel3DNew::OALSound *sound = engine->getSound())
            if (Vel3DNew::IGlobalSoundVariable *inGame = sound->getGlobalVariable(L"IN_INGAME"))
                inGame->setValue(0.0f);
    if (name == L"INGAMEMENU") {
        setKind(2, true);
        const SolitaireManager &catalogue = SolitaireManager::getInstance();
        const bool story = catalogue.isStory();
        // The buttons know two looks, the background three. In a story game with the alternative
        // background the background goes to ST_ALT while the buttons still go to ST; in the free
        // game both go to FG.
        const wchar_t *goalA = story ? L"ST" : L"FG";
        const wchar_t *goalB = story ? (catalogue.useAlternativeBackground() ? L"ST_ALT" : L"ST") : L"FG";
        if (GUIWindow *background = gui.findWindow(L"I_HG"))
            background->jumpToGoal(goalB);
        for (const wchar_t *button : {L"I_Multiplier", L"I_Shuffle", L"I_Undo_Step", L"I_Redo_Step", L"I_Undo_Start",
                                      L"I_Redo_End", L"I_Load", L"I_Save"})
            if (GUIWindow *window = gui.findWindow(button))
                window->jumpToGoal(goalA);
    }
    if (name == L"STATISTIKENGAMEMENU") {
        if (GUIWindow *frame = gui.findWindow(L"STG_StatistikenGameFrame")) {
            frame->signalGoalReached.disconnect(this);
            frame->signalGoalReached.connect(this, &SolitaireGame2::onStatisticsFrameGoalReached);
        }
        buildVariantStatisticsScreen();
    }
    if (name == L"STATISTIKENMENU")
        showOverallStatistics();
    // Coming from the card table the kind goes from 2 to 0, so onMenuChanged starts the results
    // screen's music with the restart wish set.
    if (name == L"AUSWERTUNGMENU")
        setKind(0, true);
    if (name == L"PROFILMENU") {
        setKind(0, false);
        if (GUIWindow *frame = gui.findWindow(L"P_ProfileMenue")) {
            frame->signalGoalReached.disconnect(this);
            frame->signalGoalReached.connect(this, &SolitaireGame2::onProfileMenuGoalReached);
        }
    }
    if (name == L"NEUESPROFIL")
        setKind(0, false);
    if (name == L"OPTIONENMENU") {
        setKind(0, false);
        // Set on every opening, so the slider shows the current mode again and not a position left
        // from an earlier visit.
        if (auto *slider = dynamic_cast<Vel3D::GUISlider *>(gui.findWindow(L"AufloesungSlider")))
            slider->setValue(static_cast<float>(displayModes.currentModeIndex));
        if (GUIWindow *frame = gui.findWindow(L"O_OptionenFrame")) {
            frame->signalGoalReached.disconnect(this);
            frame->signalGoalReached.connect(this, &SolitaireGame2::onOptionsFrameGoalReached);
        }
    }
    if (name == L"HILFEMENU") {
        setKind(0, false);
        if (GUIWindow *label = gui.findWindow(L"H_HilfeLabel")) {
            label->signalRectChanged.disconnect(this);
            label->signalRectChanged.connect(this, &SolitaireGame2::onHelpLabelResized);
            // Called once by hand for the same reason as the tutorial texts: the label may already
            // have its final size and send no signal.
            onHelpLabelResized(*label);
        }
        if (GUIWindow *frame = gui.findWindow(L"H_Hilfemenue")) {
            frame->signalGoalReached.disconnect(this);
            frame->signalGoalReached.connect(this, &SolitaireGame2::onHelpMenuGoalReached);
        }
        // Help opens at its first section and page each time, not where the player last left it.
        int section = 0;
        int page = 0;
        showHelpPage(section, page);
    }
    if (name == L"CREDITSMENU") {
        setKind(0, false);
        if (auto *label = dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(L"C_Version"))) {
            int major = 0, minor = 0, build = 0, revision = 0;
            Vel3D::AppInfo::getInstance().getFileVersion(major, minor, build, revision);
            const Vel3D::Text *pattern = languageText(engine->getLanguageManager(), L"VERSION");
            std::wstring text;
            // The 2 is the number of values that follow; build and revision are read but not
            // shown. Without the VERSION text the label is set to an empty string instead of
            // keeping its old content.
            if (pattern)
                pattern->format(text, 2, major, minor);
            label->setText(text);
        }
    }
    if (name == L"FREIESSPIELMENU") {
        setKind(0, false);
        SolitaireManager::getInstance().selectFirst();
    }
    if (name == L"LEVELAUSWAHLMENU") {
        setKind(1, true);
        // The order matters: refreshLevelSelect rates the chapters anew and copies the results to
        // the flags, applyChapterFlagGoals shows those copies, and selectFirstOpenLevel reads the
        // fresh chapter results. Run earlier, either of the last two would work with old ones.
        refreshLevelSelect();
        applyChapterFlagGoals();
        selectFirstOpenLevel();
        // The info label names the chapter last played until a level is
        // pointed at.
        int noLevel = -1;
        updateLevelInfo(play.currentChapter, noLevel);
        // Buildings unlocked since the map last showed appear whenever the
        // map opens without a story part, also back from a game.
        if (!startNextStoryPart())
            refreshCampaignWindows();
    }
    // A tutorial opened from the map leaves the map in sight beneath it, so only a switch to some
    // other screen blends the map out.
    if (before == L"LEVELAUSWAHLMENU" && name != L"LEVELAUSWAHLMENU" && name != L"TUTORIALMENU" &&
        map.levelSelectWindow)
        map.levelSelectWindow->setAnimationGoal(L"AUS", 1.0, false);
}

void SolitaireGame2::fillShopLabels()
{
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const GameStyle *style = StyleManager::getInstance().getGameStyle();
    // The known flag separates a real price of 0 from a missing style: a price without a style
    // leaves its label untouched rather than showing 0. The credit is cut toward zero, so 1234.9
    // is shown as 1234 and never rounded up to money the player lacks.
    const struct {
        GUIWindow *window;
        std::int64_t value;
        bool known;
    } labels[] = {
        {shop.moneyLabel, static_cast<std::int64_t>(std::trunc(cardTable->getCredit())), true},
        {shop.jokerPriceLabel, style ? static_cast<std::int64_t>(style->getJokerPrice()) : 0, style != nullptr},
        {shop.wildcardPriceLabel, style ? static_cast<std::int64_t>(style->getWildcardPrice()) : 0, style != nullptr},
    };
    for (const auto &entry : labels) {
        Vel3D::GUILabel *label = labelOf(entry.window);
        if (!label || !entry.known)
            continue;
        const std::wstring number = formatNumber(entry.value, languages.getLanguageName());
        fillLabelPattern(languages, *label, {Vel3D::FormatArg(number)});
    }
}

// Finds the level that blinks on the map: the first one, in chapter and then level order, that is
// unlocked but has no medal yet. With level results 4, 3, 1, 0 in the first open chapter, the
// third level is chosen. The old choice is dropped first, so nothing stays selected when there is
// no profile or no such level.
void SolitaireGame2::selectFirstOpenLevel()
{
    screens.selectedLevelWindow = nullptr;
    screens.levelTooltipText.clear();
    Profil *profile = profileManager->getActiveProfil();
    if (!profile)
        return;
    const auto &chapters = map.chapterLevelWindows;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        Profil::Kapitel *chapter = profile->findKapitel(static_cast<std::int32_t>(c));
        // A chapter with result 0 is still locked, and its levels are passed over whatever they
        // hold.
        if (!chapter || chapter->result < 1)
            continue;
        // Windows and stored levels may differ in number; the shorter list ends the search, so the
        // index is valid for both.
        for (std::size_t l = 0; l < chapters[c].size() && l < chapter->levels.size(); ++l) {
            const Profil::Level *level = chapter->findLevel(static_cast<std::int32_t>(l));
            if (level && level->result == 1) {
                screens.selectedLevelWindow = chapters[c][l];
                // onLevelPreDraw blinks only below zero, so this positive value shows the window
                // at full strength at first. Once negative, the value sets the alpha through
                // levelBlinkAlpha: -0.2 gives 0.5, -0.4 gives 0 and -0.8 gives 1 again.
                map.selectedLevelPulse = 2.0f;
                return;
            }
        }
    }
}

// Hands the game from one profile to another, either of which may be null. Both may also be the
// same object, as leaveStartMenu does: it is then stored, deactivated and activated again, which
// works because the old profile is finished with before the new one is touched.
void SolitaireGame2::onActiveProfileChanged(Profil *previous, Profil *active)
{
    screens.markedProfileEntry = nullptr;
    // The old profile takes its highscores back: none of them stays chosen.
    screens.selectedHighscore = nullptr;
    if (previous) {
        // The bars hold the current progress, so it is written back before the profile is
        // deactivated. A bar's index is also the index of the stored value, and a missing bar
        // leaves its value as it was.
        for (std::size_t i = 0; i < shop.godBars.size(); ++i)
            if (shop.godBars[i])
                previous->setPercentGods(i, shop.godBars[i]->getProgress());
        previous->deactivate();
    }
    if (!active)
        return;
    active->activate();
    // Must come before the scrolling, which reads the marked entry that this call sets.
    markProfileEntries(active);
    if (auto *panel = findScrollPanel(*guiSystem, L"P_ProfilePanel"))
        panel->scrollToWindow(screens.markedProfileEntry, Vel3D::FRect(0.0f, 0.0f, 1.0f, 1.0f));
    if (decorations.tutorialCheckboxes[0] && decorations.tutorialCheckboxes[1] && decorations.tutorialCheckboxes[2])
        setTutorialCheckboxes(active->getShowTutorials());
    // The map is read from the manager's active profile, not from the argument, so the manager
    // must already hold the new profile when this slot runs.
    refreshCampaignWindows();
}

// Restyles every entry, so the one marked before loses its look in the same pass. An entry belongs
// to a profile when its user data is that very pointer; equal names do not count. Without a match
// markedProfileEntry is left alone, which is why onActiveProfileChanged clears it first.
void SolitaireGame2::markProfileEntries(const Profil *active)
{
    for (Vel3D::GUIButton *entry : screens.profileEntries) {
        const bool marked = entry->getUserData() == active;
        if (Vel3D::GUILabel *label = entry->getLabel()) {
            label->setFontStyle(marked ? L"ACTIVE_PROFIL_NORMAL" : L"INACTIVE_PROFIL_NORMAL", 0);
            label->setFontStyle(marked ? L"ACTIVE_PROFIL_MARKED" : L"INACTIVE_PROFIL_MARKED", 1);
            label->setFont(marked ? L"ActiveProfilFont" : L"ProfilFont");
        }
        if (marked)
            screens.markedProfileEntry = entry;
    }
}

void SolitaireGame2::setTutorialCheckboxes(bool checked)
{
    // The flag is up exactly while the game itself sets the boxes, which sets these changes apart
    // from a player's click. Leaving the function before it is lowered would make later clicks
    // look like the game's own.
    settingTutorialCheckboxes = true;
    for (Vel3D::GUICheckbox *checkbox : decorations.tutorialCheckboxes)
        if (checkbox && checkbox->getButton())
            checkbox->getButton()->setChecked(checked);
    settingTutorialCheckboxes = false;
}

// Creates a profile that is only pending: it is held in screens, not handed to the profile manager
// here. A pending one from an earlier, unfinished attempt is released first, since its pointer is
// about to be replaced.
void SolitaireGame2::startNewProfile()
{
    if (screens.pendingProfile)
        screens.pendingProfile->release();
    if (auto *label = dynamic_cast<Vel3D::GUILabel *>(guiSystem->findWindow(L"NP_ProfilName_LABEL")))
        label->setTextId(L"NEUES_PROFIL");
    screens.pendingProfile = new Profil(std::wstring());
    screens.pendingProfile->setShowTutorials(true);
    // The tutorial manager gets the new profile before the menu is activated, because that switch
    // may ask it for the tutorials of NEUESPROFIL.
    SolTutorialManager::getInstance().setProfil(screens.pendingProfile);
    setTutorialCheckboxes(true);
    menuManager->activateMenu(L"NEUESPROFIL", kMenuOwnSpeed);
}

std::wstring SolitaireGame2::defaultProfileName() const
{
    const Vel3D::Text *pattern = languageText(engine->getLanguageManager(), L"PLAYERNAME");
    // Counting starts one past the number of profiles: with three stored, 4 is tried first, and if
    // that name is taken, 5. Names can be taken because profiles may have been removed or named by
    // hand.
    std::size_t n = profileManager->getProfilCount() + 1;
    // Takes n by reference, so each call builds the name from the number as it stands then. The
    // prefix matters only when the PLAYERNAME text is missing.
    auto candidate = [&](const wchar_t *prefix) {
        std::wstring text;
        if (pattern)
            pattern->format(text, 1, static_cast<std::int64_t>(n));
        else
            text.append(prefix).append(std::to_wstring(n));
        return text;
    };
    std::wstring name = candidate(L"Player");
    // Only the number changes from one round to the next when a pattern is used, so the PLAYERNAME
    // text has to contain it for the search to reach a free name.
    while (profileManager->findProfil(name)) {
        ++n;
        name = candidate(L"PLAYER");
    }
    return name;
}

void SolitaireGame2::onHelpMenuGoalReached(GUIWindow &window, Vel3D::GUIAnimationsGoal &)
{
    if (window.getUserId() != L"H_Hilfemenue")
        return;
    // The panel is looked up among this window's children, not in the whole interface, and put
    // back to its top left whenever the frame reaches a goal.
    if (auto *panel = dynamic_cast<Vel3D::GUIScrollPanel *>(window.findChild(L"HILFE_PANEL")))
        panel->setScrollPosition(0.0f, 0.0f);
}

void SolitaireGame2::onStatisticsFrameGoalReached(GUIWindow &, Vel3D::GUIAnimationsGoal &)
{
    if (auto *panel = findScrollPanel(*guiSystem, L"STG_HIGHSCORE_SCROLL")) {
        scrollToStart(*panel);
        panel->updateScrollbars();
    }
}

void SolitaireGame2::onOptionsFrameGoalReached(GUIWindow &, Vel3D::GUIAnimationsGoal &)
{
    if (auto *panel = findScrollPanel(*guiSystem, L"O_OptionsPanel"))
        scrollToStart(*panel);
}

void SolitaireGame2::onProfileMenuGoalReached(GUIWindow &, Vel3D::GUIAnimationsGoal &)
{
    if (auto *panel = findScrollPanel(*guiSystem, L"P_ProfilePanel")) {
        scrollToStart(*panel);
        // Comes after the return to the start, which would otherwise undo it, so the list ends up
        // showing the marked profile.
        panel->scrollToWindow(screens.markedProfileEntry, Vel3D::FRect(0.0f, 0.0f, 1.0f, 1.0f));
    }
}

void SolitaireGame2::onCampaignGoalReached(GUIWindow &window, Vel3D::GUIAnimationsGoal &)
{
    // Works once per connection. refreshCampaignWindows connects it only for a building shown for
    // the first time; if it stayed connected, a later goal such as AUS would start the pulse and
    // the effect again.
    window.signalGoalReached.disconnect(this);
    // Windows and pulses are matched by index, so the loop stops at the shorter list; a building
    // without a pulse entry gets neither pulse nor effect.
    for (std::size_t i = 0; i < map.campaignWindows.size() && i < map.campaignWindowPulses.size(); ++i)
        if (map.campaignWindows[i] == &window) {
            GameMap::Pulse &pulse = map.campaignWindowPulses[i];
            // Time left and duration start equal, so the pulse begins at the start of its run,
            // even if an earlier one was still under way.
            pulse.timeLeft = pulse.duration = 6.0f;
            pulse.amplitude = 0.25f;
            pulse.speed = 6.0f;
            // The window's own "_END" effect bursts from its centre; a
            // window without one starts nothing.
            const Vel3D::FRect r = window.getScreenRect();
            // The middle of the edges, not half the size: a window from 100 to 300 has its centre
            // at 200.
            const D3DXVECTOR2 centre((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
            if (SolPartikelEmitter *effect = PartikelManager::getInstance().spawnAt(window.getName() + L"_END", centre))
                effect->attachToWindow(&window);
            break;
        }
}

void SolitaireGame2::onHelpScrollGoalReached(GUIWindow &, Vel3D::GUIAnimationsGoal &) { resetHelpScroll(); }

// Resets both help panels without asking which one is in view, so neither opens at the position an
// earlier text was left at.
void SolitaireGame2::resetHelpScroll()
{
    for (const wchar_t *name : {L"T_HELP_SCROLL", L"T_SOLITAIREHELP_SCROLL"})
        if (auto *panel = findScrollPanel(*guiSystem, name)) {
            panel->updateScrollbars();
            scrollToStart(*panel);
        }
}

} // namespace Solitaire
