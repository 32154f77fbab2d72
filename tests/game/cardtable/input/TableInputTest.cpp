// Table input through the mouse entry points on a dealt Klondike game 1
// (T1 7h, T3 7c, T4 Ac on a face-down Ah, T5 8h, T7 5c on top) and on
// hand-built tables.
#include "../MouseFixture.h"

#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/presentation/table/TableParticles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tableinputtest {

using Solitaire::Karte;
using Solitaire::Kartenstapel;

namespace {

// Records the effects the table starts.
class ParticleRecorder : public Solitaire::ParticleSpawner {
public:
    // The entry is added before the id is taken from the list size, so the first id is 1 and none
    // repeats while the list grows. An effect that is not kept alive gets 0, since nobody has to
    // finish it.
    std::uint32_t spawnOn(const std::wstring &emitter, Solitaire::RenderObjekt &, bool keepAlive) override
    {
        started.push_back(emitter);
        if (keepAlive)
            ++alive;
        return keepAlive ? static_cast<std::uint32_t>(started.size()) : 0;
    }
    // The id is not checked; one finish too many shows up as a negative count.
    void finish(std::uint32_t) override { --alive; }
    void spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &, const D3DXVECTOR2 &, float,
                        std::int32_t) override
    {
        // Path effects share the list with the others, so count() finds them too, but they do not
        // touch alive.
        started.push_back(emitter);
    }
    int count(const wchar_t *emitter) const
    {
        return static_cast<int>(std::count(started.begin(), started.end(), std::wstring(emitter)));
    }
    std::vector<std::wstring> started;
    // Kept-alive effects started minus those finished; 0 means that none is left running.
    int alive = 0;
};

} // namespace

// Deals the same numbered Klondike game before each test, so the tests can rely on the cards named
// at the top. It shares its name with Solitaire::TableInput, which therefore has to be written out
// in full in this namespace.
class TableInput : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        // Installed before the deal so that the recorder is in place for whatever the table starts
        // from then on.
        Solitaire::setParticleSpawner(&m_particles);
        deal(L"data\\Level\\Klondike\\Klondike_1.def", L"1");
        setKey(&Solitaire::GameKeys::autoCheckEnd, false);
    }
    void TearDown() override
    {
        // The spawner is a plain pointer to a member of this fixture. It has to be cleared before
        // the fixture dies, and before the base class takes the rest down, or it would be left
        // dangling.
        Solitaire::setParticleSpawner(nullptr);
        MouseTest::TearDown();
    }

    // Looks the sound up through the current style, so the tests name the event and not a sound
    // file.
    int cue(const wchar_t *key) { return cueCount(m_style->getSoundName(key)); }

    ParticleRecorder m_particles;
};

// A black seven on a red eight is a legal move; the test follows it from the press to the drop and
// checks the bookkeeping on the way.
TEST_F(TableInput, DragAndDropCarriesTheRunWithOneSnapshot)
{
    Karte *sevenClubs = top(L"T3");
    Karte *eightHearts = top(L"T5");
    const std::size_t snapshots = table().getHistorySize();

    m_mouse->press(centre(sevenClubs));
    ASSERT_EQ(table().getPointer().heldCard, sevenClubs);
    // The lift lasts only while the card is held; it must be back at 0 after the drop.
    EXPECT_EQ(sevenClubs->getLifted(), 1);
    EXPECT_EQ(m_particles.alive, 1) << "the drag effect follows the held card";
    const D3DXVECTOR2 target = on(eightHearts);
    m_mouse->move(target);
    EXPECT_GT(m_statistic.mouseKm, 0u);
    // The card was gripped at its centre, so its centre has to lie under the pointer.
    const D3DXVECTOR2 dragged = sevenClubs->getScreenRect(&m_camera, true).centre();
    EXPECT_NEAR(dragged.x, target.x, 0.01f) << "the held card follows the pointer";
    EXPECT_NEAR(dragged.y, target.y, 0.01f);
    m_mouse->release(target);

    EXPECT_EQ(sevenClubs->getPile(), &pile(L"T5"));
    // Exactly one slot: the card is neither left behind on T3 nor entered twice.
    EXPECT_EQ(slotsHolding(sevenClubs), 1);
    // Press, move and release together add one snapshot, so the whole drag is one step in the
    // history.
    EXPECT_EQ(table().getHistorySize(), snapshots + 1);
    EXPECT_EQ(cue(L"MOVE"), 1);
    EXPECT_EQ(m_statistic.moved, 1u);
    EXPECT_EQ(m_statistic.clicks, 1u);
    EXPECT_EQ(m_particles.count(L"MOVED_EMITTER"), 1);
    // The drag effect started by the press has to be finished by the drop, or it would go on
    // running without a card.
    EXPECT_EQ(m_particles.alive, 0);
    EXPECT_EQ(table().getPointer().heldCard, nullptr);
    EXPECT_EQ(sevenClubs->getLifted(), 0);
    // The judgement follows at the next update: T3's face-down card turns up.
    m_mouse->settle();
    EXPECT_FALSE(table().getTimers().judgementPending);
}

