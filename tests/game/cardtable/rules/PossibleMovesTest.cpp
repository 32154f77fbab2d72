/*
 * Checks which actions the table finds for a given layout of cards, and how tips, special click
 * modes and the shuffle bonus behave on it. Most tests build a small table from XML pile rules,
 * put cards on it, call findCandidateMoves and compare the resulting list as one line of text.
 * Tips are taken from that stored list, so findCandidateMoves runs before showTip, and again once
 * the cards have changed. The statistics singleton is shared beyond the table, so the fixture
 * resets it after each test.
 */
#include "../CardTableFixture.h"
#include "../MoveTestSupport.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/PlaceSwap.h"
#include "game/cardtable/rules/PossibleMoves.h"
#include "game/presentation/style/GameStyle.h"
#include "game/progress/StatistikManager.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace possiblemovestest {

using namespace Solitaire;
using namespace movetest;

namespace {

// Attributes that buildPiles pastes into a STAPEL element, where the line break is plain white
// space. A card goes onto one of the other colour that is one rank higher, such as a black 7 onto
// a red 8, and an empty pile asks for a king.
const wchar_t *const kTableau = LR"(STAPELTYP="TABLEAU" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL"
    ACCEPT_KARTEN_WERT="VORHERIGE_MINUS" ACCEPT_KARTEN_WERT_LEER="KÖNIG" MOVE_STAPEL_FARBE="ALLE_WECHSEL"
    MOVE_STAPEL_WERT="VORHERIGE_MINUS")";
// An empty goal asks for an ace, and after that the same suit goes up one rank at a time, so H2
// goes onto H1. Only single cards are accepted.
const wchar_t *const kGoal = LR"(STAPELTYP="BASIS" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="VORHERIGE"
    ACCEPT_KARTEN_WERT="VORHERIGE_PLUS" ACCEPT_KARTEN_WERT_LEER="ASS" ACCEPT_STAPEL_SIZE="1")";

// Ranks count from 0, so the printed number is one higher than the one given to put: {KR, 12}
// prints as C13. The suit value indexes the letters directly, so their order must follow the
// numbering of the suits.
std::string shortName(const Karte &card)
{
    static const char suits[] = "CDSHX";
    return suits[card.getFarbe()] + std::to_string(card.getWert() + 1);
}

using testsupport::narrow;

// "card>pile@weight/direction", "reveal card@weight", "click pile@weight".
std::string describe(const std::vector<MoveCandidate> &list)
{
    // Each entry ends with a space, which is why the expected strings end with one too; an empty
    // list gives an empty string. The target pile is read for moves only, and the card for moves
    // and reveals only.
    std::ostringstream out;
    for (const MoveCandidate &c : list) {
        if (c.isMove)
            out << shortName(*c.card) << '>' << narrow(c.targetPile->getName());
        else if (c.isReveal)
            out << "reveal " << shortName(*c.card);
        else
            out << "click " << narrow(c.sourcePile->getName());
        out << '@' << c.weight;
        // The direction is 1 for a move onto a goal pile, -1 for one away from it and 0 for the
        // rest, including a move from goal to goal.
        if (c.isMove)
            out << '/' << c.direction;
        out << ' ';
    }
    return out.str();
}

// The click modes the table announces.
struct ModeRecorder : sigslot::has_slots<> {
    // Modes are kept in the order they were announced, so comparing the whole vector also shows
    // that no other mode was announced in between.
    std::vector<ClickMode> seen;
    void onMode(const ClickMode &mode) { seen.push_back(mode); }
};

class PossibleMovesTest : public CardTableTest, public TableBuilder {
protected:
    // Ties the builder to the fixture's own table, so that the cards it puts down lie on the table
    // under test.
    Kartenmanager &builderTable() override { return table(); }

    void TearDown() override
    {
        // The statistics live in a singleton, so counts such as the tips of one test would
        // otherwise carry over into the next.
        StatistikManager::resetInstance();
        CardTableTest::TearDown();
    }

    // Piles named by (name, attributes), each with one open slot; every pile
    // lists every other one as source and target.
    void buildPiles(const std::vector<std::pair<std::wstring, std::wstring>> &piles)
    {
        std::wstring text = L"<SPIEL>";
        for (const auto &[name, rules] : piles)
            text += L"<STAPEL NAME=\"" + name + L"\" " + rules + L"><ANORDNUNG/></STAPEL>";
        loadText(text + L"</SPIEL>");
        for (Kartenstapel *pile : table().getPiles())
            for (const auto &entry : piles) {
                // The pile's own name goes into both lists as well. That does not make a pile its
                // own target: in the expected lists no card moves to the pile it came from.
                pile->sourcePiles.push_back(entry.first);
                pile->targetPiles.push_back(entry.first);
            }
    }

