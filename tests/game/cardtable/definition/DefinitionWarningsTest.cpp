/*
 * Feeds small definition texts to the table and compares the complete list of warnings with the
 * expected one, so a missing, doubled or additional warning fails alike. Reading comes first and
 * reports faults of the text with line and element path; the checks across piles follow only when
 * the reading had nothing to report. The last test turns round and walks the table of pile keys
 * itself, to prove that each key with a rule field arrives there and is copied from a template to
 * a pile.
 */
#include "../CardTableFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/definition/PileKeys.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace definitionwarningstest {

using namespace Solitaire;

namespace {

using testsupport::narrow;

// A pile the table checks are happy with: it takes from and gives to itself.
const std::wstring kClean = L"<STAPEL NAME=\"P\" INIT_KARTEN_VERDECKT=\"52\"><ANORDNUNG NAME=\"r\"/>"
                            L"<QUELLSTAPEL> \"|P|\" </QUELLSTAPEL><ZIELSTAPEL> \"|P|\" </ZIELSTAPEL></STAPEL>";

// Builds every case on the same table, so the expected texts can be written out in full with the
// fixed file name t.def and the line counted inside the text.
class DefinitionWarnings : public CardTableTest {
protected:
    // Loads the text as the file "t.def" into a fresh table and gives every
    // warning the reading and the checks reported.
    std::vector<std::wstring> warningsOf(const std::wstring &text)
    {
        // The table is emptied first, so piles and templates of the case before cannot satisfy or
        // disturb the checks of this one.
        table().reset();
        // The log has to exist before the parse, since warnings come both from parsing the text
        // and from loading the tree.
        Vel3D::DataWarningLog log;
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLText(root, text, L"t.def"))
            return {L"no tree"};
        table().load(root);
        return log.texts();
    }
};

} // namespace

