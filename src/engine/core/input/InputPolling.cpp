// The polls of the input interface: mouse, keyboard, joysticks.
#include "engine/core/input/DirectInputInterface.h"

#include "platform/base/TickSource.h"

#include <algorithm>
#include <cstring>

namespace Vel3D {

using namespace platform;

namespace {

// Reads once; on failure re-acquires (bounded while the input is lost) and
// reads once more.
template <class Read>
HRESULT readWithReacquire(DirectInputDevice &device, Read read)
{
    // The callable can run twice, so it must set its in-out arguments afresh each time, as the
    // buffered reads do with count.
    const HRESULT first = read();
    if (diSucceeded(first))
        return first;
    // The Acquire below counts as the first attempt, so there are at most 16 in all. Any answer
    // other than DIERR_INPUTLOST ends the loop, and the second read decides the result whether or
    // not the device was acquired.
    int attempts = 1;
    HRESULT acquired = device.Acquire();
    while (acquired == DIERR_INPUTLOST && attempts < DirectInputInterface::kMaxAcquireAttempts) {
        acquired = device.Acquire();
        ++attempts;
    }
    return read();
}

// The limit itself can be reached: with a width of 800 the position runs from 0 to 800. A limit of
// 0 pins it to 0.
float clampTo(float v, std::uint32_t limit) { return std::clamp(v, 0.0f, static_cast<float>(limit)); }

// An unknown screen size of 0 gives 0 instead of a division by zero.
float relative(float v, std::uint32_t size) { return size ? v / static_cast<float>(size) : 0.0f; }

} // namespace

// Mouse listeners run before the keyboard is read, so they see the keys as the last keyboard poll
// left them.
void DirectInputInterface::poll()
{
    pollMouse();
    pollKeyboard();
    pollJoysticks();
}

// ---- keyboard ----

void DirectInputInterface::keyPressedEvent(KeyState &keys, unsigned char key, std::uint32_t time)
{
    // The press time and the cleared flag start the repeat timing afresh, so the longer first
    // delay applies again.
    keys.pressTime[key] = time;
    keys.repeating[key] = 0;
    // consoleKey goes out whether or not the console is shown. The other signals, and the mark in
    // newlyPressed, are held back while it is open.
    keys.consoleKey.emit(keys, key);
    if (!m_consoleShown) {
        keys.newlyPressed[key] = 1;
        keys.keyPressed.emit(keys, key);
        keys.keyTyped.emit(keys, key);
    }
}

void DirectInputInterface::keyRepeat(KeyState &keys, unsigned char key, std::uint32_t now)
{
    // keyHeld comes at every working poll while the key is down; the repeat timing below governs
    // consoleKey and keyTyped alone.
    if (!m_consoleShown)
        keys.keyHeld.emit(keys, key);
    // With a delay of 500 and an interval of 200, a key pressed at tick 1000 repeats at 1500, then
    // at 1700 and 1900, or at the first poll after each.
    const std::uint32_t wait = static_cast<std::uint32_t>(keys.repeating[key] ? m_params->keyRepeatInterval
                                                                               : m_params->keyRepeatDelay);
    if (tickDelta(now, keys.pressTime[key]) >= wait) {
        // Counting starts again from this poll, not from the moment the repeat fell due. A late
        // poll therefore gives one repeat and shifts the following ones, with no burst to catch
        // up.
        keys.pressTime[key] = now;
        keys.repeating[key] = 1;
        keys.consoleKey.emit(keys, key);
        if (!m_consoleShown)
            keys.keyTyped.emit(keys, key);
    }
}

void DirectInputInterface::pollKeyboard()
{
    const std::uint32_t now = getTickCount();
    // With an interval of 20, a call 15 ticks after the last working poll returns here and leaves
    // the state untouched.
    if (tickDelta(now, m_lastKeyboardPoll) < m_state.keyboardPollInterval)
        return;
    m_lastKeyboardPoll = now;
    if (!m_keyboard || !m_params)
        return;
    KeyState &keys = m_state.keyState;
    // The old state is needed to tell a new press from a held key, and keys.keys is overwritten
    // below.
    std::uint8_t before[256];
    std::memcpy(before, keys.keys, sizeof before);

    if (m_params->bufferedKeyboard) {
        DIDEVICEOBJECTDATA events[kKeyboardBufferSize];
        DWORD count = 0;
        // count is the room on the way in and the number of events on the way out, so it is set
        // before each read.
        const HRESULT hr = readWithReacquire(*m_keyboard, [&] {
            count = kKeyboardBufferSize;
            return m_keyboard->GetDeviceData(events, count);
        });
        // With no events the poll still goes on: newlyPressed is cleared, and keys that were down
        // keep repeating.
        if (!diSucceeded(hr))
            count = 0;
        // Listeners that ask which keys went down in this poll hear only the
        // presses read so far, never those of the previous poll.
        std::memset(keys.newlyPressed, 0, sizeof keys.newlyPressed);
        // Events are worked off in order, and keys.keys is updated one event at a time. A listener
        // thus sees the keyboard as it stood at that event.
        for (DWORD i = 0; i < count; ++i) {
            const unsigned char key = static_cast<unsigned char>(events[i].dwOfs & 0xFF);
            keys.keys[key] = static_cast<std::uint8_t>(events[i].dwData & 0xFF);
            if (keys.keys[key] != 0)
                keyPressedEvent(keys, key, events[i].dwTimeStamp);
            else if (!m_consoleShown)
                keys.keyReleased.emit(keys, key);
        }
        // Here the marks are settled by comparing the states before and after the poll. A key
        // pressed and released within one poll has sent both signals, but ends up not marked as
        // newly pressed.
        for (int k = 0; k < 256; ++k)
            keys.newlyPressed[k] = (!isDownByte(before[k]) && isDownByte(keys.keys[k])) ? 1 : 0;
        // Every key's new state is known before the first repeat is heard.
        for (int k = 0; k < 256; ++k)
            if (isDownByte(keys.keys[k]))
                keyRepeat(keys, static_cast<unsigned char>(k), now);
        return;
    }

    // Read into a local array first, so a failed read leaves the key state as it was.
    std::uint8_t current[256];
    const HRESULT hr = readWithReacquire(*m_keyboard, [&] { return m_keyboard->GetDeviceState(256, current); });
    if (!diSucceeded(hr))
        return;
    std::memcpy(keys.keys, current, sizeof current);
    // The whole new state, pressed keys included, is in place before the
    // first signal of this poll.
    for (int k = 0; k < 256; ++k)
        keys.newlyPressed[k] = (!isDownByte(before[k]) && isDownByte(keys.keys[k])) ? 1 : 0;
    // For one key the order is release, press, hold. A new press also gets keyHeld in the same
    // poll; its press time is now, so with a delay above 0 the repeat does not fire yet.
    for (int k = 0; k < 256; ++k) {
        const unsigned char key = static_cast<unsigned char>(k);
        const bool wasDown = isDownByte(before[key]);
        const bool down = isDownByte(keys.keys[key]);
        if (wasDown && !down && !m_consoleShown)
            keys.keyReleased.emit(keys, key);
        if (keys.newlyPressed[key])
            keyPressedEvent(keys, key, now);
        if (down)
            keyRepeat(keys, key, now);
    }
}

// ---- mouse ----

int DirectInputInterface::logicalButton(int button) const
{
    // Exchanges buttons 0 and 1 and leaves the others alone. The two device polls use it for the
    // button named in a signal; the message poll takes the button straight from the message.
    if (button < 2 && m_state.isMouseSwapped())
        return 1 - button;
    return button;
}

// One movement along X (axis 0) or Y (axis 1): position, clamp, signals.
void DirectInputInterface::mouseMoveAxis(MouseState &mouse, int axis, float delta, std::int32_t raw)
{
    // The last and raw values describe this one axis and are zeroed for the others, so a diagonal
    // move appears as two separate steps. The sums keep growing over the whole poll.
    const bool isX = axis == 0;
    mouse.raw.lX = isX ? raw : 0;
    mouse.raw.lY = isX ? 0 : raw;
    mouse.raw.lZ = 0;
    mouse.lastDx = isX ? delta : 0.0f;
    mouse.lastDy = isX ? 0.0f : delta;
    mouse.lastDz = 0.0f;
    if (isX) {
        mouse.sumDx += delta;
        // With a width of 800, a position of 790 and a delta of 25, x stops at 800 and relativeX
        // is 1, while unclampedX grows by the full 25.
        mouse.x = clampTo(mouse.x + delta, m_screenWidth);
        mouse.unclampedX += delta;
        mouse.relativeX = relative(mouse.x, m_screenWidth);
    } else {
        mouse.sumDy += delta;
        mouse.y = clampTo(mouse.y + delta, m_screenHeight);
        mouse.unclampedY += delta;
        mouse.relativeY = relative(mouse.y, m_screenHeight);
    }
    // The sign comes from raw, and from delta when raw is 0. That happens when a fraction was cut
    // off: a delta of 0.5 arrives with raw 0 and still counts as plus.
    const Vel3DAchse directed = isX ? (raw > 0 || (raw == 0 && delta > 0) ? ACHSE_X_PLUS : ACHSE_X_MINUS)
                                    : (raw > 0 || (raw == 0 && delta > 0) ? ACHSE_Y_PLUS : ACHSE_Y_MINUS);
    const Vel3DAchse any = isX ? ACHSE_X : ACHSE_Y;
    // The signal with the direction goes out first, then the one for the axis as a whole.
    mouse.moved.emit(mouse, directed);
    mouse.moved.emit(mouse, any);
}

void DirectInputInterface::pollMouseMessages(MouseState &mouse)
{
    // Cleared even when no message waits, so that the history entry of a quiet poll records no
    // movement.
    mouse.lastDx = mouse.lastDy = mouse.lastDz = 0;
    mouse.sumDx = mouse.sumDy = mouse.sumDz = 0;
    mouse.raw.lX = mouse.raw.lY = mouse.raw.lZ = 0;
    if (m_mouseMessages.empty())
        return;
    // Slots may post further messages; they wait for the next poll.
    std::deque<QueuedMessage> messages;
    messages.swap(m_mouseMessages);
    for (const QueuedMessage &m : messages) {
        // Movement is zeroed so that a button listener does not take the last move for part of the
        // click; the sums stay. kind is 0 for a press, 1 for a release and 2 for a double click.
        auto buttonEvent = [&](int button, std::uint8_t byte, int kind) {
            mouse.lastDx = mouse.lastDy = mouse.lastDz = 0;
            mouse.raw.lX = mouse.raw.lY = mouse.raw.lZ = 0;
            mouse.raw.rgbButtons[button] = byte;
            const Vel3DMouseButton b = static_cast<Vel3DMouseButton>(button);
            if (kind == 0)
                mouse.buttonDown.emit(mouse, b);
            else if (kind == 1)
                mouse.buttonUp.emit(mouse, b);
            else
                mouse.doubleClicked.emit(mouse, b);
        };
        // Messages carry positions, not distances, so the delta is the difference from the current
        // position. Sensitivity is not applied, and a coordinate that has not changed sends no
        // signal.
        auto moveTo = [&] {
            const float px = static_cast<float>(GET_X_LPARAM(m.lParam));
            const float py = static_cast<float>(GET_Y_LPARAM(m.lParam));
            if (px != mouse.x) {
                const float dx = px - mouse.x;
                mouseMoveAxis(mouse, 0, dx, static_cast<std::int32_t>(dx));
            }
            if (py != mouse.y) {
                const float dy = py - mouse.y;
                mouseMoveAxis(mouse, 1, dy, static_cast<std::int32_t>(dy));
            }
        };
        // A press or release lands where the pointer is: when no move
        // message brought the mouse there (the pointer rested where the
        // window opened, or the mouse was centred after it moved), the
        // button's own point moves it first.
        if (m.message != WM_MOUSEWHEEL)
            moveTo();
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: break;
        // The wheel leaves the position alone, because Windows gives this message's point in
        // screen coordinates.
        case WM_MOUSEWHEEL: {
            const int d = GET_WHEEL_DELTA_WPARAM(m.wParam);
            if (d == 0)
                break;
            mouse.raw.lZ = d;
            mouse.raw.lX = mouse.raw.lY = 0;
            mouse.lastDx = mouse.lastDy = 0;
            // Two steps of 120 in one poll leave lastDz at 120 and sumDz at 240. The signals are
            // ACHSE_W_PLUS and then ACHSE_W, each time.
            mouse.lastDz = static_cast<float>(d);
            mouse.sumDz += static_cast<float>(d);
            mouse.moved.emit(mouse, d > 0 ? ACHSE_W_PLUS : ACHSE_W_MINUS);
            mouse.moved.emit(mouse, ACHSE_W);
            break;
        }
        case WM_LBUTTONDOWN: buttonEvent(0, 0x80, 0); break;
        case WM_RBUTTONDOWN: buttonEvent(1, 0x80, 0); break;
        case WM_MBUTTONDOWN: buttonEvent(2, 0x80, 0); break;
        case WM_LBUTTONUP: buttonEvent(0, 0, 1); break;
        case WM_RBUTTONUP: buttonEvent(1, 0, 1); break;
        case WM_MBUTTONUP: buttonEvent(2, 0, 1); break;
        // Double clicks are in the queue only with scanDoubleClicks set. The button is stored as
        // down, but doubleClicked takes the place of buttonDown.
        case WM_LBUTTONDBLCLK: buttonEvent(0, 0x80, 2); break;
        case WM_RBUTTONDBLCLK: buttonEvent(1, 0x80, 2); break;
        case WM_MBUTTONDBLCLK: buttonEvent(2, 0x80, 2); break;
        default: break;
        }
    }
}

