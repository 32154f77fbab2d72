// Scroll panels: parts and the bar layout, content windows, steps and their
// signals, the bar update, smooth scrolling, the wheel, thumb drags with the
// raster, snapping back, bringing a window into view, and copies.
#include "engine/gui/GUIWidgetInputFixture.h"

#include "engine/gui/widgets/GUIScrollPanel.h"

#include <cmath>
#include <sstream>
#include <string>

using namespace guitest;

namespace {

// n entries of w x h pixels, one below the other from the top; they may be
// larger than the view (no size limit).
std::wstring entries(int n, float w, float h)
{
    std::wostringstream out;
    // Entry i starts at i * h, so entries(4, 300, 250) gives E0 to E3 at 0, 250, 500 and 750 and a
    // content height of 1000. The tests take their expected edges from this stacking.
    for (int i = 0; i < n; ++i)
        out << L"<WINDOW NAME=\"E" << i << L"\"><WINDOW_PARAMS><GUIRECT><POS_TL Y_OFF=\"" << i * h
            << L"\"/><SIZE X_OFF=\"" << w << L"\" Y_OFF=\"" << h << L"\"/></GUIRECT><MAX_SIZE X_REL=\"-1\" Y_REL=\"-1\"/></WINDOW_PARAMS></WINDOW>";
    return out.str();
}

// A panel "SP" of w x h at (0, 0).
std::wstring panelFile(const std::wstring &params, const std::wstring &content = L"", float w = 400, float h = 300)
{
    // params lands inside the open SCROLL_PANEL_PARAMS tag, so the caller has to close that tag
    // with its own ">" and may put child nodes such as VERTICAL_PARAMS behind it. Even a panel
    // without options needs L">", or the XML is broken.
    std::wostringstream out;
    out << L"<GUI><WINDOW NAME=\"SP\" TYPE=\"SCROLL_PANEL\" USER_ID=\"OWN\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
        << L"<SIZE X_OFF=\"" << w << L"\" Y_OFF=\"" << h << L"\"/></GUIRECT></WINDOW_PARAMS><SCROLL_PANEL_PARAMS "
        << params << L"</SCROLL_PANEL_PARAMS>" << content << L"</WINDOW></GUI>";
    return out.str();
}

// A window of 100 x 1000 without a size limit.
WindowPtr tallWindow()
{
    WindowPtr tall = makeWindow(L"TALL", 0, 0, 100, 1000);
    // The limit is lifted before the window goes into a panel; 1000 px is more than the views used
    // here, and the tests need the full height for the bar to appear and for the thumb's share.
    tall->getMaxSize() = GUICoord(D3DXVECTOR2(-1, -1), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 0));
    return tall;
}

// The panel's signals as words.
struct ScrollLog : sigslot::has_slots<> {
    // Words pile up in the order the signals arrive, so a comparison checks both which signals
    // came and their sequence.
    std::string text;
    // Connect after the panel is loaded, so that nothing sent while loading gets into the log. The
    // has_slots base drops the connections when the log goes out of scope.
    void watch(GUIScrollPanel &p)
    {
        p.signalScrolledUp.connect(this, &ScrollLog::up);
        p.signalScrolledDown.connect(this, &ScrollLog::down);
        p.signalScrolledLeft.connect(this, &ScrollLog::left);
        p.signalScrolledRight.connect(this, &ScrollLog::right);
        p.signalScrolledVertically.connect(this, &ScrollLog::vertically);
        p.signalScrolledHorizontally.connect(this, &ScrollLog::horizontally);
        p.signalScrolled.connect(this, &ScrollLog::scrolled);
    }
    void up(GUIScrollPanel &) { text += "up "; }
    void down(GUIScrollPanel &) { text += "down "; }
    void left(GUIScrollPanel &) { text += "left "; }
    void right(GUIScrollPanel &) { text += "right "; }
    void vertically(GUIScrollPanel &) { text += "vertically "; }
    void horizontally(GUIScrollPanel &) { text += "horizontally "; }
    void scrolled(GUIScrollPanel &) { text += "scrolled "; }
    std::string take()
    {
        // Swapping with an empty string hands out the words and clears the log in one go, so an
        // expected text covers just the time since the last take().
        std::string s;
        s.swap(text);
        return s;
    }
};

