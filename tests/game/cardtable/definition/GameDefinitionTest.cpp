/*
 * Loads small XML definitions as text, or as files in a temporary folder, and compares the piles,
 * slots, wishes, game keys and poses that come out with exact expected values. Results are looked
 * up by name or by list position through table(), so the names in a definition and in its checks
 * must match. Loads within one test build on each other unless table().reset() runs between them,
 * and several tests use this to check what a second definition keeps. Tests that include files
 * call enterTempDir first, because include paths start at the current folder.
 */
#include "../CardTableFixture.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"

#include <cmath>

using namespace Solitaire;

namespace {

// The property file as the program's writer makes it: FF FE, UTF-16LE.
std::string utf16File(const std::wstring &text)
{
    // These two bytes are the byte order mark that tells a reader the low byte of a character
    // comes first.
    std::string bytes = "\xFF\xFE";
    // Writes two bytes per character, low byte first, so "A" becomes 41 00. This covers characters
    // up to FFFF; the texts passed in here are plain ASCII.
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Keeps the order in which the pile stores its slots, so a comparison checks the order as well as
// the set of names.
std::vector<std::wstring> slotNames(const Kartenstapel &pile)
{
    std::vector<std::wstring> names;
    for (const Kartenstapel::Anordnung *slot : pile.getSlots())
        names.push_back(slot->getName());
    return names;
}

} // namespace

// Covers three cases: a pile with nothing but a name shows the defaults, one with many keys set
// shows that they are read, and one has a type word that is not known.
TEST_F(CardTableTest, PileKeysTakeTheirDefaultsAndValues)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="DEFAULT"/>
        <STAPEL NAME="SET" USERNAME="u" STAPELTYP="MUELL" RENDER_INDEX="2.5" INIT_KARTEN_FARBE="ROT"
            INIT_KARTEN_WERT="FIGUREN" INIT_KARTEN_SICHTBAR="1" INIT_KARTEN_VERDECKT="6"
            ACCEPT_KARTEN_FARBE="ALLE_WECHSEL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS" ACCEPT_KARTEN_FARBE_LEER="HERZ"
            ACCEPT_KARTEN_WERT_LEER="KÖNIG" MOVE_STAPEL="-1" MOVE_STAPEL_WERT="KOENIG" CLICK_ON_VERDECKT="AUFDECKEN xMULT"
            CLICK_ON_LEER="HOLEN_VERKN_ALLE" MISCHEN_MODE="SICHTBAR" WRAP_MODE="2" AUTO_FILL="1" STAPELTYP2="9">
            <QUELLSTAPEL> "|A|" "|B|" </QUELLSTAPEL>
            <ZIELSTAPEL> "|C|" </ZIELSTAPEL>
            <AUTO_FILL> "|D|" </AUTO_FILL>
        </STAPEL>
        <STAPEL NAME="ODD" STAPELTYP="STAPEL"/>
    </SPIEL>)");
    const Kartenstapel &d = *table().findPile(L"DEFAULT");
    EXPECT_EQ(d.pileType, STAPEL_TABLEAU);
    EXPECT_EQ(d.acceptSuitRule, FR_ALLES);
    EXPECT_EQ(d.acceptValueRule, WR_ALLES);
    EXPECT_EQ(d.clickOnHidden, COV_AUFDECKEN);
    EXPECT_EQ(d.shuffleMode, MM_VERDECKT);
    EXPECT_EQ(d.restCount, -1);
    EXPECT_EQ(d.getRootSlot(), nullptr) << "a pile without slots has no root";
    EXPECT_FLOAT_EQ(d.renderIndex, 0.5f);

    const Kartenstapel &s = *table().findPile(L"SET");
    EXPECT_EQ(s.getUserName(), L"u");
    // STAPELTYP2="9" in the same element has no effect on the type, although "9" as a STAPELTYP
    // would mean STAPEL_WILDCARD_JOKER.
    EXPECT_EQ(s.pileType, STAPEL_MUELL);
    EXPECT_FLOAT_EQ(s.renderIndex, 2.5f);
    EXPECT_EQ(s.initSuitRule, FR_ROT);
    EXPECT_EQ(s.initValueRule, WR_FIGUREN);
    EXPECT_EQ(s.initVisible, 1);
    EXPECT_EQ(s.initHidden, 6);
    EXPECT_EQ(s.acceptSuitRule, FR_ALLE_WECHSEL);
    EXPECT_EQ(s.acceptValueRule, WR_VORHERIGE_MINUS);
    EXPECT_EQ(s.acceptSuitRuleEmpty, FARBE_HERZ);
    EXPECT_EQ(s.acceptValueRuleEmpty, WERT_KOENIG);
    EXPECT_EQ(s.moveRun, -1);
    EXPECT_EQ(s.moveValueRule, WR_NICHTS) << "KOENIG is no keyword";
    // Words separated by blanks are combined as bits, so neither word replaces the other.
    EXPECT_EQ(s.clickOnHidden, COV_AUFDECKEN | COV_XMULT);
    // HOLEN_VERKN_ALLE has no bit of its own; it sets the bits for hidden and for visible cards
    // together.
    EXPECT_EQ(s.clickOnEmpty, COL_HOLEN_VERKN_VERDECKT | COL_HOLEN_VERKN_SICHTBAR);
    EXPECT_EQ(s.shuffleMode, MM_SICHTBAR);
    // A single WRAP_MODE word fills both ends of the pair. The word "2" is the rank after the ace,
    // hence WERT_ASS + 1.
    EXPECT_EQ(s.wrapLow, WERT_ASS + 1);
    EXPECT_EQ(s.wrapHigh, WERT_ASS + 1);
    // AUTO_FILL occurs twice in this pile: the attribute sets this switch, and the child element
    // of the same name fills autoFillPiles.
    EXPECT_TRUE(s.autoFill);
    // Each name in the list is quoted and enclosed in bars; both are stripped, so "|A|" gives A.
    EXPECT_EQ(s.sourcePiles, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(s.targetPiles, std::vector<std::wstring>{L"C"});
    EXPECT_EQ(s.autoFillPiles, std::vector<std::wstring>{L"D"});
    EXPECT_EQ(table().findPile(L"ODD")->pileType, STAPEL_BASIS) << "an unknown word is BASIS, not the default";
}

