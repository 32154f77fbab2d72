/*
 * Checks the rules that decide whether a run of cards may be lifted, may be dropped on a pile, or
 * lies in sequence. Most tests walk a table of cases: each builds piles from a short XML text,
 * puts cards on them bottom first, and asks one rule function for its answer. The run handed to
 * the accept test comes from collectLinked, which follows the links between cards, so how the
 * cards are linked matters as much as which pile holds them. Other tests cover the shuffle
 * selection, the lists of allowed names, and rule codes outside the known range.
 */
#include "../CardTableFixture.h"
#include "../MoveTestSupport.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/rules/MoveLegality.h"

using namespace Solitaire;
using namespace movetest;

namespace {

// Where the moved run lies before the accept test.
enum class From {
    Source,   // pile S, which lists T as a target, T listing S as a source
    Unlisted, // pile S, but neither pile lists the other
    Wildcard, // pile S of type WILDCARD, listed both ways
    Target,   // on T itself, beside its other cards (a fan)
    Nowhere,  // on no pile
};

// The last three fields have defaults, so a short case means a run from the listed pile S, dropped
// anywhere on T, with no limit on room. Ranks count from 0, so {KR, 9} is a ten, and a pair adds
// up the printed values: ranks 5 and 6 are a 6 and a 7, which make 13.
struct AcceptCase {
    const char *name;
    const wchar_t *rules; // attributes of the target pile T
    std::vector<C> onPile; // T's cards, bottom first
    std::vector<C> run;    // the moved run, bottom first
    bool expected;
    From from = From::Source;
    // Matters for T's own cards, which may be dropped on a card of T but not just anywhere on it,
    // and for a joker lying on T, which is tested as the target card.
    bool onTop = false; // dropped on T's last card rather than anywhere
    // -1 sets no limit, as the full run of 13 cards shows. Otherwise the lying cards and the run
    // are counted together: 1 and 2 fit into 3 but not into 2.
    int slotMax = -1;   // MAX_CARDS of T's slot
};

// TableBuilder puts its cards on whatever table this override returns, so the builder and the
// loader work on the same one.
class MoveLegalityTest : public CardTableTest, public TableBuilder {
protected:
    Kartenmanager &builderTable() override { return table(); }
};

// Colours and ranks: suits KR, KA, PI, HE, EX; ranks 0 (ace) to 12 (king).
const AcceptCase kAcceptCases[] = {
    {"alternate colour descending takes a red 9 on a black 10",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}}, {{HE, 8}}, true},
    {"alternate colour descending refuses a black 9 on a black 10",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}}, {{PI, 8}}, false},
    {"alternate colour descending refuses a red 8 on a black 10",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}}, {{HE, 7}}, false},
    {"empty pile asking for a king takes a king", LR"(ACCEPT_KARTEN_WERT_LEER="KÖNIG")", {}, {{HE, 12}}, true},
    {"empty pile asking for a king refuses a queen", LR"(ACCEPT_KARTEN_WERT_LEER="KÖNIG")", {}, {{HE, 11}}, false},
    {"wrap: king on ace descending", LR"(WRAP_AROUND="1" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 0}},
     {{KR, 12}}, true},
    {"wrap: ace on king ascending", LR"(WRAP_AROUND="1" ACCEPT_KARTEN_WERT="VORHERIGE_PLUS")", {{KR, 12}},
     {{KR, 0}}, true},
    {"no wrap: king on ace descending", LR"(ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 0}}, {{KR, 12}}, false},
    {"wrap rank 13 switches wrapping off",
     LR"(WRAP_AROUND="1" WRAP_MODE="ASS NIEMALS" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 0}}, {{KR, 12}},
     false},
    {"wrap: plus-minus either way", LR"(WRAP_AROUND="1" ACCEPT_KARTEN_WERT="PLUS_MINUS")", {{KR, 12}}, {{KR, 0}},
     true},
    {"pairs to 13: 6 and 7", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="KÖNIG")", {{KR, 5}}, {{HE, 6}}, true},
    {"pairs to 13: ace and queen", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="KÖNIG")", {{KR, 0}}, {{HE, 11}}, true},
    {"pairs to 13: two 7s", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="KÖNIG")", {{KR, 6}}, {{HE, 6}}, false},
    {"pairs to ace never pass", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="ASS")", {{KR, 0}}, {{HE, 0}}, false},
    {"pairs gBUBE: two picture cards", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="gBUBE")", {{KR, 10}}, {{HE, 11}}, true},
    {"pairs gBUBE: jack and 5", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="gBUBE")", {{KR, 10}}, {{HE, 4}}, false},
    {"pairs gBUBE: 5 and 6 make 11", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="gBUBE")", {{KR, 4}}, {{HE, 5}}, true},
    {"pairs gBUBE: 5 and 5 make 10", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="gBUBE")", {{KR, 4}}, {{HE, 4}}, false},
    {"pairs ignore the room", LR"(PAIRS="1" ACCEPT_KARTEN_WERT="KÖNIG")", {{KR, 5}}, {{HE, 6}}, true, From::Source,
     false, 1},
    {"full run ace to king", LR"(ACCEPT_KARTEN_WERT_LEER="STAPEL_PLUS" ACCEPT_KARTEN_WERT="STAPEL_PLUS")", {},
     ascending(HE, 13), true},
    {"twelve cards are no full run", LR"(ACCEPT_KARTEN_WERT_LEER="STAPEL_PLUS" ACCEPT_KARTEN_WERT="STAPEL_PLUS")",
     {}, ascending(HE, 12), false},
    {"an empty source list takes from no pile", L"", {{KR, 9}}, {{HE, 8}}, false, From::Unlisted},
    {"a card on no pile skips the lists", L"", {{KR, 9}}, {{HE, 8}}, true, From::Nowhere},
    {"back onto its own pile anywhere", L"", {{KR, 9}}, {{HE, 8}}, false, From::Target},
    {"back onto its own pile on a card", L"", {{KR, 9}}, {{HE, 8}}, true, From::Target, true},
    {"a locked lower card of the run is refused",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}},
     {{HE, 8, LOCKED}, {KR, 7}}, false},
    {"a locked last card of the run is taken",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}},
     {{HE, 8}, {KR, 7, LOCKED}}, true},
    {"a run out of order is refused by the run check",
     LR"(ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")", {{KR, 9}},
     {{HE, 8}, {KR, 3}}, false},
    {"without the run check only the first card counts",
     LR"(ACCEPT_STAPEL_CHECK="0" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS")",
     {{KR, 9}}, {{HE, 8}, {KR, 3}}, true},
    {"a locked base takes nothing", L"", {{KR, 9, LOCKED}}, {{HE, 8}}, false},
    {"a joker as first card passes every rule", LR"(ACCEPT_KARTEN_FARBE="NICHTS")", {{KR, 9}}, {{HE, 8, JOKER}},
     true},
    {"a joker as target card passes every rule", LR"(ACCEPT_KARTEN_FARBE="NICHTS")", {{KR, 9, JOKER}}, {{HE, 3}},
     true, From::Source, true},
    {"a joker still needs room", LR"(ACCEPT_KARTEN_FARBE="NICHTS")", {{KR, 9}}, {{HE, 8, JOKER}}, false,
     From::Source, false, 1},
    {"face-down uncovered cards take nothing", L"", {{KR, 9, DOWN}}, {{HE, 8}}, false},
    {"hearts as accept suit look at the lying card", LR"(ACCEPT_KARTEN_FARBE="HERZ")", {{HE, 5}}, {{KR, 3}}, true},
    {"hearts refuse a club lying there", LR"(ACCEPT_KARTEN_FARBE="HERZ")", {{KR, 5}}, {{HE, 3}}, false},
    {"hearts on an empty pile look at the arriving card", LR"(ACCEPT_KARTEN_FARBE_LEER="HERZ")", {}, {{KR, 3}},
     false},
    {"king as accept value looks at the arriving card", LR"(ACCEPT_KARTEN_WERT="KÖNIG")", {{KR, 0}}, {{HE, 12}},
     true},
    {"a wildcard pile sends anywhere", LR"(ACCEPT_KARTEN_FARBE="NICHTS")", {{KR, 9}}, {{HE, 8}}, true,
     From::Wildcard},
    {"a wildcard pile still needs room", LR"(ACCEPT_KARTEN_FARBE="NICHTS")", {{KR, 9}}, {{HE, 8}}, false,
     From::Wildcard, false, 1},
    {"a run above the pile's size", LR"(ACCEPT_STAPEL_SIZE="1")", {}, {{HE, 8}, {KR, 7}}, false},
    {"a run below the pile's least size", LR"(MIN_ACCEPT_STAPEL_SIZE="2")", {}, {{HE, 8}}, false},
    {"a run filling the last places", L"", {{KR, 9}}, {{HE, 8}, {KR, 7}}, true, From::Source, false, 3},
    {"a run one card too long for the room", L"", {{KR, 9}}, {{HE, 8}, {KR, 7}}, false, From::Source, false, 2},
    {"an extra card only with extra cards", L"", {{EX, 0}}, {{HE, 8}}, false},
    {"red/black: a red card below a black one", LR"(ACCEPT_KARTEN_FARBE="ROT/SCHWARZ")", {{KA, 4}}, {{PI, 3}},
     true},
};

} // namespace