class GUIScrollPanelTest : public GUIWidgetTest {
protected:
    // The panel is found by the fixed name SP. Tests that load several panels in a loop therefore
    // destroy the GUI system first, and a reference from an earlier round must not be used after
    // that.
    GUIScrollPanel &panel(const std::wstring &params, const std::wstring &content = L"", float w = 400, float h = 300)
    {
        return load<GUIScrollPanel>(panelFile(params, content, w, h), L"SP");
    }
    static FRect rectOf(const wchar_t *name)
    {
        GUIWindow *w = gui().findWindow(name);
        // A missing window yields a rectangle of -1, which no test here expects, so the comparison
        // fails with a readable value and no null pointer is followed.
        return w ? w->getScreenRect() : FRect(-1, -1, -1, -1);
    }
};

} // namespace

// Without a size in the node a bar is 50 px thick and its buttons are 50 px long. In a panel of
// 400 x 300 the vertical bar leaves 350 px of width, and its track runs from 50 to 250 between the
// buttons. The thumb fills the track as there is no content to scroll.
TEST_F(GUIScrollPanelTest, TheBarsAreLaidOutByTheTable)
{
    struct Part {
        const wchar_t *name;
        FRect rect;
    };
    struct Case {
        const wchar_t *params;
        std::vector<Part> parts;
        // Names that must not appear among the panel's descendants. An empty list checks nothing,
        // so a row that leaves it empty makes no statement about other parts.
        std::vector<const wchar_t *> outOfTree;
    };
    // With both bars shown, each stops short of the corner they share: the vertical one ends at y
    // 250, the horizontal one at x 350. SIZE_ABSOLUT "30 20" makes the vertical bar 30 wide and
    // the horizontal one 20 high, with buttons of 30 x 20. In the NO_BUTTONS row a track of 301 px
    // has its middle at 150.5, and 300 px around that give 0.5 to 300.5.
    const Case cases[] = {
        {L"VERTICAL_SCROLL=\"1\">",
         {{L"SP_Panel", FRect(0, 0, 350, 300)},
          {L"SP_Hoch", FRect(350, 0, 400, 50)},
          {L"SP_Runter", FRect(350, 250, 400, 300)},
          {L"SP_Grenze_TB", FRect(350, 50, 400, 250)},
          {L"SP_Scroll_TB", FRect(350, 50, 400, 250)}},
         {L"SP_Links", L"SP_Rechts", L"SP_Grenze_RL"}},
        {L"VERTICAL_SCROLL=\"1\"><VERTICAL_PARAMS USE_LEFT_RIGHT=\"1\"/>",
         {{L"SP_Panel", FRect(50, 0, 350, 300)},
          {L"SP_Hoch_L", FRect(0, 0, 50, 50)},
          {L"SP_Runter_L", FRect(0, 250, 50, 300)},
          {L"SP_Grenze_TB_L", FRect(0, 50, 50, 250)},
          {L"SP_Grenze_TB", FRect(350, 50, 400, 250)}},
         {}},
        {L"VERTICAL_SCROLL=\"1\" HORIZONTAL_SCROLL=\"1\">",
         {{L"SP_Panel", FRect(0, 0, 350, 250)},
          {L"SP_Hoch", FRect(350, 0, 400, 50)},
          {L"SP_Runter", FRect(350, 200, 400, 250)},
          {L"SP_Grenze_TB", FRect(350, 50, 400, 200)},
          {L"SP_Links", FRect(0, 250, 50, 300)},
          {L"SP_Rechts", FRect(300, 250, 350, 300)},
          {L"SP_Grenze_RL", FRect(50, 250, 300, 300)}},
         {}},
        {L"VERTICAL_SCROLL=\"1\" HORIZONTAL_SCROLL=\"1\" SIZE_ABSOLUT=\"30 20\">",
         {{L"SP_Panel", FRect(0, 0, 370, 280)},
          {L"SP_Hoch", FRect(370, 0, 400, 20)},
          {L"SP_Runter", FRect(370, 260, 400, 280)},
          {L"SP_Grenze_TB", FRect(370, 20, 400, 260)},
          {L"SP_Rechts", FRect(340, 280, 370, 300)},
          {L"SP_Grenze_RL", FRect(30, 280, 340, 300)}},
         {}},
        // One pixel longer than the panel: the size limit keeps it about its middle.
        {L"VERTICAL_SCROLL=\"1\" NO_BUTTONS=\"1\">",
         {{L"SP_Hoch", FRect(350, 0, 350, 0)}, {L"SP_Grenze_TB", FRect(350, 0.5f, 400, 300.5f)}},
         {}},
        {L">",
         {{L"SP_Panel", FRect(0, 0, 400, 300)}},
         {L"SP_Hoch", L"SP_Runter", L"SP_Grenze_TB", L"SP_Links", L"SP_Grenze_RL"}},
    };
    for (const Case &c : cases) {
        // The windows of the previous row carry the same names, so they have to go before the next
        // panel is loaded and looked up.
        GUISystem::destroyInstance();
        GUIScrollPanel &p = panel(c.params);
        for (const Part &part : c.parts) {
            EXPECT_EQ(rectOf(part.name), part.rect) << testing::PrintToString(std::wstring(c.params)) << " "
                                                     << testing::PrintToString(std::wstring(part.name));
        }
        std::vector<GUIWindow *> all;
        // The tree is searched and not the getters, because a part that is not shown can still
        // exist as an object held by the panel, merely without a parent.
        p.collectDescendants(all);
        for (const wchar_t *name : c.outOfTree)
            for (GUIWindow *w : all)
                EXPECT_NE(w->getName(), name) << testing::PrintToString(std::wstring(c.params));
    }
}

