// The campaign as a player meets it, on a small map of two chapters: the map
// follows the player's records (buildings, flags, level medals, map objects,
// fireworks, the blinking level), pointing at a level or a chapter tells
// what it asks, a click starts the level; in a level the god powers charge,
// call, arm and are spent, and the shop sells for the running credit.
#include "game/app/ScreenFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/progress/Achivement.h"
#include "game/presentation/style/GameStyle.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"

#include <algorithm>
#include <string>

namespace gamecampaigntest {

namespace {

using gametest::parse;
using Solitaire::Profil;
using Vel3D::GUIWindow;

// A window with the named goals (each empty but AUS, which hides it).
std::wstring goals(std::initializer_list<const wchar_t *> names)
{
    std::wstring text;
    for (const wchar_t *name : names)
        text += std::wstring(L"<ANIMATION_GOAL NAME=\"") + name + L"\">" +
                (std::wstring(name) == L"AUS" ? L"<OPTIONS VISIBLE=\"0\"/>" : L"<OPTIONS VISIBLE=\"1\"/>") +
                L"</ANIMATION_GOAL>";
    return text;
}

std::wstring level(const std::wstring &name)
{
    return L"<WINDOW NAME=\"" + name + L"\"><WINDOW_PARAMS>" +
           goals({L"AUS", L"LOCKED", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"}) + L"</WINDOW_PARAMS>" +
           L"<WINDOW NAME=\"" + name + L"_LABEL\" TYPE=\"LABEL\"/></WINDOW>";
}

std::wstring building(const std::wstring &name, int x)
{
    return L"<WINDOW NAME=\"" + name + L"\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" + std::to_wstring(x) +
           L"\" Y_OFF=\"100\"/><SIZE X_OFF=\"100\" Y_OFF=\"50\"/></GUIRECT>" +
           // As on the shipped map, showing and hiding leave the rectangle.
           L"<ANIMATION_GOAL NAME=\"AN\" INTERPOLATE_GUIRECTS=\"0\"><OPTIONS VISIBLE=\"1\"/></ANIMATION_GOAL>"
           L"<ANIMATION_GOAL NAME=\"AUS\" INTERPOLATE_GUIRECTS=\"0\"><OPTIONS VISIBLE=\"0\"/></ANIMATION_GOAL>" +
           L"</WINDOW_PARAMS><WINDOW NAME=\"LA_FLAGGE\"><WINDOW_PARAMS>" +
           goals({L"AUS", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"}) + L"</WINDOW_PARAMS></WINDOW></WINDOW>";
}

std::wstring godBar(int number)
{
    return L"<WINDOW NAME=\"I_GODS_" + std::to_wstring(number) +
           L"\" TYPE=\"PROGRESSBAR\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" + std::to_wstring(number * 50) +
           L"\" Y_OFF=\"10\"/><SIZE X_OFF=\"40\" Y_OFF=\"40\"/></GUIRECT><TOOLTIP NAME=\"DEF\" TEXT_ID=\"I_GOD_TIP\"/>" +
           goals({L"AN", L"AUS"}) +
           L"</WINDOW_PARAMS><PROGRESSBAR_PARAMS TYP=\"BOTTOM_TOP\" MAX_WERT=\"2\" AKT_WERT=\"0\"/></WINDOW>";
}

std::wstring screen()
{
    std::wstring text = L"<GUI><WINDOW NAME=\"SCREEN\">";
    text += L"<WINDOW NAME=\"LA_LEVELAUSWAHL\"><WINDOW_PARAMS>" + goals({L"AN", L"AUS"}) + L"</WINDOW_PARAMS></WINDOW>";
    text += building(L"BUILDING_00", 100) + building(L"BUILDING_01", 300);
    // Named out of order: the map orders them by name.
    for (const wchar_t *name : {L"LA_KAP_0_LEVEL_02", L"LA_KAP_0_LEVEL_00", L"LA_KAP_0_LEVEL_01", L"LA_KAP_1_LEVEL_00"})
        text += level(name);
    text += L"<WINDOW NAME=\"LA_ANI_OBJ_SHIP\"><WINDOW_PARAMS>" + goals({L"AN", L"AUS"}) + L"</WINDOW_PARAMS></WINDOW>";
    text += L"<WINDOW NAME=\"I_GODS\">";
    for (int god = 1; god <= 4; ++god)
        text += godBar(god);
    text += L"</WINDOW>";
    text += L"<WINDOW NAME=\"I_PROGRESS_BAR\" TYPE=\"PROGRESSBAR\"/><WINDOW NAME=\"I_PROGRESS_BAR2\" TYPE=\"PROGRESSBAR\"/>";
    for (const wchar_t *name : {L"S_WILDCARD", L"S_WILDCARD_NEXT", L"S_WILDCARD_PREV", L"S_JOKER"})
        text += std::wstring(L"<WINDOW NAME=\"") + name + L"\"/>";
    return text + L"</WINDOW></GUI>";
}

const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/>
 <GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="SHOPMENU" MENU_ID="1"/>
 <GUIMENU NAME="TUTORIALMENU" MENU_ID="1"/>
 <GUIMENU NAME="MINIGAMEMENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="GAME_KAPITEL_0" LANG="ENG"> "|Harbour|" </TEXT>
 <TEXT NAME="VAR_LEVEL_1" LANG="ENG"> "|Quay|" </TEXT>
 <TEXT NAME="VAR_LEVEL_2" LANG="ENG"> "|Lighthouse|" </TEXT>
 <TEXT NAME="LA_UNLOCKED" LANG="ENG"> "|open|" </TEXT>
 <TEXT NAME="LA_LOCKED" LANG="ENG"> "|locked|" </TEXT>
 <TEXT NAME="LA_GOLD" LANG="ENG"> "|gold|" </TEXT>
 <TEXT NAME="LA_LEVEL_INFO_LOCKED" LANG="ENG"> "|%s/%s: %s|" </TEXT>
 <TEXT NAME="LA_LEVEL_INFO_P" LANG="ENG"> "|%s/%s %s %d/%d P %.0f %.0f %.0f|" </TEXT>
 <TEXT NAME="LA_LEVEL_INFO_P_C" LANG="ENG"> "|%s/%s %s %d/%d P %.0f C %d P %.0f C %d P %.0f C %d|" </TEXT>
 <TEXT NAME="LA_KAPITEL_INFO" LANG="ENG"> "|%s %s: %d stars, %d found, %d missing; %d %d %d %d %d %d|" </TEXT>
 <TEXT NAME="LA_KAPITEL_INFO_LOCKED" LANG="ENG"> "|%s %s|" </TEXT>
 <TEXT NAME="LA_KAPITEL_INFO_GOLD" LANG="ENG"> "|%s %s: %d stars, %d found; %d %d %d|" </TEXT>
 <TEXT NAME="I_GOD_TIP" LANG="ENG"> "|%.0f%% charged|" </TEXT>
</TEXTE>)";

// Two cards on a tableau beside an empty goal pile, and the piles the shop
// puts its cards on.
const char *kDeal = R"(<SPIEL ANZAHL_KARTEN="2" AUTO_CHECK_END="0">
 <STAPEL NAME="T" INIT_KARTEN_SICHTBAR="2" POSITION="100 100 0"><ANORDNUNG NAME="r"/></STAPEL>
 <STAPEL NAME="Z" IS_ZIELSTAPEL="1" POSITION="300 100 0"><ANORDNUNG NAME="r"/></STAPEL>
 <STAPEL NAME="W" STAPELTYP="WILDCARD" POSITION="500 100 0"><ANORDNUNG NAME="r"/></STAPEL>
 <STAPEL NAME="J" STAPELTYP="JOKER" POSITION="600 100 0"><ANORDNUNG NAME="r"/></STAPEL>
</SPIEL>)";

// Chapter 0: a level without thresholds, one with points and combo, one
// with points alone; chapter 1: one level.
const wchar_t *kCatalogue = LR"(<LEVEL>
 <KATEGORIE NAME="KAMPAGNE" IS_STORY="1">
  <GAME NAME="KAPITEL_0" TEXT_ID="GAME_KAPITEL_0" EXTRA_CARDS="2 2 1" GOLD="3 1 0" BRONZE="3 3 2">
   <VARIANTE NAME="LEVEL_0" FILE="data\Level\deal.def" EXTRA_CARDS="0 0 0 1"/>
   <VARIANTE NAME="LEVEL_1" TEXT_ID="VAR_LEVEL_1" FILE="data\Level\deal.def" PUNKTE="5000 4000 3000" COMBO="9 6 3"
             EXTRA_CARDS="0 0 0 2"/>
   <VARIANTE NAME="LEVEL_2" TEXT_ID="VAR_LEVEL_2" FILE="data\Level\deal.def" PUNKTE="900 800 700"/>
  </GAME>
  <GAME NAME="KAPITEL_1"><VARIANTE NAME="LEVEL_0" FILE="data\Level\deal.def"/></GAME>
 </KATEGORIE>
</LEVEL>)";

const wchar_t *kAchievements = LR"(<ACHIVEMENTS>
 <ACHIVEMENT NAME="GOD0_USED" GOALS="100"/><ACHIVEMENT NAME="GOD1_USED" GOALS="100"/>
</ACHIVEMENTS>)";

const wchar_t *kParticles = LR"(<PARTIKELDATEI><PARTIKEL_VORLAGE NAME="DOT" LIFETIME="1"/>
 <EMITTER_VORLAGE NAME="BUILDING_00" LIFETIME="9" PPS="1"><PARTIKEL> "|DOT|" </PARTIKEL></EMITTER_VORLAGE>
 <EMITTER_VORLAGE NAME="FIREWORKS" LIFETIME="9" PPS="1"><PARTIKEL> "|DOT|" </PARTIKEL></EMITTER_VORLAGE>
 <EMITTER_VORLAGE NAME="GOD_READY_EMITTER" LIFETIME="9" PPS="1"><PARTIKEL> "|DOT|" </PARTIKEL></EMITTER_VORLAGE>
</PARTIKELDATEI>)";

class Campaign : public gametest::ScreenGame {
protected:
    void SetUp() override
    {
        ScreenGame::SetUp();
        dir.write("data/Level/deal.def", kDeal);
        auto *settings = new Solitaire::VelGlobals();
        engine->setUserGlobals(settings);
        settings->setGodCount(4);
        startWith(nullptr, kTexts, screen().c_str(), kMenus);
        catalogue().load(parse(kCatalogue));
        Solitaire::AchivementManager::getInstance().load(parse(kAchievements));
        Solitaire::PartikelManager::destroyInstance();
        particles().load(parse(kParticles));
        Vel3D::TutorialManager::getInstance().load(parse(LR"(<TUTORIAL>
            <STRIP NAME="GOD_0_READY"><PAGE NAME="P"/></STRIP><STRIP NAME="GOD_1_READY"><PAGE NAME="P"/></STRIP>
            </TUTORIAL>)"));
        Solitaire::SolTutorialManager::getInstance().loadUserTutorials(
            parse(LR"(<TUTORIALS TUTORIAL_MENU="TUTORIALMENU"/>)"));
        game->setupGui();
        open(L"HAUPTMENU");
        player = new Profil(L"Anna");
        player->setShowTutorials(false);
        player->syncKampagneCounts({3, 1});
        profiles().addProfil(player);
        profiles().setActiveProfil(player);
    }
    void TearDown() override
    {
        Solitaire::PartikelManager::destroyInstance();
        ScreenGame::TearDown();
    }
    static Solitaire::SolitaireManager &catalogue() { return Solitaire::SolitaireManager::getInstance(); }
    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }
    static Solitaire::PartikelManager &particles() { return Solitaire::PartikelManager::getInstance(); }
    static Solitaire::Kartenmanager &table() { return Solitaire::Kartenmanager::getInstance(); }
    static std::wstring heading(const wchar_t *name)
    {
        Vel3D::GUIAnimationsGoal goal;
        return window(name)->getCurrentGoal(goal).NAME;
    }
    static std::wstring flag(const wchar_t *building)
    {
        Vel3D::GUIAnimationsGoal goal;
        return window(building)->findChild(L"LA_FLAGGE")->getCurrentGoal(goal).NAME;
    }
    static Vel3D::GUIProgressBar &bar(int god)
    {
        return dynamic_cast<Vel3D::GUIProgressBar &>(*window((L"I_GODS_" + std::to_wstring(god + 1)).c_str()));
    }
    static std::size_t emittersOn(const GUIWindow *attached)
    {
        std::size_t count = 0;
        for (const Solitaire::SolPartikelEmitter *emitter : particles().getRunningEmitters())
            count += emitter->getAttachedWindow() == attached ? 1 : 0;
        return count;
    }
    static std::wstring shownTutorial()
    {
        const Vel3D::TutorialStrip *strip = Solitaire::SolTutorialManager::getInstance().getShownStrip();
        return strip ? strip->getName() : L"-";
    }
    // A click as the GUI sends it, to every slot the window is wired to.
    static void click(const wchar_t *name) { window(name)->signalLeftClick.emit(*window(name)); }
    static float achievement(const wchar_t *name)
    {
        return Solitaire::AchivementManager::getInstance().find(name)->getValue();
    }
    // A campaign level dealt, with the gods the player has.
    void playLevel(std::initializer_list<const wchar_t *> gods)
    {
        for (const wchar_t *god : gods)
            player->addUnlock(god, false);
        ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    }
    // A card of the suit reaches a goal pile.
    static void toGoal(int suit)
    {
        Solitaire::Karte card(suit, 4, 900, 0);
        table().signalCardToGoal.emit(card);
    }

