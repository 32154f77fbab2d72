// The screens as they open and close, on a small screen file of their own:
// the profile the start menu leads to, the pause, the help windows' single
// connections, the level-select window, the shop's numbers, the music's
// kind, the options' mode, the version and the wallpaper folder.
#include "game/app/ScreenFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "platform/window/Shell.h"

#include <string>
#include <vector>

namespace gamemenustest {

namespace {

using gametest::parse;
using Vel3D::GUIWindow;

// The music's requests, watched.
class MusicWatchingGame : public Solitaire::SolitaireGame2 {
public:
    std::vector<bool> musicCalls;
    void playMusic(bool restart) override { musicCalls.push_back(restart); }
};

const wchar_t *kScreen = LR"(<GUI>
<WINDOW NAME="SCREEN">
 <WINDOW NAME="P_BUTTONS">
  <WINDOW NAME="P_NEUSTART"><WINDOW_PARAMS>
   <ANIMATION_GOAL NAME="ST"><OPTIONS VISIBLE="1"/></ANIMATION_GOAL>
   <ANIMATION_GOAL NAME="FG"><OPTIONS VISIBLE="0"/></ANIMATION_GOAL></WINDOW_PARAMS></WINDOW>
 </WINDOW>
 <WINDOW NAME="LA_LEVELAUSWAHL"><WINDOW_PARAMS>
  <ANIMATION_GOAL NAME="AN"><OPTIONS VISIBLE="1"/></ANIMATION_GOAL>
  <ANIMATION_GOAL NAME="AUS"><OPTIONS VISIBLE="0"/></ANIMATION_GOAL></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="T_TutorialBaseFrame"/>
 <WINDOW NAME="T_HELP_SCROLL" TYPE="SCROLLPANEL"/>
 <WINDOW NAME="T_HELP_TEXT" TYPE="LABEL"/>
 <WINDOW NAME="S_MONEY" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="S_MONEY"/></WINDOW>
 <WINDOW NAME="C_Version" TYPE="LABEL"/>
 <WINDOW NAME="PF_Message" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="PROFILFEHLER"/></WINDOW>
 <WINDOW NAME="AufloesungSlider" TYPE="SLIDER"/>
 <WINDOW NAME="BUILDING_0"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="200"/><SIZE X_OFF="40" Y_OFF="20"/>
  </GUIRECT></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="BUILDING_1"/>
</WINDOW>
</GUI>)";

const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="STARTMENU" MENU_ID="1"/>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="PROFILMENU" MENU_ID="1"/>
 <GUIMENU NAME="PROFILFEHLERMENU" MENU_ID="1"/>
 <GUIMENU NAME="NEUESPROFIL" MENU_ID="1"/>
 <GUIMENU NAME="PAUSEMENU" MENU_ID="1"/>
 <GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="TUTORIALMENU" MENU_ID="1"/>
 <GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/>
 <GUIMENU NAME="SHOPMENU" MENU_ID="1"/>
 <GUIMENU NAME="OPTIONENMENU" MENU_ID="1"/>
 <GUIMENU NAME="CREDITSMENU" MENU_ID="1"/>
 <GUIMENU NAME="WALLPAPER_FOLDER" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="S_MONEY" LANG="ENG"> "|Credit: %s|" </TEXT>
 <TEXT NAME="S_MONEY" LANG="FRE"> "|Crédit : %s|" </TEXT>
 <TEXT NAME="VERSION" LANG="ENG"> "|Version %d.%d|" </TEXT>
 <TEXT NAME="PROFILFEHLER" LANG="ENG"> "|Kept at %s.|" </TEXT>
 <TEXT NAME="VERSION" LANG="FRE"> "|Version %d.%d|" </TEXT>
</TEXTE>)";

class Menus : public gametest::ScreenGame {
protected:
    void start()
    {
        auto watching = std::make_unique<MusicWatchingGame>();
        watcher = watching.get();
        startWith(std::move(watching), kTexts, kScreen, kMenus);
        game->setupGui();
    }
    static std::wstring heading(GUIWindow &window)
    {
        Vel3D::GUIAnimationsGoal goal;
        return window.getCurrentGoal(goal).NAME;
    }

    MusicWatchingGame *watcher = nullptr;
};

