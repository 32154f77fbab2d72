// The mouse of the GUI viewer and the GUI tests, as the game has it:
// synthetic SDL mouse events pushed through the platform's queue, the
// window messages dispatched to the input interface (window-message mouse
// path), then a poll of the input interface whose mouse signals reach the
// GUI system's handlers. The tick source is advanced by the poll interval
// before each poll when a fake one is given.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace platform {
class FakeTickSource;
}

namespace guiview {

class MouseBridge {
public:
    enum class Button { Left, Right, Middle };

    // Connects the input state's mouse signals to the GUI system (once).
    MouseBridge(platform::HWND window, platform::FakeTickSource *clock, int pollInterval);
    ~MouseBridge();
    MouseBridge(const MouseBridge &) = delete;
    MouseBridge &operator=(const MouseBridge &) = delete;

    void move(int x, int y);
    void press(Button button);
    void release(Button button);
    // Steps away from the user (positive) or towards.
    void wheel(int steps);
    // Dispatches waiting window messages and polls the input interface.
    void pump();

    // Whether the window asked to end (WM_QUIT came by).
    bool quitRequested() const { return m_quit; }
    int x() const { return m_x; }
    int y() const { return m_y; }

private:
    platform::HWND m_window;
    platform::FakeTickSource *m_clock;
    int m_pollInterval;
    int m_x = 0, m_y = 0;
    bool m_quit = false;
};

// "left", "right", "middle"; false for other words.
bool parseButton(const std::string &word, MouseBridge::Button &out);

} // namespace guiview
