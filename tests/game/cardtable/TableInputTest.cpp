// Table input on a dealt Klondike game 1 (T1 7h, T3 7c, T4 Ac, T5 8h, T7 5c
// on top) and on a hand-built table with two goal piles that take each
// other's cards.
#include "GamedataDir.h"
#include "PlayFixture.h"

#include <gtest/gtest.h>

using Solitaire::Karte;
using Solitaire::Kartenstapel;

class TableInput : public PlayTest {
protected:
    // The fixed game number 1 is what makes the top cards predictable. A failed ASSERT in here
    // leaves only this helper, not the test that called it, so the tests then go on with a table
    // that was not dealt.
    void dealKlondike()
    {
        ASSERT_TRUE(table().loadFile(L"data\\Level\\Klondike\\Klondike_1.def"));
        table().startGame(&m_camera, L"1", true, {}, {}, 0.0f);
        table().tableCamera = &m_camera;
        table().autoCheckEnd = false;
    }

    // getCards lists the bottom card first, so the last entry is the top card; an empty pile gives
    // null.
    Karte *top(const wchar_t *name)
    {
        std::vector<Karte *> cards = pile(name).getCards(true, true);
        return cards.empty() ? nullptr : cards.back();
    }

    GamedataDir m_gamedata;
};

TEST_F(TableInput, DragAndDropMovesTheRunWithOneSnapshot)
{
    dealKlondike();
    Karte *sevenClubs = top(L"T3");
    ASSERT_NE(sevenClubs, nullptr);
    // Counted after the deal, because the start of the game already puts a snapshot in the
    // history.
    const std::size_t snapshots = table().getHistorySize();

    table().pressCard(sevenClubs, false);
    ASSERT_EQ(table().heldCard, sevenClubs);
    EXPECT_GT(sevenClubs->getLifted(), 0);
    table().dragHeld(D3DXVECTOR2(0.5f, 0.1f));
    // The seven of clubs fits the eight of hearts on T5: one rank lower and of the other colour.
    // The drop names both the pile and the card under the pointer.
    EXPECT_TRUE(table().dropHeld(&pile(L"T5"), top(L"T5")));

    EXPECT_EQ(sevenClubs->getPile(), &pile(L"T5"));
    // One slot means the card was taken out of T3 when it entered T5, neither doubled nor lost.
    EXPECT_EQ(slotsHolding(sevenClubs), 1);
    // Press, drag and drop together add a single snapshot, so one undo takes back the whole
    // gesture.
    EXPECT_EQ(table().getHistorySize(), snapshots + 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"MOVE")), 1);
    EXPECT_EQ(m_statistic.moved, 1u);
    EXPECT_EQ(m_statistic.clicks, 1u);
    EXPECT_EQ(table().heldCard, nullptr);
    EXPECT_EQ(sevenClubs->getLifted(), 0);
}

TEST_F(TableInput, RefusedDropMarksAndSendsTheCardsBack)
{
    dealKlondike();
    Karte *sevenHearts = top(L"T1");
    // The position is noted before the press, since picking up and dragging move the card away
    // from it.
    const D3DXVECTOR2 home = sevenHearts->getPosition(false);
    const std::size_t snapshots = table().getHistorySize();

    table().pressCard(sevenHearts, false);
    table().dragHeld(D3DXVECTOR2(2.0f, 0.0f));
    // A seven cannot go on the five of clubs, so the drop is refused, and everything below must
    // read as before the press except for the mark and the error cue.
    EXPECT_FALSE(table().dropHeld(&pile(L"T7"), top(L"T7")));

    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    EXPECT_EQ(slotsHolding(sevenHearts), 1);
    EXPECT_EQ(sevenHearts->getMark(), 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"MOVE")), 0);
    EXPECT_EQ(table().getHistorySize(), snapshots);
    const D3DXVECTOR2 back = sevenHearts->getPosition(false);
    EXPECT_FLOAT_EQ(back.x, home.x);
    EXPECT_FLOAT_EQ(back.y, home.y);
}

TEST_F(TableInput, DropOnTheOwnPileOrNowhereIsSilent)
{
    dealKlondike();
    Karte *sevenHearts = top(L"T1");
    table().pressCard(sevenHearts, false);
    // A drop without a target returns false like a refused one, but it is no wrong move: no error
    // cue sounds and the card gets no mark.
    EXPECT_FALSE(table().dropHeld(nullptr, nullptr));
    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    EXPECT_EQ(slotsHolding(sevenHearts), 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 0);
    EXPECT_NE(sevenHearts->getMark(), 1);
}

