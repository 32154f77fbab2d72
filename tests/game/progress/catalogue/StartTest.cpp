// Starting a variant: the style its category, game and variant ask for and
// the player's own choices coming back, the running statistics, the saved
// game and the player's variant data.
#include "PlayingFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"

#include <vector>

namespace starttest {

using namespace Solitaire;
using cataloguetest::PlayingTest;

namespace {

// Category ODD overrides the card set and turns the right mouse button on;
// its variant ALL overrides everything; category PLAIN overrides nothing.
const wchar_t *const kCatalogue = LR"(<LEVEL>
    <KATEGORIE NAME="ODD" OVERRIDE_KARTENSET="A" ALTERNATIV_HG="1" OVERRIDE_USE_RIGHT_MOUSE="1">
        <GAME NAME="G" ALTERNATIV_HG="-1">
            <VARIANTE NAME="PLAIN" FILE="data\Level\mouse_off.def"/>
            <VARIANTE NAME="OFF" FILE="data\Level\mouse_on.def" OVERRIDE_USE_RIGHT_MOUSE="0"/>
            <VARIANTE NAME="ALL" FILE="data\Level\mouse_off.def" OVERRIDE_KARTENSET="B" OVERRIDE_GAMESTYLE="A"
                OVERRIDE_BACKGROUND="RED" OVERRIDE_SCALE="2" OVERRIDE_STYLEPARAM="0.75" ALTERNATIV_HG="1"/>
        </GAME>
    </KATEGORIE>
    <KATEGORIE NAME="PLAIN">
        <GAME NAME="G">
            <VARIANTE NAME="ON" FILE="data\Level\mouse_on.def"/>
            <VARIANTE NAME="OFF" FILE="data\Level\mouse_off.def"/>
            <VARIANTE NAME="BROKEN" FILE="data\Level\broken.def"/>
            <VARIANTE NAME="MISSING" FILE="data\Level\missing.def"/>
        </GAME>
    </KATEGORIE>
</LEVEL>)";

// Writes the definitions that the catalogue above names. mouse_on.def has one pile and
// mouse_off.def two, so the number of piles tells which game lies on the table. The two failing
// variants fail differently: broken.def exists but holds no element, and missing.def is never
// written.
class StartTest : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        writeFile("data/Level/mouse_on.def",
                  R"(<SPIEL NAME="X" USE_RIGHT_MOUSE="1"><STAPEL NAME="T1"><ANORDNUNG NAME="A"/></STAPEL></SPIEL>)");
        writeFile("data/Level/mouse_off.def", R"(<SPIEL NAME="X" USE_RIGHT_MOUSE="0">
            <STAPEL NAME="T1"><ANORDNUNG NAME="A"/></STAPEL><STAPEL NAME="T2"><ANORDNUNG NAME="A"/></STAPEL></SPIEL>)");
        writeFile("data/Level/broken.def", "no element at all");
        load(kCatalogue);
        addPlayer();
    }

    // Makes the variant current and starts it.
    bool start(const wchar_t *categorie, const wchar_t *variant)
    {
        // A non-fatal check, since gtest's fatal ones can't be used in a function that returns a
        // value. The result is that of startVariant alone.
        EXPECT_TRUE(manager().select(categorie, L"G", variant)) << cataloguetest::narrow(variant);
        return manager().startVariant();
    }

    // The names come in the registry's order, and the tests compare the whole list, so a change of
    // order or an extra statistic fails them too.
    static std::vector<std::wstring> registered()
    {
        std::vector<std::wstring> names;
        for (const Statistik *statistik : StatistikManager::getInstance().getStatistiks())
            names.push_back(statistik->getName());
        return names;
    }

    static Statistik *registeredNamed(const std::wstring &name)
    {
        return Vel3D::findNamedObject(StatistikManager::getInstance().getStatistiks(), name);
    }

    SolVariant *variant(const wchar_t *categorie, const wchar_t *name)
    {
        // Nothing is checked for null on the way, so the category and the variant must be in
        // kCatalogue; both categories have their variants in a game named G.
        return manager().findCategorie(categorie)->findSolitaire(L"G")->findVariant(name);
    }

    static std::wstring text(const Vel3D::XMLNode &node)
    {
        std::wstring out;
        node.writeText(out);
        return out;
    }
};

} // namespace