TEST_F(DefinitionWarnings, EachFaultOfTheTextIsReportedOnceWhereItStands)
{
    struct Case {
        const wchar_t *text;
        const wchar_t *warning; // empty: the text is clean
    };
    const Case cases[] = {
        {L"<SPIEL>\n%P\n</SPIEL>", L""},
        {L"<SPIEL ANZAHL_KARTEN=\"5x2\">\n%P</SPIEL>",
         L"t.def:1: SPIEL: ANZAHL_KARTEN: \"5x2\" is not a whole number; read as 5"},
        {L"<SPIEL KARTEN_WERT=\"ASS ZWOELF\">%P</SPIEL>",
         L"t.def:1: SPIEL: KARTEN_WERT: \"ZWOELF\" is no keyword; read as NICHTS"},
        {L"<SPIEL NAMEN=\"x\">%P</SPIEL>", L"t.def:1: SPIEL: unknown attribute NAMEN"},
        {L"<SPIEL>%P\n<STAPL/></SPIEL>", L"t.def:2: SPIEL/STAPL: unknown element STAPL"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\" ACCEPT_KARTEN_WERT=\"VORHERIG_MINUS\"/></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]: ACCEPT_KARTEN_WERT: \"VORHERIG_MINUS\" is no keyword; read as NICHTS"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\" CLICK_ON_LEER=\"HOLEN_VERKN_ALLE STAPEL_MISHEN\"/></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]: CLICK_ON_LEER: \"STAPEL_MISHEN\" is no keyword; skipped"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\" STAPELTYP=\"KARTEN\"/></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]: STAPELTYP: \"KARTEN\" is no keyword; read as BASIS"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\" VORLAGE=\"NONE\"/></SPIEL>", L"t.def:2: SPIEL/STAPEL[Q]: VORLAGE: no template NONE"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\" ROOT_ANORDNUNG=\"z\"><ANORDNUNG NAME=\"a\"/></STAPEL></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]: ROOT_ANORDNUNG: no slot z"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\"><ANORDNUNG NAME=\"a\"><NEXT> \"|b|\" </NEXT></ANORDNUNG></STAPEL></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]: ANORDNUNG a: NEXT names no slot b"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\">\n<ANORDNUNG NAME=\"a\" CENTER_MODE=\"MIN MITTE\"/></STAPEL></SPIEL>",
         L"t.def:3: SPIEL/STAPEL[Q]/ANORDNUNG[a]: CENTER_MODE: \"MITTE\" is no mode; the mode stays"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\"><ANORDNUNG NAME=\"a\"><WUENSCHE>\n<WUNSCH WERT=\"ZWOELF\"/>"
         L"</WUENSCHE></ANORDNUNG></STAPEL></SPIEL>",
         L"t.def:3: SPIEL/STAPEL[Q]/ANORDNUNG[a]/WUENSCHE/WUNSCH: WERT: \"ZWOELF\" is no keyword; read as NICHTS"},
        {L"<SPIEL>%P\n<STAPEL NAME=\"Q\"><ANORDNUNG NAME=\"a\" MAX_CARD=\"3\"/></STAPEL></SPIEL>",
         L"t.def:2: SPIEL/STAPEL[Q]/ANORDNUNG[a]: unknown attribute MAX_CARD"},
        {L"<SPIEL>%P\n<DYNAMIC_STAPEL_POSES><STAPEL_POS NAME=\"P\" SCALE=\"x\"/></DYNAMIC_STAPEL_POSES></SPIEL>",
         L"t.def:2: SPIEL/DYNAMIC_STAPEL_POSES/STAPEL_POS[P]: SCALE: \"x\" is no number; read as 0"},
        {L"<SPIEL>\n<KARTEN_FILE FILE=\"data\\missing.def\"/>%P</SPIEL>",
         L"t.def:2: SPIEL/KARTEN_FILE: FILE: data\\missing.def cannot be read"},
        {L"<SPIEL>\n<KARTEN_FILE FILE=\"..\\..\\etc\\x.def\"/>%P</SPIEL>",
         L"t.def:2: SPIEL/KARTEN_FILE: FILE \"..\\..\\etc\\x.def\" lies outside the data folders; not read"},
        {L"<SPIEL>\n<KARTEN_FILE/>%P</SPIEL>", L"t.def:2: SPIEL/KARTEN_FILE: no FILE to include"},
    };
    for (const Case &c : cases) {
        std::wstring text = c.text;
        // Every case text must contain %P; without it find gives npos and replace throws
        // std::out_of_range.
        text.replace(text.find(L"%P"), 2, kClean);
        // An empty warning text stands for an empty list, not for a list holding one empty
        // warning.
        const std::vector<std::wstring> expected =
            *c.warning ? std::vector<std::wstring>{c.warning} : std::vector<std::wstring>{};
        // When a reading fault is reported the checks across piles stay silent, so the additional
        // pile Q needs no matching sources, targets or cards.
        EXPECT_EQ(warningsOf(text), expected) << narrow(text);
    }
}

TEST_F(DefinitionWarnings, ATemplateIsReportedOnceHoweverManyPilesUseIt)
{
    const std::vector<std::wstring> warnings = warningsOf(L"<SPIEL>\n<STAPEL_VORLAGE NAME=\"T\" SCALE=\"1,5\"/>" + kClean +
                                                          L"<STAPEL NAME=\"A\" VORLAGE=\"T\"/><STAPEL NAME=\"B\" "
                                                          L"VORLAGE=\"T\"/></SPIEL>");
    EXPECT_EQ(warnings, std::vector<std::wstring>{
                            L"t.def:2: SPIEL/STAPEL_VORLAGE[T]: SCALE: \"1,5\" has other text after the number; read as 1"});
    // The warning changes nothing about the value: the pile still gets the 1 that was read,
    // through its template.
    EXPECT_FLOAT_EQ(table().findPile(L"B")->scale, 1.0f) << "the value is read as it always was";
}

