#include "engine/gui/GUIWidgetFixture.h"

#include "engine/gui/widgets/GUITooltip.h"

#include <string>

using namespace guitest;

namespace {

// A root "ROOT" filling the screen holds the windows the mouse points at:
// "W" (200 x 100 at 100, 100) with two entries, "EMPTY" without any (at
// 400, 100) and "EDGE" at the right edge (at 900, 100, with one entry); then
// a tooltip "TT" with the given TOOLTIP_PARAMS attributes, its label
// "TT_TEXT", ignoring input, and the goals AN (shown) and AUS (hidden) that
// change only its alpha.
std::wstring tooltipFile(const std::wstring &params, const std::wstring &entries = L"")
{
    return LR"(<GUI><WINDOW NAME="ROOT"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT>
      </WINDOW_PARAMS>
      <WINDOW NAME="W"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="100"/><SIZE X_OFF="200" Y_OFF="100"/>
        </GUIRECT>)" +
           (entries.empty() ? std::wstring(LR"(<TOOLTIP NAME="FIRST" TEXT="first"/>
        <TOOLTIP NAME="SECOND" TEXT="second" TOOLTIP_ID="7" TIMER="0.25"/>)")
                            : entries) +
           LR"(</WINDOW_PARAMS></WINDOW>
      <WINDOW NAME="EMPTY"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="400" Y_OFF="100"/>
        <SIZE X_OFF="100" Y_OFF="100"/></GUIRECT></WINDOW_PARAMS></WINDOW>
      <WINDOW NAME="EDGE"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="900" Y_OFF="100"/>
        <SIZE X_OFF="124" Y_OFF="100"/></GUIRECT><TOOLTIP NAME="E" TEXT="a rather long text at the edge"/>
        </WINDOW_PARAMS></WINDOW>
    </WINDOW>
    <WINDOW NAME="TT" TYPE="TOOLTIP"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="20"/>
        <SIZE X_OFF="10" Y_OFF="10"/></GUIRECT><OPTIONS INPUT_IGNORE="3"/><DRAWOPTIONS ALPHA="0"/>
        <ANIMATION_GOAL NAME="AN" INTERPOLATE_GUIRECTS="0" INTERPOLATE_OPTIONS="0"><DRAWOPTIONS ALPHA="1"/>
        </ANIMATION_GOAL>
        <ANIMATION_GOAL NAME="AUS" INTERPOLATE_GUIRECTS="0" INTERPOLATE_OPTIONS="0"><DRAWOPTIONS ALPHA="0"/>
        </ANIMATION_GOAL>
      </WINDOW_PARAMS>
      <WINDOW NAME="TT_TEXT" TYPE="LABEL"/>
      <TOOLTIP_PARAMS LABEL="TT_TEXT" )" +
           params + LR"(><LABEL_PARAMS FLAGS="LEFT"/></TOOLTIP_PARAMS>
    </WINDOW></GUI>)";
}

class TooltipTest : public WidgetTest {
protected:
    GUITooltip *loadTooltip(const std::wstring &params, const std::wstring &entries = L"")
    {
        loadFonts();
        gui().loadGuiFile(parse(tooltipFile(params, entries)));
        tooltip = find<GUITooltip>(L"TT");
        return tooltip;
    }
    std::wstring text() const { return tooltip->getLabel()->getText(); }
    // Steps the GUI in frames of 0.05 s.
    void run(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            gui().update(0.05);
    }

    GUITooltip *tooltip = nullptr;
};

struct Lengthen : sigslot::has_slots<> {
    std::wstring extra;
    void onGetText(GUIWindow *, GUITooltipParam *, std::wstring &text) { text += extra; }
};

} // namespace

TEST_F(TooltipTest, ChoosesTheEntryOfItsId)
{
    struct Case {
        const wchar_t *params;
        const wchar_t *window;
        bool shows;
        const wchar_t *text;
    };
    const Case cases[] = {
        {L"TIMER=\"0.5\"", L"W", true, L"first"},
        {L"TIMER=\"0.5\" TOOLTIP_ID=\"7\"", L"W", true, L"second"},
        {L"TIMER=\"0.5\" TOOLTIP_ID=\"3\"", L"W", true, L"first"},
        {L"TIMER=\"0.5\" TOOLTIP_ID=\"3\" USE_DEFAULT_TIP=\"0\"", L"W", false, L""},
        {L"TIMER=\"0.5\"", L"EMPTY", false, L""},
        {L"TIMER=\"0.5\" USE_DEFAULT_TIP=\"0\"", L"EMPTY", false, L""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.params, c.params + std::wcslen(c.params)) + " on " +
                     std::string(c.window, c.window + std::wcslen(c.window)));
        GUISystem::destroyInstance();
        ASSERT_NE(loadTooltip(c.params), nullptr);
        ASSERT_EQ(gui().getTooltips().size(), 1u);
        const FRect target = find(c.window)->getScreenRect();
        moveTo(target.left + 20, target.top + 20);
        EXPECT_EQ(tooltip->getHoverWindow(), find(c.window));
        run(2.0);
        EXPECT_EQ(tooltip->isShown(), c.shows);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(tooltip->getDrawOptions().ALPHA > 0.99, c.shows) << "faded in with AN";
    }
    // Every GUI file collects the tooltips anew, without doubles.
    gui().loadGuiFile(parse(L"<GUI><WINDOW NAME=\"MORE\" TYPE=\"TOOLTIP\"/></GUI>"));
    EXPECT_EQ(gui().getTooltips().size(), 2u);
}

