// The win finder on a small FreeCell of twenty cards (ace to five of each
// suit, four columns of five, one cell): the search wins deals the way a
// recorded game replays them, gives the same game each time, finds nothing
// within too small a budget, and a won game with a detour comes back shorter
// and still wins.
#include "../MouseFixture.h"

#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/WinFinder.h"
#include "game/cardtable/rules/MoveCandidate.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::wstring smallFreeCell()
{
    const std::wstring all = LR"("|C1|" "|T1|" "|T2|" "|T3|" "|T4|")";
    const std::wstring targets = all + LR"( "|F1|" "|F2|" "|F3|" "|F4|")";
    auto pile = [&](const std::wstring &name, const std::wstring &rest) {
        return L"<STAPEL NAME=\"" + name + L"\" " + rest + L"><QUELLSTAPEL>" + all + L"</QUELLSTAPEL><ZIELSTAPEL>" +
               targets + L"</ZIELSTAPEL></STAPEL>";
    };
    std::wstring text = LR"(<SPIEL NAME="SMALL" KARTEN_WERT="k5" ANZAHL_KARTEN="20">)"
                        LR"(<KARTEN_FILE FILE="data\Level\Vorlagen.def"/>)";
    text += pile(L"C1", LR"(VORLAGE="CELL" POSITION_REL="0 0")");
    for (int i = 1; i <= 4; ++i)
        text += pile(L"F" + std::to_wstring(i),
                     LR"(VORLAGE="FOUNDATION" POSITION_REL=")" + std::to_wstring(i + 1) + LR"( 0")");
    for (int i = 1; i <= 4; ++i)
        text += pile(L"T" + std::to_wstring(i),
                     LR"(VORLAGE="COLUMN" ACCEPT_KARTEN_WERT_LEER="ALLES" INIT_KARTEN_SICHTBAR="5" POSITION_REL=")" +
                         std::to_wstring(i - 1) + LR"( 1.2")");
    return text + L"</SPIEL>";
}

// A small garden of 24 cards (ace to six): four columns of five built down
// regardless of suit, one card at a time, any card into a space, and four
// cells of one card each that play anywhere and take nothing.
std::wstring smallGarden()
{
    const std::wstring columns = LR"("|T1|" "|T2|" "|T3|" "|T4|")";
    const std::wstring sources = LR"("|R1|" "|R2|" "|R3|" "|R4|" )" + columns;
    const std::wstring targets = LR"("|F1|" "|F2|" "|F3|" "|F4|" )" + columns;
    auto pile = [&](const std::wstring &name, const std::wstring &rest, bool takes, bool gives) {
        std::wstring text = L"<STAPEL NAME=\"" + name + L"\" " + rest + L">";
        if (takes)
            text += L"<QUELLSTAPEL>" + sources + L"</QUELLSTAPEL>";
        if (gives)
            text += L"<ZIELSTAPEL>" + targets + L"</ZIELSTAPEL>";
        return text + L"</STAPEL>";
    };
    std::wstring text = LR"(<SPIEL NAME="SMALL_GARDEN" KARTEN_WERT="k6" ANZAHL_KARTEN="24">)"
                        LR"(<KARTEN_FILE FILE="data\Level\Vorlagen.def"/>)";
    for (int i = 1; i <= 4; ++i)
        text += pile(L"R" + std::to_wstring(i),
                     LR"(VORLAGE="CELL" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_WERT="NICHTS" )"
                     LR"(ACCEPT_KARTEN_FARBE_LEER="NICHTS" ACCEPT_KARTEN_WERT_LEER="NICHTS" INIT_KARTEN_SICHTBAR="1" )"
                     LR"(POSITION_REL=")" + std::to_wstring(i - 1) + LR"( 0")",
                     false, true);
    for (int i = 1; i <= 4; ++i)
        text += pile(L"F" + std::to_wstring(i),
                     LR"(VORLAGE="FOUNDATION" POSITION_REL=")" + std::to_wstring(i - 1) + LR"( 1.2")", true, false);
    for (int i = 1; i <= 4; ++i)
        text += pile(L"T" + std::to_wstring(i),
                     LR"(VORLAGE="COLUMN" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES" )"
                     LR"(MOVE_STAPEL_MAX_SIZE="0" INIT_KARTEN_SICHTBAR="5" POSITION_REL=")" + std::to_wstring(i - 1) +
                         LR"( 2.4")",
                     true, true);
    return text + L"</SPIEL>";
}

