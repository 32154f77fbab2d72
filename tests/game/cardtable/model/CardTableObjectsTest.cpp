/*
 * Exercises the card table's model objects: the undo history, cards, piles with their slot chains,
 * tooltips, and the links to the shared style manager. Most tests load a small table definition as
 * XML text, reach its piles by name, and then compare the state with values worked out by hand.
 * Cards made with new belong to the test until the table adopts them, so a test either adopts a
 * card or releases it itself. The style manager is a singleton that passes its card set and style
 * on to piles and cards, which is why several tests count references.
 */
#include "../CardTableFixture.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/rules/Descriptions.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

// A snapshot that records its restores into a log.
class Recorded : public UndoData {
public:
    // The log is held by reference, so it has to outlive the snapshot. The tests declare the log
    // before the history, which means it is destroyed after it.
    Recorded(UndoObjekt *owner, int number, std::vector<int> &log) : UndoData(owner), m_number(number), m_log(log) {}
    void restore() override { m_log.push_back(m_number); }

private:
    int m_number;
    std::vector<int> &m_log;
};

// Each save appends one numbered snapshot, so a test can tell from the log which snapshot a step
// restored, and not merely that some restore took place.
class History : public UndoObjekt {
public:
    explicit History(std::vector<int> &log) : m_log(log) {}
    void saveState() override
    {
        // The base class prepares the history first, and the new snapshot is appended after that.
        // A subclass that overrides this method has to keep the same order.
        UndoObjekt::saveState();
        appendSnapshot(new Recorded(this, m_next++, m_log));
    }
    int snapshotNumber(std::size_t i) const { return static_cast<int>(i) < static_cast<int>(history.size()) ? 1 : 0; }

private:
    std::vector<int> &m_log;
    // Counts up with every save and is never wound back, so a snapshot saved after a cut gets a
    // fresh number instead of repeating that of a dropped one.
    int m_next = 0;
};

} // namespace

// stepHistory clamps the target to the ends of the history, returns the distance really moved and
// restores the snapshot it lands on. A step of 0 still restores the current one, which other tests
// use to return to a saved state.
TEST(UndoObjekt, StepHistoryClampsAndRestores)
{
    struct Case {
        int snapshots;
        int index; // stepped to first (from the end)
        int delta;
        int expectedIndex;
        int expectedResult;
        int restored; // -1: nothing
    };
    // First row: five snapshots at index 2, stepped by -5, stop at 0, so the result is -2 and
    // snapshot 0 is restored. Second row: an empty history starts at -1 and still moves to 0,
    // which gives 1 although there is nothing to restore.
    const Case cases[] = {
        {5, 2, -5, 0, -2, 0}, {0, -1, -5, 0, 1, -1}, {3, 1, 10, 2, 1, 2}, {3, 2, 0, 2, 0, 2}, {1, 0, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<int> log;
        History h(log);
        for (int i = 0; i < c.snapshots; ++i)
            h.saveState();
        // After the saves the index stands on the newest snapshot, so the difference brings it to
        // the row's start. An empty history has no place to step to and stays at -1.
        if (c.snapshots > 0)
            h.stepHistory(c.index - h.getHistoryIndex());
        // Stepping to the start index has already logged a restore, which would otherwise be mixed
        // up with the one under test.
        log.clear();
        const std::string name = std::to_string(c.snapshots) + " snapshots at " + std::to_string(c.index) + " by " +
                                 std::to_string(c.delta);
        EXPECT_EQ(h.stepHistory(c.delta), c.expectedResult) << name;
        EXPECT_EQ(h.getHistoryIndex(), c.expectedIndex) << name;
        if (c.restored < 0) {
            EXPECT_TRUE(log.empty()) << name;
        } else {
            EXPECT_EQ(log, std::vector<int>{c.restored}) << name;
        }
    }
}

TEST(UndoObjekt, SaveStateCutsTheRedoBranch)
{
    std::vector<int> log;
    History h(log);
    for (int i = 0; i < 5; ++i)
        h.saveState();
    // The five saves leave the index at 4, and three steps back reach 1. Snapshots 2, 3 and 4 are
    // now the redo branch.
    h.stepHistory(-3);
    ASSERT_EQ(h.getHistoryIndex(), 1);
    // Saving from index 1 drops the three snapshots behind it and appends number 5 at index 2, so
    // three remain: 0, 1 and 5.
    h.saveState();
    EXPECT_EQ(h.getHistoryIndex(), 2);
    EXPECT_EQ(h.getHistorySize(), 3u);
    log.clear();
    h.stepHistory(0);
    EXPECT_EQ(log, std::vector<int>{5}) << "the new snapshot sits at the index";

    // The argument is the number of snapshots to keep, and the index is pulled back to the last
    // one kept: keeping 1 of 3 moves it from 2 to 0.
    h.truncateHistory(1);
    EXPECT_EQ(h.getHistorySize(), 1u);
    EXPECT_EQ(h.getHistoryIndex(), 0);
    h.truncateHistory(7);
    EXPECT_EQ(h.getHistorySize(), 1u);
    EXPECT_EQ(h.getHistoryIndex(), 0) << "an index past the history never points past it";
    // A negative count empties the history, and the index returns to -1, the value it has before
    // the first save.
    h.truncateHistory(-2);
    EXPECT_EQ(h.getHistoryIndex(), -1);
}

// A name is the suit keyword followed by the value keyword. A new card carries no mark, an idle
// mark time of -11 and a description flagged as changed, so its tooltip is built on first use.
TEST_F(CardTableTest, CardsAreNamedBySuitAndValueKeywords)
{
    struct Case {
        int suit, value;
        const wchar_t *name;
    };
    // Values count from 0 at the ace, so 9 is the ten, 10 the jack and 12 the king. Suit 4 is the
    // extra suit beyond the four usual ones.
    const Case cases[] = {{4, 0, L"EXTRA ASS"}, {2, 12, L"PIK K\u00D6NIG"}, {0, 9, L"KREUZ 10"}, {1, 10, L"KARO BUBE"}};
    for (const Case &c : cases) {
        Karte *card = new Karte(c.suit, c.value, 0, 0);
        EXPECT_EQ(card->getName(), c.name) << c.suit << "/" << c.value;
        EXPECT_EQ(card->getMark(), 0);
        EXPECT_FLOAT_EQ(card->getMarkTime(), -11.0f);
        EXPECT_TRUE(card->isDescriptionChanged());
        card->release();
    }
}

// The shared pile WILDCARD_JOKER stands in for a missing wildcard or joker pile, but a pile of the
// exact type wins even when the shared one comes first in the definition.
TEST_F(CardTableTest, FindersPreferTheirOwnPileType)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="BOTH" STAPELTYP="WILDCARD_JOKER"/>
        <STAPEL NAME="WILD" STAPELTYP="WILDCARD"/>
        <STAPEL NAME="T1"/>
        <STAPEL NAME="T1" STAPELTYP="RESERVE"/>
        <STAPEL_VORLAGE NAME="V"/>
    </SPIEL>)");
    ASSERT_NE(table().findWildcardPile(), nullptr);
    EXPECT_EQ(table().findWildcardPile()->getName(), L"WILD");
    ASSERT_NE(table().findJokerPile(), nullptr);
    EXPECT_EQ(table().findJokerPile()->getName(), L"BOTH") << "no JOKER pile: the shared one";
    // With two piles of the same name the first in definition order is found, here index 2 after
    // BOTH and WILD.
    EXPECT_EQ(table().findPile(L"T1"), table().getPiles()[2]);
    EXPECT_EQ(table().getPilesByName(L"T1").size(), 2u);
    EXPECT_EQ(table().findPile(L"t1"), nullptr) << "names compare exactly";
    EXPECT_EQ(table().getPilesOfType(STAPEL_TABLEAU).size(), 1u);
    EXPECT_NE(table().findTemplate(L"V"), nullptr);
    EXPECT_EQ(table().findTemplate(L"T1"), nullptr);
    // A pile's id equals its index in the list. The template V is kept apart from the piles and
    // therefore takes up no id.
    for (std::size_t i = 0; i < table().getPiles().size(); ++i)
        EXPECT_EQ(table().getPiles()[i]->getId(), static_cast<int>(i));
}

