// What the widget tests share: widgets read through the window factory into
// the GUI system, and scripted mouse input through the system's handlers.
#pragma once

#include "GUIFixture.h"

#include <string>

namespace guitest {

class GUIWidgetTest : public GUISystemFixture {
protected:
    static GUISystem &gui() { return GUISystem::getInstance(); }

    // Loads a GUI file's text; the named window (top level or below) must exist.
    template <class T>
    static T &load(const std::wstring &file, const wchar_t *name)
    {
        gui().loadGuiFile(parse(file));
        T *window = dynamic_cast<T *>(gui().findWindow(name));
        EXPECT_NE(window, nullptr) << "no window of that kind";
        return *window;
    }

    void at(float x, float y, bool leftDown)
    {
        mouse.x = x;
        mouse.y = y;
        mouse.raw.rgbButtons[0] = leftDown ? 0x80 : 0;
    }
    void press(float x, float y)
    {
        at(x, y, true);
        gui().onMouseButtonDown(mouse, VMB_LEFT);
    }
    void release(float x, float y)
    {
        at(x, y, false);
        gui().onMouseButtonUp(mouse, VMB_LEFT);
    }
    void move(float x, float y, bool leftDown)
    {
        at(x, y, leftDown);
        gui().onMouseMove(mouse, ACHSE_X);
    }
    void click(float x, float y)
    {
        move(x, y, false);
        press(x, y);
        gui().update(0.1);
        release(x, y);
    }
    void drag(float fromX, float fromY, float toX, float toY)
    {
        move(fromX, fromY, false);
        press(fromX, fromY);
        move(toX, toY, true);
        release(toX, toY);
    }
    void wheel(float x, float y, Vel3DAchse axis)
    {
        move(x, y, false);
        gui().onMouseMove(mouse, axis);
    }

    MouseState mouse;
};

} // namespace guitest
