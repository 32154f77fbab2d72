// A keyboard layout: per DirectInput key code the characters typed plain,
// with Shift and with AltGr, a key type per column and eight names; and the
// display names of mouse and joystick inputs.
//
// A layout starts from the system's keyboard layout (platform/input/KeyboardLayout.h)
// and is then adjusted by one "TASTATUR_LAYOUT" node of "tastaturlayout.lay".
// It is built once and read-only afterwards. Layouts are named objects owned
// through their reference count (the TastaturLayoutManager holds them); the
// file gives them no names, so a layout's name is its object id.
//
// Text entry: applyKey edits a TextInput (text before and after a cursor)
// for one key press. Queries never fail; unknown key or type names read as
// code 0 and KT_REST, and the reader reports them (and unknown elements and
// attributes) as data warnings.
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class XMLNode;

// Key types, one bit each.
enum KeyType : std::uint32_t {
    KT_LETTER = 1,
    KT_NUMBER = 2,
    KT_SATZ = 4,
    KT_SONDER = 8,
    KT_STEUER = 16,
    KT_REST = 32,
    KT_BACKSPACE = 64,
    KT_DEL = 128,
};

// The DIK_ name of a code ("" for codes without one).
std::wstring dikName(unsigned char code);
// The code of a DIK_ name or one of its DirectInput aliases; 0 for others.
unsigned char dikCodeFromName(const std::wstring &name);

// The text being edited in a field.
class TextInput {
public:
    // A position inside the text splits it there; any other puts the cursor
    // after the whole text.
    TextInput(const std::wstring &text, const wchar_t &cursorChar, unsigned cursorPosition,
              const unsigned &maximumLength, const bool &cursorMovable);

    std::wstring getText(const bool &withCursor) const;
    std::size_t length() const { return before.size() + after.size(); }

    std::wstring before;
    std::wstring after;
    std::uint32_t maximumLength;
    wchar_t cursorChar;
    bool cursorMovable;
};

class TastaturLayout : public NamedObject {
public:
    // Builds the layout from the system's and then reads the node.
    explicit TastaturLayout(const XMLNode &node);

    // The column: Shift (either Shift key down) wins over AltGr (right Alt);
    // without a state the plain one. False when that column has no character.
    bool getChar(const unsigned char &key, wchar_t &out, const InputState *state) const;
    std::uint32_t getKeyType(const unsigned char &key, const InputState *state) const;
    // The same over a keyboard state alone.
    bool getCharOfKeys(const unsigned char &key, wchar_t &out, const KeyState *keys) const;
    std::uint32_t getKeyTypeOfKeys(const unsigned char &key, const KeyState *keys) const;
    bool findKeyByChar(const wchar_t &c, unsigned char &out) const;
    bool findKeyByName(const std::wstring &name, unsigned char &out) const;
    std::wstring getKeyString(const unsigned char &key) const { return m_names[key][0]; }
    const std::wstring &getKeyName(const unsigned char &key, int index) const { return m_names[key][index & 7]; }
    wchar_t getColumnChar(const unsigned char &key, int column) const { return m_chars[key][column % 3]; }
    std::uint32_t getColumnType(const unsigned char &key, int column) const { return m_types[key][column % 3]; }
    // Every character of every key and column but those typed STEUER or REST.
    std::wstring getPrintableCharacters() const;
    bool applyKey(TextInput &text, const unsigned char &key, const InputState *state, bool rejectMarkup,
                  bool rejectPipe) const;
    // The same over a keyboard state alone.
    bool applyKeyOfKeys(TextInput &text, const unsigned char &key, const KeyState *keys, bool rejectMarkup,
                        bool rejectPipe) const;

    const std::wstring &getMouseButtonName(int button) const { return m_mouseButtonNames[button & 7]; }
    const std::wstring &getMouseAxisName(int axis) const { return m_mouseAxisNames[axis % ACHSE_COUNT]; }
    const std::wstring &getJoyButtonName(int button) const { return m_joyButtonNames[button & 63]; }
    const std::wstring &getJoyAxisName(int axis) const { return m_joyAxisNames[axis % ACHSE_COUNT]; }

    // The bit of a type name (with or without the KT_ prefix); 32 for others.
    static std::uint32_t keyTypeFromName(const std::wstring &name);

private:
    int column(const KeyState *keys) const;
    void buildDefaults();
    void readNode(const XMLNode &node);
    void readKey(const XMLNode &key);

    wchar_t m_chars[256][3];
    std::wstring m_names[256][8];
    std::uint32_t m_types[256][3];
    std::wstring m_mouseButtonNames[8];
    std::wstring m_mouseAxisNames[ACHSE_COUNT];
    std::wstring m_joyButtonNames[64];
    std::wstring m_joyAxisNames[ACHSE_COUNT];
};

} // namespace Vel3D
