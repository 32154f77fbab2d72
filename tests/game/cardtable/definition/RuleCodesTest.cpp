/*
 * Checks the translation of rule words to codes and back, the word lists that become bit sets, the
 * resolving of relative rules against a reference card, and the lookup of language texts. Most
 * tests run a table of cases through one function and name the failing case in the message. The
 * loops that go from code to word and back need the codes in their range to be contiguous. The one
 * piece of shared state is the text lookup, which the last test installs and removes again.
 */
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/definition/TableTexts.h"

#include "../TestText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace rulecodestest {

using namespace Solitaire;

namespace {

// One input word with the code it should give. The text points to a string literal, so nothing has
// to be freed.
struct WordCase {
    const wchar_t *text;
    std::int32_t expected;
};

} // namespace

// NICHTS is a real keyword and also the result for an unknown word, so the code alone cannot tell
// them apart. Each case therefore checks the known flag as well.
TEST(RuleCodes, SuitRuleKeywords)
{
    const WordCase cases[] = {
        {L"KREUZ", FARBE_KREUZ}, {L"KARO", FARBE_KARO}, {L"PIK", FARBE_PIK}, {L"HERZ", FARBE_HERZ},
        {L"EXTRA", FARBE_EXTRA}, {L"ROT", FR_ROT}, {L"SCHWARZ", FR_SCHWARZ}, {L"ALLE_SELBE", FR_ALLE_SELBE},
        {L"ALLE_WECHSEL", FR_ALLE_WECHSEL}, {L"ALLES", FR_ALLES}, {L"NICHTS", FR_NICHTS},
        {L"ROT/SCHWARZ", FR_ROT_SCHWARZ}, {L"VORHERIGE", FR_VORHERIGE}, {L"VORHERIGE_FARBE", FR_VORHERIGE_FARBE},
        // Exact and whole: case, blanks and unknown words fall back to NICHTS.
        {L"herz", FR_NICHTS}, {L"Herz", FR_NICHTS}, {L"HERZ ", FR_NICHTS}, {L" HERZ", FR_NICHTS}, {L"", FR_NICHTS},
        {L"9", FR_NICHTS},
    };
    for (const WordCase &c : cases) {
        // Declared inside the loop, so a result from the case before cannot carry over.
        bool known = false;
        EXPECT_EQ(textToFarbe(c.text, &known), c.expected) << narrow(c.text);
        EXPECT_EQ(known, c.expected != FR_NICHTS || std::wstring(c.text) == L"NICHTS") << narrow(c.text);
    }
    // Each code in the range must have a word that reads back to the same code. A code added in
    // the middle without a word fails here.
    for (std::int32_t code = FARBE_KREUZ; code <= FR_VORHERIGE_FARBE; ++code)
        EXPECT_EQ(textToFarbe(farbeToText(code)), code) << code;
    // Codes just outside either end give the word NICHTS.
    EXPECT_EQ(farbeToText(FR_VORHERIGE_FARBE + 1), L"NICHTS");
    EXPECT_EQ(farbeToText(-1), L"NICHTS");
}

