// The input interface: singleton, device set-up and the window-message queue.
// The polls are in InputPolling.cpp.
#include "engine/core/input/DirectInputInterface.h"

#include "engine/core/app/AppWindow.h"
#include "platform/base/TickSource.h"
#include "platform/window/Shell.h"

namespace Vel3D {

using namespace platform;

namespace {

// The slot is a function-local static, so it exists from its first use, whatever the order in
// which other statics are built.
std::unique_ptr<DirectInputInterface> &directInputInterfaceSlot()
{
    static std::unique_ptr<DirectInputInterface> instance;
    return instance;
}

// The host is kept outside the instance: it can be set before the first getInstance and outlasts
// destroyInstance.
InputHost *&hostSlot()
{
    static InputHost *host = nullptr;
    return host;
}

// Kept outside the instance like the host. An empty function makes init fall back to
// DirectInput8Create.
DirectInputInterface::BackendFactory &factorySlot()
{
    static DirectInputInterface::BackendFactory factory;
    return factory;
}

// What the queue keeps at most while nobody polls the mouse.
constexpr std::size_t kMaxQueuedMessages = 4096;

// Names the messages that are queued unchanged. The double clicks are left out on purpose, because
// onWindowMessage first decides by scanDoubleClicks what becomes of them.
bool isMouseMessage(UINT message)
{
    switch (message) {
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return true;
    default: return false;
    }
}

} // namespace

// Builds the instance at the first call. A reference obtained here dangles once destroyInstance
// has run, so it should not be kept across that call.
DirectInputInterface &DirectInputInterface::getInstance()
{
    std::unique_ptr<DirectInputInterface> &slot = directInputInterfaceSlot();
    if (!slot)
        slot.reset(new DirectInputInterface());
    return *slot;
}

void DirectInputInterface::destroyInstance() { directInputInterfaceSlot().reset(); }

void DirectInputInterface::setHost(InputHost *host) { hostSlot() = host; }

void DirectInputInterface::setBackendFactory(BackendFactory factory) { factorySlot() = std::move(factory); }

// Both poll clocks start at the present tick, so the first mouse or keyboard poll does its work
// once a full interval has passed since construction.
DirectInputInterface::DirectInputInterface()
{
    const std::uint32_t now = getTickCount();
    m_lastMousePoll = now;
    m_lastKeyboardPoll = now;
}

DirectInputInterface::~DirectInputInterface() { releaseDevices(); }

// Devices are created through m_directInput, so without it there is nothing to release. Each
// device is unacquired before it is destroyed, and the object that made them goes last.
void DirectInputInterface::releaseDevices()
{
    if (!m_directInput)
        return;
    if (m_keyboard)
        m_keyboard->Unacquire();
    if (m_mouse)
        m_mouse->Unacquire();
    for (Joystick &j : m_joysticks)
        if (j.device)
            j.device->Unacquire();
    m_keyboard.reset();
    m_mouse.reset();
    m_joysticks.clear();
    m_directInput.reset();
}

// A host has precedence over the settings' window. With neither, the last known size stays.
void DirectInputInterface::readScreenSize()
{
    if (InputHost *host = hostSlot()) {
        host->getScreenSize(m_screenWidth, m_screenHeight);
        return;
    }
    if (m_params && m_params->appWindow) {
        // The size is cut off at 0 before the cast, since a negative number would turn into a huge
        // unsigned one: -1 would give 4294967295.
        m_screenWidth = static_cast<std::uint32_t>(std::max(0, m_params->appWindow->getWidth()));
        m_screenHeight = static_cast<std::uint32_t>(std::max(0, m_params->appWindow->getHeight()));
    }
}

// Settings reach the state and its listeners before a device is touched, so they hold even when
// false is returned for a device. A null argument changes nothing. A further call releases the old
// devices and builds new ones.
bool DirectInputInterface::init(DInputInitParams *params)
{
    if (!params)
        return false;
    m_params = params;
    InputState &s = m_state;
    s.setSwapMouse(params->swapMouse);

    s.keyRepeatDelay = static_cast<std::uint32_t>(params->keyRepeatDelay);
    s.keyRepeatInterval = static_cast<std::uint32_t>(params->keyRepeatInterval);
    const unsigned long delay = s.keyRepeatDelay, interval = s.keyRepeatInterval;
    s.keyRepeatChanged.emit(delay, interval);
    s.keyboardPollInterval = static_cast<std::uint32_t>(params->keyboardPollInterval);
    const unsigned long keyboardInterval = s.keyboardPollInterval;
    s.keyboardPollIntervalChanged.emit(keyboardInterval);
    s.mousePollInterval = static_cast<std::uint32_t>(params->mousePollInterval);
    const unsigned long mouseInterval = s.mousePollInterval;
    s.mousePollIntervalChanged.emit(mouseInterval);
    s.mouseSensitivity = params->mouseSensitivity;
    // The polls of the mouse device scale by this product, so it must be formed again whenever one
    // of its two factors changes.
    s.effectiveSensitivity = s.sensitivityBase * s.mouseSensitivity;
    s.sensitivityChanged.emit(s.mouseSensitivity);

    // The console flag is fetched here because consoleToggled reports later changes, not the
    // present state.
    if (InputHost *host = hostSlot()) {
        host->connectInput(*this);
        m_consoleShown = host->isConsoleVisible();
    }
    s.keyState.consoleShown = m_consoleShown;
    readScreenSize();

    // Devices, names and states of controllers are dropped together, because the joystick poll
    // pairs devices and states by index. Pending stays false until the set-up has succeeded.
    releaseDevices();
    m_controllersPending = false;
    m_joystickNames.clear();
    s.joystickStates.clear();
    const HRESULT created = factorySlot() ? factorySlot()(m_directInput) : DirectInput8Create(m_directInput);
    if (!diSucceeded(created) || !m_directInput)
        return false;
    HWND window = params->appWindow ? params->appWindow->getHandle() : nullptr;

    // DISCL_FOREGROUND means the device is lost when the window goes to the background, which is
    // why the polls read through readWithReacquire.
    if (!diSucceeded(m_directInput->CreateKeyboard(m_keyboard)) || !m_keyboard ||
        !diSucceeded(m_keyboard->SetDataFormat(DeviceFormat::Keyboard)) ||
        !diSucceeded(m_keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        return false;
    // The buffer size has to be set before Acquire, as DirectInput refuses it on an acquired
    // device. Clearing the flag sends the keyboard poll down its immediate path.
    if (params->bufferedKeyboard && !diSucceeded(m_keyboard->SetBufferSize(kKeyboardBufferSize)))
        params->bufferedKeyboard = false;
    // The result is not checked: when this fails, the first failing read tries to acquire again.
    // The mouse below is left to that path altogether.
    m_keyboard->Acquire();

    if (!params->useWinapi) {
        if (!diSucceeded(m_directInput->CreateMouse(m_mouse)) || !m_mouse ||
            !diSucceeded(m_mouse->SetDataFormat(DeviceFormat::Mouse2)) ||
            !diSucceeded(m_mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
            return false;
        if (params->bufferedMouse && !diSucceeded(m_mouse->SetBufferSize(kMouseBufferSize)))
            params->bufferedMouse = false;
    }

    // The controllers wait until something wants them (see the header).
    m_controllersPending = true;
    return true;
}

// Pending is cleared first, so a failing enumeration is not repeated at every poll but waits for
// the next init.
void DirectInputInterface::openControllers()
{
    m_controllersPending = false;
    std::vector<DirectInputJoystickInfo> found;
    if (!m_directInput || !diSucceeded(m_directInput->EnumJoysticks(found)))
        return;
    // A controller gets its state in setUpJoystick and its device and name here, both only on
    // success. That keeps the three lists equal in length and order.
    for (const DirectInputJoystickInfo &info : found) {
        Joystick j;
        j.instance = info.instance;
        if (!diSucceeded(m_directInput->CreateJoystick(info.instance, j.device)) || !j.device ||
            !setUpJoystick(j, info.productName))
            continue;
        m_joysticks.push_back(std::move(j));
        m_joystickNames.push_back(info.productName);
    }
}

// m_params is set by now, because controllers are opened only after a successful init. The state
// is appended as the last step, so a refused device leaves no entry behind.
bool DirectInputInterface::setUpJoystick(Joystick &joystick, const std::wstring &name)
{
    HWND window = m_params->appWindow ? m_params->appWindow->getHandle() : nullptr;
    DirectInputDevice &d = *joystick.device;
    if (!diSucceeded(d.SetDataFormat(DeviceFormat::Joystick2)) ||
        !diSucceeded(d.SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
        return false;
    // A refused range only ends the set-up of the axes.
    d.SetAxisRange(-1000, 1000);
    JoystickState state;
    // Attachment is asked for once, here. A controller that is not attached keeps its place in the
    // lists, but the poll sends no signals for it.
    state.present = m_directInput->GetDeviceStatus(joystick.instance) != DI_NOTATTACHED;
    state.name = name;
    m_state.joystickStates.push_back(state);
    return true;
}

// The flag is kept twice: the polls test m_consoleShown, while listeners that receive the key
// state find the copy in it.
void DirectInputInterface::onConsoleShown(const bool &shown)
{
    m_consoleShown = shown;
    m_state.keyState.consoleShown = shown;
}

// A reset can bring another display mode, and the mouse position is clamped to this size.
void DirectInputInterface::onDeviceReset() { readScreenSize(); }

void DirectInputInterface::centreMouse()
{
    if (!m_params)
        return;
    // The middle of the picture the mouse moves over, whose pixels its
    // positions count; the window's size only while no picture is known
    // (a window larger than the mode asked for shows the picture scaled).
    float width = static_cast<float>(m_screenWidth), height = static_cast<float>(m_screenHeight);
    if (m_params->appWindow && (m_screenWidth == 0 || m_screenHeight == 0)) {
        width = static_cast<float>(m_params->appWindow->getWidth());
        height = static_cast<float>(m_params->appWindow->getHeight());
    }
    // The clamped and unclamped positions start out equal. A picture of 800 by 600 gives 400 and
    // 300.
    MouseState &m = m_state.mouseState;
    m.x = m.unclampedX = width * 0.5f;
    m.y = m.unclampedY = height * 0.5f;
    m.relativeX = m.relativeY = 0.5f;
}

// Does nothing unless the mouse is read from window messages; otherwise the queue would fill with
// nobody to empty it.
void DirectInputInterface::onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam)
{
    if (!m_params || !m_params->useWinapi)
        return;
    // showCursor works on a counter, and the arrow is visible while it is 0 or more, hence the
    // loops. m_systemCursorShown lets them run only when the pointer crosses between client area
    // and frame, not at every move.
    if (message == WM_MOUSEMOVE && m_systemCursorShown) {
        // With the hardware cursor the system arrow stays (SDL's default
        // cursor is the arrow); otherwise the cursor goes.
        if (!m_params->useHardwareCursor)
            while (showCursor(false) >= 0) {
            }
        m_systemCursorShown = false;
    } else if (message == WM_NCMOUSEMOVE && !m_systemCursorShown) {
        if (!m_params->useHardwareCursor)
            while (showCursor(true) < 0) {
            }
        m_systemCursorShown = true;
    }

    // When the queue is full the oldest message gives way, so the latest input survives.
    auto queue = [this, hwnd, wParam, lParam](UINT msg) {
        if (m_mouseMessages.size() >= kMaxQueuedMessages)
            m_mouseMessages.pop_front();
        m_mouseMessages.push_back(QueuedMessage{hwnd, msg, wParam, lParam});
    };
    if (isMouseMessage(message)) {
        queue(message);
        return;
    }
    // Windows sends a double click in place of the second press. Without scanDoubleClicks it is
    // queued as a release and a press at the same point, so listeners still hear that second
    // press. Messages of other kinds end at the default case.
    UINT up = 0, down = 0;
    switch (message) {
    case WM_LBUTTONDBLCLK: up = WM_LBUTTONUP; down = WM_LBUTTONDOWN; break;
    case WM_RBUTTONDBLCLK: up = WM_RBUTTONUP; down = WM_RBUTTONDOWN; break;
    case WM_MBUTTONDBLCLK: up = WM_MBUTTONUP; down = WM_MBUTTONDOWN; break;
    default: return;
    }
    if (m_params->scanDoubleClicks) {
        queue(message);
    } else {
        queue(up);
        queue(down);
    }
}

} // namespace Vel3D
