/*
 * Edits the text of named labels from the keyboard. After load has read the names, onLoaded turns
 * them into entries that hold a counted reference and a text signal connection. testKey stores a
 * key that passes the type filter, and execute applies it to each entry; update makes the cursor
 * blink. A pending clear makes the next execute start from empty text, and m_editing keeps the
 * labels' own signals out while execute writes.
 */
#include "engine/gui/menus/GUIMenuEditLabelN.h"

#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/widgets/GUILabel.h"

#include <algorithm>

namespace Vel3D {

GUIMenuEditLabelN::~GUIMenuEditLabelN() { releaseEntries(); }

void GUIMenuEditLabelN::load(const XMLNode &node)
{
    GUIMenuLinkN::load(node);
    readInt(node, L"MAX_LENGTH", m_maxLength);
    if (readBool(node, L"FIRST_CLEAR", m_firstClear))
        m_clearPending = m_firstClear;
    readBool(node, L"RESET_CLEAR", m_resetClear);
    m_labelNames = readMenuNames(node, L"LABELS");
    readBool(node, L"SHOW_CURSOR", m_showCursor);
    bool mayMove = true;
    // A cursor that is not shown may not be moved either, so SHOW_CURSOR has to be read before
    // this.
    if (readBool(node, L"MANIPULATE_CURSOR", mayMove))
        m_cursorMayMove = mayMove && m_showCursor;
    readBool(node, L"SHOW_CURSOR_IF_NOT_CLEARED", m_showCursorIfNotCleared);
    readGUIDouble(node, L"CURSOR_BLINK_FREQ", m_blinkCountdown);
    readBool(node, L"IGNORE_ATT_CHARS", m_ignoreAttributeChars);
    readBool(node, L"IGNORE_PROP_CHARS", m_ignorePropertyChars);
    std::wstring text;
    if (readText(node, L"CURSOR_ON", text) && !text.empty())
        m_cursorOn = text[0];
    if (readText(node, L"CURSOR_OFF", text) && !text.empty())
        m_cursorOff = text[0];
    std::vector<std::wstring> types;
    if (readWords(node, L"USES_KEYTYPES", types)) {
        // The listed types replace the former set instead of adding to it.
        m_keyTypes = 0;
        for (const std::wstring &type : types)
            m_keyTypes |= TastaturLayout::keyTypeFromName(type);
    }
}

void GUIMenuEditLabelN::releaseEntries()
{
    std::vector<Entry> entries;
    // The member list is empty before the first release, so code that a release sets off finds no
    // half-released entries. Each label is disconnected first, as the release may end its life.
    entries.swap(m_entries);
    for (const Entry &entry : entries) {
        entry.label->signalTextChanged.disconnect(this);
        entry.label->release();
    }
}

void GUIMenuEditLabelN::onLoaded()
{
    // Drops earlier entries, so a repeated call does not connect a label or count its reference
    // twice.
    releaseEntries();
    for (const std::wstring &name : m_labelNames) {
        GUILabel *label = findMenuLabel(name);
        if (!label)
            continue;
        label->signalTextChanged.connect(this, &GUIMenuEditLabelN::onLabelTextChanged);
        label->addRef();
        // The cursor stays at -1 until a text change or an applied key gives it a position.
        m_entries.push_back(Entry{label, false, -1});
    }
}

bool GUIMenuEditLabelN::acceptsKey(unsigned char key, const KeyState *keys) const
{
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    if (!layout)
        return false;
    const std::uint32_t type = layout->getKeyTypeOfKeys(key, keys);
    // A key whose type is exactly KT_STEUER passes whatever USES_KEYTYPES lists.
    return (type & m_keyTypes) != 0 || type == KT_STEUER;
}

bool GUIMenuEditLabelN::testKey(KeyState &keys, const unsigned char &key)
{
    if (!canTrigger() || !acceptsKey(key, &keys))
        return false;
    m_lastKey = key;
    // Only the pointer is kept, so the key state must still exist when execute reads it.
    m_lastKeys = &keys;
    m_hasKey = true;
    return true;
}

bool GUIMenuEditLabelN::execute()
{
    // setText below can signal back into onLabelTextChanged, which would put the cursor at the end
    // of the text.
    m_editing = true;
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    const bool applies = m_hasKey && layout && acceptsKey(m_lastKey, m_lastKeys);
    // Entries change only through onLoaded, which no label signal calls.
    for (Entry &entry : m_entries) {
        KeepAlive keep(entry.label);
        // With a clear pending, typing x into "abc" gives "x", not "abcx".
        std::wstring text = m_clearPending ? std::wstring() : entry.label->getText();
        if (applies) {
            TextInput input(text, entry.blink ? m_cursorOn : m_cursorOff, static_cast<unsigned>(entry.cursor),
                            static_cast<unsigned>(m_maxLength), m_cursorMayMove);
            if (layout->applyKeyOfKeys(input, m_lastKey, m_lastKeys, m_ignoreAttributeChars,
                                       m_ignorePropertyChars)) {
                text = input.getText(false);
                // The cursor stands after the text before it: with "ab" before it, 2.
                entry.cursor = static_cast<std::int32_t>(input.before.size());
            }
        }
        entry.label->setText(text);
        entry.label->setCursorPosition(entry.cursor);
    }
    m_editing = false;
    // Reset only after the loop, so that every label is cleared and not just the first.
    m_clearPending = false;
    return m_breakAfterAction;
}

void GUIMenuEditLabelN::onMenuActivated()
{
    if (m_resetClear)
        m_clearPending = m_firstClear;
}

void GUIMenuEditLabelN::showCursor(const Entry &entry) const
{
    entry.label->setCursorVisible(!m_clearPending || m_showCursorIfNotCleared);
    entry.label->setCursorChar(entry.blink ? m_cursorOn : m_cursorOff);
    entry.label->setCursorPosition(entry.cursor);
}

void GUIMenuEditLabelN::onLabelTextChanged(GUILabel &label)
{
    if (m_editing)
        return;
    for (Entry &entry : m_entries) {
        if (entry.label != &label)
            continue;
        if (label.usesTextId() && m_resetClear)
            m_clearPending = m_firstClear;
        // A text set from elsewhere puts the cursor at its end: 3 for "abc".
        entry.cursor = static_cast<std::int32_t>(label.getText().size());
        showCursor(entry);
        return;
    }
}

void GUIMenuEditLabelN::update(double step)
{
    // The timers run on even when the cursor is hidden or the item cannot trigger.
    countDownTimers(step);
    if (!m_showCursor || !canTrigger())
        return;
    m_blinkCountdown -= step;
    if (m_blinkCountdown > 0.0)
        return;
    // Time beyond the due moment is dropped, so one update flips the cursor at most once, however
    // long the step.
    m_blinkCountdown = m_blinkPeriod;
    for (Entry &entry : m_entries) {
        entry.blink = !entry.blink;
        showCursor(entry);
    }
}

double GUIMenuEditLabelN::secondsUntilDue()
{
    const double due = GUIMenuLinkN::secondsUntilDue();
    if (!m_showCursor || m_entries.empty() || !canTrigger())
        return due;
    // A countdown already below zero counts as due now.
    return std::min(due, std::max(m_blinkCountdown, 0.0));
}

} // namespace Vel3D