// Number ranks can be written as digits or spelled out, but after the prefixes k and g just the
// digit form counts: k2 is known and kZWEI is not. Ace and jack have no digit form, so "1" and
// "11" are unknown.
TEST(RuleCodes, ValueRuleKeywords)
{
    const WordCase cases[] = {
        {L"ASS", WERT_ASS}, {L"2", WERT_ASS + 1}, {L"ZWEI", WERT_ASS + 1}, {L"DREI", WERT_ASS + 2},
        {L"FUENF", WERT_ASS + 4}, {L"10", WERT_10}, {L"ZEHN", WERT_10}, {L"BUBE", WERT_BUBE}, {L"DAME", WERT_DAME},
        {L"K\u00D6NIG", WERT_KOENIG}, {L"KOENIG", WR_NICHTS}, {L"ZAHLEN", WR_ZAHLEN}, {L"FIGUREN", WR_FIGUREN},
        {L"STAPEL_PLUS", WR_STAPEL_PLUS}, {L"STAPEL_MINUS", WR_STAPEL_MINUS}, {L"ALLES", WR_ALLES},
        {L"NICHTS", WR_NICHTS}, {L"VORHERIGE", WR_VORHERIGE}, {L"VORHERIGE_MINUS", WR_VORHERIGE_MINUS},
        {L"VORHERIGE_PLUS", WR_VORHERIGE_PLUS}, {L"PLUS_MINUS", WR_PLUS_MINUS}, {L"kASS", WR_K_FIRST},
        {L"k2", WR_K_FIRST + 1}, {L"k10", WR_K_FIRST + WERT_10}, {L"kK\u00D6NIG", WR_K_FIRST + WERT_KOENIG},
        {L"kZWEI", WR_NICHTS}, {L"gASS", WR_G_FIRST}, {L"g2", WR_G_FIRST + 1}, {L"gBUBE", WR_G_FIRST + WERT_BUBE},
        {L"gK\u00D6NIG", WR_LAST}, {L"k", WR_NICHTS}, {L"1", WR_NICHTS}, {L"11", WR_NICHTS}, {L"ass", WR_NICHTS},
        {L"", WR_NICHTS},
    };
    for (const WordCase &c : cases) {
        bool known = false;
        EXPECT_EQ(textToWert(c.text, &known), c.expected) << narrow(c.text);
        EXPECT_EQ(known, c.expected != WR_NICHTS || std::wstring(c.text) == L"NICHTS") << narrow(c.text);
    }
    // The spelled-out words are not covered here, because a code is turned back into one spelling
    // only.
    for (std::int32_t code = WERT_ASS; code <= WR_LAST; ++code)
        EXPECT_EQ(textToWert(wertToText(code)), code) << code;
    // Two words lead to this code, "2" and "ZWEI"; the digit form is the one written back.
    EXPECT_EQ(wertToText(WERT_ASS + 1), L"2");
    EXPECT_EQ(wertToText(WR_LAST + 1), L"NICHTS");
    EXPECT_EQ(wertToText(-3), L"NICHTS");
}

// Wrap ranks accept fewer words than value rules: ZWEI is a value but no wrap rank. Pile types can
// be given by a German word, for some types by a second word, or by a number as text.
TEST(RuleCodes, WrapRankAndPileType)
{
    const WordCase wraps[] = {{L"ASS", WERT_ASS},   {L"2", WERT_ASS + 1}, {L"10", WERT_10},
                              {L"K\u00D6NIG", WERT_KOENIG}, {L"ZWEI", WRAP_NONE}, {L"X", WRAP_NONE}};
    for (const WordCase &c : wraps) {
        bool known = false;
        EXPECT_EQ(textToWrapRank(c.text, &known), c.expected) << narrow(c.text);
        EXPECT_EQ(known, c.expected != WRAP_NONE) << narrow(c.text);
    }
    // "9" is the highest number in use, so "10" counts as an unknown word. Unknown words give
    // STAPEL_BASIS, the same code as BASIS itself.
    const WordCase types[] = {
        {L"VORRAT", STAPEL_VORRAT},    {L"STOCK", STAPEL_VORRAT},   {L"0", STAPEL_VORRAT},
        {L"MUELL", STAPEL_MUELL},      {L"WASTE", STAPEL_MUELL},    {L"BASIS", STAPEL_BASIS},
        {L"FOUNDATION", STAPEL_BASIS}, {L"TABLEAU", STAPEL_TABLEAU}, {L"3", STAPEL_TABLEAU},
        {L"FAECHER", STAPEL_FAECHER},  {L"FAN", STAPEL_FAECHER},    {L"ABLAGE", STAPEL_ABLAGE},
        {L"DISCARD", STAPEL_ABLAGE},   {L"RESERVE", STAPEL_RESERVE}, {L"WILDCARD", STAPEL_WILDCARD},
        {L"JOKER", STAPEL_JOKER},      {L"WILDCARD_JOKER", STAPEL_WILDCARD_JOKER},
        {L"9", STAPEL_WILDCARD_JOKER}, {L"STAPEL", STAPEL_BASIS},   {L"tableau", STAPEL_BASIS},
        {L"10", STAPEL_BASIS},
    };
    for (const WordCase &c : types) {
        bool known = false;
        EXPECT_EQ(textToStapelTyp(c.text, &known), c.expected) << narrow(c.text);
        const std::wstring text = c.text;
        // The flag cannot be derived from the code, since STAPEL_BASIS stands for known and
        // unknown words alike. The three unknown words are listed instead, and another one added
        // to the table has to be added here too.
        EXPECT_EQ(known, text != L"STAPEL" && text != L"tableau" && text != L"10") << narrow(c.text);
    }
    // The text id is a name of its own and not the type word with an ending, as VORRATS_STAPEL
    // shows.
    EXPECT_EQ(stapelTypToTextId(STAPEL_VORRAT), L"VORRATS_STAPEL");
    EXPECT_EQ(stapelTypToTextId(STAPEL_WILDCARD_JOKER), L"WILDCARD_JOKER_STAPEL");
    EXPECT_EQ(stapelTypToTextId(STAPEL_WILDCARD_JOKER + 1), L"");
    EXPECT_EQ(stapelTypToTextId(-1), L"");
}