// The template COLUMN supplies slots A, B and C plus some pile keys. P1 to P6 then differ in one
// respect each: a slot of their own, the wrap keys, an unknown template, or the choice of root
// slot.
TEST_F(CardTableTest, TemplateSlotsAreReplacedInOrder)
{
    loadText(LR"(<SPIEL>
        <STAPEL_VORLAGE NAME="COLUMN" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS" WRAP_MODE="2 5" IS_ZIELSTAPEL="2">
            <ANORDNUNG NAME="A" MAX_CARDS="2"><NEXT> "|B|" </NEXT></ANORDNUNG>
            <ANORDNUNG NAME="B" MAX_CARDS="3"/>
            <ANORDNUNG NAME="C"/>
            <ZIELSTAPEL> "|GOAL|" </ZIELSTAPEL>
        </STAPEL_VORLAGE>
        <STAPEL NAME="P1" VORLAGE="COLUMN" USERNAME="first">
            <ANORDNUNG NAME="B" MAX_CARDS="7"/>
        </STAPEL>
        <STAPEL NAME="P2" VORLAGE="COLUMN" WRAP_AROUND="1"/>
        <STAPEL NAME="P3" VORLAGE="COLUMN" WRAP_AROUND="1" WRAP_MODE="3"/>
        <STAPEL NAME="P4" VORLAGE="NOTHING"/>
        <STAPEL NAME="P5" VORLAGE="COLUMN" ROOT_ANORDNUNG="C"/>
        <STAPEL NAME="P6" VORLAGE="COLUMN" ROOT_ANORDNUNG="MISSING"/>
    </SPIEL>)");
    const Kartenstapel &p1 = *table().findPile(L"P1");
    // A slot with the name of an inherited one removes that one and is appended at the end, so A,
    // B, C becomes A, C, B instead of keeping its place.
    EXPECT_EQ(slotNames(p1), (std::vector<std::wstring>{L"A", L"C", L"B"}));
    EXPECT_EQ(p1.findAnordnung(L"B")->maxCards, 7);
    // Stops the test if the list is empty, because the next check indexes into it.
    ASSERT_EQ(p1.findAnordnung(L"A")->next.size(), 1u);
    EXPECT_EQ(p1.findAnordnung(L"A")->next[0], p1.findAnordnung(L"B")) << "NEXT resolves to the new slot";
    // Without ROOT_ANORDNUNG the first slot in the list is the root.
    EXPECT_EQ(p1.getRootSlot(), p1.findAnordnung(L"A"));
    EXPECT_EQ(p1.acceptValueRule, WR_VORHERIGE_MINUS);
    EXPECT_EQ(p1.targetPiles, std::vector<std::wstring>{L"GOAL"});
    EXPECT_EQ(p1.getUserName(), L"first");
    // Ids count piles in load order from 0. The template comes first in the text but uses up no
    // id.
    EXPECT_EQ(p1.getId(), 0);
    // P1 sets 7 on its own copy of the slot. If piles shared slots with the template, later piles
    // built from COLUMN would get 7 as well.
    EXPECT_EQ(table().findTemplate(L"COLUMN")->findAnordnung(L"B")->maxCards, 3) << "the template is untouched";

    // The template says "2 5", but WRAP_AROUND="1" puts the pair back to the full range from ace
    // to king.
    EXPECT_EQ(table().findPile(L"P2")->wrapLow, WERT_ASS) << "WRAP_AROUND resets the inherited pair";
    EXPECT_EQ(table().findPile(L"P2")->wrapHigh, WERT_KOENIG);
    // P3 gives both keys, and the outcome depends on their order: the reset comes first, then
    // WRAP_MODE="3" sets the low end to WERT_ASS + 2. Read the other way round, the pile would end
    // up with the full range.
    EXPECT_EQ(table().findPile(L"P3")->wrapLow, WERT_ASS + 2) << "then the pile's own WRAP_MODE is read";
    // An unknown template name does not stop the load; the pile is still created, with no slots
    // and the default rules.
    EXPECT_EQ(table().findPile(L"P4")->getSlots().size(), 0u);
    EXPECT_EQ(table().findPile(L"P4")->acceptValueRule, WR_ALLES);
    EXPECT_EQ(table().findPile(L"P5")->getRootSlot()->getName(), L"C");
    // A root name that matches no slot falls back to the first slot, so the pile still has a root.
    EXPECT_EQ(table().findPile(L"P6")->getRootSlot()->getName(), L"A");
}