// The seven of hearts cannot go on the five of clubs: the colours alternate, but the rank does not
// fit.
TEST_F(TableInput, RefusedDropMarksAndSendsTheCardsBack)
{
    Karte *sevenHearts = top(L"T1");
    // Read before the press, because the card's position changes while it is dragged.
    const D3DXVECTOR2 home = sevenHearts->getPosition(false);
    const std::size_t snapshots = table().getHistorySize();

    m_mouse->press(centre(sevenHearts));
    const D3DXVECTOR2 target = on(top(L"T7"));
    m_mouse->move(target);
    m_mouse->release(target);

    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    EXPECT_EQ(slotsHolding(sevenHearts), 1);
    EXPECT_EQ(sevenHearts->getMark(), 1);
    EXPECT_EQ(cue(L"ERROR_MOVE"), 1);
    EXPECT_EQ(cue(L"MOVE"), 0);
    // A refused drop must not leave a snapshot, or an undo would step back to the same table.
    EXPECT_EQ(table().getHistorySize(), snapshots);
    const D3DXVECTOR2 back = sevenHearts->getPosition(true);
    EXPECT_FLOAT_EQ(back.x, home.x) << "laid out at once";
    EXPECT_FLOAT_EQ(back.y, home.y);
}

TEST_F(TableInput, ReleaseOverEmptySpaceLandsOnTheMostOverlappedPile)
{
    Karte *sevenClubs = top(L"T3");
    Karte *eightHearts = top(L"T5");
    // With card height h, the pointer is set 0.3h below the bottom edge of 8h. The held card
    // reaches 0.5h above the pointer, so it still covers the lowest 0.2h of 8h.
    const Solitaire::ScreenRect below = eightHearts->getScreenRect(&m_camera, true);
    // The pointer under 8h, where no card lies; the held card (centred on the
    // pointer) still covers 8h's lower part.
    const D3DXVECTOR2 pointer(below.centre().x, below.bottom + (below.bottom - below.top) * 0.3f);
    Karte *none = nullptr;
    Kartenstapel *nothing = nullptr;
    // Guards the premise: with a card or pile under the pointer, the hit itself could settle the
    // drop and the overlap would not be tested.
    ASSERT_EQ(input().pick(input().queryAt(pointer), {}, none, nothing), 0) << "the point must be empty table";

    m_mouse->press(centre(sevenClubs));
    m_mouse->move(pointer);
    m_mouse->release(pointer);
    EXPECT_EQ(sevenClubs->getPile(), &pile(L"T5"));

    // Far away from everything: back to the source, silently.
    Karte *sevenHearts = top(L"T1");
    // Keeps the next press well clear of the 20 ms in which two presses count as a double click.
    m_mouse->advance(500);
    m_mouse->press(centre(sevenHearts));
    m_mouse->move(D3DXVECTOR2(-5000.0f, -5000.0f));
    m_mouse->release(D3DXVECTOR2(-5000.0f, -5000.0f));
    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    // Unlike a refused drop on a pile, a release that touches no pile gives neither the error
    // sound nor the error mark.
    EXPECT_EQ(cue(L"ERROR_MOVE"), 0);
    EXPECT_NE(sevenHearts->getMark(), 1);
}

