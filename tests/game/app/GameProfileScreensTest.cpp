// The screens that show the player's data, on a small screen file of their
// own: the profile list as players are made, chosen, deleted and read from
// a damaged file; the overall and the variant's statistics texts; the
// highscore list, its entries' clicks and the highscore's own buttons.
#include "game/app/ScreenFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolVariant.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gameprofilescreenstest {

namespace {

using gametest::parse;
using Vel3D::GUIWindow;

// The starts of deals, watched, and the campaign switch at hand.
class WatchingGame : public Solitaire::SolitaireGame2 {
public:
    // Numbers of the startGame calls in call order. It starts empty for each test, so a
    // whole-vector comparison also shows that no other deal was started.
    std::vector<std::wstring> startedNumbers;
    // Deals nothing and ignores the flags, so a play button can be tested without a card table.
    // The recorded number is the only trace of the call.
    int startGame(bool, bool, const std::wstring &number, bool, bool) override
    {
        startedNumbers.push_back(number);
        return 1;
    }
    // Writes the inherited flag directly, so a test can switch the campaign rule on and off in the
    // middle of a screen without entering a campaign.
    void setCampaign(bool on) { campaignMode = on; }
};

// The two templates give the list entries their size, 30 high for a profile and 20 for a
// highscore, and the scroll panels stack them by a layout manager. The test of stacked entries
// relies on both. The windows for the buttons have no TYPE, which is enough because the tests emit
// the click signal themselves.
const wchar_t *kScreen = LR"(<GUI>
<VORLAGEN>
 <WINDOW NAME="P_ProfilNameVorlage" TYPE="BUTTON" IS_VORLAGE_FOR="SIZE OPTIONS FONTSTYLES">
  <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="200" Y_OFF="30"/></GUIRECT></WINDOW_PARAMS>
 </WINDOW>
 <WINDOW NAME="STG_HighscoreVorlage" TYPE="BUTTON" IS_VORLAGE_FOR="SIZE OPTIONS FONTSTYLES TEXTIDS">
  <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="400" Y_OFF="20"/></GUIRECT></WINDOW_PARAMS>
  <BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="STG_HIGHSCORE"/></BUTTON_PARAMS>
 </WINDOW>
</VORLAGEN>
<WINDOW NAME="SCREEN">
 <WINDOW NAME="P_ProfilePanel" TYPE="SCROLL_PANEL">
  <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="300" Y_OFF="100"/></GUIRECT></WINDOW_PARAMS>
  <SCROLL_PANEL_PARAMS VERTICAL_SCROLL="1" USE_LAYOUTMANAGER="1" LAYOUTMANAGER="DEFAULT_USEOFFEST"
   LAYOUTMANAGER_PARAMS="TOP"/>
 </WINDOW>
 <WINDOW NAME="STG_HIGHSCORE_SCROLL" TYPE="SCROLL_PANEL">
  <WINDOW_PARAMS><GUIRECT><POS_TL Y_OFF="200"/><SIZE X_OFF="500" Y_OFF="100"/></GUIRECT></WINDOW_PARAMS>
  <SCROLL_PANEL_PARAMS VERTICAL_SCROLL="1" USE_LAYOUTMANAGER="1" LAYOUTMANAGER="DEFAULT_USEOFFEST"
   LAYOUTMANAGER_PARAMS="TOP"/>
 </WINDOW>
 <WINDOW NAME="STG_GAMESTATISTIKEN" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="STG_GAMESTATISTIKEN"/></WINDOW>
 <WINDOW NAME="ST_STATISTIKEN" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="ST_STATISTIKEN"/></WINDOW>
 <WINDOW NAME="NP_ProfilName_LABEL" TYPE="LABEL"/>
 <WINDOW NAME="FG_SEED" TYPE="LABEL"/>
 <WINDOW NAME="NP_OKButton"/>
 <WINDOW NAME="P_NEUButton"/>
 <WINDOW NAME="P_DELButton"/>
 <WINDOW NAME="STG_RESET"/>
 <WINDOW NAME="HSE_COPYSEED"/>
 <WINDOW NAME="HSE_SPIELEN"/>
 <WINDOW NAME="HSE_DELETE"/>
</WINDOW>
</GUI>)";