void DirectInputInterface::pollMouseBuffered(MouseState &mouse)
{
    // The sums must start at 0, since every event below adds to them.
    mouse.lastDx = mouse.lastDy = mouse.lastDz = 0;
    mouse.sumDx = mouse.sumDy = mouse.sumDz = 0;
    mouse.raw.lX = mouse.raw.lY = mouse.raw.lZ = 0;
    std::vector<DIDEVICEOBJECTDATA> events(kMouseBufferSize);
    DWORD count = 0;
    const HRESULT hr = readWithReacquire(*m_mouse, [&] {
        count = kMouseBufferSize;
        return m_mouse->GetDeviceData(events.data(), count);
    });
    // A failed read counts as no events, but hr is kept: the test after the loop uses it to tell a
    // failure from a quiet poll.
    if (!diSucceeded(hr))
        count = 0;
    const float sensitivity = m_state.effectiveSensitivity;
    for (DWORD i = 0; i < count; ++i) {
        const DIDEVICEOBJECTDATA &e = events[i];
        const std::int32_t value = static_cast<std::int32_t>(e.dwData);
        if (e.dwOfs == DIMOFS_X || e.dwOfs == DIMOFS_Y) {
            // The position moves by the scaled value and raw keeps the device's own count: 10 at a
            // sensitivity of 1.5 moves the mouse by 15 with raw 10. The wheel is not scaled.
            mouseMoveAxis(mouse, e.dwOfs == DIMOFS_X ? 0 : 1, static_cast<float>(value) * sensitivity, value);
        } else if (e.dwOfs == DIMOFS_Z) {
            mouse.raw.lZ = value;
            mouse.raw.lX = mouse.raw.lY = 0;
            mouse.lastDx = mouse.lastDy = 0;
            mouse.lastDz = static_cast<float>(value);
            mouse.sumDz += static_cast<float>(value);
            mouse.moved.emit(mouse, value > 0 ? ACHSE_W_PLUS : ACHSE_W_MINUS);
            mouse.moved.emit(mouse, ACHSE_W);
        } else if (e.dwOfs >= DIMOFS_BUTTON0 && e.dwOfs < DIMOFS_BUTTON0 + 8) {
            // The byte is stored under the physical button and the signal names the logical one.
            // With swapped buttons, index 0 is reported as button 1.
            const int index = static_cast<int>(e.dwOfs - DIMOFS_BUTTON0);
            mouse.raw.rgbButtons[index] = static_cast<std::uint8_t>(e.dwData & 0xFF);
            const Vel3DMouseButton b = static_cast<Vel3DMouseButton>(logicalButton(index));
            if (isDownByte(mouse.raw.rgbButtons[index]))
                mouse.buttonDown.emit(mouse, b);
            else
                mouse.buttonUp.emit(mouse, b);
        }
    }
    // A quiet poll ends here with the movement at zero. After events, or a failed buffered read,
    // the full device state is fetched as well.
    if (diSucceeded(hr) && count == 0)
        return;
    DIMOUSESTATE2 state;
    const HRESULT read =
        readWithReacquire(*m_mouse, [&] { return m_mouse->GetDeviceState(sizeof state, &state); });
    if (!diSucceeded(read))
        return;
    // Replaces the raw state and the last values, without signals. The sums and the position stay
    // as the events left them.
    mouse.raw = state;
    mouse.lastDx = static_cast<float>(state.lX) * sensitivity;
    mouse.lastDy = static_cast<float>(state.lY) * sensitivity;
    mouse.lastDz = static_cast<float>(state.lZ);
}