TEST_F(MoveLegalityTest, AcceptFollowsThePileRules)
{
    for (const AcceptCase &c : kAcceptCases) {
        // Piles and cards of the case before must be gone, as each text uses the names T and S
        // again.
        table().reset();
        // Only the type of S differs for the wildcard cases. It frees the run from T's suit and
        // value rules, but not from the need for room.
        const std::wstring sourceType = c.from == From::Wildcard ? L"WILDCARD" : L"TABLEAU";
        loadText(L"<SPIEL><STAPEL NAME=\"T\" " + std::wstring(c.rules) + L"><ANORDNUNG MAX_CARDS=\"" +
                 std::to_wstring(c.slotMax) + L"\"/></STAPEL><STAPEL NAME=\"S\" STAPELTYP=\"" + sourceType +
                 L"\"><ANORDNUNG/></STAPEL></SPIEL>");
        Kartenstapel *target = table().findPile(L"T");
        Kartenstapel *source = table().findPile(L"S");
        ASSERT_TRUE(target && source) << c.name;
        // The lists are filled in after loading, on both piles. Left empty, as in the unlisted
        // case, they let no card pass from S to T, even with no other rule on T.
        if (c.from != From::Unlisted) {
            target->sourcePiles = {L"S"};
            source->targetPiles = {L"T"};
        }
        const std::vector<Karte *> lying = put(*target, c.onPile);
        std::vector<Karte *> run;
        // Cards on no pile have to be linked by hand, or collectLinked would return the first card
        // alone.
        if (c.from == From::Nowhere) {
            run = make(c.run);
            // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
            // empty run.
            for (std::size_t i = 0; i + 1 < run.size(); ++i)
                run[i]->linkAbove(run[i + 1]);
        } else if (c.from == From::Target) {
            // Putting the run on T links its first card to the last card lying there. Removing
            // that link leaves the two side by side, as in a fan, so the run is not already
            // resting on the card it is dropped on.
            run = put(*target, c.run);
            if (!lying.empty())
                lying.back()->unlinkAbove(run.front());
        } else {
            run = put(*source, c.run);
        }
        // A case with onTop needs at least one card on T, since back() must not be called on an
        // empty vector.
        const Karte *onCard = c.onTop ? lying.back() : nullptr;
        // The arguments ask for nothing below the first card and everything above it, which is the
        // run a player would be holding.
        EXPECT_EQ(Solitaire::accepts(*target, run.front()->collectLinked(false, 0, -1), onCard), c.expected) << c.name;
    }
}

