// A game from its start to its results: the deal on the in-game screen,
// what the card table's events show, and the end of a game rated and
// recorded in the player's profile, on a small campaign of two chapters and
// a free category of their own.
#include "game/app/ScreenFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/CardPictures.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/progress/Achivement.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/minigames/Minispiel.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace gameendtest {

namespace {

using gametest::parse;
using Solitaire::Kartenmanager;
using Solitaire::Profil;
using Vel3D::GUIWindow;

// A window that shows with "AN" and hides with "AUS", with further goals.
std::wstring goalWindow(const std::wstring &name, std::initializer_list<const wchar_t *> more = {},
                        const std::wstring &type = L"", const std::wstring &textId = L"")
{
    // TYPE is written for a non-empty type and, further down, LABEL_PARAMS for a non-empty text
    // id. A call with just a name therefore gives a plain window with the goals AN and AUS, and a
    // label needs both arguments.
    std::wstring text = L"<WINDOW NAME=\"" + name + L"\"" + (type.empty() ? L"" : L" TYPE=\"" + type + L"\"") +
                        L"><WINDOW_PARAMS>";
    for (const wchar_t *goal : {L"AN", L"AUS"})
        text += L"<ANIMATION_GOAL NAME=\"" + std::wstring(goal) + L"\"/>";
    for (const wchar_t *goal : more)
        text += L"<ANIMATION_GOAL NAME=\"" + std::wstring(goal) + L"\"/>";
    text += L"</WINDOW_PARAMS>";
    if (!textId.empty())
        text += L"<LABEL_PARAMS TEXT_ID=\"" + textId + L"\"/>";
    return text + L"</WINDOW>";
}

// The window's name doubles as its text id, so A_ST_Points takes its pattern from the entry of the
// same name in kTexts. Renaming one side alone breaks the link.
std::wstring label(const std::wstring &name) { return goalWindow(name, {}, L"LABEL", name); }

// Builds the one SCREEN window whose children the tests look up by name. A window that a test
// reads has to be listed here, with the goals it is expected to reach, and the texts it shows come
// from kTexts.
std::wstring screen()
{
    std::wstring text = L"<GUI><WINDOW NAME=\"SCREEN\">";
    for (const wchar_t *name : {L"I_END_GAME", L"I_STORY", L"I_FREIESSPIEL", L"I_GODS", L"I_Shop", L"I_Item",
                                L"I_ABSCHLUSS_NIX", L"I_ABSCHLUSS_GOLD", L"A_STORY", L"A_FREIES_SPIEL", L"A_BACK",
                                L"A_NEXT", L"A_RESTART", L"A_ST_Rohstoffbild"})
        text += goalWindow(name, {L"AN_C", L"WEG"});
    text += goalWindow(L"I_GesMed", {L"NIX"});
    // Both medal windows carry one goal per medal and NEUTRAL for no medal. There is no goal for a
    // perfect result, which is why the tests expect GOLD for a result of 5.
    text += goalWindow(L"A_AUSWERTUNG_RESULT", {L"NEUTRAL", L"BRONZE", L"SILBER", L"GOLD"});
    text += goalWindow(L"LA_LEVELAUSWAHL_SCORE", {L"NEUTRAL", L"BRONZE", L"SILBER", L"GOLD"});
    // The labels also show which kind of game filled them: the A_ST_ ones are read after campaign
    // levels, the A_FG_ ones after free games. I_LevelName, both Zeit labels and
    // A_ST_Rohstoff_Lose have no entry of their own in kTexts.
    for (const wchar_t *name : {L"I_LevelName", L"A_ST_Points", L"A_ST_Points_Lose", L"A_ST_Undos", L"A_ST_Zeit",
                                L"A_ST_Rohstoff", L"A_ST_Rohstoff_Lose", L"A_FG_Points", L"A_FG_Undos", L"A_FG_Zeit"})
        text += label(name);
    // The one label whose text id differs from its name. FG_SEED_PROMPT resolves to "Game
    // number?", the very text that the seed field test uses for a field nobody has typed into.
    text += goalWindow(L"FG_SEED", {}, L"LABEL", L"FG_SEED_PROMPT");
    return text + L"</WINDOW></GUI>";
}

// The menus each test gets from start(). Tests that tell a story or open the map load STORYMENU,
// AFTERMENU, MINIGAMEMENU or LEVELAUSWAHLMENU on top of these.
const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="AUSWERTUNGMENU" MENU_ID="1"/>
 <GUIMENU NAME="TUTORIALMENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

// The patterns are kept short so that the tests can compare whole strings: "|Chapter %s, %s|" with
// The Harbour and First Steps gives "Chapter The Harbour, First Steps". The placeholders differ by
// label, %s for campaign points but %.0f for a free game's, so changing a pattern means checking
// what its label is filled with.
const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="INGAME_LEVELNAME_FG" LANG="ENG"> "|%s / %s|" </TEXT>
 <TEXT NAME="INGAME_LEVELNAME_STORY" LANG="ENG"> "|Chapter %s, %s|" </TEXT>
 <TEXT NAME="GAME_KAPITEL_0" LANG="ENG"> "|The Harbour|" </TEXT>
 <TEXT NAME="VAR_LEVEL_0" LANG="ENG"> "|First Steps|" </TEXT>
 <TEXT NAME="GAME_G" LANG="ENG"> "|Patience|" </TEXT>
 <TEXT NAME="VAR_V" LANG="ENG"> "|Plain|" </TEXT>
 <TEXT NAME="FG_SEED_PROMPT" LANG="ENG"> "|Game number?|" </TEXT>
 <TEXT NAME="A_ST_Points" LANG="ENG"> "|%s points|" </TEXT>
 <TEXT NAME="A_ST_Points_Lose" LANG="ENG"> "|only %s points|" </TEXT>
 <TEXT NAME="A_FG_Points" LANG="ENG"> "|%.0f points|" </TEXT>
 <TEXT NAME="A_ST_Undos" LANG="ENG"> "|%d undos: %s|" </TEXT>
 <TEXT NAME="A_FG_Undos" LANG="ENG"> "|%d undos: %s|" </TEXT>
 <TEXT NAME="A_ST_Rohstoff" LANG="ENG"> "|%d of %d stars|" </TEXT>
</TEXTE>)";