TEST_F(StartTest, OverridesComeIntoForceAndThePlayersChoicesComeBack)
{
    // The order is card set, game style, background, scale and style parameter, as the expected
    // values for ODD/ALL show.
    const Look player{L"MINE", L"MINE", L"HOME", 1.0f, 0.0f};
    ASSERT_EQ(look(), player);
    struct Step {
        const wchar_t *categorie, *variant;
        Look expected;
        const wchar_t *savedSlots; // the SAVED_* attributes written afterwards
    };
    // The steps build on each other, as no game is ended between them. The card set goes from MINE
    // to A, then B, then A, and back to MINE, while SAVED_KS stays MINE until the last step. Going
    // from ALL to PLAIN within ODD must give back the other four values and keep the category's
    // card set overridden.
    const Step steps[] = {
        {L"ODD", L"PLAIN", {L"A", L"MINE", L"HOME", 1.0f, 0.0f}, LR"(<HIGHSCORES SAVED_KS="MINE"/>)"},
        // The card set was saved at the first start; the second keeps the
        // player's, not the first override.
        {L"ODD", L"ALL", {L"B", L"A", L"RED", 2.0f, 0.75f},
         LR"(<HIGHSCORES SAVED_BG="HOME" SAVED_KS="MINE" SAVED_GS="MINE" SAVED_S="1." SAVED_SP="0."/>)"},
        {L"ODD", L"PLAIN", {L"A", L"MINE", L"HOME", 1.0f, 0.0f}, LR"(<HIGHSCORES SAVED_KS="MINE"/>)"},
        {L"PLAIN", L"ON", player, L"<HIGHSCORES> </HIGHSCORES>"},
    };
    for (const Step &step : steps) {
        const std::string what = cataloguetest::narrow(std::wstring(step.categorie) + L"/" + step.variant);
        ASSERT_TRUE(start(step.categorie, step.variant)) << what;
        EXPECT_EQ(look(), step.expected) << what;
        // A new node for every step, so that slots written earlier can't hide one that is missing
        // now. With nothing overridden no SAVED_ attribute is written.
        Vel3D::XMLNode highscores(L"HIGHSCORES");
        manager().saveHighscores(highscores);
        EXPECT_EQ(text(highscores), step.savedSlots) << what;
    }
}

TEST_F(StartTest, TheLastVoteDecidesTheBackgroundAndTheRightMouseButton)
{
    struct Case {
        const wchar_t *categorie, *variant;
        bool alternative, rightMouse;
    };
    // For the background 1 votes for and -1 against, and the innermost vote counts: ODD says 1,
    // its game G says -1, and ALL says 1 again. ALL has no mouse override, so ODD's 1 beats the 0
    // in mouse_off.def. The cases share one manager, so PLAIN/ON right after ALL also shows that
    // no vote is carried over.
    const Case cases[] = {
        {L"ODD", L"PLAIN", false, true}, // category 1, game -1; category's mouse over the file's off
        {L"ODD", L"OFF", false, false},  // the variant's off over the category's on
        {L"ODD", L"ALL", true, true},
        {L"PLAIN", L"ON", false, true}, // no override: the file's value
        {L"PLAIN", L"OFF", false, false},
    };
    for (const Case &c : cases) {
        const std::string what = cataloguetest::narrow(std::wstring(c.categorie) + L"/" + c.variant);
        ASSERT_TRUE(start(c.categorie, c.variant)) << what;
        EXPECT_EQ(manager().useAlternativeBackground(), c.alternative) << what;
        EXPECT_EQ(table().getKeys().useRightMouse, c.rightMouse) << what;
    }
}

TEST_F(StartTest, ADefinitionThatCannotBeReadChangesNothing)
{
    // ALL overrides all five values and turns the alternative background on, so anything a failed
    // start undid would show.
    ASSERT_TRUE(start(L"ODD", L"ALL"));
    ASSERT_TRUE(manager().useAlternativeBackground());
    const Look before = look();
    const std::vector<std::wstring> statistiks = registered();
    const Statistik *running = manager().getVariantStatistik();
    for (const wchar_t *name : {L"BROKEN", L"MISSING"}) {
        EXPECT_FALSE(start(L"PLAIN", name)) << cataloguetest::narrow(name);
        // The one thing that does change: the votes are taken anew for the selected variant, and
        // category PLAIN has none.
        EXPECT_FALSE(manager().useAlternativeBackground());
        EXPECT_EQ(look(), before) << "no override was undone";
        EXPECT_EQ(registered(), statistiks);
        EXPECT_EQ(manager().getVariantStatistik(), running);
        // The running game came from mouse_off.def with its two piles; an emptied or half-built
        // table would give another number.
        EXPECT_EQ(table().getPiles().size(), 2u) << "the table keeps the running game";
        EXPECT_EQ(variant(L"PLAIN", name)->getStatistik(), nullptr);
    }
    // This has to come last, since the loaded catalogue goes with the manager.
    SolitaireManager::destroyInstance();
    EXPECT_FALSE(SolitaireManager::getInstance().startVariant()) << "no current variant";
}

