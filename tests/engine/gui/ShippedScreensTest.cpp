// The game's screens as shipped (data\GUI\menus.mnu, data\GUI\Loadscreen.gui,
// data\texte.lng, data\font.fnt, written by tools/screens/make_screens.py):
// they load through the real loaders without a warning, every window and
// menu the game looks up by name is there with its kind and goals, every
// text has both languages, and no caption outgrows its window at 1024 x 768
// in German or in English.
#include "GuiView.h"
#include "game/cardtable/GamedataDir.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUIFrame.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    {L"O_Fullscreen", Kind::Checkbox, {}},
    {L"SoundSlider", Kind::Slider, {}},
    {L"MusicSlider", Kind::Slider, {}},
    {L"ScaleSlider", Kind::Slider, {}},
    {L"RandomSlider", Kind::Slider, {}},
    {L"O_Cursor0", Kind::Button, {}},
    {L"O_Cursor1", Kind::Button, {}},
    {L"O_Cursor2", Kind::Button, {}},
    {L"O_Cursor3", Kind::Button, {}},
    {L"O_CARDSETSET0", Kind::Checkbox, {}},
    {L"O_CARDSETSET1", Kind::Checkbox, {}},
    {L"O_CARDSETSET2", Kind::Checkbox, {}},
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
};

// Templates the game copies by name.
const std::vector<Looked> kTemplates = {
    {L"P_ProfilNameVorlage", Kind::Button, {}},
};

// Every menu the game activates or tests by name.
const std::vector<const wchar_t *> kMenus = {
    L"STARTMENU",  L"NEUESPROFIL",       L"PROFILMENU",  L"PROFILFEHLERMENU", L"HAUPTMENU",  L"OPTIONENMENU",
    L"USE_SETTINGS_MENU", L"WARNINGMENU", L"HILFEMENU", L"CREDITSMENU",    L"STATISTIKENMENU", L"EXTRASMENUW_SAVED"};

// Textures the game shows by name: the help pages (every section has a
// first page), the wallpapers of the extras.
const std::vector<const wchar_t *> kTextures = {L"H_HELP_S0_P0", L"H_HELP_S1_P0", L"H_HELP_S2_P0", L"H_HELP_S3_P0",
                                                L"EX_WALLPAPER_1", L"EX_WALLPAPER_2"};

// Fonts and styles the game gives labels by name.
const std::vector<const wchar_t *> kFonts = {L"ActiveProfilFont", L"ProfilFont"};
const std::vector<const wchar_t *> kStyles = {L"ACTIVE_PROFIL_NORMAL",   L"ACTIVE_PROFIL_MARKED", L"INACTIVE_PROFIL_NORMAL",
                                              L"INACTIVE_PROFIL_MARKED", L"NP_FontStyle_OK",      L"NP_FontStyle_ERR",
                                              L"HighscoreStyleWon"};

std::string narrow(const std::wstring &text) { return platform::utf16ToUtf8(text); }

// The shipped screens through guiview's library: texts, fonts, the loading
// screen's GUI file and the menu file, in one language.
class ShippedScreens : public ::testing::Test {
protected:
    void TearDown() override { viewer.close(); }
    // Opens the screens in the language; the loaders' warnings go to
    // `warnings`.
    void open(const std::wstring &language)
    {
        std::string error;
        ASSERT_TRUE(tryOpen(language, error)) << error;
    }
    bool tryOpen(const std::wstring &language, std::string &error)
    {
        viewer.close();
        guiview::Options o;
        o.root = testsupport::sourceDir() / "gamedata";
        o.guiFiles = {L"data\\GUI\\Loadscreen.gui"};
        o.menuFile = L"data\\GUI\\menus.mnu";
        o.language = language;
        std::string notes;
        DataWarningLog log;
        const bool opened = viewer.open(o, error, notes);
        warnings = log.texts();
        return opened;
    }

    GamedataDir gamedata;
    guiview::Viewer viewer;
    std::vector<std::wstring> warnings;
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

TEST_F(ShippedScreens, NoCaptionOutgrowsItsWindowInEitherLanguage)
{
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        open(language);
        int measured = 0;
        for (const auto &[label, holder] : captions()) {
            if (label->getText().empty() || insideScrollPanel(holder))
                continue;
            const std::string where = narrow(language) + " " + narrow(holder->getName());
            ASSERT_NE(label->getFont(), nullptr) << where << ": no font " << narrow(label->getFontName());
            const platform::RECT text = label->getTextRect();
            const FRect box = label->getScreenRect();
            EXPECT_GE(static_cast<float>(text.left), box.left - 0.5f) << where;
            EXPECT_LE(static_cast<float>(text.right), box.right + 0.5f) << where;
            EXPECT_GE(static_cast<float>(text.top), box.top - 0.5f) << where;
            EXPECT_LE(static_cast<float>(text.bottom), box.bottom + 0.5f) << where;
            ++measured;
        }
        EXPECT_GT(measured, 0) << narrow(language) << ": no caption was measured";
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
};
// Menus the game opens on an event of its own rather than from a menu: the
// damaged profile file, the display mode's confirmation and warning, the
// saved wallpaper.
const std::vector<const wchar_t *> kOpenedByTheGame = {L"PROFILFEHLERMENU", L"USE_SETTINGS_MENU", L"WARNINGMENU",
                                                       L"EXTRASMENUW_SAVED"};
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