TEST_F(CardTableTest, WildcardsAndJokersGoToTheirPileOrAreRecorded)
{
    // Without a fitting pile no card is made and null comes back, yet the pair is recorded and the
    // card count still rises from 52 to 53.
    EXPECT_EQ(table().addWildcard(3, 5), nullptr);
    EXPECT_EQ(table().getKeys().cardCount, 53);
    EXPECT_EQ(table().getWildcards(), (std::vector<CardPair>{{3, 5}}));
    EXPECT_TRUE(table().getCards().empty());

    // Starts again from the default count of 52 and empty records, so the checks below see just
    // the two cards added next.
    table().reset();
    loadText(LR"(<SPIEL><STAPEL NAME="W" STAPELTYP="WILDCARD_JOKER" POSITION="200 100" SCALE="1.5">
        <ANORDNUNG MAX_CARDS="-1"/></STAPEL></SPIEL>)");
    Karte *wild = table().addWildcard(1, 12);
    Karte *joker = table().addJoker(0, 0);
    ASSERT_NE(wild, nullptr);
    ASSERT_NE(joker, nullptr);
    EXPECT_EQ(wild->getId(), 0);
    EXPECT_EQ(joker->getId(), 1);
    EXPECT_TRUE(wild->isFaceUp());
    EXPECT_TRUE(wild->isWildcard());
    EXPECT_TRUE(joker->isJoker());
    EXPECT_EQ(wild->getPile(), table().findPile(L"W"));
    EXPECT_EQ(wild->getPileName(), L"W");
    // 52 from the defaults plus one wildcard and one joker. Both went to the same pile, because it
    // serves either kind.
    EXPECT_EQ(table().getKeys().cardCount, 54);
    EXPECT_EQ(table().getWildcards(), (std::vector<CardPair>{{1, 12}}));
    EXPECT_EQ(table().getJokers(), (std::vector<CardPair>{{0, 0}}));
    EXPECT_EQ(wild->getCardsAbove(), std::vector<Karte *>{joker}) << "the pile's links are rebuilt";
    // Both lie where their pile lays them, at its scale.
    for (const Karte *card : {wild, joker}) {
        EXPECT_EQ(card->getPosition(false), D3DXVECTOR2(200.0f, 100.0f));
        EXPECT_FLOAT_EQ(card->getSettledScale(), 1.5f);
    }
}

