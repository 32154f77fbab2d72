/*
 * Turns key presses into edits, completion, history browsing or execution of one typed line.
 * m_lines owns the lines, oldest first, and m_current points at the last of them, the one being
 * edited. onConsoleKey() dispatches each key, and trimConsoleHistory() restores this arrangement
 * and the length limit around it. Changes to the edited line are announced through
 * consoleLineChanged, and execution and completion go through the command bus.
 */
#include "engine/core/console/InGameConsole.h"

#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "platform/input/DirectInputKeys.h"

#include <algorithm>

namespace Vel3D {

using namespace platform;

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

int clampCursor(int cursor, const std::wstring &text)
{
    // The upper bound is the text's length, not its last index, since the cursor may stand behind
    // the last character. An unset cursor of -1 becomes 0.
    return std::clamp(cursor, 0, static_cast<int>(text.size()));
}

} // namespace

InGameConsole::InGameConsole() = default;

InGameConsole::~InGameConsole()
{
    for (TypedConsoleCommand *line : m_lines)
        delete line;
}

const TastaturLayout *InGameConsole::layout() const
{
    // A layout set on the console takes precedence over the manager's active one. The result can
    // be null, and onConsoleKey() then ignores all but the toggle key.
    return m_layout ? m_layout : TastaturLayoutManager::getInstance().getActiveLayout();
}

void InGameConsole::draw() const
{
    if (m_visible && m_drawer)
        m_drawer(*this);
}

void InGameConsole::setHistoryLength(int length)
{
    m_historyLength = length;
    trimConsoleHistory();
}

void InGameConsole::onConsoleKey(KeyState &keys, const unsigned char &key)
{
    if (!m_enabled)
        return;
    // Tested before visibility and layout, so the key can open a hidden console. The trim below
    // also creates the first line if there is none.
    if (key == kToggleKey) {
        m_visible = !m_visible;
        consoleToggled.emit(m_visible);
        m_historyPosition = 0;
        trimConsoleHistory();
        return;
    }
    const TastaturLayout *active = layout();
    if (!m_visible || !active)
        return;
    // The handlers below dereference m_current unchecked; this trim guarantees that it is set.
    if (!m_current)
        trimConsoleHistory();
    const std::uint32_t type = active->getKeyTypeOfKeys(key, &keys);
    switch (type) {
    case KT_LETTER:
    case KT_NUMBER:
    case KT_SONDER:
    case KT_BACKSPACE:
    case KT_DEL: editLine(keys, key, type); break;
    default:
        switch (key) {
        case DIK_TAB: complete(); break;
        case DIK_RETURN:
        case DIK_NUMPADENTER: execute(); break;
        case DIK_UP: browseHistory(1); break;
        case DIK_DOWN: browseHistory(-1); break;
        case DIK_LEFT:
        case DIK_RIGHT:
            m_current->cursor = clampCursor(m_current->cursor + (key == DIK_LEFT ? -1 : 1), m_current->line);
            consoleLineChanged.emit(m_current);
            break;
        default: break;
        }
        break;
    }
    trimConsoleHistory();
}

void InGameConsole::editLine(KeyState &keys, const unsigned char &key, std::uint32_t type)
{
    TypedConsoleCommand &line = *m_current;
    std::wstring text = line.line;
    int cursor = clampCursor(line.cursor, text);
    const bool ctrl = keys.isKeyDown(DIK_LCONTROL, true) || keys.isKeyDown(DIK_RCONTROL, true);
    if (type == KT_BACKSPACE) {
        if (!ctrl) {
            if (!text.empty() && cursor > 0)
                text.erase(static_cast<std::size_t>(--cursor), 1);
        } else {
            // Removes the word before the cursor together with the blanks in front of it: "give
            // gold" with the cursor at the end becomes "give". The loop stops at the first
            // non-blank that follows a removed blank.
            bool lastBlank = false;
            while (cursor > 0) {
                const wchar_t c = text[static_cast<std::size_t>(cursor - 1)];
                if (lastBlank && !isBlank(c))
                    break;
                text.erase(static_cast<std::size_t>(--cursor), 1);
                lastBlank = isBlank(c);
            }
        }
    } else if (type == KT_DEL) {
        if (!ctrl) {
            if (!text.empty() && cursor < static_cast<int>(text.size()))
                text.erase(static_cast<std::size_t>(cursor), 1);
        } else {
            // The mirror case removes a word and the blanks after it: "give gold" with the cursor
            // at 0 becomes "gold". The cursor stays, as the text moves up to it.
            bool lastBlank = false;
            while (cursor < static_cast<int>(text.size())) {
                const wchar_t c = text[static_cast<std::size_t>(cursor)];
                if (lastBlank && !isBlank(c))
                    break;
                text.erase(static_cast<std::size_t>(cursor), 1);
                lastBlank = isBlank(c);
            }
        }
    } else {
        wchar_t c = 0;
        // A key that yields no character leaves the text unchanged, but the line is still parsed
        // and announced below.
        if (layout()->getCharOfKeys(key, c, &keys)) {
            text.insert(static_cast<std::size_t>(cursor), 1, c);
            ++cursor;
        }
    }
    line.parse(text);
    line.cursor = cursor;
    consoleLineChanged.emit(m_current);
}

