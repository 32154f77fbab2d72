// Where a shown tutorial page sends its window: the screen cells its goal
// points occupy, the first placement goal that leaves them free, the goal
// fitted to the text, and when the window is sent again.
#include "engine/gui/TutorialFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

#include <cmath>

namespace tutorialplacementtest {

using namespace guitest;

namespace {

// Page at (400, 300) 200 x 100 with goals AN, G1, G2, BIG (400 x 400 around
// (500, 300)), FIT and FLAT (no height); Corner in the top-left cell, Full
// over the whole screen, Mover free to move.
const wchar_t *kPlacementGui = LR"(<GUI>
  <WINDOW NAME="Page"><WINDOW_PARAMS>
    <GUIRECT><POS_TL X_OFF="400" Y_OFF="300"/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT>
    <ANIMATION_GOAL NAME="AN"/><ANIMATION_GOAL NAME="G1"/><ANIMATION_GOAL NAME="G2"/>
    <ANIMATION_GOAL NAME="BIG"><GUIRECT><POS_TL X_OFF="300" Y_OFF="100"/><SIZE X_OFF="400" Y_OFF="400"/></GUIRECT></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="FLAT"><GUIRECT><POS_TL X_OFF="300" Y_OFF="100"/><SIZE X_OFF="400" Y_OFF="0"/></GUIRECT></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="FIT"><GUIRECT><POS_TL X_OFF="1" Y_OFF="2"/><SIZE X_OFF="3" Y_OFF="4"/></GUIRECT></ANIMATION_GOAL>
  </WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="Corner"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="10"/><SIZE X_OFF="50" Y_OFF="50"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="Full"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="Mover"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="500" Y_OFF="600"/><SIZE X_OFF="20" Y_OFF="20"/></GUIRECT></WINDOW_PARAMS></WINDOW>
</GUI>)";

// The masks are read as binary numbers whose last digit is cell 0. So 111 is the top row, cells 0
// to 2, and 111000000 the bottom row, cells 6 to 8; a goal can be chosen when none of its cells is
// occupied. G1 comes first and wins when both are free.
const std::wstring kRows = L"<ANIMGOAL GOALNAME=\"G1\">\"|111|\"</ANIMGOAL><ANIMGOAL GOALNAME=\"G2\">\"|111000000|\"</ANIMGOAL>";

std::wstring pair(const std::wstring &start, const std::wstring &goal)
{
    return L"<TUT_POINTS><START " + start + L"/><GOAL " + goal + L"/></TUT_POINTS>";
}

class TutorialPlacement : public TutorialTest {
protected:
    void SetUp() override
    {
        TutorialTest::SetUp();
        gui().loadGuiFile(parse(kPlacementGui));
        pageWindow = find(L"Page");
        // Counts the goals the page window is sent to, which is how the tests see whether it was
        // sent again.
        pageWindow->signalGoalStarted.connect(&starts, &Listener::onGoal);
    }
    void TearDown() override
    {
        if (page)
            page->release();
        TutorialTest::TearDown();
    }
    TutorialPage &makePage(const std::wstring &attributes, const std::wstring &children)
    {
        // Does not release a page made earlier, so the loops below release the old one before each
        // call.
        page = new TutorialPage(parse(L"<PAGE " + attributes + L" GUIWINDOW=\"Page\">" + children + L"</PAGE>"), nullptr);
        return *page;
    }

    GUIWindow *pageWindow = nullptr;
    TutorialPage *page = nullptr;
    Listener starts;
};

} // namespace