TEST_F(StartTest, AStartRegistersTheGameAndVariantStatistiksAndTheEndCountsIt)
{
    // Ending without a start returns true and still counts nothing.
    EXPECT_TRUE(manager().endGame(true)) << "without a start";
    EXPECT_EQ(StatistikManager::getInstance().getDefault()->won, 0u) << "nothing is counted without a start";

    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"DEFAULT", L"STATS", L"VAR_STATS"}));
    Statistik *game = manager().getVariantStatistik();
    Statistik *own = variant(L"PLAIN", L"ON")->getStatistik();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(game, registeredNamed(L"STATS"));
    EXPECT_EQ(own, registeredNamed(L"VAR_STATS"));
    EXPECT_EQ(own->getRefCount(), 3) << "registry, variant and manager";
    // A single start is counted three times: for this game, for the variant and for the player.
    for (const Statistik *s : {game, own, StatistikManager::getInstance().getDefault()})
        EXPECT_EQ(s->started, 1u) << cataloguetest::narrow(s->getName());

    // The test holds its own reference, so that the pointer stays valid whatever the end releases;
    // the release at the bottom balances it.
    own->addRef();
    EXPECT_TRUE(manager().endGame(true));
    EXPECT_EQ(registered(), std::vector<std::wstring>{L"DEFAULT"});
    EXPECT_EQ(manager().getVariantStatistik(), nullptr);
    EXPECT_EQ(own->won, 1u);
    // Three holders and the test made 4; the registry and the manager let go, which leaves the
    // variant and the test.
    EXPECT_EQ(own->getRefCount(), 2) << "the variant keeps its statistic";
    EXPECT_EQ(StatistikManager::getInstance().getDefault()->won, 1u);

    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    // The same object is used again, so its count of starts goes from 1 to 2, while the game
    // statistic is new and stands at 1.
    EXPECT_EQ(variant(L"PLAIN", L"ON")->getStatistik(), own) << "the variant's statistic goes on counting";
    EXPECT_EQ(own->started, 2u);
    EXPECT_EQ(manager().getVariantStatistik()->started, 1u) << "a new game statistic per start";
    // The names in the registry are the same as before, but VAR_STATS now stands for the variant
    // OFF.
    ASSERT_TRUE(start(L"PLAIN", L"OFF"));
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"DEFAULT", L"STATS", L"VAR_STATS"}))
        << "a start without an end replaces the running statistics";
    manager().endGame(false);
    // The end counts for the variant started last. ON still has 0 here although its first game was
    // ended as won, so a win raises won and not ended.
    EXPECT_EQ(own->ended, 0u);
    EXPECT_EQ(variant(L"PLAIN", L"OFF")->getStatistik()->ended, 1u);
    own->release();
}

TEST_F(StartTest, TheSavedGameKeepsTheRunningGameUntilItEnds)
{
    // With no variant current, saving reports success, whereas loading without a saved game,
    // further down, reports failure.
    EXPECT_TRUE(manager().saveQuickSave()) << "no variant: nothing to do";
    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    SolVariant &on = *variant(L"PLAIN", L"ON");
    EXPECT_FALSE(manager().hasQuickSave());
    EXPECT_FALSE(manager().loadQuickSave());

    // The score is kept in two parts, plus and minus: 30 and -5 give the 25 expected after the
    // restore.
    table().setScore(30.0f, -5.0f);
    table().setTime(42.0f);
    // Set by hand to a recognisable number, which must turn up as MOVED in the saved game and
    // return on loading.
    manager().getVariantStatistik()->moved = 7;
    EXPECT_TRUE(manager().saveQuickSave());
    ASSERT_NE(on.savedGame.getAttribute(L"SCORE_PLUS"), nullptr);
    ASSERT_NE(on.savedGame.getChild(L"STATISTIK"), nullptr);
    EXPECT_EQ(on.savedGame.getChild(L"STATISTIK")->getAttribute(L"MOVED")->getValue(), L"7");
    const std::wstring saved = text(on.savedGame);

    // A status other than 0 makes the game count as ended; saving then still returns true but
    // leaves the earlier saved game alone.
    table().setGameStatus(1);
    EXPECT_TRUE(manager().saveQuickSave());
    EXPECT_EQ(text(on.savedGame), saved) << "an ended game replaces no saved game";

    // Puts the game back to running and clears the values, so that what is read afterwards can
    // only come from the saved game.
    table().setGameStatus(0);
    table().setScore(0.0f, 0.0f);
    manager().getVariantStatistik()->moved = 0;
    EXPECT_TRUE(manager().loadQuickSave());
    EXPECT_FLOAT_EQ(table().getScore(), 25.0f);
    EXPECT_EQ(manager().getVariantStatistik()->moved, 7u);
    EXPECT_EQ(text(on.savedGame), saved) << "a restore keeps the saved game";

    // The saved game is the running one, so ending it clears the node; the next test has the
    // opposite case.
    manager().endGame(true);
    EXPECT_TRUE(on.savedGame.isEmpty()) << "the game that was saved has ended";
}

