// The game finds its windows and connects them: on a small screen of its
// own that holds the awkward cases, and on the shipped screens.
#include "game/app/GameFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUISlider.h"
#include "game/presentation/VelGlobals.h"
#include "game/progress/Achivement.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace gameguisetuptest {

namespace {

using gametest::Game;
using Vel3D::GUIWindow;

// The option controls' slots, watched.
class WatchingGame : public Solitaire::SolitaireGame2 {
public:
    std::map<std::wstring, std::vector<float>> sliderCalls;
    int checkedCalls = 0;

    void onFullscreenSliderChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onResolutionSliderChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onSoundVolumeChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onMusicVolumeChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onScaleChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onRandomChanged(Vel3D::GUISlider &s, const float &v) override { note(s, v); }
    void onFullscreenCheckboxChanged(Vel3D::GUICheckboxButton &) override { ++checkedCalls; }
    void onCardSet0Checked(Vel3D::GUICheckboxButton &) override { ++checkedCalls; }
    void onCardSet1Checked(Vel3D::GUICheckboxButton &) override { ++checkedCalls; }
    void onCardSet2Checked(Vel3D::GUICheckboxButton &) override { ++checkedCalls; }
    void onTutorialCheckboxChanged(Vel3D::GUICheckboxButton &) override { ++checkedCalls; }

private:
    void note(Vel3D::GUISlider &slider, float value) { sliderCalls[slider.getName()].push_back(value); }
};

// Level windows out of order with a caption among them, chapter 12 beside
// chapter 1, two buildings (one with a flag), two of four god bars, the
// card-set boxes without groups, the full-screen controls checked in the
// file, a sound slider that already holds the player's volume, and a
// statistics button without its hover zone.
const wchar_t *kScreen = LR"(<GUI>
<WINDOW NAME="SCREEN">
 <WINDOW NAME="LA_KAP_0_LEVEL_2"><WINDOW_PARAMS><TOOLTIP NAME="LEVEL_TOOLTIP" TEXT="t"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="LA_KAP_0_LEVEL_10"/>
 <WINDOW NAME="LA_KAP_0_LEVEL_1"/>
 <WINDOW NAME="LA_KAP_0_LEVEL_1_LABEL"/>
 <WINDOW NAME="LA_KAP_1_LEVEL_0"/>
 <WINDOW NAME="LA_KAP_12_LEVEL_3"/>
 <WINDOW NAME="BUILDING_1"/>
 <WINDOW NAME="BUILDING_0"><WINDOW NAME="LA_FLAGGE"/></WINDOW>
 <WINDOW NAME="I_GODS_1" TYPE="PROGRESSBAR"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT="g"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="I_GODS_3" TYPE="PROGRESSBAR"/>
 <WINDOW NAME="O_CARDSETSET0" TYPE="CHECKBOX"><CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS>
  <GROUP_NAMES>"|O_CARDSETSET1_BUTTON|" "|O_CARDSETSET2_BUTTON|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></CHECKBOX_PARAMS></WINDOW>
 <WINDOW NAME="O_CARDSETSET1" TYPE="CHECKBOX"><CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS>
  <GROUP_NAMES>"|O_CARDSETSET0_BUTTON|" "|O_CARDSETSET2_BUTTON|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></CHECKBOX_PARAMS></WINDOW>
 <WINDOW NAME="O_CARDSETSET2" TYPE="CHECKBOX"><CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS>
  <GROUP_NAMES>"|O_CARDSETSET0_BUTTON|" "|O_CARDSETSET1_BUTTON|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></CHECKBOX_PARAMS></WINDOW>
 <WINDOW NAME="FullscreenSlider" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 1" VALUE="1"/></WINDOW>
 <WINDOW NAME="O_Fullscreen" TYPE="CHECKBOX_BUTTON"><CHECKBOX_BUTTON_PARAMS ENABLED="1"/></WINDOW>
 <WINDOW NAME="SoundSlider" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 100" VALUE="75"/></WINDOW>
 <WINDOW NAME="MusicSlider" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 100" VALUE="0"/></WINDOW>
 <WINDOW NAME="I_Statistiken"/>
 <WINDOW NAME="I_Help"/>
 <WINDOW NAME="I_Help_TZ"/>
 <WINDOW NAME="S_JOKER"/>
</WINDOW>
</GUI>)";

