/*
 * Maps key codes to characters, key types and names, and applies key presses to a text with a
 * cursor. Three tables indexed by key code hold the data; characters and types have one column
 * each for normal, shift and AltGr. The constructor fills them from the system's keyboard and then
 * lets an XML node override single entries. When a key is applied, the modifiers held pick the
 * column, the type found there decides between editing and inserting, and the character of the
 * same column goes into the TextInput.
 */
#include "engine/core/input/TastaturLayout.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/KeyboardLayout.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Vel3D {

namespace {

struct ExtraNames {
    unsigned char code;
    const wchar_t *names[5];
};

// Names 0-4 of the keys the system's translation gives no useful name.
constexpr ExtraNames kExtraNames[] = {
    {1, {L"ESCAPE", L"ESC", L"Escape", nullptr, nullptr}},
    {14, {L"BACKSPACE", L"Backspace", nullptr, nullptr, nullptr}},
    {15, {L"TABULATOR", L"TAB", nullptr, nullptr, nullptr}},
    {28, {L"ENTER", L"Enter", nullptr, nullptr, nullptr}},
    {29, {L"LCONTROL", L"L CRTL", L"L Strg", L"CRTL", L"Strg"}},
    {42, {L"LSHIFT", L"L Shift", L"Shift", nullptr, nullptr}},
    {54, {L"RSHIFT", L"R Shift", L"Shift", nullptr, nullptr}},
    {56, {L"LMENU", L"L ALT", L"L Alt", L"ALT", L"Alt"}},
    {57, {L"SPACE", L"SPC", nullptr, nullptr, nullptr}},
    {58, {L"CAPSLOCK", L"CAPS", L"Caps", nullptr, nullptr}},
    {157, {L"RCONTROL", L"R CRTL", L"R Strg", L"CRTL", L"Strg"}},
    {184, {L"RMENU", L"R ALT", L"R Alt", L"ALT GR", L"Alt Gr"}},
    {200, {L"UP", L"Up", L"Hoch", nullptr, nullptr}},
    {201, {L"PGUP", L"Page Up", L"Bild_Hoch", nullptr, nullptr}},
    {203, {L"LEFT", L"Left", L"Links", nullptr, nullptr}},
    {205, {L"RIGHT", L"Right", L"Rechts", nullptr, nullptr}},
    {208, {L"DOWN", L"Down", L"Runter", nullptr, nullptr}},
    {209, {L"PGDN", L"Page Down", L"Bild_Runter", nullptr, nullptr}},
    {210, {L"INSERT", L"INS", L"Insert", nullptr, nullptr}},
    {211, {L"DELETE", L"DEL", L"Delete", nullptr, nullptr}},
};

struct TypeName {
    const wchar_t *name;
    std::uint32_t bit;
};

constexpr TypeName kTypeNames[] = {
    {L"KT_LETTER", KT_LETTER}, {L"LETTER", KT_LETTER},       {L"KT_NUMBER", KT_NUMBER},
    {L"NUMBER", KT_NUMBER},    {L"KT_SATZ", KT_SATZ},         {L"SATZ", KT_SATZ},
    {L"KT_SONDER", KT_SONDER}, {L"SONDER", KT_SONDER},        {L"KT_STEUER", KT_STEUER},
    {L"STEUER", KT_STEUER},    {L"KT_REST", KT_REST},         {L"REST", KT_REST},
    {L"KT_BACKSPACE", KT_BACKSPACE}, {L"BACKSPACE", KT_BACKSPACE}, {L"KT_DEL", KT_DEL},
    {L"DEL", KT_DEL},
};

// A key without a character in this column has nothing to classify, so it gets the fallback, which
// buildDefaults picks from whether the system calls it a control key.
std::uint32_t typeOfChar(wchar_t c, std::uint32_t fallback)
{
    if (c == 0)
        return fallback;
    switch (platform::classifyChar(c)) {
    case platform::CharClass::Alpha: return KT_LETTER;
    case platform::CharClass::Digit: return KT_NUMBER;
    case platform::CharClass::Control: return KT_STEUER;
    case platform::CharClass::Punct: return KT_SATZ;
    default: return KT_SONDER;
    }
}

// Changes only a ... z, where the capitals lie 32 lower: 'q' is 113 and 'Q' is 81. Other letters,
// umlauts among them, stay as they are.
wchar_t upperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

wchar_t firstChar(const std::wstring &text) { return text.empty() ? 0 : text[0]; }

// "JOY_0" ... "JOY_63" or "MB_0" ... "MB_7": the number; anything else -1.
int numberedName(const std::wstring &text, const wchar_t *prefix, int count)
{
    // Compares with each complete name instead of parsing the digits, so trailing text or a number
    // outside the range, such as JOY_64 with a count of 64, gives -1.
    for (int i = 0; i < count; ++i)
        if (text == prefix + intToText(i))
            return i;
    return -1;
}

} // namespace

