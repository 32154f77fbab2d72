/*
 * Checks that a table written by saveQuickSave comes back whole through loadQuickSave, and that
 * damaged saves still leave each card in exactly one slot. Each test starts with deal(), which
 * loads the table, places three cards and takes the first snapshot. The save then either goes
 * through text and back, or is XML written by hand that goes straight to the loader. Results are
 * read from the cards, the piles and both halves of the score. The last test compares the loader's
 * warnings, text by text and in order.
 */
#include "../PlayFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "game/cardtable/table/Kartenmanager.h"

using namespace Solitaire;

namespace {

class QuickSaveTest : public PlayTest {
protected:
    void deal()
    {
        loadTable();
        // b goes in before a, so T1 reads {b, a} from the bottom up and a covers b.
        b = put(L"T1", FARBE_HERZ, 5, false); // covered: stays face down
        a = put(L"T1", FARBE_PIK, 4);
        c = put(L"T2", FARBE_KARO, 6);
        // This snapshot is the only history entry after the deal, and the tests build on that
        // count.
        table().saveState();
    }

    // The node as written to the profile and read back.
    Vel3D::XMLNode throughText(const Vel3D::XMLNode &node)
    {
        std::wstring text;
        // EXPECT and not ASSERT, because a fatal assertion may only stand in a function that
        // returns void.
        EXPECT_TRUE(node.writeText(text));
        Vel3D::XMLNode read;
        EXPECT_TRUE(Vel3D::parseXMLNode(read, text, Vel3D::XML_SOURCE_TEXT)) << narrow(text);
        return read;
    }

    // For saves written by hand; when the text does not parse, the failure message prints it.
    Vel3D::XMLNode parse(const std::wstring &text)
    {
        Vel3D::XMLNode read;
        EXPECT_TRUE(Vel3D::parseXMLNode(read, text, Vel3D::XML_SOURCE_TEXT)) << narrow(text);
        return read;
    }

    // Null until deal() has run. Nothing here deletes them.
    Karte *a = nullptr, *b = nullptr, *c = nullptr;
};

} // namespace