TEST(RuleCodes, BitSets)
{
    // The function pointer lets one table serve the three readers, which share the same signature.
    struct Case {
        std::int32_t (*read)(const std::wstring &, std::wstring *);
        const wchar_t *text;
        std::int32_t expected;
        const wchar_t *unknownWord;
    };
    // NONE clears the whole set, including a word that comes after it. VERSTECKT is a known word
    // that adds no further bit to VERDECKT. Matching is exact, so holen_xmult is reported as
    // unknown beside the valid HOLEN_xMULT. Just blanks separate words; with a comma the whole
    // text is one unknown word. Known words still count when another one is unknown.
    const Case cases[] = {
        {textToMischenMode, L"SICHTBAR VERSCHIEBBAR", MM_SICHTBAR | MM_VERSCHIEBBAR, L""},
        {textToMischenMode, L"SICHTBAR NONE VERDECKT", 0, L""},
        {textToMischenMode, L"VERDECKT VERSTECKT", MM_VERDECKT, L""},
        {textToMischenMode, L"  ACCEPTED   NICHT_ACCEPTED ", MM_ACCEPTED | MM_NICHT_ACCEPTED, L""},
        {textToMischenMode, L"", 0, L""},
        {textToMischenMode, L"SICHTBAR UNSICHTBAR", MM_SICHTBAR, L"UNSICHTBAR"},
        {textToClickOnLeer, L"HOLEN_VERKN_VERDECKT STAPEL_MISCHEN", COL_HOLEN_VERKN_VERDECKT | COL_STAPEL_MISCHEN, L""},
        {textToClickOnLeer, L"HOLEN_VERKN_ALLE", COL_HOLEN_VERKN_VERDECKT | COL_HOLEN_VERKN_SICHTBAR, L""},
        {textToClickOnLeer, L"DO_KOVA HOLEN_xMULT holen_xmult", COL_DO_KOVA | COL_HOLEN_XMULT, L"holen_xmult"},
        {textToClickOnVerdeckt, L"AUFDECKEN xMULT", COV_AUFDECKEN | COV_XMULT, L""},
        {textToClickOnVerdeckt, L"MOVE_VERKN_STAPEL VERKN_VERDECKEN RESET_MULTIPLIER MAKE_AUTOTIP",
         COV_MOVE_VERKN_STAPEL | COV_VERKN_VERDECKEN | COV_RESET_MULTIPLIER | COV_MAKE_AUTOTIP, L""},
        {textToClickOnVerdeckt, L"AUFDECKEN,xMULT", 0, L"AUFDECKEN,xMULT"},
    };
    for (const Case &c : cases) {
        // Starts with some text, so the cases without an unknown word prove that the reader clears
        // it.
        std::wstring unknown = L"left over";
        EXPECT_EQ(c.read(c.text, &unknown), c.expected) << narrow(c.text);
        EXPECT_EQ(unknown, c.unknownWord) << narrow(c.text);
        // The second argument is optional; passing null must not change the result.
        EXPECT_EQ(c.read(c.text, nullptr), c.expected) << narrow(c.text);
    }
}

// The suit comes first, then the value in the same spelling that the rule words use: digits for 10
// and the umlaut for the king.
TEST(RuleCodes, CardNames)
{
    EXPECT_EQ(cardName(FARBE_EXTRA, WERT_ASS), L"EXTRA ASS");
    EXPECT_EQ(cardName(FARBE_PIK, WERT_KOENIG), L"PIK K\u00D6NIG");
    EXPECT_EQ(cardName(FARBE_HERZ, WERT_10), L"HERZ 10");
}