TEST_F(TableInput, DoubleClicksSendTheAceToAFoundation)
{
    struct Case {
        const char *name;
        bool systemEvent;
    } cases[] = {{"the input layer's double click", true}, {"two presses within 20 ms", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh deal, with cues and statistics cleared, lets both cases start alike, so the
        // counts of 1 below hold for each case by itself.
        deal(L"data\\Level\\Klondike\\Klondike_1.def", L"1");
        m_cues.clear();
        m_statistic.reset();
        // Fetched after the deal, since a card pointer from the previous round need not be valid
        // any more.
        Karte *ace = top(L"T4");
        const D3DXVECTOR2 at = centre(ace);
        m_mouse->press(at);
        m_mouse->release(at);
        // Taken after the first click, so the one extra snapshot can only come from the double
        // click.
        const std::size_t snapshots = table().getHistorySize();
        if (c.systemEvent) {
            // 300 ms is far outside the 20 ms window, so here only the double-click event itself
            // can trigger the move.
            m_mouse->advance(300);
            m_mouse->doubleClick(at);
        } else {
            // 10 ms is inside the window, so an ordinary second press has to count as a double
            // click.
            m_mouse->advance(10);
            m_mouse->press(at);
        }
        m_mouse->release(at);
        ASSERT_NE(ace->getPile(), nullptr);
        EXPECT_EQ(ace->getPile()->isGoal, 1);
        EXPECT_EQ(slotsHolding(ace), 1);
        EXPECT_EQ(table().getHistorySize(), snapshots + 1);
        EXPECT_EQ(cue(L"MOVE"), 1);
        EXPECT_EQ(m_statistic.dblClicks, 1u);
        EXPECT_EQ(table().getPointer().heldCard, nullptr);
    }
}

TEST_F(TableInput, PressesFurtherApartAreNoDoubleClick)
{
    Karte *ace = top(L"T4");
    const D3DXVECTOR2 at = centre(ace);
    m_mouse->press(at);
    m_mouse->release(at);
    // 25 ms is just past the 20 ms limit, so these stay two single clicks and the ace stays where
    // it is.
    m_mouse->advance(25);
    m_mouse->press(at);
    m_mouse->release(at);
    EXPECT_EQ(ace->getPile(), &pile(L"T4"));
    EXPECT_EQ(m_statistic.dblClicks, 0u);
}

TEST_F(TableInput, FailedDoubleClickCostsAndStillPicksTheCardUp)
{
    Karte *sevenHearts = top(L"T1");
    const D3DXVECTOR2 at = centre(sevenHearts);
    const float before = table().getScore();
    m_mouse->press(at);
    m_mouse->release(at);
    m_mouse->advance(300);
    // The button is left down on purpose: a release would drop the card and hide that it had been
    // picked up.
    m_mouse->doubleClick(at);

    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    EXPECT_EQ(cue(L"ERROR_MOVE"), 1);
    EXPECT_EQ(m_statistic.failDblClicks, 1u);
    // The style's value is added as it stands, so a deduction has to be stored as a negative
    // number.
    EXPECT_FLOAT_EQ(table().getScore(), before + m_style->wrongDblPenalty);
    EXPECT_EQ(m_particles.count(L"REMOVEPOINTS_EMITTER"), 1);
    EXPECT_EQ(table().getPointer().heldCard, sevenHearts) << "the press goes on as an ordinary press";
}

TEST_F(TableInput, RightDoubleClickSendsEveryFittingCardHome)
{
    Karte *ace = top(L"T4");
    // A point on T1, away from the ace: the right double click looks at the whole table and not
    // just at the pile under the pointer.
    const D3DXVECTOR2 anywhere = centre(top(L"T1"));
    m_mouse->doubleClick(anywhere, Vel3D::VMB_RIGHT);
    m_mouse->release(anywhere, Vel3D::VMB_RIGHT);
    EXPECT_EQ(ace->getPile()->isGoal, 1);
    // -1 means that no automatic series is running; the series has to reset it when it ends.
    EXPECT_EQ(table().getTimers().autoMoveCount, -1);
    EXPECT_EQ(cue(L"MOVE"), 1);
    // A single right click on a pile with nothing fitting.
    m_mouse->advance(300);
    m_mouse->press(centre(top(L"T1")), Vel3D::VMB_RIGHT);
    EXPECT_EQ(cue(L"ERROR_MOVE"), 1);
    // Without USE_RIGHT_MOUSE the right button does nothing.
    table().setUseRightMouse(false);
    m_mouse->advance(300);
    m_mouse->doubleClick(anywhere, Vel3D::VMB_RIGHT);
    // The cues are not cleared in this test, so both counts staying at 1 shows that the last
    // double click did nothing.
    EXPECT_EQ(cue(L"ERROR_MOVE"), 1);
    EXPECT_EQ(cue(L"MOVE"), 1);
}

TEST_F(TableInput, FaceDownPressRunsTheClickActionAndStockDeals)
{
    Karte *stockTop = top(L"STOCK");
    ASSERT_FALSE(stockTop->isFaceUp());
    const std::size_t snapshots = table().getHistorySize();
    m_mouse->press(centre(stockTop));
    // The centre is worked out again after the press, when the card already belongs to WASTE. The
    // release there must neither move it nor add a second snapshot.
    m_mouse->release(centre(stockTop));
    EXPECT_EQ(stockTop->getPile(), &pile(L"WASTE"));
    EXPECT_TRUE(stockTop->isFaceUp());
    EXPECT_EQ(table().getHistorySize(), snapshots + 1);
    EXPECT_EQ(table().getPointer().heldCard, nullptr);
}

TEST_F(TableInput, HoverMarksTheDropTargetAndSendsTooltips)
{
    // The texts then carry their ids, so the searches below do not depend on a language.
    useIdTexts();
    std::vector<std::pair<std::wstring, bool>> tooltips;
    // has_slots disconnects itself when destroyed, so the table's signal keeps no link to this
    // local object after the test.
    struct Listener : sigslot::has_slots<> {
        std::vector<std::pair<std::wstring, bool>> *out;
        void on(const std::wstring &text, const bool &show) { out->emplace_back(text, show); }
    } listener;
    listener.out = &tooltips;
    table().signalTooltip.connect(&listener, &Listener::on);

    Karte *sevenClubs = top(L"T3");
    Karte *eightHearts = top(L"T5");
    Karte *fiveClubs = top(L"T7");
    m_mouse->press(centre(sevenClubs));
    const D3DXVECTOR2 over = on(eightHearts);
    m_mouse->move(over);
    // The frame times are 0 here and below, so the hover delay can only come from the mouse clock
    // that advance moves on.
    input().update(0.0f, 0.0f, over);
    EXPECT_TRUE(tooltips.empty()) << "not within 101 ms after the press";
    EXPECT_EQ(eightHearts->getMark(), 0);

    m_mouse->advance(101);
    input().update(0.0f, 0.0f, over);
    // 4 marks a card that would take the held one; 8, further down, marks one that would refuse
    // it.
    EXPECT_EQ(eightHearts->getMark(), 4);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_NE(tooltips.back().first.find(L"WIRD_AKZEPTIERT_KARTE"), std::wstring::npos);
    EXPECT_TRUE(tooltips.back().second);

    const D3DXVECTOR2 refused = on(fiveClubs);
    m_mouse->move(refused);
    m_mouse->advance(101);
    input().update(0.0f, 0.0f, refused);
    EXPECT_EQ(fiveClubs->getMark(), 8);
    EXPECT_EQ(eightHearts->getMark(), 0) << "the previous drop mark is cleared";
    EXPECT_NE(tooltips.back().first.find(L"WIRD_NICHTAKZEPTIERT_KARTE"), std::wstring::npos);
    // Ends the drag with a refusal, so 7c is back on T3 and the next part starts with nothing
    // held.
    m_mouse->release(refused);

    // Nothing held: a movable card with a move onto another pile is marked
    // 16, one with a move to a goal pile 32; a face-down card gets none.
    table().findCandidateMoves();
    // 7c could go onto 8h, hence 16; the ace could go to a foundation, hence 32. The stock card
    // comes last because the check after the loop needs the hover to end on a face-down card.
    struct Hover {
        Karte *card;
        std::int32_t mark;
    } hovers[] = {{sevenClubs, 16}, {top(L"T4"), 32}, {top(L"STOCK"), 0}};
    for (const Hover &h : hovers) {
        m_mouse->advance(200);
        m_mouse->move(on(h.card));
        input().update(0.0f, 0.0f, m_mouse->pointer());
        EXPECT_EQ(h.card->getMark(), h.mark) << Solitaire::cardText(*h.card);
    }
    EXPECT_EQ(table().getPointer().hoveredCard, nullptr) << "a face-down card ends the hover";
}

TEST_F(TableInput, ShuffleTradesFaceDownCardsForItsPenalty)
{
    const float before = table().getScore();
    const std::size_t snapshots = table().getHistorySize();
    const std::string dealt = Solitaire::tableText(table());
    table().shuffle();
    EXPECT_NE(Solitaire::tableText(table()), dealt);
    // Trading places must neither lose a card nor enter it twice.
    for (Karte *card : table().getCards())
        EXPECT_EQ(slotsHolding(card), 1);
    EXPECT_TRUE(top(L"T3")->isFaceUp()) << "the face state belongs to the place";
    EXPECT_FLOAT_EQ(table().getScore(), before + m_style->mischenPenalty);
    EXPECT_EQ(m_statistic.mixes, 1u);
    EXPECT_EQ(table().getHistorySize(), snapshots + 1);
}

TEST_F(TableInput, EffectsFollowGoalArrivalsTipsAndPenalties)
{
    Solitaire::ScreenPoints points = table().getScreenPoints();
    points.score = D3DXVECTOR2(900.0f, 20.0f);
    table().setScreenPoints(points);
    Karte *ace = top(L"T4");
    m_mouse->press(centre(ace));
    m_mouse->release(centre(ace));
    m_mouse->advance(300);
    m_mouse->doubleClick(centre(ace));
    // Lets the pending judgement run before the effects are counted.
    m_mouse->settle();
    EXPECT_EQ(m_particles.count(L"TO_ZIEL_EMITTER"), 1);
    EXPECT_EQ(m_particles.count(L"ADDPOINTS_EMITTER"), 1);

    // Given a value other than 0 so that the tip really costs points and starts the penalty
    // effect.
    m_style->tippPenalty = -25.0f;
    table().findCandidateMoves();
    table().showTip(false);
    EXPECT_GE(m_particles.count(L"TIPP_EMITTER"), 1) << "the card set names the tip effect";
    EXPECT_EQ(m_particles.count(L"REMOVEPOINTS_EMITTER"), 1);
    EXPECT_EQ(table().undo(-1, false, false), -1);
    // The recorder adds up over the whole test: one for the tip and one for the undo make 2.
    EXPECT_EQ(m_particles.count(L"REMOVEPOINTS_EMITTER"), 2) << "the undo penalty";
}

// A lone face-down card has no partner to trade with, so the shuffle must charge nothing, count
// nothing and save no snapshot.
TEST_F(PlayTest, ShuffleWithOneCardDoesNothing)
{
    loadTable();
    put(L"T1", 0, 3, false);
    const float before = table().getScore();
    table().shuffle();
    EXPECT_FLOAT_EQ(table().getScore(), before);
    EXPECT_EQ(m_statistic.mixes, 0u);
    EXPECT_EQ(table().getHistorySize(), 0u);
}

TEST_F(TableInput, ClickModesActOnThePressedCard)
{
    // Turn-up: a press on a face-up card does nothing and keeps the mode; a
    // press on a covered card of a tableau turns it.
    ASSERT_TRUE(table().setClickMode(Solitaire::CLICK_MAKE_VISIBLE));
    m_mouse->press(centre(top(L"T1")));
    m_mouse->release(centre(top(L"T1")));
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_MAKE_VISIBLE);
    // The front of the list is the bottom card, which lies under T2's top card. An ordinary click
    // would refuse it as covered; this mode does not.
    Karte *covered = pile(L"T2").getCards(true, false).front();
    m_mouse->advance(300);
    m_mouse->press(on(covered));
    EXPECT_TRUE(covered->isFaceUp());
    // A successful action uses the mode up, while the press without effect above kept it.
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_NORMAL);
    EXPECT_EQ(cue(L"BONI_MAKE_VISIBLE"), 1);
    EXPECT_EQ(table().getPointer().heldCard, nullptr) << "no drag in a click mode";

    // Remove: the pressed face-up card goes to the named pile.
    setKey(&Solitaire::GameKeys::removeTargetName, L"WASTE");
    ASSERT_TRUE(table().setClickMode(Solitaire::CLICK_REMOVE));
    Karte *sevenHearts = top(L"T1");
    m_mouse->advance(300);
    m_mouse->press(centre(sevenHearts));
    EXPECT_EQ(sevenHearts->getPile(), &pile(L"WASTE"));
    EXPECT_EQ(slotsHolding(sevenHearts), 1);
    EXPECT_EQ(table().getClickMode(), Solitaire::CLICK_NORMAL);
    EXPECT_EQ(cue(L"BONI_REMOVE"), 1);
}