// The menus are bare names with no windows of their own. The tests open them by name and compare
// the active name to see where a click led.
const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="PROFILMENU" MENU_ID="1"/>
 <GUIMENU NAME="NEUESPROFIL" MENU_ID="1"/>
 <GUIMENU NAME="STATISTIKENMENU" MENU_ID="1"/>
 <GUIMENU NAME="STATISTIKENGAMEMENU" MENU_ID="1"/>
 <GUIMENU NAME="HIGHSCOREEDITMENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

// Every argument shows in a way of its own, so a swapped or truncated one
// shows.
const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="NEUES_PROFIL" LANG="ENG"> "|Your name|" </TEXT>
 <TEXT NAME="STG_HIGHSCORE" LANG="ENG"> "|%d. %s %.1f (%.1f s, %02d.%02d.%d %02d:%02d, combo %d, undos %d)|" </TEXT>
 <TEXT NAME="STG_GAMESTATISTIKEN" LANG="ENG"> "|started %d won %d undos %d time %.1f combo %d moved %d|" </TEXT>
 <TEXT NAME="ST_STATISTIKEN" LANG="ENG">
  "|%.3f m, %d clicks, %d double (%d missed), %d started, %d won, %d undos, %d:%02d:%02d, combo %d, moved %d|"
 </TEXT>
</TEXTE>)";

// ONE has to stay the first variant, because the highscore helpers take the front of the
// catalogue's list.
const wchar_t *kCatalogue = LR"(<LEVEL>
 <KATEGORIE NAME="CLASSIC"><GAME NAME="KLONDIKE"><VARIANTE NAME="ONE"/><VARIANTE NAME="THREE"/></GAME></KATEGORIE>
</LEVEL>)";