std::wstring dikName(unsigned char code)
{
    for (const platform::DikName &n : platform::kDikNames)
        if (n.code == code)
            return n.name;
    return std::wstring();
}

// Searches the main names before the aliases, so a main name wins over an equal alias. The result
// 0 means that no key has this name; readKey bases its warning on it.
unsigned char dikCodeFromName(const std::wstring &name)
{
    for (const platform::DikName &n : platform::kDikNames)
        if (name == n.name)
            return n.code;
    for (const platform::DikName &n : platform::kDikAliases)
        if (name == n.name)
            return n.code;
    return 0;
}

TextInput::TextInput(const std::wstring &text, const wchar_t &cursor, unsigned position, const unsigned &maximum,
                     const bool &movable)
    : maximumLength(maximum), cursorChar(cursor), cursorMovable(movable)
{
    // Splits the text at the cursor: "abc" with position 1 gives before "a" and after "bc". A
    // position past the end puts the cursor behind the last character. The maximum does not
    // shorten the text given here; it is only checked when a key would insert something.
    if (position <= text.size()) {
        before = text.substr(0, position);
        after = text.substr(position);
    } else {
        before = text;
    }
}

std::wstring TextInput::getText(const bool &withCursor) const
{
    return withCursor ? before + cursorChar + after : before + after;
}

TastaturLayout::TastaturLayout(const XMLNode &node)
{
    // The defaults have to come first: they write every entry of the key tables and would
    // otherwise wipe out what the node sets. The node thus needs to list only the keys that
    // differ.
    buildDefaults();
    readNode(node);
}

void TastaturLayout::buildDefaults()
{
    const platform::KeyboardBase base = platform::systemKeyboardBase();
    for (int code = 0; code < 256; ++code) {
        const unsigned char key = static_cast<unsigned char>(code);
        const platform::KeyboardBaseKey k = platform::keyboardBaseKey(base, key);
        const std::uint32_t fallback = k.controlKey ? KT_STEUER : KT_REST;
        const wchar_t chars[3] = {k.normal, k.shift, k.altGr};
        // Each column is classified on its own, so one key can be a number normally and
        // punctuation with shift.
        for (int c = 0; c < 3; ++c) {
            m_chars[code][c] = chars[c];
            m_types[code][c] = typeOfChar(chars[c], fallback);
        }
        // All eight names start as the single capital character of the key. The string has length
        // 1 even if the key has no character, so it does not count as empty. Slots 6 and 7 are
        // then replaced by the DIK name and by DIK_ plus the character.
        const wchar_t upper = upperAscii(k.normal);
        for (std::wstring &name : m_names[code])
            name.assign(1, upper);
        m_names[code][6] = dikName(key);
        m_names[code][7] = k.normal ? std::wstring(L"DIK_") + upper : std::wstring(L"DIK_");
    }
    // Runs after the loop above so that these names replace the generated ones. A nullptr leaves
    // its slot alone: key 14 gets new names in slots 0 and 1, while 2 to 4 keep the character.
    for (const ExtraNames &e : kExtraNames)
        for (int i = 0; i < 5; ++i)
            if (e.names[i])
                m_names[e.code][i] = e.names[i];
}