// List keys accept fewer entries than they have fields, and a later key can override a field that
// an earlier list has set. DEF shows the defaults, the other slots the short, overlapping and zero
// forms.
TEST_F(CardTableTest, SlotKeysReadTheirListForms)
{
    loadText(LR"(<SPIEL><STAPEL NAME="P">
        <ANORDNUNG NAME="DEF"/>
        <ANORDNUNG NAME="S" POSITION="1 2 30" ROTATION="45" DELTA_SELECT="0.5 0.6 7" DELTA_ROTATION_SELECT="9"
            DELTA_VISIBLE="0.3" DELTA_INVISIBLE="0 0 15" CENTER_MODE="MIN" CENTER_MODE_VERH="0.25"
            SPLINE_START_AT_0_END_AT_END="0" MAX_CARDS="-1"/>
        <ANORDNUNG NAME="M" CENTER_MODE="BOGUS MEDIAN" POSITION="4" MAX_CARDS="-7"/>
        <ANORDNUNG NAME="ZERO" DELTA_VISIBLE="0 0 0" DELTA_INVISIBLE="0 0" DELTA_SELECT="0"/>
    </STAPEL></SPIEL>)");
    const Kartenstapel &p = *table().findPile(L"P");
    const Kartenstapel::Anordnung &d = *p.findAnordnung(L"DEF");
    EXPECT_EQ(d.maxCards, 1024);
    EXPECT_EQ(d.centerModeX, 3);
    EXPECT_EQ(d.centerModeY, 2);
    EXPECT_EQ(d.deltaVisible, D3DXVECTOR3(0, 0.1f, 0));
    // The weights are not keys of their own; they are worked out from the deltas, as the slot ZERO
    // shows below.
    EXPECT_FLOAT_EQ(d.weightSelected, 0.5f);
    EXPECT_FLOAT_EQ(d.weightVisible, 0.25f);

    const Kartenstapel::Anordnung &s = *p.findAnordnung(L"S");
    EXPECT_EQ(s.position, D3DXVECTOR2(1, 2));
    // POSITION="1 2 30" carries a rotation of 30 as its third entry, and the separate
    // ROTATION="45" is applied on top of it.
    EXPECT_FLOAT_EQ(s.rotation, 45.0f) << "ROTATION after the third POSITION entry";
    // The same overlap as with ROTATION: the third DELTA_SELECT entry is 7, and
    // DELTA_ROTATION_SELECT replaces it with 9.
    EXPECT_EQ(s.deltaSelected, D3DXVECTOR3(0.5f, 0.6f, 9));
    // A single number fills x and y and leaves the third component at 0, so "0.3" replaces the
    // default (0, 0.1, 0) with (0.3, 0.3, 0).
    EXPECT_EQ(s.deltaVisible, D3DXVECTOR3(0.3f, 0.3f, 0));
    EXPECT_EQ(s.deltaHidden, D3DXVECTOR3(0, 0, 15));
    EXPECT_EQ(s.centerModeX, 0);
    EXPECT_EQ(s.centerModeY, 2) << "one word sets only x";
    EXPECT_FLOAT_EQ(s.centerRatioY, 0.25f);
    // One key controls two flags, and a single "0" switches off both.
    EXPECT_FALSE(s.splineStartAtZero);
    EXPECT_FALSE(s.splineEndAtEnd);
    EXPECT_EQ(s.maxCards, -1);

    const Kartenstapel::Anordnung &m = *p.findAnordnung(L"M");
    // Words go by position, the first to x and the second to y. BOGUS therefore uses up the x
    // place, x keeps its default 3, and MEDIAN sets y to 1.
    EXPECT_EQ(m.centerModeX, 3) << "an unknown word leaves the mode";
    EXPECT_EQ(m.centerModeY, 1);
    // A single POSITION number is used for both axes.
    EXPECT_EQ(m.position, D3DXVECTOR2(4, 4));
    // MAX_CARDS="-7" is stored as -1, the same value as an explicit -1.
    EXPECT_EQ(m.maxCards, -1);

    const Kartenstapel::Anordnung &zero = *p.findAnordnung(L"ZERO");
    // The check also catches NaN, since NaN compares unequal to 0. A share of a total of 0 would
    // otherwise be 0 divided by 0.
    for (float w : {zero.weightVisible, zero.weightHidden, zero.weightSelected})
        EXPECT_EQ(w, 0.0f) << "all-zero deltas give no weights, never NaN";
}

