// The mouse reaching GUI windows the way the game's does: SDL events through
// the platform's queue, the window procedure and the input interface into
// the GUI system's handlers (guiview's MouseBridge), on an off-screen
// device whose textures are real.
#include "../graphics/GraphicsFixture.h"

#include "MouseBridge.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "platform/base/TickSource.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {


// Window signals as lines of text.
struct SignalLog : sigslot::has_slots<> {
    // In the order the signals fire, which is what the tests compare.
    std::vector<std::wstring> lines;
    // The window must be watched before the action under test, since earlier signals leave no
    // line.
    void watch(GUIWindow &w)
    {
        w.signalLeftDown.connect(this, &SignalLog::leftDown);
        w.signalLeftUp.connect(this, &SignalLog::leftUp);
        w.signalLeftClick.connect(this, &SignalLog::leftClick);
        w.signalRightDown.connect(this, &SignalLog::rightDown);
        w.signalRightClick.connect(this, &SignalLog::rightClick);
        w.signalFocusGained.connect(this, &SignalLog::focus);
        w.signalMouseEnter.connect(this, &SignalLog::enter);
    }
    // Marks a down or up signal whose flag is false; an accepted one adds nothing, so the expected
    // lines in the tests stand for accepted input.
    static std::wstring ignored(bool accepted) { return accepted ? L"" : L" ignored"; }
    void leftDown(GUIWindow &w, const bool &a) { lines.push_back(w.getName() + L" down" + ignored(a)); }
    void leftUp(GUIWindow &w, const bool &a) { lines.push_back(w.getName() + L" up" + ignored(a)); }
    void leftClick(GUIWindow &w) { lines.push_back(w.getName() + L" click"); }
    void rightDown(GUIWindow &w, const bool &a) { lines.push_back(w.getName() + L" rdown" + ignored(a)); }
    void rightClick(GUIWindow &w) { lines.push_back(w.getName() + L" rclick"); }
    void focus(GUIWindow &w) { lines.push_back(w.getName() + L" focus"); }
    void enter(GUIWindow &w) { lines.push_back(w.getName() + L" enter"); }
};

// Runs its action on a window signal; counts destructions.
struct Action : sigslot::has_slots<> {
    std::function<void(GUIWindow &)> run;
    int destroyed = 0;
    // Set run before the signal can fire: there is no check here, and calling an empty
    // std::function throws.
    void on(GUIWindow &w) { run(w); }
    void gone(NamedObject *) { ++destroyed; }
};

// Puts a fresh GUI system and a mouse bridge on a 320 x 240 off-screen device. Tests build windows
// with topLevel() and child(), move the mouse through the bridge, and read the outcome from
// signals and from the system's hover, pressed and focus windows.
class GUIMouseQueue : public graphicstest::OffscreenDevice {
protected:
    GUIMouseQueue() : OffscreenDevice(320, 240) {}
    void SetUp() override
    {
        // The device comes first because the bridge is built on its window. The old GUI system is
        // dropped before the bridge exists, so the bridge meets a new one.
        OffscreenDevice::SetUp();
        GUISystem::destroyInstance();
        mouse = std::make_unique<guiview::MouseBridge>(*window, &clock);
        ASSERT_TRUE(mouse->ready()) << "the input interface must start";
    }
    void TearDown() override
    {
        // Taken down in reverse: the bridge, which feeds the GUI system, then the system with its
        // windows, then the device under both.
        mouse.reset();
        GUISystem::destroyInstance();
        OffscreenDevice::TearDown();
    }
    // Returns a window that nobody holds yet; the caller must hand it to the system or a parent.
    // The rectangle is filled in before it is stored as the default goal and laid out, so both
    // steps work with these numbers.
    static GUIWindow *make(const std::wstring &name, float x, float y, float w, float h)
    {
        auto *window = new GUIWindow(name);
        GUIRect &rect = window->getRect();
        rect.pos.X_OFF = x;
        rect.pos.Y_OFF = y;
        rect.size.X_OFF = w;
        rect.size.Y_OFF = h;
        window->storeDefaultGoal();
        window->updateLayout();
        return window;
    }
    // A top-level window held by the GUI system.
    static GUIWindow *topLevel(const std::wstring &name, float x, float y, float w, float h)
    {
        GUIWindow *window = make(name, x, y, w, h);
        GUISystem::getInstance().addWindow(window);
        return window;
    }
    static GUIWindow *child(GUIWindow *parent, const std::wstring &name, float x, float y, float w, float h)
    {
        GUIWindow *window = make(name, x, y, w, h);
        // The parent takes over the reference from new. The last test relies on it: GRIP is
        // destroyed once parent, press and hover have let go, which a leftover reference would
        // prevent.
        parent->addChild(window, true, true);
        return window;
    }
    static std::wstring nameOf(const GUIWindow *w) { return w ? w->getName() : L"none"; }

