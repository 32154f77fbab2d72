/*
 * Turns the keywords of the game definition into integer codes, turns codes back into keywords or
 * language-text ids, and works out what a relative rule means against a reference card. For suits,
 * ranks and value rules the position of a word in its table gives its code, so the order of those
 * tables is tied to the enums of the header. Pile types and the click and shuffle keys use
 * explicit word and code pairs instead, because several words may share a code and one word may
 * set several bits. The resolve functions work on codes alone and read no table.
 */
#include "game/cardtable/definition/RuleCodes.h"

#include "game/cardtable/definition/TableTexts.h"

#include <array>
#include <string_view>

namespace Solitaire {

namespace {

// The word is a view of a string literal, so the tables own no memory and can be constexpr.
struct Keyword {
    std::wstring_view word;
    std::int32_t code;
};

// Suit rules: keyword and language-text id by code.
constexpr std::array<std::wstring_view, 14> kSuitWords = {
    L"KREUZ", L"KARO",    L"PIK",    L"HERZ",        L"EXTRA",     L"ROT",       L"SCHWARZ",
    L"ALLE_SELBE", L"ALLE_WECHSEL", L"ALLES", L"NICHTS", L"ROT/SCHWARZ", L"VORHERIGE", L"VORHERIGE_FARBE",
};
// Runs parallel to kSuitWords: entry i belongs to code i. A rule inserted into one table needs its
// entry at the same place in the other, or every later code gets the wrong text.
constexpr std::array<std::wstring_view, 14> kSuitTextIds = {
    L"AF_KREUZ",
    L"AF_KARO",
    L"AF_PIK",
    L"AF_HERZ",
    L"",
    L"AF_ROT",
    L"AF_SCHWARZ",
    L"AF_ALLE_SELBE_FARBE",
    L"AF_ALLE_WECHSEL_FARBE",
    L"AF_ALLES",
    L"AF_NICHTS",
    L"AF_ROT_SCHWARZ",
    L"AF_FARBE_TOP",
    L"AF_FARBE_VORHERIGE_TOP",
};

// The rank words 0-12 as written (digits for two to ten).
constexpr std::array<std::wstring_view, 13> kRankWords = {
    L"ASS", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"BUBE", L"DAME", L"K\u00D6NIG",
};
// Spelled-out numbers two to ten, read for values 1-9 only.
constexpr std::array<std::wstring_view, 9> kSpelledNumbers = {
    L"ZWEI", L"DREI", L"VIER", L"FUENF", L"SECHS", L"SIEBEN", L"ACHT", L"NEUN", L"ZEHN",
};
// Value rules 13-22.
constexpr std::array<std::wstring_view, 10> kValueRuleWords = {
    L"ZAHLEN", L"FIGUREN",   L"STAPEL_PLUS",     L"STAPEL_MINUS",   L"ALLES",
    L"NICHTS", L"VORHERIGE", L"VORHERIGE_MINUS", L"VORHERIGE_PLUS", L"PLUS_MINUS",
};
// Entry i belongs to code WR_ZAHLEN + i, in the same order as kValueRuleWords.
constexpr std::array<std::wstring_view, 10> kValueRuleTextIds = {
    L"AW_ZAHLEN", L"AW_FIGUREN",  L"AW_STAPEL_GEORDNET_PLUS", L"AW_STAPEL_GEORDNET_MINUS", L"AW_ALLES",
    L"AW_NICHTS", L"AW_WERT_TOP", L"AW_WERT_TOP_MINUS",       L"AW_WERT_TOP_PLUS",         L"AW_WERT_TOP_PLUS_MINUS",
};

// A pile type can be written as a German word, as its digit or, for some types, as an English
// word, so code and table position differ here.
constexpr std::array<Keyword, 25> kPileTypeWords = {{
    {L"VORRAT", 0},   {L"0", 0},       {L"STOCK", 0},   {L"MUELL", 1},    {L"1", 1},      {L"WASTE", 1},
    {L"BASIS", 2},    {L"2", 2},       {L"FOUNDATION", 2}, {L"TABLEAU", 3}, {L"3", 3},     {L"FAECHER", 4},
    {L"4", 4},        {L"FAN", 4},     {L"ABLAGE", 5},  {L"5", 5},        {L"DISCARD", 5}, {L"RESERVE", 6},
    {L"6", 6},        {L"WILDCARD", 7}, {L"7", 7},      {L"JOKER", 8},    {L"8", 8},
    {L"WILDCARD_JOKER", 9}, {L"9", 9},
}};
constexpr std::array<std::wstring_view, 10> kPileTypeTextIds = {
    L"VORRATS_STAPEL", L"MUELL_STAPEL",    L"BASIS_STAPEL",    L"TABLEAU_STAPEL", L"FAECHER_STAPEL",
    L"ABLAGE_STAPEL",  L"RESERVE_STAPEL", L"WILDCARD_STAPEL", L"JOKER_STAPEL",   L"WILDCARD_JOKER_STAPEL",
};

constexpr std::array<Keyword, 6> kClickOnVerdecktWords = {{
    {L"AUFDECKEN", COV_AUFDECKEN},
    {L"MOVE_VERKN_STAPEL", COV_MOVE_VERKN_STAPEL},
    {L"VERKN_VERDECKEN", COV_VERKN_VERDECKEN},
    {L"xMULT", COV_XMULT},
    {L"RESET_MULTIPLIER", COV_RESET_MULTIPLIER},
    {L"MAKE_AUTOTIP", COV_MAKE_AUTOTIP},
}};
// HOLEN_VERKN_ALLE is shorthand for two bits, 1 | 2 = 3; the other words name one bit each.
constexpr std::array<Keyword, 8> kClickOnLeerWords = {{
    {L"HOLEN_VERKN_VERDECKT", COL_HOLEN_VERKN_VERDECKT},
    {L"HOLEN_VERKN_SICHTBAR", COL_HOLEN_VERKN_SICHTBAR},
    {L"HOLEN_VERKN_ALLE", COL_HOLEN_VERKN_VERDECKT | COL_HOLEN_VERKN_SICHTBAR},
    {L"STAPEL_VERDECKEN", COL_STAPEL_VERDECKEN},
    {L"STAPEL_SICHTBAR", COL_STAPEL_SICHTBAR},
    {L"STAPEL_MISCHEN", COL_STAPEL_MISCHEN},
    {L"HOLEN_xMULT", COL_HOLEN_XMULT},
    {L"DO_KOVA", COL_DO_KOVA},
}};
constexpr std::array<Keyword, 7> kMischenModeWords = {{
    {L"VERDECKT", MM_VERDECKT},
    {L"VERSTECKT", MM_VERDECKT},
    {L"SICHTBAR", MM_SICHTBAR},
    {L"NICHT_VERSCHIEBBAR", MM_NICHT_VERSCHIEBBAR},
    {L"VERSCHIEBBAR", MM_VERSCHIEBBAR},
    {L"NICHT_ACCEPTED", MM_NICHT_ACCEPTED},
    {L"ACCEPTED", MM_ACCEPTED},
}};

// A linear search for the whole text. The result is the table position, which callers use as the
// code or add to the first code of their range; -1 means no match.
template <std::size_t N>
int indexOf(const std::array<std::wstring_view, N> &table, const std::wstring &text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == text)
            return static_cast<int>(i);
    return -1;
}

// Calls visit(word) for each blank-separated word, empty pieces skipped; stops
// when visit returns false.
template <class Visit>
void forEachWord(const std::wstring &text, Visit visit)
{
    std::size_t start = 0;
    // The <= lets the last round run with start at the end of the text; after it start is size + 1
    // and the loop ends. Empty text makes one round without a visit. In "A  B" the second round
    // finds an empty piece between the two blanks and skips it.
    while (start <= text.size()) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start && !visit(std::wstring_view(text).substr(start, end - start)))
            return;
        start = end + 1;
    }
}