// AUTO_CREATE_EXTRACARD_WISH either turns the wish at place 0 into the extra card or, if that
// place is free, inserts a new wish there and makes room for one more card. NOKEY and NOSLOT show
// when the counts stay as they are.
TEST_F(CardTableTest, WishesAndTheExtraCardWish)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="TWO" AUTO_CREATE_EXTRACARD_WISH="1" INIT_KARTEN_VERDECKT="2">
            <ANORDNUNG><WUENSCHE><WUNSCH FARBE="HERZ" WERT="ASS" LOCK="1 0 1"/><WUNSCH KEY="0 0 0 1 1"
                USERNAME="key" VISIBLE="-1" IS_JOKER_PROP="0.5"/></WUENSCHE></ANORDNUNG>
        </STAPEL>
        <STAPEL NAME="LATE" AUTO_CREATE_EXTRACARD_WISH="1" INIT_KARTEN_VERDECKT="2">
            <ANORDNUNG><WUENSCHE><WUNSCH POSITION="2" WERT="10"/></WUENSCHE></ANORDNUNG>
        </STAPEL>
        <STAPEL NAME="NOKEY" AUTO_CREATE_EXTRACARD_WISH="1"><ANORDNUNG MAX_CARDS="-1"/></STAPEL>
        <STAPEL NAME="NOSLOT" AUTO_CREATE_EXTRACARD_WISH="1" INIT_KARTEN_VERDECKT="2"/>
    </SPIEL>)");
    const Kartenstapel &two = *table().findPile(L"TWO");
    const std::vector<Wunsch> &w = two.getRootSlot()->wishes;
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].suitRule, FARBE_EXTRA) << "the wish at place 0 becomes the extra card";
    EXPECT_EQ(w[0].valueRule, WERT_ASS);
    // The lock given in the definition survives, so the existing wish was changed and not
    // replaced. The missing fourth entry is 0.
    EXPECT_EQ(w[0].lock, D3DXVECTOR4(1, 0, 1, 0));
    // A wish without POSITION takes the place after the one before it.
    EXPECT_EQ(w[1].place, 1);
    // The vector holds four entries, so the fifth number of KEY does not appear in it.
    EXPECT_EQ(w[1].key, D3DXVECTOR4(0, 0, 0, 1));
    EXPECT_EQ(w[1].visible, -1);
    EXPECT_EQ(w[1].userName, L"key");
    EXPECT_FLOAT_EQ(w[1].jokerChance, 0.5f);
    EXPECT_FLOAT_EQ(w[1].wildcardChance, -1.0f);
    EXPECT_NE(w[0].uniqueId, w[1].uniqueId);
    // No card was added, because the wish at place 0 was reused; the hidden count and the slot
    // limit keep their values.
    EXPECT_EQ(two.initHidden, 2);
    EXPECT_EQ(two.getRootSlot()->maxCards, 1024);

    const Kartenstapel &late = *table().findPile(L"LATE");
    const std::vector<Wunsch> &l = late.getRootSlot()->wishes;
    ASSERT_EQ(l.size(), 2u);
    // POSITION="2" becomes place 3, because the new wish at place 0 pushes the existing one up by
    // one.
    EXPECT_EQ(l[0].place, 3);
    // The new wish is appended to the list, so the list order differs from the order of places.
    EXPECT_EQ(l[1].place, 0);
    EXPECT_EQ(l[1].suitRule, FARBE_EXTRA);
    EXPECT_EQ(l[1].valueRule, WR_ALLES);
    EXPECT_EQ(l[1].visible, 1);
    // The default limit of 1024 grows by one for the added card, just as INIT_KARTEN_VERDECKT goes
    // from 2 to 3.
    EXPECT_EQ(late.getRootSlot()->maxCards, 1025);
    EXPECT_EQ(late.initHidden, 3);
    // The slot has no cards yet, so the wish for place 0 is next. It is found by its place, not by
    // its index, and the pointer leads into the slot's own list.
    EXPECT_EQ(late.getRootSlot()->wishForNextCard(), &l[1]);

    EXPECT_EQ(table().findPile(L"NOKEY")->initHidden, 0) << "one more only when the key is given";
    // A limit of -1 is not raised; adding one would turn it into a limit of 0.
    EXPECT_EQ(table().findPile(L"NOKEY")->getRootSlot()->maxCards, -1);
    // Without a slot there is nowhere to put the wish, so the hidden count stays at 2.
    EXPECT_EQ(table().findPile(L"NOSLOT")->initHidden, 2);
}

