/*
 * Checks how listed moves are applied to a small table: single steps through applyCandidate, the
 * win test isTableWon and repeated play by playGreedy. The fixture loads a six-pile layout from
 * text, the tests lay cards with put, and findCandidateMoves fills the list that moves are picked
 * from. Results are compared as printed text, where square brackets mark a face-down card. Card
 * values count from zero, so 0 prints as the ace and 9 as the ten.
 */
#include "../CardTableFixture.h"
#include "../MoveTestSupport.h"

#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TablePrinter.h"

using namespace Solitaire;
using namespace movetest;

namespace {

// Three alternating tableau piles that take a king when empty, two goal piles
// building up by suit from the ace, and a stock whose empty click shuffles.
const wchar_t *const kTable = LR"(<SPIEL>
  <STAPEL_VORLAGE NAME="TAB" STAPELTYP="TABLEAU" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS"
    ACCEPT_KARTEN_WERT_LEER="KÖNIG" MOVE_STAPEL_FARBE="ALLE_WECHSEL" MOVE_STAPEL_WERT="VORHERIGE_MINUS"/>
  <STAPEL_VORLAGE NAME="GOAL" STAPELTYP="BASIS" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="VORHERIGE"
    ACCEPT_KARTEN_WERT="VORHERIGE_PLUS" ACCEPT_KARTEN_WERT_LEER="ASS" ACCEPT_STAPEL_SIZE="1"/>
  <STAPEL NAME="T1" VORLAGE="TAB"><ANORDNUNG/></STAPEL>
  <STAPEL NAME="T2" VORLAGE="TAB"><ANORDNUNG/></STAPEL>
  <STAPEL NAME="T3" VORLAGE="TAB"><ANORDNUNG/></STAPEL>
  <STAPEL NAME="G1" VORLAGE="GOAL"><ANORDNUNG/></STAPEL>
  <STAPEL NAME="G2" VORLAGE="GOAL"><ANORDNUNG/></STAPEL>
  <STAPEL NAME="K" STAPELTYP="VORRAT" ACCEPT_KARTEN_FARBE_LEER="NICHTS" CLICK_ON_LEER="STAPEL_MISCHEN"><ANORDNUNG/></STAPEL>
</SPIEL>)";

class MovePlayerTest : public CardTableTest, public TableBuilder {
protected:
    Kartenmanager &builderTable() override { return table(); }

    void SetUp() override
    {
        CardTableTest::SetUp();
        loadText(kTable);
        const std::vector<std::wstring> names = {L"T1", L"T2", L"T3", L"G1", L"G2", L"K"};
        // Every pile gets all six names as source and target, itself included, so these lists
        // exclude no pair and the layout's own rules do the choosing.
        for (Kartenstapel *pile : table().getPiles()) {
            pile->sourcePiles = names;
            pile->targetPiles = names;
        }
    }

    Kartenstapel &pile(const wchar_t *name) { return *table().findPile(name); }

    // The index of the candidate with this text, -1 when it is not listed.
    std::int32_t indexOf(const std::string &text)
    {
        // The list is rebuilt on each call, so the returned index fits the table as it stands and
        // should be used before the next change.
        table().findCandidateMoves();
        const auto &list = table().getCandidates();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (candidateText(list[i]) == text)
                return static_cast<std::int32_t>(i);
        return -1;
    }
};

} // namespace

TEST_F(MovePlayerTest, AppliesMovesAndRevealsAndRefusesTheRest)
{
    put(pile(L"T1"), {{HE, 9, DOWN}, {HE, 7}, {PI, 6}, {KA, 5}}); // [Th] 8h 7s 6d
    put(pile(L"T2"), {{PI, 8}});                                 // 9s
    put(pile(L"T3"), {{KR, 0}});                                 // Ac

    table().findCandidateMoves();
    EXPECT_EQ(candidatesText(table()), "0: move Ac T3 -> G1 (100)\n"
                                       "1: move Ac T3 -> G2 (100)\n"
                                       "2: move 8h+2 T1 -> T2 on 9s (50)\n"
                                       "3: click empty K (10)\n");

    // Each step starts from the table the previous one left, so the order matters: moving 8h+2
    // away bares [Th], the reveal turns it up, and then the black 9s+3 can go onto it. The last
    // click counts as applied although K holds no cards and the text stays the same.
    const struct {
        const char *move;
        bool applies;
        const char *table;
    } steps[] = {
        {"move 8h+2 T1 -> T2 on 9s", true, "T1: [Th]\nT2: 9s 8h 7s 6d\nT3: Ac\nG1:\nG2:\nK:\n"},
        {"reveal [Th] on T1", true, "T1: Th\nT2: 9s 8h 7s 6d\nT3: Ac\nG1:\nG2:\nK:\n"},
        {"move Ac T3 -> G2", true, "T1: Th\nT2: 9s 8h 7s 6d\nT3:\nG1:\nG2: Ac\nK:\n"},
        {"move 9s+3 T2 -> T1 on Th", true, "T1: Th 9s 8h 7s 6d\nT2:\nT3:\nG1:\nG2: Ac\nK:\n"},
        {"click empty K", true, "T1: Th 9s 8h 7s 6d\nT2:\nT3:\nG1:\nG2: Ac\nK:\n"},
    };
    for (const auto &step : steps) {
        const std::int32_t index = indexOf(step.move);
        ASSERT_GE(index, 0) << step.move << " is listed in\n" << candidatesText(table());
        EXPECT_EQ(applyCandidate(table(), index), step.applies) << step.move;
        EXPECT_EQ(tableText(table()), step.table) << step.move;
    }
    for (const Karte *card : table().getCards())
        EXPECT_NE(card->getPile(), nullptr) << cardText(*card) << " lies on a pile";
    // T1 now holds Th 9s 8h 7s 6d, so back() is 6d and size() - 2 gives index 3, the 7s it must
    // report as its one card below.
    const std::vector<Karte *> onT1 = pile(L"T1").getCards(true, true);
    EXPECT_EQ(onT1.back()->getCardsBelow(), std::vector<Karte *>{onT1[onT1.size() - 2]})
        << "the moved run is linked on its new pile";

    EXPECT_FALSE(applyCandidate(table(), 99)) << "an index outside the list";
    EXPECT_FALSE(applyCandidate(table(), -1));
}

