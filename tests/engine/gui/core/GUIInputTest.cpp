/*
 * Checks how mouse input finds its window and what the window then does with it. Hit tests pick
 * the target from position, list order and the input switches; button calls go to a window
 * directly and are compared as a text log, so the order of signals counts too. Hover, focus and
 * the order of top-level windows are held by the one GUISystem instance, so those tests put their
 * windows into it first. Screen rectangles come from the layout, so a changed description needs
 * updateLayout before it counts.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/gui/core/GUISystem.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

const FRect kScreen(0, 0, 1024, 768);

// The GUI system starts empty for each test; top-level windows go into it.
class GUIInputTest : public GUISystemFixture {
protected:
    // release() gives up ownership as the window goes into the system; the returned pointer is
    // only for use during the test.
    GUIWindow *topLevel(const std::wstring &name, float x, float y, float w, float h)
    {
        GUIWindow *window = makeWindow(name, x, y, w, h).release();
        GUISystem::getInstance().addWindow(window);
        return window;
    }
    // The parent takes over the released window, so the result must not be used after the parent
    // is gone.
    static GUIWindow *child(GUIWindow *parent, const std::wstring &name, float x, float y, float w, float h)
    {
        GUIWindow *c = makeWindow(name, x, y, w, h).release();
        parent->addChild(c, true, true);
        return c;
    }
    // With GUI_HIT_INPUT the test obeys the ignore and answer-with-parent switches. With flags 0
    // just place, visibility and clipping decide. A miss comes back as "none", so that it can
    // stand in a table.
    static std::wstring hitName(GUIWindow *root, float x, float y, std::uint8_t flags = GUI_HIT_INPUT)
    {
        GUIWindow *hit = root->hitTest(D3DXVECTOR2(x, y), kScreen, flags);
        return hit ? hit->getName() : L"none";
    }
    MouseState mouse;
};

// Records a window's button signals as text.
struct ButtonLog : sigslot::has_slots<> {
    std::vector<std::wstring> log;
    // Several windows can share one log, which then also shows the order of signals between them.
    void watch(GUIWindow &w)
    {
        w.signalLeftDown.connect(this, &ButtonLog::leftDown);
        w.signalLeftUp.connect(this, &ButtonLog::leftUp);
        w.signalLeftClick.connect(this, &ButtonLog::leftClick);
        w.signalRightDown.connect(this, &ButtonLog::rightDown);
        w.signalRightUp.connect(this, &ButtonLog::rightUp);
        w.signalRightClick.connect(this, &ButtonLog::rightClick);
    }
    static std::wstring flag(bool accepted) { return accepted ? L"" : L" ignored"; }
    void leftDown(GUIWindow &w, const bool &a) { log.push_back(w.getName() + L" down" + flag(a)); }
    void leftUp(GUIWindow &w, const bool &a) { log.push_back(w.getName() + L" up" + flag(a)); }
    void leftClick(GUIWindow &w) { log.push_back(w.getName() + L" click"); }
    void rightDown(GUIWindow &w, const bool &a) { log.push_back(w.getName() + L" rdown" + flag(a)); }
    void rightUp(GUIWindow &w, const bool &a) { log.push_back(w.getName() + L" rup" + flag(a)); }
    void rightClick(GUIWindow &w) { log.push_back(w.getName() + L" rclick"); }
};

} // namespace

TEST_F(GUIInputTest, HitTestsHonourTheInputSwitches)
{
    // The ignore values combine as bits: 1 leaves out the window itself, 2 its children, 3 both.
    // Each row is tested twice, with the result expected under the input switches in input and
    // without them in plain. At x = 60 both windows are under the point, at 20 only the parent, at
    // 120 only the child.
    struct Case {
        const char *what;
        std::int32_t parentIgnore, childIgnore;
        bool activateParent, visible, clientOnly;
        float x;
        const wchar_t *input, *plain;
    };
    // The parent covers 0..100, its child 50..150 (outside on the right).
    const Case cases[] = {
        {"plain", 0, 0, false, true, false, 60, L"C", L"C"},
        {"edges count", 0, 0, false, true, false, 100, L"C", L"C"},
        {"child ignores itself", 0, 1, false, true, false, 60, L"P", L"C"},
        {"parent ignores itself", 1, 0, false, true, false, 60, L"C", L"C"},
        {"parent ignores itself, point on it only", 1, 0, false, true, false, 20, L"none", L"P"},
        {"parent ignores its children", 2, 0, false, true, false, 60, L"P", L"C"},
        {"parent ignores both", 3, 0, false, true, false, 60, L"none", L"C"},
        {"child answers with its parent", 0, 0, true, true, false, 60, L"P", L"C"},
        {"hidden child", 0, 0, false, false, false, 60, L"P", L"P"},
        {"child outside the client area", 0, 0, false, true, true, 120, L"none", L"none"},
        {"child outside, no client clip", 0, 0, false, true, false, 120, L"C", L"C"},
    };
    for (const Case &c : cases) {
        WindowPtr parent = makeWindow(L"P", 0, 0, 100, 100);
        GUIWindow *kid = child(parent.get(), L"C", 50, 0, 100, 100);
        parent->getOptions().INPUT_IGNORE = c.parentIgnore;
        parent->getOptions().DRAW_IN_CLIENT_ONLY = c.clientOnly;
        kid->getOptions().INPUT_IGNORE = c.childIgnore;
        kid->getOptions().ACTIVATE_PARENT = c.activateParent;
        kid->getOptions().VISIBLE = c.visible;
        EXPECT_EQ(hitName(parent.get(), c.x, 50), c.input) << c.what << " (input test)";
        EXPECT_EQ(hitName(parent.get(), c.x, 50, 0), c.plain) << c.what << " (plain test)";
    }
}

TEST_F(GUIInputTest, AChildAnsweringWithItsParentLetsTheSearchGoOn)
{
    WindowPtr parent = makeWindow(L"P", 0, 0, 100, 100);
    child(parent.get(), L"BEHIND", 0, 0, 50, 50);
    // FRONT was added last and is tried first. It answers with its parent, but that doesn't end
    // the search, so BEHIND, which also lies under the point, wins over the parent.
    child(parent.get(), L"FRONT", 0, 0, 50, 50)->getOptions().ACTIVATE_PARENT = true;
    EXPECT_EQ(hitName(parent.get(), 10, 10), L"BEHIND");
}

TEST_F(GUIInputTest, ReleasesClickWithinTwoSeconds)
{
    struct Case {
        bool right;
        double held;
        bool clicks;
    };
    const Case cases[] = {
        {false, 1.9, true}, {false, 2.5, false}, {false, 0.0, true}, {false, 2.0, true},
        {true, 1.9, true},  {true, 2.5, false},  {true, 0.0, false},
    };
    for (const Case &c : cases) {
        WindowPtr w = makeWindow(L"W", 0, 0, 10, 10);
        ButtonLog log;
        log.watch(*w);
        c.right ? w->rightButtonDown(mouse) : w->leftButtonDown(mouse);
        // The held time grows only through update. For 0 the call is left out, so press and
        // release follow each other with no step between: the left button still clicks then, the
        // right one does not. Exactly 2.0 s still counts as a click.
        if (c.held > 0)
            w->update(c.held);
        c.right ? w->rightButtonUp(mouse) : w->leftButtonUp(mouse);
        const std::wstring down = c.right ? L"W rdown" : L"W down", up = c.right ? L"W rup" : L"W up",
                           click = c.right ? L"W rclick" : L"W click";
        // The click comes before the up signal, so a handler of the release finds the click
        // already reported.
        const auto expected =
            c.clicks ? std::vector<std::wstring>{down, click, up} : std::vector<std::wstring>{down, up};
        EXPECT_EQ(log.log, expected) << (c.right ? "right" : "left") << " held " << c.held;
    }
}

TEST_F(GUIInputTest, IgnoredAndPassedOnButtons)
{
    WindowPtr parent = makeWindow(L"P", 0, 0, 100, 100);
    GUIWindow *kid = child(parent.get(), L"C", 0, 0, 10, 10);
    ButtonLog log;
    log.watch(*parent);
    log.watch(*kid);
    // The child hands its buttons on and sends no signal itself; the parent acts as if it had been
    // pressed.
    kid->getOptions().INPUT_TO_PARENT = true;
    kid->leftButtonDown(mouse);
    kid->leftButtonUp(mouse);
    EXPECT_EQ(log.log, (std::vector<std::wstring>{L"P down", L"P click", L"P up"}));
    log.log.clear();
    // Ignoring goes before passing on: INPUT_TO_PARENT is still set, yet the parent hears nothing.
    // The child's signals still come, marked as not accepted, and there is no click.
    kid->getOptions().INPUT_IGNORE = GUI_INPUT_IGNORE_SELF;
    kid->rightButtonDown(mouse);
    kid->rightButtonUp(mouse);
    EXPECT_EQ(log.log, (std::vector<std::wstring>{L"C rdown ignored", L"C rup ignored"}));
}

TEST_F(GUIInputTest, CoveredCountsLaterWindowsShownOrNot)
{
    GUIWindow *back = topLevel(L"BACK", 0, 0, 100, 100);
    GUIWindow *inner = child(back, L"INNER", 10, 10, 20, 20);
    GUIWindow *sibling = child(back, L"SIB", 200, 200, 5, 5);
    EXPECT_FALSE(inner->isCovered());
    // INNER covers 10 to 30 each way. SIB, 5 wide, overlaps it from 25 to 30; moved to 30 it
    // shares only an edge.
    sibling->getRect().pos.X_OFF = 25;
    sibling->getRect().pos.Y_OFF = 25;
    sibling->updateLayout();
    EXPECT_TRUE(inner->isCovered()) << "a later sibling overlaps";
    sibling->getRect().pos.X_OFF = 30; // touching edges do not overlap
    sibling->updateLayout();
    EXPECT_FALSE(inner->isCovered());

    GUIWindow *front = topLevel(L"FRONT", 500, 500, 10, 10);
    // The offset puts DEEP at 500 - 480 = 20, inside INNER, while FRONT itself lies far off. So
    // the check has to go through the descendants of later windows, and it does not ask whether
    // they are shown.
    GUIWindow *deep = child(front, L"DEEP", -480, -480, 5, 5);
    deep->getOptions().VISIBLE = false;
    EXPECT_TRUE(inner->isCovered()) << "a hidden descendant of a later top-level window";
    EXPECT_FALSE(deep->isCovered());
}

TEST_F(GUIInputTest, FocusAndHoverMoveBetweenWindowsWithTheSystem)
{
    GUISystem &gui = GUISystem::getInstance();
    GUIWindow *a = topLevel(L"A", 0, 0, 10, 10);
    GUIWindow *b = topLevel(L"B", 20, 0, 10, 10);
    GUIWindow *part = child(b, L"PART", 0, 0, 5, 5);
    part->getOptions().ACTIVATE_PARENT = true;
    std::vector<std::wstring> log;
    Listener entered, left, gained, lost;
    entered.onWindowAction = [&](GUIWindow &w) { log.push_back(L"enter " + w.getName()); };
    left.onWindowAction = [&](GUIWindow &w) { log.push_back(L"leave " + w.getName()); };
    gained.onWindowAction = [&](GUIWindow &w) { log.push_back(L"gain " + w.getName()); };
    lost.onWindowAction = [&](GUIWindow &w) { log.push_back(L"lose " + w.getName()); };
    for (GUIWindow *w : {a, b}) {
        w->signalMouseEnter.connect(&entered, &Listener::onWindow);
        w->signalMouseLeave.connect(&left, &Listener::onWindow);
        w->signalFocusGained.connect(&gained, &Listener::onWindow);
        w->signalFocusLost.connect(&lost, &Listener::onWindow);
    }
    a->setHover(true);
    // The second call must not send another enter signal.
    a->setHover(true);
    // PART answers with its parent, so hover goes to B, and A is left before B is entered. Focus
    // moves by the same rule below.
    part->setHover(true);
    EXPECT_EQ(gui.getHoverWindow(), b);
    a->setFocus(true);
    part->setFocus(true);
    EXPECT_EQ(gui.getFocusWindow(), b);
    // Giving up focus leaves no window focused and doesn't touch the hover, which the checks at
    // the end still find on B.
    b->setFocus(false);
    EXPECT_EQ(gui.getFocusWindow(), nullptr);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"enter A", L"leave A", L"enter B", L"gain A", L"lose A", L"gain B",
                                              L"lose B"}));
    EXPECT_TRUE(b->getHoverState().on);
    EXPECT_FALSE(a->getHoverState().on);
}

TEST_F(GUIInputTest, BringingToFrontPassesUpButNotPastAHigherLayer)
{
    GUISystem &gui = GUISystem::getInstance();
    GUIWindow *p = topLevel(L"P", 0, 0, 10, 10);
    GUIWindow *high = topLevel(L"HIGH", 0, 0, 10, 10);
    // Set before Q is added, so that Q is put in below HIGH although it comes later.
    high->getDrawOptions().EBENE = 5;
    GUIWindow *q = topLevel(L"Q", 0, 0, 10, 10);
    GUIWindow *w = child(p, L"W", 0, 0, 1, 1);
    child(p, L"X", 0, 0, 1, 1);
    GUIWindow *top = child(p, L"TOP", 0, 0, 1, 1);
    // A layer of -1 counts as above the others, not below them: TOP stays last in the list, which
    // is the front. It was changed after adding, so the list has to be sorted again.
    top->getDrawOptions().EBENE = -1;
    p->sortChildrenByLayer();
    auto order = [](const std::vector<GUIWindow *> &list) {
        std::wstring out;
        for (const GUIWindow *c : list)
            out += c->getName() + L" ";
        return out;
    };
    EXPECT_EQ(order(gui.getWindows()), L"P Q HIGH ") << "a higher layer lies in front";
    // W moves ahead of X but stops at TOP. The call goes on to the parent, so P passes Q in the
    // system's list and stops at HIGH.
    w->bringToFront();
    EXPECT_EQ(order(p->getChildList()), L"X W TOP ");
    EXPECT_EQ(order(gui.getWindows()), L"Q P HIGH ");
    q->sendToBack();
    EXPECT_EQ(order(gui.getWindows()), L"Q P HIGH ");
    // W still goes to the back of P's list, but P itself keeps its place.
    p->getOptions().CAN_BRING_TO_FRONT = false;
    w->sendToBack();
    EXPECT_EQ(order(p->getChildList()), L"W X TOP ");
    EXPECT_EQ(order(gui.getWindows()), L"Q P HIGH ") << "a window that may not move stays";
}