TEST_F(TableInput, EndedGameIgnoresPressesAndReturnsHeldCards)
{
    Karte *sevenClubs = top(L"T3");
    m_mouse->press(centre(sevenClubs));
    table().setGameStatus(1);
    // 8h would take this card in a running game, so its return to T3 comes from the ended game
    // alone.
    const D3DXVECTOR2 target = on(top(L"T5"));
    m_mouse->move(target);
    m_mouse->release(target);
    EXPECT_EQ(sevenClubs->getPile(), &pile(L"T3"));
    m_mouse->advance(300);
    m_mouse->press(centre(sevenClubs));
    EXPECT_EQ(table().getPointer().heldCard, nullptr);
}

TEST_F(TableInput, ExcludedObjectsIgnoreThePress)
{
    Karte *sevenClubs = top(L"T3");
    sevenClubs->setUserName(L"SEVEN");
    // Only objects named OTHER may be used now, so SEVEN is shut out before the press even counts
    // as a click.
    table().setAllowedCards({L"OTHER"});
    m_mouse->press(centre(sevenClubs));
    EXPECT_EQ(table().getPointer().heldCard, nullptr);
    EXPECT_EQ(m_statistic.clicks, 0u);
}

// USE_SINGLE_DBL_CLICK: one press moves a face-up card like a double click,
// never starts a drag, and a failure costs nothing.
TEST_F(MouseTest, SingleDoubleClickPilesMoveOnOnePress)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="T1" USE_SINGLE_DBL_CLICK="1" POSITION="0 0" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_FARBE_LEER="NICHTS"><ANORDNUNG NAME="A"/></STAPEL>
        <STAPEL NAME="T2" USE_SINGLE_DBL_CLICK="1" POSITION="200 0" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_FARBE_LEER="NICHTS"><ANORDNUNG NAME="A"/></STAPEL>
        <STAPEL NAME="Z1" IS_ZIELSTAPEL="1" POSITION="400 0" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ASS"><ANORDNUNG NAME="A" MAX_CARDS="13"/></STAPEL>
    </SPIEL>)");
    // The link is entered at both ends: the goal lists its sources, and the tableau piles list
    // their target.
    pile(L"Z1").sourcePiles = {L"T1", L"T2"};
    pile(L"T1").targetPiles = pile(L"T2").targetPiles = {L"Z1"};
    // Ranks count from 0: 0 is the ace, 1 the two and 10 the jack. Z1 is empty and takes only an
    // ace, so the two has nowhere to go.
    Karte *two = put(L"T1", 1, 1);
    Karte *ace = put(L"T2", 0, 0);
    // Lays the cards out at once, so that the presses meet them at their final places.
    for (Kartenstapel *each : table().getPiles())
        each->layout(0.0f, {});
    table().saveState();
    const float score = table().getScore();

    m_mouse->press(on(two));
    EXPECT_EQ(two->getPile(), &pile(L"T1"));
    EXPECT_EQ(table().getPointer().heldCard, nullptr);
    EXPECT_EQ(m_statistic.failDblClicks, 0u);
    EXPECT_FLOAT_EQ(table().getScore(), score);
    m_mouse->release(m_mouse->pointer());

    m_mouse->advance(300);
    m_mouse->press(on(ace));
    EXPECT_EQ(ace->getPile(), &pile(L"Z1"));
    EXPECT_EQ(m_statistic.dblClicks, 0u) << "a single press is not counted as a double click";
}

