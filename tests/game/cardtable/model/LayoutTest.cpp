// Pile layout, placing cards on piles and deferred card changes.
#include "../CardTableFixture.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"

using namespace Solitaire;

namespace {

class LayoutTest : public CardTableTest {
protected:
    // A card owned by the table.
    Karte *card(std::int32_t suit = 0, std::int32_t value = 0)
    {
        // The number of cards adopted so far serves as the id, so ids run from 0 upwards without
        // gaps within a test.
        auto *c = new Karte(suit, value, static_cast<std::int32_t>(table().getCards().size()), 0);
        table().adoptCard(c);
        return c;
    }
    // Dereferences the result of the lookup directly, so the name must be one from the loaded
    // definition.
    Kartenstapel &pile(const wchar_t *name) { return *table().findPile(name); }
    // Unit card size and slot scale, so offsets read in layout units.
    void plainUnits(Kartenstapel &p)
    {
        p.cardSize = D3DXVECTOR2(1, 1);
        p.slotScale = D3DXVECTOR2(1, 1);
        // Without jitter the cards lie exactly where the layout puts them, and the tests can
        // compare with fixed numbers.
        p.jitterScale = D3DXVECTOR2(0, 0);
        p.jitterRotation = 0.0f;
    }
};

} // namespace

TEST_F(LayoutTest, StepsDependOnFaceStateMarksAndFillCompression)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="P" MAX_ANZ_FILL_KARTEN="10"><ANORDNUNG NAME="r" DELTA_VISIBLE="0 0.3" DELTA_INVISIBLE="0 0.1"/></STAPEL>
    </SPIEL>)");
    Kartenstapel &p = pile(L"P");
    p.slotScale = D3DXVECTOR2(0.5f, 0.5f);
    Kartenstapel::Anordnung &slot = *p.getRootSlot();
    Karte *down1 = card(), *down2 = card(), *up = card();
    for (Karte *c : {down1, down2, up})
        ASSERT_TRUE(p.addCard(c, nullptr, false, true));
    up->setFaceUp(true, 0.0f, 0.0f);
    // The offset of a card is the sum of the steps of the cards below it, times the slot scale:
    // (0.1 + 0.1) * 0.5. The card's own face does not count.
    EXPECT_FLOAT_EQ(slot.cardOffset(2, 3).y, 0.2f * 0.5f) << "two face-down steps";
    down1->setMark(2, -10.0f);
    // The definition sets no step for marked cards, so the default of 0.2 replaces the 0.1 of the
    // first card.
    EXPECT_FLOAT_EQ(slot.cardOffset(2, 3).y, (0.1f + 0.2f) * 0.5f) << "a marked card steps by DELTA_SELECT";
    down1->setMark(0, -11.0f);
    // Index 5 lies above five steps: two face-down cards, one face-up card with 0.3, and two
    // places without a card that count 0.1 each.
    EXPECT_FLOAT_EQ(slot.cardOffset(5, 5).y, (0.1f * 4 + 0.3f) * 0.5f) << "missing cards count face down";

    const struct {
        std::int32_t maxFill;
        std::size_t cards;
        float factor;
    } cases[] = {{10, 5, 1.0f}, {10, 20, 0.5f}, {-1, 20, 1.0f}, {0, 20, 1.0f}};
    // More cards than the limit shrink the steps by limit / count, 10 / 20 = 0.5. Limits of -1 and
    // 0 switch this off. The card counts may not fall from row to row, because the loop below just
    // adds cards.
    for (const auto &c : cases) {
        p.maxFillCards = c.maxFill;
        while (p.countCards() < c.cards)
            p.addCard(card(), nullptr, false, true);
        // Applies the new limit and count before the offset is read.
        p.layout(0.0f, {});
        EXPECT_FLOAT_EQ(slot.cardOffset(2, 3).y, 0.2f * 0.5f * c.factor)
            << "MAX_ANZ_FILL_KARTEN " << c.maxFill << " with " << c.cards << " cards";
    }
}