    // The clock is declared before the two members that use it, so it is destroyed after them.
    platform::FakeTickSource clock{5000};
    platform::ScopedTickSource scopedClock{clock};
    std::unique_ptr<guiview::MouseBridge> mouse;
};

} // namespace

TEST_F(GUIMouseQueue, AClickFiresTheWindowsClickSignal)
{
    GUIWindow *button = topLevel(L"BUTTON", 40, 30, 100, 50);
    SignalLog log;
    log.watch(*button);
    // (60, 50) lies inside the button, which covers 40..140 x 30..80.
    mouse->click(60, 50);
    // The click is reported before the up signal, and the hover starts before the press.
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"BUTTON enter", L"BUTTON down", L"BUTTON click", L"BUTTON up"}));
    EXPECT_FLOAT_EQ(mouse->state().x, 60.0f) << "the position came through the window messages";
    EXPECT_EQ(GUISystem::getInstance().getHoverWindow(), button);
    EXPECT_EQ(GUISystem::getInstance().getPressedWindow(), nullptr);

    // How long the button was held decides the click; a right release needs
    // some GUI time to have passed, a left one does not.
    struct Case {
        Vel3DMouseButton button;
        double held;
        bool clicks;
    };
    // A hold of 1.9 still clicks and one of 2.5 no longer does, so the limit lies between them. At
    // 0.0 the left button clicks and the right one does not.
    const Case cases[] = {{VMB_LEFT, 1.9, true},  {VMB_LEFT, 2.5, false}, {VMB_LEFT, 0.0, true},
                          {VMB_RIGHT, 1.9, true}, {VMB_RIGHT, 0.0, false}};
    for (const Case &c : cases) {
        log.lines.clear();
        mouse->press(c.button);
        mouse->wait(c.held);
        mouse->release(c.button);
        const bool right = c.button == VMB_RIGHT;
        const std::wstring click = right ? L"BUTTON rclick" : L"BUTTON click";
        const bool clicked = std::find(log.lines.begin(), log.lines.end(), click) != log.lines.end();
        EXPECT_EQ(clicked, c.clicks) << (right ? "right" : "left") << " held " << c.held;
    }

    log.lines.clear();
    mouse->press();
    // Leaves the button while it is held. The release at (200, 200) then gives neither a click nor
    // an up line, so the down line stands alone.
    mouse->move(200, 200);
    mouse->release();
    EXPECT_EQ(log.lines, std::vector<std::wstring>{L"BUTTON down"}) << "a release elsewhere fires nothing";
}

