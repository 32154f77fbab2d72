/*
 * Feeds made-up pointer, wheel and key input to the GUI through the platform's event queue. The
 * input methods queue an event for the window and then call deliver(), which dispatches the queue,
 * moves the fake clock on and polls the input interface; the mouse signals connected in the
 * constructor carry the outcome to GUISystem. Button events take their position from the last
 * move(). Host and sink are single slots that the destructor sets to null, so two bridges must not
 * overlap.
 */
#include "MouseBridge.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "platform/base/TickSource.h"
#include "platform/input/DirectInput.h"
#include "platform/window/Window.h"

#include <cmath>

namespace guiview {

using namespace Vel3D;

MouseBridge::MouseBridge(AppWindow &window, platform::FakeTickSource *clock)
    : m_window(window), m_clock(clock), m_params(&window)
{
    m_params.useWinapi = true;
    m_params.bufferedMouse = true;
    m_params.bufferedKeyboard = true;
    m_params.mousePollInterval = static_cast<std::int32_t>(kPollInterval);
    m_params.keyboardPollInterval = static_cast<std::int32_t>(kPollInterval);
    m_params.swapMouse = 0;
    // An earlier instance has to go before the host and sink are set, so that the interface
    // fetched below starts out with this bridge in place and an empty queue.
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

MouseBridge::~MouseBridge()
{
    DirectInputInterface::destroyInstance();
    DirectInputInterface::setHost(nullptr);
    setWindowMessageSink(nullptr);
    platform::clearMessageQueue();
}

void MouseBridge::getScreenSize(std::uint32_t &width, std::uint32_t &height) const
{
    const D3DInterface &device = D3DInterface::getInstance();
    width = static_cast<std::uint32_t>(device.getScreenWidth());
    height = static_cast<std::uint32_t>(device.getScreenHeight());
}

void MouseBridge::onWindowMessage(HWND &hwnd, UINT &message, WPARAM &wParam, LPARAM &lParam)
{
    DirectInputInterface::getInstance().onWindowMessage(hwnd, message, wParam, lParam);
}

void MouseBridge::deliver(std::uint32_t ticks)
{
    platform::MSG message;
    while (platform::peekMessage(message, true)) {
        // WM_QUIT is recorded instead of dispatched, and the loop goes on draining. This happens
        // before the m_ready check, so a quit is noticed even when input could not start.
        if (message.message == platform::WM_QUIT) {
            m_quit = true;
            continue;
        }
        platform::dispatchMessage(message);
    }
    if (!m_ready)
        return;
    // An advance below the poll interval is raised to it: 5 ticks become 10.
    if (m_clock)
        m_clock->advance(ticks < kPollInterval ? kPollInterval : ticks);
    DirectInputInterface::getInstance().poll();
}

void MouseBridge::move(int x, int y)
{
    if (!m_ready)
        return;
    m_x = x;
    m_y = y;
    platform::pushMouseMotion(m_window.getHandle(), x, y);
    deliver();
}

void MouseBridge::press(Vel3DMouseButton button)
{
    if (!m_ready)
        return;
    platform::pushMouseButton(m_window.getHandle(), static_cast<int>(button), true, m_x, m_y);
    deliver();
}

void MouseBridge::release(Vel3DMouseButton button)
{
    if (!m_ready)
        return;
    platform::pushMouseButton(m_window.getHandle(), static_cast<int>(button), false, m_x, m_y);
    deliver();
}

void MouseBridge::click(int x, int y, Vel3DMouseButton button)
{
    // Each of the three calls delivers by itself, so the move has been polled before the press is
    // queued. On the fake clock a click takes 30 ticks.
    move(x, y);
    press(button);
    release(button);
}

void MouseBridge::wheel(int steps)
{
    if (!m_ready)
        return;
    platform::pushMouseWheel(m_window.getHandle(), steps);
    deliver();
}

bool MouseBridge::key(unsigned char code, bool down)
{
    if (!m_ready)
        return false;
    const int scancode = platform::sdlScancodeFromDik(code);
    if (scancode == 0 || !platform::pushKey(m_window.getHandle(), scancode, down))
        return false;
    deliver();
    return true;
}

void MouseBridge::wait(double seconds)
{
    // The negated comparison turns away NaN along with zero and negative values, so the step count
    // below is at least 1 and can be divided by.
    if (!m_ready || !(seconds > 0.0))
        return;
    // 0.03 s gives ceil(1.5) = 2 steps of 0.015 s, each moving the clock by 15 ticks.
    const int steps = static_cast<int>(std::ceil(seconds / kStep));
    const double step = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        GUISystem::getInstance().update(step);
        deliver(static_cast<std::uint32_t>(std::lround(step * 1000.0)));
    }
}

} // namespace guiview