namespace {

// lifted counts from the bottom, so 0 lifts the whole pile and any higher index leaves cards
// behind.
struct PickUpCase {
    const char *name;
    const wchar_t *rules; // attributes of the pile P
    std::vector<C> cards; // bottom first
    std::size_t lifted;   // index of the lifted card
    bool expected;
    // Can add F1, an empty pile with a slot; F2, which has no slot; and FULL, which the test gives
    // a card. P names all three as linked piles, and they exist only when listed here.
    const wchar_t *more = L""; // further piles
};

// Shared by the run cases: colours must alternate and ranks fall by one, so 10, 9, 8 in black,
// red, black can be lifted together.
const wchar_t *const kAlternate = LR"(MOVE_STAPEL_FARBE="ALLE_WECHSEL" MOVE_STAPEL_WERT="VORHERIGE_MINUS")";

// The size limits count the cards above the lifted one, not the whole run. With a limit of 1 and
// three cards, index 0 has two above it and is refused, while index 1 has one and passes. The free
// cell cases work the same way: one empty cell lets one card come along, and none lets nothing
// come along.
const PickUpCase kPickUpCases[] = {
    {"an uncovered face-up card", L"", {{KR, 9}}, 0, true},
    {"a pile that lifts nothing", LR"(CAN_MOVE_STAPEL="0")", {{KR, 9}}, 0, false},
    {"a locked card", L"", {{KR, 9, LOCKED}}, 0, false},
    {"a face-down card", L"", {{KR, 9, DOWN}}, 0, false},
    {"a fitting run", kAlternate, {{KR, 9}, {HE, 8}, {PI, 7}}, 0, true},
    {"a run out of order", kAlternate, {{KR, 9}, {PI, 8}}, 0, false},
    {"a run with a locked card inside", kAlternate, {{KR, 9}, {HE, 8, LOCKED}, {PI, 7}}, 0, false},
    {"only uncovered cards: covered", LR"(MOVE_STAPEL="-1")", {{KR, 9}, {HE, 8}}, 0, false},
    {"only uncovered cards: uncovered", LR"(MOVE_STAPEL="-1")", {{KR, 9}, {HE, 8}}, 1, true},
    {"more cards above than the size allows", LR"(MOVE_STAPEL_MAX_SIZE="1")", {{KR, 9}, {HE, 8}, {PI, 7}}, 0, false},
    {"as many cards above as the size allows", LR"(MOVE_STAPEL_MAX_SIZE="1")", {{KR, 9}, {HE, 8}, {PI, 7}}, 1,
     true},
    {"mode 2 has no size limit", LR"(MOVE_STAPEL="2" MOVE_STAPEL_MAX_SIZE="0")", {{KR, 9}, {HE, 8}}, 0, true},
    {"the free cells bound the run", LR"(MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER="1")", {{KR, 9}, {HE, 8}}, 0, true,
     LR"(<STAPEL NAME="F1"><ANORDNUNG/></STAPEL>)"},
    {"no free cell, no run", LR"(MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER="1")", {{KR, 9}, {HE, 8}}, 0, false,
     LR"(<STAPEL NAME="FULL"><ANORDNUNG/></STAPEL>)"},
    {"a linked pile holding a card blocks", LR"(ONLY_ACTIVE_IF_VERK_LEER="1")", {{KR, 9}}, 0, false,
     LR"(<STAPEL NAME="FULL"><ANORDNUNG/></STAPEL>)"},
    {"linked piles without cards or slots do not block", LR"(ONLY_ACTIVE_IF_VERK_LEER="1")", {{KR, 9}}, 0, true,
     LR"(<STAPEL NAME="F1"><ANORDNUNG/></STAPEL><STAPEL NAME="F2"/>)"},
};

} // namespace