TEST_F(TableInput, DoubleClickSendsTheAceToAFoundation)
{
    dealKlondike();
    Karte *ace = top(L"T4");
    table().pressCard(ace, false); // the first press of the pair picks it up
    // Taken between the two presses, so the difference below belongs to the double click alone.
    const std::size_t snapshots = table().getHistorySize();
    table().pressCard(ace, true);

    ASSERT_NE(ace->getPile(), nullptr);
    EXPECT_EQ(ace->getPile()->isGoal, 1);
    EXPECT_EQ(slotsHolding(ace), 1);
    EXPECT_EQ(table().getHistorySize(), snapshots + 1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"MOVE")), 1);
    EXPECT_EQ(m_statistic.dblClicks, 1u);
    EXPECT_EQ(table().heldCard, nullptr);
}

TEST_F(TableInput, FailedDoubleClickCostsAndStillPicksTheCardUp)
{
    dealKlondike();
    float charged = 0.0f;
    table().services.addPoints = [&](float points) { charged += points; };
    Karte *sevenHearts = top(L"T1");
    table().pressCard(sevenHearts, false);
    table().pressCard(sevenHearts, true);

    EXPECT_EQ(sevenHearts->getPile(), &pile(L"T1"));
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 1);
    EXPECT_EQ(m_statistic.failDblClicks, 1u);
    EXPECT_FLOAT_EQ(charged, m_style->getWrongDblPenalty());
    // After the failed double click the card is in hand as after a plain press, so the player can
    // still drag it.
    EXPECT_EQ(table().heldCard, sevenHearts);
}

TEST_F(TableInput, RightDoubleClickSendsEveryFittingCardHome)
{
    dealKlondike();
    Karte *ace = top(L"T4");
    // No pile is given, so the cards to send home are looked for over the whole table instead of
    // on one pile.
    EXPECT_TRUE(table().rightPress(nullptr, true));
    EXPECT_EQ(ace->getPile()->isGoal, 1);
    EXPECT_EQ(table().autoMoveCount, -1);
    EXPECT_EQ(cueCount(m_style->getSoundName(L"MOVE")), 1);
    // Nothing fits any more.
    EXPECT_FALSE(table().rightPress(nullptr, true));
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 1);
}

// Two goal piles that list each other and take any card: the series must
// stop by itself.
TEST_F(PlayTest, AutoMoveSeriesBetweenGoalPilesStops)
{
    // Both goal piles take any suit and rank, on a card as well as when empty (the _LEER rules),
    // so a single card can go back and forth between them without end.
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="G1" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="ALLES" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES"><ANORDNUNG NAME="A" MAX_CARDS="52"/></STAPEL>
        <STAPEL NAME="G2" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT="ALLES" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES"><ANORDNUNG NAME="A" MAX_CARDS="52"/></STAPEL>
        <STAPEL NAME="W" STAPELTYP="WILDCARD_JOKER"><ANORDNUNG NAME="A"/></STAPEL>
    </SPIEL>)");
    pile(L"G1").sourcePiles = pile(L"G1").targetPiles = {L"G2"};
    pile(L"G2").sourcePiles = pile(L"G2").targetPiles = {L"G1"};
    Karte *card = put(L"G1", 0, 5);
    // If G2 refused the card, the series would end for lack of a move and the limit would never be
    // reached.
    ASSERT_TRUE(pile(L"G2").accepts({{card, 0}}, nullptr)) << "the table must loop for this test";
    // A right click on the wildcard pile moves nothing.
    table().useRightMouse = true;
    EXPECT_FALSE(table().rightPress(&pile(L"W"), false));
    EXPECT_EQ(cueCount(m_style->getSoundName(L"ERROR_MOVE")), 1);

    const std::size_t snapshots = table().getHistorySize();
    EXPECT_TRUE(table().autoMoveToGoals(nullptr));
    // Each automatic move leaves one snapshot, so the history grows by exactly kMaxAutoMoves: the
    // limit ended the series, not the rules.
    EXPECT_EQ(table().getHistorySize(), snapshots + Solitaire::Kartenmanager::kMaxAutoMoves);
    EXPECT_EQ(slotsHolding(card), 1);
    // The counter is back at -1 after a series cut off by the limit, just as after one that ran
    // out of moves.
    EXPECT_EQ(table().autoMoveCount, -1);
}