// Leaving the start menu opens the screen the profiles call for; an active
// profile is stored back before it is taken up again, so what it played
// since it was activated stays.
TEST_F(Menus, TheStartMenuLeadsWhereTheProfilesSay)
{
    start();
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();

    open(L"STARTMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(active(), L"NEUESPROFIL") << "no profile: a new one";
    EXPECT_FALSE(Solitaire::SolTutorialManager::getInstance().isShowing()) << "no tutorial before the player reacts";

    auto *anna = new Solitaire::Profil(L"Anna");
    profiles.addProfil(anna);
    profiles.setActiveProfil(nullptr);
    open(L"STARTMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(active(), L"PROFILMENU") << "profiles, none active: the list";

    profiles.setActiveProfil(anna);
    ASSERT_TRUE(anna->isActive());
    Solitaire::StatistikManager::getInstance().incStarted();
    Solitaire::StatistikManager::getInstance().incWon();
    open(L"STARTMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(active(), L"HAUPTMENU") << "an active profile: the main menu";
    EXPECT_TRUE(anna->isActive());
    const Solitaire::Statistik *overall = Solitaire::StatistikManager::getInstance().getDefault();
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->won, 1u) << "the won game survives the new activation";
}

// A damaged profile file found at the start is reported once the start
// menu is left, over the screen it leads to, which its OK returns to.
TEST_F(Menus, ADamagedProfileFileIsReportedOverTheNextScreen)
{
    start();
    Solitaire::ProfileManager::getInstance().signalFileDamaged.emit(L"/home/anna/profile.prf.damaged-1");
    open(L"STARTMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(active(), L"PROFILFEHLERMENU");
    EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"PF_Message"))->getText(),
              L"Kept at /home/anna/profile.prf.damaged-1.");
    menus().stepHistory(-1, -1.0);
    EXPECT_EQ(active(), L"NEUESPROFIL");
    open(L"STARTMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(active(), L"NEUESPROFIL") << "told once";
}

// The pause menu holds the game clock exactly while it is open, also when
// it opens over itself; its buttons show the free game's set.
TEST_F(Menus, ThePauseHoldsTheClockWhileOpen)
{
    start();
    const Vel3D::PerfTimer &timer = engine->getTimer();
    open(L"INGAMEMENU");
    open(L"PAUSEMENU");
    EXPECT_TRUE(timer.getPauseMask() & 2u);
    EXPECT_FALSE(window(L"P_NEUSTART")->getOptions().VISIBLE) << "the free game's buttons";
    game->onMenuChanged(*menus().getActiveMenu(), menus().getActiveMenu());
    EXPECT_TRUE(timer.getPauseMask() & 2u) << "pause over pause ends paused";
    open(L"INGAMEMENU");
    EXPECT_FALSE(timer.getPauseMask() & 2u);
}

// Opening the tutorial menu again never doubles the help windows'
// connections.
TEST_F(Menus, TheTutorialMenuConnectsItsWindowsOnce)
{
    start();
    open(L"TUTORIALMENU");
    open(L"HAUPTMENU");
    open(L"TUTORIALMENU");
    EXPECT_EQ(window(L"T_HELP_SCROLL")->signalGoalReached.connection_count(), 1u);
    EXPECT_EQ(window(L"T_TutorialBaseFrame")->signalGoalReached.connection_count(), 1u);
    EXPECT_EQ(window(L"T_HELP_TEXT")->signalRectChanged.connection_count(), 1u);
    EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"T_HELP_TEXT"))->signalTextChanged.connection_count(), 1u);
}

// The level-select window stays over a tutorial and fades out when another
// screen opens.
TEST_F(Menus, TheLevelSelectWindowFadesOnlyForAnotherScreen)
{
    start();
    GUIWindow &levels = *window(L"LA_LEVELAUSWAHL");
    levels.jumpToGoal(L"AN");
    open(L"LEVELAUSWAHLMENU");
    open(L"TUTORIALMENU");
    EXPECT_EQ(heading(levels), L"AN");
    open(L"LEVELAUSWAHLMENU");
    open(L"HAUPTMENU");
    EXPECT_EQ(heading(levels), L"AUS");
}

