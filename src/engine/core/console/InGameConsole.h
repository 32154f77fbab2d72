// The in-game console: the lines the user types, their history and replies.
//
// The engine holds one InGameConsole and forwards its console operations to
// it (onConsoleKey, addConsoleLine, trimConsoleHistory, insertConsoleText);
// its signals are the engine's console signals. It exists for the player
// only with ENABLE_INGAME_CONSOLE (setEnabled). The grave key shows and hides
// it; while shown, keys edit the current line through the active keyboard
// layout, Tab completes over the console command bus, Enter runs the line,
// the cursor keys move in the line and through the history.
//
// Ownership: the console owns its lines (oldest first; the last is always
// the line being typed) and deletes them; consoleLineRemoved fires before a
// line goes. Pointers handed out stay valid until that signal.
//
// Drawing is one call: draw() hands the console to the drawer installed with
// setDrawer (the font subsystem's) while the console is shown; without a
// drawer it draws nothing. Nothing here fails.
#pragma once

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/input/InputState.h"
#include "signals/sigslot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class TastaturLayout;

class InGameConsole : public sigslot::has_slots<> {
public:
    static constexpr unsigned char kToggleKey = 0x29;

    InGameConsole();
    ~InGameConsole() override;
    InGameConsole(const InGameConsole &) = delete;
    InGameConsole &operator=(const InGameConsole &) = delete;

    // Slot on KeyState::consoleKey.
    void onConsoleKey(KeyState &keys, const unsigned char &key);
    void addConsoleLine(const int &position);
    void trimConsoleHistory();
    void insertConsoleText(const std::wstring &text);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isVisible() const { return m_visible; }
    // The history length (at least 2 once applied) and trims at once.
    void setHistoryLength(int length);
    int getHistoryLength() const { return m_historyLength; }
    int getHistoryPosition() const { return m_historyPosition; }
    const std::vector<TypedConsoleCommand *> &getLines() const { return m_lines; }
    TypedConsoleCommand *getCurrentLine() const { return m_current; }

    // The layout the keys are read with; null (the default) means the
    // TastaturLayoutManager's active layout.
    void setLayout(const TastaturLayout *layout) { m_layout = layout; }

    using Drawer = std::function<void(const InGameConsole &)>;
    void setDrawer(Drawer drawer) { m_drawer = std::move(drawer); }
    void draw() const;

    sigslot::signal1<const bool &> consoleToggled;
    sigslot::signal1<TypedConsoleCommand *> consoleLineChanged;
    sigslot::signal1<TypedConsoleCommand *> consoleLineRemoved;
    sigslot::signal2<TypedConsoleCommand *, const int &> consoleLineAdded;

private:
    const TastaturLayout *layout() const;
    void editLine(KeyState &keys, const unsigned char &key, std::uint32_t type);
    void complete();
    void execute();
    void browseHistory(int step);

    bool m_enabled = false;
    bool m_visible = false;
    std::vector<TypedConsoleCommand *> m_lines;
    TypedConsoleCommand *m_current = nullptr;
    int m_historyPosition = 0;
    int m_historyLength = 10;
    const TastaturLayout *m_layout = nullptr;
    Drawer m_drawer;
};

} // namespace Vel3D
