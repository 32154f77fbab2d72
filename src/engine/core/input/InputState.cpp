/*
 * Answers queries about the keys, mouse and joysticks from the raw bytes and axis values of the
 * last poll, and maps axis directions to their names and back. The queries leave the device data
 * as it is. Key queries look at the console flag first, while mouse buttons go through the swap
 * setting of the InputState that holds them, so that MouseState keeps a pointer back to its owner.
 */
#include "engine/core/input/InputState.h"

#include <cstring>

namespace Vel3D {

namespace {

constexpr const wchar_t *kAchseNames[ACHSE_COUNT] = {
    L"X-", L"X+", L"X", L"Y-", L"Y+", L"Y", L"Z-", L"Z+", L"Z",
    L"X2-", L"X2+", L"X2", L"Y2-", L"Y2+", L"Y2", L"Z2-", L"Z2+", L"Z2",
    L"W-", L"W+", L"W",
};

// The value of an axis direction over one raw axis value (range -1000 ... 1000).
double directed(int direction, std::int32_t raw)
{
    const double v = raw / 1000.0;
    // The cases follow the order of Vel3DAchse: 0 minus, 1 plus, 2 either way. The sign is kept,
    // so raw -500 gives -0.5 for minus and for either way, but 0.0 for plus.
    switch (direction) {
    case 0: return raw < 0 ? v : 0.0;
    case 1: return raw > 0 ? v : 0.0;
    default: return v;
    }
}

} // namespace

const wchar_t *achseName(int axis)
{
    return (axis >= 0 && axis < ACHSE_COUNT) ? kAchseNames[axis] : L"";
}

Vel3DAchse achseFromName(const std::wstring &name)
{
    for (int i = 0; i < ACHSE_COUNT; ++i)
        if (name == kAchseNames[i])
            return static_cast<Vel3DAchse>(i);
    return ACHSE_X_MINUS;
}

KeyState::KeyState()
{
    std::memset(keys, 0, sizeof keys);
    std::memset(newlyPressed, 0, sizeof newlyPressed);
    std::memset(pressTime, 0, sizeof pressTime);
    std::memset(repeating, 0, sizeof repeating);
}

bool KeyState::isKeyDown(const unsigned char &key, const bool &ignoreConsole) const
{
    if (consoleShown && !ignoreConsole)
        return false;
    return isDownByte(keys[key]);
}

bool KeyState::areKeysDown(const std::vector<unsigned char> &list, const bool &exclusive,
                           const bool &ignoreConsole) const
{
    if (consoleShown && !ignoreConsole)
        return false;
    // Equal counts together with the loop below show that the keys held are exactly the listed
    // ones. This needs a list without duplicates: {30, 30} has size 2 and does not match key 30
    // alone.
    if (exclusive) {
        std::size_t down = 0;
        for (std::uint8_t b : keys)
            down += isDownByte(b) ? 1 : 0;
        if (down != list.size())
            return false;
    }
    for (unsigned char key : list)
        if (!isDownByte(keys[key]))
            return false;
    return true;
}

int KeyState::countNewlyPressed(const std::vector<unsigned char> &list, const bool &ignoreConsole) const
{
    if (consoleShown && !ignoreConsole)
        return 0;
    int count = 0;
    for (unsigned char key : list)
        count += newlyPressed[key] ? 1 : 0;
    return count;
}

bool MouseState::isButtonDown(const Vel3DMouseButton &button) const
{
    int index = button;
    if (index < 0 || index > 7)
        return false;
    if (m_owner && m_owner->isMouseSwapped() && index < 2)
        index = 1 - index;
    return isDownByte(raw.rgbButtons[index]);
}

double MouseState::getAxis(const Vel3DAchse &axis) const
{
    if (axis < 0 || axis >= ACHSE_X2_MINUS)
        return 0.0;
    const std::int32_t values[3] = {raw.lX, raw.lY, raw.lZ};
    // Three consecutive directions belong to one axis, so the quotient picks the axis and the
    // remainder the direction: ACHSE_Y_PLUS is 4, 4 / 3 = 1 reads lY and 4 % 3 = 1 means plus.
    return directed(axis % 3, values[axis / 3]);
}

bool JoystickState::isButtonDown(const int &button) const
{
    if (!present || button < 0 || button > 127)
        return false;
    return isDownByte(state.rgbButtons[button]);
}

double JoystickState::getAxis(const Vel3DAchse &axis) const
{
    if (!present || axis < 0 || axis >= ACHSE_W_MINUS)
        return 0.0;
    const std::int32_t values[6] = {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz};
    return directed(axis % 3, values[axis / 3]);
}

InputState::InputState() : mouseState(this) {}

InputState::InputState(const InputState &other)
    : keyState(other.keyState),
      mouseState(other.mouseState),
      joystickStates(other.joystickStates),
      sensitivityChanged(other.sensitivityChanged),
      swapChanged(other.swapChanged),
      mousePollIntervalChanged(other.mousePollIntervalChanged),
      keyboardPollIntervalChanged(other.keyboardPollIntervalChanged),
      keyRepeatChanged(other.keyRepeatChanged),
      swapMouse(other.swapMouse),
      effectiveSensitivity(other.effectiveSensitivity),
      mouseSensitivity(other.mouseSensitivity),
      sensitivityBase(other.sensitivityBase),
      mousePollInterval(other.mousePollInterval),
      keyboardPollInterval(other.keyboardPollInterval),
      keyRepeatDelay(other.keyRepeatDelay),
      keyRepeatInterval(other.keyRepeatInterval)
{
    // The member copy brought along the other state's owner pointer. Resetting it makes the copy
    // follow its own swapMouse and not depend on the other state's lifetime.
    mouseState.m_owner = this;
}

void InputState::setSwapMouse(const int &swap)
{
    swapMouse = swap < 0 ? -1 : (swap != 0 ? 1 : 0);
    const bool effective = isMouseSwapped();
    // Emits on every call, even when nothing changed. After a negative setting the value sent is
    // what the system reports, not the stored -1.
    swapChanged.emit(effective);
}

bool InputState::isMouseSwapped() const
{
    if (swapMouse < 0)
        return platform::systemMouseButtonsSwapped();
    return swapMouse != 0;
}

} // namespace Vel3D