    // The result is dereferenced at once, so the name must be that of a pile already loaded.
    Kartenstapel &pile(const wchar_t *name) { return *table().findPile(name); }

    void clearMarks()
    {
        // Marks stay on the cards after a tip. Without this step a card marked by the previous
        // press would look like part of the next tip.
        for (Karte *card : table().getCards())
            card->setMark(0, KartenObjekt::kNoMarkTime);
    }

    // A game style held by the table.
    GameStyle &useGameStyle(float tipPenalty)
    {
        GameStyle *style = new GameStyle(L"TEST");
        style->tippPenalty = tipPenalty;
        table().onGameStyle(style);
        // Gives up the creator's reference. This has to come after onGameStyle, because from here
        // on the table's reference is what keeps the style alive; the return value is therefore
        // read back from the table.
        style->release();
        return *table().getGameStyle();
    }
};

} // namespace

TEST_F(PossibleMovesTest, WeightsFollowSourceTargetAndHowTheCardLies)
{
    buildPiles({{L"A", kTableau},
                {L"B", kTableau},
                {L"C", kTableau},
                {L"D", kTableau},
                {L"E", kTableau},
                {L"F", kTableau},
                {L"H", kTableau},
                {L"G1", kGoal},
                {L"G2", kGoal},
                {L"K", LR"(STAPELTYP="VORRAT" ACCEPT_KARTEN_FARBE_LEER="NICHTS")"}});
    pile(L"K").clickOnEmpty = COL_STAPEL_MISCHEN;
    put(pile(L"A"), {{KR, 12}});         // a king alone, as an empty tableau asks
    put(pile(L"C"), {{HE, 7}, {PI, 6}}); // a black 7 on a fitting red 8
    put(pile(L"D"), {{KA, 7}});
    put(pile(L"E"), {{KR, 2}, {KR, 6}}); // a 7 on an unfitting 3
    put(pile(L"F"), {{PI, 1}});
    put(pile(L"H"), {{KA, 0}});
    put(pile(L"G1"), {{HE, 0}});

    EXPECT_EQ(table().findCandidateMoves(), 8);
    // The list is sorted by falling weight, and equal weights keep the order of the source piles.
    // C7 weighs 50 because it leaves a 3 it does not fit, while S7 already lies on a fitting red 8
    // and weighs 1 for the same target. D1 onto F weighs 50 as it empties its pile, but the lone
    // king only trades one empty pile for another and weighs 1.
    EXPECT_EQ(describe(table().getCandidates()), "D1>G2@100/1 C7>D@50/0 D1>F@50/0 H1>G2@10/0 click K@10 "
                                                 "H1>F@5/-1 C13>B@1/0 S7>D@1/0 ");
    const MoveCandidate &kingMove = table().getCandidates()[6];
    EXPECT_EQ(kingMove.targetCard, nullptr) << "an empty target has no target card";
    EXPECT_EQ(kingMove.movedRun.size(), 1u);
    EXPECT_EQ(table().getCandidates()[7].targetCard, pile(L"D").getTopCards().front());

    // One pile's actions alone come in the order the whole list has them,
    // and the table's list stays.
    const std::vector<MoveCandidate> whole = table().getCandidates();
    for (Kartenstapel *from : table().getPiles()) {
        std::vector<MoveCandidate> expected;
        // Filtering keeps the relative order, so the result is what findCandidateMovesFrom must
        // return for this pile, or an empty list for a pile without actions.
        std::copy_if(whole.begin(), whole.end(), std::back_inserter(expected),
                     [from](const MoveCandidate &c) { return c.sourcePile == from; });
        EXPECT_EQ(describe(table().findCandidateMovesFrom(*from)), describe(expected)) << narrow(from->getName());
    }
    EXPECT_EQ(describe(table().getCandidates()), describe(whole));
}