// The value 1 clears the default shuffle bits, the value 2 keeps them, and an explicit
// MISCHEN_MODE wins over the clearing.
TEST_F(CardTableTest, GoalPilesShuffleNothingUnlessTold)
{
    loadText(LR"(<SPIEL>
        <STAPEL NAME="G1" IS_ZIELSTAPEL="1"/>
        <STAPEL NAME="G2" IS_ZIELSTAPEL="2"/>
        <STAPEL NAME="G3" IS_ZIELSTAPEL="1" MISCHEN_MODE="SICHTBAR VERSCHIEBBAR"/>
    </SPIEL>)");
    EXPECT_EQ(table().findPile(L"G1")->shuffleMode, 0) << "no bits";
    EXPECT_EQ(table().findPile(L"G2")->shuffleMode, MM_VERDECKT);
    EXPECT_EQ(table().findPile(L"G3")->shuffleMode, MM_SICHTBAR | MM_VERSCHIEBBAR);
}

TEST_F(CardTableTest, GameKeysAndExtraSpace)
{
    struct Case {
        const wchar_t *value;
        float left, top, right, bottom;
        bool newBorder;
    };
    // The last number given is repeated for the sides that are missing: "0 0.1" gives left 0 and
    // 0.1 for the other three. A fifth number is no side but switches newBorderCalc on.
    const Case cases[] = {
        {L"0.2", 0.2f, 0.2f, 0.2f, 0.2f, false},
        {L"0 0.1", 0, 0.1f, 0.1f, 0.1f, false},
        {L"1 2 3", 1, 2, 3, 3, false},
        {L"1 2 3 4", 1, 2, 3, 4, false},
        {L"1 2 3 4 1", 1, 2, 3, 4, true},
        {L"", 0.05f, 0.05f, 0.05f, 0.05f, false},
    };
    for (const Case &c : cases) {
        // Keys survive from one load to the next, so without the reset a case could pass or fail
        // on values left by the case before it.
        table().reset();
        loadText(std::wstring(L"<SPIEL EXTRA_SPACE=\"") + c.value + L"\"/>");
        const float *e = table().getKeys().extraSpace;
        // Narrows character by character for the failure message, which is enough for digits, dots
        // and blanks.
        const std::string name(c.value, c.value + std::wcslen(c.value));
        EXPECT_FLOAT_EQ(e[0], c.left) << name;
        EXPECT_FLOAT_EQ(e[1], c.top) << name;
        EXPECT_FLOAT_EQ(e[2], c.right) << name;
        EXPECT_FLOAT_EQ(e[3], c.bottom) << name;
        EXPECT_EQ(table().getKeys().newBorderCalc, c.newBorder) << name;
    }
    table().reset();
    loadText(LR"(<SPIEL EXTRA_SPACE="1 2 3 4 1" NEW_BORDER_CALC="0" KARTEN_FARBE="ROT" KARTEN_WERT="ZAHLEN gDAME"
        ANZAHL_KARTEN="99999999" ANZAHL_STERNE="-4" STERNETYP="3" REMOVE_QUELLSTAPEL_TYP="RESERVE"
        SPECIAL_STAPEL="S" DBL_CLICK_ZIEL_ONLY="1" AUTO_CHECK_END="0" SCORE_START="1e39" NAME="First"/>)");
    EXPECT_FALSE(table().getKeys().newBorderCalc) << "the attribute wins over the fifth entry";
    EXPECT_EQ(table().getKeys().deckSuitRule, FR_ROT);
    EXPECT_EQ(table().getKeys().deckValueRules[0], WR_ZAHLEN);
    // The prefix g selects a second group of codes; the rank code is added to the first code of
    // that group.
    EXPECT_EQ(table().getKeys().deckValueRules[1], WR_G_FIRST + WERT_DAME);
    EXPECT_EQ(table().getKeys().cardCount, 10000) << "counts are capped";
    // The count is unsigned, so -4 has to be cut to 0 first; converted directly it would become a
    // huge number.
    EXPECT_EQ(table().getKeys().starCount, 0u);
    // The number is an offset from the ace, so 3 means the rank four. This differs from the rank
    // word "3", which is WERT_ASS + 2.
    EXPECT_EQ(table().getKeys().starType, WERT_ASS + 3);
    EXPECT_EQ(table().getKeys().removeSourceType, STAPEL_RESERVE);
    EXPECT_EQ(table().getKeys().specialPileName, L"S");
    EXPECT_TRUE(table().getKeys().doubleClickGoalOnly);
    EXPECT_FALSE(table().getKeys().autoCheckEnd);
    // 1e39 is larger than a float can hold (about 3.4e38) and would become infinity, so the score
    // stays at 0.
    EXPECT_EQ(table().getCredit(), 0.0f) << "a non-finite start score is not taken";
    EXPECT_EQ(table().getScorePlus(), 1000.0f);
    EXPECT_EQ(table().getKeys().gameName, L"First");
    // There is no reset here on purpose: the second definition overwrites just the keys it gives.
    loadText(LR"(<SPIEL ANZAHL_KARTEN="104"/>)");
    EXPECT_EQ(table().getKeys().gameName, L"First") << "a second definition without NAME keeps the name";
    EXPECT_EQ(table().getKeys().cardCount, 104);
}