// A Yukon of three decks of ace to seven (84 cards): eight columns with
// none to seven cards face down under seven face up, built down in alternate
// colours, any face-up card moving with the cards above it, any card into a
// space, twelve foundations.
std::wstring smallYukon()
{
    const std::wstring columns = LR"("|T1|" "|T2|" "|T3|" "|T4|" "|T5|" "|T6|" "|T7|" "|T8|")";
    std::wstring goals;
    for (int i = 1; i <= 12; ++i)
        goals += L"\"|F" + std::to_wstring(i) + L"|\" ";
    std::wstring text = LR"(<SPIEL NAME="SMALL_YUKON" KARTEN_WERT="k7" ANZAHL_KARTEN="84">)"
                        LR"(<KARTEN_FILE FILE="data\Level\Vorlagen.def"/>)";
    for (int i = 1; i <= 12; ++i)
        text += L"<STAPEL NAME=\"F" + std::to_wstring(i) + LR"(" VORLAGE="FOUNDATION" POSITION_REL=")" +
                std::to_wstring(i - 1) + LR"( 0"><QUELLSTAPEL>)" + columns + L"</QUELLSTAPEL></STAPEL>";
    for (int i = 0; i < 8; ++i)
        text += L"<STAPEL NAME=\"T" + std::to_wstring(i + 1) +
                LR"(" VORLAGE="COLUMN" MOVE_STAPEL_CHECK="0" ACCEPT_STAPEL_CHECK="0" ACCEPT_KARTEN_WERT_LEER="ALLES" )"
                LR"(INIT_KARTEN_VERDECKT=")" + std::to_wstring(i) + LR"(" INIT_KARTEN_SICHTBAR="7" POSITION_REL=")" +
                std::to_wstring(i) + LR"( 1.2"><QUELLSTAPEL>)" + columns + L"</QUELLSTAPEL><ZIELSTAPEL>" + goals +
                columns + L"</ZIELSTAPEL></STAPEL>";
    return text + L"</SPIEL>";
}

// A small Mrs. Mop of two decks of the two black suits (52 cards): seven
// face-up columns of seven or eight built down regardless of suit, runs in
// suit moving on, any card into a space, a whole suit from king to ace off
// to one of four foundations.
std::wstring smallMop()
{
    const std::wstring columns = LR"("|T1|" "|T2|" "|T3|" "|T4|" "|T5|" "|T6|" "|T7|")";
    std::wstring text = LR"(<SPIEL NAME="SMALL_MOP" KARTEN_FARBE="SCHWARZ" ANZAHL_KARTEN="52">)"
                        LR"(<KARTEN_FILE FILE="data\Level\Vorlagen.def"/>)";
    for (int i = 1; i <= 4; ++i)
        text += L"<STAPEL NAME=\"G" + std::to_wstring(i) +
                LR"(" VORLAGE="FOUNDATION" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_WERT="NICHTS" )"
                LR"(ACCEPT_KARTEN_WERT_LEER="STAPEL_MINUS" ACCEPT_STAPEL_SIZE="13" MIN_ACCEPT_STAPEL_SIZE="13" )"
                LR"(ACCEPT_STAPEL_CHECK="0" CAN_MOVE_STAPEL="0" POSITION_REL=")" + std::to_wstring(i - 1) +
                LR"( 0"><QUELLSTAPEL>)" + columns + L"</QUELLSTAPEL></STAPEL>";
    for (int i = 0; i < 7; ++i)
        text += L"<STAPEL NAME=\"T" + std::to_wstring(i + 1) +
                LR"(" VORLAGE="COLUMN" ACCEPT_KARTEN_FARBE="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES" )"
                LR"(MOVE_STAPEL_FARBE="VORHERIGE" INIT_KARTEN_SICHTBAR=")" + std::to_wstring(i < 3 ? 8 : 7) +
                LR"(" POSITION_REL=")" + std::to_wstring(i) + LR"( 1.2"><QUELLSTAPEL>)" + columns +
                LR"(</QUELLSTAPEL><ZIELSTAPEL>"|G1|" "|G2|" "|G3|" "|G4|" )" + columns + L"</ZIELSTAPEL></STAPEL>";
    return text + L"</SPIEL>";
}