// Thirteen chapters, so chapter 12 exists.
std::wstring campaign()
{
    std::wstring text = L"<LEVEL><KATEGORIE NAME=\"KAMPAGNE\" IS_STORY=\"1\">";
    for (int c = 0; c < 13; ++c)
        text += L"<GAME NAME=\"KAPITEL_" + std::to_wstring(c) + L"\"/>";
    return text + L"</KATEGORIE></LEVEL>";
}

Vel3D::XMLNode parse(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, L"fixture"));
    return node;
}

std::vector<std::wstring> names(const std::vector<GUIWindow *> &windows)
{
    std::vector<std::wstring> out;
    for (const GUIWindow *w : windows)
        out.push_back(w ? w->getName() : L"(none)");
    return out;
}

class GuiSetup : public Game {
protected:
    // The game starts over an empty folder (its wiring finds nothing), then
    // the screen, the campaign and the achievements arrive and it wires
    // again.
    void start()
    {
        settings = new Solitaire::VelGlobals();
        engine->setUserGlobals(settings);
        settings->setGodCount(4);
        auto watching = std::make_unique<WatchingGame>();
        watcher = watching.get();
        game = std::move(watching);
        gui().loadGuiFile(parse(kScreen));
        Solitaire::SolitaireManager::getInstance().load(parse(campaign()));
        Solitaire::AchivementManager::getInstance().load(
            parse(LR"(<ACHIVEMENTS><ACHIVEMENT NAME="AC_TIME" GOALS="10"/><ACHIVEMENT NAME="AC_X" GOALS="1"/></ACHIVEMENTS>)"));
        game->setupGui();
    }
    static Vel3D::GUISystem &gui() { return Vel3D::GUISystem::getInstance(); }
    static GUIWindow *window(const wchar_t *name) { return gui().findWindow(name); }
    static Vel3D::GUICheckboxButton *box(const wchar_t *name)
    {
        return dynamic_cast<Vel3D::GUICheckbox *>(window(name))->getButton();
    }

    Solitaire::VelGlobals *settings = nullptr;
    WatchingGame *watcher = nullptr;
};

TEST_F(GuiSetup, CampaignListsStandInTheOrderTheirNamesSort)
{
    start();
    const Solitaire::GameMap &map = game->getMap();
    ASSERT_EQ(map.chapterLevelWindows.size(), 13u) << "one list per chapter";
    // Plain comparison of the names: 1, 10, 2; the caption is no level.
    EXPECT_EQ(names(map.chapterLevelWindows[0]),
              (std::vector<std::wstring>{L"LA_KAP_0_LEVEL_1", L"LA_KAP_0_LEVEL_10", L"LA_KAP_0_LEVEL_2"}));
    EXPECT_EQ(names(map.chapterLevelWindows[1]), std::vector<std::wstring>{L"LA_KAP_1_LEVEL_0"})
        << "chapter 1 does not take chapter 12's windows";
    EXPECT_EQ(names(map.chapterLevelWindows[12]), std::vector<std::wstring>{L"LA_KAP_12_LEVEL_3"});

    // The buildings: list index = chapter index, each with its flag or none.
    EXPECT_EQ(names(map.campaignWindows), (std::vector<std::wstring>{L"BUILDING_0", L"BUILDING_1"}));
    ASSERT_EQ(map.chapterFlags.size(), 2u);
    EXPECT_EQ(map.chapterFlags[0].first, window(L"LA_FLAGGE"));
    EXPECT_EQ(map.chapterFlags[1].first, nullptr);
    ASSERT_EQ(map.campaignWindowPulses.size(), 2u);
    const Solitaire::GameMap::Pulse &pulse = map.campaignWindowPulses[1];
    EXPECT_EQ(pulse.timeLeft, -1.0f);
    EXPECT_EQ(pulse.duration, 1.0f);
    EXPECT_EQ(pulse.amplitude, 0.25f);
    EXPECT_EQ(pulse.speed, 1.0f);
    EXPECT_EQ(map.campaignWindowGoals.size(), 2u);
}

