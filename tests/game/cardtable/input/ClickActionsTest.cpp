/*
 * Builds small tables from inline definitions and calls clickCard and clickPile on them directly,
 * without any mouse. Each test puts cards on named piles with a chosen face state, then checks
 * which pile holds them, which way they face and how many refills remain. Cards are put bottom
 * first, so the last one put on a pile is the one on top. Auto-fill and dealing delays run inside
 * the input's update, so those tests pass time by hand.
 */
#include "../PlayFixture.h"

#include "game/cardtable/input/ClickActions.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Style.h"

using namespace Solitaire;

namespace {

// A stock S dealing onto two tableau piles, refilled from the waste W.
constexpr const wchar_t *kStockTable = LR"(<SPIEL>
    <STAPEL NAME="S" CLICK_ON_VERDECKT="AUFDECKEN MOVE_VERKN_STAPEL" CLICK_ON_LEER="HOLEN_VERKN_ALLE STAPEL_VERDECKEN HOLEN_xMULT"
            REST_COUNT_HOLEN="1"><VERKNÜPFT> "|W|" </VERKNÜPFT><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="W" CLICK_ON_VERDECKT="0"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="T1"><ANORDNUNG NAME="A"/></STAPEL>
</SPIEL>)";

class ClickActionsTest : public PlayTest {};

} // namespace

TEST_F(ClickActionsTest, FaceDownClickRefusesCoveredAndLockedCards)
{
    loadTable();
    Karte *covered = put(L"T1", FARBE_PIK, 1, false);
    put(L"T1", FARBE_PIK, 2, false);
    Karte *locked = put(L"T2", FARBE_PIK, 3, false);
    // This card lies alone on T2, so only the lock can be the reason for the refusal.
    locked->setLockNow({1, 0, 0, 0});
    EXPECT_FALSE(clickCard(table(), pile(L"T1"), covered));
    EXPECT_FALSE(covered->isFaceUp());
    EXPECT_FALSE(clickCard(table(), pile(L"T2"), locked));
    EXPECT_FALSE(locked->isFaceUp());
    EXPECT_FALSE(clickCard(table(), pile(L"T1"), nullptr));
    Karte *top = pile(L"T1").getTopCards().front();
    // The same pile that refused its covered card takes the click on its top card.
    EXPECT_TRUE(clickCard(table(), pile(L"T1"), top));
    EXPECT_TRUE(top->isFaceUp());
    EXPECT_FALSE(clickCard(table(), pile(L"T1"), top)) << "a face-up card has no click";
}

TEST_F(ClickActionsTest, StockDealsToItsLinkedPileAndRefillsWithinItsLimit)
{
    loadTable(kStockTable);
    ASSERT_EQ(pile(L"S").clickOnHidden, COV_AUFDECKEN | COV_MOVE_VERKN_STAPEL);
    ASSERT_EQ(pile(L"S").linkedPiles, std::vector<std::wstring>{L"W"});
    Karte *first = put(L"S", FARBE_HERZ, 1, false);
    Karte *second = put(L"S", FARBE_HERZ, 2, false);
    // One click runs both flags: the card is turned up and moved to W, with a single MOVE sound.
    EXPECT_TRUE(clickCard(table(), pile(L"S"), second));
    EXPECT_EQ(second->getPile(), &pile(L"W"));
    EXPECT_TRUE(second->isFaceUp());
    EXPECT_EQ(cueCount(m_style->getSoundName(L"MOVE")), 1);
    EXPECT_TRUE(clickCard(table(), pile(L"S"), first));
    EXPECT_EQ(pile(L"S").countCards(), 0u);
    // The list runs from bottom to top; second was dealt first and so lies undermost.
    EXPECT_EQ(pile(L"W").getCards(true, true), (std::vector<Karte *>{second, first}));

    // One refill: the waste comes back face down, in stock order.
    EXPECT_TRUE(clickPile(table(), pile(L"S")));
    // The refill turns {second, first} around, so second is on top and is dealt first again.
    EXPECT_EQ(pile(L"S").getCards(true, true), (std::vector<Karte *>{first, second}));
    EXPECT_FALSE(first->isFaceUp());
    EXPECT_EQ(pile(L"S").restCount, 0);

    // The limit holds for every later click.
    EXPECT_TRUE(clickCard(table(), pile(L"S"), second));
    EXPECT_TRUE(clickCard(table(), pile(L"S"), first));
    // Repeated so that a counter falling below 0 on a refused click would show up.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(clickPile(table(), pile(L"S"))) << "click " << i;
        EXPECT_EQ(pile(L"S").restCount, 0) << "click " << i;
        EXPECT_EQ(pile(L"W").countCards(), 2u) << "click " << i;
    }
    EXPECT_FALSE(clickPile(table(), pile(L"T1"))) << "no CLICK_ON_LEER";
}