// BUTTON_UP and BUTTON_UP_RIGHT describe the same part, so the one read last decides. The node's
// USER_ID survives, while its NAME gives way to the name built from the panel's, as INNER does to
// SP_Panel.
TEST_F(GUIScrollPanelTest, NodeChildrenAndPartsEndUpWhereAndAsTheyShould)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\"><PANEL NAME=\"INNER\"/><VERTICAL_PARAMS>"
                              L"<BUTTON_UP NAME=\"FIRST\" USER_ID=\"first\"/>"
                              L"<BUTTON_UP_RIGHT NAME=\"SECOND\" USER_ID=\"second\"/></VERTICAL_PARAMS>",
                              entries(2, 100, 40));
    EXPECT_EQ(p.getContentPanel()->getName(), L"SP_Panel");
    EXPECT_EQ(p.getUpButton()->getName(), L"SP_Hoch");
    EXPECT_EQ(p.getUpButton()->getUserId(), L"second") << "the later key's part";
    for (const wchar_t *name : {L"E0", L"E1"})
        EXPECT_EQ(gui().findWindow(name)->getParent(), p.getContentPanel());
    // Comparing the first letter is enough because the entries are named E0 and E1 and the names
    // seen for the parts start with SP_.
    for (GUIWindow *child : p.getChildList())
        EXPECT_NE(child->getName()[0], L'E') << "no content window stays with the panel itself";
    EXPECT_EQ(p.getVerticalThumb()->getParent(), p.getVerticalTrack());

    // The call is passed on to parts: the panel keeps the id from its node, and the two tracks are
    // left out as well.
    p.setUserId(L"NEW");
    EXPECT_EQ(p.getUserId(), L"OWN");
    EXPECT_NE(p.getVerticalTrack()->getUserId(), L"NEW");
    EXPECT_NE(p.getHorizontalTrack()->getUserId(), L"NEW");
    // The horizontal parts are asked although only VERTICAL_SCROLL is set. They have to exist at
    // this point, since the loop uses the pointers without a check.
    for (GUIWindow *part : {p.getContentPanel(), p.getUpButton(), p.getDownButton(), p.getVerticalThumb(),
                            p.getLeftButton(), p.getRightButton(), p.getHorizontalThumb()})
        EXPECT_EQ(part->getUserId(), L"NEW") << testing::PrintToString(part->getName());
}