// There is no SetUp override here, so a test has to call start() before it touches a screen, a
// player or the catalogue. Players, catalogue and statistics are reached through singletons, which
// is why the helpers are static.
class PlayerScreens : public gametest::ScreenGame {
protected:
    void start()
    {
        auto watching = std::make_unique<WatchingGame>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        watcher = watching.get();
        startWith(std::move(watching), kTexts, kScreen, kMenus);
        catalogue().load(parse(kCatalogue));
        game->setupGui();
        // The counters live in a singleton that outlasts a single test. Resetting them here and in
        // TearDown keeps games counted by one test out of the figures the next one expects.
        Solitaire::StatistikManager::getInstance().reset();
    }
    void TearDown() override
    {
        Solitaire::StatistikManager::getInstance().reset();
        ScreenGame::TearDown();
    }
    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }
    static Solitaire::SolitaireManager &catalogue() { return Solitaire::SolitaireManager::getInstance(); }
    // Emits the signal directly, with no mouse position or hit test, so a window without a size,
    // or one belonging to another screen, can be clicked as well.
    static void click(GUIWindow &w) { w.signalLeftClick.emit(w); }
    // A failed assertion here leaves this helper only; the calling test runs on and fails at its
    // next check.
    static void click(const wchar_t *name)
    {
        GUIWindow *w = window(name);
        ASSERT_NE(w, nullptr) << "no window to click";
        click(*w);
    }
    // The name has to be that of a LABEL window in kScreen, since the cast gives null for a window
    // of another type.
    static std::wstring text(const wchar_t *name) { return dynamic_cast<Vel3D::GUILabel *>(window(name))->getText(); }
    // The entries of a list, in list order.
    static std::vector<Vel3D::GUIButton *> entries(const wchar_t *panel)
    {
        // The pointers belong to the panel's content and go stale when the list is built anew, so
        // the tests ask for the entries again after a screen was reopened instead of keeping them.
        // A missing panel is reported and gives an empty list.
        std::vector<Vel3D::GUIButton *> out;
        auto *scroll = dynamic_cast<Vel3D::GUIScrollPanel *>(window(panel));
        EXPECT_NE(scroll, nullptr);
        if (scroll)
            for (GUIWindow *child : scroll->getContentPanel()->getChildList())
                if (auto *button = dynamic_cast<Vel3D::GUIButton *>(child))
                    out.push_back(button);
        return out;
    }
    static std::vector<std::wstring> profileNames()
    {
        // Read from the labels rather than from the manager, so the comparison covers what the
        // player sees, order included.
        std::vector<std::wstring> names;
        for (const Vel3D::GUIButton *entry : entries(L"P_ProfilePanel"))
            names.push_back(entry->getLabel()->getText());
        return names;
    }
    static std::wstring markedName()
    {
        // Stays empty when no entry is marked, which is the expected result with no active player.
        // The font decides whether an entry counts as marked, and the styles must then agree with
        // it.
        std::wstring marked;
        for (const Vel3D::GUIButton *entry : entries(L"P_ProfilePanel"))
            if (entry->getLabel()->getFontName() == L"ActiveProfilFont") {
                EXPECT_TRUE(marked.empty()) << "one entry marked";
                EXPECT_EQ(entry->getLabel()->getStyleName(Vel3D::GUI_STYLE_NORMAL), L"ACTIVE_PROFIL_NORMAL");
                EXPECT_EQ(entry->getLabel()->getStyleName(Vel3D::GUI_STYLE_MARK), L"ACTIVE_PROFIL_MARKED");
                marked = entry->getLabel()->getText();
            } else {
                EXPECT_EQ(entry->getLabel()->getFontName(), L"ProfilFont");
                // Checked for the unmarked entries too, so an entry that kept the active style
                // after another player was chosen is noticed.
                EXPECT_EQ(entry->getLabel()->getStyleName(Vel3D::GUI_STYLE_NORMAL), L"INACTIVE_PROFIL_NORMAL");
            }
        return marked;
    }
    // Five highscores of the selected variant "ONE": the second without a
    // statistic, the fourth won.
    Solitaire::SolVariant &variantWithHighscores()
    {
        Solitaire::SolVariant *variant = catalogue().getAllVariants().front();
        catalogue().selectVariant(variant);
        // All values derive from i, so an expected text can be worked out: i = 3 gives score 700,
        // number "53", time 63.5, combo 13, undos 3, minute 8 and a won game. Tests that index the
        // list count on these numbers.
        for (int i = 0; i < 5; ++i) {
            Solitaire::Statistik *statistik = nullptr;
            // Entry 1 keeps a null statistic, so the list has to cope with one in the middle and
            // not just at an end.
            if (i != 1) {
                statistik = new Solitaire::Statistik(L"STATS");
                statistik->time = 60.5f + static_cast<float>(i);
                statistik->maxCombo = 10u + static_cast<std::uint32_t>(i);
                statistik->undos = static_cast<std::uint32_t>(i);
                statistik->won = i == 3 ? 1u : 0u;
            }
            // The scores fall as i grows, so the order is the same whether the list keeps the
            // order of adding or sorts by the highest score.
            auto *entry = new Solitaire::HighscoreEintrag(L"Anna", 1000.0f - 100.0f * static_cast<float>(i),
                                                          std::to_wstring(50 + i), statistik);
            // Gives up the reference that came with new. The screens read these values later, so
            // the entry has to hold a reference of its own.
            if (statistik)
                statistik->release();
            // Day, month, hour and the minutes 5 to 9 have one digit, so the expected texts also
            // show the padding, as in 07.03.2026 09:05.
            entry->day = 7;
            entry->month = 3;
            entry->year = 2026;
            entry->hour = 9;
            entry->minute = 5 + i;
            // The list takes the entry over, so it is not released here, unlike the statistic.
            variant->getHighscores().adopt(entry);
        }
        return *variant;
    }

    // Not owned: the game handed to startWith. Null until start() has run.
    WatchingGame *watcher = nullptr;
};