// Progress is the number of goal cards divided by the card count, so a definition with 0 cards
// needs a guard and yields 0.
TEST_F(CardTableTest, GettersNeverDivideByZero)
{
    loadText(LR"(<SPIEL ANZAHL_KARTEN="0"/>)");
    EXPECT_EQ(table().getProgress(), 0.0f);
    table().setGoalCards(13);
    setKey(&Solitaire::GameKeys::cardCount, 52);
    // 13 of 52 cards in the goal make 0.25 and leave 39 outside it.
    EXPECT_FLOAT_EQ(table().getProgress(), 0.25f);
    EXPECT_EQ(table().getCardsNotInGoal(), 39);
    EXPECT_FLOAT_EQ(table().getScore(), 1000.0f);
}

// The limit for moving a run comes either from a fixed size or from the number of empty linked
// piles, and MOVE_STAPEL="0" forbids runs whatever the other keys say.
TEST_F(CardTableTest, MaxMoveSizeFollowsTheRunKeys)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="NONE" MOVE_STAPEL="0" MOVE_STAPEL_MAX_SIZE="5" MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER="1"/>
        <STAPEL NAME="FREE" MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER="1">
            <VERKNÜPFT> "|E1|" "|E2|" "|FULL|" "|MISSING|" </VERKNÜPFT>
        </STAPEL>
        <STAPEL NAME="CAPPED" MOVE_STAPEL_MAX_SIZE="1" MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER="1">
            <VERKNÜPFT> "|E1|" "|E2|" </VERKNÜPFT>
        </STAPEL>
        <STAPEL NAME="PLAIN" MOVE_STAPEL_MAX_SIZE="7"/>
        <STAPEL NAME="E1"><ANORDNUNG/></STAPEL>
        <STAPEL NAME="E2"/>
        <STAPEL NAME="FULL"><ANORDNUNG/></STAPEL>
    </SPIEL>)");
    // Gives FULL one card, so that it no longer counts as an empty linked pile. The table then
    // adopts the card and becomes its owner.
    table().findPile(L"FULL")->addCard(new Karte(0, 0, 0, 0));
    table().adoptCard(table().findPile(L"FULL")->getRootSlot()->cards.front());
    struct Case {
        const wchar_t *pile;
        std::uint32_t expected;
    };
    // FREE links four names: E1 and E2 are empty, FULL holds a card and MISSING names no pile,
    // which leaves 2. CAPPED also counts 2 empty piles but is held to its maximum of 1, and PLAIN
    // simply takes its 7.
    const Case cases[] = {{L"NONE", 0}, {L"FREE", 2}, {L"CAPPED", 1}, {L"PLAIN", 7}};
    for (const Case &c : cases)
        EXPECT_EQ(table().findPile(c.pile)->getMaxMoveSize(), c.expected) << std::wstring(c.pile).size();
}

// With id texts the tooltip consists of text ids, so the expected strings show which lines were
// chosen and in what order, independent of any language.
TEST_F(CardTableTest, PileTooltipNamesTypeCountRoomAndRule)
{
    useIdTexts();
    loadText(LR"(<SPIEL>
        <STAPEL NAME="ONE" STAPELTYP="BASIS" ACCEPT_KARTEN_FARBE_LEER="HERZ" ACCEPT_KARTEN_WERT_LEER="ASS">
            <ANORDNUNG MAX_CARDS="1"/>
        </STAPEL>
        <STAPEL NAME="MANY" STAPELTYP="TABLEAU" ACCEPT_KARTEN_WERT_LEER="KÖNIG"><ANORDNUNG MAX_CARDS="14"/></STAPEL>
        <STAPEL NAME="OPEN"><ANORDNUNG MAX_CARDS="-1"/></STAPEL>
        <STAPEL NAME="FULL"><ANORDNUNG MAX_CARDS="0"/></STAPEL>
    </SPIEL>)");
    // An output of describePile that tells whether the pile can still take a card. It starts out
    // false so that the true after the first call must have been written by it.
    bool room = false;
    EXPECT_EQ(describePile(*table().findPile(L"ONE"), true, room),
              L"BASIS_STAPEL\nKARTENSTAPELSIZE 0\nKARTENSTAPELRESTSIZE_EZ 1\nAKZEPTIERTAF_HERZ AW_ASS");
    EXPECT_TRUE(room);
    // A room of 14 is not mentioned at all, while rooms of 1 and 0 get a line of their own, with a
    // singular text for 1.
    EXPECT_EQ(describePile(*table().findPile(L"MANY"), true, room),
              L"TABLEAU_STAPEL\nKARTENSTAPELSIZE 0\nAKZEPTIERTAW_K\u00D6NIG");
    EXPECT_EQ(describePile(*table().findPile(L"OPEN"), false, room), L"TABLEAU_STAPEL\nKARTENSTAPELSIZE 0");
    // A pile that can hold no cards reports a room of 0, accepts nothing and sets the output back
    // to false.
    EXPECT_EQ(describePile(*table().findPile(L"FULL"), true, room),
              L"TABLEAU_STAPEL\nKARTENSTAPELSIZE 0\nKARTENSTAPELRESTSIZE 0\nAKZEPTIERTAW_NICHTS");
    EXPECT_FALSE(room);
    // Building the text clears the changed flag, so a caller can use the flag to avoid describing
    // an unchanged pile again.
    EXPECT_FALSE(table().findPile(L"FULL")->isDescriptionChanged());
}