TEST_F(GUIScrollPanelTest, StepsMoveTheContentWithinItsEdgesAndReport)
{
    // A view of 350 x 250 over four entries of 250: 1000 px of content.
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\">", entries(4, 300, 250), 400, 250);
    ScrollLog log;
    log.watch(p);
    // A reference into the thumb's own rectangle, so the later check of pos.Y_REL sees what the
    // bar update wrote. The size is view over content, 250 / 1000 = 0.25.
    const GUIRect &thumb = p.getVerticalThumb()->getRect();
    EXPECT_FLOAT_EQ(thumb.size.Y_REL, 0.25f);
    EXPECT_FLOAT_EQ(thumb.pos.Y_REL, 0.0f);

    struct Step {
        int direction;
        float amount;
        const char *log;
        float top; // hidden extent above the view afterwards
    };
    // The rows build on one another. The hidden part can grow to 1000 - 250 = 750, so 500 up from
    // 100 stops at 0 and 5000 down stops at 750. A step that is cut to nothing still reports, and
    // with both vertical bits set up wins. The content is 300 wide in a view of 350, so the step
    // to the left moves nothing but is reported too. Direction 0 is silent.
    const Step steps[] = {
        {GUI_SCROLL_DOWN, 100, "down vertically scrolled ", 100},
        {GUI_SCROLL_UP, 500, "up vertically scrolled ", 0},
        {GUI_SCROLL_UP, 10, "up vertically scrolled ", 0},
        {GUI_SCROLL_UP | GUI_SCROLL_DOWN, 10, "up vertically scrolled ", 0},
        {GUI_SCROLL_DOWN, 5000, "down vertically scrolled ", 750},
        {GUI_SCROLL_LEFT, 50, "left horizontally scrolled ", 750},
        {0, 50, "", 750},
    };
    for (const Step &s : steps) {
        p.scrollBy(s.direction, s.amount);
        EXPECT_EQ(log.take(), s.log) << s.direction << " " << s.amount;
        EXPECT_FLOAT_EQ(p.getHiddenExtents().top, s.top) << s.direction << " " << s.amount;
        // The offset is the negative of the hidden extent: 100 px hidden above means an offset of
        // -100.
        EXPECT_FLOAT_EQ(p.getScrollOffset().y, -s.top) << s.direction << " " << s.amount;
    }
    p.setScrollPosition(0, -100);
    // The thumb's place is the hidden part over the content height, 100 / 1000.
    EXPECT_FLOAT_EQ(thumb.pos.Y_REL, 0.1f) << "the bar follows";

    p.setScrollPosition(0, -300);
    // Throws away the signal of the move to -300, so that the next check sees just the jump back
    // to 0. Setting a position reports "scrolled" alone, without a direction or an axis.
    log.take();
    p.setScrollPosition(0, 0);
    EXPECT_EQ(log.take(), "scrolled ");
    EXPECT_EQ(rectOf(L"E0").top, 0.0f);
    p.setScrollPosition(0, 0);
    EXPECT_EQ(log.take(), "") << "no change, no signal";

    // A gap above the content is pulled back by the next update, silently.
    p.setScrollPosition(0, 80);
    // The position 80 is accepted as it is and not held to the edges; its own signal is dropped
    // here so that the silence of the update can be checked.
    log.take();
    gui().update(0.0);
    EXPECT_EQ(log.take(), "");
    EXPECT_EQ(rectOf(L"E0").top, 0.0f);
    EXPECT_FLOAT_EQ(p.getScrollOffset().y, 0.0f);
}

TEST_F(GUIScrollPanelTest, AMoverBeyondTheNumbersEndsItsUpdates)
{
    // A mover whose legs run to the edge of what a float holds takes the
    // panel, and its content with it, past it within a few long updates:
    // then an edge is no number, which counts as changed on every layout of
    // the content, whose handler updated the panel, whose mover laid the
    // content out again, without end.
    GUIScrollPanel &p = panel(L">", L"");
    // A float ends near 3.4e38: one distance of 2e38 still fits, but two of them added up, 4e38,
    // do not.
    p.addMover(createWindowMover(parse(L"<GUI_MOVER DISTANCE=\"2e38\"/>")));
    // Coming back from this loop is the real check, as the endless chain described above would not
    // return.
    for (int i = 0; i < 8; ++i)
        p.update(2.0);
    const FRect r = p.getContentPanel()->getScreenRect();
    // Guards the premise. isfinite is false for infinity and for NaN, and if all four edges were
    // still finite, the loop would have passed without reaching the case.
    EXPECT_FALSE(std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom))
        << "the numbers did run out";
}