TEST_F(MoveLegalityTest, PickUpFollowsThePileRules)
{
    for (const PickUpCase &c : kPickUpCases) {
        table().reset();
        // The same link list goes into every case, so whether a linked pile matters depends only
        // on P's rules and on the piles added through more.
        loadText(L"<SPIEL><STAPEL NAME=\"P\" " + std::wstring(c.rules) +
                 L"><VERKNÜPFT> \"|F1|\" \"|F2|\" \"|FULL|\" </VERKNÜPFT><ANORDNUNG/></STAPEL>" + c.more +
                 L"</SPIEL>");
        // Which card it is makes no difference, only that the linked pile is no longer empty.
        if (Kartenstapel *full = table().findPile(L"FULL"))
            put(*full, {{KA, 1}});
        const std::vector<Karte *> cards = put(*table().findPile(L"P"), c.cards);
        EXPECT_EQ(Solitaire::canPickUp(*table().findPile(L"P"), *cards[c.lifted]), c.expected) << c.name;
    }
}

TEST_F(MoveLegalityTest, InSequenceAndShuffleSelection)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS"
        MOVE_STAPEL_FARBE="ALLE_WECHSEL" MOVE_STAPEL_WERT="VORHERIGE_MINUS"><ANORDNUNG/></STAPEL></SPIEL>)");
    // One pile is used for all the modes below. Only shuffleMode changes between them, so the
    // expected indexes always point into the same four cards.
    Kartenstapel &pile = *table().findPile(L"P");
    // 5 down, jack, 10 of hearts (fits the jack), 4 of clubs (does not fit).
    const std::vector<Karte *> cards = put(pile, {{KA, 4, DOWN}, {KR, 10}, {HE, 9}, {KR, 3}});
    // A card is in sequence only if it fits the one below it and the run above it is unbroken as
    // well. One wrong card on top therefore spoils every card under it.
    EXPECT_FALSE(Solitaire::isCardInSequence(pile, *cards[3])) << "a 4 on a 10";
    EXPECT_FALSE(Solitaire::isCardInSequence(pile, *cards[1])) << "the run on the jack is broken";
    EXPECT_FALSE(Solitaire::isCardInSequence(pile, *cards[2])) << "its run holds the 4";

    // The first two words choose by side, face-down or face-up, and the others narrow that choice.
    // Only the 4 can be moved, since a run lifted from the jack or the 10 would include it. Naming
    // both halves of a pair of words selects everything again, and no card here is accepted
    // because none lies in sequence.
    struct Case {
        const char *mode;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"VERDECKT", {0}},
        {"SICHTBAR", {1, 2, 3}},
        {"VERDECKT SICHTBAR", {0, 1, 2, 3}},
        {"SICHTBAR VERSCHIEBBAR", {3}},
        {"SICHTBAR NICHT_VERSCHIEBBAR", {1, 2}},
        {"SICHTBAR VERSCHIEBBAR NICHT_VERSCHIEBBAR", {1, 2, 3}},
        {"VERDECKT SICHTBAR NICHT_ACCEPTED", {0, 1, 2, 3}},
        {"SICHTBAR ACCEPTED", {}},
        {"NONE", {}},
    };
    for (const Case &c : cases) {
        // The modes are plain ASCII, so widening them character by character is enough. The named
        // string also makes sure that begin and end come from the same object.
        const std::string mode = c.mode;
        pile.shuffleMode = textToMischenMode(std::wstring(mode.begin(), mode.end()));
        std::vector<Karte *> expected;
        for (std::size_t i : c.expected)
            expected.push_back(cards[i]);
        // The vectors are compared in order, so the selection has to come out from the bottom card
        // up.
        EXPECT_EQ(Solitaire::getShuffleCards(pile), expected) << c.mode;
    }

    // Two fitting cards: both lie in sequence.
    table().reset();
    loadText(LR"(<SPIEL><STAPEL NAME="Q" ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS">
        <ANORDNUNG/></STAPEL></SPIEL>)");
    Kartenstapel &fitting = *table().findPile(L"Q");
    const std::vector<Karte *> pair = put(fitting, {{KR, 10}, {HE, 9}});
    // The jack has no card below it to fit, so it counts as in sequence as soon as the run above
    // it is in order.
    EXPECT_TRUE(Solitaire::isCardInSequence(fitting, *pair[0]));
    EXPECT_TRUE(Solitaire::isCardInSequence(fitting, *pair[1]));
    // The accept word that selected nothing on the first pile must now return both cards, which
    // shows it can select at all.
    fitting.shuffleMode = textToMischenMode(L"SICHTBAR ACCEPTED");
    EXPECT_EQ(Solitaire::getShuffleCards(fitting), pair);
}