// Two cards on a tableau beside an empty goal pile; the tests move them.
const char *kOpenDeal = R"(<SPIEL ANZAHL_KARTEN="2" AUTO_CHECK_END="0" STERNETYP="2">
 <STAPEL NAME="T" INIT_KARTEN_SICHTBAR="2" POSITION="100 100 0"><ANORDNUNG NAME="r"/></STAPEL>
 <STAPEL NAME="Z" IS_ZIELSTAPEL="1" POSITION="300 100 0"><ANORDNUNG NAME="r"/></STAPEL>
</SPIEL>)";

// Chapter 0 has two levels, chapter 1 one with tutorials of its own; a free
// category of one variant.
const wchar_t *kCatalogue = LR"(<LEVEL>
 <KATEGORIE NAME="KAMPAGNE" IS_STORY="1">
  <GAME NAME="KAPITEL_0">
   <VARIANTE NAME="LEVEL_0" FILE="data\Level\open.def" UNLOCKS="HARBOUR_DONE" EXTRA_CARDS="0 0 0 3"/>
   <VARIANTE NAME="LEVEL_1" FILE="data\Level\open.def" PUNKTE="5000 4000 3000" COMBO="9" EXTRA_CARDS="5"/>
  </GAME>
  <GAME NAME="KAPITEL_1"><VARIANTE NAME="LEVEL_0" FILE="data\Level\open.def" START_TUTORIAL="LEVEL_START"
   SHOW_TUTORIAL="LEVEL_PILES"/></GAME>
 </KATEGORIE>
 <KATEGORIE NAME="FREE"><GAME NAME="G">
  <VARIANTE NAME="V" FILE="data\Level\open.def"/>
 </GAME></KATEGORIE>
</LEVEL>)";

// A goal of 100 lies far above the counts the tests reach, the highest value they compare being 4.
// The names have to cover those passed to achievement(); the story test relies on NOBODY being
// absent.
const wchar_t *kAchievements = LR"(<ACHIVEMENTS>
 <ACHIVEMENT NAME="LEVEL_PLAYED" GOALS="100"/><ACHIVEMENT NAME="LEVEL_PERFECT" GOALS="100"/>
 <ACHIVEMENT NAME="EXTRACARDS" GOALS="100"/><ACHIVEMENT NAME="EXTRACARDS_CPT_0" GOALS="100"/>
 <ACHIVEMENT NAME="EXTRACARDS_CPT_ACCUM_0" GOALS="100"/>
 <ACHIVEMENT NAME="COMBOS" GOALS="100"/><ACHIVEMENT NAME="MAX_COMBO" GOALS="100"/>
</ACHIVEMENTS>)";

// The overlay's strips of the tutorials the table's events show.
const wchar_t *kOverlay = LR"(<TUTORIAL>
 <STRIP NAME="LOCKED_CARDS_FOUND_1"><PAGE NAME="P"/></STRIP>
 <STRIP NAME="LOCKED_CARDS_FOUND_3"><PAGE NAME="P"/></STRIP>
 <STRIP NAME="CARD_UNLOCKED_0"><PAGE NAME="P"/></STRIP>
 <STRIP NAME="EXTRACARD_FOUND"><PAGE NAME="P"/></STRIP>
</TUTORIAL>)";

// One picture for every slot of a card set.
class OnePicture : public Solitaire::CardPictures {
public:
    // The texture is kept as a plain pointer and is not released here. Whoever creates it has to
    // keep it alive for as long as the card set that owns this object.
    explicit OnePicture(Vel3D::Texture2D *texture) : m_texture(texture) {}
    Vel3D::BaseTexture *getTexture(int slot) const override
    {
        // Answers for a single slot, two past SLOT_EXTRA, and gives null for the others. The 2
        // matches STERNETYP="2" in kOpenDeal, so a results screen that asked for another star slot
        // would get no picture and fail the comparison.
        return slot == Solitaire::Kartenset::SLOT_EXTRA + 2 ? m_texture : nullptr;
    }
    float getRatio(int) const override { return 1.0f; }
    bool readAlpha(int, const D3DXVECTOR2 &, float &) const override { return false; }
    void setResumed(bool) override {}

private:
    Vel3D::Texture2D *m_texture;
};

// Cuts each wide character down to one byte, which is enough for the plain ASCII field texts it
// puts into failure messages.
std::string narrowText(const std::wstring &text) { return std::string(text.begin(), text.end()); }