TEST_F(PossibleMovesTest, APileThatCanTurnUpACardOffersNothingElse)
{
    buildPiles({{L"R", kTableau},
                {L"S", LR"(STAPELTYP="RESERVE")"},
                {L"N", kTableau},
                {L"Z", LR"(STAPELTYP="TABLEAU")"},
                {L"G", kGoal}});
    // The bottom card C9 is face up and the top card D5 is face down, so the pile has both a card
    // that could move and one to turn up.
    put(pile(L"R"), {{KR, 8}, {KA, 4, DOWN}});
    put(pile(L"S"), {{KR, 0, DOWN}});
    put(pile(L"N"), {{HE, 3, DOWN}});
    pile(L"N").clickOnHidden = 0;
    put(pile(L"G"), {{HE, 0}});

    std::vector<MoveCandidate> list;
    // Calls the enumeration for one pile with its weights spelled out. The return value is the
    // number of actions added, here the single reveal.
    EXPECT_EQ(Solitaire::enumerateMoves(pile(L"R"), table().getPiles(), list, 25, 100, 100, 5, 10, 50, 1), 1);
    EXPECT_EQ(describe(list), "reveal D5@100 ") << "the 9 under the covered card could go to Z, but is not offered";
    EXPECT_EQ(table().findCandidateMoves(), 3);
    // A reveal on a tableau pile weighs 100, one on the reserve pile 25.
    EXPECT_EQ(describe(table().getCandidates()), "reveal D5@100 reveal C1@25 H1>Z@5/-1 ")
        << "no reveal where CLICK_ON_VERDECKT is 0";

    table().showTip(true);
    for (Karte *card : table().getCards())
        EXPECT_EQ(card->getMark(), 0) << "no action towards a goal: the automatic tip shows nothing";

    // The automatic tip passes over the heavier reveal to the first action towards a goal.
    Karte *two = put(pile(L"Z"), {{HE, 1}}).front();
    table().findCandidateMoves();
    ASSERT_EQ(describe(table().getCandidates()), "reveal D5@100 H2>G@100/1 reveal C1@25 H1>Z@5/-1 ");
    // A start other than 0 lets the last check tell a kept position from one that was reset or
    // moved on.
    table().setTipPosition(1);
    table().showTip(true);
    EXPECT_EQ(pile(L"R").getTopCards().front()->getMark(), 0);
    EXPECT_EQ(two->getMark(), KartenObjekt::kMarkTip2);
    EXPECT_EQ(pile(L"G").getTopCards().front()->getMark(), KartenObjekt::kMarkTip2) << "the target pile";
    EXPECT_EQ(table().getTipPosition(), 1) << "the automatic tip keeps the position";
}

TEST_F(PossibleMovesTest, TipButtonCyclesAndCountsAutomaticTipDoesNot)
{
    buildPiles({{L"A", kTableau}, {L"B", kTableau}, {L"C", kTableau}});
    put(pile(L"A"), {{KR, 9}});
    put(pile(L"B"), {{HE, 8}});
    put(pile(L"C"), {{KA, 8}});
    Statistik &stats = *StatistikManager::getInstance().createStatistik(L"STATS");
    std::vector<float> points;
    Kartenmanager::Services services = table().getServices();
    // Only this callback of the copied services is replaced, so the others keep working while the
    // penalties are recorded.
    services.addPoints = [&points](float p) { points.push_back(p); };
    table().overrideServices(services);
    useGameStyle(-20.0f);

    ASSERT_EQ(table().findCandidateMoves(), 2);
    // Both nines fit the black 10 and would empty their piles, so they weigh the same and follow
    // the pile order B, C.
    ASSERT_EQ(describe(table().getCandidates()), "H9>A@50/0 D9>A@50/0 ");
    Karte *first = table().getCandidates()[0].card;
    Karte *second = table().getCandidates()[1].card;
    // Two candidates and three presses: the third press has run past the end of the list and
    // starts again with the first.
    const Karte *expected[] = {first, second, first};
    for (int press = 0; press < 3; ++press) {
        clearMarks();
        table().showTip(false);
        EXPECT_EQ(expected[press]->getMark(), KartenObjekt::kMarkTip2) << "press " << press;
        EXPECT_EQ((expected[press] == first ? second : first)->getMark(), 0) << "press " << press;
    }
    EXPECT_EQ(stats.tipps, 3u);
    EXPECT_EQ(points, (std::vector<float>{-20.0f, -20.0f, -20.0f}));

    table().showTip(true);
    table().showTip(true);
    EXPECT_EQ(stats.tipps, 3u) << "the automatic tip is free";
    EXPECT_EQ(points.size(), 3u);

    // After three presses the second card would be next, so a tip on the first one proves that
    // rebuilding the list rewinds the position.
    table().findCandidateMoves();
    clearMarks();
    table().showTip(false);
    EXPECT_EQ(first->getMark(), KartenObjekt::kMarkTip2) << "a new list starts at its top";

    // Any status other than the running one would do here; the count stays at 4, that is the three
    // presses plus the one after the rebuild.
    table().setGameStatus(1);
    table().showTip(false);
    EXPECT_EQ(stats.tipps, 4u) << "no tip once the game is decided";
}