void DirectInputInterface::pollMouseImmediate(MouseState &mouse)
{
    // The old button bytes are needed below to find presses and releases, and raw is overwritten
    // before that.
    const DIMOUSESTATE2 before = mouse.raw;
    DIMOUSESTATE2 state;
    const HRESULT hr = readWithReacquire(*m_mouse, [&] { return m_mouse->GetDeviceState(sizeof state, &state); });
    if (!diSucceeded(hr))
        return;
    mouse.raw = state;
    const float sensitivity = m_state.effectiveSensitivity;
    const float dx = static_cast<float>(state.lX) * sensitivity;
    const float dy = static_cast<float>(state.lY) * sensitivity;
    const float dz = static_cast<float>(state.lZ);
    // There is one reading per poll here, so the last values and the sums are the same.
    mouse.lastDx = mouse.sumDx = dx;
    mouse.lastDy = mouse.sumDy = dy;
    mouse.lastDz = mouse.sumDz = dz;
    // Both axes are in place before the first signal, whereas mouseMoveAxis updates and signals
    // one axis at a time.
    mouse.x = clampTo(mouse.x + dx, m_screenWidth);
    mouse.y = clampTo(mouse.y + dy, m_screenHeight);
    mouse.unclampedX += dx;
    mouse.unclampedY += dy;
    mouse.relativeX = relative(mouse.x, m_screenWidth);
    mouse.relativeY = relative(mouse.y, m_screenHeight);
    const std::int32_t values[3] = {state.lX, state.lY, state.lZ};
    // Relies on the enumeration holding minus, plus and the whole axis in consecutive places. An
    // lX of -5 sends ACHSE_X_MINUS and then the value two places on; an axis at 0 sends nothing.
    const Vel3DAchse first[3] = {ACHSE_X_MINUS, ACHSE_Y_MINUS, ACHSE_W_MINUS};
    for (int a = 0; a < 3; ++a) {
        const int base = first[a];
        if (values[a] < 0)
            mouse.moved.emit(mouse, static_cast<Vel3DAchse>(base));
        if (values[a] > 0)
            mouse.moved.emit(mouse, static_cast<Vel3DAchse>(base + 1));
        if (values[a] != 0)
            mouse.moved.emit(mouse, static_cast<Vel3DAchse>(base + 2));
    }
    // Old and new state are compared by physical index, and logicalButton is applied just for the
    // signal. A button that stays down sends nothing.
    for (int i = 0; i < 8; ++i) {
        const bool down = isDownByte(state.rgbButtons[i]);
        const bool wasDown = isDownByte(before.rgbButtons[i]);
        const Vel3DMouseButton b = static_cast<Vel3DMouseButton>(logicalButton(i));
        if (down && !wasDown)
            mouse.buttonDown.emit(mouse, b);
        else if (!down && wasDown)
            mouse.buttonUp.emit(mouse, b);
    }
}