void TastaturLayout::readNode(const XMLNode &node)
{
    checkNames(node, {}, {L"MOUSE_AXIS", L"JOY_AXIS", L"JOY_BUTTON", L"MOUSE_BUTTON", L"KEY"});
    auto readAxes = [&node](const wchar_t *element, std::wstring *names) {
        for (const XMLNode *child : node.getChildren()) {
            if (child->getName() != element)
                continue;
            checkNames(*child, {L"AXIS_NAME", L"STRING"}, {});
            std::wstring axis, text;
            readText(*child, L"AXIS_NAME", axis);
            const Vel3DAchse found = achseFromName(axis);
            // achseFromName answers ACHSE_X_MINUS both for "X-" and for unknown text, so only
            // comparing the text again tells the two apart.
            if (found == ACHSE_X_MINUS && axis != achseName(ACHSE_X_MINUS))
                warnAt(*child, L"AXIS_NAME: \"" + axis + L"\" is no axis");
            if (readText(*child, L"STRING", text))
                names[found] = text;
        }
    };
    auto readButtons = [&node](const wchar_t *element, const wchar_t *prefix, int count, std::wstring *names) {
        for (const XMLNode *child : node.getChildren()) {
            if (child->getName() != element)
                continue;
            checkNames(*child, {L"BUTTON_NAME", L"STRING"}, {});
            std::wstring button, text;
            readText(*child, L"BUTTON_NAME", button);
            const int found = numberedName(button, prefix, count);
            if (found < 0)
                warnAt(*child,
                       L"BUTTON_NAME: \"" + button + L"\" is no button");
            // A button name that is not recognised has already been warned about; its STRING goes
            // to entry 0. If several elements name the same button, the last one counts.
            if (readText(*child, L"STRING", text))
                names[found < 0 ? 0 : found] = text;
        }
    };
    readAxes(L"MOUSE_AXIS", m_mouseAxisNames);
    readAxes(L"JOY_AXIS", m_joyAxisNames);
    readButtons(L"JOY_BUTTON", L"JOY_", 64, m_joyButtonNames);
    readButtons(L"MOUSE_BUTTON", L"MB_", 8, m_mouseButtonNames);
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"KEY")
            readKey(*child);
}

// Applies one KEY element to the tables. Attributes are read before child elements, so where both
// set the same entry the child wins, and among equal children the last one does. Changing a
// character does not classify it again: the type stays as buildDefaults set it unless a KEY_TYPE
// is given.
void TastaturLayout::readKey(const XMLNode &key)
{
    static const wchar_t *const columns[3] = {L"CHAR_NORMAL", L"CHAR_SHIFT", L"CHAR_ALTGR"};
    checkNames(key, {L"KEY_NAME", L"CHAR_NORMAL", L"CHAR_SHIFT", L"CHAR_ALTGR", L"STRING", L"KEY_TYPE"},
               {L"CHAR_NORMAL", L"CHAR_SHIFT", L"CHAR_ALTGR", L"STRING"});
    std::wstring nameText;
    readText(key, L"KEY_NAME", nameText);
    const unsigned char code = dikCodeFromName(nameText);
    if (code == 0)
        warnAt(key, L"KEY_NAME: \"" + nameText + L"\" is no key");
    for (int i = 1; i < 8; ++i)
        if (m_names[code][i].empty())
            m_names[code][i] = nameText;

    // A KEY_TYPE word that names no type reads as REST.
    auto keyType = [](const XMLNode &node) -> std::optional<std::uint32_t> {
        // An empty optional means that there is no KEY_TYPE and the types stay as they are, which
        // differs from a word that is unknown.
        std::wstring text;
        if (!readText(node, L"KEY_TYPE", text))
            return std::nullopt;
        const auto *type = std::find_if(std::begin(kTypeNames), std::end(kTypeNames),
                                        [&text](const TypeName &t) { return text == t.name; });
        if (type != std::end(kTypeNames))
            return type->bit;
        warnAt(node, L"KEY_TYPE: \"" + text + L"\" is no key type; read as REST");
        return KT_REST;
    };
    std::wstring text;
    // An empty text yields character 0, which takes the character away from this column, since
    // getCharOfKeys treats 0 as none.
    for (int c = 0; c < 3; ++c)
        if (readText(key, columns[c], text))
            m_chars[code][c] = firstChar(text);
    if (readText(key, L"STRING", text))
        m_names[code][0] = text;
    // The type on the KEY itself covers all three columns. It must be set before the children are
    // read, because a KEY_TYPE on CHAR_SHIFT, for example, refines just column 1.
    if (const std::optional<std::uint32_t> type = keyType(key))
        for (std::uint32_t &t : m_types[code])
            t = *type;
    for (int c = 0; c < 3; ++c) {
        for (const XMLNode *child : key.getChildren()) {
            if (child->getName() != columns[c])
                continue;
            checkNames(*child, {L"KEY_TYPE"}, {});
            if (const XMLProperty *value = child->getValue(0))
                m_chars[code][c] = firstChar(value->getValue());
            if (const std::optional<std::uint32_t> type = keyType(*child))
                m_types[code][c] = *type;
        }
    }
    for (const XMLNode *child : key.getChildren())
        if (child->getName() == L"STRING")
            if (const XMLProperty *value = child->getValue(0))
                m_names[code][0] = value->getValue();
}

