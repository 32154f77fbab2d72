// The five best games of a variant: adding a finished game, and the
// HIGHSCORES element with the saved style choices, read and written.
#include "PlayingFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/HighscoreEintrag.h"

#include <vector>

using namespace Solitaire;
using cataloguetest::PlayingTest;

namespace {

// Two variants in one game, so that a test can fill the list of one that is not being played.
const wchar_t *const kTwoVariants = LR"(<LEVEL>
    <KATEGORIE NAME="KLONDIKE">
        <GAME NAME="KLONDIKE"><VARIANTE NAME="K1"/><VARIANTE NAME="K3"/></GAME>
    </KATEGORIE>
</LEVEL>)";

// Prepares what addHighscore draws on: a player to name in the entry and a current variant whose
// list receives it. Scores are then set on the table, and the lists are read directly or through
// their saved text.
class HighscoreTest : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        load(kTwoVariants);
        addPlayer(L"Anna");
        // Needs the catalogue loaded just before, since the three names are looked up in it.
        ASSERT_TRUE(manager().select(L"KLONDIKE", L"KLONDIKE", L"K1"));
    }

    // Asks for the current variant at each call and keeps no reference, so it stays right when a
    // test changes the selection.
    HighscoreList &k1() { return manager().getCurrentVariant()->getHighscores(); }

    // The entries' scores and names, in list order.
    static std::vector<std::pair<float, std::wstring>> entries(const HighscoreList &list)
    {
        // Copies out plain values, which EXPECT_EQ can compare and print, instead of pointers to
        // entries.
        std::vector<std::pair<float, std::wstring>> out;
        for (const HighscoreEintrag *entry : list)
            out.emplace_back(entry->score, entry->getName());
        return out;
    }

    void loadHighscores(const std::wstring &text) { manager().loadHighscores(cataloguetest::parse(text, L"profile.prf")); }

    // Returns the whole HIGHSCORES element as text, for comparing order, format and content at
    // once.
    std::wstring savedHighscores()
    {
        Vel3D::XMLNode node(L"HIGHSCORES");
        manager().saveHighscores(node);
        std::wstring text;
        node.writeText(text);
        return text;
    }
};

using Entries = std::vector<std::pair<float, std::wstring>>;

} // namespace

// Fills the list, sets a score on the table and adds the game. The score is the sum of plus and
// minus: 130 - 30 is 100, no better than the fifth, while 121 - 20 is 101 and takes its place.
TEST_F(HighscoreTest, AGameEntersOnlyByBeatingTheFifth)
{
    const std::vector<float> five = {500, 400, 300, 200, 100};
    struct Case {
        const char *what;
        std::vector<float> before;
        float plus, minus;
        Entries after;
    };
    const Case cases[] = {
        {"equal to the fifth: dropped", five, 130, -30,
         {{500, L"old"}, {400, L"old"}, {300, L"old"}, {200, L"old"}, {100, L"old"}}},
        {"one more than the fifth replaces it", five, 121, -20,
         {{500, L"old"}, {400, L"old"}, {300, L"old"}, {200, L"old"}, {101, L"Anna"}}},
        {"a new best goes first", five, 600, 0,
         {{600, L"Anna"}, {500, L"old"}, {400, L"old"}, {300, L"old"}, {200, L"old"}}},
        {"equal scores keep the older first", {300}, 300, 0, {{300, L"old"}, {300, L"Anna"}}},
        {"an empty list", {}, 0, -5, {{-5, L"Anna"}}},
    };
    for (const Case &c : cases) {
        // The rows share one list, so what an earlier row left has to go first.
        k1().clear();
        for (float score : c.before)
            k1().adopt(new HighscoreEintrag(L"old", score, L"1", nullptr));
        // The last entry is the one that may fall out. The extra reference keeps it readable
        // afterwards, when the list may have released it.
        HighscoreEintrag *last = c.before.empty() ? nullptr : k1()[k1().size() - 1];
        if (last)
            last->addRef();
        table().setScore(c.plus, c.minus);
        // The call returns the size of the list after adding, also when the new game was dropped.
        EXPECT_EQ(manager().addHighscore(), c.after.size()) << c.what;
        EXPECT_EQ(entries(k1()), c.after) << c.what;
        if (last) {
            const bool kept = std::find(k1().begin(), k1().end(), last) != k1().end();
            // An entry still in the list has two references, the list's and the test's. One that
            // fell out has just the test's, which the next line gives back.
            EXPECT_EQ(last->getRefCount(), kept ? 2 : 1) << c.what << ": a dropped entry is released";
            last->release();
        }
    }
}