TEST_F(DefinitionWarnings, TheTableChecksFollowAReadingThatWasClean)
{
    struct Case {
        const wchar_t *piles;
        std::vector<std::wstring> warnings;
    };
    // Each case is free of reading faults except the one marked below, and is built so that only
    // the named check speaks. The piles are dealt 52 cards in total where the count is not the
    // point, and NICHTS rules mark a pile that takes no cards and so needs no QUELLSTAPEL. Where
    // two checks speak, as for 50 cards on a pile that holds 40, the warning of the pile comes
    // before the one for the whole deal.
    const Case cases[] = {
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"52\"><ANORDNUNG NAME=\"r\"/>"
         L"<QUELLSTAPEL> \"|A|\" \"|GONE|\" </QUELLSTAPEL><ZIELSTAPEL> \"|A|\" </ZIELSTAPEL></STAPEL>",
         {L"t.def:1: SPIEL/STAPEL[A]: QUELLSTAPEL names no pile GONE"}},
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"52\"><ANORDNUNG NAME=\"r\"/>"
         L"<ZIELSTAPEL> \"|B|\" </ZIELSTAPEL></STAPEL>"
         L"<STAPEL NAME=\"B\" CAN_MOVE_STAPEL=\"0\"><QUELLSTAPEL> \"|A|\" </QUELLSTAPEL></STAPEL>",
         {L"t.def:1: SPIEL/STAPEL[A]: takes cards but names no QUELLSTAPEL"}},
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"52\" CAN_MOVE_STAPEL=\"0\" ACCEPT_KARTEN_FARBE=\"NICHTS\" "
         L"ACCEPT_KARTEN_FARBE_LEER=\"NICHTS\"><ANORDNUNG NAME=\"r\"/><ZIELSTAPEL> \"|B|\" </ZIELSTAPEL></STAPEL>"
         L"<STAPEL NAME=\"B\" CAN_MOVE_STAPEL=\"0\"><QUELLSTAPEL> \"|A|\" \"|C|\" </QUELLSTAPEL></STAPEL>"
         L"<STAPEL NAME=\"C\" CAN_MOVE_STAPEL=\"0\" ACCEPT_KARTEN_WERT=\"NICHTS\" ACCEPT_KARTEN_WERT_LEER=\"NICHTS\"/>",
         {L"t.def:1: SPIEL/STAPEL[B]: source C does not name it in ZIELSTAPEL"}},
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"50\" MOVE_STAPEL=\"0\" ACCEPT_KARTEN_FARBE=\"NICHTS\" "
         L"ACCEPT_KARTEN_FARBE_LEER=\"NICHTS\"><ANORDNUNG NAME=\"r\" MAX_CARDS=\"40\"/></STAPEL>",
         {L"t.def:1: SPIEL/STAPEL[A]: is dealt 50 cards but holds 40",
          L"t.def:1: SPIEL: the deal asks for 50 cards, the deck has 52"}},
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"52\" MOVE_STAPEL=\"0\" ACCEPT_KARTEN_FARBE=\"NICHTS\" "
         L"ACCEPT_KARTEN_FARBE_LEER=\"NICHTS\"/>",
         {L"t.def:1: SPIEL/STAPEL[A]: is dealt cards but has no slot"}},
        // A fault of the reading: the checks, which would count 5 cards
        // against 52 dealt, wait until it is mended.
        {L"<STAPEL NAME=\"A\" INIT_KARTEN_VERDECKT=\"5x\" MOVE_STAPEL=\"0\" ACCEPT_KARTEN_FARBE=\"NICHTS\" "
         L"ACCEPT_KARTEN_FARBE_LEER=\"NICHTS\"><ANORDNUNG NAME=\"r\"/></STAPEL>",
         {L"t.def:1: SPIEL/STAPEL[A]: INIT_KARTEN_VERDECKT: \"5x\" is not a whole number; read as 5"}},
        // A file of templates alone deals nothing and is not counted.
        {L"<STAPEL_VORLAGE NAME=\"T\"/>", {}},
    };
    for (const Case &c : cases) {
        const std::wstring text = L"<SPIEL>" + std::wstring(c.piles) + L"</SPIEL>";
        EXPECT_EQ(warningsOf(text), c.warnings) << narrow(text);
    }
}

