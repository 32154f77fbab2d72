// The buttons' commands, each clicked as the GUI clicks it (the window's
// click signal, which the menu links and the game both hear), on a small
// screen file of their own.
#include "game/app/ScreenFixture.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/graphics/textures/TextureParams.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/progress/Achivement.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolVariant.h"
#include "platform/base/Utf.h"
#include "platform/window/Shell.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gamebuttonstest {

namespace {

using gametest::parse;
using Vel3D::GUIWindow;

const wchar_t *kScreen = LR"(<GUI>
<WINDOW NAME="SCREEN">
 <WINDOW NAME="NP_ProfilName_LABEL" TYPE="LABEL"/>
 <WINDOW NAME="NP_OKButton"/>
 <WINDOW NAME="NP_CancelButton"/>
 <WINDOW NAME="P_NEUButton"/>
 <WINDOW NAME="P_Back"/>
 <WINDOW NAME="P_DELButton"/>
 <WINDOW NAME="O_Back"/>
 <WINDOW NAME="I_Undo_Start"/>
 <WINDOW NAME="H_HELP_S12"/>
 <WINDOW NAME="ST_RESET"/>
 <WINDOW NAME="HSE_DELETE"/>
 <WINDOW NAME="DEMO_WALLPAPER"/>
 <WINDOW NAME="EWS_STATUS" TYPE="LABEL"><WINDOW_PARAMS><OPTIONS VISIBLE="0"/></WINDOW_PARAMS>
  <LABEL_PARAMS TEXT_ID="EWS_STATUS"/></WINDOW>
 <WINDOW NAME="LA_KAP_0_LEVEL_0"/>
 <WINDOW NAME="LA_KAP_0_LEVEL_1"/>
 <WINDOW NAME="LA_KAP_1_LEVEL_0"/>
</WINDOW>
</GUI>)";

const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="STARTMENU" MENU_ID="1"/>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="PROFILMENU" MENU_ID="1"/>
 <GUIMENU NAME="NEUESPROFIL" MENU_ID="1"/>
 <GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="OPTIONENMENU" MENU_ID="1"/>
 <GUIMENU NAME="WARNINGMENU" MENU_ID="1"/>
 <GUIMENU NAME="USE_SETTINGS_MENU" MENU_ID="1"/>
 <GUIMENU NAME="STATISTIKENGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="HIGHSCOREEDITMENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="NEUES_PROFIL" LANG="ENG"> "|Your name|" </TEXT>
 <TEXT NAME="EWS_STATUS" LANG="ENG"> "|Saved as %s|" </TEXT>
</TEXTE>)";

// Two chapters (two levels and one) and a free category of two variants.
const wchar_t *kCatalogue = LR"(<LEVEL>
 <KATEGORIE NAME="KAMPAGNE" IS_STORY="1"><GAME NAME="KAPITEL_0"/><GAME NAME="KAPITEL_1"/></KATEGORIE>
 <KATEGORIE NAME="CLASSIC"><GAME NAME="KLONDIKE"><VARIANTE NAME="ONE"/><VARIANTE NAME="THREE"/></GAME></KATEGORIE>
</LEVEL>)";

const wchar_t *kAchievements = LR"(<ACHIVEMENTS>
 <ACHIVEMENT NAME="UNDO_USED" GOALS="100"/><ACHIVEMENT NAME="UNDOSTART_USED" GOALS="100"/>
</ACHIVEMENTS>)";

// A scripted tutorial whose only page forbids two buttons.
const wchar_t *kScripted = LR"(<EXTTUTORIALS><EXTENDED_TUTORIAL NAME="LEARN" START_PAGE="P1">
 <EXTENDED_TUTORIALPAGE NAME="P1"><DO_NOT_CLICK_BUTTONS> "|P_DELButton|" "|DEMO_WALLPAPER|" </DO_NOT_CLICK_BUTTONS>
 </EXTENDED_TUTORIALPAGE></EXTENDED_TUTORIAL></EXTTUTORIALS>)";