// Two goal piles that list each other and take any card: the series must
// stop by itself.
TEST_F(PlayTest, AutoMoveSeriesBetweenGoalPilesStops)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="G1" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="ALLES" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES"><ANORDNUNG NAME="A" MAX_CARDS="52"/></STAPEL>
        <STAPEL NAME="G2" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="ALLES" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES"><ANORDNUNG NAME="A" MAX_CARDS="52"/></STAPEL>
        <STAPEL NAME="W" STAPELTYP="WILDCARD_JOKER"><ANORDNUNG NAME="A"/></STAPEL>
    </SPIEL>)");
    pile(L"G1").sourcePiles = pile(L"G1").targetPiles = {L"G2"};
    pile(L"G2").sourcePiles = pile(L"G2").targetPiles = {L"G1"};
    Karte *card = put(L"G1", 0, 5);
    // Without this the series could end because no move fits, and the limit would go untested.
    ASSERT_TRUE(Solitaire::accepts(pile(L"G2"), {{card, 0}}, nullptr)) << "the table must loop for this test";
    // A right click on the wildcard pile moves nothing.
    setKey(&Solitaire::GameKeys::useRightMouse, true);
    EXPECT_FALSE(input().rightPress(&pile(L"W"), false));
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 1);

    const std::size_t snapshots = table().getHistorySize();
    EXPECT_TRUE(input().autoMoveToGoals(nullptr));
    // Each move saves one snapshot, so the growth of the history equals the number of moves and
    // shows that the limit ended the series.
    EXPECT_EQ(table().getHistorySize(), snapshots + Solitaire::TableInput::kMaxAutoMoves);
    EXPECT_EQ(slotsHolding(card), 1);
    EXPECT_EQ(table().getTimers().autoMoveCount, -1);
}

