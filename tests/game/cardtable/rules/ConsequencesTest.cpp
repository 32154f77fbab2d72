/*
 * Plays small hand-built tables and checks what follows from a move: points, credit, combo steps,
 * opened locks, found wildcards and stars, and the end of the game. The fixture listens to the
 * table's signals and stores what arrives in vectors, so a test can count signals as well as read
 * state. Cards are placed or moved directly and then judged in one of two ways: resolveMove judges
 * at once, while scheduleResolve leaves a pending judgement that a later settle has to run. The
 * vectors grow through a whole test unless it clears them itself, so expected sizes are totals.
 */
#include "../PlayFixture.h"

#include "game/cardtable/table/Kartenmanager.h"

using namespace Solitaire;

namespace {

// Keeps three of the six values that the end signal carries. With two cards in the game, left is 0
// when both are on the goal pile and 1 when one still lies on T1.
struct GameEnd {
    bool won;
    float score;
    unsigned long left;
};

// has_slots drops its connections when the fixture is destroyed, so no test has to disconnect
// these slots by hand.
class ConsequencesTest : public PlayTest, public sigslot::has_slots<sigslot::single_threaded> {
protected:
    // The base set-up has to run first, because the slots are connected to the table it prepares.
    void SetUp() override
    {
        PlayTest::SetUp();
        table().signalGameEnd.connect(this, &ConsequencesTest::onGameEnd);
        table().signalCardsToGoal.connect(this, &ConsequencesTest::onCardsToGoal);
        table().signalUnlocked.connect(this, &ConsequencesTest::onUnlocked);
        table().signalWildcardFound.connect(this, &ConsequencesTest::onWildcard);
        table().signalStarFound.connect(this, &ConsequencesTest::onStar);
    }

    void onGameEnd(bool const &won, float const &score, float const &, unsigned long const &, unsigned long const &left,
                   float const &)
    {
        ends.push_back({won, score, left});
    }
    void onCardsToGoal(unsigned long const &n) { toGoal.push_back(n); }
    void onUnlocked(D3DXVECTOR4 const &channels) { unlocked.push_back(channels); }
    void onWildcard(Karte &card) { wildcardsFound.push_back(&card); }
    // The position is copied while the signal is being handled. The star moves on afterwards, so
    // reading it later from the stored pointer would give a different place.
    void onStar(Karte &card, unsigned long found, unsigned long)
    {
        stars.emplace_back(&card, found);
        starPlaces.push_back(card.getPosition(false));
    }

    // Runs the pending judgement (after its delay).
    void settle(float step = 10.0f) { input().update(step, step, D3DXVECTOR2(0, 0)); }

    std::vector<GameEnd> ends;
    // One entry per signal, holding how many cards went home in that judgement: three cards judged
    // together give a single 3, not three entries.
    std::vector<unsigned long> toGoal;
    // An opened lock channel is marked with 1, so a lock on y alone arrives as (0, 1, 0, 0).
    std::vector<D3DXVECTOR4> unlocked;
    std::vector<Karte *> wildcardsFound;
    std::vector<std::pair<Karte *, unsigned long>> stars;
    std::vector<D3DXVECTOR2> starPlaces; // where each star was headed when its find was told
};

} // namespace

TEST_F(ConsequencesTest, PointsAndCreditNeverFallBelowZero)
{
    // The same amount goes to points and credit, and each stops at 0 on its own. With 100 points
    // and 500 credit, an amount of -100 leaves 0 and 400; with 1000 and 50, an amount of -300
    // leaves 700 and 0, not -250.
    struct Case {
        float plus, credit, amount, plusAfter, creditAfter;
    } cases[] = {
        {1000, 50, 200, 1200, 250},
        {1000, 50, -300, 700, 0},
        {100, 500, -100, 0, 400},
        {100, 0, -5000, 0, 0},
    };
    for (const Case &c : cases) {
        // setScore takes both halves of the score, so the minus half is handed back as it was and
        // only the plus half changes.
        table().setScore(c.plus, table().getScoreMinus());
        table().setCredit(c.credit, false);
        table().addPoints(c.amount);
        EXPECT_FLOAT_EQ(table().getScorePlus(), c.plusAfter) << "plus " << c.plus << " amount " << c.amount;
        EXPECT_FLOAT_EQ(table().getCredit(), c.creditAfter) << "credit " << c.credit << " amount " << c.amount;
    }
}

