/*
 * Checks stepping back and forth through the table's snapshots, and what a step costs. deal()
 * takes snapshot 0 and each move() adds one, so the history index tells how many moves lie behind
 * the table. undo() gets a signed number of steps and returns the number really taken, or 0 when
 * it refuses. A paid step back costs 100 points and is counted in the statistic, while a redo and
 * a step marked free cost nothing.
 */
#include "../PlayFixture.h"

#include "game/cardtable/table/Kartenmanager.h"

using namespace Solitaire;

namespace {

class UndoHistoryTest : public PlayTest {
protected:
    // The dealt table: one card on each tableau, first snapshot taken.
    void deal()
    {
        loadTable();
        a = put(L"T1", FARBE_PIK, 4);
        b = put(L"T2", FARBE_HERZ, 5);
        table().saveState();
    }

    // A move with its snapshot.
    void move(Karte *card, const wchar_t *to)
    {
        // The snapshot must follow the move: it holds the position reached, and undo returns to
        // the one before it.
        moveCard(card, to);
        table().saveState();
    }

    Karte *a = nullptr;
    Karte *b = nullptr;
};

} // namespace

TEST_F(UndoHistoryTest, StepBackRightAfterTheDealMovesNothing)
{
    deal();
    // Snapshot 0 is the only one, so there is nothing behind it; the refusal must not charge or
    // count anything either.
    EXPECT_EQ(table().undo(-1, false, false), 0);
    EXPECT_FLOAT_EQ(table().getScore(), 1000.0f);
    EXPECT_EQ(m_statistic.undos, 0u);
    EXPECT_EQ(a->getPile(), &pile(L"T1"));
}

TEST_F(UndoHistoryTest, UndoRestoresTheMoveAndChargesRedoIsFree)
{
    deal();
    move(a, L"T2");
    ASSERT_EQ(pile(L"T2").countCards(), 2u);
    EXPECT_EQ(table().undo(-1, false, false), -1);
    EXPECT_EQ(a->getPile(), &pile(L"T1"));
    EXPECT_EQ(slotsHolding(a), 1);
    EXPECT_EQ(pile(L"T2").getCards(true, true), std::vector<Karte *>{b});
    EXPECT_TRUE(a->getCardsBelow().empty()) << "links come back with the snapshot";
    // The score starts at 1000 and one step back costs 100.
    EXPECT_FLOAT_EQ(table().getScorePlus(), 900.0f);
    EXPECT_EQ(m_statistic.undos, 1u);

    EXPECT_EQ(table().undo(1, false, false), 1);
    EXPECT_EQ(a->getPile(), &pile(L"T2"));
    EXPECT_EQ(slotsHolding(a), 1);
    EXPECT_FLOAT_EQ(table().getScorePlus(), 900.0f) << "a redo pays nothing back and costs nothing";

    // A new move after an undo ends the redo.
    EXPECT_EQ(table().undo(-1, false, false), -1);
    // This move is made at index 0, so its snapshot takes the place of the undone one and no step
    // forward is left.
    move(b, L"T1");
    EXPECT_EQ(table().undo(1, false, false), 0);
    EXPECT_EQ(b->getPile(), &pile(L"T1"));
}

TEST_F(UndoHistoryTest, CostAboveTheScoreIsRefusedButTheFreeStepIsNot)
{
    deal();
    // Each move names the pile its card already lies on, so the positions stay as dealt and only
    // the history grows, up to index 5.
    for (int i = 0; i < 5; ++i)
        move(i % 2 ? b : a, i % 2 ? L"T2" : L"T1");
    ASSERT_EQ(table().getHistoryIndex(), 5);
    table().setScore(499.0f, table().getScoreMinus());
    // A count far beyond the history is cut to the steps there are. From index 5 these are five at
    // 100 points each, and 499 is one point short of that.
    EXPECT_EQ(table().undo(-536870912, false, false), 0) << "5 steps cost 500";
    EXPECT_EQ(table().getHistoryIndex(), 5);
    EXPECT_EQ(table().undo(-1, true, false), -1) << "the free step ignores the cost";
    EXPECT_FLOAT_EQ(table().getScorePlus(), 499.0f);
    EXPECT_EQ(m_statistic.undos, 0u) << "a free step is not counted";
    table().setScore(400.0f, table().getScoreMinus());
    // The free step left the index at 4, so four steps cost 400. A cost equal to the score is
    // still allowed and leaves exactly 0.
    EXPECT_EQ(table().undo(-536870912, false, false), -4);
    EXPECT_FLOAT_EQ(table().getScorePlus(), 0.0f);
    EXPECT_EQ(a->getPile(), &pile(L"T1"));
    EXPECT_EQ(b->getPile(), &pile(L"T2"));
    EXPECT_EQ(table().undo(536870911, false, false), 5) << "redo to the end costs nothing";
}