// Drives a whole game through the shared managers. A test calls start() first, then usually anna()
// for a signed-in player, deals through the game object and ends the deal with win() or
// table().endGame(). The static helpers then read the outcome back from the windows, the
// achievements, the tutorials and the written profile. Because the managers are singletons, the
// tests work on the same objects as the game.
class GameEnd : public gametest::ScreenGame {
protected:
    void start()
    {
        // The deal is written before the catalogue is loaded, since every variant in kCatalogue
        // names this file. Variants differ by their attributes alone; the cards and piles are the
        // same for all of them.
        dir.write("data/Level/open.def", kOpenDeal);
        startWith(nullptr, kTexts, screen().c_str(), kMenus);
        Solitaire::SolitaireManager::getInstance().load(parse(kCatalogue));
        Solitaire::AchivementManager::getInstance().load(parse(kAchievements));
        Vel3D::TutorialManager::getInstance().load(parse(kOverlay));
        Solitaire::SolTutorialManager::getInstance().loadUserTutorials(
            parse(LR"(<TUTORIALS TUTORIAL_MENU="TUTORIALMENU"/>)"));
        // The path the cards take when a game is won. Its flight is what lengthens the results
        // countdown beyond the plain wait of five seconds for a campaign level.
        Solitaire::FlySpline::loadList(parse(LR"(<FLY_SPLINES><FLY_SPLINE NAME="KARTEN_FLY_WIN">
            <KARTEN_FLY_SPLINE PARAMS="USE_POS"><CONTROL_POINT X="0" Y="0"/><CONTROL_POINT X="1" Y="1"/>
            </KARTEN_FLY_SPLINE></FLY_SPLINE></FLY_SPLINES>)"));
        // The windows, texts and lists are in place before the game sets up its GUI, and the main
        // menu is opened last, so each test starts from HAUPTMENU.
        game->setupGui();
        open(L"HAUPTMENU");
    }
    void TearDown() override
    {
        // The splines were loaded through a static function and so are not tied to this fixture.
        // They are emptied here, before the base class takes the rest down, so that the next test
        // begins without them.
        Solitaire::FlySpline::resetList();
        Game::TearDown();
    }
    // Anna, with chapter 0's second level at bronze (one star) and the
    // first level open.
    Profil *anna()
    {
        auto *player = new Profil(L"Anna");
        // The counts mirror kCatalogue: two levels in chapter 0 and one in chapter 1. They are set
        // before the lookup below, which writes straight through the level it finds. Adding a
        // level to the catalogue means adjusting them too.
        player->syncKampagneCounts({2, 1});
        Profil::Level *second = player->findKapitel(0)->findLevel(1);
        // Results as the tests use them: 0 is a level not yet open, 1 an open one without a medal,
        // 2 bronze and 5 perfect.
        second->result = 2;
        // This one star shows up again in the chapter's total: two stars found in the first level
        // plus this one make the 3 expected of EXTRACARDS_CPT_0.
        second->starsFound = second->starsRunning = 1;
        // Tutorials are switched on so that the tests can watch them appear. Story tests that care
        // about the story's own tutorial switch them off again.
        player->setShowTutorials(true);
        profiles().addProfil(player);
        profiles().setActiveProfil(player);
        return player;
    }
    // Every card goes onto the goal pile; the table's updates find the win.
    static void win()
    {
        Solitaire::Kartenstapel *tableau = table().findPile(L"T");
        Solitaire::Kartenstapel *goal = table().findPile(L"Z");
        // The cards are moved directly between the piles, not by a player's move, so the links
        // have to be put right by hand. Each card drops its old links before it joins the goal,
        // and both piles rebuild theirs once all the cards have moved.
        for (Solitaire::Karte *card : tableau->getCards(true, true)) {
            tableau->removeCard(card);
            card->unlinkAll();
            goal->addCard(card);
        }
        tableau->rebuildLinks();
        goal->rebuildLinks();
        // Moving the cards does not end the game by itself. This asks the table to resolve its
        // state, and the updates in playOut() then carry that out.
        table().scheduleResolve();
        playOut();
    }
    // The table's updates until it has sent the end of its game.
    static void playOut(float step = 0.1f)
    {
        // The limit of 20 updates, two seconds of table time at the default step, keeps a game
        // that does not end from hanging the test. The loop then simply stops, so callers have to
        // assert isGameOver() themselves.
        for (int i = 0; i < 20 && !table().isGameOver(); ++i)
            table().update(step, step);
    }
    static Kartenmanager &table() { return Kartenmanager::getInstance(); }
    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }
    static Solitaire::SolitaireManager &catalogue() { return Solitaire::SolitaireManager::getInstance(); }
    static float achievement(const wchar_t *name)
    {
        // The name must be one from kAchievements, because the entry found is used directly.
        return Solitaire::AchivementManager::getInstance().find(name)->getValue();
    }
    static std::wstring heading(const wchar_t *name)
    {
        // Returns the name of the goal the window is currently given, so a test can tell shown
        // from hidden without waiting for an animation. Tests join several results: "ANAUSAN"
        // reads as AN, AUS, AN for three windows in turn.
        Vel3D::GUIAnimationsGoal goal;
        return window(name)->getCurrentGoal(goal).NAME;
    }
    // Works for windows built with the type LABEL. For another window the cast gives null, which
    // must not be dereferenced.
    static std::wstring text(const wchar_t *name) { return dynamic_cast<Vel3D::GUILabel *>(window(name))->getText(); }
    static std::wstring shownTutorial()
    {
        // A dash stands for no tutorial, so the expectation tables can treat "nothing shown" like
        // any other name.
        const Vel3D::TutorialStrip *strip = Solitaire::SolTutorialManager::getInstance().getShownStrip();
        return strip ? strip->getName() : L"-";
    }
    std::string profileFile() const
    {
        // Read in binary mode so that no byte is changed. If the file is missing, nothing is
        // copied and the result is empty, which makes a search for the player's name fail as it
        // should.
        std::ifstream in(dir.path() / "profile.prf", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string raw = bytes.str();
        std::string ascii;
        // Zero bytes are dropped so that wide text can be searched as plain text: the bytes A 0 n
        // 0 n 0 a 0 become "Anna".
        for (char c : raw)
            if (c != '\0')
                ascii += c;
        return ascii;
    }
};


TEST_F(GameEnd, AWonLevelIsRatedAndRecordedInThePlayersProfile)
{
    start();
    Profil *player = anna();
    // A return of 1 means the level was dealt. The story tests get 2 instead, when a story part
    // comes first.
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    EXPECT_EQ(active(), L"INGAMEMENU");
    EXPECT_EQ(text(L"I_LevelName"), L"Chapter The Harbour, First Steps");
    EXPECT_EQ(heading(L"I_STORY") + heading(L"I_FREIESSPIEL") + heading(L"I_GODS"), L"ANAUSAN");
    EXPECT_FALSE(table().isGameOver());
    // The star count is set on the table before the win because the end of the game is what
    // carries it into the profile, the achievements and the results text.
    table().setStarsFound(2);
    win();
    ASSERT_TRUE(table().isGameOver());

    const Profil::Kapitel &chapter = *player->findKapitel(0);
    EXPECT_EQ(chapter.levels[0].result, 5) << "a won level is perfect";
    EXPECT_EQ(chapter.levels[0].starsFound, 2);
    EXPECT_EQ(chapter.result, 4) << "re-rated: both levels hold a medal";
    EXPECT_EQ(heading(L"LA_LEVELAUSWAHL_SCORE"), L"GOLD");
    EXPECT_TRUE(game->getScreens().nextLevelOpened);
    // The map's next level is the one after the level just won, chapter 0 level 1, which Anna
    // already had open.
    EXPECT_EQ(game->getScreens().nextChapter, 0);
    EXPECT_EQ(game->getScreens().nextLevel, 1);
    EXPECT_TRUE(player->isUnlocked(L"HARBOUR_DONE"));
    EXPECT_TRUE(player->isUnlocked(L"KAPITEL_0_FINISHED"));
    EXPECT_EQ(achievement(L"LEVEL_PLAYED"), 1.0f);
    EXPECT_EQ(achievement(L"LEVEL_PERFECT"), 1.0f);
    // Three different counts: EXTRACARDS and the accumulated chapter count rise by the two stars
    // of this game, while EXTRACARDS_CPT_0 holds the best of the chapter's levels added up, 2 here
    // plus 1 from Anna's second level.
    EXPECT_EQ(achievement(L"EXTRACARDS"), 2.0f);
    EXPECT_EQ(achievement(L"EXTRACARDS_CPT_ACCUM_0"), 2.0f);
    EXPECT_EQ(achievement(L"EXTRACARDS_CPT_0"), 3.0f) << "the stars found over the chapter's levels";

    Solitaire::SolVariant *level = catalogue().getCurrentVariant();
    EXPECT_EQ(level->getHighscores().size(), 1u);
    ASSERT_NE(level->getStatistik(), nullptr);
    EXPECT_EQ(level->getStatistik()->won, 1u);
    EXPECT_NE(profileFile().find("Anna"), std::string::npos) << "profile.prf is written";

    const Solitaire::GameResults &results = game->getResults();
    EXPECT_EQ(results.gameEndState, 1);
    // A lost campaign level waits exactly 5.0, as the GameNotWon cases show. A won one has to
    // exceed that, since the winning cards still fly.
    EXPECT_GT(results.resultCountdown, 5.0f) << "the campaign's wait plus the cards' flight";
    EXPECT_EQ(results.lastResult, 5);
    EXPECT_EQ(heading(L"A_AUSWERTUNG_RESULT"), L"GOLD");
    EXPECT_EQ(heading(L"A_NEXT") + heading(L"A_BACK") + heading(L"A_RESTART"), L"ANAUSAN");
    EXPECT_EQ(heading(L"A_ST_Points") + heading(L"A_ST_Points_Lose"), L"ANAUS");
    // The 2 is the count set on the table before the win, and the 3 matches EXTRA_CARDS="0 0 0 3"
    // of this level.
    EXPECT_EQ(text(L"A_ST_Rohstoff"), L"2 of 3 stars");

    // Played again and given up: a medal by the thresholds, but the level
    // keeps its best.
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    // Ends the game at once, with no card on the goal pile. The level counts as played a second
    // time, but not as perfect, and the poorer attempt overwrites neither the result nor the
    // stars.
    table().endGame();
    EXPECT_EQ(player->findKapitel(0)->levels[0].result, 5);
    EXPECT_EQ(player->findKapitel(0)->levels[0].starsFound, 2);
    EXPECT_EQ(achievement(L"LEVEL_PLAYED"), 2.0f);
    EXPECT_EQ(achievement(L"LEVEL_PERFECT"), 1.0f);
}

// How a game that was not won ends, by its kind and the player.
struct NotWon {
    // Serves as the label of the case in the test output.
    const char *name;
    // Whether anna() signs a player in before the deal. Without one, the end of the game has no
    // profile to record into.
    bool player;
    bool campaign;
    // Takes the active profile away between the deal and the end, so it makes sense only together
    // with player.
    bool removePlayer;
    // The exact wait expected before the results: 5 for a campaign level and 2 for a free game. It
    // follows the kind of game and not the player, as the removed player's case still waits 5.
    float countdown;
};

// GoogleTest finds this overload through the namespace of NotWon and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const NotWon &c, std::ostream *out) { *out << c.name; }

// GameEnd is already a test fixture, so only the parameter interface is added to it.
class GameNotWon : public GameEnd, public ::testing::WithParamInterface<NotWon> {};

TEST_P(GameNotWon, EndsByItsKind)
{
    const NotWon &c = GetParam();
    start();
    if (c.player)
        anna();
    if (c.campaign) {
        // LEVEL_1 asks for at least 3000 points and no card is moved, so the untouched game stays
        // below bronze.
        ASSERT_EQ(game->startCampaignLevel(0, 1, false), 1);
    } else {
        // The variant has to be selected first, because startGame() is not told which one to deal.
        // The "7" is the game number.
        ASSERT_TRUE(catalogue().select(L"FREE", L"G", L"V"));
        ASSERT_EQ(game->startGame(false, false, L"7", false, false), 1);
    }
    // The removal comes after the deal on purpose: the game starts with a player and finds none
    // when it ends.
    if (c.removePlayer)
        profiles().removeProfil(profiles().getActiveProfil());
    table().endGame();
    const Solitaire::GameResults &results = game->getResults();
    EXPECT_EQ(results.gameEndState, -1);
    EXPECT_EQ(results.resultCountdown, c.countdown) << "nothing flies without a medal";
    EXPECT_EQ(results.lastResult, c.campaign ? 1 : 0) << "a lost free game keeps the shown medal";
    EXPECT_EQ(heading(L"A_AUSWERTUNG_RESULT"), L"NEUTRAL");
    EXPECT_EQ(heading(L"A_RESTART"), c.campaign ? L"AN" : L"AUS");
    if (!c.campaign) {
        EXPECT_EQ(text(L"A_FG_Points"), L"0 points") << "a free game's points count as a plain number";
    }
    // The statistics belong to the catalogue's variant and not to a profile, so the game is
    // counted even with nobody signed in.
    const Solitaire::Statistik *statistik = catalogue().getCurrentVariant()->getStatistik();
    ASSERT_NE(statistik, nullptr);
    EXPECT_EQ(statistik->ended, 1u) << "the statistics count the game";
    // A high score needs a player who is still there at the end. That gives one entry for the
    // first two cases and none for the case without a profile and the one whose player was
    // removed.
    EXPECT_EQ(catalogue().getCurrentVariant()->getHighscores().size(), c.player && !c.removePlayer ? 1u : 0u);
}

// The cases vary one condition at a time against the first two: a free game without a player, and
// a campaign level whose player disappears.
INSTANTIATE_TEST_SUITE_P(Kinds, GameNotWon,
                         ::testing::Values(NotWon{"a free game", true, false, false, 2.0f},
                                           NotWon{"a campaign level below bronze", true, true, false, 5.0f},
                                           NotWon{"no active profile", false, false, false, 2.0f},
                                           NotWon{"the player removed during the game", true, true, true, 5.0f}));

TEST_F(GameEnd, ALevelBelowBronzeNamesTheCriteriaItMissed)
{
    start();
    // anna() gives this level bronze. It is set back to 1, open without a medal, so that no
    // earlier medal is left to lead on to the next level and the screen has to offer the way back.
    anna()->findKapitel(0)->findLevel(1)->result = 1;
    ASSERT_EQ(game->startCampaignLevel(0, 1, false), 1);
    table().endGame();
    const Solitaire::GamePlay &play = game->getPlay();
    // The game is ended untouched, so 0 points stand against the thresholds 5000, 4000 and 3000,
    // and no star has been found where the level has EXTRA_CARDS="5". All three criteria are
    // missed at once.
    EXPECT_TRUE(play.pointsMissed);
    EXPECT_TRUE(play.comboMissed) << "COMBO 9 against a longest combo of 0";
    EXPECT_TRUE(play.starsMissed);
    EXPECT_EQ(heading(L"A_ST_Points") + heading(L"A_ST_Points_Lose"), L"AUSAN");
    EXPECT_EQ(heading(L"A_BACK") + heading(L"A_NEXT"), L"ANAUS") << "no medal: back to the map";
}

} // namespace

