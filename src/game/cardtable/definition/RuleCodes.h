// Rule keywords of the game-definition files and the codes they stand for.
//
// Every rule of a variant is written as a German keyword and kept as a small
// integer code: the suit of a card (0-4), a suit rule (0-13), the value of a
// card (0-12), a value rule (0-48), a wrap rank (0-13), a pile type (0-9) and
// the bit sets of the click and shuffle keys. Keywords are compared with the
// whole text, exactly and case-sensitively; nothing is trimmed. A word that is
// not in its table gives that table's fallback code (suit rule 10 NICHTS,
// value rule 18 NICHTS, wrap rank 13, pile type 2 BASIS); a code without a
// keyword is written as "NICHTS". Nothing here fails or allocates beyond the
// returned texts.
//
// The keyword texts are also the names of the cards: "PIK KÖNIG" is suit 2,
// value 12 (see cardName).
#pragma once

#include <cstdint>
#include <string>

namespace Solitaire {

// Suits of a card; colour is the parity (even black, odd red, 4 counts black).
enum Farbe : std::int32_t {
    FARBE_KREUZ = 0,
    FARBE_KARO = 1,
    FARBE_PIK = 2,
    FARBE_HERZ = 3,
    FARBE_EXTRA = 4,
};

// Suit rules beyond the four suits and EXTRA.
enum FarbRegel : std::int32_t {
    FR_ROT = 5,
    FR_SCHWARZ = 6,
    FR_ALLE_SELBE = 7,
    FR_ALLE_WECHSEL = 8,
    FR_ALLES = 9,
    FR_NICHTS = 10,
    FR_ROT_SCHWARZ = 11,
    FR_VORHERIGE = 12,
    FR_VORHERIGE_FARBE = 13,
};

// Value rules: 0-12 are the ranks ace to king.
enum WertRegel : std::int32_t {
    WERT_ASS = 0,
    WERT_10 = 9,
    WERT_BUBE = 10,
    WERT_DAME = 11,
    WERT_KOENIG = 12,
    WR_ZAHLEN = 13,
    WR_FIGUREN = 14,
    WR_STAPEL_PLUS = 15,
    WR_STAPEL_MINUS = 16,
    WR_ALLES = 17,
    WR_NICHTS = 18,
    WR_VORHERIGE = 19,
    WR_VORHERIGE_MINUS = 20,
    WR_VORHERIGE_PLUS = 21,
    WR_PLUS_MINUS = 22,
    WR_K_FIRST = 23, // kASS; kKÖNIG is 35
    WR_G_FIRST = 36, // gASS; gKÖNIG is 48
    WR_LAST = 48,
};

// The wrap rank that switches wrapping off.
inline constexpr std::int32_t WRAP_NONE = 13;

enum StapelTyp : std::int32_t {
    STAPEL_VORRAT = 0,
    STAPEL_MUELL = 1,
    STAPEL_BASIS = 2,
    STAPEL_TABLEAU = 3,
    STAPEL_FAECHER = 4,
    STAPEL_ABLAGE = 5,
    STAPEL_RESERVE = 6,
    STAPEL_WILDCARD = 7,
    STAPEL_JOKER = 8,
    STAPEL_WILDCARD_JOKER = 9,
};

// CLICK_ON_VERDECKT bits.
enum ClickOnVerdeckt : std::int32_t {
    COV_AUFDECKEN = 1,
    COV_MOVE_VERKN_STAPEL = 2,
    COV_VERKN_VERDECKEN = 4,
    COV_XMULT = 8,
    COV_RESET_MULTIPLIER = 16,
    COV_MAKE_AUTOTIP = 32,
};

// CLICK_ON_LEER bits.
enum ClickOnLeer : std::int32_t {
    COL_HOLEN_VERKN_VERDECKT = 1,
    COL_HOLEN_VERKN_SICHTBAR = 2,
    COL_STAPEL_VERDECKEN = 4,
    COL_STAPEL_SICHTBAR = 8,
    COL_STAPEL_MISCHEN = 16,
    COL_HOLEN_XMULT = 32,
    COL_DO_KOVA = 64,
};

// MISCHEN_MODE bits.
enum MischenMode : std::int32_t {
    MM_VERDECKT = 1,
    MM_SICHTBAR = 2,
    MM_NICHT_VERSCHIEBBAR = 4,
    MM_VERSCHIEBBAR = 8,
    MM_NICHT_ACCEPTED = 16,
    MM_ACCEPTED = 32,
};

inline bool isRedSuit(std::int32_t suit) { return (suit & 1) != 0; }

// The readers of keywords take an optional `known`, set to whether the text
// is a keyword of the table (the fallback code is given either way); the
// readers of bit sets an optional `unknownWord`, set to the first word that
// is none (empty when every word is known), for loaders that report.

// Suit rules.
std::int32_t textToFarbe(const std::wstring &text, bool *known = nullptr);
std::wstring farbeToText(std::int32_t code);
// The language-text id of a suit rule ("AF_..."); empty for 4 and unknown codes.
std::wstring suitRuleTextId(std::int32_t code);
// The language text of that id (empty when the id or its text is missing).
std::wstring suitRuleTextKey(std::int32_t code);

// Value rules.
std::int32_t textToWert(const std::wstring &text, bool *known = nullptr);
std::wstring wertToText(std::int32_t code);
std::wstring valueRuleTextId(std::int32_t code);
std::wstring valueRuleTextKey(std::int32_t code);

// WRAP_MODE words: "ASS", "2".."10", "BUBE", "DAME", "KÖNIG"; others 13.
std::int32_t textToWrapRank(const std::wstring &text, bool *known = nullptr);

// STAPELTYP words; the text id of a pile type's tooltip (empty outside 0-9).
std::int32_t textToStapelTyp(const std::wstring &text, bool *known = nullptr);
std::wstring stapelTypToTextId(std::int32_t type);

// Bit sets: blank-separated words, each OR-ing in the bits it names.
// MISCHEN_MODE's "NONE" sets 0 and ends the reading.
std::int32_t textToClickOnVerdeckt(const std::wstring &text, std::wstring *unknownWord = nullptr);
std::int32_t textToClickOnLeer(const std::wstring &text, std::wstring *unknownWord = nullptr);
std::int32_t textToMischenMode(const std::wstring &text, std::wstring *unknownWord = nullptr);

// The name of a card: suit keyword, a blank, value keyword ("PIK KÖNIG").
std::wstring cardName(std::int32_t suit, std::int32_t value);

// A suit rule that depends on a reference card turned into what it stands for
// against that card's suit (wishes and tooltips).
std::int32_t resolveFarbe(std::int32_t rule, std::int32_t referenceSuit);

// Up to two values or rules a value rule stands for against a reference value.
struct ResolvedWert {
    std::int32_t values[2] = {0, 0};
    int count = 0;
};

ResolvedWert resolveWert(std::int32_t rule, std::int32_t reference, std::int32_t wrapLow, std::int32_t wrapHigh,
                         bool wrapAround, bool pairs);

} // namespace Solitaire
