/*
 * Plays mouse input into the GUI by way of window messages: an action pushes a message for the
 * window, then deliver() empties the queue, moves the fake clock on and polls the input singleton.
 * Dispatched messages come back through onWindowMessage(), which hands them to that singleton,
 * whose mouse signals are connected to the GUI system's handlers. The object is host and message
 * sink while it lives; both are global settings, so two such objects would displace each other.
 * When init() fails, the actions do nothing.
 */
#include "support/ScriptedMouse.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/gui/GUISystem.h"
#include "platform/Window.h"

#include <cmath>

namespace testsupport {

using namespace Vel3D;

ScriptedMouse::ScriptedMouse(AppWindow &window, platform::FakeTickSource &clock)
    : m_window(window), m_clock(clock), m_params(&window)
{
    m_params.useWinapi = true;
    m_params.bufferedMouse = true;
    m_params.bufferedKeyboard = true;
    m_params.mousePollInterval = static_cast<std::int32_t>(kPollInterval);
    m_params.keyboardPollInterval = static_cast<std::int32_t>(kPollInterval);
    m_params.swapMouse = 0;
    // Input left from an earlier user is dropped first; host and sink are set and the queue is
    // emptied before init(), so no stale message reaches the new setup.
    DirectInputInterface::destroyInstance();
    DirectInputInterface::setHost(this);
    setWindowMessageSink(this);
    platform::clearMessageQueue();
    DirectInputInterface &input = DirectInputInterface::getInstance();
    m_ready = input.init(&m_params);
    if (!m_ready)
        return;
    MouseState &mouse = state();
    GUISystem &gui = GUISystem::getInstance();
    mouse.buttonDown.connect(&gui, &GUISystem::onMouseButtonDown);
    mouse.buttonUp.connect(&gui, &GUISystem::onMouseButtonUp);
    mouse.moved.connect(&gui, &GUISystem::onMouseMove);
}

ScriptedMouse::~ScriptedMouse()
{
    // The singleton goes while its host is still set; host and sink are withdrawn after it.
    DirectInputInterface::destroyInstance();
    DirectInputInterface::setHost(nullptr);
    setWindowMessageSink(nullptr);
    platform::clearMessageQueue();
}

void ScriptedMouse::getScreenSize(std::uint32_t &width, std::uint32_t &height) const
{
    const D3DInterface &device = D3DInterface::getInstance();
    width = static_cast<std::uint32_t>(device.getScreenWidth());
    height = static_cast<std::uint32_t>(device.getScreenHeight());
}

void ScriptedMouse::onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam)
{
    DirectInputInterface::getInstance().onWindowMessage(hwnd, message, wParam, lParam);
}

void ScriptedMouse::deliver(std::uint32_t ticks)
{
    platform::MSG message;
    while (platform::peekMessage(message, true))
        platform::dispatchMessage(message);
    // The clock moves on by at least one poll interval, the same one given to init(), before each
    // poll().
    m_clock.advance(ticks < kPollInterval ? kPollInterval : ticks);
    DirectInputInterface::getInstance().poll();
}

void ScriptedMouse::move(int x, int y)
{
    if (!m_ready)
        return;
    m_x = x;
    m_y = y;
    platform::pushMouseMotion(m_window.getHandle(), x, y);
    deliver();
}

void ScriptedMouse::press(Vel3DMouseButton button)
{
    if (!m_ready)
        return;
    platform::pushMouseButton(m_window.getHandle(), static_cast<int>(button), true, m_x, m_y);
    deliver();
}

void ScriptedMouse::release(Vel3DMouseButton button)
{
    if (!m_ready)
        return;
    platform::pushMouseButton(m_window.getHandle(), static_cast<int>(button), false, m_x, m_y);
    deliver();
}

void ScriptedMouse::click(int x, int y, Vel3DMouseButton button)
{
    move(x, y);
    press(button);
    release(button);
}

void ScriptedMouse::wheel(int steps)
{
    if (!m_ready)
        return;
    platform::pushMouseWheel(m_window.getHandle(), steps);
    deliver();
}

void ScriptedMouse::wait(double seconds)
{
    if (!m_ready || !(seconds > 0.0))
        return;
    // Rounding up gives at least one step and none longer than kStep: were kStep 0.02, 0.05 s
    // would become 3 steps of about 0.0167 s, each 17 ticks unless the poll interval is larger.
    const int steps = static_cast<int>(std::ceil(seconds / kStep));
    const double step = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        GUISystem::getInstance().update(step);
        deliver(static_cast<std::uint32_t>(std::lround(step * 1000.0)));
    }
}

} // namespace testsupport
