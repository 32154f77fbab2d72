// The game's screens as shipped (data\GUI\menus.mnu, data\GUI\Loadscreen.gui,
// data\texte.lng, data\font.fnt, written by tools/screens/make_screens.py):
// they load through the real loaders without a warning, every window and
// menu the game looks up by name is there with its kind and goals, every
// text has both languages, and no caption outgrows its window at 1024 x 768
// in German or in English.
#include "GuiView.h"
#include "PictureSizes.h"
#include "game/cardtable/GamedataDir.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureParams.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUIFrame.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/sound/OALSound.h"
#include "platform/base/Image.h"
#include "support/BuildPaths.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

enum class Kind { Window, Label, Button, Frame, ProgressBar, Checkbox, CheckboxButton, ScrollPanel, Slider };

bool isKind(GUIWindow *w, Kind kind)
{
    switch (kind) {
    case Kind::Window:
        return true;
    case Kind::Label:
        return dynamic_cast<GUILabel *>(w) != nullptr;
    case Kind::Button:
        return dynamic_cast<GUIButton *>(w) != nullptr;
    case Kind::Frame:
        return dynamic_cast<GUIFrame *>(w) != nullptr;
    case Kind::ProgressBar:
        return dynamic_cast<GUIProgressBar *>(w) != nullptr;
    case Kind::Checkbox:
        return dynamic_cast<GUICheckbox *>(w) != nullptr;
    case Kind::CheckboxButton:
        return dynamic_cast<GUICheckboxButton *>(w) != nullptr;
    case Kind::ScrollPanel:
        return dynamic_cast<GUIScrollPanel *>(w) != nullptr;
    case Kind::Slider:
        return dynamic_cast<GUISlider *>(w) != nullptr;
    }
    return false;
}

// A window the game finds by name: its kind and the goals the game sends it.
struct Looked {
    const wchar_t *name;
    Kind kind;
    std::vector<const wchar_t *> goals;
};