TEST_F(HighscoreTest, AnEntryNamesThePlayerTheDealAndTheMoment)
{
    table().setGameName(L"#4711");
    table().setScore(250, -50);
    ASSERT_EQ(manager().addHighscore(), 1u);
    const HighscoreEintrag &entry = *k1()[0];
    EXPECT_EQ(entry.getName(), L"Anna");
    EXPECT_EQ(entry.gameName, L"#4711");
    // 250 and -50 make 200: the minus points come with their sign and are added.
    EXPECT_FLOAT_EQ(entry.score, 200.0f);
    // The time comes from the clock that the fixture holds still, at 14:05 on 13 December 2026, so
    // the fields can be compared exactly.
    EXPECT_EQ((std::vector<int>{entry.hour, entry.minute, entry.day, entry.month, entry.year}),
              (std::vector<int>{14, 5, 13, 12, 2026}));
    EXPECT_EQ(entry.getStatistik(), nullptr) << "no game was started";
}

TEST_F(HighscoreTest, NothingIsAddedWithoutAPlayerOrAVariant)
{
    k1().adopt(new HighscoreEintrag(L"old", 10, L"1", nullptr));
    profiles().setActiveProfil(nullptr);
    // The list has room for four more, so the unchanged size of 1 is due to the missing player
    // alone.
    EXPECT_EQ(manager().addHighscore(), 1u);
    EXPECT_EQ(k1().size(), 1u);

    // The new manager has no catalogue loaded, hence no current variant and a result of 0.
    SolitaireManager::destroyInstance();
    EXPECT_EQ(SolitaireManager::getInstance().addHighscore(), 0u) << "no current variant";
}

// Writes lists of two variants, compares the text and reads it back over the filled lists. The
// second text equals the first, which shows that reading replaces the entries and does not append
// to them.
TEST_F(HighscoreTest, TheElementIsWrittenInItsOrderAndReadsBackTheSame)
{
    auto *statistik = new Statistik(L"STATS");
    statistik->won = 1;
    statistik->time = 95.5f;
    k1().adopt(new HighscoreEintrag(L"Anna", 1234567.0f, L"#17", statistik));
    // The entry holds its own reference to the statistic, so the test can let go of its one here.
    statistik->release();
    // Covers the bare case: a fraction in the score, an empty game name that is still written, and
    // no statistic, so the element has no child.
    k1().adopt(new HighscoreEintrag(L"Bea", 12.25f, L"", nullptr));
    // An entry takes its time from the clock when it is made. Cleo's, made after this change, says
    // 9 0, while the two before keep 14 5.
    platform::setLocalClock([] {
        platform::LocalTime moment = cataloguetest::fixedMoment();
        moment.hour = 9;
        moment.minute = 0;
        return moment;
    });
    SolVariant *k3 = manager().getCurrentSolitaire()->findVariant(L"K3");
    k3->getHighscores().adopt(new HighscoreEintrag(L"Cleo", 3, L"#3", nullptr));

    const std::wstring text = savedHighscores();
    // DATE holds hour, minute, day, month and year in that order. Whole scores end in a bare
    // point, as in "3.", and the seven digits of 1234567 must all appear.
    EXPECT_EQ(text, LR"(<HIGHSCORES>
	<VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="K1">
		<HIGHSCORE NAME="Anna" GAME_NAME="#17" SCORE="1234567." DATE="14 5 13 12 2026">
			<STATISTIK NAME="STATS" MOUSE_KM="0" CLICK="0" DBL_CLICK="0" FAIL_DBL_CLICK="0" STARTED="0" WON="1" END="0" UNDOS="0" TIME="95.5" TIPPS="0" MOVED="0" MIX="0" MAX_COMBO="0" ANZ_COMBOS="0" COMBOS="0"/>
		</HIGHSCORE>
		<HIGHSCORE NAME="Bea" GAME_NAME="" SCORE="12.25" DATE="14 5 13 12 2026"/>
	</VARIANT_HIGHSCORES>
	<VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="K3">
		<HIGHSCORE NAME="Cleo" GAME_NAME="#3" SCORE="3." DATE="9 0 13 12 2026"/>
	</VARIANT_HIGHSCORES>
</HIGHSCORES>)");

    Vel3D::DataWarningLog log;
    loadHighscores(text);
    EXPECT_TRUE(log.empty());
    // The clock now says 9:00, so the entries at 14:05 come out the same just because their dates
    // were read from the file.
    EXPECT_EQ(savedHighscores(), text);
    ASSERT_NE(k1()[0]->getStatistik(), nullptr);
    EXPECT_EQ(k1()[0]->getStatistik()->won, 1u);
    EXPECT_FLOAT_EQ(k1()[0]->getStatistik()->time, 95.5f);
}