// A small thieves' game of two decks of ace to eight (64 cards): `count`
// columns of `dealt` cards face up built down in suit, one card at a time,
// any card into a space; the other cards dealt one at a time to a waste in
// one pass; eight foundations.
std::wstring smallThieves(int count = 7, int dealt = 5)
{
    std::wstring columns;
    for (int i = 1; i <= count; ++i)
        columns += L"\"|T" + std::to_wstring(i) + L"|\" ";
    std::wstring goals;
    for (int i = 1; i <= 8; ++i)
        goals += L"\"|F" + std::to_wstring(i) + L"|\" ";
    std::wstring text = LR"(<SPIEL NAME="SMALL_THIEVES" KARTEN_WERT="k8" ANZAHL_KARTEN="64">)"
                        LR"(<KARTEN_FILE FILE="data\Level\Vorlagen.def"/>)"
                        LR"(<STAPEL NAME="STOCK" VORLAGE="STOCK" POSITION_REL="0 0" INIT_KARTEN_VERDECKT=")" +
                        std::to_wstring(64 - count * dealt) + LR"(">)"
                        L"<ZIELSTAPEL>\"|WASTE|\"</ZIELSTAPEL><VERKN\u00dcPFT>\"|WASTE|\"</VERKN\u00dcPFT></STAPEL>"
                        LR"(<STAPEL NAME="WASTE" VORLAGE="WASTE" POSITION_REL="1.5 0">)"
                        LR"(<QUELLSTAPEL>"|STOCK|"</QUELLSTAPEL><ZIELSTAPEL>)" + goals + columns +
                        L"</ZIELSTAPEL></STAPEL>";
    for (int i = 1; i <= 8; ++i)
        text += L"<STAPEL NAME=\"F" + std::to_wstring(i) + LR"(" VORLAGE="FOUNDATION" POSITION_REL=")" +
                std::to_wstring(i - 1) + LR"( 1.2"><QUELLSTAPEL>"|WASTE|" )" + columns + L"</QUELLSTAPEL></STAPEL>";
    for (int i = 1; i <= count; ++i)
        text += L"<STAPEL NAME=\"T" + std::to_wstring(i) +
                LR"(" VORLAGE="COLUMN" ACCEPT_KARTEN_FARBE="VORHERIGE" ACCEPT_KARTEN_WERT_LEER="ALLES" )"
                LR"(MOVE_STAPEL_FARBE="VORHERIGE" MOVE_STAPEL_MAX_SIZE="0" INIT_KARTEN_SICHTBAR=")" +
                std::to_wstring(dealt) + LR"(" POSITION_REL=")" +
                std::to_wstring(i - 1) + LR"( 2.4"><QUELLSTAPEL>"|WASTE|" )" + columns + L"</QUELLSTAPEL><ZIELSTAPEL>" +
                goals + columns + L"</ZIELSTAPEL></STAPEL>";
    return text + L"</SPIEL>";
}