    Profil *player = nullptr;
};

// The map shows what the player has: a building once its name is unlocked
// (the first time blending in with its own effect, later at once), flags
// and level windows by their results, levels of a locked chapter not at
// all, map objects until their name is unlocked, and the fireworks once.
TEST_F(Campaign, TheMapFollowsThePlayersRecords)
{
    Profil::Kapitel &first = *player->findKapitel(0);
    first.findLevel(0)->result = 4;
    first.findLevel(1)->result = 1;
    player->findKapitel(1)->findLevel(0)->result = 1;
    player->addUnlock(L"BUILDING_00", false);
    player->addUnlock(L"LA_ANI_OBJ_SHIP", false);

    open(L"LEVELAUSWAHLMENU");
    EXPECT_EQ(heading(L"BUILDING_00"), L"AN");
    EXPECT_EQ(heading(L"BUILDING_01"), L"AUS") << "not unlocked";
    EXPECT_TRUE(player->isUnlocked(L"BUILDING_00_SHOWN"));
    EXPECT_EQ(emittersOn(window(L"BUILDING_00")), 1u) << "its own effect, at its first showing";
    EXPECT_EQ(heading(L"LA_ANI_OBJ_SHIP"), L"AUS") << "a map object leaves once its name is unlocked";
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_00"), L"GOLD");
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_01"), L"UNLOCKED");
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_02"), L"LOCKED");
    EXPECT_EQ(heading(L"LA_KAP_1_LEVEL_00"), L"AUS") << "chapter 1 is rated locked: its levels stay hidden";
    EXPECT_EQ(player->findKapitel(0)->result, 1) << "rated from its levels";
    EXPECT_EQ(flag(L"BUILDING_00"), L"UNLOCKED");
    EXPECT_EQ(flag(L"BUILDING_01"), L"AUS");
    EXPECT_EQ(game->getScreens().selectedLevelWindow, window(L"LA_KAP_0_LEVEL_01")) << "the level to play next";

    // Shown once: back on the map the building is there without a new burst;
    // the fireworks of the finished campaign start once, four of them.
    player->addUnlock(L"FIREWORKS", false);
    open(L"HAUPTMENU");
    open(L"LEVELAUSWAHLMENU");
    EXPECT_EQ(emittersOn(window(L"BUILDING_00")), 1u);
    EXPECT_EQ(emittersOn(nullptr), 4u) << "fireworks";
    open(L"HAUPTMENU");
    open(L"LEVELAUSWAHLMENU");
    EXPECT_EQ(emittersOn(nullptr), 4u) << "once per player";

    // Without a player the map stays as it was.
    profiles().setActiveProfil(nullptr);
    game->refreshLevelSelect();
    game->refreshCampaignWindows();
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_00"), L"GOLD");
}

// A building seen for the first time blends in, then wobbles for a second
// around its bottom centre (wider while flatter, fading), and comes to rest
// on its own rectangle, however many frames the wobble took.
TEST_F(Campaign, ANewBuildingWobblesAndComesToRest)
{
    // The map fills the screen, so the building has its own size.
    GUIWindow &map = *window(L"SCREEN");
    map.getRect().size = Vel3D::GUICoord(D3DXVECTOR2(1.0f, 1.0f), D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
    map.updateLayout();
    player->addUnlock(L"BUILDING_01", false);
    open(L"LEVELAUSWAHLMENU");
    GUIWindow &building = *window(L"BUILDING_01");
    ASSERT_GT(building.getScreenRect().right - building.getScreenRect().left, 0.0f);
    const Vel3D::FRect rest = building.getScreenRect();
    const auto &windows = game->getMap().campaignWindows;
    const auto index = static_cast<std::size_t>(std::find(windows.begin(), windows.end(), &building) - windows.begin());
    ASSERT_LT(index, windows.size());
    const Solitaire::GameMap::Pulse &pulse = game->getMap().campaignWindowPulses.at(index);
    auto frame = [&] {
        clock.advance(17);
        engine->getTimer().update();
        game->update();
    };
    for (int i = 0; i < 120 && pulse.timeLeft < 0.0f; ++i)
        frame();
    ASSERT_GT(pulse.timeLeft, 0.0f) << "armed as its blend ends";

    float widest = 0.0f, flattest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        frame();
        const Vel3D::FRect r = building.getScreenRect();
        EXPECT_NEAR((r.left + r.right) * 0.5f, (rest.left + rest.right) * 0.5f, 0.5f) << "frame " << i;
        EXPECT_NEAR(r.bottom, rest.bottom, 0.5f) << "frame " << i;
        widest = std::max(widest, r.right - r.left);
        flattest = std::min(flattest, r.bottom - r.top);
    }
    EXPECT_GT(widest, (rest.right - rest.left) * 1.1f);
    EXPECT_LT(flattest, (rest.bottom - rest.top) * 0.9f);
    EXPECT_EQ(pulse.timeLeft, -1.0f) << "idle after its second";
    const Vel3D::FRect after = building.getScreenRect();
    EXPECT_NEAR(after.left, rest.left, 0.01f);
    EXPECT_NEAR(after.top, rest.top, 0.01f);
    EXPECT_NEAR(after.right, rest.right, 0.01f);
    EXPECT_NEAR(after.bottom, rest.bottom, 0.01f);
}

// The level to play next blinks: its alpha runs from 1 through 0 back to 1
// over 0.8 s once its timer is below 0; the others stay opaque.
TEST_F(Campaign, TheNextLevelBlinks)
{
    const struct {
        float pulse, alpha;
    } cases[] = {{0.0f, 1.0f}, {-0.2f, 0.5f}, {-0.4f, 0.0f}, {-0.6f, 0.5f}, {-0.8f, 1.0f}};
    for (const auto &c : cases)
        EXPECT_NEAR(Solitaire::levelBlinkAlpha(c.pulse), c.alpha, 1e-6f) << c.pulse;

    player->findKapitel(0)->findLevel(0)->result = 1;
    open(L"LEVELAUSWAHLMENU");
    GUIWindow &next = *window(L"LA_KAP_0_LEVEL_00");
    GUIWindow &other = *window(L"LA_KAP_0_LEVEL_01");
    ASSERT_EQ(game->getScreens().selectedLevelWindow, &next);
    bool draw = true, children = true, tooltip = true;
    game->onLevelPreDraw(next, draw, children, tooltip);
    EXPECT_EQ(next.getDrawOptions().ALPHA, 1.0) << "while its first wait runs";
    clock.advance(2400);
    engine->getTimer().update();
    game->update();
    ASSERT_LT(game->getMap().selectedLevelPulse, 0.0f);
    game->onLevelPreDraw(next, draw, children, tooltip);
    game->onLevelPreDraw(other, draw, children, tooltip);
    EXPECT_NEAR(next.getDrawOptions().ALPHA, Solitaire::levelBlinkAlpha(game->getMap().selectedLevelPulse), 1e-6);
    EXPECT_EQ(other.getDrawOptions().ALPHA, 1.0);
}

// Pointing at a level tells its medal and the thresholds its criteria use;
// pointing at a chapter what it lacks for its next medal; a click starts
// the level by its place in the chapter's list.
TEST_F(Campaign, LevelsAndChaptersTellWhatTheyAsk)
{
    Profil::Kapitel &first = *player->findKapitel(0);
    first.findLevel(1)->result = 1;
    first.findLevel(1)->starsFound = 1;
    first.findLevel(2)->result = 1;
    const struct {
        const wchar_t *level;
        const wchar_t *text;
    } levels[] = {
        {L"LA_KAP_0_LEVEL_01", L"Harbour/Quay open 1/2 P 5000 C 9 P 4000 C 6 P 3000 C 3"},
        {L"LA_KAP_0_LEVEL_02", L"Harbour/Lighthouse open 0/0 P 900 800 700"},
        {L"LA_KAP_0_LEVEL_00", L""},
    };
    for (const auto &c : levels) {
        game->onLevelHoverEnter(*window(c.level));
        EXPECT_EQ(game->getScreens().levelTooltipText, c.text) << c.level;
    }
    first.findLevel(2)->result = 0;
    game->onLevelHoverEnter(*window(L"LA_KAP_0_LEVEL_02"));
    EXPECT_EQ(game->getScreens().levelTooltipText, L"Harbour/Lighthouse: locked");

    // The chapter: open, it asks for bronze (two levels at bronze and one
    // star); locked; and at gold it asks for gold again, which it has.
    first.result = 1;
    first.findLevel(1)->result = 2;
    first.findLevel(1)->starsFound = 0;
    game->onChapterHoverEnter(*window(L"BUILDING_00"));
    EXPECT_EQ(game->getScreens().chapterTooltipText, L"Harbour open: 3 stars, 0 found, 1 missing; 0 0 0 0 1 1");
    game->onChapterHoverEnter(*window(L"BUILDING_00")->findChild(L"LA_FLAGGE"));
    EXPECT_EQ(game->getScreens().chapterTooltipText, L"Harbour open: 3 stars, 0 found, 1 missing; 0 0 0 0 1 1")
        << "its flag tells the same";
    first.result = 0;
    game->onChapterHoverEnter(*window(L"BUILDING_00"));
    EXPECT_EQ(game->getScreens().chapterTooltipText, L"Harbour locked");
    first.result = 4;
    for (int l = 0; l < 3; ++l)
        first.findLevel(l)->result = 4;
    first.findLevel(1)->starsFound = first.findLevel(1)->starsRunning = 2;
    game->onChapterHoverEnter(*window(L"BUILDING_00"));
    EXPECT_EQ(game->getScreens().chapterTooltipText, L"Harbour gold: 3 stars, 2 found; 3 3 3");

    // The third window by name is level 2, whatever the file's order.
    open(L"LEVELAUSWAHLMENU");
    click(L"LA_KAP_0_LEVEL_02");
    ASSERT_NE(catalogue().getCurrentSolitaire(), nullptr);
    EXPECT_EQ(catalogue().getCurrentSolitaire()->getName(), L"KAPITEL_0");
    EXPECT_EQ(catalogue().getCurrentVariant()->getName(), L"LEVEL_2");
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU"));
    EXPECT_EQ(heading(L"LA_LEVELAUSWAHL"), L"AUS");
    EXPECT_EQ(game->getPlay().currentLevel, 2);
}

// In a level the chapter's star bars show the stars found: the levels' best
// attempts behind, the running attempts in front, rising as a star is found.
TEST_F(Campaign, TheChapterBarsShowTheStarsFound)
{
    Profil::Kapitel &first = *player->findKapitel(0);
    first.findLevel(0)->starsFound = 1;
    first.findLevel(1)->starsFound = 2;
    playLevel({});
    const auto value = [](const wchar_t *name) {
        return dynamic_cast<Vel3D::GUIProgressBar &>(*window(name)).getValue();
    };
    EXPECT_EQ(value(L"I_PROGRESS_BAR2"), 3.0f) << "stored";
    EXPECT_EQ(value(L"I_PROGRESS_BAR"), 2.0f) << "this level's attempt starts at none";
    Solitaire::Karte star(4, 0, 901, 0);
    game->onExtraCardFound(star, 1, 2);
    EXPECT_EQ(value(L"I_PROGRESS_BAR"), 3.0f);
    EXPECT_EQ(value(L"I_PROGRESS_BAR2"), 3.0f);
}

// A god charges by its suit's cards reaching a goal pile, in a campaign
// level and with its unlock name only; full, it bursts, calls and reminds;
// clicks arm and disarm it; the card table's click mode spends it.
TEST_F(Campaign, GodsChargeCallArmAndAreSpent)
{
    playLevel({L"GOD0", L"GOD3"});
    toGoal(3);
    EXPECT_FLOAT_EQ(bar(0).getProgress(), 0.5f) << "HERZ charges the first god";
    EXPECT_FLOAT_EQ(player->getPercentGods(0), 0.5f);
    toGoal(0);
    EXPECT_FLOAT_EQ(bar(1).getProgress(), 0.0f) << "the second god is not the player's";
    toGoal(7);

    std::wstring tip;
    Vel3D::GUITooltipParam *tooltip = bar(0).findTooltip(L"DEF");
    ASSERT_NE(tooltip, nullptr);
    bar(0).setProgress(0.37f);
    game->onGodsTooltipText(&bar(0), tooltip, tip);
    EXPECT_EQ(tip, L"37% charged");
    bar(0).setProgress(0.5f);

    const std::size_t before = particles().getRunningEmitters().size();
    player->setShowTutorials(true);
    toGoal(3);
    EXPECT_FLOAT_EQ(bar(0).getProgress(), 1.0f);
    EXPECT_EQ(particles().getRunningEmitters().size(), before + 1) << "the ready burst";
    EXPECT_EQ(shownTutorial(), L"GOD_0_READY");
    const float reminder = game->getShop().godReminderDelay[0];
    EXPECT_GE(reminder, 5.0f);
    EXPECT_LE(reminder, 10.0f);

    // Two clicks on a full god arm and disarm its mode; nothing is spent.
    bar(3).setProgress(1.0f);
    game->onGodClicked(bar(3));
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_REMOVE);
    game->onGodClicked(bar(3));
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_NORMAL);
    EXPECT_FLOAT_EQ(bar(3).getProgress(), 1.0f);
    bar(3).setProgress(0.5f);
    game->onGodClicked(bar(3));
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_NORMAL) << "a god that is not full ignores clicks";

    // The table's click mode spends the god it belongs to, and only that.
    const float used = achievement(L"GOD0_USED");
    table().signalClickMode.emit(Solitaire::CLICK_MAKE_VISIBLE);
    EXPECT_FLOAT_EQ(bar(0).getProgress(), 0.0f);
    EXPECT_FLOAT_EQ(player->getPercentGods(0), 0.0f);
    EXPECT_EQ(game->getShop().godReminderDelay[0], -1.0f);
    EXPECT_FLOAT_EQ(achievement(L"GOD0_USED"), used + 1.0f);
    EXPECT_FLOAT_EQ(bar(3).getProgress(), 0.5f);

    // In a free game no god charges.
    ASSERT_TRUE(catalogue().select(L"KAMPAGNE", L"KAPITEL_0", L"LEVEL_0"));
    ASSERT_EQ(game->startGame(false, false, L"7", false, false), 1);
    bar(0).setProgress(0.0f);
    toGoal(3);
    EXPECT_FLOAT_EQ(bar(0).getProgress(), 0.0f);
}