TEST_F(HighscoreTest, AShortDateKeepsTheMomentOfReadingForWhatItLacks)
{
    struct Case {
        const wchar_t *date;
        std::vector<int> expected; // hour, minute, day, month, year
    };
    // The numbers fill the fields from the front: "9 7" sets hour and minute and leaves day, month
    // and year at the clock's 13 12 2026. Extra spaces between or around them do not count as
    // values.
    const Case cases[] = {
        {L"DATE=\"23 59 1 2 2020\"", {23, 59, 1, 2, 2020}},
        {L"DATE=\"9 7\"", {9, 7, 13, 12, 2026}},
        {L"DATE=\"  9   7 \"", {9, 7, 13, 12, 2026}},
        {L"", {14, 5, 13, 12, 2026}},
    };
    for (const Case &c : cases) {
        loadHighscores(std::wstring(LR"(<HIGHSCORES><VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="K1">
            <HIGHSCORE NAME="Anna" SCORE="5" )") + c.date + L"/></VARIANT_HIGHSCORES></HIGHSCORES>");
        // Still one entry in each round, as loading replaces the list that the round before left.
        ASSERT_EQ(k1().size(), 1u);
        const HighscoreEintrag &entry = *k1()[0];
        EXPECT_EQ((std::vector<int>{entry.hour, entry.minute, entry.day, entry.month, entry.year}), c.expected)
            << cataloguetest::narrow(c.date);
    }
}

TEST_F(HighscoreTest, AStoredListLongerThanFiveIsSortedAndCutAtTheNextGame)
{
    loadHighscores(LR"(<HIGHSCORES><VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="K1">
        <HIGHSCORE NAME="a" SCORE="10"/><HIGHSCORE NAME="b" SCORE="70"/><HIGHSCORE NAME="c" SCORE="30"/>
        <HIGHSCORE NAME="d" SCORE="70"/><HIGHSCORE NAME="e" SCORE="50"/><HIGHSCORE NAME="f" SCORE="20"/>
        <HIGHSCORE NAME="g" SCORE="60"/></VARIANT_HIGHSCORES></HIGHSCORES>)");
    // Loading sorts by falling score and keeps all seven. b and d both have 70 and stay in file
    // order.
    EXPECT_EQ(entries(k1()), (Entries{{70, L"b"}, {70, L"d"}, {60, L"g"}, {50, L"e"}, {30, L"c"}, {20, L"f"},
                                      {10, L"a"}}));
    // The fifth after sorting is c with 30, so 40 gets in. It takes the fifth place, and c, f and
    // a are cut off behind it.
    table().setScore(40, 0);
    EXPECT_EQ(manager().addHighscore(), 5u);
    EXPECT_EQ(entries(k1()), (Entries{{70, L"b"}, {70, L"d"}, {60, L"g"}, {50, L"e"}, {40, L"Anna"}}));
}

TEST_F(HighscoreTest, SavedStyleChoicesArePutInForceOnlyWhenStored)
{
    // The styles in force before loading, to show that an element without saved choices changes
    // none of them.
    const Look player = look();
    loadHighscores(L"<HIGHSCORES/>");
    EXPECT_EQ(look(), player) << "no SAVED_* attribute: no style changes";
    EXPECT_EQ(savedHighscores(), L"<HIGHSCORES> </HIGHSCORES>") << "nothing saved, nothing written";

    loadHighscores(LR"(<HIGHSCORES SAVED_BG="GREEN" SAVED_KS="B" SAVED_GS="A" SAVED_S="1.5" SAVED_SP="0.25"/>)");
    // All five take effect at once, though the file lists the background first and Look has it
    // third.
    EXPECT_EQ(look(), (Look{L"B", L"A", L"GREEN", 1.5f, 0.25f}));
    const SavedStyleChoices &saved = manager().getSavedStyleChoices();
    EXPECT_TRUE(saved.background.saved && saved.kartenset.saved && saved.gameStyle.saved && saved.scaleRange.saved &&
                saved.styleParam.saved);
    // The same attributes return in the same order. As there are no entries, the element has no
    // children.
    EXPECT_EQ(savedHighscores(),
              L"<HIGHSCORES SAVED_BG=\"GREEN\" SAVED_KS=\"B\" SAVED_GS=\"A\" SAVED_S=\"1.5\" SAVED_SP=\"0.25\"/>");

    loadHighscores(L"<HIGHSCORES/>");
    EXPECT_TRUE(manager().getSavedStyleChoices().kartenset.saved) << "a file without them leaves the slots alone";
}

// Puts seven different faults in one element and expects a warning for each, while the one entry
// that can be placed is still read.
TEST_F(HighscoreTest, WhatTheReaderDoesNotUnderstandIsReportedAndSkipped)
{
    Vel3D::DataWarningLog log;
    loadHighscores(LR"(<HIGHSCORES SAVED_XX="1">
<VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="GONE"><HIGHSCORE NAME="lost" SCORE="1"/></VARIANT_HIGHSCORES>
<VARIANT_HIGHSCORES GAME_NAME="KLONDIKE" VAR_NAME="K1"><HIGHSCORE NAME="lost" SCORE="2"/></VARIANT_HIGHSCORES>
<VARIANT_HIGHSCORES CAT_NAME="KLONDIKE" GAME_NAME="KLONDIKE" VAR_NAME="K1">
<HIGHSCORE NAME="kept" DATE="x 7" SCORES="9"><EXTRA/></HIGHSCORE>
</VARIANT_HIGHSCORES>
<ENTRY/>
</HIGHSCORES>)");
    // The two entries named lost belong to a variant that does not exist and to an element without
    // CAT_NAME. The third stays, although SCORES is no known key and leaves it without a score.
    EXPECT_EQ(entries(k1()), (Entries{{0, L"kept"}})) << "no SCORE reads 0";
    // The unreadable "x" uses up the place of the hour, so the 7 still lands in the minute.
    EXPECT_EQ(k1()[0]->minute, 7);
    const std::vector<std::wstring> texts = log.texts();
    // Seven warnings against the seven fragments below, so a fault reported twice would show in
    // the count.
    ASSERT_EQ(texts.size(), 7u);
    for (const std::wstring &text : texts)
        EXPECT_EQ(text.find(L"profile.prf:"), 0u) << cataloguetest::narrow(text);
    for (const wchar_t *what : {L"SAVED_XX", L"no variant KLONDIKE / KLONDIKE / GONE", L"no CAT_NAME", L"SCORES",
                                L"EXTRA", L"\"x\"", L"ENTRY"}) {
        // Looks through all the texts for the fragment, so the order in which the warnings arrive
        // does not matter.
        const bool found = std::any_of(texts.begin(), texts.end(),
                                       [&](const std::wstring &t) { return t.find(what) != std::wstring::npos; });
        EXPECT_TRUE(found) << cataloguetest::narrow(what);
    }
}