// Every key of the pile table is read into its field, and a template copy
// carries every field: a template that sets each key away from its default
// gives a pile equal to it in every rule value.
TEST_F(DefinitionWarnings, EveryPileKeyReachesItsFieldAndTheTemplateCopy)
{
    // A text for each kind of key that reads away from every default.
    const std::map<PileKeyKind, std::wstring> samples = {
        {PileKeyKind::Int, L"7"},           {PileKeyKind::HiddenCount, L"7"},     {PileKeyKind::Goal, L"1"},
        {PileKeyKind::Float, L"2.5"},       {PileKeyKind::Place, L"2.5"},         {PileKeyKind::RelativePlace, L"2.5"},
        {PileKeyKind::SuitRule, L"HERZ"},   {PileKeyKind::ValueRule, L"DAME"},    {PileKeyKind::PileType, L"RESERVE"},
        {PileKeyKind::ClickOnHidden, L"xMULT"}, {PileKeyKind::ClickOnEmpty, L"DO_KOVA"},
        {PileKeyKind::ShuffleMode, L"ACCEPTED"}, {PileKeyKind::WrapMode, L"2 DAME"},
    };
    std::wstring keys;
    std::wstring elements;
    // One template text is built from the key table, so a key added there is tested without a
    // change here. Lists of names become child elements and all other values become attributes.
    for (const PileKey &key : pileKeys()) {
        const std::wstring name(key.name);
        if (key.kind == PileKeyKind::Names) {
            elements += L"<" + name + L"> \"|T|\" </" + name + L">";
        } else if (key.kind == PileKeyKind::Bool || key.kind == PileKeyKind::WrapAround) {
            // The opposite of the default is written: a flag that is true in fresh PileRules gets
            // "0", any other "1". Writing the default would not show whether the key was read at
            // all. std::get throws if a key of these kinds does not point to a bool field.
            const bool byDefault = PileRules{}.*std::get<bool PileRules::*>(key.field);
            keys += L" " + name + (byDefault ? L"=\"0\"" : L"=\"1\"");
        } else if (key.kind != PileKeyKind::Own) {
            // at() throws for a kind without a sample, so a new kind of key needs its text in the
            // map above. Keys of the kind Own are left out of the text.
            keys += L" " + name + L"=\"" + samples.at(key.kind) + L"\"";
        }
    }
    // MISCHEN_MODE follows IS_ZIELSTAPEL, so the pair ends away from both defaults.
    const std::vector<std::wstring> warnings = warningsOf(L"<SPIEL><STAPEL_VORLAGE NAME=\"T\"" + keys + L">" + elements +
                                                          L"</STAPEL_VORLAGE><STAPEL NAME=\"P\" VORLAGE=\"T\"/></SPIEL>");
    // Only unknown names and keywords count here. Other warnings are let through, since these
    // values are chosen to differ from the defaults and not to make a playable table.
    EXPECT_TRUE(std::find_if(warnings.begin(), warnings.end(), [](const std::wstring &w) {
                    return w.find(L"unknown") != std::wstring::npos || w.find(L"keyword") != std::wstring::npos;
                }) == warnings.end());
    // The pile sets nothing but its name and template, so every value in it that is not a default
    // must have come through the copy.
    const Kartenstapel &copy = *table().findPile(L"P");
    const Kartenstapel &source = *table().findTemplate(L"T");
    const PileRules defaults;
    for (const PileKey &key : pileKeys()) {
        std::visit(
            [&](auto field) {
                // Keys without a field pointer hold monostate. The test must be made at compile
                // time, because the member access below would not compile for that type.
                if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                    // Both comparisons are needed: copy and template would also be equal if the
                    // key were ignored and both kept the default.
                    EXPECT_NE(source.*field, defaults.*field) << narrow(std::wstring(key.name)) << " is read";
                    EXPECT_EQ(copy.*field, source.*field) << narrow(std::wstring(key.name)) << " is copied";
                }
            },
            key.field);
    }
    // "2 DAME" fills two fields from one key, so both ends are checked by name. The ranks count
    // from the ace as 0, which makes the 2 a 1.
    EXPECT_EQ(copy.wrapLow, 1);
    EXPECT_EQ(copy.wrapHigh, WERT_DAME);
    EXPECT_FLOAT_EQ(copy.relativePosition.x, 2.5f);
    EXPECT_FLOAT_EQ(copy.relativePosition.y, 2.5f);
}

} // namespace definitionwarningstest
