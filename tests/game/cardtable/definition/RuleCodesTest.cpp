#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/definition/TableTexts.h"

#include "../TestText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Solitaire;

namespace {

struct WordCase {
    const wchar_t *text;
    std::int32_t expected;
};

} // namespace

TEST(RuleCodes, SuitRuleKeywords)
{
    const WordCase cases[] = {
        {L"KREUZ", 0}, {L"KARO", 1}, {L"PIK", 2}, {L"HERZ", 3}, {L"EXTRA", 4}, {L"ROT", 5},
        {L"SCHWARZ", 6}, {L"ALLE_SELBE", 7}, {L"ALLE_WECHSEL", 8}, {L"ALLES", 9}, {L"NICHTS", 10},
        {L"ROT/SCHWARZ", 11}, {L"VORHERIGE", 12}, {L"VORHERIGE_FARBE", 13},
        // Exact and whole: case, blanks and unknown words fall back to NICHTS.
        {L"herz", 10}, {L"Herz", 10}, {L"HERZ ", 10}, {L" HERZ", 10}, {L"", 10}, {L"9", 10},
    };
    for (const WordCase &c : cases)
        EXPECT_EQ(textToFarbe(c.text), c.expected) << narrow(c.text);
    for (std::int32_t code = 0; code <= 13; ++code)
        EXPECT_EQ(textToFarbe(farbeToText(code)), code) << code;
    EXPECT_EQ(farbeToText(14), L"NICHTS");
    EXPECT_EQ(farbeToText(-1), L"NICHTS");
}

TEST(RuleCodes, ValueRuleKeywords)
{
    const WordCase cases[] = {
        {L"ASS", 0}, {L"2", 1}, {L"ZWEI", 1}, {L"DREI", 2}, {L"FUENF", 4}, {L"10", 9}, {L"ZEHN", 9},
        {L"BUBE", 10}, {L"DAME", 11}, {L"K\u00D6NIG", 12}, {L"KOENIG", 18}, {L"ZAHLEN", 13},
        {L"FIGUREN", 14}, {L"STAPEL_PLUS", 15}, {L"STAPEL_MINUS", 16}, {L"ALLES", 17}, {L"NICHTS", 18},
        {L"VORHERIGE", 19}, {L"VORHERIGE_MINUS", 20}, {L"VORHERIGE_PLUS", 21}, {L"PLUS_MINUS", 22},
        {L"kASS", 23}, {L"k2", 24}, {L"k10", 32}, {L"kK\u00D6NIG", 35}, {L"kZWEI", 18}, {L"gASS", 36},
        {L"g2", 37}, {L"gBUBE", 46}, {L"gK\u00D6NIG", 48}, {L"k", 18}, {L"1", 18}, {L"11", 18},
        {L"ass", 18}, {L"", 18},
    };
    for (const WordCase &c : cases)
        EXPECT_EQ(textToWert(c.text), c.expected) << narrow(c.text);
    for (std::int32_t code = 0; code <= 48; ++code)
        EXPECT_EQ(textToWert(wertToText(code)), code) << code;
    EXPECT_EQ(wertToText(1), L"2");
    EXPECT_EQ(wertToText(49), L"NICHTS");
    EXPECT_EQ(wertToText(-3), L"NICHTS");
}

TEST(RuleCodes, WrapRankAndPileType)
{
    const WordCase wraps[] = {{L"ASS", 0}, {L"2", 1}, {L"10", 9}, {L"K\u00D6NIG", 12}, {L"ZWEI", 13}, {L"X", 13}};
    for (const WordCase &c : wraps)
        EXPECT_EQ(textToWrapRank(c.text), c.expected) << narrow(c.text);
    const WordCase types[] = {
        {L"VORRAT", 0}, {L"STOCK", 0}, {L"0", 0}, {L"MUELL", 1}, {L"WASTE", 1}, {L"BASIS", 2},
        {L"FOUNDATION", 2}, {L"TABLEAU", 3}, {L"3", 3}, {L"FAECHER", 4}, {L"FAN", 4}, {L"ABLAGE", 5},
        {L"DISCARD", 5}, {L"RESERVE", 6}, {L"WILDCARD", 7}, {L"JOKER", 8}, {L"WILDCARD_JOKER", 9},
        {L"9", 9}, {L"STAPEL", 2}, {L"tableau", 2}, {L"10", 2},
    };
    for (const WordCase &c : types)
        EXPECT_EQ(textToStapelTyp(c.text), c.expected) << narrow(c.text);
    EXPECT_EQ(stapelTypToTextId(0), L"VORRATS_STAPEL");
    EXPECT_EQ(stapelTypToTextId(9), L"WILDCARD_JOKER_STAPEL");
    EXPECT_EQ(stapelTypToTextId(10), L"");
    EXPECT_EQ(stapelTypToTextId(-1), L"");
}

TEST(RuleCodes, BitSets)
{
    struct Case {
        std::int32_t (*read)(const std::wstring &, std::wstring *);
        const wchar_t *text;
        std::int32_t expected;
        const wchar_t *unknownWord;
    };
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
        std::wstring unknown = L"left over";
        EXPECT_EQ(c.read(c.text, &unknown), c.expected) << narrow(c.text);
        EXPECT_EQ(unknown, c.unknownWord) << narrow(c.text);
        EXPECT_EQ(c.read(c.text, nullptr), c.expected) << narrow(c.text);
    }
}