TEST_F(MovePlayerTest, AStaleCandidateChangesNothing)
{
    put(pile(L"T1"), {{HE, 0}});
    put(pile(L"T2"), {{KR, 1}});
    table().findCandidateMoves();
    // Taken by value, so the second try does not depend on what happens to the list.
    const MoveCandidate toGoal = table().getCandidates().front();
    ASSERT_EQ(candidateText(toGoal), "move Ah T1 -> G1");
    ASSERT_TRUE(applyCandidate(table(), toGoal));
    const std::string after = tableText(table());
    EXPECT_FALSE(applyCandidate(table(), toGoal)) << "the card has left its source pile";
    EXPECT_EQ(tableText(table()), after);
}

TEST_F(MovePlayerTest, WinTestCountsCardsOutsideGoalPiles)
{
    EXPECT_FALSE(isTableWon(table())) << "a table without cards is not won";
    put(pile(L"G1"), ascending(HE, 3));
    EXPECT_TRUE(isTableWon(table()));
    Karte *loose = put(pile(L"T1"), {{KR, 4}}).front();
    EXPECT_FALSE(isTableWon(table()));
    setKey(&Solitaire::GameKeys::notInGoalCount, 1);
    EXPECT_TRUE(isTableWon(table())) << "ANZ_NOT_IN_GOAL cards may stay outside";
    setKey(&Solitaire::GameKeys::notInGoalCount, 0);
    // The card leaves T1 but still counts: with the allowance back at 0, three of four cards lie
    // in goal piles and that is not a win.
    pile(L"T1").removeCard(loose);
    EXPECT_FALSE(isTableWon(table())) << "a card on no pile is outside the goal piles";
}

TEST_F(MovePlayerTest, GreedyPlayerWinsAPlainTableAndStopsOnACircle)
{
    // The seven moves: Ah and Ac leave T2, 2h leaves T1, [2c] is turned up, then 2c, 3h and 3c
    // follow. Ah lies above Ac, so hearts open G1 and clubs get G2.
    put(pile(L"T1"), {{HE, 2}, {KR, 1, DOWN}, {HE, 1}}); // 3h [2c] 2h
    put(pile(L"T2"), {{KR, 0}, {HE, 0}});                // Ac Ah
    put(pile(L"T3"), {{KR, 2}});                         // 3c
    const GreedyResult won = playGreedy(table());
    EXPECT_TRUE(won.won);
    EXPECT_FALSE(won.capped);
    EXPECT_EQ(won.moves, 7) << "six cards to the goal piles and one reveal";
    EXPECT_EQ(tableText(table()), "T1:\nT2:\nT3:\nG1: Ah 2h 3h\nG2: Ac 2c 3c\nK:\n");

    // A lone king can only wander between the empty tableau piles: no table
    // is left twice by the same move, so the player gives up.
    Kartenmanager::resetInstance();
    // The reset dropped the old table, so the layout and the piles' name lists must be set up
    // again before a card is laid.
    SetUp();
    put(pile(L"T1"), {{KR, 12}});
    const GreedyResult circling = playGreedy(table());
    EXPECT_FALSE(circling.won);
    EXPECT_FALSE(circling.capped);
    EXPECT_EQ(circling.moves, 4) << "out to T2 and back, out to T3 and back: the first table has no untried move";

    // A cap of 0 stops before the first move and is reported as capped, which tells it apart from
    // running out of moves.
    const GreedyResult capped = playGreedy(table(), 0);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.moves, 0);
}
