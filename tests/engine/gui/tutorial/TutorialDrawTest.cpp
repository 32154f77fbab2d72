// What a shown tutorial page draws around its window, recorded: the
// darkening at the window's alpha, the pointed-at windows drawn again, and
// arrows along, sliding on and pulsing at the tip of their line.
#include "engine/gui/TutorialFixture.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "support/RecordingDrawer.h"

#include <cmath>

using namespace guitest;
using graphicstest::RecordingDrawer;

namespace {

// A child's offsets count from its parent, so Page lies at (300 + 100, 200 + 100) = (400, 300) on
// the screen, while Target covers (10, 10) to (60, 60). The expected points in the tests are
// worked out from these numbers. Page sits inside Frame so that drawing Frame draws Page as well.
const wchar_t *kDrawGui = LR"(<GUI>
  <WINDOW NAME="Frame"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="300" Y_OFF="200"/><SIZE X_OFF="400" Y_OFF="300"/></GUIRECT></WINDOW_PARAMS>
    <WINDOW NAME="Page"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="100"/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT>
      <ANIMATION_GOAL NAME="AN"/></WINDOW_PARAMS></WINDOW>
  </WINDOW>
  <WINDOW NAME="Target"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="10"/><SIZE X_OFF="50" Y_OFF="50"/></GUIRECT></WINDOW_PARAMS></WINDOW>
</GUI>)";

// Both arguments are spliced in as raw attribute text; an empty string gives a point with neither
// window nor offset.
std::wstring pair(const std::wstring &start, const std::wstring &goal)
{
    return L"<TUT_POINTS><START " + start + L"/><GOAL " + goal + L"/></TUT_POINTS>";
}

// A box-local point on the screen: turned about the resolved centre, then
// moved to the resolved position.
D3DXVECTOR2 onScreen(const SpriteDrawParams &placement, const D3DXVECTOR2 &local)
{
    // Y runs downwards on the screen, so a positive rotation turns clockwise: at 90 degrees the
    // offset (1, 0) from the centre becomes (0, 1), which points down.
    const D3DXVECTOR2 c = placement.getResolvedCentre();
    const float r = placement.getRotationRadians();
    const D3DXVECTOR2 d = local - c;
    return D3DXVECTOR2(std::cos(r) * d.x - std::sin(r) * d.y, std::sin(r) * d.x + std::cos(r) * d.y) + c +
           placement.getResolvedPosition();
}
// The middles of the box's far edge (local x = width) and near edge.
D3DXVECTOR2 farEnd(const SpriteDrawParams &p) { return onScreen(p, D3DXVECTOR2(p.size.x, p.size.y / 2)); }
// For an arrow the far edge is the tip and the near edge the tail. Going through onScreen lets the
// tests compare these ends without knowing where the page puts the centre of rotation.
D3DXVECTOR2 nearEnd(const SpriteDrawParams &p) { return onScreen(p, D3DXVECTOR2(0.0f, p.size.y / 2)); }

// Records a fill of a screen rectangle as one draw (its placement the
// rectangle), whatever the texture's size.
class RectRecorder : public RecordingDrawer {
public:
    // The placement gets no rotation, so position and size can be read from it directly. A null
    // texture is recorded too, but the return value then says that nothing was drawn.
    bool DrawTextureInRect(Texture2D *texture, const platform::RECT *source, const FRect &destination,
                           std::uint32_t xType, std::uint32_t yType, platform::D3DCOLOR color) override
    {
        Call call;
        call.texture = texture;
        call.hasSource = source != nullptr;
        call.placement = SpriteDrawParams(destination, 0.0f, D3DXVECTOR2(0.0f, 0.0f), 0);
        call.xType = xType;
        call.yType = yType;
        call.color = color;
        calls.push_back(call);
        return texture != nullptr;
    }
};

// Counts the draws of a window through its signalBeforeDraw and leaves the flags it is handed
// unchanged. has_slots cuts the connection when the counter is destroyed, so a counter local to a
// test may go before the window does.
struct DrawCounter : sigslot::has_slots<> {
    int calls = 0;
    void onDraw(GUIWindow &, bool &, bool &, bool &) { ++calls; }
};