void DirectInputInterface::appendMouseHistory(MouseState &mouse)
{
    // Adds one entry per working poll and drops those older than historyWindow. With a window of
    // 100, an entry exactly 100 ticks old stays and one of 101 goes. The new entry has age 0, so
    // it is not dropped.
    MouseHistoryEntry entry;
    entry.tick = getTickCount();
    entry.sumDx = mouse.sumDx;
    entry.sumDy = mouse.sumDy;
    entry.sumDz = mouse.sumDz;
    mouse.history.push_back(entry);
    while (!mouse.history.empty() && tickDelta(entry.tick, mouse.history.front().tick) > mouse.historyWindow)
        mouse.history.pop_front();
}

void DirectInputInterface::pollMouse()
{
    const std::uint32_t now = getTickCount();
    if (tickDelta(now, m_lastMousePoll) < m_state.mousePollInterval)
        return;
    // The clock moves on even when there are no settings yet, so the next attempt waits a full
    // interval.
    m_lastMousePoll = now;
    if (!m_params)
        return;
    MouseState &mouse = m_state.mouseState;
    // Window messages take precedence over the buffered flag, as init creates no mouse device in
    // that mode.
    if (m_params->useWinapi)
        pollMouseMessages(mouse);
    else if (m_mouse && m_params->bufferedMouse)
        pollMouseBuffered(mouse);
    else if (m_mouse)
        pollMouseImmediate(mouse);
    appendMouseHistory(mouse);
}