TEST_F(PossibleMovesTest, MovesBetweenGoalPilesKeepTheGameAlive)
{
    buildPiles({{L"G1", kGoal}, {L"G2", kGoal}, {L"T", LR"(STAPELTYP="TABLEAU" ACCEPT_KARTEN_FARBE_LEER="NICHTS")"}});
    put(pile(L"G1"), {{HE, 0}});
    EXPECT_EQ(table().findCandidateMoves(), 1);
    // T refuses cards while it is empty, which leaves the other goal as the only target. Its
    // direction is 0, so the automatic tip below skips it.
    EXPECT_EQ(describe(table().getCandidates()), "H1>G2@10/0 ");
    table().showTip(true);
    EXPECT_EQ(pile(L"G1").getTopCards().front()->getMark(), 0) << "no automatic tip between goals";
    table().reset();
    EXPECT_TRUE(table().getCandidates().empty()) << "the reset empties the list";
}

TEST_F(PossibleMovesTest, ClickModesOneAndFour)
{
    buildPiles({{L"A", kTableau}, {L"R", LR"(STAPELTYP="RESERVE")"}});
    // This face-down card lies on a reserve pile and does not count for CLICK_MAKE_VISIBLE, which
    // looks for one on a tableau pile.
    put(pile(L"R"), {{KR, 1, DOWN}});
    ModeRecorder modes;
    table().signalClickMode.connect(&modes, &ModeRecorder::onMode);

    EXPECT_FALSE(table().setClickMode(CLICK_MAKE_VISIBLE)) << "no face-down card on a tableau pile";
    EXPECT_EQ(table().getClickMode(), CLICK_NORMAL);
    put(pile(L"A"), {{KR, 5, DOWN}, {HE, 4}});
    EXPECT_TRUE(table().setClickMode(CLICK_MAKE_VISIBLE));
    EXPECT_EQ(table().getClickMode(), CLICK_MAKE_VISIBLE);

    EXPECT_TRUE(table().setClickMode(CLICK_FREE_UNDO)) << "without an undo history nothing is undone";
    EXPECT_EQ(table().getClickMode(), CLICK_NORMAL);
    int undos = 0;
    Kartenmanager::Services services = table().getServices();
    // Reports as many steps undone as were asked for, so that the mode change sees a successful
    // undo.
    services.undo = [&undos](std::int32_t n, bool, bool) {
        ++undos;
        return n;
    };
    table().overrideServices(services);
    EXPECT_TRUE(table().setClickMode(CLICK_FREE_UNDO));
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(table().setClickMode(CLICK_REMOVE));
    EXPECT_EQ(table().getClickMode(), CLICK_REMOVE);
    // Only the undo that took place was announced: neither the attempt without a history nor the
    // other two modes show up.
    EXPECT_EQ(modes.seen, std::vector<ClickMode>{CLICK_FREE_UNDO});
}

