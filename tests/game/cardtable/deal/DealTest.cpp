/*
 * Follows a deal from the game number to the finished table. The text of the number becomes a
 * seed, the seed drives the runtime generator, and its draws pick the cards that pass each pile's
 * rules. The first tests pin these steps alone with values worked out by hand, and the later ones
 * load small definitions, start a game and read the piles back. The table is one shared instance,
 * so a test that deals more than once resets it and loads the definition again before each deal.
 */
#include "../CardTableFixture.h"

#include "engine/core/math/Random.h"
#include "engine/core/text/NumberText.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/table/Deal.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "platform/base/TickSource.h"

#include <cwchar>

#include <string>

using namespace Solitaire;

namespace {

// Each pile with its cards, bottom first: "D" face down, "U" face up.
std::wstring dealText(const Kartenmanager &t)
{
    std::wstring out;
    for (const Kartenstapel *pile : t.getPiles()) {
        out += pile->getName() + L":";
        for (const Karte *card : pile->getCards(true, true))
            out += L" " + std::to_wstring(card->getFarbe()) + L"/" + std::to_wstring(card->getWert()) +
                   (card->isFaceUp() ? L"U" : L"D");
        out += L"\n";
    }
    return out;
}

// With a deck of 52, A takes 3 + 1 cards, B takes 2 hearts, and C asks for 5 but has room for 2.
// REST asks for 100, more than can be left, and so takes the remaining 44.
const wchar_t *kFourPiles = LR"(<SPIEL>
    <STAPEL NAME="A" INIT_KARTEN_VERDECKT="3" INIT_KARTEN_SICHTBAR="1"><ANORDNUNG NAME="r"/></STAPEL>
    <STAPEL NAME="B" INIT_KARTEN_SICHTBAR="2" INIT_KARTEN_FARBE="HERZ"><ANORDNUNG NAME="r"/></STAPEL>
    <STAPEL NAME="C" INIT_KARTEN_VERDECKT="5"><ANORDNUNG NAME="r" MAX_CARDS="2"/></STAPEL>
    <STAPEL NAME="REST" INIT_KARTEN_VERDECKT="100"><ANORDNUNG NAME="r"/></STAPEL>
</SPIEL>)";

} // namespace