// Sends what windows and pages draw to a recorder and holds one page at a time. The two textures
// are kept as plain pointers, by which the tests tell darkening draws from arrow draws.
class TutorialDraw : public TutorialTest {
protected:
    void SetUp() override
    {
        TutorialTest::SetUp();
        GUISystem::setSprite(&drawer);
        gui().loadGuiFile(parse(kDrawGui));
        white = new Texture2D();
        // The name matters: a page that gives no DARKEN_TEX darkens with the texture of this name.
        white->setName(L"Co_White");
        arrowTexture = new Texture2D();
        arrowTexture->setName(L"ArrowTex");
        TextureManager &device = *D3DInterface::getInstance().getTextureManager();
        device.add(white, true);
        device.add(arrowTexture, true);
        // A 64 x 16 arrow: aspect 4.
        Texture2DAnimation *arrow = createAnimation(
            parse(L"<ANIMATION_2D NAME=\"ARROW\"><FRAME FRAME_SIZE=\"1 1\"><FRAME_PART TEXTUR=\"ArrowTex\" "
                  L"TEX_RECT=\"0 0 64 16\"/></FRAME></ANIMATION_2D>"));
        TextureManager::getInstance().addAnimation(arrow);
        // Gives up the reference of this method; the pages reach the animation by its name.
        arrow->release();
    }
    void TearDown() override
    {
        // The page refers to windows of the fixture, so it is released before the base class is
        // torn down.
        if (page)
            page->release();
        TutorialTest::TearDown();
    }
    // Arrows of 2 x 10 pixels' thickness on the 1024-pixel screen.
    TutorialPage &makePage(const std::wstring &attributes, const std::wstring &children)
    {
        // Releases the page of the call before, so a reference returned earlier must not be used
        // after a new call.
        if (page)
            page->release();
        // The caller's attributes stand first so that a case can put its own PFEIL ahead of the
        // fixed one. The cases that do so count on the first of the two being read.
        page = new TutorialPage(parse(L"<PAGE " + attributes + L" GUIWINDOW=\"Page\" PFEIL=\"ARROW\" PFEIL_SIZE=\"0.01\">" +
                                      children + L"</PAGE>"),
                                nullptr);
        // Each page starts with an empty record, so the counts in a loop belong to one row.
        drawer.calls.clear();
        return *page;
    }
    // Selects by texture, so the darkening and the windows' own draws are left out; the order of
    // drawing is kept.
    std::vector<RecordingDrawer::Call> arrows() const
    {
        std::vector<RecordingDrawer::Call> out;
        for (const RecordingDrawer::Call &call : drawer.draws())
            if (call.texture == arrowTexture)
                out.push_back(call);
        return out;
    }

    RectRecorder drawer;
    Texture2D *white = nullptr;
    Texture2D *arrowTexture = nullptr;
    TutorialPage *page = nullptr;
};

} // namespace