TEST_F(PossibleMovesTest, ShuffleBonusBringsCoveredCardsToLight)
{
    buildPiles({{L"STAPEL_ABLAGE", kTableau}, {L"T", LR"(STAPELTYP="TABLEAU")"}});
    ModeRecorder modes;
    table().signalClickMode.connect(&modes, &ModeRecorder::onMode);
    Kartenstapel &shuffled = pile(L"STAPEL_ABLAGE");

    put(shuffled, {{KR, 4}});
    // Sets another mode first, so that the check below shows a refused shuffle falling back to
    // CLICK_NORMAL instead of keeping the old mode.
    table().setClickMode(CLICK_REMOVE);
    EXPECT_FALSE(table().setClickMode(CLICK_SHUFFLE)) << "no covered card";
    EXPECT_EQ(table().getClickMode(), CLICK_NORMAL);
    setKey(&Solitaire::GameKeys::shuffleTargetName, L"MISSING");
    EXPECT_FALSE(table().setClickMode(CLICK_SHUFFLE));
    setKey(&Solitaire::GameKeys::shuffleTargetName, L"STAPEL_ABLAGE");

    put(shuffled, {{KA, 5, DOWN}, {PI, 6, DOWN}, {HE, 7, DOWN}, {KR, 8}});
    // Taken before the shuffle, bottom card first: C5 and C9 at the ends are face up, the three
    // between them face down.
    const std::vector<Karte *> before = shuffled.getCards(true, true);
    Karte *oldTop = before.back();
    Vel3D::resetRandomGenerators();
    EXPECT_TRUE(table().setClickMode(CLICK_SHUFFLE));
    EXPECT_EQ(modes.seen, std::vector<ClickMode>{CLICK_SHUFFLE});

    const std::vector<Karte *> after = shuffled.getCards(true, true);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin()));
    EXPECT_NE(after.back(), oldTop) << "a covered card came to light";
    // Faces belong to the places, not to the cards: whichever card ends up on top lies open, and
    // the one that left the top is now covered.
    const std::vector<bool> faces = {true, false, false, false, true};
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->isFaceUp(), faces[i]) << "the face state stays with place " << i;
        EXPECT_EQ(after[i]->getChainIndex(), static_cast<std::int32_t>(i));
        EXPECT_EQ(after[i]->getPile(), &shuffled);
        // The pile is a single column, so each card has exactly the next one above it and the last
        // has none.
        const std::vector<Karte *> above = i + 1 < after.size() ? std::vector<Karte *>{after[i + 1]}
                                                                : std::vector<Karte *>{};
        EXPECT_EQ(after[i]->getCardsAbove(), above) << "links follow the places, place " << i;
    }
    EXPECT_EQ(shuffled.getTopCards(), std::vector<Karte *>{after.back()});
    EXPECT_EQ(table().getHistorySize(), 1u) << "one undo snapshot";
}

TEST_F(PossibleMovesTest, ShuffleBonusEndsOnATableWithoutMoves)
{
    buildPiles({{L"STAPEL_ABLAGE", LR"(STAPELTYP="TABLEAU" CAN_MOVE_STAPEL="0")"},
                {L"T", LR"(STAPELTYP="TABLEAU" ACCEPT_KARTEN_FARBE_LEER="NICHTS" CAN_MOVE_STAPEL="0")"}});
    std::vector<C> cards;
    // Twelve face-down cards under an open king. T takes nothing while empty and the top place
    // stays face up, so no order of the cards yields a move or a reveal, and the shuffle has to
    // finish without one.
    for (int rank = 0; rank < 12; ++rank)
        cards.push_back({rank % 4, rank, DOWN});
    cards.push_back({KR, 12});
    put(pile(L"STAPEL_ABLAGE"), cards);
    Vel3D::resetRandomGenerators();
    // The cards may not show whether a shuffle ran, but drawing random numbers changes the
    // generator's state.
    const std::uint32_t stateBefore = Vel3D::RuntimeRandom::getInstance().state();
    EXPECT_TRUE(table().setClickMode(CLICK_SHUFFLE));
    EXPECT_NE(Vel3D::RuntimeRandom::getInstance().state(), stateBefore) << "it did shuffle";
    EXPECT_EQ(table().findCandidateMoves(), 0);
}

TEST_F(PossibleMovesTest, PlaceSwapRefusesSpecialCardsAndTradesNeighbours)
{
    const std::vector<Karte *> cards = make({{KR, 1}, {KA, 2, DOWN}, {EX, 0}, {PI, 3, JOKER}});
    Karte *a = cards[0], *b = cards[1];
    EXPECT_FALSE(exchangeCardPlaces(a, cards[2]));
    EXPECT_FALSE(exchangeCardPlaces(cards[3], b));
    EXPECT_FALSE(exchangeCardPlaces(a, a));
    // Puts b on top of a, the case where each card's link points at its own swap partner. After
    // the swap a must lie on b, and neither may be linked to itself.
    a->linkAbove(b);
    EXPECT_TRUE(exchangeCardPlaces(a, b));
    EXPECT_EQ(b->getCardsAbove(), std::vector<Karte *>{a}) << "neighbours trade places";
    EXPECT_TRUE(a->getCardsAbove().empty());
    // The face-up state stays with the place here too: a was open and b covered, and now it is the
    // other way round.
    EXPECT_TRUE(b->isFaceUp());
    EXPECT_FALSE(a->isFaceUp());
    EXPECT_FALSE(swapCardsInSlots(a, nullptr, b, nullptr));
}

} // namespace possiblemovestest