TEST_F(GUIScrollPanelTest, ContentSmallerThanTheViewReturnsToItsCorner)
{
    // Both bars are on, which leaves a view of 350 x 250 for content of 100 x 80. It fits along
    // both axes, so there is no scroll range at all.
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\" HORIZONTAL_SCROLL=\"1\">", entries(2, 100, 40));
    p.setScrollPosition(-30, 45);
    // The offset is added as given: E0 at (0, 0, 100, 40) moves by -30 and 45. A single update
    // then has to undo both axes and leave the size alone.
    EXPECT_EQ(rectOf(L"E0"), FRect(-30, 45, 70, 85));
    gui().update(0.016);
    EXPECT_EQ(rectOf(L"E0"), FRect(0, 0, 100, 40));
}

TEST_F(GUIScrollPanelTest, SmoothStepsAreWorkedOffByTheScrollSpeed)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\" SCROLL_SPEED=\"10\"><VERTICAL_PARAMS SCROLL_CHANGE=\"100\"/>",
                              entries(4, 300, 250), 400, 250);
    ScrollLog log;
    log.watch(p);
    // In a panel 250 px high the down button covers x 350 to 400 and y 200 to 250, the up button y
    // 0 to 50; the clicks hit their middles. With a scroll speed the click just notes 100 px as
    // pending, and the signals come now and not when the content moves.
    click(375, 225); // the down button
    EXPECT_EQ(log.take(), "down vertically scrolled ") << "a step of nothing reports at once";
    EXPECT_FLOAT_EQ(p.getPending(GUI_SCROLL_DOWN), 100.0f);
    EXPECT_FLOAT_EQ(p.getHiddenExtents().top, 0.0f);
    gui().update(0.016);
    // 0.016 x speed 10 x 100 px = 16 px. What was moved is taken off the pending amount, so moved
    // and pending still add up to 100.
    EXPECT_FLOAT_EQ(p.getHiddenExtents().top, 16.0f);
    EXPECT_FLOAT_EQ(p.getPending(GUI_SCROLL_DOWN), 84.0f);
    click(375, 25); // the up button clears what is pending downwards
    EXPECT_FLOAT_EQ(p.getPending(GUI_SCROLL_DOWN), 0.0f);
    EXPECT_FLOAT_EQ(p.getPending(GUI_SCROLL_UP), 100.0f);
    // 100 px are pending upwards but only 16 are hidden above, so the top edge ends the move at 0.
    gui().update(5.0);
    EXPECT_FLOAT_EQ(p.getHiddenExtents().top, 0.0f) << "a long frame takes what is pending, no more";
}

// A wheel step is a tenth of the view along the axis it scrolls. With both bars the view is 250
// high, which gives 25; with the horizontal bar alone it is 400 wide, which gives 40. The vertical
// bar goes first if both are shown.
TEST_F(GUIScrollPanelTest, TheWheelFollowsTheShownBarAndStepsByAShareOfTheView)
{
    struct Case {
        const wchar_t *params;
        Vel3DAchse axis;
        const char *log;
        float left, top;
    };
    // The content is 2000 x 2000, larger than the view both ways, so a zero comes from the rule
    // and not from a lack of room. ACHSE_W_MINUS on the horizontal bar goes left from the left
    // edge: no movement, yet a report. An axis other than the wheel, or a panel without bars, does
    // nothing and stays silent.
    const Case cases[] = {
        {L"VERTICAL_SCROLL=\"1\" HORIZONTAL_SCROLL=\"1\">", ACHSE_W_MINUS, "down vertically scrolled ", 0, 25},
        {L"HORIZONTAL_SCROLL=\"1\">", ACHSE_W_PLUS, "right horizontally scrolled ", 40, 0},
        {L"HORIZONTAL_SCROLL=\"1\">", ACHSE_W_MINUS, "left horizontally scrolled ", 0, 0},
        {L"VERTICAL_SCROLL=\"1\">", ACHSE_X_MINUS, "", 0, 0},
        {L">", ACHSE_W_MINUS, "", 0, 0},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        GUIScrollPanel &p = panel(c.params, entries(1, 2000, 2000));
        ScrollLog log;
        log.watch(p);
        wheel(100, 100, c.axis);
        EXPECT_EQ(log.take(), c.log) << testing::PrintToString(std::wstring(c.params)) << " " << c.axis;
        EXPECT_FLOAT_EQ(p.getHiddenExtents().left, c.left) << testing::PrintToString(std::wstring(c.params));
        EXPECT_FLOAT_EQ(p.getHiddenExtents().top, c.top) << testing::PrintToString(std::wstring(c.params));
    }
}