TEST_F(CardTableTest, CardTooltipWithMissingTextsIsEmptyNotACrash)
{
    loadText(LR"(<SPIEL><STAPEL NAME="T" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS">
        <ANORDNUNG MAX_CARDS="-1"/></STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"T");
    Karte *card = new Karte(FARBE_PIK, 9, 0, 0);
    table().adoptCard(card);
    pile->addCard(card);
    card->setFaceUpNow(true);
    // No texts have been loaded yet, so every part of the description is empty and no stray
    // separators or line breaks are left over.
    EXPECT_EQ(describeCard(*card, true, true, true), L"");

    useIdTexts();
    // Value 9 of spades is the black ten. ALLE_WECHSEL asks for the other colour and
    // VORHERIGE_MINUS for one value less, hence a red nine.
    EXPECT_EQ(describeCard(*card, false, true, true), L"AF_PIK AW_10\nVERSCHIEBBAR\nAKZEPTIERTAF_ROT AW_9");
    // Turned face down, the card must not give away its suit or value, so just the line about
    // moving it remains.
    card->setFaceUpNow(false);
    EXPECT_EQ(describeCard(*card, false, false, false), L"NICHT_VERSCHIEBBAR");
    EXPECT_FALSE(card->isDescriptionChanged());
}

// A pile keeps its place in units of the card size. A definition may give it as absolute (A) or as
// relative (B), and the other form is worked out once a card set is known.
TEST_F(CardTableTest, PilesFollowTheCardSetWithoutLosingTheirPlace)
{
    loadText(LR"(<SPIEL><STAPEL NAME="A" POSITION="30 60"/><STAPEL NAME="B" POSITION_REL="2 3"/></SPIEL>)");
    Kartenstapel *a = table().findPile(L"A");
    Kartenstapel *b = table().findPile(L"B");
    // No card set yet: the absolute place stays, nothing becomes infinite.
    EXPECT_EQ(a->position, D3DXVECTOR2(30, 60));
    // Dividing by a card size that is not known yet would give infinity or NaN, and that would
    // spoil each later position derived from it.
    EXPECT_TRUE(std::isfinite(a->getRelativePosition().x));
    EXPECT_EQ(b->position, D3DXVECTOR2(0, 0));

    Kartenset *set = new Kartenset(L"SET");
    set->cardSize = D3DXVECTOR2(10, 20);
    set->offsetMultiplier = D3DXVECTOR2(2, 1);
    Style *style = new Style(L"STYLE");
    style->offsetFactor = D3DXVECTOR2(0.5f, 0.25f);
    StyleManager::getInstance().setStyle(style);
    StyleManager::getInstance().setKartenset(set);
    EXPECT_EQ(a->position, D3DXVECTOR2(30, 60));
    // 30 / 10 and 60 / 20 give a relative place of 3, 3. The other way round, B's relative 2, 3
    // becomes 20, 60.
    EXPECT_EQ(a->getRelativePosition(), D3DXVECTOR2(3, 3));
    EXPECT_EQ(b->position, D3DXVECTOR2(20, 60));
    // The slot scale multiplies the card set's offset multiplier by the style's offset factor: 2 *
    // 0.5 and 1 * 0.25.
    EXPECT_EQ(b->slotScale, D3DXVECTOR2(1.0f, 0.25f));
    EXPECT_EQ(a->getKartenset(), set);
    EXPECT_EQ(set->getRefCount(), 4) << "creator, style manager and two piles";

    set->cardSize = D3DXVECTOR2(20, 40);
    // The object is the same but its size has doubled. Handing it over again makes the piles work
    // out their absolute places from the relative ones: 3 * 20 and 3 * 40.
    StyleManager::getInstance().setKartenset(set);
    EXPECT_EQ(a->position, D3DXVECTOR2(60, 120)) << "the relative place holds";
    set->release();
    style->release();
}