// The shop's wildcard runs through all 52 cards; a purchase needs more
// credit than its price and puts the card on the table at once.
TEST_F(Campaign, TheShopSellsForMoreThanItsPrice)
{
    for (int i = 0; i < 12; ++i)
        click(L"S_WILDCARD_NEXT");
    EXPECT_EQ(game->getShop().wildcardValue, 12);
    EXPECT_EQ(game->getShop().wildcardSuit, 3) << "KOENIG of HERZ";
    click(L"S_WILDCARD_NEXT");
    EXPECT_EQ(game->getShop().wildcardValue, 0);
    EXPECT_EQ(game->getShop().wildcardSuit, 0) << "then ASS of KREUZ";
    click(L"S_WILDCARD_PREV");
    EXPECT_EQ(game->getShop().wildcardValue, 12);
    EXPECT_EQ(game->getShop().wildcardSuit, 3);
    for (int i = 0; i < 52; ++i)
        click(L"S_WILDCARD_PREV");
    EXPECT_EQ(game->getShop().wildcardValue, 12);
    EXPECT_EQ(game->getShop().wildcardSuit, 3) << "52 steps come round";

    playLevel({});
    const Solitaire::GameStyle *style = Solitaire::StyleManager::getInstance().getGameStyle();
    ASSERT_NE(style, nullptr);
    const auto jokerPrice = static_cast<float>(style->getJokerPrice());
    const auto wildcardPrice = static_cast<float>(style->getWildcardPrice());
    Solitaire::Kartenstapel &jokers = *table().findPile(L"J");
    Solitaire::Kartenstapel &wildcards = *table().findPile(L"W");

    open(L"SHOPMENU");
    table().setCredit(jokerPrice, true);
    click(L"S_JOKER");
    EXPECT_EQ(jokers.getCards(true, true).size(), 0u) << "equal is not enough";
    EXPECT_FLOAT_EQ(table().getCredit(), jokerPrice);
    EXPECT_TRUE(game->isMenuActive(L"SHOPMENU"));

    table().setCredit(jokerPrice + wildcardPrice + 100.0f, true);
    click(L"S_JOKER");
    ASSERT_EQ(jokers.getCards(true, true).size(), 1u);
    EXPECT_TRUE(jokers.getCards(true, true)[0]->isJoker());
    EXPECT_FLOAT_EQ(table().getCredit(), wildcardPrice + 100.0f);
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU")) << "back to the table";

    open(L"SHOPMENU");
    click(L"S_WILDCARD_PREV");
    click(L"S_WILDCARD");
    ASSERT_EQ(wildcards.getCards(true, true).size(), 1u);
    const Solitaire::Karte &wildcard = *wildcards.getCards(true, true)[0];
    EXPECT_TRUE(wildcard.isWildcard());
    EXPECT_EQ(wildcard.getFarbe(), 3);
    EXPECT_EQ(wildcard.getWert(), 11) << "DAME of HERZ, as chosen";
    EXPECT_FLOAT_EQ(table().getCredit(), 100.0f);
}

} // namespace

} // namespace gamecampaigntest