// ---- joysticks ----

void DirectInputInterface::pollJoysticks()
{
    // Opening clears the pending flag, so this happens once after an init. There is no interval
    // check here: the controllers are read at each call.
    if (m_controllersPending && m_controllersWanted)
        openControllers();
    // Devices and states are paired by index, and the smaller count keeps the loop inside both
    // lists.
    const std::size_t count = std::min(m_joysticks.size(), m_state.joystickStates.size());
    for (std::size_t i = 0; i < count; ++i) {
        JoystickState &js = m_state.joystickStates[i];
        // When the read fails, js.state stays equal to this copy. No press or release is then
        // found, but buttons held and axes off zero are still signalled.
        const DIJOYSTATE2 before = js.state;
        if (DirectInputDevice *device = m_joysticks[i].device.get()) {
            DIJOYSTATE2 state;
            if (diSucceeded(readWithReacquire(*device, [&] { return device->GetDeviceState(sizeof state, &state); })))
                js.state = state;
        }
        if (!js.present)
            continue;
        // A new press sends buttonPressed and then buttonHeld in the same poll. The console flag
        // has no influence on controllers.
        for (int b = 0; b < 128; ++b) {
            const bool down = isDownByte(js.state.rgbButtons[b]);
            const bool wasDown = isDownByte(before.rgbButtons[b]);
            if (wasDown && !down)
                js.buttonReleased.emit(js, b);
            if (!wasDown && down)
                js.buttonPressed.emit(js, b);
            if (down)
                js.buttonHeld.emit(js, b);
        }
        const std::int32_t axes[6] = {js.state.lX, js.state.lY, js.state.lZ, js.state.lRx, js.state.lRy, js.state.lRz};
        for (int a = 0; a < 6; ++a) {
            // Each axis takes three consecutive values of the enumeration: minus, plus, whole
            // axis. For lY the base is 3, so a reading of 250 sends 4 and then 5. This repeats at
            // every poll while the axis is off zero.
            const int base = a * 3;
            if (axes[a] < 0)
                js.axisMoved.emit(js, static_cast<Vel3DAchse>(base));
            if (axes[a] > 0)
                js.axisMoved.emit(js, static_cast<Vel3DAchse>(base + 1));
            if (axes[a] != 0)
                js.axisMoved.emit(js, static_cast<Vel3DAchse>(base + 2));
        }
    }
}

} // namespace Vel3D