TEST_F(GUIScrollPanelTest, ADraggedThumbScrollsByItsPlaceOnTheRaster)
{
    struct Case {
        const wchar_t *params;
        float top;
    };
    // Dropping at y 150 puts the thumb's top at 140, as it was grabbed 10 px below it. (140 - 50)
    // / 150 = 0.6 of 1000 px gives 600. With SCROLL_RASTER the panel stops at 500 instead, the top
    // of E2.
    const Case cases[] = {
        {L"VERTICAL_SCROLL=\"1\"><VERTICAL_PARAMS SCROLL_RASTER=\"1\"/>", 500},
        {L"VERTICAL_SCROLL=\"1\">", 600},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        // Track from y 50 to 200 (150 px), thumb 37.5 px.
        GUIScrollPanel &p = panel(c.params, entries(4, 300, 250), 400, 250);
        ScrollLog log;
        log.watch(p);
        // Grabbed 10 px below its top; dropped with the top at 60 % of the
        // track, and 30 px aside.
        drag(375, 60, 405, 150);
        EXPECT_FLOAT_EQ(p.getHiddenExtents().top, c.top) << testing::PrintToString(std::wstring(c.params));
        // A drag names the axis but no direction, unlike a button or wheel step.
        EXPECT_EQ(log.take(), "vertically scrolled ");
        const FRect thumb = p.getVerticalThumb()->getScreenRect();
        EXPECT_FLOAT_EQ(thumb.left, 350.0f) << "back on its axis";
        // At 600 the thumb's top is 50 + 90 = 140, where it was dropped. On the raster it jumps
        // back to 50 + 75 = 125, so the bar matches the content again.
        EXPECT_FLOAT_EQ(thumb.top, 50.0f + 150.0f * c.top / 1000.0f) << "at the place of the new position";
    }
}

TEST_F(GUIScrollPanelTest, AutoScrollShowsTheBarWhileTheContentIsTaller)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\" AUTO_SCROLL=\"1\">");
    // An empty panel has nothing taller than its view, so the bar is hidden and the content panel
    // gets the bar's 50 px as well.
    EXPECT_FALSE(p.isVerticalShown());
    EXPECT_EQ(p.getContentPanel()->getScreenRect(), FRect(0, 0, 400, 300));
    WindowPtr tall = tallWindow();
    ASSERT_TRUE(p.addChild(tall.get(), false, true));
    EXPECT_TRUE(p.isVerticalShown());
    // The bar's parts hang on the scroll panel itself and not on the content panel, where the
    // added window goes.
    EXPECT_EQ(p.getUpButton()->getParent(), &p);
    EXPECT_EQ(p.getContentPanel()->getScreenRect(), FRect(0, 0, 350, 300));
    EXPECT_TRUE(p.removeChild(tall.get()));
    EXPECT_FALSE(p.isVerticalShown());
    EXPECT_EQ(p.getUpButton()->getParent(), nullptr);
    // Out of the tree the button has just one reference left. If hiding the bar dropped that one
    // too, the button could not be shown again.
    EXPECT_EQ(p.getUpButton()->getRefCount(), 1) << "kept alive by the panel";
}

