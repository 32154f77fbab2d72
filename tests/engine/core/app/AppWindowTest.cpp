/*
 * Checks which signals AppWindow sends when its settings change, and what its window procedure
 * passes on to a message sink. The first test stores settings, creates the window and then
 * switches title and full screen while WindowSignals logs. The second sends messages straight to
 * the handle and compares the calls RecordingSink received. The sink registration and the
 * procedure's state are set outside the window object, so that test sets them up before creating
 * the window.
 */
#include "engine/core/app/AppWindow.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vel3D;

namespace {

struct WindowSignals : sigslot::has_slots<> {
    std::vector<std::string> calls;
    void title(HWND, const std::wstring &) { calls.push_back("title"); }
    void size(HWND, const int &w, const int &h) { calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void full(HWND, const bool &on) { calls.push_back(on ? "fullscreen on" : "fullscreen off"); }
    void listen(AppWindow &w)
    {
        w.titleChanged.connect(this, &WindowSignals::title);
        w.sizeChanged.connect(this, &WindowSignals::size);
        w.fullscreenChanged.connect(this, &WindowSignals::full);
    }
};

// Both callbacks write to one list, so the expected values also fix their order: the message
// first, then any activity change it causes.
struct RecordingSink : WindowMessageSink {
    std::vector<std::string> calls;
    void onWindowMessage(HWND &, UINT &message, WPARAM &, LPARAM &) override
    {
        calls.push_back("msg " + std::to_string(message));
    }
    void onWindowActivity(const bool &active) override { calls.push_back(active ? "active" : "inactive"); }
};

} // namespace

TEST(AppWindow, AppliesOnlyWhatChanged)
{
    AppWindow window;
    EXPECT_FALSE(window.applyChanges()) << "no window yet";
    // With false as the last argument the value is just stored, which works without a window.
    // create() then picks it up.
    window.setTitle(L"Solitaire", false);
    window.setSize(120, 90, false);
    ASSERT_TRUE(window.create());
    EXPECT_EQ(platform::getWindowText(window.getHandle()), L"Solitaire");
    EXPECT_EQ(window.getWidth(), 120);

    WindowSignals log;
    // Connected after create(), so the log starts with the changes made below.
    log.listen(window);
    EXPECT_FALSE(window.setTitle(L"Solitaire", true)) << "same title: no change";
    EXPECT_TRUE(log.calls.empty());

    // The stored size stays 120x90 in full screen, which is why no size signal comes although
    // getWidth() now reports the desktop.
    EXPECT_TRUE(window.setFullscreen(true, true));
    EXPECT_EQ(log.calls, std::vector<std::string>{"fullscreen on"}) << "size unchanged: only full screen";
    int dw = 0, dh = 0;
    platform::getDesktopSize(dw, dh);
    EXPECT_EQ(window.getWidth(), dw) << "full screen reports the desktop size";

    log.calls.clear();
    EXPECT_TRUE(window.setFullscreen(false, true));
    // Going back sends the size first and full screen second, so a fullscreenChanged listener runs
    // after the size has been announced.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"size 120x90", "fullscreen off"}));
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(platform::getWindowRect(window.getHandle(), left, top, right, bottom));
    // On a desktop 1920 wide, for example, the left edge would be (1920 - 120) / 2 = 900.
    EXPECT_EQ(left, (dw - 120) / 2) << "leaving full screen centres the window";
    EXPECT_EQ(window.getWidth(), 120);

    log.calls.clear();
    EXPECT_TRUE(window.setTitle(L"Neu", true));
    EXPECT_EQ(log.calls, std::vector<std::string>{"title"});
    EXPECT_EQ(window.getTitle(), L"Neu");
    platform::resetCursorCounter();
}

TEST(AppWindow, ProcedureReportsActivityAndQuitsOnDestroy)
{
    RecordingSink sink;
    setWindowMessageSink(&sink);
    resetWindowProcState();
    AppWindow window;
    ASSERT_TRUE(window.create());
    // Creating a window can leave messages in the queue and calls in the sink. Both are emptied so
    // that the steps and the later quit check see just their own.
    platform::clearMessageQueue();
    sink.calls.clear();
    HWND h = window.getHandle();

    struct Step {
        UINT message;
        WPARAM wParam;
        std::vector<std::string> expected;
    };
    // The steps depend on their order, since the procedure remembers a press on the frame. The
    // first mouse move after it reports active again and the second reports nothing, while a
    // button release reports active even when that is already the state.
    const Step steps[] = {
        {platform::WM_ACTIVATE, platform::WA_INACTIVE, {"msg 6", "inactive"}},
        {platform::WM_ACTIVATE, platform::WA_ACTIVE, {"msg 6", "active"}},
        {platform::WM_NCLBUTTONDOWN, 0, {"msg 161", "inactive"}},
        {platform::WM_NCMOUSEMOVE, 0, {"msg 160", "active"}},
        {platform::WM_NCMOUSEMOVE, 0, {"msg 160"}},
        {platform::WM_NCLBUTTONUP, 0, {"msg 162", "active"}},
        {platform::WM_PAINT, 0, {"msg 15"}},
    };
    for (const Step &s : steps) {
        sink.calls.clear();
        EXPECT_EQ(platform::sendMessage(h, s.message, s.wParam, 0), 0);
        EXPECT_EQ(sink.calls, s.expected) << "message " << s.message;
    }

    platform::sendMessage(h, platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(platform::isWindow(h)) << "close destroys the window";
    platform::MSG msg;
    // getMessage() returns false for the quit message, whose wParam carries the exit code, here 0.
    EXPECT_FALSE(platform::getMessage(msg)) << "destroy posts the quit message";
    EXPECT_EQ(msg.wParam, 0u);
    // The sink is a local object, so it is unregistered before it goes out of scope.
    setWindowMessageSink(nullptr);
    platform::resetCursorCounter();
}