std::uint32_t TastaturLayout::keyTypeFromName(const std::wstring &name)
{
    for (const TypeName &t : kTypeNames)
        if (name == t.name)
            return t.bit;
    return KT_REST;
}

// Picks the table column from the modifiers held: 1 for either shift key, 2 for the right Alt key,
// else 0. Shift is tested first and wins when both are down. Without a key state the answer is the
// normal column.
int TastaturLayout::column(const KeyState *keys) const
{
    if (!keys)
        return 0;
    const KeyState &k = *keys;
    // Passes true to ignore the console flag; otherwise shift and AltGr would have no effect on
    // text typed while the console is shown.
    if (k.isKeyDown(platform::DIK_LSHIFT, true) || k.isKeyDown(platform::DIK_RSHIFT, true))
        return 1;
    if (k.isKeyDown(platform::DIK_RMENU, true))
        return 2;
    return 0;
}

bool TastaturLayout::getChar(const unsigned char &key, wchar_t &out, const InputState *state) const
{
    return getCharOfKeys(key, out, state ? &state->keyState : nullptr);
}

std::uint32_t TastaturLayout::getKeyType(const unsigned char &key, const InputState *state) const
{
    return getKeyTypeOfKeys(key, state ? &state->keyState : nullptr);
}

// On false, out keeps its old value, so callers must check the result or set out beforehand.
bool TastaturLayout::getCharOfKeys(const unsigned char &key, wchar_t &out, const KeyState *keys) const
{
    const wchar_t c = m_chars[key][column(keys)];
    if (c == 0)
        return false;
    out = c;
    return true;
}

// Uses the same column as getCharOfKeys, so for one key state the type and the character belong
// together.
std::uint32_t TastaturLayout::getKeyTypeOfKeys(const unsigned char &key, const KeyState *keys) const
{
    return m_types[key][column(keys)];
}

// Returns the lowest key code that carries the character in any column. The column is not
// reported, so the caller does not learn whether shift or AltGr is needed to type it. Character 0
// marks empty entries and is therefore refused.
bool TastaturLayout::findKeyByChar(const wchar_t &c, unsigned char &out) const
{
    if (c == 0)
        return false;
    for (int code = 0; code < 256; ++code)
        for (int col = 0; col < 3; ++col)
            if (m_chars[code][col] == c) {
                out = static_cast<unsigned char>(code);
                return true;
            }
    return false;
}

// Compares all eight names exactly, including case. Some names belong to two keys, and then the
// lower code wins: with the default names "Shift" finds 42, not 54.
bool TastaturLayout::findKeyByName(const std::wstring &name, unsigned char &out) const
{
    for (int code = 0; code < 256; ++code)
        for (const std::wstring &n : m_names[code])
            if (n == name) {
                out = static_cast<unsigned char>(code);
                return true;
            }
    return false;
}

