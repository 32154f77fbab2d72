#include "MouseBridge.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/InputState.h"
#include "engine/gui/GUISystem.h"
#include "platform/TickSource.h"
#include "platform/Window.h"

namespace guiview {

namespace {

// The platform's numbering: 0 left, 1 right, 2 middle.
int buttonIndex(MouseBridge::Button button)
{
    switch (button) {
    case MouseBridge::Button::Right: return 1;
    case MouseBridge::Button::Middle: return 2;
    default: return 0;
    }
}

} // namespace

using Vel3D::DirectInputInterface;
using Vel3D::GUISystem;

MouseBridge::MouseBridge(platform::HWND window, platform::FakeTickSource *clock, int pollInterval)
    : m_window(window), m_clock(clock), m_pollInterval(pollInterval)
{
    Vel3D::MouseState &mouse = DirectInputInterface::getInputState().mouseState;
    GUISystem &gui = GUISystem::getInstance();
    mouse.buttonDown.connect(&gui, &GUISystem::onMouseButtonDown);
    mouse.buttonUp.connect(&gui, &GUISystem::onMouseButtonUp);
    mouse.moved.connect(&gui, &GUISystem::onMouseMove);
}

MouseBridge::~MouseBridge() = default;

void MouseBridge::pump()
{
    platform::MSG msg;
    while (platform::peekMessage(msg, true)) {
        if (msg.message == platform::WM_QUIT) {
            m_quit = true;
            continue;
        }
        platform::dispatchMessage(msg);
    }
    if (m_clock)
        m_clock->advance(static_cast<std::uint32_t>(m_pollInterval));
    DirectInputInterface::getInstance().poll();
}

void MouseBridge::move(int x, int y)
{
    m_x = x;
    m_y = y;
    platform::pushMouseMotion(m_window, x, y);
    pump();
}

void MouseBridge::press(Button button)
{
    platform::pushMouseButton(m_window, buttonIndex(button), true, m_x, m_y);
    pump();
}

void MouseBridge::release(Button button)
{
    platform::pushMouseButton(m_window, buttonIndex(button), false, m_x, m_y);
    pump();
}

void MouseBridge::wheel(int steps)
{
    platform::pushMouseWheel(m_window, steps);
    pump();
}

bool parseButton(const std::string &word, MouseBridge::Button &out)
{
    if (word == "left")
        out = MouseBridge::Button::Left;
    else if (word == "right")
        out = MouseBridge::Button::Right;
    else if (word == "middle")
        out = MouseBridge::Button::Middle;
    else
        return false;
    return true;
}

} // namespace guiview