TEST_F(TutorialPlacement, TheFirstGoalWhoseCellsAreFreeIsChosen)
{
    struct Case {
        const char *what;
        std::wstring attributes, children;
        // One bit for each cell of a 3 x 3 grid over the screen, row by row: bit 0 is top left,
        // bit 2 top right and bit 7 bottom middle.
        std::int32_t occupied;
        const wchar_t *goal;
    };
    // A point marks the cells its four corners fall in, not those between them. The columns of the
    // 1024-pixel screen part at about 341 and 683, so the box from x 300 to 800 marks columns 0
    // and 2. Corner, 50 wide and widened 20 times about x = 35, runs from -465 to 535: the end off
    // the screen counts as column 0, the other falls in column 1.
    const Case cases[] = {
        {"a goal point in the top-left cell", L"", L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" +
             pair(L"OFFSET=\"500 600\"", L"GUIWINDOW=\"Corner\""), 1, L"G2"},
        {"no pairs", L"", L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>", 0, L"G1"},
        {"a full-screen point occupies the corner cells only", L"",
         L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" + pair(L"", L"GUIWINDOW=\"Full\""), 1 | 4 | 64 | 256, L"AN"},
        {"start points are not considered", L"",
         L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" + pair(L"GUIWINDOW=\"Corner\"", L"OFFSET=\"500 600\""),
         1 << 7, L"G1"},
        {"a point without its window occupies nothing", L"",
         L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" + pair(L"", L"GUIWINDOW=\"Nowhere\""), 0, L"G1"},
        {"a point at its offset with its size", L"",
         L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" + pair(L"", L"OFFSET=\"300 10\" SIZE=\"500 10\""),
         1 | 4, L"G2"},
        {"a point window scaled about its centre", L"",
         L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" + pair(L"", L"GUIWINDOW=\"Corner\" SIZE_MULT=\"20 1\""),
         1 | 2, L"G2"},
        {"mode 0 takes the first goal", L"ANIMGOAL=\"G2\"", pair(L"", L"GUIWINDOW=\"Full\""), 1 | 4 | 64 | 256, L"G2"},
        {"mode 0 without goals", L"", L"", 0, L"AN"},
        {"the single mask -1 needs every cell free", L"ANIMGOAL=\"G2\"",
         L"<ANIMGOALS MODE=\"1\"/>" + pair(L"", L"GUIWINDOW=\"Corner\""), 1, L"AN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (page)
            page->release();
        TutorialPage &p = makePage(c.attributes, c.children);
        EXPECT_EQ(p.occupiedCells(), c.occupied);
        // When no goal has its cells free the window is sent to AN. Mode 0 takes its goal without
        // regard to the cells, although occupiedCells still reports them.
        p.placeWindow(*pageWindow, false);
        EXPECT_EQ(p.getLastGoal(), c.goal);
        EXPECT_EQ(headingFor(L"Page"), c.goal);
    }
}

TEST_F(TutorialPlacement, ModeTwoFitsTheGoalToTheTextInsideTheTarget)
{
    TutorialPage &p = makePage(L"ANIMGOAL=\"BIG\"", L"<ANIMGOALS MODE=\"2\" ANIM_GOAL_TO_CHANGE=\"FIT\"/>");
    p.setTextRect(FRect(0, 0, 200, 100));
    p.placeWindow(*pageWindow, false);
    EXPECT_EQ(p.getLastGoal(), L"FIT");
    FRect fitted;
    pageWindow->getAnimationGoal(L"FIT").rect.calcRect(fitted, FRect(0, 0, 1024, 768));
    // The fit keeps the area of the text and takes the proportions of the target: 200 x 100 is
    // 20000 square pixels, which in the square BIG makes a side of about 141.4. It is centred
    // where BIG is, at (500, 300).
    const float side = std::sqrt(20000.0f);
    EXPECT_NEAR(fitted.right - fitted.left, side, 0.01f);
    EXPECT_NEAR(fitted.bottom - fitted.top, side, 0.01f);
    EXPECT_NEAR((fitted.left + fitted.right) / 2, 500.0f, 0.01f);
    EXPECT_NEAR((fitted.top + fitted.bottom) / 2, 300.0f, 0.01f);
    EXPECT_EQ(pageWindow->getAnimationGoal(L"FIT").rect.getAnchor(), 18);
    EXPECT_EQ(starts.calls, 1);

    p.placeWindow(*pageWindow, false);
    EXPECT_EQ(starts.calls, 1) << "neither the goal nor the rectangle changed";
    // 400 x 100 is 40000, so the side becomes 200. The goal is still named FIT, so it is the new
    // rectangle that causes the second start.
    p.setTextRect(FRect(0, 0, 400, 100));
    p.placeWindow(*pageWindow, false);
    EXPECT_EQ(starts.calls, 2) << "a new fit is sent again";
    EXPECT_NEAR(pageWindow->getAnimationGoal(L"FIT").rect.size.X_OFF, 200.0f, 0.01f);

    // Extra size: 10 pixels and a tenth of the screen's width, held to the target.
    p.settings().extraSizePixels = D3DXVECTOR2(10.0f, 0.0f);
    p.settings().extraSizeShare = D3DXVECTOR2(0.1f, 0.0f);
    p.placeWindow(*pageWindow, false);
    // 0.1 x 1024 is 102.4, and the sum of 312.4 still fits BIG's 400. With 500 extra pixels, as
    // below, it would be 802.4 and is cut to 400.
    EXPECT_NEAR(pageWindow->getAnimationGoal(L"FIT").rect.size.X_OFF, 200.0f + 10.0f + 102.4f, 0.01f);
    p.settings().extraSizePixels = D3DXVECTOR2(500.0f, 0.0f);
    p.placeWindow(*pageWindow, false);
    EXPECT_NEAR(pageWindow->getAnimationGoal(L"FIT").rect.size.X_OFF, 400.0f, 0.01f);
}