TEST(RuleCodes, CardNames)
{
    EXPECT_EQ(cardName(4, 0), L"EXTRA ASS");
    EXPECT_EQ(cardName(2, 12), L"PIK K\u00D6NIG");
    EXPECT_EQ(cardName(3, 9), L"HERZ 10");
}

TEST(RuleCodes, ResolveFarbe)
{
    struct Case {
        std::int32_t rule, reference, expected;
    };
    const Case cases[] = {
        {8, FARBE_HERZ, 6}, {11, FARBE_KARO, 6}, {8, FARBE_PIK, 5}, {13, FARBE_PIK, 6}, {13, FARBE_HERZ, 5},
        {7, FARBE_KARO, 1}, {12, FARBE_EXTRA, 4}, {9, FARBE_HERZ, 9}, {10, FARBE_HERZ, 10}, {2, FARBE_HERZ, 2},
        {99, FARBE_HERZ, 99}, {8, FARBE_EXTRA, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveFarbe(c.rule, c.reference), c.expected) << c.rule << " against " << c.reference;
}

TEST(RuleCodes, ResolveWert)
{
    struct Case {
        std::int32_t rule, reference, low, high;
        bool wrap, pairs;
        int count;
        std::int32_t first, second;
    };
    const Case cases[] = {
        {21, 12, 0, 12, false, false, 1, 18, 0},
        {21, 12, 0, 12, true, false, 1, 0, 0},
        {20, 0, 0, 12, false, false, 1, 18, 0},
        {20, 0, 0, 12, true, false, 1, 12, 0},
        {20, 5, 0, 12, false, false, 1, 4, 0},
        {22, 0, 0, 12, false, false, 1, 1, 0},
        {22, 0, 0, 12, true, false, 2, 1, 12},
        {22, 12, 0, 12, true, false, 2, 11, 0},
        {22, 12, 0, 12, false, false, 1, 11, 0},
        {22, 6, 0, 12, false, false, 2, 5, 7},
        {19, 7, 0, 12, false, false, 1, 7, 0},
        {14, 7, 0, 12, false, false, 1, 14, 0},
        {18, 7, 0, 12, false, false, 1, 18, 0},
        {23, 7, 0, 12, false, false, 0, 0, 0},
        {-1, 7, 0, 12, false, false, 0, 0, 0},
        // Pairs: ranks add up to the rank of k (counted from 1).
        {12, 11, 0, 12, false, true, 1, 0, 0},
        {12, 12, 0, 12, false, true, 1, 18, 0},
        {12, 5, 0, 12, false, true, 1, 6, 0},
        {0, 0, 0, 12, false, true, 1, 18, 0},
        {17, 3, 0, 12, false, true, 1, 17, 0},
        {19, 3, 0, 12, false, true, 1, 3, 0},
        {46, 3, 0, 12, false, true, 1, 6, 0},
        {46, 10, 0, 12, false, true, 1, 45, 0},
        {36, 0, 0, 12, false, true, 1, 35, 0},
        {21, 3, 0, 12, false, true, 1, 18, 0},
    };
    for (const Case &c : cases) {
        const ResolvedWert r = resolveWert(c.rule, c.reference, c.low, c.high, c.wrap, c.pairs);
        const std::string name = "rule " + std::to_string(c.rule) + " ref " + std::to_string(c.reference) +
                                 (c.wrap ? " wrap" : "") + (c.pairs ? " pairs" : "");
        ASSERT_EQ(r.count, c.count) << name;
        if (c.count > 0) {
            EXPECT_EQ(r.values[0], c.first) << name;
        }
        if (c.count > 1) {
            EXPECT_EQ(r.values[1], c.second) << name;
        }
    }
}

TEST(RuleCodes, TextKeysLookUpLanguageTexts)
{
    const std::map<std::wstring, std::wstring> texts = {
        {L"AF_HERZ", L"Herz"}, {L"AW_K\u00D6NIG", L"K\u00F6nig"}, {L"AW_kBUBE", L"bis Bube"},
        {L"AW_STAPEL_GEORDNET_PLUS", L"Reihe"}, {L"AF_ROT_SCHWARZ", L"rot/schwarz"}};
    setTextLookup([&texts](const std::wstring &id) -> const std::wstring * {
        auto it = texts.find(id);
        return it == texts.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(suitRuleTextKey(3), L"Herz");
    EXPECT_EQ(suitRuleTextKey(11), L"rot/schwarz");
    EXPECT_EQ(suitRuleTextKey(4), L"");
    EXPECT_EQ(suitRuleTextKey(1), L""); // id without a text
    EXPECT_EQ(valueRuleTextKey(12), L"K\u00F6nig");
    EXPECT_EQ(valueRuleTextKey(33), L"bis Bube");
    EXPECT_EQ(valueRuleTextKey(15), L"Reihe");
    EXPECT_EQ(valueRuleTextId(36), L"AW_gASS");
    EXPECT_EQ(valueRuleTextId(2), L"AW_3");
    EXPECT_EQ(valueRuleTextId(49), L"");
    setTextLookup(nullptr);
    EXPECT_EQ(suitRuleTextKey(3), L"");
}