TEST_F(QuickSaveTest, RoundTripRestoresCardsScoreAndTimeAndStartsAFreshHistory)
{
    deal();
    // The lock and key values have exact binary forms, so the plain comparisons after the load are
    // sound even after a trip through text.
    c->setLockNow({0.5f, 0.0f, 0.25f, 1.0f});
    a->setKeyNow({1.0f, 2.0f, 1.0f, 1.0f}); // keeps the locks in play
    // setScore takes both halves at once, so each call hands back the present value of the half it
    // leaves alone.
    table().setScore(1234.5f, table().getScoreMinus());
    table().setScore(table().getScorePlus(), -17.25f);
    table().setTime(61.5f);
    table().setGameName(L"4711");
    Vel3D::XMLNode save(L"QUICK_SAVE");
    table().saveQuickSave(save);

    // Another position with a history behind it.
    moveCard(a, L"T2");
    // With the two snapshots taken here the history holds three entries, so a size of 1 after the
    // load proves that the old ones were dropped.
    table().saveState();
    moveCard(c, L"Z1");
    table().saveState();
    // From here each saved value is overwritten with a different one. A field that the load
    // forgets would keep the new value and fail below.
    b->setFaceUpNow(true);
    c->setLockNow({0, 0, 0, 0});
    a->setKeyNow({0, 0, 0, 0});
    table().setScore(5.0f, table().getScoreMinus());
    table().setScore(table().getScorePlus(), 0.0f);
    table().setTime(1.0f);
    table().setGameName(L"99");

    table().loadQuickSave(throughText(save));
    EXPECT_EQ(pile(L"T1").getCards(true, true), (std::vector<Karte *>{b, a}));
    EXPECT_EQ(pile(L"T2").getCards(true, true), std::vector<Karte *>{c});
    // c was on Z1 just before the load; it must leave that pile as well as appear on T2, or it
    // would be held twice.
    EXPECT_EQ(pile(L"Z1").countCards(), 0u);
    EXPECT_EQ(a->getPile(), &pile(L"T1"));
    EXPECT_EQ(c->getPile(), &pile(L"T2"));
    EXPECT_TRUE(a->isFaceUp());
    EXPECT_FALSE(b->isFaceUp());
    EXPECT_EQ(c->getLock(), D3DXVECTOR4(0.5f, 0.0f, 0.25f, 1.0f));
    EXPECT_EQ(a->getKey(), D3DXVECTOR4(1.0f, 2.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(table().getScorePlus(), 1234.5f);
    EXPECT_FLOAT_EQ(table().getScoreMinus(), -17.25f);
    EXPECT_FLOAT_EQ(table().getTime(), 61.5f);
    EXPECT_EQ(table().getGameName(), L"4711");
    EXPECT_EQ(table().getGame().goalCardsScored, 0u);
    EXPECT_EQ(a->getCardsBelow(), std::vector<Karte *>{b}) << "links are rebuilt";

    // The loaded state itself is the one entry left, so a step back has nowhere to go and returns
    // 0.
    EXPECT_EQ(table().getHistorySize(), 1u);
    EXPECT_EQ(table().undo(-1, false, false), 0) << "nothing to undo after a load";
    EXPECT_EQ(a->getPile(), &pile(L"T1"));
    EXPECT_EQ(c->getPile(), &pile(L"T2"));
}

TEST_F(QuickSaveTest, EndedGameWritesNothing)
{
    deal();
    // Both ended states are tried, 1 and -1. The message casts the status to int because an int8_t
    // would print as a character.
    for (std::int8_t status : {std::int8_t(1), std::int8_t(-1)}) {
        table().setGameStatus(status);
        // A new node for each status, so that nothing from the first round can hide or cause a
        // failure in the second.
        Vel3D::XMLNode save(L"QUICK_SAVE");
        table().saveQuickSave(save);
        EXPECT_TRUE(save.isEmpty()) << int(status);
    }
}

TEST_F(QuickSaveTest, OldScoreAndShortChannelLists)
{
    deal();
    // All four channels start at 1, so the two zeros expected later can only come from the load:
    // LOCK "0.5 0.75" must give (0.5, 0.75, 0, 0) and not keep the old 1s.
    a->setLockNow({1, 1, 1, 1});
    b->setKeyNow({1, 1, 1, 1}); // keeps the locks in play
    const std::wstring id = std::to_wstring(a->getId());
    // The save below has no SCORE_MINUS, so this -50 must be replaced by 0 and not survive the
    // load.
    table().setScore(table().getScorePlus(), -50.0f);
    table().loadQuickSave(parse(L"<QUICK_SAVE SCORE=\"321.5\"><KARTE ID=\"" + id + L"\" LOCK=\"0.5 0.75\"/></QUICK_SAVE>"));
    EXPECT_FLOAT_EQ(table().getScorePlus(), 321.5f);
    EXPECT_FLOAT_EQ(table().getScoreMinus(), 0.0f);
    EXPECT_EQ(a->getLock(), D3DXVECTOR4(0.5f, 0.75f, 0.0f, 0.0f));

    // TIME cannot be read as a number here, yet both score halves must still arrive.
    table().loadQuickSave(parse(L"<QUICK_SAVE SCORE=\"10\" SCORE_MINUS=\"-4\" TIME=\"x\"/>"));
    EXPECT_FLOAT_EQ(table().getScorePlus(), 10.0f);
    EXPECT_FLOAT_EQ(table().getScoreMinus(), -4.0f);
    EXPECT_EQ(a->getPile(), &pile(L"T1")) << "a save without piles moves nothing";
}

TEST_F(QuickSaveTest, DamagedIdsNeverPutACardTwiceOrNowhere)
{
    deal();
    const std::wstring ia = std::to_wstring(a->getId()), ib = std::to_wstring(b->getId()),
                       ic = std::to_wstring(c->getId());
    // IDs are asked from the piles and cards, so the XML stays right when the table numbers them
    // differently.
    const std::wstring t1 = std::to_wstring(pile(L"T1").getId()), t2 = std::to_wstring(pile(L"T2").getId()),
                       z1 = std::to_wstring(pile(L"Z1").getId());
    // Slot contents are values, each between quotation marks and bars.
    auto values = [](std::initializer_list<std::wstring> ids) {
        // Builds the text of one slot: the IDs 3 and 8 become "|3|" "|8|" with a space around each
        // value, and an ID given twice is written twice.
        std::wstring text;
        for (const std::wstring &id : ids)
            text += L" \"|" + id + L"|\"";
        return text + L" ";
    };
    // The name only serves the failure messages; piles is the XML placed inside the QUICK_SAVE
    // element.
    struct Case {
        const char *name;
        std::wstring piles;
    } cases[] = {
        {"duplicate in one slot",
         L"<STAPEL ID=\"" + z1 + L"\"><ANNORDNUNG NAME=\"A\">" + values({ia, ia}) + L"</ANNORDNUNG></STAPEL>"},
        {"duplicate across piles",
         L"<STAPEL ID=\"" + z1 + L"\"><ANNORDNUNG NAME=\"A\">" + values({ic}) + L"</ANNORDNUNG></STAPEL><STAPEL ID=\"" +
             t1 + L"\"><ANNORDNUNG NAME=\"A\">" + values({ic, ia}) + L"</ANNORDNUNG></STAPEL>"},
        {"unknown and non-numeric ids", L"<STAPEL ID=\"" + t1 + L"\"><ANNORDNUNG NAME=\"A\">" +
                                            values({L"abc", L"0", L"-3", L"99999", ib + L"x", L"12abc"}) +
                                            L"</ANNORDNUNG></STAPEL>"},
        {"emptied slot", L"<STAPEL ID=\"" + t2 + L"\"><ANNORDNUNG NAME=\"A\"/></STAPEL>"},
        {"unknown pile and slot", L"<STAPEL ID=\"77\"><ANNORDNUNG NAME=\"A\">" + values({ia}) +
                                      L"</ANNORDNUNG></STAPEL><STAPEL ID=\"zz\"/><STAPEL ID=\"" + t1 +
                                      L"\"><ANNORDNUNG NAME=\"NONE\">" + values({ic}) + L"</ANNORDNUNG></STAPEL>"},
        {"slot named twice", L"<STAPEL ID=\"" + t1 + L"\"><ANNORDNUNG NAME=\"A\">" + values({ic}) +
                                 L"</ANNORDNUNG><ANNORDNUNG NAME=\"A\">" + values({ia}) + L"</ANNORDNUNG></STAPEL>"},
    };
    // The cases share one table without a new deal, so each damaged save meets the positions the
    // case before it left. The checks therefore ask for one slot per card and not for a certain
    // pile.
    for (const Case &cs : cases) {
        table().loadQuickSave(parse(L"<QUICK_SAVE>" + cs.piles + L"</QUICK_SAVE>"));
        for (Karte *card : {a, b, c}) {
            EXPECT_EQ(slotsHolding(card), 1) << cs.name << ": card " << card->getId();
            // Fatal, because the next line follows the pointer.
            ASSERT_NE(card->getPile(), nullptr) << cs.name;
            EXPECT_NE(card->getPile()->findAnordnungOf(card), nullptr) << cs.name << ": the card's pile holds it";
        }
    }
}

TEST_F(QuickSaveTest, EntriesItSkipsAreReported)
{
    deal();
    const std::wstring t1 = std::to_wstring(pile(L"T1").getId());
    const std::wstring ia = std::to_wstring(a->getId());
    Vel3D::XMLNode save;
    ASSERT_TRUE(Vel3D::parseXMLText(save,
                                    L"<QUICK_SAVE TIME=\"x\" BONUS=\"1\">\n<KARTE ID=\"abc\"/>\n<KARTE ID=\"9999\"/>\n"
                                    L"<STAPEL ID=\"" + t1 + L"\"><ANNORDNUNG NAME=\"NONE\"/>\n<ANNORDNUNG NAME=\"A\"> \"|" +
                                        ia + L"|\" \"|" + ia + L"|\" \"|12x|\" </ANNORDNUNG></STAPEL>\n</QUICK_SAVE>",
                                    L"profile.prf"));
    // The log must exist before the load, since it gathers the warnings raised while it lives.
    Vel3D::DataWarningLog log;
    table().loadQuickSave(save);
    const std::wstring slot = L"profile.prf:5: QUICK_SAVE/STAPEL/ANNORDNUNG[A]: ";
    EXPECT_EQ(log.texts(),
              (std::vector<std::wstring>{
                  L"profile.prf:1: QUICK_SAVE: unknown attribute BONUS",
                  L"profile.prf:2: QUICK_SAVE/KARTE[1]: ID: \"abc\" is no whole number; skipped",
                  L"profile.prf:3: QUICK_SAVE/KARTE[2]: no card of ID 9999; skipped",
                  L"profile.prf:4: QUICK_SAVE/STAPEL/ANNORDNUNG[NONE]: the pile has no slot NONE; skipped",
                  slot + L"card ID placed twice: " + ia + L"; skipped",
                  slot + L"card ID: \"12x\" is no whole number; skipped",
                  L"profile.prf:1: QUICK_SAVE: TIME: \"x\" is no number; read as 0",
              }));
}
