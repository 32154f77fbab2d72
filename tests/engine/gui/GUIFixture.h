// What the GUI tests share: property nodes from inline text, windows owned
// by a test, a listener for window signals, and a display of 1024 x 768
// answered by the device interface without a device.
#pragma once

#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "signals/sigslot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Vel3D {
inline void PrintTo(const FRect &r, std::ostream *os)
{
    *os << "(l " << r.left << ", t " << r.top << ", r " << r.right << ", b " << r.bottom << ")";
}
} // namespace Vel3D

namespace guitest {

using namespace Vel3D;

// The GUI files of the tests use the widgets: their kinds are registered
// once for the whole test program, before any test runs.
inline const bool widgetKindsRegistered = (registerGUIWidgets(), true);

// The element of the text (the test fails when it does not parse).
inline XMLNode parse(const std::wstring &text)
{
    XMLNode node;
    EXPECT_TRUE(parseXMLNode(node, text, XML_SOURCE_TEXT)) << "unreadable test node";
    return node;
}

// Releases the test's reference when it goes.
struct Release {
    void operator()(NamedObject *object) const
    {
        if (object)
            object->release();
    }
};
using WindowPtr = std::unique_ptr<GUIWindow, Release>;

inline WindowPtr makeWindow(const std::wstring &name) { return WindowPtr(new GUIWindow(name)); }

// Places the window at (x, y) with w x h pixels, as its loaded state.
inline void placeWindow(GUIWindow &window, float x, float y, float w, float h)
{
    GUIRect &rect = window.getRect();
    rect.pos.X_OFF = x;
    rect.pos.Y_OFF = y;
    rect.size.X_OFF = w;
    rect.size.Y_OFF = h;
    window.storeDefaultGoal();
    window.updateLayout();
}

// A window at (x, y) of w x h pixels, with that as its loaded state.
inline WindowPtr makeWindow(const std::wstring &name, float x, float y, float w, float h)
{
    WindowPtr window = makeWindow(name);
    placeWindow(*window, x, y, w, h);
    return window;
}

// A goal read from an ANIMATION_GOAL node's text.
inline std::unique_ptr<GUIAnimationsGoal> goalFrom(const std::wstring &text)
{
    return std::make_unique<GUIAnimationsGoal>(parse(text));
}

// Runs its actions on window signals.
class Listener : public sigslot::has_slots<> {
public:
    std::function<void(GUIWindow &)> onWindowAction;
    std::function<void(GUIWindow &, GUIAnimationsGoal &)> onGoalAction;
    std::function<void()> onPlainAction;
    int calls = 0;

    void onWindow(GUIWindow &w)
    {
        ++calls;
        if (onWindowAction)
            onWindowAction(w);
    }
    void onGoal(GUIWindow &w, GUIAnimationsGoal &goal)
    {
        ++calls;
        if (onGoalAction)
            onGoalAction(w, goal);
    }
    void onPlain()
    {
        ++calls;
        if (onPlainAction)
            onPlainAction();
    }
    void onDestroyed(NamedObject *) { ++calls; }
};

// The device interface answers a display of 1024 x 768 (no device is
// made); the engine's generator starts from its fixed values.
class GUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3DInterface::destroyInstance();
        screen.desiredMode.Width = 1024;
        screen.desiredMode.Height = 768;
        D3DInterface::getInstance().setInitParams(&screen);
        resetRandomGenerators();
    }
    void TearDown() override { D3DInterface::destroyInstance(); }

    D3DInitParams screen{nullptr};
};

// The same with an empty GUI system for each test.
class GUISystemFixture : public GUITest {
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        GUISystem::destroyInstance();
    }
    void TearDown() override
    {
        GUISystem::destroyInstance();
        GUITest::TearDown();
    }
};

} // namespace guitest