// A bought card that an undo step takes off the table goes with the later
// snapshots once a new change drops them; the pointer must not hold it.
TEST_F(MouseTest, UndoThatTakesABoughtCardAwayLeavesNoHoldOnIt)
{
    loadTable();
    put(L"T1", 0, 5);
    // This snapshot is saved before the purchase and the next one after it, so a single undo step
    // takes the card off the table.
    table().saveState();
    Karte *bought = table().addWildcard(1, 3);
    ASSERT_NE(bought, nullptr);
    for (Kartenstapel *each : table().getPiles())
        each->layout(0.0f, {});
    table().saveState();
    m_mouse->advance(200);
    m_mouse->move(on(bought));
    input().update(0.0f, 0.0f, m_mouse->pointer());
    // Makes sure the pointer really refers to the card, or the checks after the undo would prove
    // nothing.
    ASSERT_EQ(table().getPointer().hoveredCard, bought);

    EXPECT_EQ(table().undo(-1, true, false), -1);
    EXPECT_EQ(table().getPointer().hoveredCard, nullptr);
    table().saveState(); // drops the snapshot that held the bought card
    // Runs the hover once more after the snapshot is dropped; a pointer left over from before
    // would refer to a card that is gone.
    m_mouse->advance(200);
    m_mouse->move(D3DXVECTOR2(-5000.0f, -5000.0f)); // far from every card
    input().update(0.0f, 0.0f, m_mouse->pointer());
    EXPECT_EQ(table().getPointer().hoveredCard, nullptr);
}