TEST_F(GUIMouseQueue, InputSwitchesRouteThePress)
{
    struct Case {
        const char *what;
        // As the rows show, 1 skips the window itself, 2 its children, and 3 both. With 3 on P the
        // press finds no window at all.
        std::int32_t parentIgnore, childIgnore;
        // Both send the signal to P but differ in who counts as pressed: with toParent it is still
        // C, with activateParent it is P, which also becomes the hover window.
        bool toParent, activateParent;
        const wchar_t *pressed, *hover;
        std::vector<std::wstring> lines;
    };
    // P covers 0..200 x 0..200, its child C 50..150; the press lands on C.
    const Case cases[] = {
        {"plain", 0, 0, false, false, L"C", L"C", {L"C down"}},
        {"C ignores itself", 0, 1, false, false, L"P", L"P", {L"P down"}},
        {"P passes over its children", 2, 0, false, false, L"P", L"P", {L"P down"}},
        {"P ignores both", 3, 0, false, false, L"none", L"none", {}},
        {"C hands input to P", 0, 0, true, false, L"C", L"C", {L"P down"}},
        {"C activates P", 0, 0, false, true, L"P", L"P", {L"P down"}},
    };
    for (const Case &c : cases) {
        // Each row gets a new system and bridge, let go in the same order as in TearDown, so no
        // option or hover of the last row remains.
        mouse.reset();
        GUISystem::destroyInstance();
        mouse = std::make_unique<guiview::MouseBridge>(*window, &clock);
        GUIWindow *p = topLevel(L"P", 0, 0, 200, 200);
        GUIWindow *kid = child(p, L"C", 50, 50, 100, 100);
        p->getOptions().INPUT_IGNORE = c.parentIgnore;
        kid->getOptions().INPUT_IGNORE = c.childIgnore;
        kid->getOptions().INPUT_TO_PARENT = c.toParent;
        kid->getOptions().ACTIVATE_PARENT = c.activateParent;
        // Goes at the end of the round while the windows live on until the next one; has_slots
        // disconnects itself when destroyed, so they keep no dead listener.
        SignalLog log;
        log.watch(*p);
        log.watch(*kid);
        mouse->move(100, 100);
        // The move has already logged enter lines; clearing them leaves the press alone to be
        // compared.
        log.lines.clear();
        mouse->press();
        GUISystem &gui = GUISystem::getInstance();
        EXPECT_EQ(nameOf(gui.getPressedWindow()), c.pressed) << c.what;
        EXPECT_EQ(nameOf(gui.getHoverWindow()), c.hover) << c.what;
        EXPECT_EQ(log.lines, c.lines) << c.what;
        mouse->release();
    }
}

TEST_F(GUIMouseQueue, ATextureCheckLetsFaintTexelsThrough)
{
    // A real device texture of two texels: alpha 10/255 on the left, opaque
    // on the right; FRONT shows it over BACK.
    auto *picture = new Texture2D();
    picture->setName(L"FAINT");
    ASSERT_TRUE(picture->create(2, 1, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED));
    ASSERT_TRUE(picture->writePixel(D3DXCOLOR(1.0f, 1.0f, 1.0f, 10.0f / 255.0f), 0, 0));
    ASSERT_TRUE(picture->writePixel(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), 1, 0));
    ASSERT_TRUE(device->getTextureManager()->add(picture, false));

    GUIWindow *back = topLevel(L"BACK", 0, 0, 200, 100);
    GUIWindow *front = topLevel(L"FRONT", 0, 0, 200, 100);
    front->getDrawOptions().setTexture(GUI_TEX_NORMAL, picture);
    front->getOptions().USE_TEXTURE_CHECK = true;
    // The test's own reference is given up once the manager and FRONT have been handed the
    // picture.
    picture->release();

    struct Case {
        std::uint8_t value;
        int x;
        const wchar_t *pressed;
    };
    // FRONT is 200 wide and shows two texels, so x 50 falls on the faint left one and x 150 on the
    // opaque right one. The press stays with FRONT when alpha is at least the value: alpha 10
    // holds it at 10 and lets it through to BACK at 11 and 16.
    const Case cases[] = {{16, 50, L"BACK"}, {16, 150, L"FRONT"}, {10, 50, L"FRONT"}, {11, 50, L"BACK"}};
    for (const Case &c : cases) {
        front->getOptions().TEXTURE_CHECK_VALUE = c.value;
        // Keep FRONT in front: a press brings its window there.
        GUISystem::getInstance().bringToFront(front);
        mouse->move(c.x, 50);
        mouse->press();
        EXPECT_EQ(nameOf(GUISystem::getInstance().getPressedWindow()), c.pressed)
            << "value " << int(c.value) << " at x " << c.x;
        mouse->release();
    }
    // Bringing FRONT forward in each round reorders the list and must not add or lose an entry.
    EXPECT_EQ(GUISystem::getInstance().getWindows().size(), 2u);
    (void)back;
}