// One suit of ace to seven: the ace under a run of seven to two on the first
// of six columns built down in suit, one card at a time, any card into a
// space; the other five columns empty. The run has to leave the column, and
// four free columns around the one it goes to hold it twice over.
std::wstring aceUnderARun()
{
    std::wstring columns;
    for (int i = 1; i <= 6; ++i)
        columns += L"\"|T" + std::to_wstring(i) + L"|\" ";
    std::wstring text = LR"(<SPIEL NAME="ACE_UNDER_A_RUN" ANZAHL_KARTEN="7" KARTEN_FARBE="HERZ" KARTEN_WERT="k7">)"
                        LR"(<STAPEL NAME="F" STAPELTYP="BASIS" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="VORHERIGE" )"
                        LR"(ACCEPT_KARTEN_WERT="VORHERIGE_PLUS" ACCEPT_KARTEN_WERT_LEER="ASS" CAN_MOVE_STAPEL="0" )"
                        LR"(POSITION_REL="0 0"><ANORDNUNG NAME="A" DELTA_VISIBLE="0 0" DELTA_INVISIBLE="0 0" )"
                        LR"(DELTA_SELECT="0 0"/><QUELLSTAPEL>)" + columns + L"</QUELLSTAPEL></STAPEL>";
    const wchar_t *values[] = {L"ASS", L"7", L"6", L"5", L"4", L"3", L"2"};
    for (int i = 1; i <= 6; ++i) {
        std::wstring wishes;
        for (int at = 0; i == 1 && at < 7; ++at)
            wishes += L"<WUNSCH POSITION=\"" + std::to_wstring(at) + L"\" WERT=\"" + values[at] + L"\"/>";
        text += L"<STAPEL NAME=\"T" + std::to_wstring(i) + LR"(" STAPELTYP="TABLEAU" INIT_KARTEN_SICHTBAR=")" +
                (i == 1 ? L"7" : L"0") +
                LR"(" MOVE_STAPEL_MAX_SIZE="0" ACCEPT_KARTEN_FARBE="VORHERIGE" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS" )"
                LR"(ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES" POSITION_REL=")" +
                std::to_wstring(i - 1) + LR"( 1.2"><ANORDNUNG NAME="A" DELTA_VISIBLE="0 0.3"><WUENSCHE>)" + wishes +
                L"</WUENSCHE></ANORDNUNG><QUELLSTAPEL>" + columns + L"</QUELLSTAPEL><ZIELSTAPEL>\"|F|\" " + columns +
                L"</ZIELSTAPEL></STAPEL>";
    }
    return text + L"</SPIEL>";
}

} // namespace

class WinFinder : public MouseTest {
protected:
    std::function<void()> dealer(const std::wstring &number, const std::wstring &definition = smallFreeCell())
    {
        return [this, number, definition] {
            table().reset();
            loadText(definition);
            table().startGame(&m_camera, number, true, {}, {}, 0.0f);
        };
    }

    // Whether the actions replay from the deal to a win through the mouse.
    bool wins(const std::wstring &number, const std::vector<std::string> &actions,
              const std::wstring &definition = smallFreeCell())
    {
        dealer(number, definition)();
        std::istringstream script(Solitaire::playLines(actions));
        std::string output, error;
        const bool replayed = Solitaire::runTableScript(script, table(), *m_mouse, output, error);
        m_mouse->settle();
        return replayed && table().getGameStatus() == 1;
    }