// Every window the game looks up by name, screen by screen: the loading
// steps, the new-profile and profile screens, the main menu's commands.
const std::vector<Looked> kWindows = {
    {L"LoadingScreens", Kind::Window, {}},
    {L"L_SplashScreen", Kind::Window, {}},
    {L"LS_SplashProgress", Kind::ProgressBar, {}},
    {L"NP_ProfilName_LABEL", Kind::Label, {}},
    {L"NP_HELP_CHECKBOX_3", Kind::Checkbox, {}},
    {L"NP_OKButton", Kind::Button, {}},
    {L"NP_CancelButton", Kind::Button, {}},
    {L"P_ProfileMenue", Kind::Window, {L"AN", L"AUS"}},
    {L"P_ProfilePanel", Kind::ScrollPanel, {}},
    {L"P_NEUButton", Kind::Button, {}},
    {L"P_DELButton", Kind::Button, {}},
    {L"P_Back", Kind::Button, {}},
    {L"H_Exit", Kind::Button, {}},
    {L"O_OptionenFrame", Kind::Window, {L"AN", L"AUS"}},
    {L"O_OptionsPanel", Kind::ScrollPanel, {}},
    {L"AufloesungSlider", Kind::Slider, {}},
    {L"FullscreenSlider", Kind::Slider, {}},
    {L"O_Fullscreen", Kind::Checkbox, {}},
    {L"SoundSlider", Kind::Slider, {}},
    {L"MusicSlider", Kind::Slider, {}},
    {L"ScaleSlider", Kind::Slider, {}},
    {L"RandomSlider", Kind::Slider, {}},
    {L"O_Cursor0", Kind::Button, {}},
    {L"O_Cursor1", Kind::Button, {}},
    {L"O_Cursor2", Kind::Button, {}},
    {L"O_Cursor3", Kind::Button, {}},
    {L"O_C0", Kind::Button, {}},
    {L"O_C1", Kind::Button, {}},
    {L"O_C2", Kind::Button, {}},
    {L"O_C3", Kind::Button, {}},
    {L"O_CARDSETSET0", Kind::Checkbox, {}},
    {L"O_LANGUAGE_GER", Kind::Checkbox, {}},
    {L"O_LANGUAGE_ENG", Kind::Checkbox, {}},
    {L"O_Back", Kind::Button, {}},
    {L"US_LABEL", Kind::Label, {}},
    {L"US_OK", Kind::Button, {}},
    {L"US_CANCEL", Kind::Button, {}},
    {L"H_Hilfemenue", Kind::Window, {L"AN", L"AUS"}},
    {L"H_HilfeLabel", Kind::Label, {}},
    {L"HILFE_PANEL", Kind::ScrollPanel, {}},
    {L"H_HELP_FENSTER", Kind::Window, {}},
    {L"H_HELP_S0", Kind::Button, {}},
    {L"H_HELP_S1", Kind::Button, {}},
    {L"H_HELP_S2", Kind::Button, {}},
    {L"H_HELP_S3", Kind::Button, {}},
    {L"H_HELP_CREDITS", Kind::Button, {}},
    {L"H_PREV", Kind::Button, {}},
    {L"H_NEXT", Kind::Button, {}},
    {L"H_C_Credits", Kind::Label, {}},
    {L"H_C_Version", Kind::Label, {}},
    {L"H_HELP_CHECKBOX_2", Kind::Checkbox, {}},
    {L"H_ResetTut", Kind::Button, {}},
    {L"C_Version", Kind::Label, {}},
    {L"ST_STATISTIKEN", Kind::Label, {}},
    {L"ST_RESET", Kind::Button, {}},
    {L"EWS_STATUS", Kind::Label, {}},
    {L"I_DRAW", Kind::Window, {}},
    {L"I_RenderWindow", Kind::Window, {}},
    {L"I_RenderWindowOverlay", Kind::Window, {}},
    {L"I_HG", Kind::Window, {L"ST", L"ST_ALT", L"FG"}},
    {L"R_RANDMENU", Kind::Window, {}},
    {L"R_RANDCENTER", Kind::Window, {}},
    {L"I_LevelName", Kind::Label, {}},
    {L"I_GameName", Kind::Label, {L"AN", L"AUS"}},
    {L"I_Points", Kind::Label, {}},
    {L"I_Points2", Kind::Label, {}},
    {L"I_Time", Kind::Label, {}},
    {L"I_Multiplier", Kind::Label, {L"ST", L"FG"}},
    {L"I_Combo", Kind::Label, {}},
    {L"I_Shuffle", Kind::Button, {L"ST", L"FG"}},
    {L"I_Undo_Step", Kind::Button, {L"ST", L"FG"}},
    {L"I_Redo_Step", Kind::Button, {L"ST", L"FG"}},
    {L"I_Undo_Start", Kind::Button, {L"ST", L"FG"}},
    {L"I_Redo_End", Kind::Button, {L"ST", L"FG"}},
    {L"I_Load", Kind::Button, {L"ST", L"FG"}},
    {L"I_Save", Kind::Button, {L"ST", L"FG"}},
    {L"I_TIPP", Kind::ProgressBar, {}},
    {L"I_Help", Kind::Button, {L"AN", L"AUS", L"CENTER"}},
    {L"I_Help_TZ", Kind::Window, {}},
    {L"I_Statistiken", Kind::Button, {L"AN", L"AUS"}},
    {L"I_Statistiken_TZ", Kind::Window, {}},
    {L"I_Info", Kind::Button, {}},
    {L"I_END_GAME", Kind::Button, {L"AN", L"AUS"}},
    {L"I_STORY", Kind::Window, {L"AN", L"AUS"}},
    {L"I_FREIESSPIEL", Kind::Window, {L"AN", L"AUS"}},
    {L"I_GODS", Kind::Window, {L"AN", L"AUS"}},
    {L"I_GODS_1", Kind::ProgressBar, {L"AN", L"AUS"}},
    {L"I_GODS_4", Kind::ProgressBar, {L"AN", L"AUS"}},
    {L"I_Shop", Kind::Button, {L"AN", L"AUS"}},
    {L"I_Item", Kind::Window, {}},
    {L"I_ItemANI", Kind::Window, {L"NIX", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"I_PointsANI", Kind::Window, {L"NIX", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"I_ComboANI", Kind::Window, {L"NIX", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"I_GesMed", Kind::Window, {L"NIX", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"I_ABSCHLUSS_NIX", Kind::Window, {L"AN", L"AUS"}},
    {L"I_ABSCHLUSS_BRONZE", Kind::Window, {L"AN", L"AUS"}},
    {L"I_ABSCHLUSS_SILBER", Kind::Window, {L"AN", L"AUS"}},
    {L"I_ABSCHLUSS_GOLD", Kind::Window, {L"AN", L"AUS"}},
    {L"I_ABSCHLUSS_PERFEKT", Kind::Window, {L"AN", L"AUS"}},
    {L"I_BRONZE_STERN", Kind::Window, {}},
    {L"I_SILBER_STERN", Kind::Window, {}},
    {L"I_GOLD_STERN", Kind::Window, {}},
    {L"I_PERFEKT_STERN", Kind::Window, {}},
    {L"P_BUTTONS", Kind::Window, {}},
    {L"P_NEUSTART", Kind::Button, {L"ST", L"FG"}},
    {L"P_HILFE", Kind::Button, {L"ST", L"FG"}},
    {L"P_ENDE", Kind::Button, {L"ST", L"FG"}},
    {L"A_STORY", Kind::Window, {L"AN", L"AUS"}},
    {L"A_FREIES_SPIEL", Kind::Window, {L"AN", L"AUS"}},
    {L"A_ST_Zeit", Kind::Label, {}},
    {L"A_ST_Points", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Points_Lose", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Undos", Kind::Label, {}},
    {L"A_ST_Combo", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Combo_Lose", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Combo2", Kind::Label, {}},
    {L"A_ST_Multi", Kind::Label, {}},
    {L"A_ST_Rohstoff", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Rohstoff_Lose", Kind::Label, {L"AN", L"AUS"}},
    {L"A_ST_Rohstoffbild", Kind::Window, {}},
    {L"A_FG_Zeit", Kind::Label, {}},
    {L"A_FG_Points", Kind::Label, {}},
    {L"A_FG_Undos", Kind::Label, {}},
    {L"A_FG_Mix", Kind::Label, {}},
    {L"A_AUSWERTUNG_RESULT", Kind::Window, {L"NEUTRAL", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"A_BACK", Kind::Button, {L"AN", L"AN_C", L"AUS"}},
    {L"A_NEXT", Kind::Button, {L"AN", L"AUS"}},
    {L"A_RESTART", Kind::Button, {L"AN", L"AUS"}},
    {L"STG_StatistikenGameFrame", Kind::Window, {L"AN", L"AUS"}},
    {L"STG_HIGHSCORE_SCROLL", Kind::ScrollPanel, {}},
    {L"STG_GAMESTATISTIKEN", Kind::Label, {}},
    {L"STG_RESET", Kind::Button, {}},
    {L"HSE_SPIELEN", Kind::Button, {}},
    {L"HSE_COPYSEED", Kind::Button, {}},
    {L"HSE_DELETE", Kind::Button, {}},
    {L"S_MONEY", Kind::Label, {}},
    {L"S_PRICE_JOKER", Kind::Label, {}},
    {L"S_PRICE_WILDCARD", Kind::Label, {}},
    {L"S_JOKER", Kind::Button, {}},
    {L"S_WILDCARD", Kind::Button, {}},
    {L"S_WILDCARD_NEXT", Kind::Button, {}},
    {L"S_WILDCARD_PREV", Kind::Button, {}},
    {L"T_TutorialBaseFrame", Kind::Frame, {L"AN", L"AUS"}},
    {L"T_HELP_SCROLL", Kind::ScrollPanel, {}},
    {L"T_HELP_TEXT", Kind::Label, {}},
    {L"T_SOLITAIREHELP_SCROLL", Kind::ScrollPanel, {}},
    {L"T_SOLITAIREHELP_TEXT", Kind::Label, {}},
    {L"T_HELP_CHECKBOX_1", Kind::Checkbox, {}},
    {L"T_WEITER", Kind::Button, {}},
    {L"T_STORY_BILD", Kind::Window, {}},
    {L"T_STORY_CLICK", Kind::Window, {}},
    {L"T_END_STORY_CLICK", Kind::Button, {}},
    {L"FG_FreiesSpielFrame", Kind::Window, {L"AN", L"AUS"}},
    {L"FG_KategoriePanel", Kind::ScrollPanel, {}},
    {L"FG_GamePanel", Kind::ScrollPanel, {}},
    {L"FG_VariantenPanel", Kind::ScrollPanel, {L"NORMAL", L"AUS"}},
    {L"FG_Preview", Kind::Window, {L"NORMAL", L"FULL"}},
    {L"FG_STATISTIKEN_WIN", Kind::Label, {}},
    {L"FG_STATISTIKEN_STARTED", Kind::Label, {}},
    {L"FG_SEED", Kind::Label, {}},
    {L"FG_StartButton", Kind::Button, {}},
    {L"LA_AuswahlFrame", Kind::Window, {L"AN", L"AUS"}},
    {L"LA_LEVELAUSWAHL", Kind::Window, {L"AN", L"AUS"}},
    {L"LA_LEVELAUSWAHL_SCORE", Kind::Label, {}},
    {L"LA_INFO", Kind::Label, {}},
    {L"LA_CLOSE", Kind::Button, {}},
    {L"LA_PARTIKEL_EBENE", Kind::Window, {}},
    {L"BUILDING_00", Kind::Window, {L"AN", L"AUS"}},
    {L"LA_FLAGGE", Kind::Window, {L"AUS", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"LA_KAP_0_LEVEL_00", Kind::Window, {L"AUS", L"LOCKED", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"}},
    {L"ACH_CUP_TOTAL", Kind::ProgressBar, {}},
    {L"ACHIVE_TEXT_BOX", Kind::Label, {}},
    {L"TMPWINDOW", Kind::Window, {}},
    {L"TOOLTIP", Kind::Window, {L"AN", L"AUS"}},
    {L"SOLITAIRE_ACHIVEMENT", Kind::Window, {L"AN", L"AUS"}},
    {L"SOLITAIRE_ACHIVEMENT_PARTIKEL", Kind::Window, {}},
    {L"SOLITAIRE_ACHIVEMENT_PIC", Kind::Window, {}},
};

// Templates the game copies by name.
const std::vector<Looked> kTemplates = {
    {L"P_ProfilNameVorlage", Kind::Button, {}},
    {L"STG_HighscoreVorlage", Kind::Button, {}},
    {L"FG_KategorieVorlage", Kind::Button, {}},
    {L"FG_KategorieBannerVorlage", Kind::Window, {}},
    {L"FG_GameVorlage", Kind::Button, {}},
    {L"FG_GameBannerVorlage", Kind::Window, {}},
    {L"FG_GameVorlage2", Kind::Button, {}},
    {L"FG_GameBannerVorlage2", Kind::Window, {}},
    {L"FG_VarianteVorlage", Kind::Button, {}},
    {L"FG_VarianteBannerVorlage", Kind::Window, {}},
};

// Every menu the game activates or tests by name.
const std::vector<const wchar_t *> kMenus = {
    L"STARTMENU",  L"NEUESPROFIL",       L"PROFILMENU",  L"PROFILFEHLERMENU", L"HAUPTMENU",  L"OPTIONENMENU",
    L"USE_SETTINGS_MENU", L"WARNINGMENU", L"HILFEMENU", L"CREDITSMENU",    L"STATISTIKENMENU", L"EXTRASMENUW_SAVED",
    L"INGAMEMENU", L"PAUSEMENU", L"AUSWERTUNGMENU", L"STATISTIKENGAMEMENU", L"HIGHSCOREEDITMENU", L"SHOPMENU",
    L"TUTORIALMENU", L"FREIESSPIELMENU", L"LEVELAUSWAHLMENU", L"ACHIVEMENTS_MENU", L"MINIGAMEMENU"};

// Textures the game shows by name: the help pages (every section has a
// first page), the wallpapers of the extras.
const std::vector<const wchar_t *> kTextures = {L"H_HELP_S0_P0", L"H_HELP_S1_P0", L"H_HELP_S2_P0", L"H_HELP_S3_P0",
                                                L"EX_WALLPAPER_1", L"EX_WALLPAPER_2", L"R_LEFT",       L"R_RIGHT",
                                                L"R_TOP",          L"R_BOTTOM"};

// The seventeen cursor animations by the game's slots, the tutorial arrow
// and the result banners' star.
const std::vector<const wchar_t *> kAnimations = {
    L"PFEIL_LT",      L"PFEIL_CT",      L"PFEIL_RT",      L"PFEIL_LC",      L"PFEIL_CC",   L"PFEIL_RC",
    L"PFEIL_LB",      L"PFEIL_CB",      L"PFEIL_RB",      L"MOUSE_CURSOR1", L"MOUSE_CURSOR2", L"MOUSE_CURSOR3",
    L"MOUSE_CURSOR4", L"MOUSE_GOD0",    L"MOUSE_GOD1",    L"MOUSE_GOD2",    L"MOUSE_GOD3", L"T_PFEIL_ANI",
    L"I_ABSCHLUSS_STERN"};

// Fonts and styles the game gives labels by name.
const std::vector<const wchar_t *> kFonts = {L"ActiveProfilFont",     L"ProfilFont",  L"ActiveSolKategorieFont",
                                             L"SolKategorieFont",     L"ActiveSolGameFont", L"SolGameFont",
                                             L"ActiveSolVariantFont", L"SolVariantFont"};
const std::vector<const wchar_t *> kStyles = {L"ACTIVE_PROFIL_NORMAL",   L"ACTIVE_PROFIL_MARKED", L"INACTIVE_PROFIL_NORMAL",
                                              L"INACTIVE_PROFIL_MARKED", L"NP_FontStyle_OK",      L"NP_FontStyle_ERR",
                                              L"HighscoreStyleWon",      L"ACTIVE_FG_NORMAL",     L"ACTIVE_FG_MARKED",
                                              L"INACTIVE_FG_NORMAL",     L"INACTIVE_FG_MARKED"};

using testsupport::narrow;

// The shipped screens through guiview's library: texts, fonts, the loading
// screen's GUI file and the menu file, in one language.
class ShippedScreens : public ::testing::Test {
protected:
    void TearDown() override { viewer.close(); }
    // Opens the screens in the language; the loaders' warnings go to
    // `warnings`.
    void open(const std::wstring &language, const std::wstring &startMenu = L"", bool sounds = false)
    {
        std::string error;
        ASSERT_TRUE(tryOpen(language, error, startMenu, sounds)) << error;
    }
    bool tryOpen(const std::wstring &language, std::string &error, const std::wstring &startMenu = L"",
                 bool sounds = false)
    {
        viewer.close();
        guiview::Options o;
        o.root = testsupport::sourceDir() / "gamedata";
        o.guiFiles = {L"data\\GUI\\Loadscreen.gui"};
        o.menuFile = L"data\\GUI\\menus.mnu";
        o.language = language;
        o.startMenu = startMenu;
        o.sounds = sounds;
        o.width = width;
        o.height = height;
        o.check = decodeEveryPicture;
        std::string notes;
        DataWarningLog log;
        const bool opened = viewer.open(o, error, notes);
        warnings = log.texts();
        return opened;
    }

    GamedataDir gamedata;
    guiview::Viewer viewer;
    std::vector<std::wstring> warnings;
    int width = 1024, height = 768;
    // Pictures are decoded when first drawn unless every one is asked for
    // (then a damaged one is a warning of the load).
    bool decodeEveryPicture = false;
};

// Every label that shows text: the label windows and the labels of buttons
// and checkboxes, with the window whose rectangle holds them.
std::vector<std::pair<GUILabel *, GUIWindow *>> captions()
{
    std::vector<GUIWindow *> all;
    GUISystem::getInstance().getAllWindows(all);
    std::vector<std::pair<GUILabel *, GUIWindow *>> out;
    std::set<GUILabel *> seen;
    for (GUIWindow *w : all) {
        GUILabel *label = nullptr;
        if (auto *b = dynamic_cast<GUIButton *>(w))
            label = b->getLabel();
        else if (auto *c = dynamic_cast<GUICheckbox *>(w))
            label = c->getLabel();
        else
            label = dynamic_cast<GUILabel *>(w);
        if (label && seen.insert(label).second)
            out.emplace_back(label, w);
    }
    return out;
}

bool insideScrollPanel(GUIWindow *w)
{
    for (GUIWindow *p = w; p; p = p->getParent())
        if (dynamic_cast<GUIScrollPanel *>(p))
            return true;
    return false;
}

} // namespace

TEST_F(ShippedScreens, LoadWithoutAWarningAndHoldEveryNameTheGameLooksUp)
{
    decodeEveryPicture = true;
    open(L"");
    EXPECT_EQ(warnings, std::vector<std::wstring>{});
    const GUISystem &gui = GUISystem::getInstance();
    for (const auto &[table, find] :
         {std::pair{&kWindows, &GUISystem::findWindow}, std::pair{&kTemplates, &GUISystem::findTemplate}}) {
        for (const Looked &entry : *table) {
            GUIWindow *w = (gui.*find)(entry.name);
            if (!w) {
                ADD_FAILURE() << "no window " << narrow(entry.name);
                continue;
            }
            EXPECT_TRUE(isKind(w, entry.kind)) << narrow(entry.name) << " is not of its kind";
            for (const wchar_t *goal : entry.goals)
                EXPECT_TRUE(w->hasAnimationGoal(goal)) << narrow(entry.name) << " has no goal " << narrow(goal);
        }
    }
    for (const wchar_t *name : kMenus)
        EXPECT_NE(GUIMenuManagerN::getInstance().findMenu(name), nullptr) << "no menu " << narrow(name);
    const D3DXFontInterface &fonts = D3DXFontInterface::getInstance();
    for (const wchar_t *name : kFonts)
        EXPECT_NE(fonts.findFont(name), nullptr) << "no font " << narrow(name);
    for (const wchar_t *name : kStyles)
        EXPECT_NE(fonts.findFontStyle(name), nullptr) << "no font style " << narrow(name);
    TextureManager *textures = D3DInterface::getInstance().getTextureManager();
    ASSERT_NE(textures, nullptr);
    for (const wchar_t *name : kTextures)
        EXPECT_NE(textures->getTexture(name), nullptr) << "no texture " << narrow(name);

    // The mouse pictures and the dot, as the loading steps read them.
    DataWarningLog log;
    XMLNode mouse, dot;
    ASSERT_TRUE(parseXMLNode(mouse, L"data\\menu\\mouse.ani"));
    TextureManager::getInstance().loadResources(mouse);
    ASSERT_TRUE(parseXMLNode(dot, L"data\\menu\\dot.tex"));
    textures->loadTextures(dot, TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
    EXPECT_EQ(log.texts(), std::vector<std::wstring>{});
    for (const wchar_t *name : kAnimations)
        EXPECT_NE(TextureManager::getInstance().findAnimation(name), nullptr) << "no animation " << narrow(name);
    EXPECT_NE(textures->getTexture(L"DOT"), nullptr);
    TextureManager::getInstance().releaseAnimations();
    // Every window a menu shows comes and goes with it.
    for (GUIMenuN *menu : GUIMenuManagerN::getInstance().getMenus())
        for (GUIWindow *w : menu->getLinkedWindows())
            EXPECT_TRUE(w->hasAnimationGoal(L"AN") && w->hasAnimationGoal(L"AUS"))
                << narrow(menu->getName()) << " shows " << narrow(w->getName()) << " without AN and AUS";
}

TEST_F(ShippedScreens, EveryTextHasGermanAndEnglish)
{
    XMLNode node;
    ASSERT_TRUE(parseXMLNode(node, L"data\\texte.lng"));
    LanguageManager texts;
    texts.load(node);
    Language *german = texts.getLanguage(L"GER");
    Language *english = texts.getLanguage(L"ENG");
    ASSERT_NE(german, nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(texts.getLanguageName(), L"ENG") << "English is the fallback";
    for (const Language *language : {german, english}) {
        const Language *other = language == german ? english : german;
        for (const Text *text : language->getTexts())
            EXPECT_NE(other->getText(text->getName()), nullptr)
                << narrow(text->getName()) << " only in " << narrow(language->getName());
    }
    std::string error;
    EXPECT_FALSE(tryOpen(L"FRE", error)) << "a language the file lacks";
    EXPECT_NE(error.find("FRE"), std::string::npos) << error;
    open(L"");
    for (const auto &[label, holder] : captions()) {
        if (label->usesTextId()) {
            EXPECT_NE(german->getText(label->getTextId()), nullptr)
                << narrow(holder->getName()) << " shows the unknown text " << narrow(label->getTextId());
        }
    }
}

namespace {

// Whether the label's text, as it is drawn now, stays inside the label.
void expectTextFits(GUILabel &label, const std::string &where)
{
    ASSERT_NE(label.getFont(), nullptr) << where << ": no font " << narrow(label.getFontName());
    const platform::RECT text = label.getTextRect();
    const FRect box = label.getScreenRect();
    EXPECT_TRUE(text.left >= box.left - 0.5f && text.right <= box.right + 0.5f && text.top >= box.top - 0.5f &&
                text.bottom <= box.bottom + 0.5f)
        << where << ": \"" << narrow(label.getText()) << "\" needs " << text.right - text.left << " x "
        << text.bottom - text.top << ", its window is " << box.right - box.left << " x " << box.bottom - box.top;
}

// A free game's list entry as the game makes it: a copy of the button
// template, in a copy of its banner where the list stacks banners, alone
// in its list; the entry's label and the fonts of an entry chosen and not.
struct ListEntry {
    const wchar_t *prefix;
    const wchar_t *panel;
    const wchar_t *button;
    const wchar_t *banner;
    const wchar_t *fonts[2];
};

GUILabel *placeEntry(const ListEntry &entry)
{
    GUISystem &gui = GUISystem::getInstance();
    GUIWindow *panel = gui.findWindow(entry.panel);
    auto *source = dynamic_cast<GUIButton *>(gui.findTemplate(entry.button));
    if (!panel || !source)
        return nullptr;
    panel->removeAllChildren();
    panel->getOptions().setLayoutManager(L"DEFAULT");
    auto *button = new GUIButton(*source);
    button->getOptions().VISIBLE = true;
    if (entry.banner) {
        GUIWindow *holder = gui.findTemplate(entry.banner)->clone();
        holder->getOptions().VISIBLE = true;
        holder->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
        panel->addChild(holder, true, true);
        holder->addChild(button, false, true);
    } else {
        button->getOptions().USABLE_FOR_LAYOUTMANAGER = true;
        panel->addChild(button, false, true);
    }
    button->release();
    panel->updateLayout();
    return button->getLabel();
}

} // namespace

// Every caption of the screens, and every name of the catalogue where the
// game shows it (the free game's lists, chosen or not, and the table's
// top bar), fits its window in German and in English, at the smallest
// screen and a large one.
TEST_F(ShippedScreens, NoCaptionOutgrowsItsWindowInEitherLanguage)
{
    XMLNode catalogue, names;
    ASSERT_TRUE(parseXMLNode(catalogue, L"data\\Level\\Level.dat"));
    ASSERT_TRUE(parseXMLNode(names, L"data\\Level\\Level.lng"));
    LanguageManager catalogueTexts;
    catalogueTexts.load(names);
    const std::vector<ListEntry> lists = {
        {L"CAT_", L"FG_KategoriePanel", L"FG_KategorieVorlage", nullptr,
         {L"SolKategorieFont", L"ActiveSolKategorieFont"}},
        {L"GAME_", L"FG_GamePanel", L"FG_GameVorlage", L"FG_GameBannerVorlage", {L"SolGameFont", L"ActiveSolGameFont"}},
        {L"GAME_", L"FG_GamePanel", L"FG_GameVorlage2", L"FG_GameBannerVorlage2",
         {L"SolGameFont", L"ActiveSolGameFont"}},
        {L"VAR_", L"FG_VariantenPanel", L"FG_VarianteVorlage", nullptr, {L"SolVariantFont", L"ActiveSolVariantFont"}},
    };
    for (const auto &[w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        width = w;
        height = h;
        for (const wchar_t *language : {L"GER", L"ENG"}) {
            const std::string at = std::to_string(w) + "x" + std::to_string(h) + " " + narrow(language) + " ";
            open(language);
            int measured = 0;
            for (const auto &[label, holder] : captions()) {
                if (label->getText().empty() || insideScrollPanel(holder))
                    continue;
                expectTextFits(*label, at + narrow(holder->getName()));
                ++measured;
            }
            EXPECT_GT(measured, 0) << at << "no caption was measured";

            const Language *own = catalogueTexts.getLanguage(language);
            ASSERT_NE(own, nullptr) << at;
            const auto nameOf = [own](const std::wstring &id) {
                const Text *text = own->getText(id);
                return text ? text->getString() : std::wstring();
            };
            for (const ListEntry &entry : lists) {
                GUILabel *label = placeEntry(entry);
                ASSERT_NE(label, nullptr) << at << narrow(entry.button);
                int names = 0;
                for (const Text *text : own->getTexts()) {
                    if (text->getName().rfind(entry.prefix, 0) != 0)
                        continue;
                    label->setText(text->getString());
                    for (const wchar_t *font : entry.fonts) {
                        label->setFont(font);
                        expectTextFits(*label, at + narrow(entry.button) + " " + narrow(font));
                    }
                    ++names;
                }
                EXPECT_GT(names, 0) << at << "no " << narrow(entry.prefix) << " name";
            }

            // The top bar names the game and its variant; a campaign level,
            // its chapter and level.
            auto *levelName = dynamic_cast<GUILabel *>(GUISystem::getInstance().findWindow(L"I_LevelName"));
            ASSERT_NE(levelName, nullptr);
            const Language *screenTexts = viewer.languages().getLanguage(language);
            ASSERT_NE(screenTexts, nullptr);
            ASSERT_EQ(catalogue.getName(), L"LEVEL");
            for (const XMLNode *categorie : catalogue.getChildren()) {
                std::wstring categorieName;
                if (categorie->getName() != L"KATEGORIE" || !readText(*categorie, L"NAME", categorieName))
                    continue;
                const Text *pattern = screenTexts->getText(
                    categorieName == L"KAMPAGNE" ? L"INGAME_LEVELNAME_STORY" : L"INGAME_LEVELNAME_FG");
                ASSERT_NE(pattern, nullptr);
                for (const XMLNode *game : categorie->getChildren()) {
                    std::wstring gameName, variantName, shown;
                    if (game->getName() != L"GAME" || !readText(*game, L"NAME", gameName))
                        continue;
                    for (const XMLNode *variant : game->getChildren())
                        if (variant->getName() == L"VARIANTE" && readText(*variant, L"NAME", variantName)) {
                            pattern->format(shown, 2, nameOf(L"GAME_" + gameName), nameOf(L"VAR_" + variantName));
                            levelName->setText(shown);
                            expectTextFits(*levelName, at + "I_LevelName");
                        }
                }
            }
        }
    }
}

TEST_F(ShippedScreens, EverySoundLinkNamesABankAndCueOfTheSoundDefinition)
{
    XMLNode sounds, menus;
    ASSERT_TRUE(parseXMLNode(sounds, L"data\\Sounds\\sounds.snd"));
    ASSERT_TRUE(parseXMLNode(menus, L"data\\GUI\\menus.mnu"));
    std::set<std::wstring> cues;
    for (const XMLNode *bank : sounds.getChildren()) {
        std::wstring bankName, cue;
        if (bank->getName() != L"WAVE_BANK" || !readText(*bank, L"NAME", bankName))
            continue;
        for (const XMLNode *entry : bank->getChildren())
            if (entry->getName() == L"CUE_ENTRY" && readText(*entry, L"NAME", cue))
                cues.insert(bankName + L"/" + cue);
    }
    int links = 0;
    std::vector<const XMLNode *> pending{&menus};
    while (!pending.empty()) {
        const XMLNode *node = pending.back();
        pending.pop_back();
        for (const XMLNode *child : node->getChildren())
            pending.push_back(child);
        std::wstring type, bank, cue;
        if (node->getName() != L"GUIMENULINK" || !readText(*node, L"TYPE", type) || type != L"SOUND")
            continue;
        ++links;
        readText(*node, L"SOUNDBANK", bank);
        readText(*node, L"CUE", cue);
        EXPECT_EQ(cues.count(bank + L"/" + cue), 1u) << "no cue " << narrow(cue) << " in the bank " << narrow(bank);
    }
    EXPECT_GT(links, 0);
}

namespace {

// Menu changes the game makes itself, by the command of a button or when a
// screen is left: (menu, button or "" for leaving the menu, menu it opens).
struct GameActivation {
    const wchar_t *from, *button, *to;
};
const std::vector<GameActivation> kGameActivations = {
    {L"STARTMENU", L"", L"HAUPTMENU"},
    {L"STARTMENU", L"", L"PROFILMENU"},
    {L"STARTMENU", L"", L"NEUESPROFIL"},
    {L"PROFILMENU", L"P_NEUButton", L"NEUESPROFIL"},
    {L"PROFILMENU", L"P_Back", L"HAUPTMENU"},
    {L"NEUESPROFIL", L"NP_OKButton", L"PROFILMENU"},
    {L"NEUESPROFIL", L"NP_CancelButton", L"PROFILMENU"},
    {L"OPTIONENMENU", L"O_Back", L"HAUPTMENU"},
    {L"USE_SETTINGS_MENU", L"US_OK", L"OPTIONENMENU"},
    {L"USE_SETTINGS_MENU", L"US_CANCEL", L"OPTIONENMENU"},
    {L"AUSWERTUNGMENU", L"A_RESTART", L"INGAMEMENU"},
    {L"PAUSEMENU", L"P_NEUSTART", L"INGAMEMENU"},
    {L"STATISTIKENGAMEMENU", L"", L"HIGHSCOREEDITMENU"},
    {L"INGAMEMENU", L"I_Shop", L"SHOPMENU"},
};
// Menus the game opens on an event of its own rather than from a menu: the
// damaged profile file, the display mode's confirmation and warning, the
// saved wallpaper, a game's start and end, a tutorial, the mini-games.
const std::vector<const wchar_t *> kOpenedByTheGame = {L"PROFILFEHLERMENU", L"USE_SETTINGS_MENU", L"WARNINGMENU",
                                                       L"EXTRASMENUW_SAVED", L"INGAMEMENU", L"AUSWERTUNGMENU",
                                                       L"TUTORIALMENU",      L"MINIGAMEMENU"};
// Menus that are left only by the game's own flow.
const std::vector<const wchar_t *> kNotLeftByAButton = {L"STARTMENU", L"HAUPTMENU", L"INGAMEMENU"};

void collectNames(const XMLNode &node, const wchar_t *child, std::set<std::wstring> &out)
{
    for (const std::wstring &name : readMenuNames(node, child))
        out.insert(name);
}

} // namespace

TEST_F(ShippedScreens, EveryMenuIsReachedFromTheTitleAndCanBeLeft)
{
    open(L"");
    XMLNode file;
    ASSERT_TRUE(parseXMLNode(file, L"data\\GUI\\menus.mnu"));
    const XMLNode *menus = file.getChild(L"GUIMENUS");
    ASSERT_NE(menus, nullptr);
    // Per menu: the menus its links open, whether one steps back, the
    // windows whose clicks its links hear or make, and every window it shows.
    struct Reach {
        std::set<std::wstring> opens, buttons, shown;
        bool stepsBack = false;
    };
    std::map<std::wstring, Reach> reach;
    for (const XMLNode *menu : menus->getChildren()) {
        std::wstring name;
        if (menu->getName() != L"GUIMENU" || !readText(*menu, L"NAME", name))
            continue;
        Reach &r = reach[name];
        std::vector<const XMLNode *> pending{menu};
        while (!pending.empty()) {
            const XMLNode *node = pending.back();
            pending.pop_back();
            for (const XMLNode *child : node->getChildren())
                pending.push_back(child);
            if (node->getName() != L"GUIMENULINK")
                continue;
            std::wstring type;
            readText(*node, L"TYPE", type);
            r.stepsBack = r.stepsBack || type == L"UNDO";
            collectNames(*node, L"ACTIVATE_MENUS", r.opens);
            collectNames(*node, L"TRIGGER_WINDOW_LCLICK", r.buttons);
            collectNames(*node, L"CREATE_LCLICK", r.buttons);
        }
        const std::vector<GUIWindow *> &linked = GUIMenuManagerN::getInstance().findMenu(name)->getLinkedWindows();
        std::vector<GUIWindow *> all;
        GUISystem::getInstance().getAllWindows(all);
        for (GUIWindow *w : all)
            for (GUIWindow *up = w; up; up = up->getParent())
                if (std::find(linked.begin(), linked.end(), up) != linked.end())
                    r.shown.insert(w->getName());
    }
    for (const GameActivation &a : kGameActivations) {
        ASSERT_TRUE(reach.count(a.from)) << "no menu " << narrow(a.from);
        Reach &r = reach[a.from];
        EXPECT_TRUE(*a.button == 0 || r.shown.count(a.button)) << narrow(a.from) << " lacks " << narrow(a.button);
        r.opens.insert(a.to);
        if (*a.button)
            r.buttons.insert(a.button);
    }
    std::set<std::wstring> reached{L"STARTMENU"};
    for (const wchar_t *name : kOpenedByTheGame)
        reached.insert(name);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[name, r] : reach)
            if (reached.count(name))
                for (const std::wstring &next : r.opens)
                    grew = reached.insert(next).second || grew;
    }
    for (const auto &[name, r] : reach) {
        EXPECT_TRUE(reached.count(name)) << narrow(name) << " cannot be reached from STARTMENU";
        const bool exempt = std::any_of(kNotLeftByAButton.begin(), kNotLeftByAButton.end(),
                                        [&](const wchar_t *n) { return name == n; });
        const bool leaves = r.stepsBack || std::any_of(r.opens.begin(), r.opens.end(),
                                                       [&](const std::wstring &m) { return m != name; });
        EXPECT_TRUE(exempt || leaves) << narrow(name) << " cannot be left";
        for (const std::wstring &button : r.buttons)
            EXPECT_TRUE(r.shown.count(button)) << narrow(name) << " hears " << narrow(button) << ", which it does not show";
    }
}

// The game reads a help section's number after the first eight characters
// of a button named H_HELP_S... (a click on the button's own label reads the
// same number), and takes a window whose name holds "_LABEL" for a label.
TEST_F(ShippedScreens, NamesKeepTheRulesTheGameReadsThemBy)
{
    open(L"");
    std::vector<GUIWindow *> all;
    GUISystem::getInstance().getAllWindows(all);
    for (GUIWindow *w : all) {
        const std::wstring &name = w->getName();
        // A widget's own parts (its label, its box) are named after it.
        const bool part = w->getParent() && name.rfind(w->getParent()->getName() + L"_", 0) == 0;
        if (name.rfind(L"H_HELP_S", 0) == 0 && !part) {
            EXPECT_TRUE(name.size() > 8 && name.find_first_not_of(L"0123456789", 8) == std::wstring::npos)
                << narrow(name) << " is not a section button";
        }
        if (name.find(L"_LABEL") != std::wstring::npos) {
            EXPECT_NE(dynamic_cast<GUILabel *>(w), nullptr) << narrow(name) << " is named as a label";
        }
    }
}

namespace {

// A pattern the game formats and the kinds of its arguments in order:
// i an integer, f a double, s a text.
struct Pattern {
    const wchar_t *id;
    const char *kinds;
};
const std::vector<Pattern> kPatterns = {
    {L"VERSION", "ii"},
    {L"PLAYERNAME", "i"},
    {L"O_SOUND_VOLUME_PERC", "i"},
    {L"O_MUSIC_VOLUME_PERC", "i"},
    {L"O_SCALE_PERC", "i"},
    {L"O_RANDOM_PERC", "i"},
    {L"US_LABEL", "f"},
    {L"ST_STATISTIKEN", "fiiiiiiiiiii"},
    {L"PROFILFEHLER", "s"},
    {L"EWS_STATUS", "s"},
    {L"INGAME_LEVELNAME_FG", "ss"},
    {L"INGAME_LEVELNAME_STORY", "ss"},
    {L"INGAME_GAMENAME", "s"},
    {L"I_POINTS", "ii"},
    {L"I_POINTS_GOAL", "ii"},
    {L"I_CREDIT", "s"},
    {L"I_TIME", "f"},
    {L"I_MULTIPLIER", "f"},
    {L"I_COMBO", "ii"},
    {L"I_COMBO_GOAL", "ii"},
    {L"I_ITEMS_GOAL", "ii"},
    {L"A_ST_Zeit", "f"},
    {L"A_ST_Points", "s"},
    {L"A_ST_Points_Lose", "s"},
    {L"A_ST_Undos", "is"},
    {L"A_ST_Combo", "i"},
    {L"A_ST_Combo_Lose", "i"},
    {L"A_ST_Combo2", "i"},
    {L"A_ST_Multi", "f"},
    {L"A_ST_Rohstoff", "ii"},
    {L"A_ST_Rohstoff_Lose", "ii"},
    {L"A_FG_Zeit", "f"},
    {L"A_FG_Points", "f"},
    {L"A_FG_Undos", "is"},
    {L"A_FG_Mix", "i"},
    {L"STG_HIGHSCORE", "isffiiiiiii"},
    {L"STG_GAMESTATISTIKEN", "iiifii"},
    {L"S_MONEY", "s"},
    {L"S_PRICE_JOKER", "s"},
    {L"S_PRICE_WILDCARD", "s"},
    {L"ACHIVEMENT_UNLOCKED", "s"},
    {L"FG_STATISTIKEN_WIN", "i"},
    {L"FG_STATISTIKEN_STARTED", "i"},
    {L"LA_INFO", "ss"},
    {L"ACH_PROGRESS", "f"},
    {L"ACH_CUP", "f"},
};

// Whether a printf conversion is left in the text (a formatted "%%" is a
// plain percent sign, which no letter follows).
bool holdsConversion(const std::wstring &text)
{
    for (std::size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at + 1)) {
        std::size_t next = text.find_first_not_of(L"-+ #0123456789.*", at + 1);
        if (next != std::wstring::npos && next > at + 1 && text[next - 1] == L' ')
            continue; // "% " is a percent sign and a blank
        if (next != std::wstring::npos && std::iswalpha(text[next]))
            return true;
    }
    return false;
}

} // namespace

TEST(ShippedPatterns, EveryPatternFormatsWithItsArgumentsInBothLanguages)
{
    GamedataDir gamedata;
    XMLNode node;
    ASSERT_TRUE(parseXMLNode(node, L"data\\texte.lng"));
    LanguageManager texts;
    texts.load(node);
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        const Language *l = texts.getLanguage(language);
        ASSERT_NE(l, nullptr);
        for (const Pattern &p : kPatterns) {
            const Text *text = l->getText(p.id);
            if (!text) {
                ADD_FAILURE() << narrow(language) << ": no pattern " << narrow(p.id);
                continue;
            }
            std::vector<FormatArg> args;
            for (const char *k = p.kinds; *k; ++k)
                args.push_back(*k == 'i' ? FormatArg(12) : *k == 'f' ? FormatArg(3.5) : FormatArg(L"Name"));
            std::wstring out;
            text->formatArgs(out, args);
            EXPECT_FALSE(holdsConversion(out)) << narrow(language) << " " << narrow(p.id) << ": " << narrow(out);
        }
    }
}

namespace {

// The colour of the back buffer at a point, read through a PNG of it.
// The frame the viewer draws now, as a picture.
platform::Image frameImage(guiview::Viewer &viewer)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const testsupport::TempDir scratch;
    const std::filesystem::path file = scratch.path() / (std::string("shipped_screens_") + test->name() + ".png");
    std::string error;
    viewer.drawFrame();
    EXPECT_TRUE(viewer.writePng(file, error)) << error;
    const std::string bytes = testsupport::readBytes(file);
    std::filesystem::remove(file);
    platform::Image image;
    if (!platform::decodeImage(bytes.data(), bytes.size(), image))
        image = platform::Image();
    return image;
}

std::uint32_t pixelAt(guiview::Viewer &viewer, int x, int y)
{
    const platform::Image image = frameImage(viewer);
    if (image.pixels.empty())
        return 0;
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

} // namespace

// A player clicks "Options" in the main menu and leaves them with Escape:
// the options panel's gold rim shows where the main menu's did not, and
// the main menu's rim is back afterwards.
TEST_F(ShippedScreens, TheMainMenuOpensTheOptionsAndEscapeComesBack)
{
    open(L"ENG", L"HAUPTMENU");
    constexpr std::uint32_t kRim = 0xFFD6B25Cu;
    const int y = 384, mainRim = 350, optionsRim = 184;
    std::string error;
    ASSERT_TRUE(viewer.runScriptText("wait 0.5", error)) << error;
    EXPECT_TRUE(testsupport::nearColor(pixelAt(viewer, mainRim, y), kRim, 40)) << "the main menu's rim";
    EXPECT_FALSE(testsupport::nearColor(pixelAt(viewer, optionsRim, y), kRim, 40)) << "no options yet";
    const FRect button = GUISystem::getInstance().findWindow(L"HM_Options")->getScreenRect();
    const int bx = static_cast<int>((button.left + button.right) / 2), by = static_cast<int>((button.top + button.bottom) / 2);
    ASSERT_TRUE(viewer.runScriptText("move " + std::to_string(bx) + " " + std::to_string(by) +
                                         "\nwait 0.1\npress left\nwait 0.1\nrelease left\nwait 0.5",
                                     error))
        << error;
    EXPECT_TRUE(testsupport::nearColor(pixelAt(viewer, optionsRim, y), kRim, 40)) << "the options' rim";
    EXPECT_EQ(GUIMenuManagerN::getInstance().getActiveMenu()->getName(), L"OPTIONENMENU");
    ASSERT_TRUE(viewer.runScriptText("key ESCAPE\nwait 0.5", error)) << error;
    EXPECT_TRUE(testsupport::nearColor(pixelAt(viewer, mainRim, y), kRim, 40)) << "the main menu again";
    EXPECT_FALSE(testsupport::nearColor(pixelAt(viewer, optionsRim, y), kRim, 40)) << "the options are gone";
}

// The tutorials the game shows by name when a screen opens, the one shown
// with every screen and those of the unlocked cards: each loads from
// data\tutorial.tut without a warning, and starting it over the screens
// shows its page in the tutorial frame with its text in both languages.
TEST_F(ShippedScreens, EveryScreenTutorialShowsItsPage)
{
    const std::vector<const wchar_t *> strips = {
        L"TUTORIALMENU", L"STARTMENU", L"NEUESPROFIL", L"PROFILMENU", L"HAUPTMENU", L"FREIESSPIELMENU",
        L"LEVELAUSWAHLMENU", L"ACHIVEMENTS_MENU", L"OPTIONENMENU", L"HILFEMENU", L"CREDITSMENU", L"STATISTIKENMENU",
        L"EXTRASMENU", L"INGAMEMENU_FG", L"INGAMEMENU_STORY", L"PAUSEMENU", L"STATISTIKENGAMEMENU_FG",
        L"STATISTIKENGAMEMENU_STORY", L"AUSWERTUNGMENU_FG", L"AUSWERTUNGMENU_STORY", L"HIGHSCOREEDITMENU",
        L"SHOPMENU", L"CARD_UNLOCKED_0", L"CARD_UNLOCKED_1", L"CARD_UNLOCKED_2", L"CARD_UNLOCKED_3"};
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        open(language);
        DataWarningLog log;
        XMLNode file;
        ASSERT_TRUE(parseXMLNode(file, L"data\\tutorial.tut"));
        TutorialManager::getInstance().load(file);
        EXPECT_EQ(log.texts(), std::vector<std::wstring>{});
        auto *text = dynamic_cast<GUILabel *>(GUISystem::getInstance().findWindow(L"T_HELP_TEXT"));
        ASSERT_NE(text, nullptr);
        for (const wchar_t *name : strips) {
            ASSERT_NE(TutorialManager::getInstance().startStrip(name), nullptr) << "no tutorial " << narrow(name);
            viewer.step(1.0);
            EXPECT_FALSE(text->getText().empty()) << narrow(language) << " " << narrow(name) << " shows no text";
            EXPECT_TRUE(GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame")->getOptions().VISIBLE)
                << narrow(name) << " shows no frame";
        }
    }
}

// With its sound option the viewer runs the sound system on the shipped
// definition, so the bank the menus' click links name is there; without
// it the viewer leaves the sound system alone.
TEST_F(ShippedScreens, TheViewersSoundOptionLoadsTheBankTheClicksPlay)
{
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::getInstance().useLoopbackOutput(true);
    open(L"ENG", L"HAUPTMENU", true);
    EXPECT_NE(Vel3DNew::OALSound::getInstance().getWavebank(L"GUI"), nullptr);
    viewer.close();
    open(L"ENG", L"HAUPTMENU", false);
    EXPECT_EQ(Vel3DNew::OALSound::getInstance().getWavebank(L"GUI"), nullptr);
    Vel3DNew::OALSound::destroyInstance();
}

namespace {

bool overlaps(const FRect &a, const FRect &b)
{
    return a.left < b.right - 0.5f && b.left < a.right - 0.5f && a.top < b.bottom - 0.5f && b.top < a.bottom - 0.5f;
}

bool inside(const FRect &inner, const FRect &outer)
{
    return inner.left >= outer.left - 0.5f && inner.right <= outer.right + 0.5f && inner.top >= outer.top - 0.5f &&
           inner.bottom <= outer.bottom + 0.5f;
}

std::string describe(const FRect &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

// The options' sliders: at every place of the thumb, at the smallest
// screen and a large one and in both languages, the widest values the game
// writes into a slider's label stay whole, beside the list's scroll bar,
// and clear of the thumb.
TEST_F(ShippedScreens, TheOptionsSliderValuesStayClearOfTheirThumbs)
{
    for (const auto &[w, h] : {std::pair{1024, 768}, std::pair{1280, 1024}}) {
        width = w;
        height = h;
        for (const wchar_t *language : {L"GER", L"ENG"}) {
            const std::string at = std::to_string(w) + "x" + std::to_string(h) + " " + narrow(language) + " ";
            open(language);
            ASSERT_TRUE(GUIMenuManagerN::getInstance().activateMenu(L"OPTIONENMENU", 0.0));
            viewer.step(1.0);
            const Language *texts = viewer.languages().getLanguage(language);
            ASSERT_NE(texts, nullptr);
            const auto text = [texts](const wchar_t *id) {
                const Text *found = texts->getText(id);
                return found ? found->getString() : std::wstring();
            };
            const std::wstring fullscreen = text(L"O_FULLSCREEN_SLIDER");
            const std::vector<std::wstring> percents = {L"0 %", L"50 %", L"100 %"};
            const std::pair<const wchar_t *, std::vector<std::wstring>> sliders[] = {
                // A display that tells its rates adds them.
                {L"AufloesungSlider",
                 {L"800x600 32 bit", L"1920x1080 32 bit 60 Hz", L"2560x1600 32 bit 144 Hz"}},
                {L"FullscreenSlider", {fullscreen + text(L"O_AN"), fullscreen + text(L"O_AUS")}},
                {L"SoundSlider", percents},
                {L"MusicSlider", percents},
                {L"ScaleSlider", percents},
                {L"RandomSlider", percents},
            };
            GUIWindow *content = GUISystem::getInstance().findWindow(L"O_OptionsContent");
            ASSERT_NE(content, nullptr) << at;
            for (const auto &[name, values] : sliders) {
                auto *slider = dynamic_cast<GUISlider *>(GUISystem::getInstance().findWindow(name));
                ASSERT_NE(slider, nullptr) << at << narrow(name);
                auto *label = dynamic_cast<GUILabel *>(slider->getLabel());
                ASSERT_NE(label, nullptr) << at << narrow(name);
                // The resolution's range is the offered modes': four here.
                if (slider->getMaximum() <= slider->getMinimum())
                    slider->setRange(0.0f, 3.0f);
                for (int step = 0; step <= 12; ++step) {
                    const float span = slider->getMaximum() - slider->getMinimum();
                    const float value = slider->getMinimum() + span * static_cast<float>(step) / 12.0f;
                    slider->setValue(value);
                    for (const std::wstring &shown : values) {
                        label->setText(shown);
                        viewer.step(0.01);
                        const std::string where = at + narrow(name) + " at " + std::to_string(value) + " \"" +
                                                  narrow(shown) + "\"";
                        expectTextFits(*label, where);
                        const platform::RECT r = label->getTextRect();
                        const FRect drawn(static_cast<float>(r.left), static_cast<float>(r.top),
                                          static_cast<float>(r.right), static_cast<float>(r.bottom));
                        const FRect thumb = slider->getThumb()->getScreenRect();
                        EXPECT_FALSE(overlaps(drawn, thumb)) << where << ": the text at " << describe(drawn)
                                                             << " under the thumb at " << describe(thumb);
                        EXPECT_LE(drawn.right, content->getScreenRect().right + 0.5f)
                            << where << ": the text runs under the scroll bar";
                    }
                }
            }
        }
    }
}

// The table screen at the screen shapes players have: the table window
// leaves the margins the table camera expects, everything in the bars stays
// inside its bar, and the bars' groups neither overlap one another nor the
// table.
TEST_F(ShippedScreens, TheTableScreensBarsHoldAtEveryScreenSize)
{
    const std::pair<int, int> sizes[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {1280, 1024}};
    // Windows that share a place on purpose: a button and its hover zone,
    // the campaign's panel and the free game's (one shows at a time).
    const std::set<std::pair<std::wstring, std::wstring>> sharing = {
        {L"I_STORY", L"I_FREIESSPIEL"}};
    // The help and statistics notes of the bottom bar.
    const std::set<std::wstring> notes = {L"I_Help", L"I_Statistiken"};
    for (const auto &[w, h] : sizes) {
        width = w;
        height = h;
        open(L"ENG", L"INGAMEMENU");
        const std::string size = std::to_string(w) + "x" + std::to_string(h) + " ";
        GUISystem &gui = GUISystem::getInstance();
        const FRect table = gui.findWindow(L"R_RANDCENTER")->getScreenRect();
        EXPECT_NEAR(table.left, 0.034f * w, 1.0f) << size;
        EXPECT_NEAR(table.right, w - 0.034f * w, 1.0f) << size;
        EXPECT_NEAR(table.top, 0.059f * h, 1.0f) << size;
        EXPECT_NEAR(table.bottom, h - 0.179f * h, 1.0f) << size;
        for (const wchar_t *barName : {L"I_TopBar", L"I_BottomBar"}) {
            GUIWindow *bar = gui.findWindow(barName);
            ASSERT_NE(bar, nullptr);
            const FRect screen(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
            EXPECT_TRUE(inside(bar->getScreenRect(), screen)) << size << narrow(barName);
            std::vector<GUIWindow *> all;
            gui.getAllWindows(all);
            std::vector<GUIWindow *> groups;
            for (GUIWindow *window : all) {
                bool inBar = false, inNote = false;
                for (GUIWindow *up = window->getParent(); up; up = up->getParent()) {
                    inBar = inBar || up == bar;
                    inNote = inNote || notes.count(up->getName()) > 0;
                }
                if (!inBar || inNote)
                    continue;
                const FRect r = window->getScreenRect();
                if (notes.count(window->getName())) {
                    // A note waits hidden and shows over the table's edge,
                    // right above the bar, while its button is hovered.
                    EXPECT_FALSE(window->getOptions().VISIBLE) << size << narrow(window->getName());
                    EXPECT_LE(r.bottom, bar->getScreenRect().top) << size << narrow(window->getName());
                    EXPECT_TRUE(inside(r, screen)) << size << narrow(window->getName()) << " leaves the screen";
                    continue;
                }
                EXPECT_TRUE(inside(r, bar->getScreenRect()))
                    << size << narrow(window->getName()) << " at " << describe(r) << " leaves " << narrow(barName);
                EXPECT_FALSE(overlaps(r, table)) << size << narrow(window->getName()) << " covers the table";
                if (window->getParent() == bar)
                    groups.push_back(window);
            }
            // The bar is used across its width: something sits at its
            // right end.
            float rightmost = 0.0f;
            for (GUIWindow *group : groups)
                rightmost = std::max(rightmost, group->getScreenRect().right);
            EXPECT_GT(rightmost, bar->getScreenRect().right - 40.0f)
                << size << narrow(barName) << " is used at its left";
            for (std::size_t i = 0; i < groups.size(); ++i)
                for (std::size_t j = i + 1; j < groups.size(); ++j) {
                    const std::pair<std::wstring, std::wstring> pair{groups[i]->getName(), groups[j]->getName()};
                    if (sharing.count(pair) || sharing.count({pair.second, pair.first}))
                        continue;
                    EXPECT_FALSE(overlaps(groups[i]->getScreenRect(), groups[j]->getScreenRect()))
                        << size << narrow(pair.first) << " and " << narrow(pair.second) << " overlap";
                }
        }
    }
}

namespace {

// A picture the viewer wrote.
bool readPicture(const std::filesystem::path &file, platform::Image &image)
{
    const std::string bytes = testsupport::readBytes(file);
    return !bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image);
}

// Whether some pixel of row y has the colour.
bool rowHolds(const platform::Image &image, int y, std::uint32_t colour)
{
    for (int x = 0; x < image.width; ++x)
        if (testsupport::nearColor(image.pixels[static_cast<std::size_t>(y * image.width + x)], colour, 40))
            return true;
    return false;
}

} // namespace

// The viewer's program writes a picture of every menu of the shipped menu
// file in either language, as a maintainer runs it: each screen with a
// panel shows the panel's gold rim across the screen's middle row, the
// others do not, and the languages' pictures differ wherever a panel
// carries text.
TEST_F(ShippedScreens, TheViewerDrawsEveryMenuInBothLanguages)
{
    const std::set<std::wstring> withoutPanel = {L"STARTMENU", L"INGAMEMENU", L"MINIGAMEMENU"};
    constexpr std::uint32_t kRim = 0xFFD6B25Cu;
    open(L"");
    std::vector<std::wstring> menus;
    for (const GUIMenuN *menu : GUIMenuManagerN::getInstance().getMenus())
        menus.push_back(menu->getName());
    viewer.close();
    ASSERT_FALSE(menus.empty());
    // A folder of its own: another build's run of this test may draw at the
    // same time.
    const testsupport::TempDir scratch;
    const std::filesystem::path &folder = scratch.path();
    for (const char *language : {"GER", "ENG"}) {
        const std::string command = std::string("cd '") + testsupport::sourceDir().string() + "' && '" +
                                    testsupport::guiviewProgram().string() +
                                    "' --size 1024x768 --gui 'data\\GUI\\Loadscreen.gui' --menus "
                                    "'data\\GUI\\menus.mnu' --lang " + language +
                                    " --frames 10 --dt 0.05 --all-menus '" +
                                    (folder / language).string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const std::wstring &menu : menus) {
        const std::string name = narrow(menu);
        platform::Image german, english;
        ASSERT_TRUE(readPicture(folder / "GER" / (name + ".png"), german)) << "no picture of " << name;
        ASSERT_TRUE(readPicture(folder / "ENG" / (name + ".png"), english)) << "no picture of " << name;
        ASSERT_EQ(german.width, 1024);
        ASSERT_EQ(german.height, 768);
        // The tutorial's screen lies over the screen it opens on, whatever
        // that shows.
        if (menu == L"TUTORIALMENU")
            continue;
        const bool panel = !withoutPanel.count(menu);
        EXPECT_EQ(rowHolds(german, 384, kRim), panel) << name << (panel ? " shows no panel" : " shows a panel");
        if (panel) {
            EXPECT_NE(german.pixels, english.pixels) << name << " looks the same in German and English";
        }
    }
}


// Every picture the screens and the mouse name is the game's own: guiart's
// list of pictures it still draws as placeholders holds no name, and each
// picture file of the screens' textures and the mouse animations exists.
TEST(ShippedPictures, NoPlaceholderIsLeft)
{
    std::ifstream list(testsupport::sourceDir() / "tools/guiart/placeholders.txt");
    ASSERT_TRUE(list) << "tools/guiart/placeholders.txt";
    std::string line;
    while (std::getline(list, line))
        EXPECT_TRUE(line.empty() || line[0] == '#') << "still a placeholder: " << line;
    for (const char *file : {"data/GUI/Screens/screens.tex", "data/GUI/Screens/loading.tex", "data/Menu/mouse.ani",
                             "data/GUI/Screens/achievements.ani", "data/GUI/Screens/map.ani"}) {
        std::ifstream in(testsupport::sourceDir() / "gamedata" / file);
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at = text.find("FILENAME=\""); at != std::string::npos; at = text.find("FILENAME=\"", at + 1)) {
            std::string name = text.substr(at + 10, text.find('"', at + 10) - at - 10);
            std::replace(name.begin(), name.end(), '\\', '/');
            EXPECT_TRUE(std::filesystem::exists(testsupport::sourceDir() / "gamedata" / name)) << file << " names " << name;
        }
    }
}

// No picture of the screens' folder is left that nothing names: a button
// size the screens no longer use would leave its sheet behind, shipped and
// never drawn.
TEST(ShippedPictures, EveryScreenPictureIsNamed)
{
    const std::filesystem::path data = testsupport::sourceDir() / "gamedata/data";
    std::string names;
    for (const char *file : {"GUI/Screens/screens.tex", "GUI/Screens/loading.tex", "GUI/Screens/achievements.ani",
                             "GUI/Screens/map.ani"}) {
        std::ifstream in(data / file);
        ASSERT_TRUE(in) << file;
        names.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int pictures = 0;
    for (const auto &entry : std::filesystem::directory_iterator(data / "GUI/Screens")) {
        if (entry.path().extension() != ".png")
            continue;
        ++pictures;
        const std::string named = "Screens\\" + entry.path().filename().string() + "\"";
        EXPECT_NE(names.find(named), std::string::npos) << entry.path().filename().string() << " is named nowhere";
    }
    EXPECT_GT(pictures, 0);
}

// Every toggle of the shipped screens shows the state it is loaded in from
// its first frame: one loaded unchecked never shows its tick on the way,
// though the boxes fade when they change.
TEST_F(ShippedScreens, EveryToggleShowsItsLoadedStateFromTheFirstFrame)
{
    open(L"");
    std::vector<GUIWindow *> all;
    GUISystem::getInstance().getAllWindows(all);
    std::size_t unchecked = 0, fading = 0;
    for (GUIWindow *w : all) {
        auto *toggle = dynamic_cast<GUICheckboxButton *>(w);
        if (!toggle)
            continue;
        if (toggle->getCheckBlendTime() > 0.0)
            ++fading;
        if (toggle->isChecked())
            continue;
        ++unchecked;
        EXPECT_EQ(toggle->getCheckFactor(), 0.0) << narrow(toggle->getName());
    }
    EXPECT_GT(unchecked, 3u);
    EXPECT_GT(fading, 3u);
}

// A goal keeps the look of the window it shows or hides: a tinted window
// (a god bar, a panel) never turns plain white, and a window drawn over
// the others (a banner, the tooltip) keeps its layer. A goal's own draw
// options are the defaults, so a goal that blended them would lose both.
TEST_F(ShippedScreens, GoalsKeepTheWindowsTintAndLayer)
{
    open(L"");
    std::vector<GUIWindow *> all;
    GUISystem::getInstance().getAllWindows(all);
    std::size_t checked = 0;
    for (GUIWindow *w : all) {
        const D3DXCOLOR own = w->getDrawOptions().MODULATE_COLOR;
        const std::int32_t layer = w->getDrawOptions().EBENE;
        const bool tinted = w->getDrawOptions().getNormalTexture() && !(own.r == 1.0f && own.g == 1.0f && own.b == 1.0f);
        if (!tinted && layer == 0)
            continue;
        ++checked;
        for (const auto &goal : w->getAnimationGoals()) {
            w->jumpToGoal(goal->NAME);
            const D3DXCOLOR now = w->getDrawOptions().MODULATE_COLOR;
            if (tinted) {
                EXPECT_FALSE(now.r == 1.0f && now.g == 1.0f && now.b == 1.0f)
                    << narrow(w->getName()) << " turns white on " << narrow(goal->NAME);
            }
            EXPECT_EQ(w->getDrawOptions().EBENE, layer) << narrow(w->getName()) << " on " << narrow(goal->NAME);
        }
    }
    EXPECT_GT(checked, 10u);
}

// The campaign's pictures where a player sees them: each god bar half
// charged shows its empty socket above and its fill in the god's colour
// below (never a plain white square), and the map shows its landscape with
// the sky above the first building.
TEST_F(ShippedScreens, TheCampaignsGodBarsAndMapShowTheirPictures)
{
    open(L"ENG", L"INGAMEMENU");
    GUISystem &gui = GUISystem::getInstance();
    gui.findWindow(L"I_STORY")->jumpToGoal(L"AN");
    gui.findWindow(L"I_GODS")->jumpToGoal(L"AN");
    struct God {
        const wchar_t *bar;
        int strongest; // 0 red, 1 green, 2 blue
    };
    const God gods[] = {{L"I_GODS_1", 0}, {L"I_GODS_2", 2}, {L"I_GODS_3", 1}, {L"I_GODS_4", 2}};
    for (const God &god : gods) {
        auto *bar = dynamic_cast<GUIProgressBar *>(gui.findWindow(god.bar));
        ASSERT_NE(bar, nullptr);
        bar->jumpToGoal(L"AN");
        bar->setProgress(0.5f);
    }
    std::string error;
    ASSERT_TRUE(viewer.runScriptText("wait 0.1", error)) << error;
    for (const God &god : gods) {
        const FRect r = gui.findWindow(god.bar)->getScreenRect();
        const int x = static_cast<int>(r.left + 8);
        const std::uint32_t socket = pixelAt(viewer, x, static_cast<int>(r.top + 8));
        const std::uint32_t fill = pixelAt(viewer, x, static_cast<int>(r.bottom - 8));
        const int channels[3] = {int(fill >> 16 & 0xFF), int(fill >> 8 & 0xFF), int(fill & 0xFF)};
        const int socketSum = int(socket >> 16 & 0xFF) + int(socket >> 8 & 0xFF) + int(socket & 0xFF);
        EXPECT_LT(socketSum, 200) << narrow(god.bar) << ": the empty socket is dark";
        EXPECT_EQ(std::max_element(channels, channels + 3) - channels, god.strongest)
            << narrow(god.bar) << ": the fill in the god's colour, not white (" << std::hex << fill << ")";
    }

    // A new viewer: a new GUI.
    open(L"ENG", L"LEVELAUSWAHLMENU");
    ASSERT_TRUE(viewer.runScriptText("wait 0.5", error)) << error;
    const FRect building = GUISystem::getInstance().findWindow(L"BUILDING_00")->getScreenRect();
    const std::uint32_t sky = pixelAt(viewer, static_cast<int>(building.left + 4), static_cast<int>(building.top + 4));
    EXPECT_GT(int(sky & 0xFF), int(sky >> 16 & 0xFF) + 30) << "the sky over the first building: " << std::hex << sky;
}

// Every button, checkbox, slider and scroll button, every medal and
// achievement medal and every bar's groove draws a picture of its own size,
// so its rim and corners are drawn as they were painted: a picture of
// another size stretched over it smears them (or, made smaller by the
// device, loses them). Checked at two screen sizes, since they keep their
// sizes in pixels.
TEST_F(ShippedScreens, EveryControlDrawsAPictureOfItsOwnSize)
{
    constexpr GUITextureSlot kSlots[] = {GUI_TEX_NORMAL, GUI_TEX_MARK, GUI_TEX_PRESS, GUI_TEX_PRESS_MARK,
                                         GUI_TEX_DISABLE};
    for (const auto &[w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        width = w;
        height = h;
        open(L"ENG");
        std::vector<GUIWindow *> all;
        GUISystem::getInstance().getAllWindows(all);
        int checked = 0;
        std::set<std::wstring> kinds;
        for (GUIWindow *window : all) {
            const FRect box = window->getScreenRect();
            for (GUITextureSlot slot : kSlots) {
                Texture2D *picture = window->getDrawOptions().getTexture(slot);
                if (!picture)
                    continue;
                const std::wstring &name = picture->getName();
                const bool control = name.rfind(L"SCR_BUTTON", 0) == 0 || name.rfind(L"I_TOOL_", 0) == 0 ||
                                     name.rfind(L"SCR_CHECK", 0) == 0 || name.rfind(L"SCR_SLIDER", 0) == 0 ||
                                     name.rfind(L"SCR_SCROLL", 0) == 0 || name.rfind(L"SCR_MEDAL", 0) == 0 ||
                                     name.find(L"PROGRESS_WELL") != std::wstring::npos;
                if (!control)
                    continue;
                const platform::RECT part = picture->getRect();
                const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " +
                                          narrow(window->getName()) + " " + narrow(name);
                EXPECT_NEAR(box.right - box.left, static_cast<float>(part.right - part.left), 1.0f) << where;
                EXPECT_NEAR(box.bottom - box.top, static_cast<float>(part.bottom - part.top), 1.0f) << where;
                ++checked;
                kinds.insert(name.substr(0, name.find(L'_', 4)));
            }
            // The achievements' medals are frames of their sheets.
            Texture2DAnimation *medal = window->getDrawOptions().getBackgroundAnimation();
            if (!medal || !medal->getCurrentFrame().getTexture() ||
                medal->getCurrentFrame().getTexture()->getName().rfind(L"ACH_", 0) != 0)
                continue;
            const platform::RECT &frame = medal->getCurrentFrame().getTextureRect();
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " + narrow(window->getName());
            EXPECT_NEAR(box.right - box.left, static_cast<float>(frame.right - frame.left), 1.0f) << where;
            EXPECT_NEAR(box.bottom - box.top, static_cast<float>(frame.bottom - frame.top), 1.0f) << where;
            ++checked;
            kinds.insert(L"ACH");
        }
        EXPECT_GT(checked, 100) << "the buttons' pictures were not found";
        for (const wchar_t *kind : {L"SCR_CHECK", L"SCR_SLIDER", L"SCR_SCROLL", L"SCR_MEDAL", L"LS_PROGRESS",
                                    L"SCR_PROGRESS", L"ACH"})
            EXPECT_TRUE(kinds.count(kind)) << "nothing of " << narrow(kind) << " was checked";
    }
}

// The ground behind the screens keeps its shape at every screen size: on a
// wide screen the glow is as wide as its picture's 4:3 at the screen's
// height, not stretched to the screen's width, and the ground beside it
// is the glow's edge colour; on a 4:3 screen it fills the width.
TEST_F(ShippedScreens, TheBackdropKeepsItsShapeAtEveryScreenSize)
{
    for (const auto &[w, h] : {std::pair{1920, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        width = w;
        height = h;
        open(L"ENG", L"INGAMEMENU");
        std::string error;
        ASSERT_TRUE(viewer.runScriptText("wait 0.5", error)) << error;
        const platform::Image image = frameImage(viewer);
        ASSERT_EQ(image.width, w);
        const std::uint32_t *row = image.pixels.data() + static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w);
        constexpr std::uint32_t kEdge = 0xFF040A06u;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (!testsupport::nearColor(row[x], kEdge, 2)) {
                last = x;
                if (first < 0)
                    first = x;
            }
        const int picture = std::min(w, h * 4 / 3);
        EXPECT_LE(last - first + 1, picture) << "the glow is no wider than its picture";
        EXPECT_GT(last - first + 1, picture * 4 / 5) << "the glow fills its picture's width";
        EXPECT_NEAR(first + last, w, 4) << "centred";
        EXPECT_TRUE(testsupport::nearColor(row[w / 2], 0xFF2A6A45u, 24)) << std::hex << row[w / 2];
    }
}

// The viewer's count of what a screen's pictures take decoded: only what the
// screen drew counts (not the map drawn before it), a sheet counts once
// however many buttons draw its parts, at its whole size.
TEST_F(ShippedScreens, TheDecodedSizesCountWhatTheScreenDrew)
{
    open(L"ENG", L"LEVELAUSWAHLMENU");
    for (int i = 0; i < 10; ++i)
        viewer.step(0.05);
    viewer.drawFrame();
    ASSERT_TRUE(GUIMenuManagerN::getInstance().activateMenu(L"HAUPTMENU", 0.0));
    for (int i = 0; i < 10; ++i)
        viewer.step(0.05);
    const std::uint32_t clock = guiview::stampPictureUse();
    viewer.drawFrame();
    const std::vector<guiview::DrawnPicture> drawn = guiview::drawnPictures();
    guiview::restorePictureClock(clock);
    std::map<std::wstring, guiview::DrawnPicture> byName;
    for (const guiview::DrawnPicture &picture : drawn)
        EXPECT_TRUE(byName.emplace(picture.name, picture).second) << narrow(picture.name) << " counted twice";
    EXPECT_EQ(byName.count(L"LA_MAP_LANDSCAPE"), 0u) << "the map is not drawn on the main menu";
    ASSERT_EQ(byName.count(L"SCR_BUTTON_280x40"), 1u);
    const guiview::DrawnPicture &buttons = byName[L"SCR_BUTTON_280x40"];
    EXPECT_EQ(buttons.width, 280u);
    EXPECT_EQ(buttons.height, 200u) << "five states";
    EXPECT_EQ(buttons.bytes, 280u * 200u * 4u);
    EXPECT_EQ(byName.count(L"SCR_PANEL"), 1u);
    EXPECT_EQ(byName.count(L"LS_BACKDROP"), 1u);
    EXPECT_NE(guiview::describePictures("HAUPTMENU", drawn).find("SCR_BUTTON_280x40"), std::string::npos);
}

namespace {

// Where a tutorial arrow from the start point to the goal point ends: the
// goal's window corner plus its share of the window, plus the offset.
D3DXVECTOR2 arrowEnd(const TutPoint &point, const FRect &window)
{
    D3DXVECTOR2 at(window.left, window.top);
    if (point.hasRelative) {
        at.x += (window.right - window.left) * point.relative.x;
        at.y += (window.bottom - window.top) * point.relative.y;
    }
    if (point.hasOffset) {
        at.x += point.offset.x;
        at.y += point.offset.y;
    }
    return at;
}

bool onEdge(const D3DXVECTOR2 &p, const FRect &r)
{
    const bool withinX = p.x >= r.left - 0.5f && p.x <= r.right + 0.5f;
    const bool withinY = p.y >= r.top - 0.5f && p.y <= r.bottom + 0.5f;
    const auto near = [](float a, float b) { return std::abs(a - b) <= 0.5f; };
    return (withinY && (near(p.x, r.left) || near(p.x, r.right))) ||
           (withinX && (near(p.y, r.top) || near(p.y, r.bottom)));
}

bool shownInTree(const GUIWindow *w)
{
    for (; w; w = w->getParent())
        if (!w->getOptions().VISIBLE)
            return false;
    return true;
}

// Whether something the player sees lies under the point: the window or
// one of the windows inside it, shown, drawing a picture there, or a label
// whose text lies there.
bool drawnUnder(GUIWindow *window, const D3DXVECTOR2 &p)
{
    if (!window->getOptions().VISIBLE)
        return false;
    const auto holds = [&p](const FRect &r) {
        return p.x >= r.left - 0.5f && p.x <= r.right + 0.5f && p.y >= r.top - 0.5f && p.y <= r.bottom + 0.5f;
    };
    const GUIDrawOptions &draw = window->getDrawOptions();
    bool drawn = draw.getNormalAnimation() != nullptr || draw.getBackgroundAnimation() != nullptr;
    for (GUITextureSlot slot : {GUI_TEX_NORMAL, GUI_TEX_BACKGROUND})
        drawn = drawn || draw.getTexture(slot) != nullptr;
    if (drawn && holds(window->getScreenRect()))
        return true;
    // A label's text: across as wide as its lines, upright the label's
    // height (an arrow may end at the edge above or below a line).
    if (auto *label = dynamic_cast<GUILabel *>(window); label && !label->getText().empty()) {
        const platform::RECT text = label->getTextRect();
        const FRect box = label->getScreenRect();
        if (holds(FRect(static_cast<float>(text.left), box.top, static_cast<float>(text.right), box.bottom)))
            return true;
    }
    std::vector<GUIWindow *> children;
    window->getChildren(children);
    return std::any_of(children.begin(), children.end(), [&p](GUIWindow *child) { return drawnUnder(child, p); });
}

// The controls a player uses on the screens shown now: buttons, boxes,
// sliders and lists, each as a whole (not the parts inside a list or a
// slider), without the tutorial's own.
std::vector<GUIWindow *> shownControls()
{
    std::vector<GUIWindow *> all, out;
    GUISystem::getInstance().getAllWindows(all);
    for (GUIWindow *w : all) {
        if (!shownInTree(w))
            continue;
        const bool control = dynamic_cast<GUIButton *>(w) || dynamic_cast<GUICheckbox *>(w) ||
                             dynamic_cast<GUISlider *>(w) || dynamic_cast<GUIScrollPanel *>(w);
        bool part = false;
        for (GUIWindow *up = w->getParent(); up && !part; up = up->getParent())
            part = dynamic_cast<GUIScrollPanel *>(up) || dynamic_cast<GUISlider *>(up) || dynamic_cast<GUIButton *>(up) ||
                   dynamic_cast<GUICheckbox *>(up);
        if (control && !part)
            out.push_back(w);
    }
    return out;
}

} // namespace

// Every screen's tutorial text, German and English, fits its page: the
// page is as tall as its text needs, so no text scrolls.
TEST_F(ShippedScreens, EveryScreenTutorialTextFitsItsPage)
{
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        open(language, L"HAUPTMENU");
        XMLNode file;
        ASSERT_TRUE(parseXMLNode(file, L"data\\tutorial.tut"));
        TutorialManager::getInstance().load(file);
        for (const TutorialStrip *shown : TutorialManager::getInstance().getStrips()) {
            if (shown->getPages().empty() || shown->getPages()[0]->settings().textId.empty())
                continue;
            const std::string where = narrow(language) + " " + narrow(shown->getName()) + ": ";
            TutorialStrip *strip = TutorialManager::getInstance().startStrip(shown->getName());
            ASSERT_NE(strip, nullptr) << where;
            viewer.step(1.0);
            auto *text = dynamic_cast<GUILabel *>(GUISystem::getInstance().findWindow(L"T_HELP_TEXT"));
            GUIWindow *view = GUISystem::getInstance().findWindow(L"T_HELP_SCROLL");
            ASSERT_TRUE(text && view) << where;
            const platform::RECT needed = text->getTextRect();
            const FRect shownView = view->getScreenRect();
            EXPECT_LE(needed.bottom - needed.top, shownView.bottom - shownView.top)
                << where << "the text needs " << needed.bottom - needed.top << " pixels, its page shows "
                << shownView.bottom - shownView.top;
            strip->stop();
        }
    }
}

// Every screen's tutorial page, over the screen it explains, at the
// smallest and a large screen: the page stays on the screen, covers
// neither the windows its arrows point at nor any control of the screen
// (but the lists named below), and each arrow to a shown window ends on
// that window's edge outside the page, on something the window shows. A
// page without an arrow covers no control either.
TEST_F(ShippedScreens, EveryScreenTutorialStandsBesideWhatItExplains)
{
    struct Shown {
        const wchar_t *strip;
        const wchar_t *menu;
        // Lists a small screen leaves no room beside: the page may stand
        // over them (the step names the window the arrow points at).
        std::set<std::wstring> mayCover;
        // The arrow ends inside its window, not on its edge.
        bool endsInside = false;
        // Goals the game sends windows to on that screen before the page
        // shows (which of the screen's panels shows, the gods a player has
        // in the first chapter).
        std::vector<std::pair<const wchar_t *, const wchar_t *>> state = {};
    };
    const std::vector<Shown> pages = {
        {L"TUTORIALMENU", L"NEUESPROFIL", {}},
        {L"STARTMENU", L"STARTMENU", {}},
        // The name field: the tip's thin last part lies on the field.
        {L"NEUESPROFIL", L"NEUESPROFIL", {}, true},
        {L"PROFILMENU", L"PROFILMENU", {}},
        {L"HAUPTMENU", L"HAUPTMENU", {}},
        {L"FREIESSPIELMENU", L"FREIESSPIELMENU", {L"FG_GamePanel", L"FG_VariantenPanel"}},
        {L"LEVELAUSWAHLMENU", L"LEVELAUSWAHLMENU", {}},
        {L"ACHIVEMENTS_MENU", L"ACHIVEMENTS_MENU", {}},
        {L"OPTIONENMENU", L"OPTIONENMENU", {}},
        {L"HILFEMENU", L"HILFEMENU", {L"HILFE_PANEL"}},
        {L"CREDITSMENU", L"CREDITSMENU", {}},
        {L"STATISTIKENMENU", L"STATISTIKENMENU", {}},
        {L"EXTRASMENU", L"EXTRASMENU", {}},
        {L"INGAMEMENU_FG", L"INGAMEMENU", {}},
        {L"INGAMEMENU_STORY",
         L"INGAMEMENU",
         {},
         false,
         {{L"I_FREIESSPIEL", L"AUS"}, {L"I_GODS_2", L"AUS"}, {L"I_GODS_3", L"AUS"}, {L"I_GODS_4", L"AUS"}}},
        {L"PAUSEMENU", L"PAUSEMENU", {}},
        {L"STATISTIKENGAMEMENU_FG", L"STATISTIKENGAMEMENU", {}},
        {L"STATISTIKENGAMEMENU_STORY", L"STATISTIKENGAMEMENU", {L"STG_HIGHSCORE_SCROLL"}},
        {L"AUSWERTUNGMENU_FG", L"AUSWERTUNGMENU", {}, false, {{L"A_STORY", L"AUS"}, {L"A_FREIES_SPIEL", L"AN"}}},
        {L"AUSWERTUNGMENU_STORY", L"AUSWERTUNGMENU", {}, false, {{L"A_FREIES_SPIEL", L"AUS"}, {L"A_STORY", L"AN"}}},
        {L"HIGHSCOREEDITMENU", L"HIGHSCOREEDITMENU", {}},
        {L"SHOPMENU", L"SHOPMENU", {}},
        {L"CARD_UNLOCKED_0", L"INGAMEMENU", {}},
        {L"CARD_UNLOCKED_3", L"INGAMEMENU", {}},
    };
    for (const auto &[w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        width = w;
        height = h;
        const FRect screen(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
        // The screens at this size, each page over its screen in turn.
        open(L"ENG");
        XMLNode file;
        ASSERT_TRUE(parseXMLNode(file, L"data\\tutorial.tut"));
        TutorialManager::getInstance().load(file);
        for (const Shown &shown : pages) {
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " + narrow(shown.strip) + ": ";
            ASSERT_TRUE(GUIMenuManagerN::getInstance().activateMenu(shown.menu, 0.0)) << where;
            for (const auto &[name, goal] : shown.state) {
                GUIWindow *window = GUISystem::getInstance().findWindow(name);
                ASSERT_NE(window, nullptr) << where << narrow(name);
                window->jumpToGoal(goal);
            }
            viewer.step(0.5);
            const std::vector<GUIWindow *> controls = shownControls();
            TutorialStrip *strip = TutorialManager::getInstance().startStrip(shown.strip);
            ASSERT_NE(strip, nullptr) << where;
            viewer.step(1.0);
            GUIWindow *frame = GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
            ASSERT_TRUE(frame->getOptions().VISIBLE) << where;
            const FRect page = frame->getScreenRect();
            EXPECT_TRUE(inside(page, screen)) << where << "the page at " << describe(page) << " leaves the screen";

            std::vector<FRect> targets;
            const auto &pairs = strip->getPages()[0]->getTutPoints();
            for (const auto &[start, goal] : pairs) {
                GUIWindow *window = GUISystem::getInstance().findWindow(goal->windowName);
                ASSERT_NE(window, nullptr) << where << "no " << narrow(goal->windowName);
                // No arrow is drawn to a hidden window.
                if (!shownInTree(window))
                    continue;
                const FRect target = window->getScreenRect();
                targets.push_back(target);
                const D3DXVECTOR2 end = arrowEnd(*goal, target);
                EXPECT_TRUE(drawnUnder(window, end))
                    << where << "the arrow ends at " << end.x << "," << end.y << " on nothing "
                    << narrow(goal->windowName) << " shows";
                if (shown.endsInside) {
                    const float depth = std::min({end.x - target.left, target.right - end.x, end.y - target.top,
                                                  target.bottom - end.y});
                    EXPECT_GE(depth, 0.4f * (target.bottom - target.top) - 0.5f)
                        << where << "the arrow ends at " << end.x << "," << end.y << ", not well inside "
                        << describe(target);
                } else {
                    EXPECT_TRUE(onEdge(end, target)) << where << "the arrow ends at " << end.x << "," << end.y
                                                     << ", not on the edge of " << describe(target);
                }
                // The page's own next button is the one window a page may
                // hold; every other lies beside it.
                if (window->findChild(L"T_TutorialBaseFrame") == nullptr && !inside(target, page)) {
                    EXPECT_FALSE(overlaps(page, target))
                        << where << "the page at " << describe(page) << " covers " << narrow(goal->windowName);
                    EXPECT_FALSE(page.left < end.x && end.x < page.right && page.top < end.y && end.y < page.bottom)
                        << where << "the arrow ends under the page";
                }
            }
            EXPECT_EQ(targets.empty(), pairs.empty()) << where << "no arrow is drawn";
            for (GUIWindow *control : controls) {
                const FRect r = control->getScreenRect();
                const bool pointedAt =
                    std::any_of(targets.begin(), targets.end(), [&r](const FRect &t) { return inside(r, t); });
                if (shown.mayCover.count(control->getName()) || pointedAt)
                    continue;
                EXPECT_FALSE(overlaps(page, r))
                    << where << "the page at " << describe(page) << " covers " << narrow(control->getName()) << " at "
                    << describe(r);
            }
            strip->stop();
        }
    }
}