// The shop shows the whole credit with the language's thousands separator.
TEST_F(Menus, TheShopShowsTheCreditInTheLanguagesDigits)
{
    start();
    Solitaire::Kartenmanager::getInstance().setCredit(1234.9f, true);
    struct Case {
        const wchar_t *language;
        const wchar_t *expected;
    };
    const Case cases[] = {{L"ENG", L"Credit: 1.234"}, {L"FRE", L"Crédit : 1 234"}};
    for (const Case &c : cases) {
        const std::wstring language = c.language;
        engine->getLanguageManager().finishLoad(&language);
        open(L"HAUPTMENU");
        open(L"SHOPMENU");
        EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"S_MONEY"))->getText(), c.expected);
    }
}

// A change of the screen's kind asks for its music once; the level select
// and the game ask for their track from the start.
TEST_F(Menus, EachChangeOfMusicKindAsksOnce)
{
    start();
    for (const wchar_t *menu : {L"HAUPTMENU", L"LEVELAUSWAHLMENU", L"TUTORIALMENU", L"HAUPTMENU", L"OPTIONENMENU",
                                L"INGAMEMENU", L"PAUSEMENU", L"INGAMEMENU"})
        open(menu);
    EXPECT_EQ(watcher->musicCalls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(game->getMusic().kind, 2);
}

// The options show the mode in effect, not one chosen and never applied;
// the credits show the program's version.
TEST_F(Menus, OptionsAndCreditsShowWhatIsInEffect)
{
    start();
    auto *slider = dynamic_cast<Vel3D::GUISlider *>(window(L"AufloesungSlider"));
    ASSERT_NE(slider, nullptr);
    slider->setRange(0.0f, 10.0f);
    const float inEffect = static_cast<float>(game->getDisplayModes().currentModeIndex);
    open(L"OPTIONENMENU");
    slider->setValue(inEffect + 1.0f);
    open(L"HAUPTMENU");
    open(L"OPTIONENMENU");
    EXPECT_EQ(slider->getValue(), inEffect);

    open(L"CREDITSMENU");
    EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"C_Version"))->getText(), L"Version 0.1");
}

// Leaving the wallpaper menu opens the wallpaper folder with the folder as
// the one argument of the desktop's opener.
TEST_F(Menus, TheWallpaperMenuOpensItsFolder)
{
    start();
    std::vector<std::string> opened;
    platform::setShellOpener([&opened](const std::string &target) {
        opened.push_back(target);
        return true;
    });
    open(L"WALLPAPER_FOLDER");
    open(L"HAUPTMENU");
    platform::setShellOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/Wallpapers")) << opened[0];
}

// A campaign building revealed for the first time pulses and bursts its
// own effect from its centre, once: the slot leaves the building's signal.
TEST_F(Menus, ARevealedBuildingBurstsItsOwnEffectOnce)
{
    start();
    Solitaire::PartikelManager::destroyInstance();
    Solitaire::PartikelManager::getInstance().load(parse(
        LR"(<PARTIKELDATEI><PARTIKEL_VORLAGE NAME="DOT" LIFETIME="1"/>
            <EMITTER_VORLAGE NAME="BUILDING_0_END" LIFETIME="1" PPS="10"><PARTIKEL> "|DOT|" </PARTIKEL>
            </EMITTER_VORLAGE></PARTIKELDATEI>)"));
    for (const wchar_t *name : {L"BUILDING_0", L"BUILDING_1"}) {
        GUIWindow &building = *window(name);
        building.updateLayout();
        building.signalGoalReached.connect(game.get(), &Solitaire::SolitaireGame2::onCampaignGoalReached);
        building.jumpToGoal(L"AN");
        building.jumpToGoal(L"AN");
        EXPECT_EQ(building.signalGoalReached.connection_count(), 0u) << "once";
    }
    const std::vector<Solitaire::SolPartikelEmitter *> &running =
        Solitaire::PartikelManager::getInstance().getRunningEmitters();
    ASSERT_EQ(running.size(), 1u) << "only the building with an effect of its own";
    EXPECT_EQ(running[0]->getAttachedWindow(), window(L"BUILDING_0"));
    EXPECT_EQ(game->getMap().campaignWindowPulses[0].timeLeft, 6.0f);
    EXPECT_EQ(game->getMap().campaignWindowPulses[1].timeLeft, 6.0f);
    Solitaire::PartikelManager::destroyInstance();
}

} // namespace

} // namespace gamemenustest