    // The table after the actions from the deal, and the actions it lists.
    std::string textAfter(const std::wstring &number, const std::vector<std::string> &actions)
    {
        dealer(number)();
        std::istringstream script(Solitaire::playLines(actions));
        std::string output, error;
        EXPECT_TRUE(Solitaire::runTableScript(script, table(), *m_mouse, output, error)) << error;
        return Solitaire::tableText(table());
    }
    std::vector<std::string> textsAfter(const std::wstring &number, const std::vector<std::string> &actions)
    {
        textAfter(number, actions);
        std::vector<std::string> texts;
        for (const Solitaire::MoveCandidate &action : Solitaire::listActions(table()))
            texts.push_back(Solitaire::candidateText(action));
        return texts;
    }
    static std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string> &then)
    {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    }

    // The deal's family weights, once the search with the `other` weights
    // found no win within `otherBudget` steps and the family's found one
    // within `familyBudget` that replays to a win.
    Solitaire::ProgressWeights familyWinsAlone(const std::wstring &number, const std::wstring &definition,
                                               const Solitaire::ProgressWeights &other, std::int64_t otherBudget,
                                               std::int64_t familyBudget)
    {
        dealer(number, definition)();
        const Solitaire::ProgressWeights family = Solitaire::progressWeightsOf(table());
        Solitaire::WinSearchLimits limits;
        limits.nodeBudget = otherBudget;
        limits.weights = other;
        EXPECT_TRUE(Solitaire::searchWin(table(), *m_mouse, limits).actions.empty()) << narrow(number);

        dealer(number, definition)();
        limits.nodeBudget = familyBudget;
        limits.weights = family;
        const Solitaire::WinSearchResult found = Solitaire::searchWin(table(), *m_mouse, limits);
        EXPECT_FALSE(found.actions.empty()) << narrow(number);
        EXPECT_TRUE(wins(number, found.actions, definition)) << narrow(number);
        return family;
    }

    Solitaire::WinSearchResult search(const std::wstring &number, std::int64_t budget)
    {
        dealer(number)();
        Solitaire::WinSearchLimits limits;
        limits.nodeBudget = budget;
        return Solitaire::searchWin(table(), *m_mouse, limits);
    }
};

TEST_F(WinFinder, SearchWinsSmallDealsAndGivesTheSameGameEachTime)
{
    for (const wchar_t *number : {L"2", L"6", L"7"}) {
        const Solitaire::WinSearchResult first = search(number, 20000);
        ASSERT_FALSE(first.actions.empty()) << narrow(number) << " after " << first.nodes << " steps";
        EXPECT_LE(first.nodes, 20000);
        EXPECT_TRUE(wins(number, first.actions)) << narrow(number);
        EXPECT_EQ(search(number, 20000).actions, first.actions) << narrow(number);
    }
}

TEST_F(WinFinder, TooSmallABudgetFindsNothingAndLeavesTheLossTestAsItWas)
{
    const Solitaire::WinSearchResult result = search(L"1", 3);
    EXPECT_TRUE(result.actions.empty());
    EXPECT_LE(result.nodes, 3);
    // The search counts a move left for the table's judgement; the game's
    // own count is back once it ends (every column's top fits the cell).
    dealer(L"1")();
    EXPECT_GE(table().countCandidateMoves(), 4);
}

TEST_F(WinFinder, ShortensAWinWithADetourAndTheShorterGameStillWins)
{
    const Solitaire::WinSearchResult found = search(L"2", 20000);
    ASSERT_FALSE(found.actions.empty());

    // A detour on the way: two actions that lead back to the table they
    // started from, at the first table of the game that has such a pair.
    std::vector<std::string> longer;
    for (std::size_t at = 0; at < found.actions.size() && longer.empty(); ++at) {
        const std::vector<std::string> before(found.actions.begin(), found.actions.begin() + at);
        const std::vector<std::string> after(found.actions.begin() + at, found.actions.end());
        for (const std::string &there : textsAfter(L"2", before))
            for (const std::string &back : textsAfter(L"2", with(before, {there})))
                if (longer.empty() && textAfter(L"2", with(before, {there, back})) == textAfter(L"2", before))
                    longer = with(before, with({there, back}, after));
    }
    ASSERT_FALSE(longer.empty());
    ASSERT_TRUE(wins(L"2", longer));

    const std::vector<std::string> shorter = Solitaire::shortenWin(table(), *m_mouse, dealer(L"2"), longer);
    EXPECT_LE(shorter.size(), found.actions.size());
    EXPECT_TRUE(wins(L"2", shorter));
    EXPECT_EQ(Solitaire::shortenWin(table(), *m_mouse, dealer(L"2"), longer), shorter);

    // A game that does not replay comes back as it was.
    const std::vector<std::string> broken = {"move Ah T9 -> F1"};
    EXPECT_EQ(Solitaire::shortenWin(table(), *m_mouse, dealer(L"2"), broken), broken);
}

