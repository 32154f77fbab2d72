/*
 * Tells which characters a key types on a US or a German keyboard, which of the two the system
 * uses, and what class a character belongs to. The characters come from constant tables with one
 * row per key: a table shared by both layouts is searched first, then that of the layout asked
 * for. A separate list marks the keys that count as control keys. The choice of layout reads the
 * user's locale afresh at each call, unless a test has forced an answer; that forced answer is the
 * only state kept here.
 */
#include "platform/input/KeyboardLayout.h"

#include "platform/input/DirectInputKeys.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace platform {

namespace {

// One key's characters; 0 means the key types nothing with that modifier. A key should have one
// row per table, since the search stops at the first match.
struct Row {
    unsigned char dik;
    wchar_t normal, shift, altGr;
};

// Keys whose characters do not differ between the two layouts.
constexpr Row kCommon[] = {
    {DIK_ESCAPE, 0x1B, 0x1B, 0x1B},
    {DIK_BACK, 0x08, 0x08, 0x7F},
    {DIK_TAB, 0x09, 0x09, 0},
    {DIK_RETURN, 0x0D, 0x0D, 0x0A},
    {DIK_SPACE, L' ', L' ', L' '},
    {DIK_MULTIPLY, L'*', L'*', L'*'},
    {DIK_SUBTRACT, L'-', L'-', L'-'},
    {DIK_ADD, L'+', L'+', L'+'},
    {DIK_DIVIDE, L'/', L'/', L'/'},
};

// The US layout has no AltGr characters, so the last column is 0 throughout.
constexpr Row kUS[] = {
    {DIK_1, L'1', L'!', 0}, {DIK_2, L'2', L'@', 0}, {DIK_3, L'3', L'#', 0}, {DIK_4, L'4', L'$', 0},
    {DIK_5, L'5', L'%', 0}, {DIK_6, L'6', L'^', 0}, {DIK_7, L'7', L'&', 0}, {DIK_8, L'8', L'*', 0},
    {DIK_9, L'9', L'(', 0}, {DIK_0, L'0', L')', 0}, {DIK_MINUS, L'-', L'_', 0}, {DIK_EQUALS, L'=', L'+', 0},
    {DIK_Q, L'q', L'Q', 0}, {DIK_W, L'w', L'W', 0}, {DIK_E, L'e', L'E', 0}, {DIK_R, L'r', L'R', 0},
    {DIK_T, L't', L'T', 0}, {DIK_Y, L'y', L'Y', 0}, {DIK_U, L'u', L'U', 0}, {DIK_I, L'i', L'I', 0},
    {DIK_O, L'o', L'O', 0}, {DIK_P, L'p', L'P', 0}, {DIK_LBRACKET, L'[', L'{', 0},
    {DIK_RBRACKET, L']', L'}', 0}, {DIK_A, L'a', L'A', 0}, {DIK_S, L's', L'S', 0}, {DIK_D, L'd', L'D', 0},
    {DIK_F, L'f', L'F', 0}, {DIK_G, L'g', L'G', 0}, {DIK_H, L'h', L'H', 0}, {DIK_J, L'j', L'J', 0},
    {DIK_K, L'k', L'K', 0}, {DIK_L, L'l', L'L', 0}, {DIK_SEMICOLON, L';', L':', 0},
    {DIK_APOSTROPHE, L'\'', L'"', 0}, {DIK_GRAVE, L'`', L'~', 0}, {DIK_BACKSLASH, L'\\', L'|', 0},
    {DIK_Z, L'z', L'Z', 0}, {DIK_X, L'x', L'X', 0}, {DIK_C, L'c', L'C', 0}, {DIK_V, L'v', L'V', 0},
    {DIK_B, L'b', L'B', 0}, {DIK_N, L'n', L'N', 0}, {DIK_M, L'm', L'M', 0}, {DIK_COMMA, L',', L'<', 0},
    {DIK_PERIOD, L'.', L'>', 0}, {DIK_SLASH, L'/', L'?', 0}, {DIK_OEM_102, L'\\', L'|', 0},
};

// German QWERTZ; the dead keys (^ on the grave key, the accents on the
// equals key) type nothing.
constexpr Row kGerman[] = {
    {DIK_1, L'1', L'!', 0}, {DIK_2, L'2', L'"', 0x00B2}, {DIK_3, L'3', 0x00A7, 0x00B3},
    {DIK_4, L'4', L'$', 0}, {DIK_5, L'5', L'%', 0}, {DIK_6, L'6', L'&', 0}, {DIK_7, L'7', L'/', L'{'},
    {DIK_8, L'8', L'(', L'['}, {DIK_9, L'9', L')', L']'}, {DIK_0, L'0', L'=', L'}'},
    {DIK_MINUS, 0x00DF, L'?', L'\\'}, {DIK_EQUALS, 0, 0, 0},
    {DIK_Q, L'q', L'Q', L'@'}, {DIK_W, L'w', L'W', 0}, {DIK_E, L'e', L'E', 0x20AC}, {DIK_R, L'r', L'R', 0},
    {DIK_T, L't', L'T', 0}, {DIK_Y, L'z', L'Z', 0}, {DIK_U, L'u', L'U', 0}, {DIK_I, L'i', L'I', 0},
    {DIK_O, L'o', L'O', 0}, {DIK_P, L'p', L'P', 0}, {DIK_LBRACKET, 0x00FC, 0x00DC, 0},
    {DIK_RBRACKET, L'+', L'*', L'~'}, {DIK_A, L'a', L'A', 0}, {DIK_S, L's', L'S', 0}, {DIK_D, L'd', L'D', 0},
    {DIK_F, L'f', L'F', 0}, {DIK_G, L'g', L'G', 0}, {DIK_H, L'h', L'H', 0}, {DIK_J, L'j', L'J', 0},
    {DIK_K, L'k', L'K', 0}, {DIK_L, L'l', L'L', 0}, {DIK_SEMICOLON, 0x00F6, 0x00D6, 0},
    {DIK_APOSTROPHE, 0x00E4, 0x00C4, 0}, {DIK_GRAVE, 0, 0x00B0, 0}, {DIK_BACKSLASH, L'#', L'\'', 0},
    {DIK_Z, L'y', L'Y', 0}, {DIK_X, L'x', L'X', 0}, {DIK_C, L'c', L'C', 0}, {DIK_V, L'v', L'V', 0},
    {DIK_B, L'b', L'B', 0}, {DIK_N, L'n', L'N', 0}, {DIK_M, L'm', L'M', 0x00B5}, {DIK_COMMA, L',', L';', 0},
    {DIK_PERIOD, L'.', L':', 0}, {DIK_SLASH, L'-', L'_', 0}, {DIK_OEM_102, L'<', L'>', L'|'},
};

// Scan codes whose virtual key is an editing, cursor, function or modifier
// key (the numeric pad's 7, 8, 9, 4, 6, 1, 2, 3 and its decimal key are
// cursor keys and Delete without Num Lock).
constexpr unsigned char kControlKeys[] = {
    DIK_BACK, DIK_CAPSLOCK, DIK_ESCAPE, DIK_PGUP, DIK_PGDN, DIK_END, DIK_HOME, DIK_LEFT, DIK_UP,
    DIK_RIGHT, DIK_DOWN, DIK_DELETE, DIK_F1, DIK_F2, DIK_F3, DIK_F4, DIK_F5, DIK_F6, DIK_F7, DIK_F8,
    DIK_F9, DIK_F10, DIK_F11, DIK_F12, DIK_LSHIFT, DIK_RSHIFT, DIK_LCONTROL, DIK_RCONTROL, DIK_LMENU,
    DIK_RMENU, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPAD4, DIK_NUMPAD6, DIK_NUMPAD1,
    DIK_NUMPAD2, DIK_NUMPAD3, DIK_DECIMAL,
};

// While this is false, g_forcedBase is not read.
bool g_forced = false;
KeyboardBase g_forcedBase = KeyboardBase::US;

// Compares only the first two letters, so both SDL's bare "de" and an environment value such as
// "de_DE.UTF-8" match. The comparison is case-sensitive, and null counts as not German.
bool isGermanLocale(const char *text) { return text && (std::strncmp(text, "de", 2) == 0); }

} // namespace