TEST_F(ConsequencesTest, GoalPointsGrowWithTheComboMultiplier)
{
    loadTable();
    m_style->minMultipliersForBonus = 2;
    m_style->multiplierBonus = 0.1f;
    m_style->moveOnZiel = 100.0f;
    m_style->advanceMultiplier();
    m_style->advanceMultiplier(); // step count k = 2
    put(L"Z1", FARBE_KREUZ, 0);
    put(L"Z1", FARBE_KREUZ, 1);
    put(L"Z1", FARBE_KREUZ, 2);
    // A card on an ordinary pile, which must neither pay nor count as home below.
    put(L"T1", FARBE_HERZ, 4);
    table().resolveMove(true);
    // Each card paid moves the combo on, so cards judged together pay different amounts: 120, 130
    // and 140, which is 390 on top of the starting 1000. The step count goes from 2 to 5 on the
    // way.
    EXPECT_FLOAT_EQ(table().getScorePlus(), 1000.0f + 100.0f * (1.2f + 1.3f + 1.4f));
    // The cue and the signal come once per judgement, however many cards went home in it.
    EXPECT_EQ(cueCount(m_style->getSoundName(L"TO_ZIEL")), 1);
    EXPECT_EQ(toGoal, std::vector<unsigned long>{3});
    EXPECT_EQ(table().getGame().goalCardsScored, 3u);
    EXPECT_EQ(m_style->getStepCount(), 5u);

    // One card leaves the goal pile: one penalty, the combo is over.
    moveCard(pile(L"Z1").getCards(true, true).back(), L"T2");
    const float before = table().getScorePlus();
    table().resolveMove(true);
    // The penalty is added, so the style's value carries its own sign. No combo factor is applied
    // to it, although the step count stood at 5 before this move.
    EXPECT_FLOAT_EQ(table().getScorePlus(), before + m_style->moveFromZielPenalty);
    EXPECT_EQ(m_style->getStepCount(), 0u);
    // The scored count follows the goal piles downwards too. If it stayed at 3, the next card
    // played home would look already paid.
    EXPECT_EQ(table().getGame().goalCardsScored, 2u);

    // Without counting (after an undo step) counts settle without points.
    put(L"Z1", FARBE_KREUZ, 3);
    const float settled = table().getScorePlus();
    table().resolveMove(false);
    EXPECT_FLOAT_EQ(table().getScorePlus(), settled);
    // The pile holds three cards again, and the count has caught up without paying. A later
    // counting judgement therefore has nothing left over to pay for.
    EXPECT_EQ(table().getGame().goalCardsScored, 3u);
}

TEST_F(ConsequencesTest, FreeWildcardResolvesAfterItsDelay)
{
    loadTable();
    put(L"T1", FARBE_PIK, 3);
    // The wildcard is the last card on T1, so nothing covers it and it is free at once.
    Karte *wild = put(L"T1", FARBE_HERZ, 7);
    wild->setWildcard(true);
    // -1 stands for no waiting time, both before a judgement is scheduled and for one that may run
    // at the next update.
    ASSERT_FLOAT_EQ(table().getTimers().judgementDelay, -1.0f);
    table().scheduleResolve();
    EXPECT_FLOAT_EQ(table().getTimers().judgementDelay, 2.0f);
    settle(1.5f);
    EXPECT_TRUE(wildcardsFound.empty()) << "still waiting";
    // 1.5 and 0.6 seconds add up to 2.1, just past the delay of 2. The first step alone must not
    // be enough.
    settle(0.6f);
    ASSERT_EQ(wildcardsFound, std::vector<Karte *>{wild});
    EXPECT_EQ(wild->getPile(), &pile(L"W"));
    EXPECT_EQ(pile(L"T1").countCards(), 1u);
    EXPECT_FALSE(table().getTimers().judgementPending);

    // A plain change resolves at the next update.
    table().scheduleResolve();
    EXPECT_FLOAT_EQ(table().getTimers().judgementDelay, -1.0f);
    // A step of zero length is enough here, as there is no delay to run down.
    settle(0.0f);
    EXPECT_FALSE(table().getTimers().judgementPending);
}