TEST_F(WinFinder, FindWinReportsOnlyAGameThatReplaysToAWin)
{
    Solitaire::WinSearchLimits limits;
    limits.nodeBudget = 20000;
    const Solitaire::WinSearchResult result = Solitaire::findWin(table(), *m_mouse, dealer(L"3"), limits);
    ASSERT_TRUE(result.won) << result.failure;
    EXPECT_GE(result.foundActions, static_cast<std::int64_t>(result.actions.size()));
    EXPECT_TRUE(wins(L"3", result.actions));
}

// Where cards move one at a time, a card lying above a lower one is work
// still to do: the measure of that family counts it, and the search finds
// wins of deals that the measure without it misses within ten times the
// steps.
TEST_F(WinFinder, OneCardAtATimeTheMeasureCountsCardsAboveLowerOnes)
{
    Solitaire::ProgressWeights other;
    other.blocked = 0;
    for (const wchar_t *number : {L"3", L"6", L"29"}) {
        const Solitaire::ProgressWeights family = familyWinsAlone(number, smallGarden(), other, 3000, 300);
        EXPECT_GT(family.blocked, 0);
    }
}

// Where any face-up card moves with the cards above it, how cards lie on
// each other tells little: that family's measure counts the cards face down
// and out of order, and on level ground the search goes breadth first. On a
// three-deck Yukon it wins a deal within 300 steps that the measure of the
// building families misses within five times as many.
TEST_F(WinFinder, AnyGroupMovingTheSearchGoesBreadthFirstOnLevelGround)
{
    EXPECT_TRUE(familyWinsAlone(L"3", smallYukon(), Solitaire::ProgressWeights{}, 1500, 300).breadthFirst);
}

// Where cards build regardless of suit but runs move on only in suit, only
// a card that moves on with the card below counts as built, cards out of
// order count against, a space is worth much and level ground is searched
// breadth first: on a small Mrs. Mop the search wins a deal within 500 steps
// that the measure of the other building families misses within five times
// as many.
TEST_F(WinFinder, RunsMovingInSuitOnlyTheMeasureCountsRunsThatMoveOn)
{
    const Solitaire::ProgressWeights family = familyWinsAlone(L"31", smallMop(), Solitaire::ProgressWeights{}, 2500, 500);
    EXPECT_EQ(family.built, 0);
    EXPECT_TRUE(family.breadthFirst);
}

// Where cards move one at a time, build in suit and a stock is dealt to a
// waste, a run in suit counts as one card and the waste counts nothing: on
// a small thieves' game the search wins a deal within 400 steps that the
// measure counting every card, the waste's too, misses within 3 000.
TEST_F(WinFinder, OneCardAtATimeInSuitRunsCountAsOneAndTheWasteAsNothing)
{
    Solitaire::ProgressWeights other;
    other.built = 0;
    other.empty = 10;
    other.blocked = 10;
    other.wasteBlocked = 10;
    const Solitaire::ProgressWeights family = familyWinsAlone(L"29", smallThieves(), other, 3000, 400);
    EXPECT_TRUE(family.runsAsUnits);
    EXPECT_EQ(family.wasteBlocked, 0);
}