TEST_F(ClickActionsTest, AutoFillFillsAnEmptyPileInTheNextFrame)
{
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="R" AUTO_FILL="1" AUTO_FILL_MAKE_VISIBLE="1" CLICK_ON_VERDECKT="0">
            <AUTO_FILL> "|E|" </AUTO_FILL><ANORDNUNG NAME="A"/></STAPEL>
        <STAPEL NAME="E"><ANORDNUNG NAME="A"/></STAPEL>
    </SPIEL>)");
    ASSERT_TRUE(pile(L"R").autoFill);
    Karte *lower = put(L"R", FARBE_KARO, 1, false);
    Karte *upper = put(L"R", FARBE_KARO, 2, false);
    // The fill happens in update, not when the cards are put, and one frame moves one card.
    input().update(0.1f, 0.1f, D3DXVECTOR2(0, 0));
    EXPECT_EQ(pile(L"E").getCards(true, true), std::vector<Karte *>{upper});
    EXPECT_TRUE(upper->isFaceUp());
    EXPECT_FALSE(lower->isFaceUp()) << "CLICK_ON_VERDECKT 0 turns nothing by itself";
    // E now holds upper and no longer counts as empty, so lower stays on R.
    input().update(0.1f, 0.1f, D3DXVECTOR2(0, 0));
    EXPECT_EQ(pile(L"R").countCards(), 1u) << "the filled pile takes no more";
}

// A stock dealing one card to each of two piles: the second card sets off a
// wait step later and cannot be picked before it has landed.
TEST_F(ClickActionsTest, DealtCardsWaitUnselectableForTheirTurn)
{
    auto *style = new Style(L"WAITING");
    // The first card is free after 0.25 and the second after 0.25 + 0.5 = 0.75. The updates below
    // stop at 0.3, between the two, and at 0.8, past both.
    style->aufdeckenWaitTimer = 0.5f;
    style->aufdeckenWaitTimer2 = 0.25f;
    StyleManager::getInstance().addStyle(style);
    // Gives up the test's own reference; the later setStyle relies on the manager holding one
    // since addStyle.
    style->release();
    StyleManager::getInstance().setStyle(style);
    loadTable(LR"(<SPIEL>
        <STAPEL NAME="S" CLICK_ON_VERDECKT="MOVE_VERKN_STAPEL"><VERKNÜPFT> "|T1|" "|T2|" </VERKNÜPFT><ANORDNUNG NAME="A"/></STAPEL>
        <STAPEL NAME="T1"><ANORDNUNG NAME="A"/></STAPEL>
        <STAPEL NAME="T2"><ANORDNUNG NAME="A"/></STAPEL>
    </SPIEL>)");
    // The names follow the order of dealing, not of putting: first is on top and goes to T1,
    // second follows to T2 on the same click.
    Karte *second = put(L"S", FARBE_PIK, 1, false);
    Karte *first = put(L"S", FARBE_PIK, 2, false);
    ASSERT_TRUE(clickCard(table(), pile(L"S"), first));
    ASSERT_EQ(second->getPile(), &pile(L"T2"));
    EXPECT_FALSE(first->isSelectable()) << "the first card waits for the second wait timer";
    EXPECT_FALSE(second->isSelectable());
    input().update(0.3f, 0.3f, D3DXVECTOR2(0, 0));
    EXPECT_TRUE(first->isSelectable());
    EXPECT_FALSE(second->isSelectable());
    input().update(0.5f, 0.5f, D3DXVECTOR2(0, 0));
    EXPECT_TRUE(second->isSelectable());
}