// A PAIRS pile laid out as a small pyramid: a card dragged onto another
// uncovered card of the same pile completes a pair, though no slot of the
// chain is free after the card it is dropped on; both go to the pair goal.
TEST_F(MouseTest, DropOnAnUncoveredCardOfTheSamePairsPileSendsThePairAway)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="P" PAIRS="1" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="KÖNIG" ACCEPT_STAPEL_SIZE="1"
                ACCEPT_KARTEN_FARBE_LEER="NICHTS" ACCEPT_KARTEN_WERT_LEER="NICHTS" ROOT_ANORDNUNG="TOP" POSITION="0 0">
            <ANORDNUNG NAME="TOP" MAX_CARDS="1" DELTA_VISIBLE="0 2"><NEXT> "|L|" "|R|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="L" MAX_CARDS="1" POSITION="-2 0" DELTA_VISIBLE="0 2"/>
            <ANORDNUNG NAME="R" MAX_CARDS="1" POSITION="2 0" DELTA_VISIBLE="0 2"/>
            <QUELLSTAPEL> "|P|" </QUELLSTAPEL>
            <ZIELSTAPEL> "|P|" "|G|" </ZIELSTAPEL>
            <PAIR_GOAL> "|G|" </PAIR_GOAL>
        </STAPEL>
        <STAPEL NAME="G" IS_ZIELSTAPEL="1" POSITION="600 0"><ANORDNUNG NAME="MAIN" MAX_CARDS="-1"/></STAPEL>
    </SPIEL>)");
    // Each slot holds one card, so the cards fill TOP, L and R in the order they are put. Jack and
    // two add up to 11 + 2 = 13, the king's rank.
    Karte *apex = put(L"P", 0, 4);
    Karte *jack = put(L"P", 0, 10);
    Karte *two = put(L"P", 1, 1);
    for (Kartenstapel *each : table().getPiles())
        each->layout(0.0f, {});
    table().saveState();
    // Both lower slots count as uncovered, while the apex lies under them and is not listed.
    ASSERT_EQ(pile(L"P").getTopCards(), (std::vector<Karte *>{jack, two}));

    m_mouse->press(on(jack));
    ASSERT_EQ(table().getPointer().heldCard, jack);
    const D3DXVECTOR2 target = on(two);
    m_mouse->move(target);
    m_mouse->release(target);

    EXPECT_EQ(jack->getPile(), &pile(L"G"));
    EXPECT_EQ(two->getPile(), &pile(L"G"));
    // The apex takes no part in the pair and must stay, although both cards that covered it are
    // gone.
    EXPECT_EQ(apex->getPile(), &pile(L"P"));
    for (Karte *card : {apex, jack, two})
        EXPECT_EQ(slotsHolding(card), 1) << Solitaire::cardText(*card);
}