TEST_F(GuiSetup, GodBarsKeepTheirPlacesAndMissingWindowsStayNull)
{
    start();
    const Solitaire::GameShop &shop = game->getShop();
    ASSERT_EQ(shop.godBars.size(), 4u);
    EXPECT_EQ(shop.godBars[0], window(L"I_GODS_1"));
    EXPECT_EQ(shop.godBars[1], nullptr);
    EXPECT_EQ(shop.godBars[2], window(L"I_GODS_3"));
    EXPECT_EQ(shop.godBars[3], nullptr);
    EXPECT_EQ(shop.godReminderDelay, std::vector<float>(4, -1.0f));
    // Nothing on this screen for these: null, and nothing connected.
    EXPECT_EQ(shop.tipButton, nullptr);
    EXPECT_EQ(game->getHud().pointsLabel, nullptr);
    EXPECT_EQ(game->getCardTooltipCarrier(), nullptr);
    for (Vel3D::Texture2D *texture : game->getDecorations().borderTextures)
        EXPECT_EQ(texture, nullptr);
    // A button without its hover zone is kept but not connected; with its
    // zone it is.
    EXPECT_EQ(game->getDecorations().statisticsButton, window(L"I_Statistiken"));
    EXPECT_EQ(window(L"I_Statistiken")->signalBeforeDraw.connection_count(), 0u);
    EXPECT_EQ(window(L"I_Help")->signalBeforeDraw.connection_count(), 1u);
    EXPECT_EQ(window(L"I_Help_TZ")->signalMouseEnter.connection_count(), 1u);
    EXPECT_EQ(game->getPopups().playTimeAchievement, Solitaire::AchivementManager::getInstance().find(L"AC_TIME"));
}

