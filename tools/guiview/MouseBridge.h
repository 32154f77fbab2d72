// The mouse (and the keyboard) of the GUI viewer and the GUI tests, along
// the game's own path: SDL mouse and key events pushed into the platform's
// event queue for the application window, the window messages dispatched
// (the window procedure hands them to the input interface), the input
// interface polled on its window-message mouse path and its buffered
// keyboard, and the mouse state's button and move signals connected to the
// GUI system's handlers, as the game connects them.
//
// Life: one at a time, while the application window (the device's) exists.
// The constructor installs itself as the window-message sink and the input
// host and initialises the input interface; the destructor destroys the
// input interface and removes both. Positions are client pixels of the
// window (the back buffer's pixels when the window shows it unscaled).
//
// Time: with a fake tick source, each poll comes one poll interval later on
// it, and wait() runs GUISystem::update in fixed steps while moving the
// source along, so click windows and blends are exact. Without one (a live
// window) the polls take the real clock.
// Failure: ready() is false when the input interface could not start; the
// mouse operations then do nothing, and pump() only takes the window's
// messages.
#pragma once

#include "engine/core/app/AppWindow.h"
#include "engine/core/input/DInputInitParams.h"
#include "engine/core/input/DirectInputInterface.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>

namespace platform {
class FakeTickSource;
}

namespace guiview {

class MouseBridge : public sigslot::has_slots<>, public Vel3D::InputHost, public Vel3D::WindowMessageSink {
public:
    // The input interface's mouse poll interval, in ticks (milliseconds).
    static constexpr std::uint32_t kPollInterval = 10;
    // The longest GUI step wait() takes, in seconds.
    static constexpr double kStep = 0.02;

    // `clock` may be null (real time).
    MouseBridge(Vel3D::AppWindow &window, platform::FakeTickSource *clock);
    ~MouseBridge() override;
    MouseBridge(const MouseBridge &) = delete;
    MouseBridge &operator=(const MouseBridge &) = delete;

    bool ready() const { return m_ready; }

    void move(int x, int y);
    void press(Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    void release(Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    // A move to the point, a press and a release there.
    void click(int x, int y, Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    // Wheel steps, up (away from the user) when positive.
    void wheel(int steps);
    // A key going down or up, by DirectInput key code, as an SDL key event
    // through the same queue; false for a code without an SDL key.
    bool key(unsigned char code, bool down);
    // GUI time and the tick source move on by `seconds`, in equal steps of at
    // most kStep, with the input polled after each.
    void wait(double seconds);
    // Dispatches waiting window messages and polls the input interface one
    // poll interval later.
    void pump() { deliver(); }

    // Whether the window asked to end (WM_QUIT came by).
    bool quitRequested() const { return m_quit; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    Vel3D::MouseState &state() { return Vel3D::DirectInputInterface::getInputState().mouseState; }

    // InputHost
    bool isConsoleVisible() const override { return false; }
    void getScreenSize(std::uint32_t &width, std::uint32_t &height) const override;
    void connectInput(Vel3D::DirectInputInterface &) override {}
    // WindowMessageSink
    void onWindowMessage(Vel3D::HWND &hwnd, Vel3D::UINT &message, Vel3D::WPARAM &wParam,
                         Vel3D::LPARAM &lParam) override;
    void onWindowActivity(const bool &) override {}

private:
    // Dispatches the queued messages and polls the input `ticks` later (at
    // least one poll interval).
    void deliver(std::uint32_t ticks = kPollInterval);

    Vel3D::AppWindow &m_window;
    platform::FakeTickSource *m_clock;
    Vel3D::DInputInitParams m_params;
    int m_x = 0;
    int m_y = 0;
    bool m_ready = false;
    bool m_quit = false;
};

} // namespace guiview