// A code found in no table comes back with its three characters 0, which is not an error.
KeyboardBaseKey keyboardBaseKey(KeyboardBase base, unsigned char dik)
{
    KeyboardBaseKey key;
    // Copies the first row for the key into the result and tells whether there was one. A row of
    // zeros counts as found, as for German DIK_EQUALS.
    auto take = [&](const Row *rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i].dik == dik) {
                key.normal = rows[i].normal;
                key.shift = rows[i].shift;
                key.altGr = rows[i].altGr;
                return true;
            }
        return false;
    };
    if (!take(kCommon, std::size(kCommon))) {
        if (base == KeyboardBase::German)
            take(kGerman, std::size(kGerman));
        else
            take(kUS, std::size(kUS));
    }
    // Independent of the characters: Backspace types 0x08 and is a control key as well, while
    // DIK_DECIMAL is a control key that types nothing.
    for (unsigned char c : kControlKeys)
        if (c == dik)
            key.controlKey = true;
    return key;
}

KeyboardBase systemKeyboardBase()
{
    if (g_forced)
        return g_forcedBase;
    // Only the first, most preferred locale counts. SDL ends the list with an entry whose language
    // is null, so an empty list shows as a null first language and the environment is asked
    // instead.
    if (SDL_Locale *locales = SDL_GetPreferredLocales()) {
        const bool german = locales[0].language && isGermanLocale(locales[0].language);
        const bool any = locales[0].language != nullptr;
        // The language strings belong to the list, so both answers are worked out before it is
        // freed.
        SDL_free(locales);
        if (any)
            return german ? KeyboardBase::German : KeyboardBase::US;
    }
    // The first variable that is set and not empty decides, even if it isn't German: LC_ALL=C
    // gives US although LANG may be de_DE.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return isGermanLocale(value) ? KeyboardBase::German : KeyboardBase::US;
    }
    return KeyboardBase::US;
}