TEST_F(StartTest, ASavedGameOfAnotherDealSurvivesTheEndOfANewOne)
{
    // Placed in the variant directly, not saved by a running game, so the end of the new deal has
    // no claim on it.
    variant(L"PLAIN", L"ON")->savedGame = cataloguetest::parse(LR"(<QUICK_SAVE TIME="42" SCORE_PLUS="3"/>)");
    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    manager().endGame(false);
    EXPECT_FALSE(variant(L"PLAIN", L"ON")->savedGame.isEmpty());

    // A second start is needed, because the end has taken away the game statistic that is used
    // next.
    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    manager().getVariantStatistik()->clicks = 9;
    EXPECT_TRUE(manager().loadQuickSave());
    // The 9 clicks belong to the deal being replaced. Without a stored statistic they go back to
    // 0, and the time is taken from TIME="42".
    EXPECT_EQ(manager().getVariantStatistik()->clicks, 0u) << "no STATISTIK: the game statistic starts anew";
    EXPECT_FLOAT_EQ(manager().getVariantStatistik()->time, 42.0f) << "with the restored playing time";

    variant(L"PLAIN", L"ON")->savedGame =
        cataloguetest::parse(LR"(<QUICK_SAVE><STATISTIK NAME="STATS" CLICK="4"/></QUICK_SAVE>)");
    // The node isn't empty, yet it holds nothing but a statistic, so there is no game to restore;
    // the 4 clicks in it must not be taken over either.
    EXPECT_FALSE(manager().hasQuickSave()) << "a statistic alone is no saved game";
    EXPECT_FALSE(manager().loadQuickSave());
    EXPECT_EQ(manager().getVariantStatistik()->clicks, 0u);
}

TEST_F(StartTest, VariantDataGoesToItsVariantsAndComesBackInCatalogueOrder)
{
    // PLAIN stands before ODD here, the reverse of the catalogue, so the order written must differ
    // from the order read. The text is compared character by character, so the VAR_STATS elements
    // list every counter in the order and number format of the writer; a counter added to the
    // output must be added here too.
    const std::wstring stored = LR"(<PROFILE_DATA>
	<VARIANT_DATA CAT_NAME="PLAIN" GAME_NAME="G" VAR_NAME="OFF">
		<QUICK_SAVE SCORE_PLUS="12" TIME="3.5">
			<KARTE ID="0" VISIBLE="1"/>
			<STATISTIK NAME="STATS" CLICK="1"/>
		</QUICK_SAVE>
		<STATISTIK NAME="VAR_STATS" MOUSE_KM="0" CLICK="0" DBL_CLICK="0" FAIL_DBL_CLICK="0" STARTED="4" WON="2" END="1" UNDOS="0" TIME="100." TIPPS="0" MOVED="0" MIX="0" MAX_COMBO="0" ANZ_COMBOS="0" COMBOS="0"/>
	</VARIANT_DATA>
	<VARIANT_DATA CAT_NAME="ODD" GAME_NAME="G" VAR_NAME="ALL">
		<STATISTIK NAME="VAR_STATS" MOUSE_KM="0" CLICK="0" DBL_CLICK="0" FAIL_DBL_CLICK="0" STARTED="1" WON="0" END="0" UNDOS="0" TIME="0." TIPPS="0" MOVED="0" MIX="0" MAX_COMBO="0" ANZ_COMBOS="0" COMBOS="0"/>
	</VARIANT_DATA>
</PROFILE_DATA>)";
    manager().loadVariantData(cataloguetest::parse(stored, L"profile.prf"));
    EXPECT_EQ(variant(L"PLAIN", L"OFF")->getStatistik()->won, 2u);
    EXPECT_EQ(variant(L"PLAIN", L"OFF")->savedGame.getName(), L"QUICK_SAVE");
    Vel3D::XMLNode written(L"PROFILE_DATA");
    manager().saveVariantData(written);
    // Swaps the two entries of the stored text: first the head up to the first entry, then the ODD
    // entry from second to end, then the PLAIN entry up to second, and the closing tag last.
    std::wstring expected = stored;
    // Written in catalogue order, the variant with only a statistic too.
    const std::size_t second = expected.find(L"\t<VARIANT_DATA CAT_NAME=\"ODD\"");
    const std::size_t end = expected.find(L"</PROFILE_DATA>");
    expected = expected.substr(0, expected.find(L"\t<VARIANT_DATA")) + expected.substr(second, end - second) +
               expected.substr(expected.find(L"\t<VARIANT_DATA"), second - expected.find(L"\t<VARIANT_DATA")) +
               L"</PROFILE_DATA>";
    EXPECT_EQ(text(written), expected);

    // Loading replaces and doesn't merge: a variant that the new data doesn't mention loses its
    // statistic and its saved game.
    manager().loadVariantData(cataloguetest::parse(L"<PROFILE_DATA/>"));
    EXPECT_EQ(variant(L"PLAIN", L"OFF")->getStatistik(), nullptr) << "another player's data replaces it all";
    EXPECT_TRUE(variant(L"PLAIN", L"OFF")->savedGame.isEmpty());
}