TEST_F(GuiSetup, ControlsStartWithThePlayersValues)
{
    start();
    // A windowed start: full screen off on both controls (the file had both on).
    EXPECT_FALSE(game->getDisplayModes().fullscreenChosen);
    EXPECT_EQ(dynamic_cast<Vel3D::GUISlider *>(window(L"FullscreenSlider"))->getValue(), 0.0f);
    EXPECT_FALSE(dynamic_cast<Vel3D::GUICheckboxButton *>(window(L"O_Fullscreen"))->isChecked());
    // Each slider's slot runs once directly, also when the value was there
    // already; a change also reaches it through the slider's signal.
    EXPECT_EQ(watcher->sliderCalls[L"SoundSlider"], std::vector<float>{75.0f}) << "the file held the volume";
    EXPECT_EQ(watcher->sliderCalls[L"MusicSlider"], (std::vector<float>{50.0f, 50.0f}));
    EXPECT_EQ(watcher->sliderCalls[L"FullscreenSlider"], (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(watcher->sliderCalls.count(L"ScaleSlider"), 0u) << "no window, no call";
    // Boxes take their state before their slots are connected.
    EXPECT_EQ(watcher->checkedCalls, 0);

    // No card-set group: the first box is checked; the three form the
    // group their file names.
    EXPECT_TRUE(box(L"O_CARDSETSET0")->isChecked());
    EXPECT_FALSE(box(L"O_CARDSETSET1")->isChecked());
    box(L"O_CARDSETSET2")->setChecked(true);
    EXPECT_FALSE(box(L"O_CARDSETSET0")->isChecked());
    EXPECT_EQ(watcher->checkedCalls, 2) << "box 2 checked, box 0 unchecked";
}

// Each signal holds the game's connections once, however often the screens
// are wired; a click keeps the button command slot next to the window's own.
TEST_F(GuiSetup, WiringTwiceLeavesOneConnectionPerSlot)
{
    start();
    game->setupGui();
    struct Case {
        const char *what;
        std::size_t count;
        std::size_t expected;
    };
    const Case cases[] = {
        {"level click: command and level", window(L"LA_KAP_0_LEVEL_1")->signalLeftClick.connection_count(), 2},
        {"level enter", window(L"LA_KAP_0_LEVEL_1")->signalMouseEnter.connection_count(), 1},
        {"level pre-draw", window(L"LA_KAP_0_LEVEL_1")->signalBeforeDraw.connection_count(), 1},
        {"level tooltip",
         window(L"LA_KAP_0_LEVEL_2")->findTooltip(L"LEVEL_TOOLTIP")->signalGetText.connection_count(), 1},
        {"caption: the command only", window(L"LA_KAP_0_LEVEL_1_LABEL")->signalLeftClick.connection_count(), 1},
        {"caption enter", window(L"LA_KAP_0_LEVEL_1_LABEL")->signalMouseEnter.connection_count(), 0},
        {"building enter", window(L"BUILDING_0")->signalMouseEnter.connection_count(), 1},
        {"flag enter", window(L"LA_FLAGGE")->signalMouseEnter.connection_count(), 1},
        {"god click", window(L"I_GODS_1")->signalLeftClick.connection_count(), 2},
        {"god full", dynamic_cast<Vel3D::GUIProgressBar *>(window(L"I_GODS_1"))->signalFinished.connection_count(), 1},
        {"god tooltip", window(L"I_GODS_1")->findTooltip(L"DEF")->signalGetText.connection_count(), 1},
        {"joker click", window(L"S_JOKER")->signalLeftClick.connection_count(), 2},
        {"joker drawn", window(L"S_JOKER")->signalSelfDrawn.connection_count(), 1},
        {"slider", dynamic_cast<Vel3D::GUISlider *>(window(L"SoundSlider"))->signalValueChanged.connection_count(), 1},
        {"card-set box", box(L"O_CARDSETSET1")->signalCheckedChanged.connection_count(), 1},
        {"medal", Solitaire::AchivementManager::getInstance().find(L"AC_X")->medalChanged.connection_count(), 1},
        {"plain window click", window(L"SCREEN")->signalLeftClick.connection_count(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.count, c.expected) << c.what;
    // The lists are built anew, not doubled.
    EXPECT_EQ(game->getMap().chapterLevelWindows.size(), 13u);
    EXPECT_EQ(game->getMap().campaignWindows.size(), 2u);
    EXPECT_EQ(game->getMap().chapterFlags.size(), 2u);
    EXPECT_EQ(game->getShop().godBars.size(), 4u);
}

// The shipped screens: every window the game drives is there.
TEST_F(Game, TheShippedScreensAreFound)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    game = std::make_unique<Solitaire::SolitaireGame2>();
    ASSERT_TRUE(game->isLoadingComplete());
    const Solitaire::GameHud &hud = game->getHud();
    const Solitaire::GameDecorations &decorations = game->getDecorations();
    const Solitaire::GameResults &results = game->getResults();
    struct Case {
        const wchar_t *name;
        const void *member;
    };
    const Case cases[] = {
        {L"TMPWINDOW", game->getCardTooltipCarrier()},
        {L"I_DRAW", decorations.tableWindow},
        {L"I_RenderWindow", decorations.tableBackgroundWindow},
        {L"I_RenderWindowOverlay", decorations.particleWindow},
        {L"I_Points", hud.pointsLabel},
        {L"I_Points2", hud.creditLabel},
        {L"I_Time", hud.timeLabel},
        {L"I_Multiplier", hud.multiplierLabel},
        {L"I_Combo", hud.comboLabel},
        {L"I_Item", hud.starsLabel},
        {L"I_GesMed", hud.overallMedalWindow},
        {L"I_PointsANI", hud.pointsMedalWindow},
        {L"I_TIPP", game->getShop().tipButton},
        {L"I_GODS", game->getShop().godsPanel},
        {L"I_END_GAME", decorations.endGameButton},
        {L"I_Statistiken", decorations.statisticsButton},
        {L"I_Help", game->getHelp().helpButton},
        {L"I_GameName", game->getHelp().gameNameLabel},
        {L"I_ABSCHLUSS_GOLD", results.medalWindows[3]},
        {L"I_GOLD_STERN", results.starWindows[3]},
        {L"LA_AuswahlFrame", game->getMap().levelSelectFrame},
        {L"LA_INFO", game->getMap().levelInfoLabel},
        {L"T_STORY_BILD", decorations.storyPictureWindow},
        {L"R_RANDMENU", decorations.borderMenu},
        {L"S_WILDCARD", game->getShop().wildcardButton},
        {L"S_MONEY", game->getShop().moneyLabel},
        {L"SOLITAIRE_ACHIVEMENT", game->getPopups().achievementPopup},
        {L"T_HELP_CHECKBOX_1", decorations.tutorialCheckboxes[0]},
        {L"NP_HELP_CHECKBOX_3", decorations.tutorialCheckboxes[2]},
    };
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    for (const Case &c : cases) {
        ASSERT_NE(gui.findWindow(c.name), nullptr) << "shipped window missing";
        EXPECT_EQ(static_cast<const void *>(gui.findWindow(c.name)), c.member);
    }
    // The card tooltip's carrier asks the game for its text; the new
    // profile's tutorial box starts checked; a windowed start leaves the
    // full-screen box unchecked.
    EXPECT_EQ(gui.findWindow(L"TMPWINDOW")->findTooltip(L"KARTEN_TOOLTIP")->signalGetText.connection_count(), 1u);
    EXPECT_TRUE(decorations.tutorialCheckboxes[2]->getButton()->isChecked());
    EXPECT_FALSE(dynamic_cast<Vel3D::GUICheckbox *>(gui.findWindow(L"O_Fullscreen"))->getButton()->isChecked());

    // The families grown from the game's own files: a building with its
    // flag per chapter of the campaign and a level window per level, in the
    // order of their names; an entry with its progress label per
    // achievement; a card-set choice per group of the styles' card sets.
    const Solitaire::SolCategorie *campaign = Solitaire::SolitaireManager::getInstance().findCategorie(L"KAMPAGNE");
    ASSERT_NE(campaign, nullptr);
    const auto &chapters = campaign->getSolitaires();
    const Solitaire::GameMap &map = game->getMap();
    ASSERT_EQ(map.campaignWindows.size(), chapters.size());
    ASSERT_EQ(map.chapterLevelWindows.size(), chapters.size());
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        char name[64]; // room for any two numbers
        std::snprintf(name, sizeof name, "BUILDING_%02zu", c);
        EXPECT_EQ(map.campaignWindows[c]->getName(), std::wstring(name, name + std::strlen(name)));
        EXPECT_NE(map.chapterFlags[c].first, nullptr) << name << " has no flag";
        ASSERT_EQ(map.chapterLevelWindows[c].size(), chapters[c]->getVariants().size()) << "chapter " << c;
        for (std::size_t l = 0; l < map.chapterLevelWindows[c].size(); ++l) {
            std::snprintf(name, sizeof name, "LA_KAP_%zu_LEVEL_%02zu", c, l);
            EXPECT_EQ(map.chapterLevelWindows[c][l]->getName(), std::wstring(name, name + std::strlen(name)));
        }
    }
    const std::vector<Solitaire::Achivement *> all = Solitaire::AchivementManager::getInstance().getAll();
    EXPECT_FALSE(all.empty());
    for (const Solitaire::Achivement *achievement : all) {
        EXPECT_NE(gui.findWindow(achievement->getName()), nullptr) << "no entry for an achievement";
        const std::wstring progress = std::wstring(L"TEXT_") + achievement->getName();
        EXPECT_NE(dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(progress)), nullptr);
    }
    const std::size_t groups = Solitaire::StyleManager::getInstance().getKartensetSetCount();
    EXPECT_GT(groups, 1u);
    for (std::size_t n = 0; n <= groups; ++n)
        EXPECT_EQ(gui.findWindow(std::wstring(L"O_CARDSETSET") + std::to_wstring(n)) != nullptr, n < groups)
            << "card-set choice " << n;
}

} // namespace

} // namespace gameguisetuptest