TEST_F(LayoutTest, SlotFollowingTwoSlotsIsAnchoredByItsCentreModes)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="P" ROOT_ANORDNUNG="a">
            <ANORDNUNG NAME="a" POSITION="0 10" MAX_CARDS="0"><NEXT> "|c|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="b" POSITION="4 12" MAX_CARDS="0"><NEXT> "|c|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="c"/>
        </STAPEL>
        <STAPEL NAME="Q" ROOT_ANORDNUNG="a">
            <ANORDNUNG NAME="a" POSITION="0 10" MAX_CARDS="0"><NEXT> "|c|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="b" POSITION="4 12" MAX_CARDS="0"><NEXT> "|c|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="c" CENTER_MODE="MIN MIN"/>
        </STAPEL>
    </SPIEL>)");
    // Slot c follows a at 0, 10 and b at 4, 12. By default x is the middle, 2, and y the larger
    // value, 12. MIN MIN takes the smaller value on both axes.
    const struct {
        const wchar_t *pile;
        D3DXVECTOR2 anchor;
    } cases[] = {{L"P", {2, 12}}, {L"Q", {0, 10}}};
    for (const auto &c : cases) {
        Kartenstapel &p = pile(c.pile);
        plainUnits(p);
        const D3DXVECTOR2 a = p.findAnordnung(L"c")->anchor();
        EXPECT_FLOAT_EQ(a.x, c.anchor.x) << c.pile;
        EXPECT_FLOAT_EQ(a.y, c.anchor.y) << c.pile;
    }
}

TEST_F(LayoutTest, SortKeysRiseAlongTheChainAndWhileFlying)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P" RENDER_INDEX="0.5"><ANORDNUNG NAME="r"/></STAPEL></SPIEL>)");
    Kartenstapel &p = pile(L"P");
    plainUnits(p);
    Karte *bottom = card(), *top = card();
    p.addCard(bottom, nullptr, false, true);
    p.addCard(top, nullptr, true, true);
    p.layout(0.0f, {});
    // The pile's render index of 0.5 plus one for each place in the chain, so 1.5 for the first
    // card and 2.5 for the second.
    EXPECT_FLOAT_EQ(bottom->computeSortKey(1), 1.5f);
    EXPECT_FLOAT_EQ(top->computeSortKey(1), 2.5f);
    top->moveTo(D3DXVECTOR2(500, 500), 1.0f, 0.0f);
    top->update(0.0f);
    ASSERT_LT(top->getPositionProgress(), 1.0f);
    const float progress = top->getPositionProgress();
    // The argument is a stamp. Asking again with the same one returns the stored key although the
    // card is now flying, so a changed state needs a new stamp.
    EXPECT_FLOAT_EQ(top->computeSortKey(1), 2.5f) << "computed once per stamp";
    // A flying card gets up to 50 on top of its resting key. The extra shrinks as the card nears
    // its target, so it sinks back into its place.
    EXPECT_FLOAT_EQ(top->computeSortKey(2), 2.5f + (1.0f - progress) * 50.0f);
    top->setLifted(1);
    EXPECT_GT(top->computeSortKey(3), 1000.0f);
    top->setLifted(0);
    p.removeCard(top);
    // Ends the flight as well, so no flying share is left in the last key: 1.5 of the card below
    // plus 1.
    top->setPositionNow(D3DXVECTOR2(500, 500));
    top->linkBelow(bottom);
    ASSERT_EQ(top->getPile(), nullptr);
    EXPECT_FLOAT_EQ(top->computeSortKey(4), 2.5f) << "a card without pile lying on a card draws right above it";
}

