/*
 * Loads a fixed GUI file into a new GUI system before each test, sends it simulated mouse events
 * and checks window order, hover, press, drag and signals. The helpers turn coordinates into calls
 * on one shared mouse state. The system keeps its hover and pressed windows between calls, so the
 * order of calls within a test matters. Expected rectangles and hits are worked out from the
 * coordinates in that file.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/gui/core/GUISystem.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// A template, two overlapping top-level windows (the second on top) with
// children, and a window of a higher layer far away.
const wchar_t *kGuiFile = LR"(<GUI USE_QUALITY_STENCIL="1">
  <TEXTURE_2DFILES><TEXTURE_2D_FILE FILENAME="../../outside.xml"/></TEXTURE_2DFILES>
  <ANIMATION FILE="/etc/passwd"/>
  <VORLAGEN>
    <WINDOW NAME="PANEL_T" IS_VORLAGE_FOR="SIZE OPTIONS">
      <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT><OPTIONS MOUSE_MOVE="1"/></WINDOW_PARAMS>
    </WINDOW>
  </VORLAGEN>
  <WINDOW NAME="BACK" VORLAGE_POST="PANEL_T ALL">
    <WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="100"/></GUIRECT></WINDOW_PARAMS>
    <WINDOW NAME="LA_ANI_OBJ_1"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="10" Y_OFF="10"/></GUIRECT></WINDOW_PARAMS></WINDOW>
    <WINDOW NAME="LA_ANI_OBJ_1_LABEL"></WINDOW>
  </WINDOW>
  <WINDOW NAME="FRONT" TYPE="PANEL">
    <WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="150" Y_OFF="150"/><SIZE X_OFF="100" Y_OFF="100"/></GUIRECT></WINDOW_PARAMS>
    <WINDOW NAME="GRIP"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="20" Y_OFF="20"/></GUIRECT><OPTIONS MOUSE_MOVE="1" MOVE_PARENT="1"/></WINDOW_PARAMS></WINDOW>
  </WINDOW>
  <WINDOW NAME="HIGH"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="900"/><SIZE X_OFF="10" Y_OFF="10"/></GUIRECT>
    <DRAWOPTIONS EBENE="3"/></WINDOW_PARAMS></WINDOW>
</GUI>)";

// BACK covers 100,100 to 300,200 and FRONT 150,150 to 250,250, with GRIP in its top-left 20 x 20.
// So 200,160 lies in both, 120,120 in BACK alone and 220,220 in FRONT alone. HIGH has layer 3 and
// starts at 900,0.
class GUISystemTest : public GUITest {
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        // The instance and the static stencil flag can carry over from an earlier test. The flag
        // must be cleared before the load, because the file itself sets it.
        GUISystem::destroyInstance();
        GUISystem::setUseQualityStencil(false);
        gui().loadGuiFile(parse(kGuiFile));
    }
    void TearDown() override
    {
        // The system and its windows go while the base fixture is still in place.
        GUISystem::destroyInstance();
        GUISystem::setUseQualityStencil(false);
        GUITest::TearDown();
    }
    static GUISystem &gui() { return GUISystem::getInstance(); }
    static GUIWindow &window(const wchar_t *name)
    {
        GUIWindow *w = gui().findWindow(name);
        EXPECT_NE(w, nullptr) << "no window " << std::string(name, name + std::wcslen(name));
        return *w;
    }
    // Lists the top-level windows from bottom to top. A space follows each name, so expected
    // strings end in one.
    static std::wstring order()
    {
        std::wstring out;
        for (const GUIWindow *w : gui().getWindows())
            out += w->getName() + L" ";
        return out;
    }
    // 0x80 is the pressed bit of a DirectInput button byte, and index 0 is the left button.
    void at(float x, float y, bool leftDown = false)
    {
        mouse.x = x;
        mouse.y = y;
        mouse.raw.rgbButtons[0] = leftDown ? 0x80 : 0;
    }
    void press(float x, float y, Vel3DMouseButton button = VMB_LEFT)
    {
        at(x, y, button == VMB_LEFT);
        gui().onMouseButtonDown(mouse, button);
    }
    void release(float x, float y, Vel3DMouseButton button = VMB_LEFT)
    {
        at(x, y);
        gui().onMouseButtonUp(mouse, button);
    }
    void move(float x, float y, bool leftDown = false)
    {
        at(x, y, leftDown);
        gui().onMouseMove(mouse, ACHSE_X);
    }
    MouseState mouse;
};

// Records signals as text, so one comparison covers window, kind and order. Left and right presses
// share a handler and give the same line.
struct Log : sigslot::has_slots<> {
    std::vector<std::wstring> lines;
    void watch(GUIWindow &w)
    {
        w.signalLeftDown.connect(this, &Log::down);
        w.signalLeftUp.connect(this, &Log::up);
        w.signalLeftClick.connect(this, &Log::click);
        w.signalRightDown.connect(this, &Log::down);
    }
    void down(GUIWindow &w, const bool &) { lines.push_back(w.getName() + L" down"); }
    void up(GUIWindow &w, const bool &) { lines.push_back(w.getName() + L" up"); }
    void click(GUIWindow &w) { lines.push_back(w.getName() + L" click"); }
};

} // namespace

TEST_F(GUISystemTest, AGuiFileBuildsTemplatesAndWindowsInLayerOrder)
{
    EXPECT_EQ(order(), L"BACK FRONT HIGH ");
    EXPECT_NE(gui().findTemplate(L"PANEL_T"), nullptr);
    EXPECT_EQ(gui().findWindow(L"PANEL_T"), nullptr) << "templates are kept apart";
    // The place is BACK's own and the size comes from the template: 100 + 200 = 300, 100 + 100 =
    // 200.
    EXPECT_EQ(window(L"BACK").getScreenRect(), FRect(100, 100, 300, 200)) << "the post template passed the size";
    EXPECT_TRUE(window(L"BACK").getOptions().MOUSE_MOVE);
    EXPECT_TRUE(GUISystem::useQualityStencil());
    EXPECT_EQ(window(L"GRIP").getParent(), &window(L"FRONT")) << "an unknown TYPE is a plain window";

    std::vector<GUIWindow *> found;
    // The prefix matches both children of BACK; the second argument then drops the one with the
    // label suffix.
    gui().findWindows(found, GUINameFilter(L"LA_ANI_OBJ_", L"_LABEL"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getName(), L"LA_ANI_OBJ_1");

    GUIWindow *first = &window(L"BACK");
    // Loading adds to the existing windows. The new BACK and FRONT go above the earlier ones but
    // stay below HIGH, because layer comes before order of arrival.
    gui().loadGuiFile(parse(kGuiFile));
    EXPECT_EQ(order(), L"BACK FRONT BACK FRONT HIGH HIGH ");
    EXPECT_EQ(gui().findWindow(L"BACK"), first) << "the first file's windows are found first";
}

// HIGH has only a pixel offset, so the wider screen leaves it at 900. BACK gets a screen share and
// moves to 0.5 * 2048 + 100 = 1124.
TEST_F(GUISystemTest, ADeviceResetRelaysOutEveryWindow)
{
    screen.desiredMode.Width = 2048;
    D3DInterface::getInstance().deviceReset.emit();
    EXPECT_EQ(window(L"HIGH").getScreenRect().left, 900.0f);
    GUIWindow &back = window(L"BACK");
    back.getRect().pos.X_REL_SCREEN = 0.5f;
    D3DInterface::getInstance().deviceReset.emit();
    EXPECT_EQ(back.getScreenRect().left, 1124.0f);
}

TEST_F(GUISystemTest, PressesGoToTheTopmostWindowAndBringItToFront)
{
    Log log;
    log.watch(window(L"BACK"));
    log.watch(window(L"FRONT"));
    press(200, 160);
    EXPECT_EQ(gui().getPressedWindow(), &window(L"FRONT"));
    release(200, 160);
    press(120, 120);
    EXPECT_EQ(order(), L"FRONT BACK HIGH ") << "the press brought BACK to front, below the higher layer";
    // This point is below BACK's lower edge at 200 but inside FRONT. The pressed window is cleared
    // all the same.
    release(220, 220);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"FRONT down", L"FRONT click", L"FRONT up", L"BACK down"}))
        << "a release over another window fires nothing";
    EXPECT_EQ(gui().getPressedWindow(), nullptr);

    window(L"FRONT").getOptions().ENABLED = false;
    press(220, 180);
    EXPECT_EQ(gui().getHoverWindow(), &window(L"BACK")) << "BACK now lies on top there";
    window(L"BACK").getOptions().ENABLED = false;
    // No release came in between, so this press on the disabled window also has to clear the
    // earlier pressed window.
    press(220, 180);
    EXPECT_EQ(gui().getHoverWindow(), &window(L"BACK")) << "a disabled window only takes the hover";
    EXPECT_EQ(gui().getPressedWindow(), nullptr);
    window(L"BACK").getOptions().ENABLED = true;
    log.lines.clear();
    press(220, 180, VMB_MIDDLE);
    EXPECT_EQ(gui().getPressedWindow(), &window(L"BACK")) << "the middle button presses without signals";
    EXPECT_EQ(log.lines, std::vector<std::wstring>{});
}

TEST_F(GUISystemTest, DraggingKeepsTheGrabOffset)
{
    press(155, 155);
    EXPECT_EQ(gui().getPressedWindow(), &window(L"GRIP"));
    // The grab point is 5,5 inside FRONT, so its corner lands at 160,170.
    move(165, 175, true);
    EXPECT_EQ(window(L"FRONT").getScreenRect(), FRect(160, 170, 260, 270)) << "MOVE_PARENT moves the parent";
    EXPECT_EQ(window(L"GRIP").getScreenRect().left, 160.0f);
    release(165, 175);
    // BACK can be dragged because its template set MOUSE_MOVE. The press is 30,10 from its corner,
    // so moving to 140,115 puts the corner at 110,105.
    press(130, 110);
    move(140, 115, true);
    EXPECT_EQ(window(L"BACK").getScreenRect(), FRect(110, 105, 310, 205));
    move(140, 115, true);
    release(140, 115);
}

TEST_F(GUISystemTest, HoverFollowsTheMouseAndUpdate)
{
    std::vector<GUIWindow *> changes;
    Listener listener;
    struct Changes : sigslot::has_slots<> {
        std::vector<GUIWindow *> *out;
        void on(GUIWindow *w) { out->push_back(w); }
    } watcher;
    watcher.out = &changes;
    gui().signalHoverWindowChanged.connect(&watcher, &decltype(watcher)::on);
    // The second move stays inside FRONT and reports nothing, and the third reports null, so three
    // moves give two entries.
    move(200, 160);
    move(205, 160);
    move(600, 600);
    EXPECT_EQ(changes, (std::vector<GUIWindow *>{&window(L"FRONT"), nullptr}));
    // HIGH is 10 x 10, so at 595,595 it covers the resting mouse at 600,600. The layout must be
    // updated before update looks for the hover again.
    window(L"HIGH").getRect().pos.X_OFF = 595;
    window(L"HIGH").getRect().pos.Y_OFF = 595;
    window(L"HIGH").updateLayout();
    gui().update(0.1);
    EXPECT_EQ(gui().getHoverWindow(), &window(L"HIGH")) << "a window moved under the resting mouse takes the hover";
}

TEST_F(GUISystemTest, WindowsLosingTheirLastReferenceInTheirOwnSignalsStayValid)
{
    GUIWindow &front = window(L"FRONT");
    GUIWindow &grip = window(L"GRIP");
    Listener dropper, gone;
    // Takes away the parent's reference to GRIP while GRIP's own click signal is still running.
    dropper.onWindowAction = [&front](GUIWindow &w) { front.removeChild(&w); };
    grip.signalLeftClick.connect(&dropper, &Listener::onWindow);
    grip.signalDestroyed.connect(&gone, &Listener::onDestroyed);
    grip.getOptions().MOUSE_MOVE = false;
    // Makes GRIP the hover window first; that reference keeps it alive after the removal.
    move(155, 155);
    press(155, 155);
    release(155, 155);
    EXPECT_EQ(dropper.calls, 1);
    EXPECT_EQ(gone.calls, 0) << "the hover still holds it";
    // Leaving GRIP drops the last reference, so grip must not be used from here on.
    move(600, 600);
    EXPECT_EQ(gone.calls, 1) << "gone with the hover";
}