// A card size changed in play (the player's card scale) lays the dealt
// cards out where a deal at that size puts them: on their piles' new
// places and with their fan spread to the new size.
TEST_F(CardTableTest, DealtCardsFollowTheirPilesWhenTheCardSizeChanges)
{
    Kartenset *set = new Kartenset(L"SET");
    // The largest size is twice the smallest, so the two scale settings used below give clearly
    // different layouts.
    set->minCardSize = D3DXVECTOR2(60, 90);
    set->maxCardSize = D3DXVECTOR2(120, 180);
    Style *style = new Style(L"STYLE");
    style->offsetFactor = D3DXVECTOR2(0.0f, 0.25f);
    StyleManager &styles = StyleManager::getInstance();
    styles.setStyle(style);
    styles.setKartenset(set);
    styles.setScaleParam(0.0f);
    // Kept in a variable because it is loaded twice: once for the deal that gets resized, and once
    // for the fresh deal it is compared with.
    const wchar_t *const definition = LR"(<SPIEL ANZAHL_KARTEN="52">
        <STAPEL NAME="A" POSITION_REL="1 1" INIT_KARTEN_VERDECKT="2" INIT_KARTEN_SICHTBAR="2"><ANORDNUNG MAX_CARDS="-1"/></STAPEL>
        <STAPEL NAME="B" POSITION_REL="3 1" INIT_KARTEN_SICHTBAR="3"><ANORDNUNG MAX_CARDS="-1"/></STAPEL>
        <STAPEL NAME="REST" POSITION_REL="5 1" INIT_KARTEN_VERDECKT="100"><ANORDNUNG/></STAPEL></SPIEL>)";
    loadText(definition);
    SolitaireCamera camera;
    // Walks the piles in table order and each chain from its start, so equal indexes in two
    // results mean the same place in the layout. It reads the places without animation progress.
    const auto places = [this] {
        std::vector<D3DXVECTOR2> out;
        for (const Kartenstapel *pile : table().getPiles())
            for (const Karte *card : pile->getCards(true, true))
                out.push_back(card->getPosition(false));
        return out;
    };
    table().startGame(&camera, L"7", true, {}, {}, 0.0f);
    const std::vector<D3DXVECTOR2> small = places();

    styles.setScaleParam(1.0f);
    const std::vector<D3DXVECTOR2> followed = places();
    // Throws the resized table away, while the style manager keeps the large card size. The second
    // deal uses the same arguments and so differs from the first in card size alone.
    Kartenmanager::resetInstance();
    loadText(definition);
    table().startGame(&camera, L"7", true, {}, {}, 0.0f);
    const std::vector<D3DXVECTOR2> dealtLarge = places();
    ASSERT_EQ(followed.size(), dealtLarge.size());
    ASSERT_EQ(small.size(), dealtLarge.size());
    for (std::size_t i = 0; i < followed.size(); ++i) {
        // Guards against an empty success: if the scale had no effect, the two comparisons below
        // would hold without the cards having followed anything.
        EXPECT_NE(small[i], dealtLarge[i]) << i << ": the size moves every card";
        EXPECT_NEAR(followed[i].x, dealtLarge[i].x, 0.01f) << i;
        EXPECT_NEAR(followed[i].y, dealtLarge[i].y, 0.01f) << i;
    }
    set->release();
    style->release();
}

// The two tip marks take their colours from the card set, and any time set with a mark counts down
// until the mark is dropped.
TEST_F(CardTableTest, TipMarksTakeTheCardSetColours)
{
    Kartenset *set = new Kartenset(L"SET");
    set->tipColor1 = D3DXCOLOR(1, 0, 0, 1);
    set->tipColor2 = D3DXCOLOR(0, 1, 0, 1);
    StyleManager::getInstance().setKartenset(set);
    // The style manager holds its own reference, so the set stays alive for the colour checks
    // after the test has let go.
    set->release();
    Karte *card = new Karte(0, 0, 0, 0);
    card->setMark(KartenObjekt::kMarkTip1, 0.5f);
    EXPECT_EQ(card->getMarkColour(), D3DXCOLOR(1, 0, 0, 1));
    card->setMark(KartenObjekt::kMarkTip2, 0.5f);
    EXPECT_EQ(card->getMarkColour(), D3DXCOLOR(0, 1, 0, 1));
    card->updateMark(0.4f);
    EXPECT_EQ(card->getMark(), KartenObjekt::kMarkTip2);
    // 0.5 - 0.4 left 0.1, so another 0.2 takes the time below zero. The mark is cleared and its
    // time goes back to the idle value of -11.
    card->updateMark(0.2f);
    EXPECT_EQ(card->getMark(), 0);
    EXPECT_FLOAT_EQ(card->getMarkTime(), -11.0f);
    // Mark 3 is not a tip mark, so its colour is fully transparent. The time of -10 is a marker
    // for no limit and is not counted down.
    card->setMark(3, -10.0f);
    card->updateMark(100.0f);
    EXPECT_EQ(card->getMark(), 3) << "a time of -10 never runs out";
    EXPECT_EQ(card->getMarkColour(), D3DXCOLOR(0, 0, 0, 0));
    card->release();
}

// Slots name their followers freely, so a definition can contain circles. Each walk along the
// chain has to remember the slots it has visited, or it would not end.
TEST_F(CardTableTest, LoopingNextListsEndEveryChainWalk)
{
    loadText(LR"(<SPIEL><STAPEL NAME="LOOP">
        <ANORDNUNG NAME="A" MAX_CARDS="1"><NEXT> "|B|" "|B|" "|A|" </NEXT></ANORDNUNG>
        <ANORDNUNG NAME="B" MAX_CARDS="1"><NEXT> "|A|" "|C|" </NEXT></ANORDNUNG>
        <ANORDNUNG NAME="C" MAX_CARDS="2"><NEXT> "|A|" </NEXT></ANORDNUNG>
    </STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"LOOP");
    Kartenstapel::Anordnung *a = pile->findAnordnung(L"A");
    // The list B, B, A loses its repeated B, but the entry pointing back to A itself is kept, so
    // the walks do meet a direct loop.
    ASSERT_EQ(a->next.size(), 2u) << "B once, A once";
    // Each slot counts once in spite of the loops: 1 + 1 + 2.
    EXPECT_EQ(pile->getRemainingRoom(), 4);
    std::int32_t depth = 0;
    // A slot takes a card after those before it are full. In this circle every slot comes after
    // another one with room, so none can start, and the depth reports -1.
    EXPECT_EQ(a->findSlotForNextCard(depth), nullptr) << "A follows slots that still have room";
    EXPECT_EQ(depth, -1);
    EXPECT_TRUE(pile->getCards(true, true).empty());
    EXPECT_EQ(pile->getTopCards().size(), 0u);
    EXPECT_EQ(a->bottomCard(), nullptr);
    EXPECT_GE(a->depth(), 0);
    pile->rebuildLinks();
    EXPECT_EQ(pile->getPosition(), pile->position);
}