TEST_F(UndoHistoryTest, UndoOfAGoalMoveChargesOnlyTheUndo)
{
    deal();
    moveCard(a, L"Z1");
    // The goal move has to be scored before its snapshot is taken, so that the snapshot already
    // counts the goal card.
    table().resolveMove(true);
    table().saveState();
    const float afterGoal = table().getScorePlus();
    ASSERT_EQ(table().getGame().goalCardsScored, 1u);
    EXPECT_EQ(table().undo(-1, false, false), -1);
    EXPECT_EQ(table().getGame().goalCardsScored, 0u);
    // The points earned by the goal move stay; only the penalty is added, and as a negative number
    // it lowers the score.
    EXPECT_FLOAT_EQ(table().getScorePlus(), afterGoal + m_style->undoPenalty);
    EXPECT_EQ(m_style->getStepCount(), 0u) << "the multiplier is reset";
    // Gives the input another update after the undo. A goal step left waiting would be paid here,
    // so the score must stay as it was.
    input().update(5.0f, 5.0f, D3DXVECTOR2(0, 0));
    EXPECT_FLOAT_EQ(table().getScorePlus(), afterGoal + m_style->undoPenalty) << "the next judgement pays nothing";
}

TEST_F(UndoHistoryTest, EndedGameRefusesUndo)
{
    deal();
    // Gives undo a step it could take; without it the 0 below would prove nothing about the ended
    // game.
    move(a, L"T2");
    for (std::int8_t status : {std::int8_t(1), std::int8_t(-1)}) {
        table().setGameStatus(status);
        EXPECT_EQ(table().undo(-1, false, false), 0) << int(status);
        // The free step skips the cost but not this refusal.
        EXPECT_EQ(table().undo(-1, true, false), 0) << int(status);
        EXPECT_EQ(a->getPile(), &pile(L"T2"));
    }
}

TEST_F(UndoHistoryTest, BoughtCardLeavesWithUndoAndReturnsWithRedo)
{
    deal();
    move(a, L"T2");                              // snapshot 1
    Karte *wild = table().addWildcard(0, 3);     // bought: on W
    ASSERT_NE(wild, nullptr);
    table().saveState();                         // snapshot 2: the card's first
    moveCard(wild, L"T1");                       // covered at once, so it stays
    move(b, L"T1");                              // snapshot 3
    move(a, L"T1");                              // snapshot 4
    ASSERT_EQ(table().getHistoryIndex(), 4);

    // From index 4 three steps back lead to snapshot 1, one before the first snapshot that knows
    // the bought card.
    EXPECT_EQ(table().undo(-3, false, false), -3);
    EXPECT_EQ(std::count(table().getCards().begin(), table().getCards().end(), wild), 0) << "the card left the table";
    EXPECT_EQ(slotsHolding(wild), 0);

    EXPECT_EQ(table().undo(1, false, false), 1);
    // The table must bring back the same card object, because the test looks for the old pointer.
    ASSERT_EQ(std::count(table().getCards().begin(), table().getCards().end(), wild), 1);
    EXPECT_EQ(wild->getPile(), &pile(L"W")) << "the card takes its state at the snapshot the table returned to";
    EXPECT_EQ(slotsHolding(wild), 1);

    EXPECT_EQ(table().undo(1, false, false), 1);
    EXPECT_EQ(wild->getPile(), &pile(L"T1"));
    // At snapshot 3 the bought card lies on T1 with b on top of it.
    EXPECT_EQ(pile(L"T1").getCards(true, true), (std::vector<Karte *>{wild, b}));
}

TEST_F(UndoHistoryTest, SnapshotsMoveTogether)
{
    deal();
    move(a, L"T2");
    move(a, L"T1");
    // Three entries: the deal and two moves.
    const std::size_t size = table().getHistorySize();
    for (const Karte *card : table().getCards())
        EXPECT_EQ(card->getHistorySize(), size);
    for (const Kartenstapel *p : table().getPiles())
        EXPECT_EQ(p->getHistorySize(), size);
    // Cards and piles each keep a history of their own. If one index fell behind, the table would
    // mix positions from different moments, so all must reach 0 together.
    EXPECT_EQ(table().undo(-2, false, false), -2);
    for (const Karte *card : table().getCards())
        EXPECT_EQ(card->getHistoryIndex(), 0);
    for (const Kartenstapel *p : table().getPiles())
        EXPECT_EQ(p->getHistoryIndex(), 0);
}
