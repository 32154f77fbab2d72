// The system's keyboard layout as the engine's layouts start from it: per
// DirectInput key code the character typed with no modifier, with Shift and
// with AltGr, and the class of a character.
//
// SDL tells the key, not what the system's layout types with a modifier, so
// this layer carries base layouts of its own: German QWERTZ and US. The
// system's one is chosen from the preferred locale (SDL_GetPreferredLocales,
// else LC_ALL / LC_CTYPE / LANG): a German language picks German, anything
// else US. Dead keys (German ^ and the accents) type nothing, as the system's
// translation of one key press gives no character for them. The numeric pad
// types its operators only (its digits are cursor keys without Num Lock).
//
// Pure functions over constant tables; nothing fails.
#pragma once

namespace platform {

enum class KeyboardBase { German, US };

struct KeyboardBaseKey {
    wchar_t normal = 0, shift = 0, altGr = 0; // 0 = none
    // The key's virtual key is one of the editing, cursor, function and
    // modifier keys (Backspace, Caps Lock, Escape, Page Up to Down, Delete,
    // F1-F12, Shift, Ctrl, Alt).
    bool controlKey = false;
};

KeyboardBaseKey keyboardBaseKey(KeyboardBase base, unsigned char dik);

// The base of the system's locale, or the one a test forced.
KeyboardBase systemKeyboardBase();
// For tests: forces the answer of systemKeyboardBase (false restores it).
void forceKeyboardBaseForTesting(bool force, KeyboardBase base = KeyboardBase::US);

// Character classes in the order the layouts test them (GetStringTypeW,
// CT_CTYPE1): alphabetic, digit, control, punctuation, other.
enum class CharClass { Alpha, Digit, Control, Punct, Other };
CharClass classifyChar(wchar_t c);

} // namespace platform