TEST_F(TooltipTest, ShowsAfterTheDelayOnTheHoverClock)
{
    // An entry's own TIMER 0: the first update whose hover time is above 0.
    ASSERT_NE(loadTooltip(L"TIMER=\"0.5\"", L"<TOOLTIP NAME=\"NOW\" TEXT=\"now\" TIMER=\"0\"/>"), nullptr);
    moveTo(150, 150);
    EXPECT_FALSE(tooltip->isShown());
    gui().update(0.0);
    EXPECT_FALSE(tooltip->isShown()) << "no hover time yet";
    gui().update(0.01);
    EXPECT_TRUE(tooltip->isShown());

    // The tooltip's own TIMER when the entry has none: 0.5 s of hovering.
    GUISystem::destroyInstance();
    ASSERT_NE(loadTooltip(L"TIMER=\"0.5\""), nullptr);
    moveTo(150, 150);
    run(0.45);
    EXPECT_FALSE(tooltip->isShown());
    run(0.1);
    EXPECT_TRUE(tooltip->isShown());
    // Leaving to a window without entries hides it.
    moveTo(450, 150);
    gui().update(0.05);
    EXPECT_FALSE(tooltip->isShown());
    EXPECT_EQ(tooltip->getCurrentEntry(), nullptr);
}

TEST_F(TooltipTest, OnlyStaticHidesOnAMoveBeyondTheDistance)
{
    ASSERT_NE(loadTooltip(L"TIMER=\"0.5\""), nullptr);
    moveTo(150, 150);
    run(0.6);
    ASSERT_TRUE(tooltip->isShown());
    const double hovered = find(L"W")->getHoverState().timeOn;

    moveTo(154, 150);
    gui().update(0.05);
    EXPECT_TRUE(tooltip->isShown()) << "4 pixels from where it showed";

    moveTo(156, 150);
    EXPECT_FALSE(tooltip->isShown()) << "6 pixels";
    EXPECT_NEAR(tooltip->getShowTime(), hovered + 0.05 + 0.5, 1e-9) << "the delay starts again";
    run(0.45);
    EXPECT_FALSE(tooltip->isShown());
    run(0.1);
    EXPECT_TRUE(tooltip->isShown());
    // The anchor moved with the reset: 4 pixels from there keep it.
    moveTo(160, 150);
    gui().update(0.05);
    EXPECT_TRUE(tooltip->isShown());
}

TEST_F(TooltipTest, WithoutOnlyStaticMovesRestartTheDelayUntilItShows)
{
    ASSERT_NE(loadTooltip(L"TIMER=\"0.5\" ONLY_STATIC=\"0\""), nullptr);
    moveTo(150, 150);
    for (int i = 0; i < 4; ++i) {
        run(0.3);
        moveTo(160.0f + static_cast<float>(i) * 20.0f, 150);
    }
    EXPECT_FALSE(tooltip->isShown()) << "every move restarted the delay";
    run(0.55);
    ASSERT_TRUE(tooltip->isShown());

    // Shown, it only follows the mouse: relative position plus POS_OFFSET.
    moveTo(250, 180);
    gui().update(0.05);
    EXPECT_TRUE(tooltip->isShown());
    EXPECT_FLOAT_EQ(tooltip->getRect().pos.X_REL, 250.0f / 1024.0f);
    EXPECT_FLOAT_EQ(tooltip->getRect().pos.Y_REL, 180.0f / 768.0f);
    EXPECT_EQ(tooltip->getRect().pos.X_OFF, 50.0f);
    EXPECT_EQ(tooltip->getScreenRect().left, 300.0f);
    EXPECT_EQ(tooltip->getScreenRect().top, 230.0f);
}