TEST_F(ConsequencesTest, AJokerComesHomeOnceAndThenStaysWherePlayed)
{
    loadTable();
    put(L"T1", FARBE_PIK, 3);
    Karte *dealt = put(L"T1", FARBE_HERZ, 7);
    dealt->setJoker(true);
    table().scheduleResolve();
    EXPECT_FLOAT_EQ(table().getTimers().judgementDelay, 2.0f) << "a joker comes free";
    settle(2.1f);
    ASSERT_EQ(dealt->getPile(), &pile(L"W")) << "a dealt joker that comes free is found";

    // A bought joker starts in W, while the dealt one had to be found first. Both must behave
    // alike from here on.
    Karte *bought = table().addJoker(FARBE_HERZ, 0);
    ASSERT_NE(bought, nullptr);
    ASSERT_EQ(bought->getPile(), &pile(L"W"));

    // Played out of their pile, both stay where the player put them.
    moveCard(bought, L"T2");
    moveCard(dealt, L"T1");
    table().scheduleResolve();
    EXPECT_FLOAT_EQ(table().getTimers().judgementDelay, -1.0f) << "no joker waits to come home";
    // Three seconds is longer than the joker delay of 2, so a joker wrongly sent home would have
    // left its pile by now.
    settle(3.0f);
    EXPECT_EQ(bought->getPile(), &pile(L"T2"));
    EXPECT_EQ(dealt->getPile(), &pile(L"T1"));
    EXPECT_EQ(pile(L"W").countCards(), 0u);
}

TEST_F(ConsequencesTest, KeysOnGoalPilesUnlockAndLocksNeverRise)
{
    loadTable();
    Karte *locked = put(L"T1", FARBE_PIK, 3);
    // Lock and key use the same channel, y. The key opens this lock because their channels match,
    // not because of suit or rank.
    locked->setLockNow({0.0f, 1.0f, 0.0f, 0.0f});
    Karte *key = put(L"T2", FARBE_PIK, 0);
    key->setKeyNow({0.0f, 1.0f, 0.0f, 0.0f});
    table().resolveMove(true);
    EXPECT_TRUE(locked->isLocked()) << "the key is still in play";
    EXPECT_TRUE(unlocked.empty());

    moveCard(key, L"Z1");
    table().resolveMove(true);
    EXPECT_FALSE(locked->isLocked());
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0].y, 1.0f);
    // The other three channels must stay at 0: the signal names what was opened, not every channel
    // there is.
    EXPECT_EQ(unlocked[0].x + unlocked[0].z + unlocked[0].w, 0.0f);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"UNLOCKED2")), 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"UNKEYED2")), 1);

    // Taking the key back off the goal pile must not close the lock again, and the second
    // judgement must not send the signal again either.
    moveCard(key, L"T2");
    table().resolveMove(true);
    EXPECT_FALSE(locked->isLocked());
    EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(ConsequencesTest, StarCardIsCollectedOnce)
{
    loadTable();
    setKey(&Solitaire::GameKeys::starCount, 3);
    put(L"T1", FARBE_PIK, 3);
    Karte *star = put(L"T1", FARBE_EXTRA, 0);
    // Taken before the judgement, as the place to compare with both the signalled position and the
    // final one.
    const D3DXVECTOR2 lay = star->getPosition(false);
    table().scheduleResolve();
    // A free star waits 1 second, half as long as a wildcard or joker. The default step of 10
    // seconds in settle is well beyond either delay.
    EXPECT_FLOAT_EQ(table().getTimers().judgementDelay, 1.0f);
    settle();
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0].first, star);
    EXPECT_EQ(stars[0].second, 1u);
    // The find is told while the star still lies in its pile: a page
    // pointing at it points there, not at the counter it then flies to.
    ASSERT_EQ(starPlaces.size(), 1u);
    EXPECT_FLOAT_EQ(starPlaces[0].x, lay.x);
    EXPECT_FLOAT_EQ(starPlaces[0].y, lay.y);
    EXPECT_NE(star->getPosition(false), lay) << "the star leaves for the counter";
    EXPECT_EQ(table().getStarsFound(), 1u);
    // The star is in no slot any more, which is why judging again below finds nothing to collect.
    EXPECT_EQ(slotsHolding(star), 0);
    table().resolveMove(true);
    EXPECT_EQ(stars.size(), 1u);
}