namespace {

// What the table's events show on the game screen, in the order of a game.
TEST_F(GameEnd, TheTablesEventsReachTheScreen)
{
    start();
    Profil *player = anna();
    // Called after each tutorial, so that the next signal starts with nothing on screen and
    // shownTutorial() reports what that signal brought up.
    auto close = [] { Solitaire::SolTutorialManager::getInstance().closeTutorial(); };

    ASSERT_TRUE(catalogue().select(L"FREE", L"G", L"V"));
    ASSERT_EQ(game->startGame(false, false, L"7", false, false), 1);
    // The table's signals are emitted directly instead of being provoked by moves. The screen's
    // reaction is tested on its own, and each step can choose its values.
    table().signalNoSpecialPile.emit();
    EXPECT_EQ(heading(L"I_END_GAME"), L"AUS") << "never offered in a free game";

    // Lock hints: the first channel with a value whose tutorial is new.
    struct Lock {
        D3DXVECTOR4 channels;
        const wchar_t *shown;
    };
    // The rows build on each other. In the second, channel 1 is the first with a value. In the
    // third, the same values skip the tutorial just seen and reach channel 3. In the fourth, both
    // have been seen. In the last, channels 0 and 2 have values, but kOverlay holds no strip for
    // either, so nothing shows.
    const Lock locks[] = {
        {D3DXVECTOR4(0, 0, 0, 0), L"-"},
        {D3DXVECTOR4(0, 1, 0, 2), L"LOCKED_CARDS_FOUND_1"},
        {D3DXVECTOR4(0, 1, 0, 2), L"LOCKED_CARDS_FOUND_3"},
        {D3DXVECTOR4(0, 1, 0, 2), L"-"},
        {D3DXVECTOR4(3, 0, 5, 0), L"-"},
    };
    for (const Lock &lock : locks) {
        table().signalLockState.emit(lock.channels);
        EXPECT_EQ(shownTutorial(), lock.shown) << lock.channels.x << lock.channels.y << lock.channels.z
                                               << lock.channels.w;
        close();
    }
    EXPECT_TRUE(player->hasSeenTutorial(L"LOCKED_CARDS_FOUND_1"));
    // The value on channel 0 is negative and still brings up the tutorial for that channel, whose
    // number ends the strip's name.
    table().signalUnlocked.emit(D3DXVECTOR4(-1, 0, 0, 0));
    EXPECT_EQ(shownTutorial(), L"CARD_UNLOCKED_0");
    close();

    // A combo that grows counts once and leaves its length.
    for (unsigned long length : {1ul, 2ul, 3ul, 4ul})
        table().signalCombo.emit(length);
    // The lengths 1 to 4 are reports of one and the same combo, so COMBOS rises by one, not four,
    // while MAX_COMBO takes the last length.
    EXPECT_EQ(achievement(L"COMBOS"), 1.0f);
    EXPECT_EQ(achievement(L"MAX_COMBO"), 4.0f);
    table().signalCombo.emit(2ul);
    EXPECT_EQ(achievement(L"MAX_COMBO"), 4.0f) << "a shorter combo keeps the longest";

    // A campaign level: stars counted into the running attempt, the end-game
    // offer and its withdrawal, but no offer after the end.
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    EXPECT_EQ(heading(L"I_END_GAME"), L"AN") << "the deal of a level without a special pile offers it";
    // The star signal needs a card to refer to, and the tableau's first one will do. The signal
    // changes the attempt's running count in the profile, not a pile.
    Solitaire::Karte *card = table().findPile(L"T")->getCards(true, true).front();
    table().signalStarFound.emit(*card, 1ul, 3ul);
    EXPECT_EQ(shownTutorial(), L"EXTRACARD_FOUND");
    EXPECT_EQ(player->findKapitel(0)->findLevel(0)->starsRunning, 1);
    close();
    // The deal has no special pile of its own, so the goal pile is passed. Filling it withdraws
    // the offer to end the game, and emptying it brings the offer back.
    table().signalSpecialPileFilled.emit(*table().findPile(L"Z"));
    EXPECT_EQ(heading(L"I_END_GAME"), L"AUS");
    table().signalSpecialPileEmptied.emit(*table().findPile(L"Z"));
    EXPECT_EQ(heading(L"I_END_GAME"), L"AN");
    table().endGame();
    EXPECT_EQ(heading(L"I_END_GAME"), L"AUS") << "hidden at the end";
    // The same signal that brought the offer back a moment ago is repeated after the end. What
    // differs is that the game is over.
    table().signalSpecialPileEmptied.emit(*table().findPile(L"Z"));
    EXPECT_EQ(heading(L"I_END_GAME"), L"AUS") << "never offered after the end";
}

// The free-game screen's number field: the prompt starts a deal of the
// passed number, a typed number wins, an emptied field deals from the clock.
TEST_F(GameEnd, TheSeedFieldGivesTheGameNumber)
{
    start();
    ASSERT_TRUE(catalogue().select(L"FREE", L"G", L"V"));
    auto *seed = dynamic_cast<Vel3D::GUILabel *>(window(L"FG_SEED"));
    struct Case {
        const wchar_t *field;
        const wchar_t *number;
    };
    // The null number marks the row whose game number cannot be known in advance; there the test
    // can only check that the passed 7 was not used.
    const Case cases[] = {{L"Game number?", L"7"}, {L"4711", L"4711"}, {L"", nullptr}};
    for (const Case &c : cases) {
        seed->setText(c.field);
        // The passed number is 7 in every round, so a different game name can only have come from
        // the field or the clock.
        ASSERT_EQ(game->startGame(true, false, L"7", false, false), 1);
        if (c.number)
            EXPECT_EQ(table().getGameName(), c.number) << narrowText(c.field);
        else
            EXPECT_NE(table().getGameName(), L"7") << "an emptied field deals from the clock";
    }
}

TEST_F(GameEnd, TheResultsScreenShowsTheGame)
{
    start();
    anna();
    auto *style = new Solitaire::GameStyle(L"g");
    style->undoPenalty = -100.0f;
    Solitaire::StyleManager::getInstance().addGameStyle(style);
    // The test gives up its own reference as soon as the style is added. The pointer is still used
    // on the next line, so it is the manager's hold on the style that keeps it alive.
    style->release();
    Solitaire::StyleManager::getInstance().setGameStyle(style);
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    // Three undos at the style's penalty of -100 each give the -300 in the text. The count is read
    // from the current variant's statistics, so a level has to be started before it is set.
    catalogue().getVariantStatistik()->undos = 3;
    table().setScore(1234.0f, 0.0f);

    game->fillResultsScreen(5, true, false, false, false, false);
    EXPECT_EQ(heading(L"A_AUSWERTUNG_RESULT"), L"GOLD") << "perfect shows as gold";
    EXPECT_EQ(text(L"A_ST_Undos"), L"3 undos: -300");
    // No card set has been chosen at this point. The check guards the case in which the screen has
    // to cope without one.
    EXPECT_EQ(window(L"A_ST_Rohstoffbild")->getDrawOptions().getBackgroundTexture(), nullptr)
        << "no card set, no star picture";

    // Points too low: only the losing line shows, and it counts up.
    game->fillResultsScreen(1, true, false, true, false, false);
    // The rating of 1 and the fourth argument, set here for the first time, swap the two lines.
    // The losing one begins at 0 and does not show the score of 1234 straight away.
    EXPECT_EQ(heading(L"A_ST_Points") + heading(L"A_ST_Points_Lose"), L"AUSAN");
    EXPECT_EQ(text(L"A_ST_Points_Lose"), L"only 0 points");
    open(L"AUSWERTUNGMENU");
    game->updatePointsCountUp(0.5f);
    // Half a second in, the number must have moved on from 0. The exact value is left open, so the
    // speed of the count-up can change without breaking the test.
    const std::wstring halfway = text(L"A_ST_Points_Lose");
    EXPECT_NE(halfway, L"only 0 points");
    // Forty steps of 0.25 add ten seconds, more than the count-up needs. Further calls after it
    // has finished must leave the final text alone.
    for (int i = 0; i < 40; ++i)
        game->updatePointsCountUp(0.25f);
    // The score of 1234 is shown with a dot between the thousands, even in the English texts.
    EXPECT_EQ(text(L"A_ST_Points_Lose"), L"only 1.234 points");
    EXPECT_EQ(game->getResults().pointsResultLabel, nullptr) << "the count-up is done";

    // The current card set's star picture, whole.
    auto *star = new Vel3D::Texture2D();
    ASSERT_TRUE(star->create(16, 8, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED));
    auto *set = new Solitaire::Kartenset(L"S");
    // The set takes ownership of the picture source, but the source only points at the texture.
    // The test's own reference to star must therefore last until the set is gone.
    set->setPictures(std::make_unique<OnePicture>(star));
    Solitaire::StyleManager::getInstance().setKartenset(set);
    // The screen is filled once more because the earlier fill ran without a card set and left the
    // picture empty.
    game->fillResultsScreen(4, true, false, false, false, false);
    const Vel3D::GUIDrawOptions &picture = window(L"A_ST_Rohstoffbild")->getDrawOptions();
    EXPECT_EQ(picture.getBackgroundTexture(), star);
    EXPECT_TRUE(picture.useBackgroundPart);
    EXPECT_EQ(picture.backgroundPart.right, 16.0f);
    EXPECT_EQ(picture.backgroundPart.bottom, 8.0f);
    // Taken down from the outside in: the manager lets go of the set, the test releases it, the
    // window drops the texture, and only then does the test give up its reference to the texture
    // itself.
    Solitaire::StyleManager::getInstance().setKartenset(nullptr);
    set->release();
    window(L"A_ST_Rohstoffbild")->getDrawOptions().setBackgroundTexture(nullptr);
    star->release();
}

} // namespace