TEST(Seed, FromTextReadsNumbersElseSumsCodeUnits)
{
    // A leading number counts and the text after it is ignored, so "12 34" gives 12, while "-1"
    // wraps to the largest 32-bit value. Text without a usable number is summed, each code unit
    // times its place counted from 1: "abc" gives 97 * 1 + 98 * 2 + 99 * 3 = 590. "00" is summed
    // too, 48 * 1 + 48 * 2 = 144, and only the plain "0" gives seed 0. 4294967296 no longer fits
    // 32 bits and is summed digit by digit.
    const struct {
        const wchar_t *text;
        std::uint32_t seed;
    } cases[] = {
        {L"0", 0},           {L"00", 144},      {L" 0", 32 * 1 + 48 * 2},
        {L"123abc", 123},    {L"abc", 590},     {L"-1", 4294967295u},
        {L"4294967295", 4294967295u},           {L"4294967296", 52 + 50 * 2 + 57 * 3 + 52 * 4 + 57 * 5 + 54 * 6 + 55 * 7 + 50 * 8 + 57 * 9 + 54 * 10},
        {L"  +42", 42},      {L"12 34", 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(seedFromText(c.text), c.seed) << "text '" << std::string(c.text, c.text + std::wcslen(c.text)) << "'";
    // 3000000000 is above the signed 32-bit range, so a signed step in either direction would
    // break the round trip.
    EXPECT_EQ(seedText(3000000000u), L"3000000000");
    EXPECT_EQ(seedFromText(seedText(3000000000u)), 3000000000u);
}

TEST(Seed, ShuffleFollowsTheRuntimeGeneratorAndItsRejectionRule)
{
    // The index rule by hand: rand() values of seed 1 are 41, 18467, 6334, ...
    Vel3D::runtimeSrand(1);
    // Every call uses up draws, so the order of these checks is part of the test: the first takes
    // 41 and gives 1, the second takes 18467 and gives 2.
    EXPECT_EQ(runtimeUniformIndex(2), 41u % 2);
    EXPECT_EQ(runtimeUniformIndex(3), 18467u % 3);
    // Above 32768 two draws are joined: 6334 * 32768 + 26500.
    EXPECT_EQ(runtimeUniformIndex(100000), (6334ull * 32768 + 26500) % 100000);

    // The shuffle: i from 2 to n swaps element i - 1 with index(i).
    std::vector<int> list{0, 1, 2, 3, 4};
    Vel3D::runtimeSrand(7);
    std::vector<int> expected = list;
    // The expected list is built with the same index function, so what is tested is the order of
    // the swaps: i = 2 swaps element 1 with element 0 or itself, and the last step can reach the
    // whole list.
    for (std::uint32_t i = 2; i <= expected.size(); ++i)
        std::swap(expected[i - 1], expected[runtimeUniformIndex(i)]);
    // Building the expected list used up draws; without the second seeding the shuffle would go on
    // from a later place in the sequence.
    Vel3D::runtimeSrand(7);
    runtimeShuffle(list);
    EXPECT_EQ(list, expected);
}

TEST(Seed, DealFilterDiffersFromMoveRulesInNumbersAndFigures)
{
    // In this filter the ace belongs to the figures and not to the numbers. FR_ALLES does not
    // cover FARBE_EXTRA, which passes only when it is named itself. WR_K_FIRST and WR_G_FIRST are
    // bases for a single rank: WR_K_FIRST + 2 passes WERT_ASS + 2 and refuses WERT_ASS + 3.
    const struct {
        std::int32_t suitRule, valueRule, suit, rank;
        bool passes;
    } cases[] = {
        {FR_ALLES, WR_ZAHLEN, FARBE_KREUZ, WERT_ASS, false},
        {FR_ALLES, WR_ZAHLEN, FARBE_KREUZ, WERT_10, true},
        {FR_ALLES, WR_ZAHLEN, FARBE_KREUZ, WERT_BUBE, false},
        {FR_ALLES, WR_FIGUREN, FARBE_KREUZ, WERT_ASS, true},
        {FR_ALLES, WR_FIGUREN, FARBE_KREUZ, WERT_KOENIG, true},
        {FR_ALLES, WR_FIGUREN, FARBE_KREUZ, WERT_ASS + 5, false},
        {FR_ROT, WR_ALLES, FARBE_HERZ, WERT_ASS + 4, true},
        {FR_ROT, WR_ALLES, FARBE_PIK, WERT_ASS + 4, false},
        {FR_SCHWARZ, WR_ALLES, FARBE_PIK, WERT_ASS + 4, true},
        {FR_ALLES, WR_ALLES, FARBE_EXTRA, WERT_ASS, false},
        {FARBE_EXTRA, WR_ALLES, FARBE_EXTRA, WERT_ASS, true},
        {FR_NICHTS, WR_ALLES, FARBE_KREUZ, WERT_ASS, false},
        {FR_ALLES, WR_NICHTS, FARBE_KREUZ, WERT_ASS, false},
        {FR_ALLES, WR_K_FIRST + 2, FARBE_KARO, WERT_ASS + 2, true},
        {FR_ALLES, WR_K_FIRST + 2, FARBE_KARO, WERT_ASS + 3, false},
        {FR_ALLES, WR_G_FIRST + WERT_BUBE, FARBE_KARO, WERT_BUBE, true},
        {FR_ALLES, WR_G_FIRST + WERT_BUBE, FARBE_KARO, WERT_10, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesInitRule(c.suitRule, c.valueRule, c.suit, c.rank), c.passes)
            << c.suitRule << " " << c.valueRule << " " << c.suit << "/" << c.rank;
}

TEST_F(CardTableTest, DeckOrderFollowsCreationRules)
{
    // Without further rules the deck is built suit by suit with 13 ranks each, so cards 0 to 12
    // are the first suit and card 13 is the ace of the second. 104 cards need two passes of 52,
    // and card 52 starts the second.
    loadText(L"<SPIEL ANZAHL_KARTEN=\"104\"/>");
    table().createDeck();
    const auto &cards = table().getCards();
    ASSERT_EQ(cards.size(), 104u);
    EXPECT_EQ(cards[0]->getFarbe(), FARBE_KREUZ);
    EXPECT_EQ(cards[12]->getWert(), WERT_KOENIG);
    EXPECT_EQ(cards[13]->getFarbe(), FARBE_KARO);
    EXPECT_EQ(cards[13]->getWert(), WERT_ASS);
    EXPECT_EQ(cards[51]->getBackNumber(), 0);
    EXPECT_EQ(cards[52]->getBackNumber(), 1) << "the second pass takes the next back";
    EXPECT_EQ(cards[52]->getFarbe(), FARBE_KREUZ);
    EXPECT_EQ(cards[103]->getId(), 103);

    Kartenmanager::resetInstance();
    loadText(L"<SPIEL ANZAHL_KARTEN=\"104\" KARTEN_FARBE=\"SCHWARZ\"/>");
    table().createDeck();
    ASSERT_EQ(table().getCards().size(), 104u);
    // Two suits give 26 cards a pass, so the 104 cards take four passes, and still the back never
    // changes.
    for (const Karte *card : table().getCards())
        ASSERT_EQ(card->getBackNumber(), 0) << "a two-suit deck shows one back, card " << card->getId();

    Kartenmanager::resetInstance();
    // With alternate creation the suit changes before the rank does. Two red suits times jack,
    // queen and king make the 6 cards; the 2 extra cards come on top of ANZAHL_KARTEN, which gives
    // 8, and STERNETYP 3 shows up as the rank WERT_ASS + 3.
    loadText(L"<SPIEL ALTERNATE_CARD_CREATION=\"1\" KARTEN_FARBE=\"ROT\" KARTEN_WERT=\"FIGUREN\" ANZAHL_KARTEN=\"6\" "
             L"ANZAHL_STERNE=\"2\" STERNETYP=\"3\"/>");
    table().createDeck();
    const auto &alt = table().getCards();
    ASSERT_EQ(alt.size(), 8u);
    const int expected[][2] = {{FARBE_KARO, WERT_BUBE}, {FARBE_HERZ, WERT_BUBE},     {FARBE_KARO, WERT_DAME},
                               {FARBE_HERZ, WERT_DAME}, {FARBE_KARO, WERT_KOENIG},   {FARBE_HERZ, WERT_KOENIG},
                               {FARBE_EXTRA, WERT_ASS + 3}, {FARBE_EXTRA, WERT_ASS + 3}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(alt[i]->getFarbe(), expected[i][0]) << i;
        EXPECT_EQ(alt[i]->getWert(), expected[i][1]) << i;
    }
    EXPECT_EQ(alt[7]->getBackNumber(), 1) << "extra cards toggle their back";

    Kartenmanager::resetInstance();
    // No rank satisfies this rule, so the wanted number of cards can never be reached; creation
    // has to notice a pass that added nothing, or it would loop forever.
    loadText(L"<SPIEL KARTEN_WERT=\"kASS gKÖNIG\"/>");
    table().createDeck();
    EXPECT_TRUE(table().getCards().empty()) << "rules that allow no card stop after an empty pass";
}

TEST_F(CardTableTest, DealGivesFaceDownCardsFirstAndFollowsPileRules)
{
    loadText(kFourPiles);
    table().startGame(nullptr, L"17", true, {}, {}, 0.0f);
    const Kartenstapel &a = *table().findPile(L"A");
    const auto cards = a.getCards(true, true);
    // The list runs from bottom to top: entries 0 to 2 are the face-down cards and entry 3 is the
    // open one on top.
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_FALSE(cards[0]->isFaceUp());
    EXPECT_FALSE(cards[2]->isFaceUp());
    EXPECT_TRUE(cards[3]->isFaceUp());
    for (const Karte *card : table().findPile(L"B")->getCards(true, true))
        EXPECT_EQ(card->getFarbe(), FARBE_HERZ);
    EXPECT_EQ(table().findPile(L"C")->countCards(), 2u) << "a full chain ends the pile's deal";
    // What C could not hold has to stay available for the piles after it: 52 - 4 - 2 - 2 = 44
    // cards are left for REST.
    EXPECT_EQ(table().findPile(L"REST")->countCards(), 52u - 4 - 2 - 2) << "no card is lost";
    for (const Karte *card : table().getCards())
        EXPECT_NE(card->getPile(), nullptr) << "every card lies on a pile";
    EXPECT_EQ(table().getHistoryIndex(), 0) << "the first undo snapshot";
}

TEST_F(CardTableTest, SameGameNumberGivesSameDeal)
{
    loadText(kFourPiles);
    // The flag after the number is false here and true in the second deal, so the equal texts also
    // show that it does not affect which card goes where.
    table().startGame(nullptr, L"4711", false, {}, {}, 0.0f);
    const std::wstring first = dealText(table());
    // Engine draws in between must not change the deal.
    Vel3D::randomFloat(0.0f, 1.0f);
    Kartenmanager::resetInstance();
    loadText(kFourPiles);
    table().startGame(nullptr, L"4711", true, {}, {}, 0.0f);
    EXPECT_EQ(dealText(table()), first);
    Kartenmanager::resetInstance();
    loadText(kFourPiles);
    table().startGame(nullptr, L"4712", true, {}, {}, 0.0f);
    // The neighbouring number must give another deal, or the equality above would also hold for a
    // shuffle that ignored its seed.
    EXPECT_NE(dealText(table()), first);
}

TEST_F(CardTableTest, EmptyGameNumberTakesTheTickCount)
{
    platform::FakeTickSource ticks;
    // The tick count is set above the signed 32-bit range, so the name and the seed below also
    // show that it is handled as unsigned.
    ticks.set(3000000000u);
    platform::ScopedTickSource scoped(ticks);
    loadText(kFourPiles);
    table().startGame(nullptr, L"", true, {}, {}, 5.0f);
    // The count becomes the name of the game as well, so a player can enter that name later and
    // get the same deal.
    EXPECT_EQ(table().getGameName(), L"3000000000");
    EXPECT_EQ(table().getDeal().seed, 3000000000u);
    EXPECT_FLOAT_EQ(table().getCredit(), 5.0f);
}

TEST_F(CardTableTest, WishesReserveTheirCards)
{
    // The pile gets two cards face down and then one face up. The wish without a POSITION lands at
    // index 0 and POSITION 2 means index 2, counted from 0, so each VISIBLE value has to overrule
    // the side its card would be dealt on.
    loadText(LR"(<SPIEL ANZAHL_KARTEN="52">
        <STAPEL NAME="W" INIT_KARTEN_VERDECKT="2" INIT_KARTEN_SICHTBAR="1"><ANORDNUNG NAME="r"><WUENSCHE>
            <WUNSCH FARBE="PIK" WERT="KÖNIG" VISIBLE="1" USERNAME="king"/>
            <WUNSCH POSITION="2" FARBE="KARO" WERT="ASS" VISIBLE="-1"/>
        </WUENSCHE></ANORDNUNG></STAPEL>
    </SPIEL>)");
    table().startGame(nullptr, L"3", true, {}, {}, 0.0f);
    const auto cards = table().findPile(L"W")->getCards(true, true);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0]->getName(), cardName(FARBE_PIK, WERT_KOENIG));
    EXPECT_TRUE(cards[0]->isFaceUp()) << "VISIBLE 1 turns the wished card up";
    EXPECT_EQ(cards[0]->getUserName(), L"king");
    EXPECT_EQ(cards[2]->getName(), cardName(FARBE_KARO, WERT_ASS));
    EXPECT_FALSE(cards[2]->isFaceUp()) << "VISIBLE -1 keeps the last card down";
}

TEST_F(CardTableTest, WildcardCapsAndLastCardRule)
{
    // Certain wildcard chance: every card but the last of each pile.
    auto deal = [this](const wchar_t *maxWildcards) {
        Kartenmanager::resetInstance();
        auto *style = new GameStyle(L"g");
        style->maxWildcards = Vel3D::textToInt(std::wstring_view(maxWildcards));
        StyleManager::getInstance().addGameStyle(style);
        // This gives up the test's own reference; the pointer stays usable in the next lines
        // because the manager holds the style.
        style->release();
        StyleManager::getInstance().setGameStyle(style);
        loadText(L"<SPIEL GLOBAL_MAKE_WILDCARD_VERH=\"2\"><STAPEL NAME=\"P\" INIT_KARTEN_SICHTBAR=\"4\" "
                 L"WILDCARD_PROP=\"1\"><ANORDNUNG NAME=\"r\"/></STAPEL></SPIEL>");
        table().startGame(nullptr, L"9", true, {}, {}, 0.0f);
        std::wstring flags;
        // One letter for each card, bottom first, so the last letter is the top card.
        for (const Karte *card : table().findPile(L"P")->getCards(true, true))
            flags += card->isWildcard() ? L'W' : L'-';
        return flags;
    };
    // A maximum of -1 sets no limit, yet the last of the four cards is passed over. With 2 the
    // first two cards use up the allowance, and with 0 no card is turned into a wildcard.
    EXPECT_EQ(deal(L"-1"), L"WWW-");
    EXPECT_EQ(deal(L"2"), L"WW--");
    EXPECT_EQ(deal(L"0"), L"----");
}

TEST_F(CardTableTest, EndSizePilesKeepTheirCardSizeTimesTheTableScale)
{
    // Cards between 60 x 90 and 120 x 150; at the player's scale 0.5 they are
    // 90 wide, so a pile posed at end size 0.5 draws them 90 wide (scale 1).
    Kartenset *set = new Kartenset(L"K");
    set->minCardSize = D3DXVECTOR2(60, 90);
    set->maxCardSize = D3DXVECTOR2(120, 150);
    StyleManager::getInstance().setKartenset(set);
    set->release();
    const float half = 0.5f;
    StyleManager::getInstance().setScaleParam(half);
    // END and PLAIN have the same place and scale and differ only in IS_END_SIZE, so a difference
    // in their scale can come only from that flag. REST takes the whole deck.
    loadText(LR"(<SPIEL ANZAHL_KARTEN="52">
        <STAPEL NAME="END"/><STAPEL NAME="PLAIN"/><STAPEL NAME="REST" INIT_KARTEN_SICHTBAR="52"/>
        <DYNAMIC_STAPEL_POSES>
            <STAPEL_POS NAME="END" POSITION_REL="0.5 0.5" SCALE="0.5" IS_END_SIZE="1"/>
            <STAPEL_POS NAME="PLAIN" POSITION_REL="0.5 0.5" SCALE="0.5"/>
        </DYNAMIC_STAPEL_POSES></SPIEL>)");
    SolitaireCamera camera;
    table().startGame(&camera, L"1", true, {}, {}, 0.0f);
    struct Case {
        float tableScale, endScale;
    };
    for (const Case &c : {Case{1.0f, 1.0f}, Case{2.0f, 2.0f}, Case{0.75f, 0.75f}}) {
        StyleManager::setTableScaleFactor(c.tableScale);
        // The new factor reaches the piles only when they are placed again. END goes from 1 to 2
        // and then to 0.75, each time computed from its pose and not from the scale it had before.
        table().placeDynamicPiles();
        EXPECT_FLOAT_EQ(table().findPile(L"END")->scale, c.endScale) << c.tableScale;
        EXPECT_FLOAT_EQ(table().findPile(L"PLAIN")->scale, 0.5f) << "only end-size piles take the factor";
    }
}