void InGameConsole::complete()
{
    TypedConsoleCommand &line = *m_current;
    std::vector<std::wstring> offers;
    ConsoleCommandBus::getInstance().complete(line, offers);
    std::wstring joined;
    for (std::size_t i = 0; i < offers.size(); ++i)
        joined += (i ? L"\n" : L"") + offers[i];
    line.completion = joined;
    std::wstring text = line.line;
    if (!offers.empty()) {
        std::size_t n = text.size();
        // Takes the spelling of the first offer, then extends it as far as all offers agree. For
        // "ti" with the offers TIME_Pause and TIME_UserTimeFaktor the text becomes "TI" and grows
        // to "TIME_", where P and U differ. A single offer is taken whole.
        text = offers[0].substr(0, n);
        std::size_t shortest = offers[0].size();
        for (const std::wstring &o : offers)
            shortest = std::min(shortest, o.size());
        while (n < shortest) {
            const wchar_t c = offers[0][n];
            bool same = true;
            for (const std::wstring &o : offers)
                same = same && o[n] == c;
            if (!same)
                break;
            text += c;
            ++n;
        }
    }
    line.parse(text);
    line.cursor = static_cast<int>(line.line.size());
    consoleLineChanged.emit(m_current);
}

void InGameConsole::execute()
{
    if (m_current->line.empty())
        return;
    // Parses again, answers "Befehl nicht gefunden!" unless a receiver
    // knows the command, clears completion and cursor.
    ConsoleCommandBus::getInstance().run(*m_current);
    // Announced before the new line is added, because that moves m_current away from the line
    // holding the reply.
    consoleLineChanged.emit(m_current);
    addConsoleLine(0);
    m_historyPosition = 0;
}

void InGameConsole::browseHistory(int step)
{
    const int count = static_cast<int>(m_lines.size());
    // Position 0 is the edited line itself and yields an empty text. With 4 lines, position 1
    // reads index 2, the newest executed line, and position 3 reads index 0.
    m_historyPosition = std::clamp(m_historyPosition + step, 0, std::max(0, count - 1));
    std::wstring text;
    if (m_historyPosition > 0)
        text = m_lines[static_cast<std::size_t>(count - 1 - m_historyPosition)]->line;
    m_current->parse(text);
    m_current->cursor = static_cast<int>(text.size());
    consoleLineChanged.emit(m_current);
}

void InGameConsole::addConsoleLine(const int &position)
{
    auto *line = new TypedConsoleCommand();
    m_lines.push_back(line);
    // The line is already in the list but not yet current when this is emitted; the trim below
    // makes it m_current.
    consoleLineAdded.emit(line, position);
    trimConsoleHistory();
}

void InGameConsole::trimConsoleHistory()
{
    // At least two lines are kept, so adding a new one cannot delete the line just executed.
    m_historyLength = std::max(m_historyLength, 2);
    while (static_cast<int>(m_lines.size()) > m_historyLength) {
        TypedConsoleCommand *oldest = m_lines.front();
        // Emitted while the line still exists, so listeners can let go of the pointer before the
        // delete.
        consoleLineRemoved.emit(oldest);
        m_lines.erase(m_lines.begin());
        if (m_current == oldest)
            m_current = nullptr;
        delete oldest;
    }
    if (m_lines.empty())
        addConsoleLine(0);
    if (!m_lines.empty() && m_current != m_lines.back()) {
        m_current = m_lines.back();
        m_current->cursor = 0;
        consoleLineChanged.emit(m_current);
    }
}

void InGameConsole::insertConsoleText(const std::wstring &text)
{
    if (!m_current)
        return;
    std::wstring line = m_current->line;
    int cursor = m_current->cursor;
    // With a cursor outside the line the text is appended and the cursor keeps its value;
    // otherwise it moves behind the inserted text.
    if (cursor < 0 || cursor > static_cast<int>(line.size())) {
        line += text;
    } else {
        line.insert(static_cast<std::size_t>(cursor), text);
        cursor += static_cast<int>(text.size());
    }
    m_current->parse(line);
    m_current->cursor = cursor;
    consoleLineChanged.emit(m_current);
}

} // namespace Vel3D