TEST_F(GUIScrollPanelTest, AddedContentLandsWhereItWouldBeWithoutScrolling)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\">", entries(4, 300, 250), 400, 250);
    // 300 px are hidden now. A window declared at 500 has to appear at 200, as E2 does, so the
    // current offset must be applied to late content too.
    p.scrollBy(GUI_SCROLL_DOWN, 300);
    WindowPtr late = makeWindow(L"LATE", 0, 500, 300, 10);
    ASSERT_TRUE(p.addChild(late.get(), false, true));
    EXPECT_EQ(late->getScreenRect().top, rectOf(L"E2").top) << "beside the entry declared at 500";
    EXPECT_FALSE(p.addChild(nullptr, false, true));
}

// E7 covers 350 to 400 of the content. With BOTTOM alone it comes to rest at 150, which leaves one
// entry of 50 px below it, and E1 comes to rest at 50 with one entry above it. With both bits, or
// with none, the windows end flush with the edge: E7 at 200 to 250, E1 at 0.
TEST_F(GUIScrollPanelTest, AWindowBroughtIntoViewKeepsTheMarginTheBitsAskFor)
{
    struct Case {
        const wchar_t *border;
        const wchar_t *first, *second;
        float firstTop, secondTop;
    };
    // Ten entries of 50 px in a view of 250: E7 lies below, then E1 above.
    const Case cases[] = {
        {L"FOCUS_BORDER=\"BOTTOM\"", L"E7", L"E1", 150, 50},
        {L"FOCUS_BORDER=\"BOTTOM TOP\"", L"E7", L"E1", 200, 0},
        {L"", L"E7", L"E1", 200, 0},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        GUIScrollPanel &p = panel(std::wstring(L"VERTICAL_SCROLL=\"1\" ") + c.border + L">", entries(10, 300, 50),
                                  400, 250);
        ScrollLog log;
        log.watch(p);
        p.scrollToWindow(gui().findWindow(c.first), FRect(0, 0, 1, 1));
        // The place is read after an update, which also has to clear the target. Otherwise the
        // panel would keep pulling the window back in later frames.
        gui().update(0.016);
        EXPECT_FLOAT_EQ(rectOf(c.first).top, c.firstTop) << testing::PrintToString(std::wstring(c.border));
        // Starts from the position the first call left behind, so E1 lies above the view and the
        // other edge is tested.
        p.scrollToWindow(gui().findWindow(c.second), FRect(0, 0, 1, 1));
        gui().update(0.016);
        EXPECT_FLOAT_EQ(rectOf(c.second).top, c.secondTop) << testing::PrintToString(std::wstring(c.border));
        EXPECT_EQ(p.getScrollTarget(), nullptr);
        EXPECT_EQ(log.take(), "") << "brought into view silently";
    }
}

TEST_F(GUIScrollPanelTest, ACopyIsWiredLikeABuiltPanel)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\" SCROLL_SPEED=\"5\" AUTO_FOCUS=\"1\">", entries(4, 300, 250), 400,
                              250);
    auto *copy = dynamic_cast<GUIScrollPanel *>(p.clone());
    // Stops the test here if the clone has another type, because the lines below use the pointer.
    ASSERT_NE(copy, nullptr);
    gui().addWindow(copy);
    // The copy has to be in the GUI system and laid out before its parts are looked at.
    copy->updateLayout();
    EXPECT_TRUE(copy->getContentPanel()->getChildList().empty()) << "the content is not copied";
    EXPECT_EQ(copy->getContentPanel()->getParent(), copy);
    EXPECT_EQ(copy->getUpButton()->getParent(), copy);
    EXPECT_EQ(copy->getVerticalThumb()->getParent(), copy->getVerticalTrack());
    EXPECT_FLOAT_EQ(copy->getScrollSpeed(), 5.0f);
    ScrollLog log;
    log.watch(*copy);
    WindowPtr tall = tallWindow();
    copy->addChild(tall.get(), false, true);
    // The original does have AUTO_FOCUS set, so a copied flag would show up here as a scroll
    // target right after the child was added.
    EXPECT_EQ(copy->getScrollTarget(), nullptr) << "AUTO_FOCUS is not copied";
    EXPECT_FLOAT_EQ(copy->getVerticalThumb()->getRect().size.Y_REL, 0.25f);
    // The copy has a scroll speed of 5, yet scrollBy moves at once: the thumb stands at 100 / 1000
    // without an update. Only the click in the smooth scrolling test leaves a pending amount.
    copy->scrollBy(GUI_SCROLL_DOWN, 100);
    EXPECT_EQ(log.take(), "down vertically scrolled ");
    EXPECT_FLOAT_EQ(copy->getVerticalThumb()->getRect().pos.Y_REL, 0.1f);
    // The copy has no entries of its own, so the name E0 can only lead to the original's.
    EXPECT_EQ(rectOf(L"E0").top, 0.0f) << "the original did not move";
}