namespace {

// A story part the level's pre-unlock makes reachable plays before the
// level: the level is not dealt, the part's menu opens with the story's
// tutorial, and while it plays no other part starts.
TEST_F(GameEnd, AStoryPartComesBeforeTheLevel)
{
    start();
    menus().load(parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="STORYMENU" MENU_ID="1"/></GUIMENUS></GUIMENUFILE>)"));
    Vel3D::TutorialManager::getInstance().load(parse(LR"(<TUTORIAL><STRIP NAME="STORY"><PAGE NAME="P"/></STRIP></TUTORIAL>)"));
    // HARBOUR waits for the unlock GATE, while LATER has no condition. Without the unlock added
    // below, LATER could be chosen as well.
    Solitaire::StoryManager::getInstance().load(parse(LR"(<STORY>
        <STORY_PART NAME="HARBOUR"><NEEDED_UNLOCKS> "|GATE|" </NEEDED_UNLOCKS>
            <PART_PART NAME="E"/><SWITCH/><START_END_PARAM ON_START_MENU="STORYMENU"/></STORY_PART>
        <STORY_PART NAME="LATER"><PART_PART NAME="E"/><SWITCH/></STORY_PART>
    </STORY>)"));
    Profil *player = anna();
    // A part's own name among the unlocks marks it as already told, just as HARBOUR is unlocked
    // once it has started. This takes LATER out of the choice.
    player->addUnlock(L"LATER", false);
    player->setShowTutorials(false);
    // The level is changed in the loaded catalogue and not in kCatalogue, so the other tests keep
    // a level that opens no story.
    catalogue().findCategorie(L"KAMPAGNE")->getSolitaires()[0]->getVariants()[0]->unlocksPre = L"GATE";

    EXPECT_EQ(game->startCampaignLevel(0, 0, false), 2);
    EXPECT_TRUE(player->isUnlocked(L"GATE")) << "the level's pre-unlock opened the part";
    ASSERT_NE(game->getMap().runningStoryPart, nullptr);
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"HARBOUR");
    EXPECT_EQ(shownTutorial(), L"STORY") << "shown even with the player's tutorials off";
    const std::vector<Vel3D::GUIMenuN *> &history = menus().getHistory();
    // The tutorial's menu is the last entry in the history, so the part's menu is looked for one
    // place before it.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2]->getName(), L"STORYMENU") << "the part's menu, under the tutorial";
    EXPECT_FALSE(game->isMenuActive(L"INGAMEMENU")) << "the level is not dealt";
    EXPECT_TRUE(player->isUnlocked(L"HARBOUR"));

    // A second request while the part runs starts nothing new. It answers 2 again and leaves
    // HARBOUR in place.
    EXPECT_EQ(game->startCampaignLevel(0, 0, false), 2) << "the part still plays";
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"HARBOUR");
    ASSERT_TRUE(catalogue().select(L"FREE", L"G", L"V"));
    EXPECT_EQ(game->startGame(false, false, L"7", false, true), 1) << "a free game tells no story";
}