// A chain far longer than any dealt pile: each card one above the card it
// lies on, a lifted card above everything at rest however much lies under
// it, and links that loop back end the walk (the card met again counts
// with its last key).
TEST_F(LayoutTest, SortKeysAlongALongChainThroughLiftedCardsAndLoops)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P" RENDER_INDEX="0.5"><ANORDNUNG NAME="r"/></STAPEL></SPIEL>)");
    Kartenstapel &p = pile(L"P");
    plainUnits(p);
    // Deep enough that a walk calling itself once per card would risk running out of stack. The
    // sum 30000.5 is still exact as a float.
    constexpr std::int32_t kCards = 30000;
    Karte *bottom = card(), *top = bottom;
    p.addCard(bottom, nullptr, false, true);
    for (std::int32_t i = 1; i < kCards; ++i) {
        Karte *next = card(0, i % 13);
        next->linkBelow(top);
        top = next;
    }
    // Asked for the top card first, so the whole chain has to be walked in one go without stored
    // keys to lean on.
    EXPECT_FLOAT_EQ(top->computeSortKey(1), 0.5f + kCards);
    EXPECT_FLOAT_EQ(bottom->computeSortKey(1), 1.5f);

    Karte *held = card(), *heldOnHeld = card();
    held->linkBelow(top);
    heldOnHeld->linkBelow(held);
    held->setLifted(1);
    heldOnHeld->setLifted(2);
    // Lifted cards do not build on the 30000.5 of the chain at rest. The lower one gets 1001, and
    // the one held on top of it adds the same again.
    EXPECT_FLOAT_EQ(heldOnHeld->computeSortKey(2), 2002.0f);
    EXPECT_FLOAT_EQ(held->computeSortKey(2), 1001.0f);
    EXPECT_FLOAT_EQ(top->computeSortKey(2), 0.5f + kCards) << "the cards at rest keep their keys";

    Karte *a = card(), *b = card();
    a->linkBelow(b);
    b->linkBelow(a);
    ASSERT_EQ(a->getCardsBelow(), std::vector<Karte *>{b});
    ASSERT_EQ(b->getCardsBelow(), std::vector<Karte *>{a});
    // The walk goes from a to b and meets a again, which has no key yet and counts as 0. That
    // makes b 1 and a 2.
    EXPECT_FLOAT_EQ(a->computeSortKey(3), 2.0f);
    EXPECT_FLOAT_EQ(b->computeSortKey(3), 1.0f);
}

// A non-quiet add to a pile with PAIRS sends the added card and the one it covers to the goal.
// Suits and values differ here, so the pair depends on the pile alone.
TEST_F(LayoutTest, PairsGoToTheirGoalUnlessQuiet)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="P" PAIRS="1"><ANORDNUNG NAME="r"/><PAIR_GOAL> "|NONE|" "|G|" </PAIR_GOAL></STAPEL>
        <STAPEL NAME="G"><ANORDNUNG NAME="r"/></STAPEL>
    </SPIEL>)");
    Kartenstapel &p = pile(L"P");
    Karte *first = card(0, 4), *second = card(1, 7), *third = card(2, 1);
    p.addCard(first, nullptr, true, true);
    p.addCard(second, nullptr, true, true);
    EXPECT_EQ(p.countCards(), 2u) << "quiet keeps the pair";
    p.addCard(third, nullptr, true, false);
    // The first goal name, NONE, belongs to no pile and is passed over in favour of the next one,
    // G.
    EXPECT_EQ(third->getPile(), &pile(L"G"));
    EXPECT_EQ(second->getPile(), &pile(L"G")) << "the uncovered card goes with it";
    EXPECT_EQ(first->getPile(), &p);
    EXPECT_EQ(p.countCards(), 1u);
}