// The profile list follows the players as they are made, chosen, deleted
// and read back from a damaged file: one entry per player in the
// manager's order, the active one marked, a click on an entry making that
// player the active one (the old one handing its data back).
TEST_F(PlayerScreens, TheProfileListFollowsThePlayers)
{
    start();
    // Builds a UTF-16 little-endian file by hand: the byte order mark FF FE, then two bytes per
    // character with the low one first, so '<' becomes 3C 00. Masking keeps this right where
    // wchar_t has four bytes, as the text is plain ASCII. The damage is the missing closing
    // PROFILE tag; both players' own elements are complete.
    const std::string damaged = [] {
        const std::wstring text = LR"(<PROFILE ACTIVE_PROFIL="Cleo"><PROFIL NAME="Cleo"/><PROFIL NAME="Dora"/>)";
        std::string bytes("\xFF\xFE", 2);
        for (wchar_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        return bytes;
    }();
    // Declared outside the steps because the last step fills it through its reference capture and
    // it is checked after the loop.
    std::wstring damagedCopy;
    // One action with the state expected after it. An empty marked name stands for no active
    // player.
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::wstring> listed;
        const wchar_t *marked;
    };
    const auto make = [](const wchar_t *name) {
        // The inner lambda runs long after make has returned, so it captures the pointer by value.
        // The string literals it points to live as long as the program.
        return [name] {
            click(L"P_NEUButton");
            // The name has to be set between the two clicks, because the OK button takes the
            // player's name from this label.
            dynamic_cast<Vel3D::GUILabel *>(window(L"NP_ProfilName_LABEL"))->setText(name);
            click(L"NP_OKButton");
        };
    };
    const auto clickEntry = [](const wchar_t *name) {
        return [name] {
            // A name that is not listed clicks nothing and reports nothing here; the checks after
            // the step would show it.
            for (Vel3D::GUIButton *entry : entries(L"P_ProfilePanel"))
                if (entry->getLabel()->getText() == name)
                    click(*entry);
        };
    };
    // The steps build on each other and cannot be reordered. Choosing Anna a second time must
    // leave her active rather than toggle her off, and deleting her leaves nobody active, so Bea
    // has to be clicked before she is marked.
    const Step steps[] = {
        {"no player", [] {}, {}, L""},
        {"Anna made", make(L"Anna"), {L"Anna"}, L"Anna"},
        {"Bea made", make(L"Bea"), {L"Anna", L"Bea"}, L"Bea"},
        {"Anna chosen", clickEntry(L"Anna"), {L"Anna", L"Bea"}, L"Anna"},
        {"Anna chosen again", clickEntry(L"Anna"), {L"Anna", L"Bea"}, L"Anna"},
        {"Anna deleted", [] { click(L"P_DELButton"); }, {L"Bea"}, L""},
        {"Bea chosen", clickEntry(L"Bea"), {L"Bea"}, L"Bea"},
        {"a damaged file read",
         [&] {
             dir.write("profile.prf", damaged);
             profiles().load();
             damagedCopy = profiles().getDamagedCopyPath();
         },
         {L"Cleo", L"Dora"}, L"Cleo"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(profileNames(), step.listed);
        EXPECT_EQ(markedName(), step.marked);
        const Solitaire::Profil *active = profiles().getActiveProfil();
        // No active player compares as an empty name, so the manager and the mark in the list are
        // held to the same expectation.
        EXPECT_EQ(active ? active->getName() : L"", step.marked);
        for (std::size_t i = 0; i < profiles().getProfilCount(); ++i) {
            if (profiles().getProfil(i) != active) {
                EXPECT_FALSE(profiles().getProfil(i)->isActive()) << "only the chosen player is active";
            }
        }
    }
    EXPECT_FALSE(damagedCopy.empty()) << "the damaged file was kept aside";

    // What a player played stays theirs while another is chosen.
    profiles().setActiveProfil(nullptr);
    // Cleo and Dora from the damaged file, in the file's order, so index 0 below is Cleo.
    ASSERT_EQ(profiles().getProfilCount(), 2u);
    Solitaire::Profil *cleo = profiles().getProfil(0);
    clickEntry(L"Cleo")();
    // Counts for whoever is active, here Cleo. The default statistic is looked up again after each
    // switch, since it then has to show the other player's numbers.
    Solitaire::StatistikManager::getInstance().incWon();
    clickEntry(L"Dora")();
    EXPECT_EQ(Solitaire::StatistikManager::getInstance().getDefault()->won, 0u) << "Dora's own statistic";
    clickEntry(L"Cleo")();
    EXPECT_TRUE(cleo->isActive());
    EXPECT_EQ(Solitaire::StatistikManager::getInstance().getDefault()->won, 1u) << "Cleo's won game came back";
}

// A free default name counts on from the number of players, past names
// that are taken.
TEST_F(PlayerScreens, TheDefaultNameSkipsTakenNames)
{
    start();
    // Two players make the count go on at 3. "Player3" differs from PLAYER3 in case only and still
    // counts as taken, so 4 is the first free number. The player X is there just to raise the
    // count to two.
    profiles().addProfil(new Solitaire::Profil(L"X"));
    profiles().addProfil(new Solitaire::Profil(L"Player3"));
    EXPECT_EQ(game->defaultProfileName(), L"PLAYER4");
}

// While the new profile screen shows, the name typed turns to the error
// style as soon as a player bears it, and back when it is free again; the
// check stops with the screen.
TEST_F(PlayerScreens, ATakenNameShowsInTheErrorStyle)
{
    start();
    profiles().addProfil(new Solitaire::Profil(L"Anna"));
    game->startNewProfile();
    auto &label = dynamic_cast<Vel3D::GUILabel &>(*window(L"NP_ProfilName_LABEL"));
    // The names around "Anna" are one shorter and one longer, so a comparison by prefix would fail
    // here. The last one also brings the style back to OK, which the check after the screen is
    // left depends on.
    const struct {
        const wchar_t *typed, *style;
    } cases[] = {{L"Ann", L"NP_FontStyle_OK"}, {L"Anna", L"NP_FontStyle_ERR"}, {L"Annabel", L"NP_FontStyle_OK"}};
    for (const auto &c : cases) {
        label.setText(c.typed);
        // The style follows on the next update, not on setText, so the update has to come before
        // the checks.
        game->update();
        EXPECT_EQ(label.getStyleName(Vel3D::GUI_STYLE_NORMAL), c.style) << c.typed;
        EXPECT_EQ(label.getStyleName(Vel3D::GUI_STYLE_MARK), c.style) << c.typed;
    }
    // The label still has the OK style from "Annabel". A check that went on running would turn it
    // to the error style once the taken name is set below.
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"HAUPTMENU", 0.0);
    label.setText(L"Anna");
    game->update();
    EXPECT_EQ(label.getStyleName(Vel3D::GUI_STYLE_NORMAL), L"NP_FontStyle_OK") << "only while the screen shows";
}