TEST_F(TutorialDraw, TheDarkeningFollowsTheWindowAndLetsTheTargetsThrough)
{
    GUIWindow *pageWindow = find(L"Page");
    DrawCounter frameDraws, targetDraws;
    find(L"Frame")->signalBeforeDraw.connect(&frameDraws, &DrawCounter::onDraw);
    find(L"Target")->signalBeforeDraw.connect(&targetDraws, &DrawCounter::onDraw);
    TutorialPage &p = makePage(L"DARKEN_VALUE=\"0.75\"", pair(L"GUIWINDOW=\"Frame\"", L"GUIWINDOW=\"Target\""));

    // The test itself draws the page window alone, so a draw of Frame or Target that the counters
    // see was made by the page.
    pageWindow->draw(FRect(0, 0, 1024, 768));
    EXPECT_TRUE(drawer.draws().empty()) << "a page not shown draws nothing";
    p.show(true);
    pageWindow->getDrawOptions().ALPHA = 0.5;
    pageWindow->draw(FRect(0, 0, 1024, 768));
    std::vector<RecordingDrawer::Call> draws = drawer.draws();
    ASSERT_FALSE(draws.empty());
    // The darkening has to be the first draw: the targets and arrows are drawn after it and so
    // stay bright above it.
    EXPECT_EQ(draws.front().texture, white);
    // 0.5 x 0.75 x 255 is 95.6, which rounds to 96 or 0x60. The arrow below takes the window's
    // alpha without the darkening value: 127.5 rounds to 128 or 0x80.
    EXPECT_EQ(draws.front().color, 0x60000000u) << "black at 0.5 x 0.75 (byte 96)";
    EXPECT_EQ(draws.front().placement.size, D3DXVECTOR2(1024.0f, 768.0f)) << "over the whole screen";
    EXPECT_EQ(draws.front().xType, SDP_SCALE);
    EXPECT_EQ(frameDraws.calls, 0) << "a point window holding the page window is not drawn again";
    EXPECT_EQ(targetDraws.calls, 1);
    ASSERT_EQ(arrows().size(), 1u);
    EXPECT_EQ(arrows()[0].color, 0x80FFFFFFu) << "white at the window's alpha";

    p.show(false);
    drawer.calls.clear();
    pageWindow->draw(FRect(0, 0, 1024, 768));
    EXPECT_TRUE(drawer.draws().empty()) << "hiding cuts the connections";
}