TEST_F(TutorialPlacement, ModeTwoLeavesTheGoalAloneWithoutExtent)
{
    struct Case {
        const char *what;
        const wchar_t *target;
        FRect text;
    };
    // Each row lacks something the fit needs: a text area above 0 to take the root of, or a target
    // height to form the proportions with. FIT must then keep the rectangle from kPlacementGui,
    // and the window is still sent to it.
    const Case cases[] = {
        {"no text", L"BIG", FRect(0, 0, 0, 100)},
        {"text inside out", L"BIG", FRect(0, 0, -200, 100)},
        {"a target without height", L"FLAT", FRect(0, 0, 200, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (page)
            page->release();
        TutorialPage &p = makePage(std::wstring(L"ANIMGOAL=\"") + c.target + L"\"",
                                   L"<ANIMGOALS MODE=\"2\" ANIM_GOAL_TO_CHANGE=\"FIT\"/>");
        p.setTextRect(c.text);
        p.placeWindow(*pageWindow, false);
        const GUIRect &fit = pageWindow->getAnimationGoal(L"FIT").rect;
        EXPECT_EQ(fit.pos.X_OFF, 1.0f);
        EXPECT_EQ(fit.size.Y_OFF, 4.0f);
        EXPECT_EQ(p.getLastGoal(), L"FIT");
    }
}

TEST_F(TutorialPlacement, ConstantCheckFollowsMovingPoints)
{
    struct Case {
        const char *what;
        int check;
        int startsAfterThreeSteps;
    };
    // Show (1 start), three steps with the point moved into the top row
    // before the second.
    const Case cases[] = {
        {"no check", 0, 1},
        {"check: once when the cell changes", 1, 2},
        {"check with force: every frame", 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (page)
            page->release();
        // Puts the point back in the bottom middle cell, as the row before left it at the top.
        guitest::placeWindow(*find(L"Mover"), 500, 600, 20, 20);
        // Reset before the page is shown, because showing it sends the window to G1 and already
        // counts as one start.
        starts.calls = 0;
        TutorialPage &p = makePage(L"CONSTANT_CHECK=\"" + std::to_wstring(c.check) + L"\"",
                                   L"<ANIMGOALS MODE=\"1\">" + kRows + L"</ANIMGOALS>" +
                                       pair(L"", L"GUIWINDOW=\"Mover\""));
        p.show(true);
        EXPECT_EQ(p.getLastGoal(), L"G1");
        p.update(0.1);
        // Moves the point from cell 7 to cell 0, which G1 needs free, so G2 is the choice from the
        // second step on.
        guitest::placeWindow(*find(L"Mover"), 10, 10, 20, 20);
        p.update(0.1);
        p.update(0.1);
        // With check 1 the first and third steps find the goal unchanged and send nothing, which
        // makes 1 + 1 = 2. With check 2 each of the three steps sends, which makes 1 + 3 = 4.
        EXPECT_EQ(starts.calls, c.startsAfterThreeSteps);
        EXPECT_EQ(p.getLastGoal(), c.check ? L"G2" : L"G1");
        // Hides the page while it still exists, before the next round or TearDown releases it.
        p.show(false);
    }
}

} // namespace tutorialplacementtest
