// The states of the input devices and their signals.
//
// DirectInputInterface (engine/core/input/DirectInputInterface.h) fills one
// InputState on every poll and emits the signals of its parts right there;
// listeners connect to the signals or query the states as the last poll left
// them. Key codes are DirectInput's (platform/input/DirectInputKeys.h).
//
// The four key signals keyHeld, keyPressed, keyTyped and keyReleased stay
// silent while the in-game console is shown (consoleShown); consoleKey fires
// for every press and repeat either way. The key queries answer "not down"
// while the console is shown unless asked to ignore it.
//
// Copying a state copies every member, the signals with their connections.
// States have no assignment. Queries never fail; out-of-range buttons and
// axes answer 0 / false.
#pragma once

#include "platform/input/DirectInput.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Vel3D {

// Mouse buttons: the button bytes of DIMOUSESTATE2 in order. 0 and 1 trade
// places while mouse swapping is in effect.
enum Vel3DMouseButton : int {
    VMB_LEFT = 0,
    VMB_RIGHT = 1,
    VMB_MIDDLE = 2,
    VMB_BUTTON3 = 3,
    VMB_BUTTON4 = 4,
    VMB_BUTTON5 = 5,
    VMB_BUTTON6 = 6,
    VMB_BUTTON7 = 7,
};

// Axis directions, three per axis: minus, plus, any. X2, Y2, Z2 are the
// joystick rotations, W the mouse wheel.
enum Vel3DAchse : int {
    ACHSE_X_MINUS = 0, ACHSE_X_PLUS, ACHSE_X,
    ACHSE_Y_MINUS, ACHSE_Y_PLUS, ACHSE_Y,
    ACHSE_Z_MINUS, ACHSE_Z_PLUS, ACHSE_Z,
    ACHSE_X2_MINUS, ACHSE_X2_PLUS, ACHSE_X2,
    ACHSE_Y2_MINUS, ACHSE_Y2_PLUS, ACHSE_Y2,
    ACHSE_Z2_MINUS, ACHSE_Z2_PLUS, ACHSE_Z2,
    ACHSE_W_MINUS, ACHSE_W_PLUS, ACHSE_W,
    ACHSE_COUNT
};

// The file names of the axis directions ("X-", "X+", "X", ... "W").
const wchar_t *achseName(int axis);
// The axis of a name; ACHSE_X_MINUS for any other text.
Vel3DAchse achseFromName(const std::wstring &name);

class KeyState {
public:
    KeyState();

    // False while the console is shown unless ignoreConsole; else bit 7.
    bool isKeyDown(const unsigned char &key, const bool &ignoreConsole = false) const;
    // Exclusive: also no other key may be down. An empty list is true when
    // not exclusive, and when exclusive only if no key is down.
    bool areKeysDown(const std::vector<unsigned char> &keys, const bool &exclusive,
                     const bool &ignoreConsole = false) const;
    // How many entries (duplicates counted) went down in the last poll.
    int countNewlyPressed(const std::vector<unsigned char> &keys, const bool &ignoreConsole = false) const;

    std::uint8_t keys[256];
    std::uint8_t newlyPressed[256];
    std::uint32_t pressTime[256];

    sigslot::signal2<KeyState &, const unsigned char &> keyHeld;
    sigslot::signal2<KeyState &, const unsigned char &> keyPressed;
    sigslot::signal2<KeyState &, const unsigned char &> keyTyped;
    sigslot::signal2<KeyState &, const unsigned char &> keyReleased;
    sigslot::signal2<KeyState &, const unsigned char &> consoleKey;

    std::uint8_t repeating[256];
    // Copy of the engine's console-visible flag (kept by the interface).
    bool consoleShown = false;
};

struct MouseHistoryEntry {
    std::uint32_t tick = 0;
    float sumDx = 0, sumDy = 0, sumDz = 0;
};

class InputState;

class MouseState {
public:
    explicit MouseState(const InputState *owner = nullptr) : m_owner(owner) {}
    MouseState(const MouseState &other) = default;
    MouseState &operator=(const MouseState &) = delete;

    // Buttons 0 and 1 trade places while the swap is effective.
    bool isButtonDown(const Vel3DMouseButton &button) const;
    // X-, X+, X over lX / 1000; Y over lY; Z over lZ (the wheel); else 0.
    double getAxis(const Vel3DAchse &axis) const;

    float relativeX = 0, relativeY = 0;
    float x = 0, y = 0;
    float unclampedX = 0, unclampedY = 0;
    float lastDx = 0, lastDy = 0, lastDz = 0;
    float sumDx = 0, sumDy = 0, sumDz = 0;
    platform::DIMOUSESTATE2 raw;
    std::uint32_t historyWindow = 5000;
    std::deque<MouseHistoryEntry> history;

    sigslot::signal2<MouseState &, const Vel3DMouseButton &> buttonDown;
    sigslot::signal2<MouseState &, const Vel3DMouseButton &> buttonUp;
    sigslot::signal2<MouseState &, const Vel3DAchse &> moved;
    sigslot::signal2<MouseState &, const Vel3DMouseButton &> doubleClicked;

private:
    friend class InputState;
    const InputState *m_owner; // for the swap; null: never swapped
};

class JoystickState {
public:
    JoystickState() = default;
    JoystickState(const JoystickState &) = default;
    JoystickState &operator=(const JoystickState &) = delete;

    bool isButtonDown(const int &button) const;
    // 0 while absent; X ... Z2 directions over lX, lY, lZ, lRx, lRy, lRz / 1000.
    double getAxis(const Vel3DAchse &axis) const;

    platform::DIJOYSTATE2 state;
    bool present = false;
    std::wstring name;

    sigslot::signal2<JoystickState &, const Vel3DAchse &> axisMoved;
    sigslot::signal2<JoystickState &, const int &> buttonHeld;
    sigslot::signal2<JoystickState &, const int &> buttonReleased;
    sigslot::signal2<JoystickState &, const int &> buttonPressed;
};

class InputState {
public:
    InputState();
    InputState(const InputState &other);
    InputState &operator=(const InputState &) = delete;

    // Negative: follow the system setting (-1 stored); else 1 or 0.
    // Emits swapChanged with the effective swap.
    void setSwapMouse(const int &swap);
    bool isMouseSwapped() const;

    KeyState keyState;
    MouseState mouseState;
    std::vector<JoystickState> joystickStates;

    sigslot::signal1<const float &> sensitivityChanged;
    sigslot::signal1<const bool &> swapChanged;
    sigslot::signal1<const unsigned long &> mousePollIntervalChanged;
    sigslot::signal1<const unsigned long &> keyboardPollIntervalChanged;
    sigslot::signal2<const unsigned long &, const unsigned long &> keyRepeatChanged;

    std::int32_t swapMouse = 0;
    float effectiveSensitivity = 1.0f;
    float mouseSensitivity = 1.0f;
    float sensitivityBase = 1.0f;
    std::uint32_t mousePollInterval = 10;
    std::uint32_t keyboardPollInterval = 10;
    std::uint32_t keyRepeatDelay = 500;
    std::uint32_t keyRepeatInterval = 100;
};

// Bit 7 of a state byte.
inline bool isDownByte(std::uint8_t b) { return (b & 0x80) != 0; }

} // namespace Vel3D