TEST_F(MoveLegalityTest, AllowedListsAndUserNames)
{
    loadText(LR"(<SPIEL><STAPEL NAME="A" USERNAME="left"><ANORDNUNG/></STAPEL>
        <STAPEL NAME="B" USERNAME="right"><ANORDNUNG/></STAPEL></SPIEL>)");
    // The first card gets no user name, so it drops out as soon as a list is set and never appears
    // in the search by name.
    const std::vector<Karte *> cards = put(*table().findPile(L"A"), {{KR, 1}, {HE, 2}});
    cards[1]->setUserName(L"right");
    EXPECT_TRUE(table().isCardAllowed(cards[0])) << "an empty list allows everything";
    EXPECT_TRUE(table().isPileAllowed(nullptr));
    table().setAllowedCards({L"right"});
    table().setAllowedPiles({L"Right"});
    EXPECT_FALSE(table().isCardAllowed(cards[0]));
    EXPECT_TRUE(table().isCardAllowed(cards[1]));
    // No card at all is still allowed once a list is set, so a caller without a card is not held
    // back by it.
    EXPECT_TRUE(table().isCardAllowed(nullptr));
    // The list holds the name with a capital R, while the pile is called right.
    EXPECT_FALSE(table().isPileAllowed(table().findPile(L"B"))) << "names match exactly";
    // The names are asked for in the reverse of the pile order, to show that the result doesn't
    // follow the order of the request.
    const std::vector<KartenObjekt *> found = table().findObjectsByUserName({L"right", L"left"});
    const std::vector<KartenObjekt *> expected = {table().findPile(L"A"), table().findPile(L"B"), cards[1]};
    EXPECT_EQ(found, expected) << "piles in pile order, then cards";
}