// Cards fill ROW up to its limit of 3 and then run over into REST, while the pile still treats
// them as one continuous chain.
TEST_F(CardTableTest, NextCardsFillTheChainInOrder)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P">
        <ANORDNUNG NAME="ROW" MAX_CARDS="3"><NEXT> "|REST|" </NEXT></ANORDNUNG>
        <ANORDNUNG NAME="REST" MAX_CARDS="-1"/>
    </STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"P");
    for (int i = 0; i < 5; ++i) {
        Karte *card = new Karte(0, i, i, 0);
        table().adoptCard(card);
        ASSERT_TRUE(pile->addCard(card));
    }
    pile->rebuildLinks();
    EXPECT_EQ(pile->findAnordnung(L"ROW")->cards.size(), 3u);
    EXPECT_EQ(pile->findAnordnung(L"REST")->cards.size(), 2u);
    // One slot without limit makes the whole pile unlimited, which is reported as -1 and not as a
    // count.
    EXPECT_EQ(pile->getRemainingRoom(), -1);
    const std::vector<Karte *> cards = pile->getCards(true, true);
    ASSERT_EQ(cards.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cards[static_cast<std::size_t>(i)]->getWert(), i);
        EXPECT_EQ(cards[static_cast<std::size_t>(i)]->getChainIndex(), i);
    }
    // Cards 2 and 3 lie in different slots, so this link exists because the rebuild follows the
    // chain and not the single slot.
    EXPECT_EQ(cards[2]->getCardsAbove(), std::vector<Karte *>{cards[3]}) << "the chain links across slots";
    EXPECT_EQ(pile->getTopCards(), std::vector<Karte *>{cards[4]});
    EXPECT_EQ(pile->findAnordnungOf(cards[4]), pile->findAnordnung(L"REST"));
    // Removing a card also clears its pointer to the pile. The card itself lives on, since the
    // table owns it.
    EXPECT_TRUE(pile->removeCard(cards[4]));
    EXPECT_EQ(cards[4]->getPile(), nullptr);
}

// A damaged chain that holds a card in two slots lists it once, where it
// comes first, for short and long piles alike.
TEST_F(CardTableTest, ACardInTwoSlotsIsListedOnce)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P">
        <ANORDNUNG NAME="ROW" MAX_CARDS="-1"><NEXT> "|REST|" </NEXT></ANORDNUNG>
        <ANORDNUNG NAME="REST" MAX_CARDS="-1"/>
    </STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"P");
    for (const std::size_t count : {std::size_t{3}, std::size_t{40}}) {
        // The second round uses the same pile, so the lists of the first are emptied. The cards in
        // them are not lost, because the table owns them.
        for (Kartenstapel::Anordnung *slot : pile->getSlots())
            slot->cards.clear();
        std::vector<Karte *> expected;
        for (std::size_t i = 0; i < count; ++i) {
            Karte *card = new Karte(0, static_cast<std::int32_t>(i % 13), static_cast<std::int32_t>(i), 0);
            table().adoptCard(card);
            // Written straight into the slot's list, past addCard, to build a state that ordinary
            // placing is not meant to produce.
            pile->findAnordnung(L"ROW")->cards.push_back(card);
            expected.push_back(card);
        }
        Kartenstapel::Anordnung *rest = pile->findAnordnung(L"REST");
        // Repeats three cards of ROW in a different order. Neither the listing nor the count may
        // grow, and the order must remain that of ROW.
        rest->cards = {expected[1], expected.back(), expected[0]};
        EXPECT_EQ(pile->getCards(true, true), expected) << count << " cards";
        EXPECT_EQ(pile->countCards(), count);
    }
}

// Which slot holds a card stays right however the slots' lists change under
// it (as an undo step or a quick save replaces them whole), and a damaged
// chain's card in two slots is held by the first.
TEST_F(CardTableTest, TheSlotOfACardFollowsItsSlotsChanges)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P">
        <ANORDNUNG NAME="ROW" MAX_CARDS="-1"><NEXT> "|REST|" </NEXT></ANORDNUNG>
        <ANORDNUNG NAME="REST" MAX_CARDS="-1"/>
    </STAPEL><STAPEL NAME="Q"><ANORDNUNG NAME="R"/></STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"P");
    Kartenstapel::Anordnung *row = pile->findAnordnung(L"ROW"), *rest = pile->findAnordnung(L"REST");
    std::vector<Karte *> cards;
    for (std::int32_t i = 0; i < 6; ++i) {
        cards.push_back(new Karte(0, i, i, 0));
        table().adoptCard(cards.back());
    }
    // The lists are assigned directly and nobody tells the pile, so a lookup that remembers an
    // earlier answer has to check it against the slots.
    row->cards = {cards[0], cards[1], cards[2]};
    rest->cards = {cards[3], cards[4]};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(pile->findAnordnungOf(cards[i]), i < 3 ? row : rest) << i;

    // The lists replaced whole: places and slots change.
    row->cards = {cards[4], cards[0]};
    rest->cards = {cards[2], cards[1], cards[3]};
    // The swap covers several kinds of change: card 0 stays in ROW at another place, card 1 keeps
    // place 1 but in the other slot, and card 4 moves from REST to ROW.
    const Kartenstapel::Anordnung *expected[] = {row, rest, rest, rest, row};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(pile->findAnordnungOf(cards[i]), expected[i]) << i << " after the lists changed";
    EXPECT_EQ(pile->findAnordnungOf(cards[5]), nullptr) << "a card in none of the slots";
    EXPECT_EQ(table().findPile(L"Q")->findAnordnungOf(cards[0]), nullptr) << "another pile holds nothing of P";

    rest->cards.push_back(cards[0]);
    EXPECT_EQ(pile->findAnordnungOf(cards[0]), row) << "a card in two slots";
    // The answer for card 0 has just been ROW. It must turn to REST at once, though REST's own
    // list did not change.
    row->cards.clear();
    EXPECT_EQ(pile->findAnordnungOf(cards[0]), rest) << "the first slot let it go";
}