// The overall statistics: twelve arguments in their order and kinds, the
// time split into hours, minutes and seconds; no statistic empties the
// text; a broken time from a damaged file counts as no time.
TEST_F(PlayerScreens, TheOverallStatisticsShowTheCountersInOrder)
{
    start();
    Solitaire::Statistik &overall = *Solitaire::StatistikManager::getInstance().getDefault();
    // The text scales this counter instead of printing it: 12345 shows as 3.266.
    overall.mouseKm = 12345;
    overall.clicks = 2;
    overall.dblClicks = 3;
    overall.failDblClicks = 4;
    overall.started = 5;
    overall.won = 6;
    overall.undos = 7;
    overall.maxCombo = 8;
    overall.moved = 9;
    struct Case {
        float time;
        const wchar_t *expected;
    };
    // 3725.9 s is 1 h, 2 min and 5 s, with the fraction dropped, not rounded. 90061 s is 25:01:01,
    // so the hours run past a day. A negative time and NaN have to be caught before the split, as
    // converting NaN to an integer is undefined in C++.
    const Case cases[] = {
        {3725.9f, L"3.266 m, 2 clicks, 3 double (4 missed), 5 started, 6 won, 7 undos, 1:02:05, combo 8, moved 9"},
        {0.0f, L"3.266 m, 2 clicks, 3 double (4 missed), 5 started, 6 won, 7 undos, 0:00:00, combo 8, moved 9"},
        {90061.0f, L"3.266 m, 2 clicks, 3 double (4 missed), 5 started, 6 won, 7 undos, 25:01:01, combo 8, moved 9"},
        {-5.0f, L"3.266 m, 2 clicks, 3 double (4 missed), 5 started, 6 won, 7 undos, 0:00:00, combo 8, moved 9"},
        {std::numeric_limits<float>::quiet_NaN(),
         L"3.266 m, 2 clicks, 3 double (4 missed), 5 started, 6 won, 7 undos, 0:00:00, combo 8, moved 9"},
    };
    for (const Case &c : cases) {
        overall.time = c.time;
        // The text is filled when the screen opens, so the test leaves for the main menu and comes
        // back after changing the time.
        open(L"HAUPTMENU");
        open(L"STATISTIKENMENU");
        EXPECT_EQ(text(L"ST_STATISTIKEN"), c.expected) << c.time;
    }

    // The reference taken at the top belongs to the removed statistic and may not be used from
    // here on.
    Solitaire::StatistikManager::getInstance().removeStatistik(L"DEFAULT");
    open(L"HAUPTMENU");
    open(L"STATISTIKENMENU");
    EXPECT_EQ(text(L"ST_STATISTIKEN"), L"") << "no statistic, no text";
}