// A drop the target takes by its rules but cannot place (the slots after the
// card it is dropped on are full) sends the card back into the very slot it
// came from, not into the first free slot of its pile.
TEST_F(PlayTest, RefusedPlacementReturnsTheCardToItsOwnSlot)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="S" ROOT_ANORDNUNG="A">
            <ANORDNUNG NAME="A" MAX_CARDS="2"><NEXT> "|B|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="B" MAX_CARDS="1"/>
            <ZIELSTAPEL> "|T|" </ZIELSTAPEL>
        </STAPEL>
        <STAPEL NAME="T" ROOT_ANORDNUNG="R" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="ALLES">
            <ANORDNUNG NAME="R" MAX_CARDS="1"><NEXT> "|Q|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="Q" MAX_CARDS="1"/>
            <QUELLSTAPEL> "|S|" </QUELLSTAPEL>
        </STAPEL>
    </SPIEL>)");
    put(L"S", 0, 1);
    // Both cards first land in A, which has two places; moving this one to B leaves A with a free
    // place that a plain append would choose.
    Karte *moved = put(L"S", 0, 2);
    Karte *onto = put(L"T", 1, 3);
    // moved lies alone in B (A keeps a free place); onto alone in Q.
    auto relocate = [](Kartenstapel &p, Karte *card, const wchar_t *slotName) {
        // This goes past the pile's own placing, so the card's pile has to be set by hand. The
        // links are rebuilt last, once the slots have their final content.
        p.removeCard(card);
        p.findAnordnung(slotName)->appendCard(card);
        card->setPile(&p);
        p.rebuildLinks();
    };
    moved->setWildcard(true); // keeps its flag when it comes back
    relocate(pile(L"S"), moved, L"B");
    relocate(pile(L"T"), onto, L"Q");
    // Separates rule from room: the rules say yes, but Q is full and has no slot after it, so only
    // the placing can fail.
    ASSERT_TRUE(Solitaire::accepts(pile(L"T"), {{moved, 0}}, onto)) << "the rules must take the card";

    input().pressCard(moved, false, D3DXVECTOR2(0, 0));
    ASSERT_EQ(table().getPointer().heldCard, moved);
    EXPECT_FALSE(input().dropHeld(&pile(L"T"), onto));
    // Comparing the slot and not just the pile is the point here, since A would also have had
    // room.
    EXPECT_EQ(pile(L"S").findAnordnungOf(moved), pile(L"S").findAnordnung(L"B"));
    EXPECT_EQ(moved->getPile(), &pile(L"S"));
    EXPECT_EQ(slotsHolding(moved), 1);
    EXPECT_TRUE(moved->isWildcard());
}

} // namespace tableinputtest