// Starts from b, in the middle, so that both directions have something to find. Each entry in a
// result pairs a card with its number of links from b.
TEST_F(MoveLegalityTest, CollectLinkedWalksBothDirectionsWithinLimits)
{
    // a under b under c under d, and e lying on a beside b.
    const std::vector<Karte *> cards = make({{KR, 0}, {KR, 1}, {KR, 2}, {KR, 3}, {KR, 4}});
    Karte *a = cards[0], *b = cards[1], *c = cards[2], *d = cards[3], *e = cards[4];
    a->linkAbove(b);
    b->linkAbove(c);
    c->linkAbove(d);
    // A card can carry more than one card directly above it. Here a carries b and e, which makes
    // the links a tree rather than a chain.
    a->linkAbove(e);
    struct Case {
        const char *name;
        // True follows links both ways from every card it reaches, so it goes down to a and up
        // again to e. False keeps one queue going down and one going up, so from a it never turns
        // round and e is left out.
        bool breadth;
        // Set separately for each direction: -1 has no limit, and 0 closes that direction
        // completely.
        std::int32_t maxBelow, maxAbove;
        Karte::Run expected;
    };
    const Case cases[] = {
        {"breadth, below first", true, -1, -1, {{b, 0}, {a, 1}, {c, 1}, {e, 2}, {d, 2}}},
        {"two queues, above first, each its own way", false, -1, -1, {{b, 0}, {c, 1}, {a, 1}, {d, 2}}},
        {"what lifting b takes along", false, 0, -1, {{b, 0}, {c, 1}, {d, 2}}},
        {"at most one above", true, 0, 1, {{b, 0}, {c, 1}}},
        {"one below only", true, 1, 0, {{b, 0}, {a, 1}}},
        {"nothing either way", false, 0, 0, {{b, 0}}},
    };
    // Inside this loop c is the case and hides the card c declared above.
    for (const Case &c : cases)
        EXPECT_EQ(b->collectLinked(c.breadth, c.maxBelow, c.maxAbove), c.expected) << c.name;
}

// The rule test by code: every code of the tables decides as its rule says,
// and a code outside them (a damaged or hand-set value) refuses.
TEST_F(MoveLegalityTest, RuleTestRefusesCodesOutsideTheTables)
{
    // Each rule is tried one step past its last code and at -1, with the other rule set to accept
    // everything. A refusal can then come only from the bad code.
    struct Case {
        std::int32_t suitRule;
        std::int32_t valueRule;
        C lower;
        C upper;
        bool pairs;
        bool expected;
    };
    const Case cases[] = {
        {FR_ALLES, WR_ALLES, {KR, 9}, {HE, 8}, false, true},
        {FARBE_EXTRA, WR_ALLES, {HE, 9}, {KR, 8}, false, true},
        {FR_ALLES, WR_K_FIRST, {KR, 9}, {HE, 8}, false, true},
        {FR_ALLES, WR_LAST, {KR, 9}, {HE, 8}, false, true},
        {FR_NICHTS, WR_ALLES, {KR, 9}, {HE, 8}, false, false},
        {FR_ALLES, WR_NICHTS, {KR, 9}, {HE, 8}, false, false},
        {FR_VORHERIGE_FARBE + 1, WR_ALLES, {KR, 9}, {HE, 8}, false, false},
        {-1, WR_ALLES, {KR, 9}, {HE, 8}, false, false},
        {FR_ALLES, WR_LAST + 1, {KR, 9}, {HE, 8}, false, false},
        {FR_ALLES, -1, {KR, 9}, {HE, 8}, false, false},
        {FR_ALLES, WR_LAST + 1, {KR, 5}, {HE, 6}, true, false},
        {FR_ALLES, WR_ALLES, {KR, 5}, {HE, 6}, true, true},
    };
    // The pile needs no slot, because the cards are never put on it. Only its settings are read.
    loadText(LR"(<SPIEL><STAPEL NAME="P"/></SPIEL>)");
    Kartenstapel &pile = *table().findPile(L"P");
    for (const Case &c : cases) {
        // Set anew for every case, as they all share the one pile. With pairs on, the suit and
        // value rules take another path, so a bad value code has to be refused there too.
        pile.pairs = c.pairs;
        const std::vector<Karte *> cards = make({c.lower, c.upper});
        // Built by hand because the two cards are not linked: the lower one at distance 0 and the
        // upper one at distance 1.
        const Karte::Run run{{cards[0], 0}, {cards[1], 1}};
        // Handed to the rule test as a variable, so it is declared inside the loop and begins as
        // false for each case.
        bool fullRun = false;
        EXPECT_EQ(Solitaire::matchesRule(pile, *cards[0], cards[1], c.suitRule, c.valueRule, fullRun, run), c.expected)
            << "suit rule " << c.suitRule << ", value rule " << c.valueRule << (c.pairs ? ", pairs" : "");
    }
}