// Within one definition the first pose list counts, while a list in a later definition replaces
// the earlier one. The poses A to E then show how POSITION_REL is read with one to four numbers or
// none.
TEST_F(CardTableTest, PosesReplaceEachOtherAndStayFinite)
{
    loadText(LR"(<SPIEL>
        <DYNAMIC_STAPEL_POSES><STAPEL_POS NAME="OLD"/></DYNAMIC_STAPEL_POSES>
        <DYNAMIC_STAPEL_POSES><STAPEL_POS NAME="IGNORED"/></DYNAMIC_STAPEL_POSES>
    </SPIEL>)");
    ASSERT_EQ(table().getDynamicPoses().size(), 1u);
    EXPECT_EQ(table().getDynamicPoses()[0].pileName, L"OLD") << "the first element counts";
    loadText(LR"(<SPIEL><DYNAMIC_STAPEL_POSES>
        <STAPEL_POS NAME="A" POSITION_REL="0.5" RENDER_INDEX="3" SCALE="0.5" IS_END_SIZE="1" DRAW_IF_LEER="0"/>
        <STAPEL_POS NAME="B" POSITION_REL="1 2 4"/>
        <STAPEL_POS NAME="C" POSITION_REL="1 2 0 0"/>
        <STAPEL_POS NAME="D" POSITION_REL="1 2 2 4"/>
        <STAPEL_POS NAME="E"/>
    </DYNAMIC_STAPEL_POSES></SPIEL>)");
    const std::vector<DynamicPose> &poses = table().getDynamicPoses();
    ASSERT_EQ(poses.size(), 5u) << "a later element replaces the list";
    // A single number is taken as the vertical position.
    EXPECT_FLOAT_EQ(poses[0].relativeY, 0.5f);
    EXPECT_FLOAT_EQ(poses[0].renderIndex, 3.0f);
    EXPECT_TRUE(poses[0].isEndSize);
    EXPECT_FALSE(poses[0].drawIfEmpty);
    // With three numbers the third divides both others: 1 / 4 = 0.25 and 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(poses[1].relativeX, 0.25f);
    EXPECT_FLOAT_EQ(poses[1].relativeY, 0.5f);
    EXPECT_FLOAT_EQ(poses[2].relativeX, 1.0f) << "a divisor of 0 is ignored";
    EXPECT_FLOAT_EQ(poses[2].relativeY, 2.0f);
    // With four numbers each axis has its own divisor: 1 / 2 and 2 / 4, both 0.5.
    EXPECT_FLOAT_EQ(poses[3].relativeX, 0.5f);
    EXPECT_FLOAT_EQ(poses[3].relativeY, 0.5f);
    EXPECT_FLOAT_EQ(poses[4].relativeX, 0.0f);
    EXPECT_TRUE(poses[4].drawIfEmpty);
}