TEST_F(ConsequencesTest, WinAndLossAreSignalledOnce)
{
    // ends and status describe the state after the automatic checks, before the end button is
    // used. Status is 1 for a win, -1 for a loss and 0 while the game is still running.
    struct Case {
        const char *name;
        bool allOnGoal;
        bool autoCheckEnd;
        int movesLeft;
        int ends;
        std::int8_t status;
    } cases[] = {
        {"win", true, true, 0, 1, 1},
        {"loss", false, true, 0, 1, -1},
        {"moves left", false, true, 2, 0, 0},
        {"no automatic loss", false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh table, since the status left by the case before would suppress
        // its end signal.
        table().reset();
        ends.clear();
        loadTable(LR"(<SPIEL ANZAHL_KARTEN="2">
            <STAPEL NAME="T1"><ANORDNUNG/></STAPEL>
            <STAPEL NAME="Z1" IS_ZIELSTAPEL="1"><ANORDNUNG/></STAPEL>
        </SPIEL>)");
        setKey(&Solitaire::GameKeys::autoCheckEnd, c.autoCheckEnd);
        // The number of possible moves is dictated here, so the loss cases don't depend on what
        // the two cards could really do. The lambda holds a reference to the current case and is
        // taken out again at the end of the loop body.
        table().overrideCandidateCount([&c] { return c.movesLeft; });
        put(L"Z1", FARBE_PIK, 0);
        put(c.allOnGoal ? L"Z1" : L"T1", FARBE_PIK, 1);
        // Judging three times shows that a finished game is signalled once, not at every
        // judgement.
        for (int i = 0; i < 3; ++i) {
            table().scheduleResolve();
            settle(0.1f);
        }
        EXPECT_EQ(static_cast<int>(ends.size()), c.ends) << c.name;
        EXPECT_EQ(table().getGameStatus(), c.status) << c.name;
        if (c.ends == 1) {
            EXPECT_EQ(ends[0].won, c.allOnGoal) << c.name;
            EXPECT_EQ(ends[0].left, c.allOnGoal ? 0ul : 1ul) << c.name;
        }
        table().endGame();
        // In the first two cases the signal has already gone out and the size stays 1. In the last
        // two it was 0, and ending the game by hand sends one, which counts as a loss.
        EXPECT_EQ(ends.size(), 1u) << c.name << ": the end button sends only what was not sent";
        EXPECT_EQ(ends.back().won, c.status == 1) << c.name;
        table().endGame();
        EXPECT_EQ(ends.size(), 1u) << c.name;
        table().overrideCandidateCount(nullptr);
    }
}

TEST_F(ConsequencesTest, WinPaysSecondGoalsAndTheWinBonus)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="Z1" IS_ZIELSTAPEL="1"><ANORDNUNG/></STAPEL>
        <STAPEL NAME="Z2" IS_ZIELSTAPEL="2"><ANORDNUNG/></STAPEL>
    </SPIEL>)");
    // With the automatic multiplier off, each card pays the plain rate and the sum below needs no
    // combo factors.
    m_style->autoMultiplier = false;
    put(L"Z1", FARBE_PIK, 0);
    put(L"Z2", FARBE_PIK, 1);
    put(L"Z2", FARBE_PIK, 2);
    table().scheduleResolve();
    settle(0.0f);
    EXPECT_EQ(table().getGameStatus(), 1);
    // All three cards pay the same by the end, the one on Z1 and the two on the second kind of
    // goal pile, and the win bonus is added once.
    EXPECT_FLOAT_EQ(table().getScorePlus(), 1000.0f + m_style->moveOnZiel * 3 + m_style->win);
    EXPECT_EQ(table().getGame().goalCards, 3u);
}

TEST_F(ConsequencesTest, CardsDealtOntoGoalPilesPayNothing)
{
    // The deal puts the four aces home, as in the castle games.
    loadTable(LR"(<SPIEL ANZAHL_KARTEN="52">
        <STAPEL NAME="Z1" IS_ZIELSTAPEL="1" INIT_KARTEN_SICHTBAR="4" INIT_KARTEN_WERT="ASS"><ANORDNUNG/></STAPEL>
        <STAPEL NAME="T1" INIT_KARTEN_SICHTBAR="48"><ANORDNUNG/></STAPEL>
    </SPIEL>)");
    table().startGame(&m_camera, L"7", true, {}, {}, 0.0f);
    ASSERT_EQ(pile(L"Z1").countCards(), 4u);
    // Two updates, so that a payment that comes only at the second one would be caught as well.
    settle(0.0f);
    settle(0.0f);
    EXPECT_FLOAT_EQ(table().getScorePlus(), 1000.0f);
    EXPECT_FLOAT_EQ(table().getCredit(), 0.0f);
    EXPECT_TRUE(toGoal.empty());
    EXPECT_EQ(m_style->getStepCount(), 0u) << "no combo before the first move";
    EXPECT_EQ(cueCount(m_style->getSoundName(L"TO_ZIEL")), 0);
    // The dealt aces are already entered as scored. That is what keeps them from being paid as new
    // arrivals when the first move is judged.
    EXPECT_EQ(table().getGame().goalCardsScored, 4u);

    // The first card played home pays at the plain rate.
    moveCard(table().findPile(L"T1")->getCards(true, true).back(), L"Z1");
    table().resolveMove(true);
    // The goal count goes from 4 to 5, so exactly one card is paid, with factor 1 because the deal
    // started no combo.
    EXPECT_FLOAT_EQ(table().getScorePlus(), 1000.0f + m_style->moveOnZiel);
}