TEST_F(GUIScrollPanelTest, ATemplateTurnsTheLeftBarOnOnlyForAPanelThatHasIt)
{
    // VORLAGE_PRE applies T while BEFORE is being loaded, whereas AFTER is built without any bar
    // and gets the same template by hand further down. The two differ only in whether their parts
    // exist when the template arrives.
    gui().loadGuiFile(parse(LR"(<GUI><VORLAGEN>
      <WINDOW NAME="T" TYPE="SCROLL_PANEL" IS_VORLAGE_FOR="ALL">
        <SCROLL_PANEL_PARAMS VERTICAL_SCROLL="1"><VERTICAL_PARAMS USE_LEFT_RIGHT="1"/></SCROLL_PANEL_PARAMS></WINDOW>
      </VORLAGEN>
      <WINDOW NAME="BEFORE" TYPE="SCROLL_PANEL" VORLAGE_PRE="T OPTIONS">
        <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="400" Y_OFF="300"/></GUIRECT></WINDOW_PARAMS></WINDOW>
      <WINDOW NAME="AFTER" TYPE="SCROLL_PANEL">
        <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="400" Y_OFF="300"/></GUIRECT></WINDOW_PARAMS></WINDOW>
      </GUI>)"));
    auto &before = dynamic_cast<GUIScrollPanel &>(*gui().findWindow(L"BEFORE"));
    EXPECT_TRUE(before.usesLeftRight()) << "parts not made yet: the left ones are made too";
    EXPECT_EQ(rectOf(L"BEFORE_Grenze_TB_L"), FRect(0, 50, 50, 250));
    EXPECT_EQ(before.getContentPanel()->getScreenRect(), FRect(50, 0, 350, 300));

    auto &after = dynamic_cast<GUIScrollPanel &>(*gui().findWindow(L"AFTER"));
    after.applyTemplate(gui().findTemplate(L"T"), GUI_TEMPLATE_OPTIONS);
    EXPECT_FALSE(after.usesLeftRight()) << "built without the left bar, it stays without";
    // The vertical bar is switched on by hand to show that only the right one appears: the content
    // starts at 0 and not at 50, and there is no left button to find.
    after.showScrollbars(false, true);
    after.updateLayout();
    EXPECT_EQ(after.getLeftUpButton(), nullptr);
    EXPECT_EQ(after.getContentPanel()->getScreenRect(), FRect(0, 0, 350, 300));
}

TEST_F(GUIScrollPanelTest, AStepClicksTheWindowNearestTheViewsCorner)
{
    GUIScrollPanel &p = panel(L"VERTICAL_SCROLL=\"1\" CLICK_ON_FIRST_IN_PANEL=\"1\">", entries(10, 300, 50), 400, 250);
    std::wstring clicked;
    struct Clicks : sigslot::has_slots<> {
        std::wstring *out;
        void click(GUIWindow &w) { *out += w.getName() + L" "; }
    } clicks;
    // The pointer must be set before the first scrollBy, as the slot writes through it.
    clicks.out = &clicked;
    // Just the three expected windows are connected. A click on any other entry would leave its
    // word out and fail the comparison.
    for (const wchar_t *name : {L"E0", L"E2", L"E3"})
        gui().findWindow(name)->signalLeftClick.connect(&clicks, &Clicks::click);
    p.scrollBy(0, 0);
    p.scrollBy(GUI_SCROLL_DOWN, 100);
    // 140 px are hidden now: E2 lies 40 px above the corner and E3 10 px below it, so E3 is
    // nearer. After the step before, at 100, E2 stood exactly in the corner.
    p.scrollBy(GUI_SCROLL_DOWN, 40);
    EXPECT_EQ(clicked, L"E0 E2 E3 ") << "also for a call without a direction";
}