// Where cards move one at a time, a column's top run moved onto a card that
// takes it or into a space, card by card through the free places, is one
// step of the search: on a small thieves' game of eight short columns it
// wins a deal within 300 steps that takes the search more than 1 000 when
// it has to find every single move, and the won game holds the single
// moves, so it replays through the mouse.
TEST_F(WinFinder, OneCardAtATimeARunMovesThroughSpacesAsOneStep)
{
    const std::wstring definition = smallThieves(8, 4);
    const auto search = [&](bool runMoves, std::int64_t budget) {
        dealer(L"6", definition)();
        Solitaire::WinSearchLimits limits;
        limits.nodeBudget = budget;
        limits.runMoves = runMoves;
        return Solitaire::searchWin(table(), *m_mouse, limits);
    };
    EXPECT_TRUE(search(false, 1000).actions.empty());
    const Solitaire::WinSearchResult found = search(true, 300);
    ASSERT_FALSE(found.actions.empty());
    EXPECT_TRUE(wins(L"6", found.actions, definition));
}

// Where the free columns hold more than a run needs, the run still moves
// through them as one step of the search (its upper part as large as the
// run allows, not as the places allow) and the game is won.
TEST_F(WinFinder, OneCardAtATimeARunMovesThroughMoreSpacesThanItNeeds)
{
    const std::wstring definition = aceUnderARun();
    dealer(L"1", definition)();
    ASSERT_EQ(Solitaire::tableText(table()).find("T1: Ah 7h 6h 5h 4h 3h 2h") != std::string::npos, true)
        << Solitaire::tableText(table());
    Solitaire::WinSearchLimits limits;
    limits.nodeBudget = 50;
    limits.shorten = false;
    const Solitaire::WinSearchResult found = Solitaire::searchWin(table(), *m_mouse, limits);
    ASSERT_FALSE(found.actions.empty());
    EXPECT_TRUE(wins(L"1", found.actions, definition));
}

// Where the stock is dealt to a waste one card at a time, the search in
// stages shares its steps out over the whole stock and chooses at the end
// of each stage which tables deal on: on a small thieves' game it wins a
// deal within the steps the plain search has (1 000) and misses, and it
// gives the same game each time.
TEST_F(WinFinder, InStagesOfTheStockTheSearchWinsWhatThePlainSearchMisses)
{
    const std::wstring definition = smallThieves();
    const auto search = [&](std::size_t beam) {
        dealer(L"1", definition)();
        Solitaire::WinSearchLimits limits;
        limits.nodeBudget = 1000;
        limits.stageBeam = beam;
        return Solitaire::searchWin(table(), *m_mouse, limits);
    };
    EXPECT_TRUE(search(0).actions.empty());
    const Solitaire::WinSearchResult found = search(4);
    ASSERT_FALSE(found.actions.empty());
    EXPECT_TRUE(wins(L"1", found.actions, definition));
    EXPECT_EQ(search(4).actions, found.actions);
}

// In stages, every card left on the waste counts much against a table, not
// only those above lower cards: the tables of a stage have dealt the same
// cards, and each card they left there has to come off again, last dealt
// first. On a small thieves' game the search wins a deal within 1 000 steps
// that the measure counting only the waste's cards above lower ones misses.
TEST_F(WinFinder, InStagesEveryCardLeftOnTheWasteCountsAgainstTheTable)
{
    const std::wstring definition = smallThieves();
    const auto search = [&](const std::optional<Solitaire::ProgressWeights> &weights) {
        dealer(L"6", definition)();
        Solitaire::WinSearchLimits limits;
        limits.nodeBudget = 1000;
        limits.stageBeam = 4;
        limits.weights = weights;
        return Solitaire::searchWin(table(), *m_mouse, limits);
    };
    dealer(L"6", definition)();
    Solitaire::ProgressWeights aboveLowerOnly = Solitaire::progressWeightsOf(table());
    aboveLowerOnly.wasteBlocked = 3;
    aboveLowerOnly.waste = 0;
    EXPECT_TRUE(search(aboveLowerOnly).actions.empty());
    const Solitaire::WinSearchResult found = search(std::nullopt);
    ASSERT_FALSE(found.actions.empty());
    EXPECT_TRUE(wins(L"6", found.actions, definition));
}