TEST_F(GUIMouseQueue, WindowsLetGoDuringADragOrTheirOwnClickStayValidUntilTheSystemLetsGo)
{
    // A dragged window is taken out of its parent in its own move signal: the
    // system's pressed and hover references keep it while the drag goes on.
    GUIWindow *panel = topLevel(L"PANEL", 0, 0, 300, 200);
    GUIWindow *grip = child(panel, L"GRIP", 10, 10, 40, 40);
    grip->getOptions().MOUSE_MOVE = true;
    Action dropOnMove;
    // Removes the window while its own signal is still running, so the parent's reference goes in
    // the middle of the system's mouse handling.
    dropOnMove.run = [panel](GUIWindow &w) { panel->removeChild(&w); };
    grip->signalMoved.connect(&dropOnMove, &Action::on);
    grip->signalDestroyed.connect(&dropOnMove, &Action::gone);
    mouse->move(20, 20);
    mouse->press();
    mouse->move(30, 25);
    // The first move takes GRIP out of the panel; this second one shows that the drag outlives
    // that.
    mouse->move(40, 30);
    EXPECT_EQ(GUISystem::getInstance().getPressedWindow(), grip);
    EXPECT_EQ(grip->getParent(), nullptr);
    // GRIP started at 10 and the mouse went from 20 to 40, so its left edge is 10 + 20 = 30. The
    // panel sits at 0, so losing it as parent shifts nothing.
    EXPECT_EQ(grip->getScreenRect().left, 30.0f) << "the drag goes on with the window out of the tree";
    mouse->release();
    EXPECT_EQ(dropOnMove.destroyed, 0) << "the hover still holds it";
    // Over PANEL and away from GRIP, so the hover changes and the last reference goes. The grip
    // pointer must not be used after this.
    mouse->move(250, 150);
    EXPECT_EQ(GUISystem::getInstance().getHoverWindow(), panel) << "the hover went to the panel";
    EXPECT_EQ(dropOnMove.destroyed, 1);

    // A window that holds the focus drops out of its parent in its own
    // click signal; the focus reference keeps it until another takes it.
    // OVER makes COVERED count as covered, so that a press gives it the
    // focus; COVERED stays behind it.
    GUIWindow *covered = child(panel, L"COVERED", 100, 100, 40, 40);
    child(panel, L"OVER", 120, 120, 40, 40);
    covered->getOptions().CAN_BRING_TO_FRONT = false;
    SignalLog log;
    log.watch(*covered);
    Action dropOnClick;
    dropOnClick.run = [panel](GUIWindow &w) { panel->removeChild(&w); };
    covered->signalLeftClick.connect(&dropOnClick, &Action::on);
    covered->signalDestroyed.connect(&dropOnClick, &Action::gone);
    // (105, 105) hits COVERED alone, as OVER begins at 120. The up line still arrives although the
    // click handler has already taken the window out of its parent.
    mouse->click(105, 105);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"COVERED enter", L"COVERED down", L"COVERED focus",
                                                    L"COVERED click", L"COVERED up"}));
    EXPECT_EQ(GUISystem::getInstance().getFocusWindow(), covered);
    mouse->move(250, 150);
    mouse->wait(0.1);
    EXPECT_EQ(GUISystem::getInstance().getFocusWindow(), covered) << "only the focus holds it now";
    // This press lands on PANEL, which nothing covers, and leaves the focus where it was, so
    // COVERED lives on.
    mouse->click(280, 180);
    EXPECT_EQ(dropOnClick.destroyed, 0);
    // Done here and not left to TearDown, because dropOnClick must still exist to count the
    // destruction.
    GUISystem::destroyInstance();
    EXPECT_EQ(dropOnClick.destroyed, 1) << "gone with the system's focus reference";
}