void forceKeyboardBaseForTesting(bool force, KeyboardBase base)
{
    g_forced = force;
    g_forcedBase = base;
}

// The order of the tests matters because the ranges overlap. The punctuation range 0xA1 to 0xBF
// also holds letters such as 0xB5 and the raised digits 0xB2, 0xB3 and 0xB9, which the earlier
// tests must take out first.
CharClass classifyChar(wchar_t c)
{
    // Where wchar_t is signed, a negative value becomes a very large one here and ends as Other,
    // not as Control.
    const unsigned u = static_cast<unsigned>(c);
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return CharClass::Control;
    if ((u >= L'A' && u <= L'Z') || (u >= L'a' && u <= L'z') || u == 0xAA || u == 0xB5 || u == 0xBA ||
        (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7) || (u >= 0x100 && u <= 0x24F) ||
        (u >= 0x370 && u <= 0x52F && u != 0x37E && u != 0x387))
        return CharClass::Alpha;
    if ((u >= L'0' && u <= L'9') || u == 0xB2 || u == 0xB3 || u == 0xB9)
        return CharClass::Digit;
    if ((u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
        (u >= 0x7B && u <= 0x7E) || (u >= 0xA1 && u <= 0xBF) || u == 0xD7 || u == 0xF7 ||
        (u >= 0x2010 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20CF))
        return CharClass::Punct;
    // The space (0x20) and the no-break space (0xA0) end here too, as no range above includes
    // them.
    return CharClass::Other;
}

} // namespace platform