TEST_F(ConsequencesTest, TimeAndDecayRunOnlyWhileTheGameRuns)
{
    loadTable();
    table().setCredit(1.0f, false);
    settle(2.0f);
    EXPECT_FLOAT_EQ(table().getTime(), 2.0f);
    // Two seconds cost two points on the minus side. The same loss would take the credit from 1 to
    // -1, but it is held at 0.
    EXPECT_FLOAT_EQ(table().getScoreMinus(), -2.0f);
    EXPECT_FLOAT_EQ(table().getCredit(), 0.0f) << "credit stops at 0";
    EXPECT_FLOAT_EQ(m_statistic.time, 2.0f);
    table().setGameStatus(1);
    settle(2.0f);
    EXPECT_FLOAT_EQ(table().getTime(), 2.0f);
    // The status is set back to running first, so the missing camera is the only thing left that
    // can hold the clock.
    table().setGameStatus(0);
    table().setCamera(nullptr);
    settle(2.0f);
    EXPECT_FLOAT_EQ(table().getTime(), 2.0f) << "nothing happens without a camera";
}

TEST_F(ConsequencesTest, SpecialPileReportsItsChanges)
{
    loadTable();
    setKey(&Solitaire::GameKeys::specialPileName, L"T2");
    int emptied = 0, filled = 0, none = 0;
    // The listener lives only as long as this test and writes through pointers to local counters.
    // Its has_slots base disconnects it on destruction, so the table keeps no connection to it.
    struct Listener : sigslot::has_slots<sigslot::single_threaded> {
        int *e, *f, *n;
        void onEmptied(Kartenstapel &) { ++*e; }
        void onFilled(Kartenstapel &) { ++*f; }
        void onNone() { ++*n; }
    } listener;
    listener.e = &emptied;
    listener.f = &filled;
    listener.n = &none;
    table().signalSpecialPileEmptied.connect(&listener, &Listener::onEmptied);
    table().signalSpecialPileFilled.connect(&listener, &Listener::onFilled);
    table().signalNoSpecialPile.connect(&listener, &Listener::onNone);
    table().checkSpecialPile(true);
    // The first check reports an empty pile although no card ever left it, because there is no
    // earlier state to compare with.
    EXPECT_EQ(emptied, 1);
    table().checkSpecialPile(true);
    EXPECT_EQ(emptied, 1) << "only changes are sent";
    Karte *card = put(L"T2", FARBE_PIK, 0);
    table().checkSpecialPile(true);
    EXPECT_EQ(filled, 1);
    moveCard(card, L"T1");
    table().checkSpecialPile(false);
    EXPECT_EQ(emptied, 1) << "without emit only the state is kept";
    // A name that matches no pile has a signal of its own and is not treated as an empty pile.
    setKey(&Solitaire::GameKeys::specialPileName, L"NOWHERE");
    table().checkSpecialPile(true);
    EXPECT_EQ(none, 1);
}

TEST_F(ConsequencesTest, ComboSignalsReachStatisticsAndCues)
{
    loadTable();
    std::vector<unsigned long> combos;
    struct Listener : sigslot::has_slots<sigslot::single_threaded> {
        std::vector<unsigned long> *out;
        void onCombo(unsigned long const &n) { out->push_back(n); }
    } listener;
    listener.out = &combos;
    table().signalCombo.connect(&listener, &Listener::onCombo);
    for (int i = 0; i < 6; ++i)
        m_style->advanceMultiplier();
    // The signal carries the step count reached, from the very first step on.
    EXPECT_EQ(combos, (std::vector<unsigned long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_statistic.anzCombos, 6u);
    EXPECT_EQ(m_statistic.maxCombo, 6ul);
    EXPECT_GT(m_statistic.maxMultiplier, 1.0f);
    // Six steps play each cue just once, so the cues are tied to certain points in a combo and not
    // to every step.
    EXPECT_EQ(cueCount(m_style->getSoundName(L"COMBO_START")), 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"COMBO")), 1);

    // A new current style: the old one no longer reaches the table.
    GameStyle *other = new GameStyle(L"OTHER");
    StyleManager::getInstance().setGameStyle(other);
    // Styles are counted by reference. The test gives up its own reference here, and other stays
    // usable below because the manager holds one.
    other->release();
    m_style->advanceMultiplier();
    // The old style still counts its own steps, but the table must have let go of its signal.
    // Otherwise two styles would feed one combo count.
    EXPECT_EQ(combos.size(), 6u);
    other->advanceMultiplier();
    EXPECT_EQ(combos.size(), 7u);
}