TEST_F(StartTest, VariantDataThatIsNotUnderstoodIsReportedAndSkipped)
{
    Vel3D::DataWarningLog log;
    // Holds six mistakes of different kinds. An unknown variant or a missing GAME_NAME drops the
    // whole entry, while an extra attribute, a foreign statistic name or an unknown child is
    // reported and the rest of the entry is still used.
    manager().loadVariantData(cataloguetest::parse(LR"(<PROFILE_DATA>
<VARIANT_DATA CAT_NAME="PLAIN" GAME_NAME="G" VAR_NAME="GONE"><STATISTIK STARTED="9"/></VARIANT_DATA>
<VARIANT_DATA CAT_NAME="PLAIN" VAR_NAME="ON"><STATISTIK STARTED="9"/></VARIANT_DATA>
<VARIANT_DATA CAT_NAME="PLAIN" GAME_NAME="G" VAR_NAME="ON" EXTRA="1"><STATISTIK NAME="DEFAULT" STARTED="2"/></VARIANT_DATA>
<VARIANT_DATA CAT_NAME="PLAIN" GAME_NAME="G" VAR_NAME="ON"><STATISTIK WON="1"/><SAVED/></VARIANT_DATA>
<OTHER/>
</PROFILE_DATA>)",
                                                   L"profile.prf"));
    const Statistik *on = variant(L"PLAIN", L"ON")->getStatistik();
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->getName(), L"VAR_STATS") << "never registered under the player's name";
    // Comes from the third entry alone; had the entry without GAME_NAME been taken for ON, its 9
    // starts would show here.
    EXPECT_EQ(on->started, 2u);
    EXPECT_EQ(on->won, 1u) << "a second entry of the variant adds to its statistic";
    const std::vector<std::wstring> texts = log.texts();
    // One warning per mistake. Together with the six words searched for below, this makes sure
    // that no mistake is passed over and none is reported twice.
    ASSERT_EQ(texts.size(), 6u);
    for (const std::wstring &t : texts)
        EXPECT_EQ(t.find(L"profile.prf:"), 0u) << cataloguetest::narrow(t);
    for (const wchar_t *what : {L"GONE", L"no GAME_NAME", L"EXTRA", L"\"DEFAULT\"", L"SAVED", L"OTHER"}) {
        const bool found = std::any_of(texts.begin(), texts.end(),
                                       [&](const std::wstring &t) { return t.find(what) != std::wstring::npos; });
        EXPECT_TRUE(found) << cataloguetest::narrow(what);
    }

    ASSERT_TRUE(start(L"PLAIN", L"ON"));
    // The 1 is the start just made. Had the stored statistic named DEFAULT been merged into the
    // player's, its 2 starts would make this 3.
    EXPECT_EQ(StatistikManager::getInstance().getDefault()->started, 1u) << "the player's statistic is untouched";
}

} // namespace starttest
