/*
 * Checks how rectangle descriptions become screen rectangles. First calcRect and getEffectiveSize
 * are tried on descriptions alone; then whole windows go through the layout, which adds the
 * parent's position, the size limits and the change signal, and passes on to the children. The
 * docking tests give the parent a layout manager, which places its children from their
 * LAYOUT_PARAM in a free area that shrinks with each one. Children are added with false as the
 * second argument and stay owned by the test's WindowPtr.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/gui/core/GUILayoutManager.h"

#include <cmath>
#include <vector>

using namespace guitest;

namespace {

// A rectangle description from the inner text of a GUIRECT node.
GUIRect rectFrom(const std::wstring &inner, const std::wstring &attributes = L"")
{
    return GUIRect(parse(L"<GUIRECT " + attributes + L">" + inner + L"</GUIRECT>"));
}

} // namespace

TEST_F(GUITest, CalcRectPlacesDescriptionsOnTheDisplay)
{
    struct Case {
        const char *name;
        GUIRect rect;
        FRect expected;
    };
    const FRect screen(0, 0, 1024, 768);
    // Relative parts are taken from the screen and offsets added: 0.5 x 1024 - 100 = 412. With
    // AS_VERH one side comes from the other and its own size is dropped: height 100 x 2 gives a
    // width of 200 instead of 5. Centred on 150 with an offset of 10, it is 200 + 2 x 10 = 220
    // wide, so 40 to 260. The screen terms cross over: 0.5 x 768 = 384 for a width, 0.5 x 1024 =
    // 512 for a height. A width of -40 from 100 would end at 60, so both edges go to 80.
    const Case cases[] = {
        {"half the screen less 100, 200 wide",
         rectFrom(L"<POS_TL X_REL_SCREEN=\"0.5\" X_OFF=\"-100\"/><SIZE X_OFF=\"200\" Y_OFF=\"10\"/>"),
         FRect(412, 0, 612, 10)},
        {"relative to the parent and to the screen at once",
         rectFrom(L"<POS_TL X_REL=\"0.25\" Y_REL_SCREEN=\"0.5\"/><SIZE X_REL=\"0.5\" Y_REL=\"0.25\"/>"),
         FRect(256, 384, 768, 576)},
        {"a kept width follows the height, growing right",
         rectFrom(L"<POS_TL X_OFF=\"10\" Y_OFF=\"20\"/><SIZE X_OFF=\"5\" Y_OFF=\"100\"/><PARAMS X_REL=\"2\"/>",
                  L"PARAMS_X=\"AS_VERH\""),
         FRect(10, 20, 210, 120)},
        {"a centred kept width adds its offset on both sides",
         rectFrom(L"<POS_TC X_OFF=\"150\"/><SIZE X_OFF=\"100\" Y_OFF=\"100\"/><PARAMS X_REL=\"2\" X_OFF=\"10\"/>",
                  L"PARAMS_X=\"AS_VERH\""),
         FRect(40, 0, 260, 100)},
        {"a right-anchored kept width grows left",
         rectFrom(L"<POS_TR X_OFF=\"300\"/><SIZE X_OFF=\"100\" Y_OFF=\"50\"/><PARAMS X_REL=\"1\"/>",
                  L"PARAMS_X=\"AS_VERH\""),
         FRect(250, 0, 300, 50)},
        {"the width's screen term uses the screen height",
         rectFrom(L"<POS_TL/><SIZE X_OFF=\"1\" Y_OFF=\"1\"/><PARAMS X_REL_SCREEN=\"0.5\"/>", L"PARAMS_X=\"AS_VERH\""),
         FRect(0, 0, 384, 1)},
        {"the height's screen term uses the screen width",
         rectFrom(L"<POS_TL/><SIZE X_OFF=\"1\" Y_OFF=\"1\"/><PARAMS Y_REL_SCREEN=\"0.5\"/>", L"PARAMS_Y=\"AS_VERH\""),
         FRect(0, 0, 1, 512)},
        {"a bottom-anchored kept height grows up",
         rectFrom(L"<POS_BL Y_OFF=\"300\"/><SIZE X_OFF=\"80\" Y_OFF=\"10\"/><PARAMS Y_REL=\"0.5\"/>",
                  L"PARAMS_Y=\"AS_VERH\""),
         FRect(0, 260, 80, 300)},
        {"with both kept, one too wide fits only its width",
         rectFrom(L"<POS_TL/><SIZE X_OFF=\"200\" Y_OFF=\"100\"/><PARAMS X_REL=\"1\" Y_REL=\"1\"/>",
                  L"PARAMS_X=\"AS_VERH\" PARAMS_Y=\"AS_VERH\""),
         FRect(0, 0, 100, 100)},
        {"with both kept, one too tall fits only its height",
         rectFrom(L"<POS_TL/><SIZE X_OFF=\"100\" Y_OFF=\"200\"/><PARAMS X_REL=\"1\" Y_REL=\"1\"/>",
                  L"PARAMS_X=\"AS_VERH\" PARAMS_Y=\"AS_VERH\""),
         FRect(0, 0, 100, 100)},
        {"an inside-out rectangle collapses to its middle",
         rectFrom(L"<POS_TL X_OFF=\"100\" Y_OFF=\"100\"/><SIZE X_OFF=\"-40\" Y_OFF=\"-10\"/>"),
         FRect(80, 95, 80, 95)},
    };
    for (const Case &c : cases) {
        FRect out;
        c.rect.calcRect(out, screen);
        EXPECT_EQ(out, c.expected) << c.name << ": " << testing::PrintToString(out);
    }
}

TEST_F(GUITest, EffectiveSizeFoldsTheKeptAspectIntoTheOffsets)
{
    WindowPtr parent = makeWindow(L"P", 0, 0, 400, 200);
    GUIRect rect = rectFrom(L"<POS_TL/><SIZE X_REL=\"0.5\" Y_OFF=\"50\"/><PARAMS X_REL=\"2\" Y_REL=\"0.5\"/>",
                            L"PARAMS_X=\"AS_VERH\" PARAMS_Y=\"AS_VERH\"");
    GUICoord e;
    rect.getEffectiveSize(e, parent.get());
    // 200 x 50: the width becomes 100 (2 x 50), then the height 50 (0.5 x 100).
    EXPECT_FLOAT_EQ(e.X_REL, 0.5f);
    // The relative half stays and the offset takes up the correction: 0.5 x 400 = 200, and an
    // offset of -100 brings it to the 100 wanted.
    EXPECT_FLOAT_EQ(e.X_REL * 400 + e.X_OFF, 100.0f);
    EXPECT_FLOAT_EQ(e.Y_OFF, 50.0f);
    EXPECT_EQ(rect.size.X_OFF, 0.0f) << "the description itself stays";
}

TEST_F(GUITest, LayoutHoldsSizesBetweenTheLimitsAboutTheCentre)
{
    WindowPtr parent = makeWindow(L"P", 100, 100, 400, 200);
    struct Case {
        const char *name;
        GUICoord minSize, maxSize;
        FRect expected;
    };
    GUICoord none;
    // The three vectors are the part relative to the parent, the offset in pixels and the part
    // relative to the screen. A limit is set for each axis on its own: max100 holds the width to
    // 100 and, with -1, leaves the height free.
    GUICoord parentSized(D3DXVECTOR2(1, 1), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 0));
    GUICoord unlimited(D3DXVECTOR2(-1, -1), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 0));
    GUICoord min300(D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(0, 0));
    GUICoord max100(D3DXVECTOR2(0, -1), D3DXVECTOR2(100, 0), D3DXVECTOR2(0, 0));
    // The child asks for 600 x 50 at (10, 10) inside the parent.
    const Case cases[] = {
        {"the default maximum is the parent's size", none, parentSized, FRect(210, 110, 610, 160)},
        {"a negative relative maximum sets no limit", none, unlimited, FRect(110, 110, 710, 160)},
        {"a minimum above the maximum wins", min300, max100, FRect(260, 110, 560, 160)},
        {"a half-relative maximum", none, GUICoord(D3DXVECTOR2(0.5f, -1), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 0)),
         FRect(310, 110, 510, 160)},
    };
    for (const Case &c : cases) {
        WindowPtr child = makeWindow(L"C");
        child->getRect() = GUIRect(GUICoord(D3DXVECTOR2(0, 0), D3DXVECTOR2(10, 10), D3DXVECTOR2(0, 0)),
                                   GUICoord(D3DXVECTOR2(0, 0), D3DXVECTOR2(600, 50), D3DXVECTOR2(0, 0)));
        // The limits go in before the child is added, because adding lays it out and that result
        // is checked. The request runs from 110 to 710 with its middle at 410; a limit changes the
        // width about that middle, so 400 gives 210 to 610 and 300 gives 260 to 560.
        child->getMinSize() = c.minSize;
        child->getMaxSize() = c.maxSize;
        parent->addChild(child.get(), false, true);
        EXPECT_EQ(child->getScreenRect(), c.expected) << c.name << ": " << testing::PrintToString(child->getScreenRect());
        // The child ends with this pass while the parent lives on, so it has to leave the list
        // first.
        parent->removeChild(child.get());
    }
}

TEST_F(GUITest, LayoutAnnouncesChangedRectanglesAndReachesTheWholeSubtree)
{
    WindowPtr root = makeWindow(L"R", 0, 0, 100, 100);
    WindowPtr child = makeWindow(L"C", 10, 10, 20, 20);
    WindowPtr grandchild = makeWindow(L"G", 1, 2, 3, 4);
    root->addChild(child.get(), false, true);
    child->addChild(grandchild.get(), false, true);
    EXPECT_EQ(grandchild->getScreenRect(), FRect(11, 12, 14, 16));

    Listener changes;
    child->signalRectChanged.connect(&changes, &Listener::onWindow);
    root->updateLayout();
    EXPECT_EQ(changes.calls, 0) << "an unchanged rectangle is not announced";
    // Only the root changes, yet the grandchild must follow: 50 + 10 + 1 = 61. The child is
    // announced once for the one change.
    root->getRect().pos.X_OFF = 50;
    root->updateLayout();
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(grandchild->getScreenRect(), FRect(61, 12, 64, 16));
    // NaN is unequal even to itself, so both layouts report a change though nothing moved between
    // them: 1 + 2 = 3 calls.
    child->getRect().size.X_OFF = std::nanf("");
    child->updateLayout();
    child->updateLayout();
    EXPECT_EQ(changes.calls, 3) << "a NaN edge always counts as changed";
}

TEST_F(GUITest, DockingFillsTheFreeAreaInChildOrder)
{
    struct Child {
        const wchar_t *param;
        float w, h;
        std::int32_t layer;
    };
    struct Case {
        const char *name;
        const wchar_t *manager;
        std::vector<Child> children;
        std::vector<FRect> expected;
        D3DXVECTOR2 offset;
    };
    // Each docked child takes its strip from what is left: TOP uses 0 to 20, BOTTOM 70 to 100, and
    // FILL gets 20 to 70. Layers decide the order of docking, while the expected rectangles stand
    // in the order of adding. A first FILL uses up the area, so a second one ends with no width.
    // In the last case FILL is still 80 high, and the offset of -40 moves it from 20 to 100 up to
    // -20 to 60; the undocked child stays.
    const Case cases[] = {
        {"top, bottom and fill",
         L"DEFAULT",
         {{L"TOP", 0, 20, 0}, {L"BOTTOM", 0, 30, 0}, {L"FILL", 0, 0, 0}},
         {FRect(0, 0, 200, 20), FRect(0, 70, 200, 100), FRect(0, 20, 200, 70)},
         {0, 0}},
        {"docked in layer order, not in adding order",
         L"DEFAULT",
         {{L"FILL", 0, 0, 2}, {L"TOP", 0, 20, 0}, {L"BOTTOM", 0, 30, 1}},
         {FRect(0, 20, 200, 70), FRect(0, 0, 200, 20), FRect(0, 70, 200, 100)},
         {0, 0}},
        {"a second fill gets no width",
         L"DEFAULT",
         {{L"FILL", 0, 0, 0}, {L"FILL", 0, 0, 0}},
         {FRect(0, 0, 200, 100), FRect(0, 0, 0, 100)},
         {0, 0}},
        {"left and right take the free height",
         L"DEFAULT",
         {{L"TOP", 0, 10, 0}, {L"LEFT", 30, 0, 0}, {L"RIGHT", 40, 0, 0}, {L"FILL", 0, 0, 0}},
         {FRect(0, 0, 200, 10), FRect(0, 10, 30, 100), FRect(160, 10, 200, 100), FRect(30, 10, 160, 100)},
         {0, 0}},
        {"lower case and the default NULL are not docked",
         L"DEFAULT",
         {{L"top", 5, 6, 0}, {L"NULL", 7, 8, 0}},
         {FRect(0, 0, 5, 6), FRect(0, 0, 7, 8)},
         {0, 0}},
        {"the offset moves every docked child, not the free area",
         L"DEFAULT_USEOFFEST",
         {{L"TOP", 0, 20, 0}, {L"FILL", 0, 0, 0}, {L"NULL", 10, 10, 0}},
         {FRect(0, -40, 200, -20), FRect(0, -20, 200, 60), FRect(0, 0, 10, 10)},
         D3DXVECTOR2(0, -40)},
    };
    for (const Case &c : cases) {
        WindowPtr parent = makeWindow(L"P", 0, 0, 200, 100);
        parent->getOptions().setLayoutManager(c.manager);
        // The cast gives null for the plain manager, so the offset is set only where there is one
        // to set.
        if (auto *withOffset = dynamic_cast<GUILayoutFILL_WOffset *>(parent->getOptions().getLayoutManager()))
            withOffset->setOffset(c.offset.x, c.offset.y);
        std::vector<WindowPtr> children;
        for (const Child &wanted : c.children) {
            WindowPtr child = makeWindow(L"C", 0, 0, wanted.w, wanted.h);
            child->getOptions().LAYOUT_PARAM = wanted.param;
            child->getDrawOptions().EBENE = wanted.layer;
            parent->addChild(child.get(), false, true);
            children.push_back(std::move(child));
        }
        // Docking depends on all the children together, so the result is read after a layout with
        // the full list, by the index of adding.
        parent->updateLayout();
        for (std::size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->getScreenRect(), c.expected[i])
                << c.name << ", child " << i << ": " << testing::PrintToString(children[i]->getScreenRect());
    }
}

TEST_F(GUITest, DockingRightUsesTheEffectiveWidthOnlyWithoutOffsets)
{
    for (const bool withOffset : {false, true}) {
        WindowPtr parent = makeWindow(L"P", 0, 0, 200, 100);
        parent->getOptions().setLayoutManager(withOffset ? L"DEFAULT_USEOFFEST" : L"DEFAULT");
        WindowPtr child = makeWindow(L"C", 0, 0, 10, 0);
        child->getRect().keepAspectX = 1;
        // Docked right, the child gets the free height of 100 and so a width of 50. The plain
        // manager places it by that: 200 - 50 = 150. The one with offsets uses the described
        // width, 200 - 10 = 190, and the 50 then reach to 240.
        child->getRect().params.X_REL = 0.5f; // half as wide as high: 50 of the 100
        child->getOptions().LAYOUT_PARAM = L"RIGHT";
        parent->addChild(child.get(), false, true);
        parent->updateLayout();
        // The free height makes it 50 wide; placed by 50 it ends at the right
        // edge, placed by its own 10 it reaches past it.
        EXPECT_EQ(child->getScreenRect(), withOffset ? FRect(190, 0, 240, 100) : FRect(150, 0, 200, 100))
            << (withOffset ? "with offsets" : "filling") << ": " << testing::PrintToString(child->getScreenRect());
    }
}

TEST_F(GUITest, UnusableChildrenKeepTheirPlaces)
{
    WindowPtr parent = makeWindow(L"P", 0, 0, 200, 100);
    parent->getOptions().setLayoutManager(L"DEFAULT");
    WindowPtr kept = makeWindow(L"K", 3, 4, 5, 6);
    kept->getOptions().LAYOUT_PARAM = L"FILL";
    // With this off, the FILL beside it has no effect and the child keeps its own rectangle;
    // docked, it would cover the parent's whole 200 x 100.
    kept->getOptions().USABLE_FOR_LAYOUTMANAGER = false;
    parent->addChild(kept.get(), false, true);
    EXPECT_EQ(kept->getScreenRect(), FRect(3, 4, 8, 10));
}