TEST_F(LayoutTest, RunsLieInOrderAndARunWithoutRoomChangesNothing)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="P"><ANORDNUNG NAME="r"/></STAPEL>
        <STAPEL NAME="S"><ANORDNUNG NAME="r" MAX_CARDS="2"/></STAPEL>
    </SPIEL>)");
    Kartenstapel &p = pile(L"P");
    Karte *target = card();
    p.addCard(target, nullptr, true, true);
    Karte::Run run{{card(), 0}, {card(), 1}, {card(), 2}};
    ASSERT_TRUE(p.addCards(run, target));
    const auto cards = p.getCards(true, true);
    ASSERT_EQ(cards.size(), 4u);
    // The target stays at index 0 and the run lies above it in its given order, so each run card
    // is found one place further up.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(cards[i + 1], run[i].first) << i;
    EXPECT_EQ(run[1].first->getCardsBelow().front(), run[0].first);

    Karte::Run tooLong{{card(), 0}, {card(), 1}, {card(), 2}};
    // Three cards do not fit into a room of 2. The run is refused as a whole, so neither a first
    // part on the pile nor a changed card is left behind.
    EXPECT_FALSE(pile(L"S").addCards(tooLong, nullptr));
    EXPECT_EQ(pile(L"S").countCards(), 0u);
    EXPECT_EQ(tooLong[0].first->getPile(), nullptr);
}

TEST_F(LayoutTest, DetachWithBridgeLinksTheNeighbours)
{
    Karte *a = card(), *b = card(), *c = card();
    a->linkAbove(b);
    b->linkAbove(c);
    // The middle card gives up its links on both sides, and the cards that lay next to it are
    // joined directly, so the chain a, c has no gap.
    b->detach(true, true, true);
    EXPECT_TRUE(b->getCardsBelow().empty());
    EXPECT_TRUE(b->getCardsAbove().empty());
    ASSERT_EQ(a->getCardsAbove().size(), 1u);
    EXPECT_EQ(a->getCardsAbove().front(), c);
}

TEST_F(LayoutTest, DeferredChangesWaitForTheDelay)
{
    Karte &c = *card();
    c.setFaceUp(true, 0.0f, 1.0f);
    // The first change is still waiting for its delay. Later calls replace its target and do not
    // overtake it, even with a delay of 0.
    c.setFaceUp(false, 0.0f, 0.0f);
    EXPECT_EQ(c.getShownFace(), 0.0f);
    c.setFaceUp(true, 0.0f, 0.0f);
    EXPECT_TRUE(c.isFaceUp()) << "the pending target counts as settled";
    EXPECT_EQ(c.getShownFace(), 0.0f) << "only the pending target changed";
    // Replaces the wait instead of adding to it: after 1.5 nothing has happened, and after 2.1 in
    // total the face has turned and nothing is pending.
    c.setDelay(2.0f, 0);
    c.update(1.5f);
    EXPECT_EQ(c.getShownFace(), 0.0f) << "a new delay extends the wait";
    c.update(0.6f);
    EXPECT_EQ(c.getShownFace(), 1.0f);
    EXPECT_EQ(c.getPendingFlags(), 0);

    // Angles are folded by half turns into the range from 0 to 180: 200 - 180 = 20 and -100 + 180
    // = 80, while 45 stays as it is.
    const struct {
        float angle, expected;
    } folds[] = {{200.0f, 20.0f}, {-100.0f, 80.0f}, {45.0f, 45.0f}};
    for (const auto &f : folds) {
        c.rotateTo(f.angle, 0.0f, 0.0f, true);
        EXPECT_FLOAT_EQ(c.getRotation(false), f.expected) << f.angle;
    }

    c.setPositionNow(D3DXVECTOR2(10, 10));
    // A move of 0.05 is too small to be worth an animation, so the card keeps its old place. With
    // speed 0 the same small move is carried out.
    c.moveTo(D3DXVECTOR2(10.05f, 10), 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.getPosition(true).x, 10.0f) << "within 0.1 and a speed: nothing restarts";
    c.moveTo(D3DXVECTOR2(10.05f, 10), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.getPosition(true).x, 10.05f) << "speed 0 jumps";

    c.setMark(2, 1.25f);
    c.update(1.0f);
    EXPECT_EQ(c.getMark(), 2);
    // 1.25 - 1.0 - 0.25 is exactly 0, and that already ends the mark.
    c.update(0.25f);
    EXPECT_EQ(c.getMark(), 0) << "the mark runs out after its time";
}