// A story part's start that opens a menu whose change asks for the next
// part again: the inner request is refused and the part chosen first plays.
struct NestedStart : sigslot::has_slots<> {
    void onMenuChanged(Vel3D::GUIMenuN &, Vel3D::GUIMenuN *)
    {
        ++calls;
        // The handler can run more than once, as each change of menu calls it, so inner keeps the
        // answer of the latest call.
        inner = game->startNextStoryPart();
    }
    Solitaire::SolitaireGame2 *game = nullptr;
    int calls = 0;
    // Starts as true so that it becomes false only if a nested request was made and refused.
    bool inner = true;
};

TEST_F(GameEnd, ANestedStartOfAStoryPartIsRefused)
{
    start();
    menus().load(parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="STORYMENU" MENU_ID="1"/></GUIMENUS></GUIMENUFILE>)"));
    Vel3D::TutorialManager::getInstance().load(parse(LR"(<TUTORIAL><STRIP NAME="STORY"><PAGE NAME="P"/></STRIP></TUTORIAL>)"));
    // Neither part has a condition, so both could start. The nested request would have SECOND to
    // turn to if it were not refused.
    Solitaire::StoryManager::getInstance().load(parse(LR"(<STORY>
        <STORY_PART NAME="FIRST"><PART_PART NAME="E"/><SWITCH/><START_END_PARAM ON_START_MENU="STORYMENU"/></STORY_PART>
        <STORY_PART NAME="SECOND"><PART_PART NAME="E"/><SWITCH/></STORY_PART>
    </STORY>)"));
    anna();
    NestedStart nested;
    nested.game = game.get();
    // The game pointer is set before the connection is made, since the handler uses it at once.
    menus().signalMenuChanged.connect(&nested, &NestedStart::onMenuChanged);

    EXPECT_TRUE(game->startNextStoryPart());
    // Disconnected before the last request, so that no menu change can call back in and the answer
    // is the game's own.
    menus().signalMenuChanged.disconnect(&nested);
    ASSERT_GE(nested.calls, 1) << "the part's menu opened";
    EXPECT_FALSE(nested.inner) << "refused while the outer start runs";
    ASSERT_NE(game->getMap().runningStoryPart, nullptr);
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"FIRST");
    // Once a part is running, asking again succeeds and moves on to no other part: FIRST stays
    // although SECOND is still waiting.
    EXPECT_TRUE(game->startNextStoryPart()) << "afterwards: the running part";
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"FIRST");
}

} // namespace