// The bits of the word; false when it is no keyword of the table.
template <std::size_t N>
bool addBits(const std::array<Keyword, N> &table, std::wstring_view word, std::int32_t &bits)
{
    bool known = false;
    // Bits are only added, so a word repeated in the text changes nothing and the words may stand
    // in any order.
    for (const Keyword &entry : table)
        if (entry.word == word) {
            bits |= entry.code;
            known = true;
        }
    return known;
}

// Keeps the first unknown word only: once the target holds text, later words are dropped. This
// relies on the caller clearing it before reading; the words passed in are never empty, since
// forEachWord skips empty pieces.
void noteUnknown(std::wstring *unknownWord, std::wstring_view word)
{
    if (unknownWord && unknownWord->empty())
        unknownWord->assign(word);
}

// Unknown words are noted but do not stop the reading, so the known words around them still count.
// For CLICK_ON_LEER, "HOLEN_VERKN_ALLE STAPEL_MISCHEN" gives 3 | 16 = 19.
template <std::size_t N>
std::int32_t readBits(const std::array<Keyword, N> &table, const std::wstring &text, std::wstring *unknownWord)
{
    if (unknownWord)
        unknownWord->clear();
    std::int32_t bits = 0;
    forEachWord(text, [&](std::wstring_view word) {
        if (!addBits(table, word, bits))
            noteUnknown(unknownWord, word);
        return true;
    });
    return bits;
}

// The code, telling through `known` whether the text was a keyword.
std::int32_t found(int index, std::int32_t fallback, bool *known)
{
    if (known)
        *known = index >= 0;
    return index >= 0 ? index : fallback;
}

