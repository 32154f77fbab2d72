// EDIT_LABEL: text entry into labels. The link takes every typed key whose
// type on the active keyboard layout (for the modifiers held) is one of its
// key types, or a control key, and makes text only through that layout: the
// layout's plain, Shift and AltGr characters, Backspace, Delete and the
// cursor keys, within MAX_LENGTH, without the property files' markup
// characters (IGNORE_ATT_CHARS) and value delimiter (IGNORE_PROP_CHARS)
// when asked. All edited labels receive the same key. FIRST_CLEAR makes the
// first key replace the whole text; RESET_CLEAR arms that again whenever a
// menu the link is in force with is activated, and when a language-text
// label is changed from outside. With SHOW_CURSOR the labels' cursor blinks
// every 0.25 s while the link may trigger.
//
// The link holds one reference to each label it edits, found by onLoaded
// (a sub-link of a combination never gets that call and edits nothing). It
// keeps the last key it accepted and the keyboard state that key came
// from, which outlives the menu manager; an action before any accepted key
// only applies a pending clear.
#pragma once

#include "engine/gui/menus/GUIMenuLinkN.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class GUILabel;

class GUIMenuEditLabelN : public GUIMenuLinkN {
public:
    struct Entry {
        GUILabel *label = nullptr;
        bool blink = false;
        std::int32_t cursor = -1;
    };

    ~GUIMenuEditLabelN() override;
    void load(const XMLNode &node) override;
    bool testKey(KeyState &keys, const unsigned char &key) override;
    void onMenuActivated() override;
    void update(double step) override;
    // The timers, and the cursor's next blink.
    double secondsUntilDue() override;
    void onLoaded() override;
    bool execute() override;

    void onLabelTextChanged(GUILabel &label);

    const std::vector<Entry> &getEntries() const { return m_entries; }
    bool isClearPending() const { return m_clearPending; }

private:
    bool acceptsKey(unsigned char key, const KeyState *keys) const;
    void releaseEntries();
    void showCursor(const Entry &entry) const;

    std::vector<std::wstring> m_labelNames;
    unsigned char m_lastKey = 0;
    std::int32_t m_maxLength = -1;
    KeyState *m_lastKeys = nullptr;
    bool m_hasKey = false;
    bool m_clearPending = false;
    bool m_firstClear = false;
    bool m_resetClear = false;
    double m_blinkCountdown = 0.25;
    double m_blinkPeriod = 0.25;
    bool m_showCursor = false;
    wchar_t m_cursorOn = L'_';
    wchar_t m_cursorOff = L' ';
    bool m_showCursorIfNotCleared = false;
    bool m_cursorMayMove = true;
    std::uint32_t m_keyTypes = 79;
    std::vector<Entry> m_entries;
    bool m_editing = false;
    bool m_ignoreAttributeChars = false;
    bool m_ignorePropertyChars = false;
};

} // namespace Vel3D