TEST_F(CardTableTest, ResetRestoresDefaultsAndClearsTheTooltip)
{
    // Deriving from has_slots ends the connection when the receiver goes out of scope, so the
    // table's signal is not left pointing at a dead local object.
    struct Receiver : sigslot::has_slots<> {
        std::vector<std::pair<std::wstring, bool>> seen;
        void onTooltip(const std::wstring &text, const bool &show) { seen.emplace_back(text, show); }
    } receiver;
    table().signalTooltip.connect(&receiver, &Receiver::onTooltip);
    // Sets keys away from their defaults, so that the checks after the reset can tell restored
    // values from those that were never touched.
    loadText(LR"(<SPIEL NAME="X" ANZAHL_KARTEN="104" SCORE_START="50" USE_RIGHT_MOUSE="0" EXTRA_SPACE="0.2"
        SHOW_STAPEL_TYP="BASIS"><STAPEL NAME="P"/></SPIEL>)");
    table().setTime(12.0f);
    table().saveState();
    table().reset();
    // Exactly one signal arrives, with an empty text and false, which hides a tooltip that might
    // still describe a card or pile about to vanish.
    EXPECT_EQ(receiver.seen, (std::vector<std::pair<std::wstring, bool>>{{L"", false}}));
    EXPECT_TRUE(table().getPiles().empty());
    EXPECT_EQ(table().getKeys().cardCount, 52);
    EXPECT_TRUE(table().getKeys().useRightMouse);
    EXPECT_FLOAT_EQ(table().getKeys().extraSpace[2], 0.05f);
    EXPECT_EQ(table().getKeys().showPileType, STAPEL_TABLEAU);
    EXPECT_EQ(table().getTime(), 0.0f);
    EXPECT_EQ(table().getScorePlus(), 1000.0f);
    // Credit and game name are the exceptions and survive a reset: 50 is still the SCORE_START of
    // the definition loaded before.
    EXPECT_EQ(table().getCredit(), 50.0f) << "the credit is not reset";
    EXPECT_EQ(table().getKeys().gameName, L"X") << "NAME is not reset";
    EXPECT_EQ(table().getHistoryIndex(), -1);
}

TEST_F(CardTableTest, SnapshotsKeepTheTableCardsPilesAndSlots)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P" POSITION_REL="1 1"><ANORDNUNG NAME="A" MAX_CARDS="-1"/></STAPEL></SPIEL>)");
    Kartenstapel *pile = table().findPile(L"P");
    Karte *card = new Karte(FARBE_HERZ, 4, 0, 0);
    table().adoptCard(card);
    pile->addCard(card);
    card->setFaceUpNow(true);
    table().setStarsFound(2);

    table().saveState(); // the table, every card and every pile
    // One reference is the creator's, which the table took over on adoption, and the other belongs
    // to the snapshot. Lying on a pile adds none.
    EXPECT_EQ(card->getRefCount(), 2) << "the table's snapshot holds the card";
    EXPECT_EQ(card->getHistoryIndex(), 0);
    EXPECT_EQ(pile->getHistoryIndex(), 0);
    EXPECT_EQ(pile->getRootSlot()->getHistoryIndex(), 0) << "a pile's snapshot takes its slots along";

    // Changes the table, the pile and the card each in its own way, so that each of the three
    // restores below has something to prove.
    pile->removeCard(card);
    card->setFaceUpNow(false);
    table().setStarsFound(5);
    pile->setRelativePosition(D3DXVECTOR2(4, 4));
    // A step of 0 puts back the snapshot at the index. Table, pile and card keep separate
    // histories, so each has to be stepped on its own.
    table().stepHistory(0);
    pile->stepHistory(0);
    card->stepHistory(0);
    EXPECT_EQ(table().getStarsFound(), 2u);
    EXPECT_EQ(pile->getRelativePosition(), D3DXVECTOR2(1, 1));
    EXPECT_EQ(pile->getRootSlot()->cards, std::vector<Karte *>{card});
    EXPECT_TRUE(card->isFaceUp());
    EXPECT_EQ(card->getPile(), pile);

    // Keeps the card alive past the reset so its count can still be read. Of three references the
    // reset gives back two.
    card->addRef();
    table().reset();
    EXPECT_EQ(card->getRefCount(), 1) << "the reset released the list and the snapshot";
    card->release();
}