namespace {

// The end of a story part grants its unlocks around closing the story's
// tutorial, raises its achievements, opens its end menu and carries out its
// hand-over: a mini-game the game lacks counts as played at once (its
// unlock name, the next chapter, the level selection), a level starts.
TEST_F(GameEnd, AStoryPartsEndCarriesOutItsActions)
{
    start();
    menus().load(parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="STORYMENU" MENU_ID="1"/>
        <GUIMENU NAME="AFTERMENU" MENU_ID="1"/><GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/>
        </GUIMENUS></GUIMENUFILE>)"));
    Vel3D::TutorialManager::getInstance().load(parse(LR"(<TUTORIAL><STRIP NAME="STORY"><PAGE NAME="P"/></STRIP></TUTORIAL>)"));
    // FERRY can start at once; TOWER waits for BRIDGE. No mini-game is registered here, so FERRY's
    // MINIGAME="0" leads nowhere, and its achievement NOBODY is not in kAchievements. Both must be
    // passed over without stopping the remaining actions.
    Solitaire::StoryManager::getInstance().load(parse(LR"(<STORY>
        <STORY_PART NAME="FERRY" UNLOCK_POST="CROSSED" UNLOCK_POST_POST="LANDED">
            <PART_PART NAME="E"/><SWITCH/>
            <START_END_PARAM ON_START_MENU="STORYMENU" ON_END_MENU="AFTERMENU" START_MINIGAME="1" MINIGAME="0">
                <ACHIVEMENT ACHIVEMENT="COMBOS" INC_ACHIVEMENT="2.5"/>
                <ACHIVEMENT ACHIVEMENT="NOBODY" INC_ACHIVEMENT="1"/>
            </START_END_PARAM></STORY_PART>
        <STORY_PART NAME="TOWER"><NEEDED_UNLOCKS> "|BRIDGE|" </NEEDED_UNLOCKS>
            <PART_PART NAME="E"/><SWITCH/><START_END_PARAM START_LEVEL="1" CHAPTER="0" LEVEL="1"/></STORY_PART>
    </STORY>)"));
    Profil *player = anna();
    player->setShowTutorials(false);
    // Read beforehand because the check is on the increase: the part adds 2.5 to whatever the
    // value was.
    const float combos = achievement(L"COMBOS");

    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 2);
    EXPECT_EQ(shownTutorial(), L"STORY");
    game->finishStoryPart();
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    EXPECT_EQ(shownTutorial(), L"-") << "the story's tutorial closes";
    EXPECT_TRUE(player->isUnlocked(L"CROSSED"));
    EXPECT_TRUE(player->isUnlocked(L"LANDED"));
    EXPECT_FLOAT_EQ(achievement(L"COMBOS"), combos + 2.5f);
    EXPECT_TRUE(player->isUnlocked(L"MINIGAME_0_FINISHED")) << "a missing mini-game counts as played";
    // Anna's chapter 1 starts out closed, with a result of 0. Reaching at least 1 means its first
    // level has been opened.
    EXPECT_GE(player->findKapitel(1)->findLevel(0)->result, 1) << "the next chapter opens";
    const std::vector<Vel3D::GUIMenuN *> &history = menus().getHistory();
    // The part's end menu is opened first and the level selection on top of it, so AFTERMENU is
    // the entry before the last.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2]->getName(), L"AFTERMENU");
    EXPECT_TRUE(game->isMenuActive(L"LEVELAUSWAHLMENU"));
    EXPECT_FALSE(game->isMenuActive(L"INGAMEMENU")) << "no level was asked for";

    // The next part starts a level of its own when it ends.
    player->addUnlock(L"BRIDGE", false);
    // FERRY has been told, and BRIDGE now makes TOWER the next part. The request is again for
    // level 0, but the part decides what follows.
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 2);
    EXPECT_EQ(game->getMap().runningStoryPart->getName(), L"TOWER");
    game->finishStoryPart();
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU"));
    // Level 1 comes from TOWER's LEVEL="1", not from the level 0 that was asked for.
    EXPECT_EQ(game->getPlay().currentLevel, 1);
    EXPECT_EQ(catalogue().getCurrentVariant()->getName(), L"LEVEL_1");