TEST_F(TutorialDraw, DarkeningNeedsPairsTheSwitchAndTheTexture)
{
    struct Case {
        const char *what;
        std::wstring attributes, children;
        bool darkened;
    };
    // The last row is the control: it has the same pair as the two rows above it but not their
    // attribute, so those rows stay undarkened for the reason they name.
    const Case cases[] = {
        {"no pairs", L"", L"", false},
        {"switched off", L"DARKEN=\"0\"", pair(L"", L"GUIWINDOW=\"Target\""), false},
        {"no such texture", L"DARKEN_TEX=\"Missing\"", pair(L"", L"GUIWINDOW=\"Target\""), false},
        {"darkened", L"", pair(L"", L"GUIWINDOW=\"Target\""), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TutorialPage &p = makePage(c.attributes, c.children);
        bool self = true, unused = false, children = true;
        // Calling the handler directly means the page need not be shown and the page window adds
        // no draws of its own.
        p.onBeforeDraw(*find(L"Page"), self, unused, children);
        // Looks through the whole record, since arrows and redrawn targets may be in it as well.
        bool found = false;
        for (const RecordingDrawer::Call &call : drawer.draws())
            found = found || call.texture == white;
        EXPECT_EQ(found, c.darkened);
    }
}

TEST_F(TutorialDraw, ArrowsLieAlongTheLineFromStartToGoal)
{
    struct Case {
        const char *what;
        std::wstring page;
        float movePhase;
        D3DXVECTOR2 start, goal;
        float degrees;
    };
    // Degrees run clockwise from pointing right: (300, 400) gives atan2(400, 300), or 53.13. The
    // point in Target is 10 + 0.5 x 50 + 5 = 40 across and 10 + 1 x 50 + 5 = 65 down, the single
    // OFFSET number serving both axes. The slide may reach 0.2 x 500 + 10 = 110 pixels; phase 0.5
    // makes that 55, so 100 becomes 45 and 600 becomes 545.
    const Case cases[] = {
        {"down and right", pair(L"OFFSET=\"100 100\"", L"OFFSET=\"400 500\""), 0, {100, 100}, {400, 500}, 53.130104f},
        {"straight down", pair(L"OFFSET=\"100 100\"", L"OFFSET=\"100 300\""), 0, {100, 100}, {100, 300}, 90.0f},
        {"straight up", pair(L"OFFSET=\"100 300\"", L"OFFSET=\"100 100\""), 0, {100, 300}, {100, 100}, 270.0f},
        {"to the left", pair(L"OFFSET=\"300 100\"", L"OFFSET=\"100 100\""), 0, {300, 100}, {100, 100}, 180.0f},
        {"from a point inside a window", pair(L"GUIWINDOW=\"Target\" RELATIV=\"0.5 1\" OFFSET=\"5\"", L"OFFSET=\"435 70\""),
         0, {40, 65}, {435, 70}, 0.7252526f},
        {"slid back by a share and pixels",
         L"<MOVE_PFEIL MOVE_PFEIL=\"1\" MAX_MOVE_REL=\"0.2\" MAX_MOVE_ABS=\"10\"/>" +
             pair(L"OFFSET=\"100 100\"", L"OFFSET=\"600 100\""),
         0.5f, {45, 100}, {545, 100}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TutorialPage &p = makePage(L"", c.page);
        // Setting the phase by hand keeps the slide independent of time and of update.
        p.setMovePhase(c.movePhase);
        p.drawArrows(1.0f);
        ASSERT_EQ(arrows().size(), 1u);
        const RecordingDrawer::Call arrow = arrows()[0];
        EXPECT_EQ(arrow.color, 0xFFFFFFFFu);
        // The source stays the full 64 pixels however long the line is: the picture is stretched
        // to the line, not cut.
        EXPECT_EQ(arrow.source.right - arrow.source.left, 64);
        EXPECT_NEAR(arrow.placement.rotation, c.degrees, 1e-3f);
        EXPECT_NEAR(arrow.placement.size.y, 20.0f, 1.0f) << "2 x trunc(1024 x 0.01)";
        EXPECT_EQ(arrow.xType, SDP_STRETCH);
        // Checking both ends finds an arrow that has the right angle but the wrong length, or that
        // points backwards.
        const D3DXVECTOR2 tail = nearEnd(arrow.placement), tip = farEnd(arrow.placement);
        EXPECT_NEAR(tail.x, c.start.x, 1.0f);
        EXPECT_NEAR(tail.y, c.start.y, 1.0f);
        EXPECT_NEAR(tip.x, c.goal.x, 1.5f);
        EXPECT_NEAR(tip.y, c.goal.y, 1.5f);
    }
}

TEST_F(TutorialDraw, WobblingArrowsKeepTheirTipOnTheGoal)
{
    // With factors of 1 the pulse changes nothing, so the length must be the same at each phase.
    // It does not come from the line, which is 500 pixels long, but from the thickness and the
    // picture: 20 x 64 / 16 = 80.
    TutorialPage &p = makePage(L"", L"<MOVE_PFEIL WOBBLE=\"1\" WOBBLE_FAKTOR=\"1 1 1 1\"/>" +
                                         pair(L"OFFSET=\"100 100\"", L"OFFSET=\"400 500\""));
    for (const float phase : {0.0f, 0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(phase);
        drawer.calls.clear();
        p.setWobblePhase(phase);
        p.drawArrows(1.0f);
        ASSERT_EQ(arrows().size(), 1u);
        const SpriteDrawParams placement = arrows()[0].placement;
        // The sign of the width is left open, so a mirrored box passes here. With the half turn in
        // the rotation, it is the check of the tip that settles which end lies on the goal.
        EXPECT_NEAR(std::fabs(placement.size.x), 4.0f * 20.0f, 1.0f) << "2t times the image's aspect";
        EXPECT_NEAR(placement.rotation, 53.130104f + 180.0f, 1e-3f);
        const D3DXVECTOR2 tip = farEnd(placement);
        EXPECT_NEAR(tip.x, 400.0f, 1.5f);
        EXPECT_NEAR(tip.y, 500.0f, 1.5f);
    }

    // Pulsing: twice the length at the peak of the phase, the rest length at 0.
    p.settings().wobbleFactors[0] = 2.0f;
    // The first factor stretches the length, and the phase rises to its peak at 1 and falls again
    // towards 2. With a factor of 2 that makes 80 x 1 at phase 0, 80 x 2 = 160 at 1, and halfway
    // down, at 1.5, 80 x 1.5 = 120.
    for (const auto &[phase, length] : {std::pair{0.0f, 80.0f}, {1.0f, 160.0f}, {1.5f, 120.0f}}) {
        drawer.calls.clear();
        p.setWobblePhase(phase);
        p.drawArrows(1.0f);
        ASSERT_EQ(arrows().size(), 1u);
        EXPECT_NEAR(std::fabs(arrows()[0].placement.size.x), length, 1.0f) << phase;
    }
    // Has to follow the loop, which left the phase at 1.5. A quarter of a second adds 0.5; that
    // lands exactly on 2, which already counts as 0.
    p.update(0.25);
    EXPECT_NEAR(p.getWobblePhase(), 0.0f + 1.5f + 0.5f - 2.0f, 1e-6f) << "the phase runs through 2 and wraps";
}

TEST_F(TutorialDraw, ArrowsThatCannotBeDrawnAreNot)
{
    struct Case {
        const char *what;
        std::wstring attributes, children;
    };
    // A line of no length has no direction to turn the arrow to. Wobbling gets a row of its own
    // because such an arrow takes its length from the picture and would have a size even where the
    // line has none.
    const Case cases[] = {
        {"a point whose window is missing", L"", pair(L"GUIWINDOW=\"Nowhere\"", L"OFFSET=\"400 500\"")},
        {"start and goal in one place", L"", pair(L"OFFSET=\"100 100\"", L"OFFSET=\"100 100\"")},
        {"a point that draws no arrow", L"", pair(L"DRAWPFEIL=\"0\" OFFSET=\"1\"", L"OFFSET=\"400 500\"")},
        {"no arrow image", L"PFEIL=\"Missing\"", pair(L"OFFSET=\"1\"", L"OFFSET=\"400 500\"")},
        {"a wobbling zero-length arrow", L"", L"<MOVE_PFEIL WOBBLE=\"1\"/>" + pair(L"OFFSET=\"7\"", L"OFFSET=\"7\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TutorialPage &p = makePage(c.attributes, c.children);
        p.drawArrows(1.0f);
        // Looks at the whole record and not just at arrows(), so a draw with a different texture
        // would fail too.
        EXPECT_TRUE(drawer.draws().empty());
    }
}

// A page may point at windows that stand in one place by turns: the
// arrows to a hidden window, or one inside a hidden window, are left out.
TEST_F(TutorialDraw, ArrowsToHiddenWindowsAreLeftOut)
{
    struct Case {
        const char *what;
        const wchar_t *hidden;
        std::vector<D3DXVECTOR2> tips;
    };
    // The tips come in the order of the pairs. The middle of Target's right edge is (10 + 50, 10 +
    // 25) = (60, 35), and Page's top left corner is (400, 300). Hiding Frame removes the arrow to
    // Page although Page's own VISIBLE is untouched.
    const std::vector<Case> cases = {
        {"both shown", nullptr, {{60, 35}, {400, 300}}},
        {"the goal hidden", L"Target", {{400, 300}}},
        {"the goal's parent hidden", L"Frame", {{60, 35}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TutorialPage &p = makePage(L"", pair(L"OFFSET=\"500 600\"", L"GUIWINDOW=\"Target\" RELATIV=\"1 0.5\"") +
                                            pair(L"OFFSET=\"500 600\"", L"GUIWINDOW=\"Page\" RELATIV=\"0 0\""));
        GUIWindow *hidden = c.hidden ? gui().findWindow(c.hidden) : nullptr;
        if (hidden)
            hidden->getOptions().VISIBLE = false;
        p.drawArrows(1.0f);
        // The rows share the windows, so the flag is set back before the next row, and before the
        // ASSERT below can end the test.
        if (hidden)
            hidden->getOptions().VISIBLE = true;
        const std::vector<RecordingDrawer::Call> drawn = arrows();
        ASSERT_EQ(drawn.size(), c.tips.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const D3DXVECTOR2 tip = farEnd(drawn[i].placement);
            EXPECT_NEAR(tip.x, c.tips[i].x, 1.5f);
            EXPECT_NEAR(tip.y, c.tips[i].y, 1.5f);
        }
    }
}

TEST_F(TutorialDraw, ArrowsBehindOrAboveThePageWindow)
{
    struct Case {
        const wchar_t *inBackground;
        bool shown;
        int before, after;
    };
    // IN_HG decides which of the two handlers draws the arrows: onBeforeDraw puts them behind the
    // window, onSelfDrawn above it. In the last row onSelfDrawn is told that the window was not
    // shown, and then no arrow is drawn either.
    const Case cases[] = {{L"1", true, 1, 0}, {L"0", true, 0, 1}, {L"0", false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.inBackground)));
        TutorialPage &p = makePage(std::wstring(L"DARKEN=\"0\" IN_HG=\"") + c.inBackground + L"\"",
                                   pair(L"OFFSET=\"1\"", L"OFFSET=\"400 500\""));
        bool self = true, unused = false, children = true;
        p.onBeforeDraw(*find(L"Page"), self, unused, children);
        EXPECT_EQ(static_cast<int>(arrows().size()), c.before);
        // Emptied between the two handlers, so that each count belongs to one of them.
        drawer.calls.clear();
        p.onSelfDrawn(*find(L"Page"), c.shown);
        EXPECT_EQ(static_cast<int>(arrows().size()), c.after);
    }
}

TEST_F(TutorialDraw, PagesWhoseTargetsHoldEachOthersWindowsDrawOnce)
{
    // A darkens behind Page and draws Target again; B darkens behind Target
    // and draws Frame (which holds Page) again: each page draws once.
    gui().loadGuiFile(parse(LR"(<GUI><WINDOW NAME="Other"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="800" Y_OFF="600"/>
        <SIZE X_OFF="50" Y_OFF="50"/></GUIRECT></WINDOW_PARAMS></WINDOW></GUI>)"));
    // The second file adds Other; Page, Frame and Target stay loaded. Left to itself the drawing
    // would go round: Page draws Target for A, Target draws Frame for B, and Frame draws Page
    // again.
    TutorialPage &a = makePage(L"", pair(L"GUIWINDOW=\"Other\"", L"GUIWINDOW=\"Target\""));
    // The fixture holds only the page from makePage, so this one has to be released by the test.
    auto *b = new TutorialPage(
        parse(L"<PAGE GUIWINDOW=\"Target\">" + pair(L"GUIWINDOW=\"Other\"", L"GUIWINDOW=\"Frame\"") + L"</PAGE>"),
        nullptr);
    a.show(true);
    b->show(true);
    find(L"Page")->draw(FRect(0, 0, 1024, 768));
    int darkenings = 0;
    for (const RecordingDrawer::Call &call : drawer.draws())
        darkenings += call.texture == white;
    // One darkening for each page; a third would mean that a page was entered again while it was
    // still drawing.
    EXPECT_EQ(darkenings, 2);
    // Hidden before it is released, so that Target's signals no longer lead to this page.
    b->show(false);
    b->release();
    a.show(false);
}

TEST_F(TutorialDraw, WobblingArrowsNeedAPictureWithHeight)
{
    // The part is 64 wide and 0 high. ARROW's 64 x 16 gives the aspect of 4 that a wobbling
    // arrow's length is made from; this picture has none.
    Texture2DAnimation *flat = createAnimation(
        parse(L"<ANIMATION_2D NAME=\"FLAT\"><FRAME FRAME_SIZE=\"1 1\"><FRAME_PART TEXTUR=\"ArrowTex\" "
              L"TEX_RECT=\"0 0 64 0\"/></FRAME></ANIMATION_2D>"));
    TextureManager::getInstance().addAnimation(flat);
    flat->release();
    TutorialPage &p = makePage(L"PFEIL=\"FLAT\"", L"<MOVE_PFEIL WOBBLE=\"1\"/>" + pair(L"OFFSET=\"1\"", L"OFFSET=\"400 500\""));
    p.drawArrows(1.0f);
    EXPECT_TRUE(drawer.draws().empty()) << "its length would divide by the picture's height";
}