TEST_F(CardTableTest, ACardsSnapshotKeepsTheCardsBelowAndAboveIt)
{
    // No neighbours, one on each side, and more than the snapshot holds
    // without a list of its own.
    for (const int above : {0, 1, 3}) {
        std::vector<Karte *> cards;
        for (int i = 0; i < 5; ++i)
            cards.push_back(new Karte(FARBE_PIK, i, i, 0));
        Karte &card = *cards[1];
        // With no card above, none is put below either, so the first round saves a card without
        // any neighbours.
        if (above > 0)
            cards[0]->linkAbove(&card);
        for (int i = 0; i < above; ++i)
            card.linkAbove(cards[static_cast<std::size_t>(2 + i)]);
        // Copies and not references, since the lists are about to change. Every card is saved
        // before the first link is altered.
        const std::vector<Karte *> below = card.getCardsBelow(), onTop = card.getCardsAbove();
        for (Karte *each : cards)
            each->saveState();

        card.unlinkAll();
        // Puts the card on top of one that never lay under it. A link is recorded at both ends, so
        // all five cards are stepped back, and the new link must be gone from cards[4] as well.
        cards[4]->linkAbove(&card);
        for (Karte *each : cards)
            each->stepHistory(0);
        EXPECT_EQ(card.getCardsBelow(), below) << above;
        EXPECT_EQ(card.getCardsAbove(), onTop) << above;
        EXPECT_TRUE(cards[4]->getCardsAbove().empty()) << above;
        for (Karte *each : cards)
            each->release();
    }
}

TEST_F(CardTableTest, TableFollowsTheStyleManager)
{
    Style *style = new Style(L"S");
    style->useStyleBackground = true;
    StyleManager::getInstance().setStyle(style);
    // The style manager's reference keeps the style alive, so the pointer can still be used to
    // change the style further down.
    style->release();
    Karte *card = new Karte(0, 0, 0, 0);
    table().adoptCard(card);
    StyleManager::getInstance().setCardBack(3);
    EXPECT_EQ(card->getBackNumber(), 3);
    style->useStyleBackground = false;
    StyleManager::getInstance().setCardBack(1);
    // The number 1 reached the style manager, but the style no longer allows it, so the card keeps
    // the 3 it was given earlier.
    EXPECT_EQ(card->getBackNumber(), 3) << "only a style that allows it changes the backs";

    GameStyle *gameStyle = new GameStyle(L"G");
    StyleManager::getInstance().setGameStyle(gameStyle);
    EXPECT_EQ(table().getGameStyle(), gameStyle);
    EXPECT_EQ(gameStyle->getRefCount(), 3) << "creator, style manager, table";
    gameStyle->release();

    // Makes sure the flag is still clear, so that the true at the end can be put down to the new
    // card set.
    ASSERT_FALSE(table().getDeal().posesDirty);
    Kartenset *set = new Kartenset(L"K");
    StyleManager::getInstance().setKartenset(set);
    set->release();
    EXPECT_TRUE(table().getDeal().posesDirty);
}

// Cards take the current card set and style when they are made, follow later changes, and give
// their references back when they go.
TEST_F(CardTableTest, CardsFollowTheCardSetAndStyleUntilTheyGo)
{
    Kartenset *first = new Kartenset(L"A");
    Style *style = new Style(L"S");
    StyleManager::getInstance().setKartenset(first);
    StyleManager::getInstance().setStyle(style);
    std::vector<Karte *> cards;
    for (std::int32_t i = 0; i < 3; ++i)
        cards.push_back(new Karte(FARBE_PIK, i, i, 0));
    Kartenset *second = new Kartenset(L"B");
    StyleManager::getInstance().setKartenset(second);
    for (const Karte *card : cards) {
        EXPECT_EQ(card->getKartenset(), second);
        EXPECT_EQ(card->getStyle(), style);
    }
    // Manager and cards have all moved on to the second set. A count above 1 would mean that one
    // of them still held the first.
    EXPECT_EQ(first->getRefCount(), 1) << "the creator's alone";
    EXPECT_EQ(second->getRefCount(), 5) << "creator, style manager, three cards";

    // Cards going from the middle and the end of those that follow.
    cards[1]->release();
    // Leaves a single follower, the last one made. The next change must reach it and skip the two
    // cards that are gone.
    cards[0]->release();
    StyleManager::getInstance().setKartenset(first);
    EXPECT_EQ(cards[2]->getKartenset(), first);
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_EQ(first->getRefCount(), 3) << "creator, style manager, the card left";

    // A style manager made anew is followed by the cards made after it and
    // by those made before.
    StyleManager::resetInstance();
    Karte *late = new Karte(FARBE_HERZ, 0, 9, 0);
    Style *other = new Style(L"T");
    // Reaches a card made before the manager was replaced as well as one made after it, so the
    // followers are not lost along with the old manager.
    StyleManager::getInstance().setStyle(other);
    EXPECT_EQ(late->getStyle(), other);
    EXPECT_EQ(cards[2]->getStyle(), other);
    late->release();
    StyleManager::getInstance().setKartenset(second);
    EXPECT_EQ(cards[2]->getKartenset(), second);
    EXPECT_EQ(other->getRefCount(), 3) << "creator, style manager, the card left";
    cards[2]->release();
    // The last card gave back its reference, which leaves the creator and the style manager.
    // Nothing but the creator holds the old style.
    EXPECT_EQ(other->getRefCount(), 2);
    EXPECT_EQ(style->getRefCount(), 1);
    for (Vel3D::NamedObject *made : std::initializer_list<Vel3D::NamedObject *>{first, second, style, other})
        made->release();
}