    // Without a part the end only closes what is shown.
    game->finishStoryPart();
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU"));
}

} // namespace

namespace {

// A part that ends in a level with a tutorial of its own: the level starts
// without the game's own tutorials, then the part's tutorial and the
// variant's follow, behind the pile tutorial every start shows, and the
// map's next level is the part's. Shown before the start, the part's
// tutorial would be closed at once by the level's screen and, seen, never
// come back.
TEST_F(GameEnd, APartsLevelWithItsTutorialShowsThatTutorialAfterTheStart)
{
    start();
    menus().load(parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="STORYMENU" MENU_ID="1"/></GUIMENUS></GUIMENUFILE>)"));
    // LEVEL_START and LEVEL_PILES are the names that the level of KAPITEL_1 gives in kCatalogue,
    // and HOW is the part's own. The strips have to exist under these names to be shown or queued.
    Vel3D::TutorialManager::getInstance().load(parse(LR"(<TUTORIAL><STRIP NAME="STORY"><PAGE NAME="P"/></STRIP>
        <STRIP NAME="HOW"><PAGE NAME="P"/></STRIP><STRIP NAME="LEVEL_START"><PAGE NAME="P"/></STRIP>
        <STRIP NAME="LEVEL_PILES"><PAGE NAME="P"/></STRIP></TUTORIAL>)"));
    Solitaire::StoryManager::getInstance().load(parse(LR"(<STORY>
        <STORY_PART NAME="GATE"><PART_PART NAME="E"/><SWITCH/>
            <START_END_PARAM ON_START_MENU="STORYMENU" START_LEVEL="1" CHAPTER="1" LEVEL="0" START_TUTORIAL="1"
                             TUTORIAL="HOW"/></STORY_PART>
    </STORY>)"));
    Profil *player = anna();

    // The request is for chapter 0, level 1, yet the part leads to chapter 1, level 0. The
    // different numbers make sure that the checks below see the part's level and not the requested
    // one.
    ASSERT_EQ(game->startCampaignLevel(0, 1, false), 2);
    game->finishStoryPart();
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    ASSERT_NE(catalogue().getCurrentSolitaire(), nullptr);
    EXPECT_EQ(catalogue().getCurrentSolitaire()->getName(), L"KAPITEL_1");
    EXPECT_EQ(catalogue().getCurrentVariant()->getName(), L"LEVEL_0");
    EXPECT_EQ(game->getPlay().currentLevel, 0);
    EXPECT_EQ(game->getScreens().nextChapter, 1);
    EXPECT_EQ(game->getScreens().nextLevel, 0);

    EXPECT_EQ(shownTutorial(), L"LEVEL_PILES") << "the start's own";
    std::wstring queued;
    // The names are joined with a space after each, so that one comparison checks the order, the
    // number of entries and that LEVEL_PILES is no longer waiting.
    for (const auto &next : Solitaire::SolTutorialManager::getInstance().getQueue())
        queued += next.name + L" ";
    EXPECT_EQ(queued, L"HOW LEVEL_START ") << "the part's first, then the variant's";
    // Closing the shown tutorial brings up the next in the queue, and being shown is what marks
    // HOW as seen.
    Solitaire::SolTutorialManager::getInstance().closeTutorial();
    EXPECT_EQ(shownTutorial(), L"HOW");
    EXPECT_TRUE(player->hasSeenTutorial(L"HOW"));
}

// A story part that starts a mini-game hands the screen to it; however the
// mini-game ends, it counts as finished: the player gains its name, the
// next chapter opens and the map shows. The running game is left first.
TEST_F(GameEnd, AMiniGameTakesOverAndHandsBackToTheMap)
{
    start();
    menus().load(parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="MINIGAMEMENU" MENU_ID="1"/>
        <GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/></GUIMENUS></GUIMENUFILE>)"));
    Solitaire::StoryManager::getInstance().load(parse(LR"(<STORY>
        <STORY_PART NAME="FAIR"><PART_PART NAME="E"/><SWITCH/>
            <START_END_PARAM START_MINIGAME="1" MINIGAME="0"/></STORY_PART>
    </STORY>)"));
    Solitaire::MinispielManager &minigames = Solitaire::MinispielManager::getInstance();
    // The manager takes ownership, and the returned pointer serves for comparisons and signals.
    // The name MINIGAME_0 is what the part's MINIGAME="0" refers to; with it registered, the
    // hand-over opens the mini-game instead of counting it as played.
    Solitaire::Minispiel *fair = minigames.add(std::make_unique<Solitaire::Minispiel>(L"MINIGAME_0"));
    Profil *player = anna();
    player->setShowTutorials(false);
    // Makes sure that the chapter is still closed, so that a later result of at least 1 can only
    // come from the mini-game's end.
    ASSERT_EQ(player->findKapitel(1)->findLevel(0)->result, 0);

    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 2);
    game->finishStoryPart();
    EXPECT_EQ(minigames.getCurrent(), fair);
    EXPECT_TRUE(fair->isShown());
    EXPECT_TRUE(game->isMenuActive(L"MINIGAMEMENU"));
    EXPECT_FALSE(player->isUnlocked(L"MINIGAME_0_FINISHED")) << "not before it ends";

    // The signal is sent as the mini-game itself would send it, so nothing has to be played. Even
    // giving up opens the next chapter.
    minigames.cancelled.emit(fair);
    EXPECT_EQ(minigames.getCurrent(), nullptr);
    EXPECT_FALSE(fair->isShown());
    EXPECT_TRUE(player->isUnlocked(L"MINIGAME_0_FINISHED"));
    EXPECT_GE(player->findKapitel(1)->findLevel(0)->result, 1) << "the next chapter opens";
    EXPECT_TRUE(game->isMenuActive(L"LEVELAUSWAHLMENU"));

    // A finished one, skipped or played, hands back the same way.
    player->findKapitel(1)->findLevel(0)->result = 0;
    // The chapter was closed again just before, and the mini-game is made current by hand without
    // a story part. The second ending therefore has to open the chapter itself.
    minigames.setCurrent(fair);
    minigames.finished.emit(fair, 120, true);
    EXPECT_EQ(minigames.getCurrent(), nullptr);
    EXPECT_GE(player->findKapitel(1)->findLevel(0)->result, 1);
}

} // namespace

} // namespace gameendtest