// The variant's screen lists its highscores in list order with their
// place, name, score, time, date, combo and undos (an entry without a
// statistic showing 0 for those), a won game in its own style; its
// statistic below, or nothing without one.
TEST_F(PlayerScreens, TheHighscoreListShowsEachEntryInOrder)
{
    start();
    Solitaire::SolVariant &variant = variantWithHighscores();
    open(L"STATISTIKENGAMEMENU");
    const std::vector<Vel3D::GUIButton *> list = entries(L"STG_HIGHSCORE_SCROLL");
    const wchar_t *expected[] = {
        L"1. Anna 1000.0 (60.5 s, 07.03.2026 09:05, combo 10, undos 0)",
        L"2. Anna 900.0 (0.0 s, 07.03.2026 09:06, combo 0, undos 0)",
        L"3. Anna 800.0 (62.5 s, 07.03.2026 09:07, combo 12, undos 2)",
        L"4. Anna 700.0 (63.5 s, 07.03.2026 09:08, combo 13, undos 3)",
        L"5. Anna 600.0 (64.5 s, 07.03.2026 09:09, combo 14, undos 4)",
    };
    // Has to stop the test on a mismatch, because the loop indexes the expected texts by the
    // list's size.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->getLabel()->getText(), expected[i]);
        // The button carries its entry as user data, so the pointer must be that of the list's own
        // entry at the same place, not of an equal copy.
        EXPECT_EQ(list[i]->getUserData(), variant.getHighscores()[i]);
        EXPECT_TRUE(list[i]->getOptions().VISIBLE);
        const bool won = i == 3;
        // Comparing with the flag checks both directions: entry 3 must have the style and the
        // others must not.
        EXPECT_EQ(list[i]->getLabel()->getStyleName(Vel3D::GUI_STYLE_NORMAL) == L"HighscoreStyleWon", won);
        EXPECT_EQ(list[i]->getLabel()->getStyleName(Vel3D::GUI_STYLE_MARK) == L"HighscoreStyleWon", won);
        if (i > 0) {
            // Half a pixel of overlap is allowed for rounding in the layout.
            EXPECT_GE(list[i]->getScreenRect().top, list[i - 1]->getScreenRect().bottom - 0.5f) << "stacked";
        }
    }
    EXPECT_EQ(text(L"STG_GAMESTATISTIKEN"), L"") << "a variant never started has no statistic";

    auto *statistik = new Solitaire::Statistik(L"VAR_STATS");
    statistik->started = 3;
    statistik->won = 2;
    statistik->undos = 1;
    // This text prints the seconds as they are, 125.4, unlike the overall statistics with their
    // hours and minutes.
    statistik->time = 125.4f;
    statistik->maxCombo = 9;
    statistik->moved = 77;
    variant.setStatistik(statistik);
    // The variant keeps its own reference, so the one from new is dropped before the screen reads
    // the values.
    statistik->release();
    open(L"HAUPTMENU");
    open(L"STATISTIKENGAMEMENU");
    EXPECT_EQ(text(L"STG_GAMESTATISTIKEN"), L"started 3 won 2 undos 1 time 125.4 combo 9 moved 77");
    EXPECT_EQ(entries(L"STG_HIGHSCORE_SCROLL").size(), 5u) << "built anew, not doubled";
}