// An empty id gives an empty text without asking tableText.
std::wstring lookup(const std::wstring &id) { return id.empty() ? std::wstring() : tableText(id); }

} // namespace

// The fallback FR_NICHTS is also the code of the real word "NICHTS", so only `known` tells a
// misspelt word from a written one. "ROT" stands at position 5 and gives FR_ROT.
std::int32_t textToFarbe(const std::wstring &text, bool *known)
{
    return found(indexOf(kSuitWords, text), FR_NICHTS, known);
}

// The range check comes before the cast to size_t, which would turn a negative code into a huge
// index.
std::wstring farbeToText(std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(kSuitWords.size()))
        return L"NICHTS";
    return std::wstring(kSuitWords[static_cast<std::size_t>(code)]);
}

std::wstring suitRuleTextId(std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(kSuitTextIds.size()))
        return std::wstring();
    return std::wstring(kSuitTextIds[static_cast<std::size_t>(code)]);
}

std::wstring suitRuleTextKey(std::int32_t code) { return lookup(suitRuleTextId(code)); }

namespace {

// Tries the tables in turn and shifts each hit into its own code range; -1 if no table has the
// word.
int valueRuleIndex(const std::wstring &text)
{
    int index = indexOf(kRankWords, text);
    if (index >= 0)
        return index;
    // The spelled-out words start at two, whose code is 1, hence the + 1: "VIER" is at position 2
    // and gives 3, the same code as "4".
    index = indexOf(kSpelledNumbers, text);
    if (index >= 0)
        return index + 1;
    index = indexOf(kValueRuleWords, text);
    if (index >= 0)
        return WR_ZAHLEN + index;
    // A leading k or g selects one of two further ranges of thirteen codes, and the rest must be a
    // word of kRankWords. "kDAME" gives 23 + 11 = 34 and "g5" gives 36 + 4 = 40; spelled-out
    // numbers are not read after a prefix.
    if (text.size() > 1 && (text[0] == L'k' || text[0] == L'g')) {
        index = indexOf(kRankWords, text.substr(1));
        if (index >= 0)
            return (text[0] == L'k' ? WR_K_FIRST : WR_G_FIRST) + index;
    }
    return -1;
}

} // namespace

std::int32_t textToWert(const std::wstring &text, bool *known)
{
    return found(valueRuleIndex(text), WR_NICHTS, known);
}

// Reverses valueRuleIndex range by range. A spelled-out number does not come back as written:
// "VIER" is read as 3 and written as "4".
std::wstring wertToText(std::int32_t code)
{
    if (code >= 0 && code <= WERT_KOENIG)
        return std::wstring(kRankWords[static_cast<std::size_t>(code)]);
    if (code >= WR_ZAHLEN && code <= WR_PLUS_MINUS)
        return std::wstring(kValueRuleWords[static_cast<std::size_t>(code - WR_ZAHLEN)]);
    if (code >= WR_K_FIRST && code < WR_G_FIRST)
        return L"k" + std::wstring(kRankWords[static_cast<std::size_t>(code - WR_K_FIRST)]);
    if (code >= WR_G_FIRST && code <= WR_LAST)
        return L"g" + std::wstring(kRankWords[static_cast<std::size_t>(code - WR_G_FIRST)]);
    return L"NICHTS";
}

// Rules 13-22 have ids of their own. For the plain, k and g ranks the id is built from the
// keyword, so code 40 gives "AW_g5"; the spelling in kRankWords is therefore part of the text ids
// too.
std::wstring valueRuleTextId(std::int32_t code)
{
    if (code >= WR_ZAHLEN && code <= WR_PLUS_MINUS)
        return std::wstring(kValueRuleTextIds[static_cast<std::size_t>(code - WR_ZAHLEN)]);
    if ((code >= 0 && code <= WERT_KOENIG) || (code >= WR_K_FIRST && code <= WR_LAST))
        return L"AW_" + wertToText(code);
    return std::wstring();
}

std::wstring valueRuleTextKey(std::int32_t code) { return lookup(valueRuleTextId(code)); }

// Accepts only the words of kRankWords; spelled-out numbers and value rules give WRAP_NONE.
std::int32_t textToWrapRank(const std::wstring &text, bool *known)
{
    return found(indexOf(kRankWords, text), WRAP_NONE, known);
}

std::int32_t textToStapelTyp(const std::wstring &text, bool *known)
{
    // Each code of the table is 0 or more, so found takes it as a hit and passes it through as the
    // result. The call after the loop passes -1, which yields the fallback and sets `known` to
    // false.
    for (const Keyword &entry : kPileTypeWords)
        if (entry.word == text)
            return found(entry.code, STAPEL_BASIS, known);
    return found(-1, STAPEL_BASIS, known);
}

