// The input interface: keyboard, mouse and game controllers, read into one
// InputState (engine/core/input/InputState.h).
//
// Life: a function-local singleton (getInstance; destroyInstance for tests).
// init creates the devices from the settings block, whose pointer it keeps
// (the block must outlive the interface's use: the engine owns both). Nobody
// reads the devices on their own: poll, called from the engine's tick, reads
// the mouse, then the keyboard, then every joystick, each at most once per
// its poll interval (tick counts of platform/base/TickSource.h), and turns every
// change into signals of the state.
//
// The mouse comes from the window's messages (USE_WINAPI, the game's way):
// onWindowMessage queues them and the mouse poll works them off. Otherwise it
// is a DirectInput device, like the keyboard and the controllers.
//
// The engine and the device are reached through one InputHost (set by the
// engine layer; tests install their own): the console-visible flag, the
// screen size, and the connection of the engine's windowMessage and
// consoleToggled and the device's deviceLost/deviceReset signals to the
// slots below. Without a host the console counts as hidden and the screen
// is the settings' window.
//
// The game controllers are looked for at the first joystick poll after
// something asked for them (wantControllers; an Input that watches joystick
// sources asks at its poll), not by init: starting the system's controller
// support scans the input devices and loads the system's device library, a
// cost a game that reads no controller need not pay. Looked for once after
// each init: every attached controller whose device can be created and set
// up is kept, one JoystickState each; one that cannot is left out, and a
// failing enumeration leaves none.
//
// Failure: init answers false when the keyboard or the mouse cannot be
// created or set up.
// A failing read re-acquires the device (at most kMaxAcquireAttempts times
// while it answers DIERR_INPUTLOST) and reads once more; when that fails
// too, the poll brings no events and the state keeps its values.
#pragma once

#include "engine/core/input/DInputInitParams.h"
#include "engine/core/input/InputState.h"
#include "platform/base/WinTypes.h"
#include "platform/input/DirectInput.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class DirectInputInterface;

// What the input interface needs of the engine object and the device.
class InputHost {
public:
    virtual ~InputHost() = default;
    // The engine's console-visible flag.
    virtual bool isConsoleVisible() const = 0;
    // The active display mode of the device.
    virtual void getScreenSize(std::uint32_t &width, std::uint32_t &height) const = 0;
    // Connects windowMessage -> onWindowMessage, consoleToggled ->
    // onConsoleShown, deviceLost -> onDeviceLost, deviceReset -> onDeviceReset.
    virtual void connectInput(DirectInputInterface &input) = 0;
};

class DirectInputInterface : public sigslot::has_slots<> {
public:
    static constexpr int kMaxAcquireAttempts = 16;
    static constexpr std::size_t kKeyboardBufferSize = 8;
    static constexpr std::size_t kMouseBufferSize = 256;

    static DirectInputInterface &getInstance();
    static InputState &getInputState() { return getInstance().m_state; }
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();

    // The host in use from the next init on (not owned; null for none).
    static void setHost(InputHost *host);
    // The maker of the input object; null restores DirectInput8Create.
    using BackendFactory = std::function<platform::HRESULT(std::unique_ptr<platform::DirectInput> &)>;
    static void setBackendFactory(BackendFactory factory);

    ~DirectInputInterface() override;
    DirectInputInterface(const DirectInputInterface &) = delete;
    DirectInputInterface &operator=(const DirectInputInterface &) = delete;

    bool init(DInputInitParams *params);
    // The controllers are looked for at the next joystick poll (see above).
    void wantControllers() { m_controllersWanted = true; }
    void poll();
    void pollMouse();
    void pollKeyboard();
    void pollJoysticks();

    void onWindowMessage(platform::HWND &hwnd, platform::UINT &message, platform::WPARAM &wParam,
                         platform::LPARAM &lParam);
    void onConsoleShown(const bool &shown);
    void onDeviceLost() {}
    void onDeviceReset();

    // Puts the mouse in the middle of the window; emits nothing.
    void centreMouse();
    bool isSystemCursorHidden() const { return !m_systemCursorShown; }

    const std::vector<std::wstring> &getJoystickNames() const { return m_joystickNames; }
    std::uint32_t getScreenWidth() const { return m_screenWidth; }
    std::uint32_t getScreenHeight() const { return m_screenHeight; }
    bool isConsoleShown() const { return m_consoleShown; }
    // Window messages waiting for the next mouse poll.
    std::size_t queuedMouseMessages() const { return m_mouseMessages.size(); }

private:
    DirectInputInterface();

    struct QueuedMessage {
        platform::HWND hwnd;
        platform::UINT message;
        platform::WPARAM wParam;
        platform::LPARAM lParam;
    };
    struct Joystick {
        std::unique_ptr<platform::DirectInputDevice> device;
        int instance = 0;
    };

    void readScreenSize();
    void releaseDevices();
    void openControllers();
    bool setUpJoystick(Joystick &joystick, const std::wstring &name);

    void pollMouseMessages(MouseState &mouse);
    void pollMouseBuffered(MouseState &mouse);
    void pollMouseImmediate(MouseState &mouse);
    void mouseMoveAxis(MouseState &mouse, int axis, float delta, std::int32_t raw);
    void appendMouseHistory(MouseState &mouse);
    void keyPressedEvent(KeyState &keys, unsigned char key, std::uint32_t time);
    void keyRepeat(KeyState &keys, unsigned char key, std::uint32_t now);
    int logicalButton(int button) const;

    InputState m_state;
    DInputInitParams *m_params = nullptr;
    std::uint32_t m_screenWidth = 0;
    std::uint32_t m_screenHeight = 0;
    std::uint32_t m_lastMousePoll;
    std::uint32_t m_lastKeyboardPoll;
    std::unique_ptr<platform::DirectInput> m_directInput;
    std::unique_ptr<platform::DirectInputDevice> m_mouse;
    std::unique_ptr<platform::DirectInputDevice> m_keyboard;
    std::vector<Joystick> m_joysticks;
    std::vector<std::wstring> m_joystickNames;
    std::deque<QueuedMessage> m_mouseMessages;
    bool m_controllersPending = false; // init done, controllers not looked for yet
    bool m_controllersWanted = false;
    bool m_consoleShown = false;
    bool m_systemCursorShown = true;
};

} // namespace Vel3D