class Buttons : public gametest::ScreenGame {
protected:
    void start()
    {
        startWith(nullptr, kTexts, kScreen, kMenus);
        Solitaire::SolitaireManager::getInstance().load(parse(kCatalogue));
        Solitaire::AchivementManager::getInstance().load(parse(kAchievements));
        game->setupGui();
    }
    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }
    static void click(const wchar_t *name)
    {
        GUIWindow *w = window(name);
        ASSERT_NE(w, nullptr);
        w->signalLeftClick.emit(*w);
    }
    static void typeName(const std::wstring &name)
    {
        dynamic_cast<Vel3D::GUILabel *>(window(L"NP_ProfilName_LABEL"))->setText(name);
    }
    // The picture of the wallpaper button "DEMO_WALLPAPER".
    void loadWallpaper()
    {
        withLoadingScreen();
        engine->getD3DInterface()->getTextureManager()->loadTextures(
            parse(LR"(<TEXTURES><TEXTUR2D NAME="DEMO_WALLPAPER">
                      <FILE FILENAME="data\GUI\Demo\back.png"/></TEXTUR2D></TEXTURES>)"),
            Vel3D::TextureSizeLimits(1, 0xFFFFFFFFu, true, true));
    }
    static float achievement(const wchar_t *name)
    {
        return Solitaire::AchivementManager::getInstance().find(name)->getValue();
    }
};

// The new-profile screen: the first profile cannot be cancelled and, with
// the hint left in the field, gets a default name; a name already taken
// keeps the screen open; "ZOBKU" opens the whole campaign.
TEST_F(Buttons, TheNewProfileScreenNamesAndRefuses)
{
    start();
    open(L"STARTMENU");
    open(L"HAUPTMENU");
    ASSERT_EQ(active(), L"NEUESPROFIL");
    EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"NP_ProfilName_LABEL"))->getText(), L"Your name");

    click(L"NP_CancelButton");
    EXPECT_EQ(active(), L"NEUESPROFIL") << "the first profile cannot be cancelled";
    click(L"NP_OKButton");
    EXPECT_EQ(active(), L"HAUPTMENU");
    ASSERT_EQ(profiles().getProfilCount(), 1u);
    EXPECT_EQ(profiles().getActiveProfil()->getName(), L"Player1") << "the hint is not a name";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "profile.prf"));

    click(L"P_NEUButton");
    typeName(L"Player1");
    click(L"NP_OKButton");
    EXPECT_EQ(active(), L"NEUESPROFIL") << "a taken name changes nothing";
    EXPECT_EQ(profiles().getProfilCount(), 1u);
    click(L"NP_CancelButton");
    EXPECT_EQ(active(), L"PROFILMENU");

    click(L"P_NEUButton");
    typeName(L"ZOBKU");
    click(L"NP_OKButton");
    EXPECT_EQ(active(), L"PROFILMENU");
    Solitaire::Profil *zobku = profiles().findProfil(L"ZOBKU");
    ASSERT_NE(zobku, nullptr);
    EXPECT_EQ(profiles().getActiveProfil(), zobku);
    ASSERT_EQ(zobku->getKampagne().size(), 2u);
    for (const Solitaire::Profil::Kapitel &chapter : zobku->getKampagne()) {
        EXPECT_GE(chapter.result, 1);
        for (const Solitaire::Profil::Level &level : chapter.levels)
            EXPECT_GE(level.result, 1);
    }
}

// Back from the profile list with no profile at all makes one with the
// tutorials on; a button the running scripted tutorial forbids does
// nothing, not even saving a wallpaper.
TEST_F(Buttons, BackFromTheProfilesMakesAFirstProfileAndForbiddenButtonsDoNothing)
{
    start();
    open(L"PROFILMENU");
    click(L"P_Back");
    ASSERT_EQ(profiles().getProfilCount(), 1u);
    EXPECT_EQ(profiles().getActiveProfil()->getName(), L"Player1");
    EXPECT_TRUE(profiles().getActiveProfil()->getShowTutorials());
    EXPECT_EQ(active(), L"HAUPTMENU");

    loadWallpaper();
    Solitaire::ExtendedTutorialManager &scripted = Solitaire::ExtendedTutorialManager::getInstance();
    scripted.load(parse(kScripted));
    ASSERT_TRUE(scripted.start(L"LEARN"));
    std::vector<std::string> opened;
    platform::setShellOpener([&opened](const std::string &target) {
        opened.push_back(target);
        return true;
    });
    click(L"P_DELButton");
    click(L"DEMO_WALLPAPER");
    platform::setShellOpener(nullptr);
    EXPECT_EQ(profiles().getProfilCount(), 1u) << "the profile stays";
    EXPECT_TRUE(opened.empty()) << "no wallpaper saved";
}