// Collects the characters in order of key code and column. One that sits on several keys appears
// several times, and those typed as control or rest are left out.
std::wstring TastaturLayout::getPrintableCharacters() const
{
    std::wstring out;
    for (int code = 0; code < 256; ++code)
        for (int col = 0; col < 3; ++col) {
            const std::uint32_t type = m_types[code][col];
            if (m_chars[code][col] != 0 && type != KT_STEUER && type != KT_REST)
                out += m_chars[code][col];
        }
    return out;
}

bool TastaturLayout::applyKey(TextInput &text, const unsigned char &key, const InputState *state, bool rejectMarkup,
                              bool rejectPipe) const
{
    return applyKeyOfKeys(text, key, state ? &state->keyState : nullptr, rejectMarkup, rejectPipe);
}

// Applies one key press at the cursor, which lies between before and after. True means that the
// key was handled, which is not the same as a changed text: a rejected character also returns
// true. False means that the key had no effect, for example at the end of the text or when it is
// full.
bool TastaturLayout::applyKeyOfKeys(TextInput &text, const unsigned char &key, const KeyState *keys,
                                    bool rejectMarkup, bool rejectPipe) const
{
    const std::uint32_t type = getKeyTypeOfKeys(key, keys);
    switch (type) {
    case KT_REST: return false;
    case KT_BACKSPACE:
        // Of the keys with this type only the backspace key itself erases; KT_DEL below works for
        // whatever key carries it.
        if (key == platform::DIK_BACK && !text.before.empty()) {
            text.before.pop_back();
            return true;
        }
        return false;
    case KT_DEL:
        // Erases forwards, as the console treats this type.
        if (!text.after.empty()) {
            text.after.erase(0, 1);
            return true;
        }
        return false;
    // Control keys are told apart by code, not by character. The cursor keys move characters
    // between the two halves, so the length stays the same and the maximum need not be checked.
    // With cursorMovable off they return false, while erasing still works.
    case KT_STEUER:
        switch (key) {
        case platform::DIK_BACK:
            if (text.before.empty())
                return false;
            text.before.pop_back();
            return true;
        case platform::DIK_DELETE:
            if (text.after.empty())
                return false;
            text.after.erase(0, 1);
            return true;
        case platform::DIK_LEFT:
            if (!text.cursorMovable || text.before.empty())
                return false;
            // Moves one character across the cursor: before "ab" and after "c" become "a" and
            // "bc". It has to be copied to after before pop_back removes it.
            text.after.insert(text.after.begin(), text.before.back());
            text.before.pop_back();
            return true;
        case platform::DIK_HOME:
            if (!text.cursorMovable || text.before.empty())
                return false;
            // Joins the halves before clearing the first one; the other order would lose the text
            // in front of the cursor.
            text.after = text.before + text.after;
            text.before.clear();
            return true;
        case platform::DIK_RIGHT:
            if (!text.cursorMovable || text.after.empty())
                return false;
            text.before += text.after.front();
            text.after.erase(0, 1);
            return true;
        case platform::DIK_END:
            if (!text.cursorMovable || text.after.empty())
                return false;
            text.before += text.after;
            text.after.clear();
            return true;
        case platform::DIK_RETURN:
            // The line break counts towards the maximum like any other character.
            if (text.length() >= text.maximumLength)
                return false;
            text.before += L'\n';
            return true;
        default: return false;
        }
    default: break;
    }
    wchar_t c = 0;
    // The length is tested first, so a full text answers false even for a character that would be
    // rejected below.
    if (text.length() >= text.maximumLength || !getCharOfKeys(key, c, keys))
        return false;
    const bool markup = c == L'"' || c == L'<' || c == L'=' || c == L'>';
    // Reports the key as handled but leaves the text unchanged, so the caller does not get false
    // as it would for a key without a character.
    if ((rejectMarkup && markup) || (rejectPipe && c == L'|'))
        return true;
    text.before += c;
    return true;
}

} // namespace Vel3D