std::wstring stapelTypToTextId(std::int32_t type)
{
    if (type < 0 || type >= static_cast<std::int32_t>(kPileTypeTextIds.size()))
        return std::wstring();
    return std::wstring(kPileTypeTextIds[static_cast<std::size_t>(type)]);
}

std::int32_t textToClickOnVerdeckt(const std::wstring &text, std::wstring *unknownWord)
{
    return readBits(kClickOnVerdecktWords, text, unknownWord);
}

std::int32_t textToClickOnLeer(const std::wstring &text, std::wstring *unknownWord)
{
    return readBits(kClickOnLeerWords, text, unknownWord);
}

// Has its own loop instead of readBits because "NONE" must end the reading.
std::int32_t textToMischenMode(const std::wstring &text, std::wstring *unknownWord)
{
    if (unknownWord)
        unknownWord->clear();
    std::int32_t bits = 0;
    forEachWord(text, [&](std::wstring_view word) {
        // Drops the bits gathered so far, and words after it are not looked at: "VERDECKT NONE
        // SICHTBAR" gives 0. An unknown word before it stays noted.
        if (word == L"NONE") {
            bits = 0;
            return false;
        }
        if (!addBits(kMischenModeWords, word, bits))
            noteUnknown(unknownWord, word);
        return true;
    });
    return bits;
}

std::wstring cardName(std::int32_t suit, std::int32_t value) { return farbeToText(suit) + L" " + wertToText(value); }

// Rules that do not depend on the reference card come back unchanged through the default case.
std::int32_t resolveFarbe(std::int32_t rule, std::int32_t referenceSuit)
{
    switch (rule) {
    case FR_ALLE_SELBE:
    case FR_VORHERIGE:
        return referenceSuit;
    case FR_ALLE_WECHSEL:
    case FR_ROT_SCHWARZ:
        // The result is a colour rule, not a suit: against FARBE_HERZ (3, odd, so red) it is
        // FR_SCHWARZ. FARBE_EXTRA counts as black and gives FR_ROT.
        return isRedSuit(referenceSuit) ? FR_SCHWARZ : FR_ROT;
    case FR_VORHERIGE_FARBE:
        return isRedSuit(referenceSuit) ? FR_ROT : FR_SCHWARZ;
    default:
        return rule;
    }
}

// Callers must go by count: it stays 0 when the rule has no resolution here, as for the k and g
// rules without pairs, and values then holds only its zeros.
ResolvedWert resolveWert(std::int32_t rule, std::int32_t a, std::int32_t wrapLow, std::int32_t wrapHigh,
                         bool wrapAround, bool pairs)
{
    ResolvedWert out;
    auto one = [&out](std::int32_t v) {
        out.values[0] = v;
        out.count = 1;
    };
    auto two = [&out](std::int32_t v, std::int32_t w) {
        out.values[0] = v;
        out.values[1] = w;
        out.count = 2;
    };
    if (pairs) {
        // The codes of the two partners add up to rule - 1. With rule 12 and a = 3 (a four) the
        // partner is 8 (a nine), four and nine making thirteen; a value at or above the rule has
        // no partner.
        if (rule >= 0 && rule <= WERT_KOENIG)
            one(a < rule ? rule - 1 - a : WR_NICHTS);
        else if (rule == WR_ALLES)
            one(WR_ALLES);
        else if (rule == WR_VORHERIGE)
            one(a);
        else if (rule >= WR_G_FIRST && rule <= WR_LAST) {
            // Below the threshold the partner; at or above it the bound rule 35 + k.
            const std::int32_t k = rule - WR_G_FIRST;
            one(a < k ? k - 1 - a : WR_G_FIRST - 1 + k);
        } else
            one(WR_NICHTS);
        return out;
    }
    // Ranks and the rules up to WR_NICHTS do not depend on the reference value and stand for
    // themselves.
    if (rule >= 0 && rule <= WR_NICHTS)
        one(rule);
    else if (rule == WR_VORHERIGE)
        one(a);
    else if (rule == WR_VORHERIGE_MINUS)
        one(a == wrapLow ? (wrapAround ? wrapHigh : WR_NICHTS) : a - 1);
    else if (rule == WR_VORHERIGE_PLUS)
        one(a == wrapHigh ? (wrapAround ? wrapLow : WR_NICHTS) : a + 1);
    else if (rule == WR_PLUS_MINUS) {
        // At an end of the range the missing neighbour is left out rather than given as WR_NICHTS.
        // With the range 0 to 12, a = 12 gives 11 and 0 when wrapping, else only 11; a = 5 gives 4
        // and 6.
        if (a == wrapHigh) {
            if (wrapAround)
                two(a - 1, wrapLow);
            else
                one(a - 1);
        } else if (a == wrapLow) {
            if (wrapAround)
                two(a + 1, wrapHigh);
            else
                one(a + 1);
        } else
            two(a - 1, a + 1);
    }
    return out;
}

} // namespace Solitaire