TEST_F(CardTableTest, GameStyleKeySelectsByName)
{
    GameStyle *plain = new GameStyle(L"PLAIN");
    GameStyle *vegas = new GameStyle(L"VEGAS");
    StyleManager::getInstance().addGameStyle(plain);
    StyleManager::getInstance().addGameStyle(vegas);
    // The test gives up its own references once the manager has the styles. From here on the
    // pointers serve only to compare addresses.
    plain->release();
    vegas->release();
    loadText(LR"(<SPIEL GAMESTYLE="VEGAS"/>)");
    EXPECT_EQ(table().getGameStyle(), vegas);
    loadText(LR"(<SPIEL GAMESTYLE="nothing"/>)");
    EXPECT_EQ(table().getGameStyle(), vegas) << "an unknown name changes nothing";
}

TEST_F(CardTableTest, IncludesLoseToTheIncludersKeys)
{
    enterTempDir();
    // This include is UTF-16 and the next one plain bytes, so both encodings have to load. The
    // name of the root element differs too and plays no part.
    m_dir.write("data/Level/base.def", utf16File(LR"(<BASIS ANZAHL_KARTEN="104" NAME="Base" USE_RIGHT_MOUSE="0">
        <STAPEL_VORLAGE NAME="COL" ACCEPT_KARTEN_WERT="VORHERIGE_MINUS"><ANORDNUNG MAX_CARDS="-1"/></STAPEL_VORLAGE>
        <STAPEL NAME="FROM_BASE"/>
    </BASIS>)"));
    m_dir.write("data/Level/late.def", "<LATE><STAPEL_VORLAGE NAME=\"LATE_COL\"/><STAPEL NAME=\"FROM_LATE\"/></LATE>");
    // The missing file and the KARTEN_FILE without FILE are skipped without ending the load. The
    // last path differs from the written one in case and in its slashes, and must still be found.
    loadText(LR"(<SPIEL ANZAHL_KARTEN="52">
        <KARTEN_FILE FILE="data\Level\base.def"/>
        <KARTEN_FILE FILE="data\Level\missing.def"/>
        <KARTEN_FILE/>
        <KARTEN_FILE_POST FILE="DATA/level/LATE.def"/>
        <STAPEL NAME="MINE" VORLAGE="COL"/>
        <STAPEL NAME="TOO_EARLY" VORLAGE="LATE_COL"/>
    </SPIEL>)");
    EXPECT_EQ(table().getKeys().cardCount, 52) << "the including file's keys win";
    // The including file sets no NAME, so the value from the include is used.
    EXPECT_EQ(table().getKeys().gameName, L"Base");
    EXPECT_FALSE(table().getKeys().useRightMouse);
    std::vector<std::wstring> names;
    for (const Kartenstapel *pile : table().getPiles())
        names.push_back(pile->getName());
    // KARTEN_FILE piles come before the file's own piles and KARTEN_FILE_POST piles after them,
    // wherever the elements stand in the text.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"FROM_BASE", L"MINE", L"TOO_EARLY", L"FROM_LATE"}));
    EXPECT_EQ(table().findPile(L"MINE")->acceptValueRule, WR_VORHERIGE_MINUS) << "templates of an include serve the includer";
    // The template LATE_COL arrives with the POST file, after this pile has been built, so the
    // pile is treated like one with an unknown template.
    EXPECT_EQ(table().findPile(L"TOO_EARLY")->getSlots().size(), 0u);
    // Ids run on across files: FROM_BASE has 0, so MINE has 1.
    EXPECT_EQ(table().findPile(L"MINE")->getId(), 1);
}

TEST_F(CardTableTest, IncludesStayBelowTheDataFolder)
{
    enterTempDir();
    m_dir.write("outside.def", "<A><STAPEL NAME=\"OUTSIDE\"/></A>");
    m_dir.write("game/inside.def", "<A><STAPEL NAME=\"INSIDE\"/></A>");
    // Moves one folder down, so that outside.def exists but lies above the folder from which
    // includes are resolved.
    std::filesystem::current_path(m_dir.path() / "game");
    const std::wstring absolute = (m_dir.path() / "outside.def").wstring();
    // Tries the same outer file by a climbing path and by an absolute one. The third path also
    // contains "..", but it ends up at inside.def within the current folder and is accepted, so
    // what counts is where a path leads.
    loadText(L"<SPIEL><KARTEN_FILE FILE=\"..\\outside.def\"/><KARTEN_FILE FILE=\"" + absolute +
             L"\"/><KARTEN_FILE FILE=\"data\\..\\inside.def\"/></SPIEL>");
    std::vector<std::wstring> names;
    for (const Kartenstapel *pile : table().getPiles())
        names.push_back(pile->getName());
    EXPECT_EQ(names, std::vector<std::wstring>{L"INSIDE"});
}

// A file that is still being loaded is not entered again, so direct and mutual includes come to an
// end and each pile is created once.
TEST_F(CardTableTest, IncludesThatLoopEnd)
{
    enterTempDir();
    m_dir.write("self.def", utf16File(LR"(<A><KARTEN_FILE FILE="SELF.DEF"/><STAPEL NAME="S"/></A>)"));
    m_dir.write("ping.def", utf16File(LR"(<A><KARTEN_FILE FILE="pong.def"/><STAPEL NAME="PING"/></A>)"));
    m_dir.write("pong.def", utf16File(LR"(<A><KARTEN_FILE_POST FILE="ping.def"/><STAPEL NAME="PONG"/></A>)"));
    // The file includes itself under a name in capitals, so the comparison must ignore case. The
    // skipped include does not make the load fail.
    ASSERT_TRUE(table().loadFile(L"self.def"));
    EXPECT_EQ(table().getPiles().size(), 1u);
    table().reset();
    loadText(LR"(<A><KARTEN_FILE FILE="ping.def"/></A>)");
    std::vector<std::wstring> names;
    for (const Kartenstapel *pile : table().getPiles())
        names.push_back(pile->getName());
    // ping.def loads pong.def before its own pile, and the way back to ping.def is skipped, hence
    // PONG first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"PONG", L"PING"}));
    // A missing file is a failure when it is loaded directly, unlike a missing include.
    EXPECT_FALSE(table().loadFile(L"nothing.def"));
}