// A wallpaper is saved under its window's user id made a plain file name;
// an id that names a path saves nothing. The status line stays hidden until
// a file is saved and then names it as the system's file manager shows it.
TEST_F(Buttons, AWallpaperLandsInTheUserFolderUnderAPlainName)
{
    const char *oldHome = std::getenv("XDG_DATA_HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    Vel3D::AppInfo::getInstance().setSavePathMode(1);
    ASSERT_TRUE(Vel3D::AppInfo::getInstance().createSaveDirectory());
    start();
    loadWallpaper();
    std::vector<std::string> opened;
    platform::setShellOpener([&opened](const std::string &target) {
        opened.push_back(target);
        return true;
    });
    const std::filesystem::path folder = platform::nativePath(Vel3D::AppInfo::getInstance().getSavePath());
    struct Case {
        const wchar_t *userId;
        const char *file;
        bool saved;
    };
    const Case cases[] = {{L"../../x", "x.png", false}, {L"sunset-1", "sunset-1.png", true}};
    auto *status = dynamic_cast<Vel3D::GUILabel *>(window(L"EWS_STATUS"));
    ASSERT_NE(status, nullptr);
    for (const Case &c : cases) {
        window(L"DEMO_WALLPAPER")->setUserId(c.userId);
        opened.clear();
        click(L"DEMO_WALLPAPER");
        EXPECT_EQ(std::filesystem::exists(folder / c.file), c.saved) << c.file;
        EXPECT_EQ(opened.size(), c.saved ? 1u : 0u) << c.file;
        EXPECT_EQ(status->getOptions().VISIBLE, c.saved) << c.file;
        if (c.saved) {
            EXPECT_EQ(status->getText(), L"Saved as " + platform::utf8ToUtf16((folder / c.file).string()));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "x.png"));
    platform::setShellOpener(nullptr);
    if (oldHome)
        setenv("XDG_DATA_HOME", keptHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Back from the options returns to the screen before them, past the mode
// check and warning screens and the options themselves.
TEST_F(Buttons, BackFromTheOptionsSkipsTheirOwnScreens)
{
    start();
    for (const wchar_t *menu : {L"HAUPTMENU", L"INGAMEMENU", L"OPTIONENMENU", L"WARNINGMENU", L"OPTIONENMENU",
                                L"USE_SETTINGS_MENU"})
        open(menu);
    click(L"O_Back");
    EXPECT_EQ(active(), L"INGAMEMENU");
}

// Undo all the way back counts both of its achievements once when the
// table took it, and nothing when the table refused it (it costs more than
// the score).
TEST_F(Buttons, UndoCountsOnlyWhatTheTableDid)
{
    start();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.saveState();
    table.saveState();
    table.addPoints(-table.getScore());
    ASSERT_EQ(table.getScore(), 0.0f);
    click(L"I_Undo_Start");
    EXPECT_EQ(achievement(L"UNDO_USED"), 0.0f) << "refused";
    EXPECT_EQ(achievement(L"UNDOSTART_USED"), 0.0f);
    table.addPoints(500.0f);
    click(L"I_Undo_Start");
    EXPECT_EQ(achievement(L"UNDO_USED"), 1.0f);
    EXPECT_EQ(achievement(L"UNDOSTART_USED"), 1.0f);
}

// A numbered help button shows its section from the first page.
TEST_F(Buttons, AHelpSectionButtonShowsItsSection)
{
    start();
    click(L"H_HELP_S12");
    EXPECT_EQ(game->getHelp().section, 12);
    EXPECT_EQ(game->getHelp().page, 0);
}

// Resetting every statistic empties the highscores of every variant, the
// unplayed ones too; deleting without a chosen highscore still goes back
// to the variant's statistics.
TEST_F(Buttons, ResettingTheStatisticsEmptiesEveryHighscoreList)
{
    start();
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    const std::vector<Solitaire::SolVariant *> variants = catalogue.getAllVariants();
    ASSERT_GE(variants.size(), 2u);
    for (int i = 0; i < 3; ++i)
        variants[0]->getHighscores().adopt(new Solitaire::HighscoreEintrag(L"Anna", 100.0f * i, L"55", nullptr));
    click(L"ST_RESET");
    for (const Solitaire::SolVariant *variant : variants)
        EXPECT_TRUE(variant->getHighscores().empty()) << "every variant";

    open(L"HIGHSCOREEDITMENU");
    click(L"HSE_DELETE");
    EXPECT_EQ(active(), L"STATISTIKENGAMEMENU");
}

} // namespace

} // namespace gamebuttonstest