// Rules that refer to the previous card become fixed ones. ALLE_SELBE and VORHERIGE keep the exact
// suit, VORHERIGE_FARBE just its colour, and ALLE_WECHSEL and ROT_SCHWARZ give the opposite
// colour.
TEST(RuleCodes, ResolveFarbe)
{
    struct Case {
        std::int32_t rule, reference, expected;
    };
    // The extra suit is treated as not red, so the alternating rule asks for red after it. Fixed
    // rules pass through unchanged, and so does a code beyond the last rule.
    const Case cases[] = {
        {FR_ALLE_WECHSEL, FARBE_HERZ, FR_SCHWARZ},      {FR_ROT_SCHWARZ, FARBE_KARO, FR_SCHWARZ},
        {FR_ALLE_WECHSEL, FARBE_PIK, FR_ROT},           {FR_VORHERIGE_FARBE, FARBE_PIK, FR_SCHWARZ},
        {FR_VORHERIGE_FARBE, FARBE_HERZ, FR_ROT},       {FR_ALLE_SELBE, FARBE_KARO, FARBE_KARO},
        {FR_VORHERIGE, FARBE_EXTRA, FARBE_EXTRA},       {FR_ALLES, FARBE_HERZ, FR_ALLES},
        {FR_NICHTS, FARBE_HERZ, FR_NICHTS},             {FARBE_PIK, FARBE_HERZ, FARBE_PIK},
        {FR_VORHERIGE_FARBE + 86, FARBE_HERZ, FR_VORHERIGE_FARBE + 86}, {FR_ALLE_WECHSEL, FARBE_EXTRA, FR_ROT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveFarbe(c.rule, c.reference), c.expected) << c.rule << " against " << c.reference;
}

TEST(RuleCodes, ResolveWert)
{
    // count says how many values a rule allows. The second value is compared only for a count of
    // 2, and neither for 0; the zeros in those places are fillers.
    struct Case {
        std::int32_t rule, reference, low, high;
        bool wrap, pairs;
        int count;
        std::int32_t first, second;
    };
    // After a king, PLUS gives NICHTS without wrap and the ace with it. PLUS_MINUS lists the lower
    // neighbour first, except at the ace, where the two comes before the wrapped king. In pairs
    // mode the ranks count from 1: king 13 minus queen 12 leaves 1, the ace, and king with king
    // leaves 0, so NICHTS. A g rule works the same way, jack 11 minus 4 giving 7; if nothing is
    // left, the result is the g code one below.
    const Case cases[] = {
        {WR_VORHERIGE_PLUS, WERT_KOENIG, WERT_ASS, WERT_KOENIG, false, false, 1, WR_NICHTS, 0},
        {WR_VORHERIGE_PLUS, WERT_KOENIG, WERT_ASS, WERT_KOENIG, true, false, 1, WERT_ASS, 0},
        {WR_VORHERIGE_MINUS, WERT_ASS, WERT_ASS, WERT_KOENIG, false, false, 1, WR_NICHTS, 0},
        {WR_VORHERIGE_MINUS, WERT_ASS, WERT_ASS, WERT_KOENIG, true, false, 1, WERT_KOENIG, 0},
        {WR_VORHERIGE_MINUS, WERT_ASS + 5, WERT_ASS, WERT_KOENIG, false, false, 1, WERT_ASS + 4, 0},
        {WR_PLUS_MINUS, WERT_ASS, WERT_ASS, WERT_KOENIG, false, false, 1, WERT_ASS + 1, 0},
        {WR_PLUS_MINUS, WERT_ASS, WERT_ASS, WERT_KOENIG, true, false, 2, WERT_ASS + 1, WERT_KOENIG},
        {WR_PLUS_MINUS, WERT_KOENIG, WERT_ASS, WERT_KOENIG, true, false, 2, WERT_DAME, WERT_ASS},
        {WR_PLUS_MINUS, WERT_KOENIG, WERT_ASS, WERT_KOENIG, false, false, 1, WERT_DAME, 0},
        {WR_PLUS_MINUS, WERT_ASS + 6, WERT_ASS, WERT_KOENIG, false, false, 2, WERT_ASS + 5, WERT_ASS + 7},
        {WR_VORHERIGE, WERT_ASS + 7, WERT_ASS, WERT_KOENIG, false, false, 1, WERT_ASS + 7, 0},
        {WR_FIGUREN, WERT_ASS + 7, WERT_ASS, WERT_KOENIG, false, false, 1, WR_FIGUREN, 0},
        {WR_NICHTS, WERT_ASS + 7, WERT_ASS, WERT_KOENIG, false, false, 1, WR_NICHTS, 0},
        {WR_K_FIRST, WERT_ASS + 7, WERT_ASS, WERT_KOENIG, false, false, 0, 0, 0},
        {-1, WERT_ASS + 7, WERT_ASS, WERT_KOENIG, false, false, 0, 0, 0},
        // Pairs: ranks add up to the rank of k (counted from 1).
        {WERT_KOENIG, WERT_DAME, WERT_ASS, WERT_KOENIG, false, true, 1, WERT_ASS, 0},
        {WERT_KOENIG, WERT_KOENIG, WERT_ASS, WERT_KOENIG, false, true, 1, WR_NICHTS, 0},
        {WERT_KOENIG, WERT_ASS + 5, WERT_ASS, WERT_KOENIG, false, true, 1, WERT_ASS + 6, 0},
        {WERT_ASS, WERT_ASS, WERT_ASS, WERT_KOENIG, false, true, 1, WR_NICHTS, 0},
        {WR_ALLES, WERT_ASS + 3, WERT_ASS, WERT_KOENIG, false, true, 1, WR_ALLES, 0},
        {WR_VORHERIGE, WERT_ASS + 3, WERT_ASS, WERT_KOENIG, false, true, 1, WERT_ASS + 3, 0},
        {WR_G_FIRST + WERT_BUBE, WERT_ASS + 3, WERT_ASS, WERT_KOENIG, false, true, 1, WERT_ASS + 6, 0},
        {WR_G_FIRST + WERT_BUBE, WERT_BUBE, WERT_ASS, WERT_KOENIG, false, true, 1, WR_G_FIRST - 1 + WERT_BUBE, 0},
        {WR_G_FIRST, WERT_ASS, WERT_ASS, WERT_KOENIG, false, true, 1, WR_G_FIRST - 1, 0},
        {WR_VORHERIGE_PLUS, WERT_ASS + 3, WERT_ASS, WERT_KOENIG, false, true, 1, WR_NICHTS, 0},
    };
    for (const Case &c : cases) {
        const ResolvedWert r = resolveWert(c.rule, c.reference, c.low, c.high, c.wrap, c.pairs);
        // The rows have no names, so the message is built from the inputs that tell them apart.
        const std::string name = "rule " + std::to_string(c.rule) + " ref " + std::to_string(c.reference) +
                                 (c.wrap ? " wrap" : "") + (c.pairs ? " pairs" : "");
        // A wrong count ends the test here, because the checks below read as many values as the
        // table expects.
        ASSERT_EQ(r.count, c.count) << name;
        if (c.count > 0) {
            EXPECT_EQ(r.values[0], c.first) << name;
        }
        if (c.count > 1) {
            EXPECT_EQ(r.values[1], c.second) << name;
        }
    }
}

// The functions ending in TextId return the id alone, those ending in TextKey look the id up and
// return the text. An id without a text gives an empty result.
TEST(RuleCodes, TextKeysLookUpLanguageTexts)
{
    const std::map<std::wstring, std::wstring> texts = {
        {L"AF_HERZ", L"Herz"}, {L"AW_K\u00D6NIG", L"K\u00F6nig"}, {L"AW_kBUBE", L"bis Bube"},
        {L"AW_STAPEL_GEORDNET_PLUS", L"Reihe"}, {L"AF_ROT_SCHWARZ", L"rot/schwarz"}};
    // The lookup returns a pointer into the map and holds the map by reference, so it must not be
    // used after this test has ended.
    setTextLookup([&texts](const std::wstring &id) -> const std::wstring * {
        auto it = texts.find(id);
        return it == texts.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(suitRuleTextKey(FARBE_HERZ), L"Herz");
    EXPECT_EQ(suitRuleTextKey(FR_ROT_SCHWARZ), L"rot/schwarz");
    EXPECT_EQ(suitRuleTextKey(FARBE_EXTRA), L"");
    EXPECT_EQ(suitRuleTextKey(FARBE_KARO), L""); // id without a text
    EXPECT_EQ(valueRuleTextKey(WERT_KOENIG), L"K\u00F6nig");
    EXPECT_EQ(valueRuleTextKey(WR_K_FIRST + WERT_BUBE), L"bis Bube");
    // The id differs from the rule word here: STAPEL_PLUS is looked up as AW_STAPEL_GEORDNET_PLUS.
    EXPECT_EQ(valueRuleTextKey(WR_STAPEL_PLUS), L"Reihe");
    // This id has no entry in the map, which shows that the id is formed without a lookup.
    EXPECT_EQ(valueRuleTextId(WR_G_FIRST), L"AW_gASS");
    EXPECT_EQ(valueRuleTextId(WERT_ASS + 2), L"AW_3");
    EXPECT_EQ(valueRuleTextId(WR_LAST + 1), L"");
    // Removes the lookup before the map it refers to is destroyed. Without a lookup, a suit that
    // had a text gives an empty result.
    setTextLookup(nullptr);
    EXPECT_EQ(suitRuleTextKey(FARBE_HERZ), L"");
}

} // namespace rulecodestest