// A highscore entry's click opens the highscore's screen outside the
// campaign only; its buttons copy its number, play it again or delete it.
TEST_F(PlayerScreens, AHighscoreEntryLeadsToItsOwnButtons)
{
    start();
    Solitaire::SolVariant &variant = variantWithHighscores();
    open(L"STATISTIKENGAMEMENU");

    watcher->setCampaign(true);
    // The same entry is clicked with the campaign on and then off, so the flag alone accounts for
    // the different outcome.
    click(*entries(L"STG_HIGHSCORE_SCROLL")[2]);
    EXPECT_EQ(active(), L"STATISTIKENGAMEMENU") << "not in the campaign";
    watcher->setCampaign(false);

    click(*entries(L"STG_HIGHSCORE_SCROLL")[2]);
    EXPECT_EQ(active(), L"HIGHSCOREEDITMENU");
    click(L"HSE_COPYSEED");
    // Entry 2 was made with the number 50 + 2. The label belongs to another screen, and copying
    // leads back to the statistics.
    EXPECT_EQ(text(L"FG_SEED"), L"52");
    EXPECT_EQ(active(), L"STATISTIKENGAMEMENU");

    click(*entries(L"STG_HIGHSCORE_SCROLL")[3]);
    click(L"HSE_SPIELEN");
    // The vector holds a single number, so the copying before it started no deal.
    EXPECT_EQ(watcher->startedNumbers, (std::vector<std::wstring>{L"53"})) << "the entry's deal again";

    // Where playing leads is not checked, so the list is opened explicitly before the next entry
    // is clicked.
    open(L"STATISTIKENGAMEMENU");
    click(*entries(L"STG_HIGHSCORE_SCROLL")[0]);
    click(L"HSE_DELETE");
    EXPECT_EQ(active(), L"STATISTIKENGAMEMENU");
    ASSERT_EQ(variant.getHighscores().size(), 4u);
    // Entry 0 had the number 50, so 51 moves up to the front. This shows that the clicked entry
    // went and not just some entry.
    EXPECT_EQ(variant.getHighscores()[0]->gameName, L"51");
    EXPECT_EQ(entries(L"STG_HIGHSCORE_SCROLL").size(), 4u) << "the list shows what is left";
}

// A chosen highscore whose entry has gone (the variant's statistics reset,
// the list emptied by a finished game, another player chosen) is never
// read again: its buttons then do nothing but the way back.
TEST_F(PlayerScreens, AGoneHighscoreIsNeverReadAgain)
{
    start();
    profiles().addProfil(new Solitaire::Profil(L"Anna"));
    profiles().addProfil(new Solitaire::Profil(L"Bea"));
    // Anna has to be active first, so that the last case really changes the player.
    profiles().setActiveProfil(profiles().getProfil(0));
    // One way for the chosen entry to go away. Its release runs while the highscore's screen is
    // open, after the entry was chosen.
    struct Case {
        const char *what;
        std::function<void()> release;
    };
    // The change of player stays last: a second switch to Bea would change nothing and so release
    // nothing.
    const Case cases[] = {
        {"statistics reset", [] { click(L"STG_RESET"); }},
        {"list emptied", [] { catalogue().getCurrentVariant()->getHighscores().clear(); }},
        {"other player", [] { profiles().setActiveProfil(profiles().getProfil(1)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the case before may have left, so the helper's five entries are the whole
        // list and index 1 is the one numbered 51.
        catalogue().getAllVariants().front()->getHighscores().clear();
        variantWithHighscores();
        // A marker: copying a number would overwrite it, so finding it unchanged proves that
        // nothing was copied.
        dynamic_cast<Vel3D::GUILabel *>(window(L"FG_SEED"))->setText(L"-");
        watcher->startedNumbers.clear();
        open(L"STATISTIKENGAMEMENU");
        click(*entries(L"STG_HIGHSCORE_SCROLL")[1]);
        ASSERT_EQ(active(), L"HIGHSCOREEDITMENU");
        // Has to come after the click that chose the entry and before the buttons; in any other
        // order no gone entry would be tested.
        c.release();
        // Back to the highscore's screen through the history.
        open(L"HIGHSCOREEDITMENU");
        click(L"HSE_COPYSEED");
        click(L"HSE_SPIELEN");
        EXPECT_EQ(text(L"FG_SEED"), L"-");
        EXPECT_TRUE(watcher->startedNumbers.empty());
        // Comes last because it leaves the screen even with nothing to delete, while the two
        // buttons before it must have no effect.
        click(L"HSE_DELETE");
        EXPECT_EQ(active(), L"STATISTIKENGAMEMENU");
    }
}

} // namespace

} // namespace gameprofilescreenstest