TEST_F(TooltipTest, FitsItsTextInTheSameFrame)
{
    ASSERT_NE(loadTooltip(L"TIMER=\"0.5\""), nullptr);
    moveTo(150, 150);
    run(0.6);
    ASSERT_TRUE(tooltip->isShown());
    const float narrow = tooltip->getScreenRect().right - tooltip->getScreenRect().left;
    const platform::RECT measured = tooltip->getLabel()->getTextRect();
    EXPECT_EQ(tooltip->getRect().size.X_OFF, static_cast<float>(measured.right - measured.left) + 20.0f)
        << "text width plus SIZE_OFFSET";

    Lengthen lengthen;
    lengthen.extra = L" and a good deal more";
    find(L"W")->getFirstTooltip()->signalGetText.connect(&lengthen, &Lengthen::onGetText);
    gui().update(0.05);
    EXPECT_EQ(text(), L"first and a good deal more");
    EXPECT_GT(tooltip->getScreenRect().right - tooltip->getScreenRect().left, narrow + 50.0f);
}

TEST_F(TooltipTest, StaysOnTheScreenAndKeepsStaticDirections)
{
    ASSERT_NE(loadTooltip(L"TIMER=\"0\""), nullptr);
    moveTo(1000, 150);
    run(0.1);
    ASSERT_TRUE(tooltip->isShown());
    const FRect placed = tooltip->getScreenRect();
    EXPECT_EQ(placed.right, 1024.0f) << "pushed left to the edge";
    EXPECT_LT(placed.left, 1000.0f);
    EXPECT_EQ(placed.top, 200.0f);
    EXPECT_LT(tooltip->getRect().pos.X_OFF, 50.0f) << "the push is kept in the pixel offset";

    // STATIC_POSITION "1 0": the file's horizontal place, the mouse's vertical.
    GUISystem::destroyInstance();
    ASSERT_NE(loadTooltip(L"TIMER=\"0\" STATIC_POSITION=\"1 0\""), nullptr);
    moveTo(150, 150);
    run(0.1);
    moveTo(152, 170);
    EXPECT_EQ(tooltip->getScreenRect().left, 10.0f);
    EXPECT_EQ(tooltip->getScreenRect().top, 220.0f);
    EXPECT_EQ(tooltip->getRect().pos.X_REL, 0.0f);
}

TEST_F(TooltipTest, TheHoverWindowMayGoWhileItShows)
{
    ASSERT_NE(loadTooltip(L"TIMER=\"0\""), nullptr);
    moveTo(150, 150);
    run(0.1);
    ASSERT_TRUE(tooltip->isShown());
    GUIWindow *w = find(L"W");
    w->getParent()->removeChild(w);
    EXPECT_EQ(gui().findWindow(L"W"), nullptr);
    run(0.1);
    EXPECT_EQ(text(), L"first") << "the tooltip holds the window and its entry";
    // The mouse moves on: the last holders let go.
    moveTo(450, 150);
    run(0.1);
    EXPECT_FALSE(tooltip->isShown());
    EXPECT_EQ(tooltip->getHoverWindow(), find(L"EMPTY"));
    moveTo(150, 150);
    run(0.1);
    EXPECT_EQ(tooltip->getHoverWindow(), find(L"ROOT"));

    // A copy takes the settings but serves nothing.
    WindowPtr copy(tooltip->clone());
    auto *c = dynamic_cast<GUITooltip *>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTimer(), 0.0);
    EXPECT_EQ(c->getLabel(), nullptr);
    EXPECT_EQ(c->getHoverWindow(), nullptr);
}

TEST_F(TooltipTest, ATooltipHoldingItsOwnAncestorLetsGoWithTheSystem)
{
    loadFonts();
    gui().loadGuiFile(parse(LR"(<GUI><WINDOW NAME="MENU"><WINDOW_PARAMS><GUIRECT><POS_TL/>
        <SIZE X_OFF="300" Y_OFF="300"/></GUIRECT><TOOLTIP NAME="M" TEXT="menu"/></WINDOW_PARAMS>
      <WINDOW NAME="TIP" TYPE="TOOLTIP"><WINDOW_PARAMS><OPTIONS INPUT_IGNORE="3"/></WINDOW_PARAMS>
        <WINDOW NAME="TIP_TEXT" TYPE="LABEL"/><TOOLTIP_PARAMS LABEL="TIP_TEXT"/></WINDOW>
    </WINDOW></GUI>)"));
    auto *menuTip = find<GUITooltip>(L"TIP");
    GUIWindow *menu = find(L"MENU");
    Listener gone;
    menu->signalDestroyed.connect(&gone, &Listener::onDestroyed);
    moveTo(150, 150);
    ASSERT_EQ(menuTip->getHoverWindow(), menu);
    GUISystem::destroyInstance();
    EXPECT_EQ(gone.calls, 1) << "the menu and its tooltip are gone";
}
