/*
 * Renders small window trees into a recording drawer and compares what was drawn, in which order,
 * with which colours, rectangles and batch calls. The fixture installs the recorder as the GUI's
 * sprite and makes one texture per slot, so a recorded texture pointer can be turned back into a
 * slot name. DrawLog notes how many drawer calls had been made when a signal fired, and later
 * merges signals and draws into one line of text. Tests about stencils look at the raw calls or
 * the windows' stencil bits instead, since flushes leave no trace in that text.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/textures/Texture2D.h"
#include "support/RecordingDrawer.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

using namespace guitest;
using graphicstest::RecordingDrawer;

namespace {

// A window whose highlight level a test sets directly.
class TestWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    // Writes the level straight into the window. The tests call render but not update afterwards,
    // so the value set here is the one that gets drawn.
    void setHighlight(double level) { m_highlight = level; }
};

using TestPtr = std::unique_ptr<TestWindow, Release>;

// Returns the derived type, because the cases need setHighlight. The window has no parent yet; the
// caller links the tree and lays it out afterwards.
TestPtr makeTestWindow(const std::wstring &name, float x, float y, float w, float h)
{
    TestPtr window(new TestWindow(name));
    placeWindow(*window, x, y, w, h);
    return window;
}

// Logs the draw signals into the same sequence as the drawer's draws.
class DrawLog : public sigslot::has_slots<> {
public:
    // Keeps a reference to the drawer, which must therefore outlive the log.
    explicit DrawLog(const RecordingDrawer &drawer) : m_drawer(drawer) {}

    // Connects one window; the handlers tell windows apart by name and address. A log declared
    // after its windows is destroyed first, and has_slots then drops the connections.
    void watch(GUIWindow &w)
    {
        w.signalBeforeDraw.connect(this, &DrawLog::onBefore);
        w.signalSelfDrawn.connect(this, &DrawLog::onSelfDrawn);
        w.signalAfterDraw.connect(this, &DrawLog::onAfter);
    }
    // The bool references are answers to the window: clearing one here makes it skip its own
    // picture or its children. The name is noted first, so a vetoed window still shows up in the
    // text.
    void onBefore(GUIWindow &w, bool &self, bool &, bool &children)
    {
        note(L"before " + w.getName());
        if (&w == vetoSelf)
            self = false;
        if (&w == vetoChildren)
            children = false;
    }
    // The flag is false for a culled window, which gives "self A 0" in the text.
    void onSelfDrawn(GUIWindow &w, const bool &shown) { note(L"self " + w.getName() + (shown ? L" 1" : L" 0")); }
    void onAfter(GUIWindow &w, const bool &shown) { note(L"after " + w.getName() + (shown ? L" 1" : L" 0")); }

    // Signals and draws in order, draws as "<slot>@AARRGGBB".
    std::wstring text(const std::map<const void *, std::wstring> &labels) const
    {
        std::wstring out;
        // Index of the first drawer call not yet looked at. It only moves forward, so no draw is
        // printed twice.
        std::size_t next = 0;
        auto add = [&out](const std::wstring &item) { out += (out.empty() ? L"" : L", ") + item; };
        // Prints the draws before index end, which is exclusive. A signal noted at 2 came after
        // calls 0 and 1, so if those are Begin and Draw, the draw is printed and then the signal.
        auto drawsUpTo = [&](std::size_t end) {
            for (; next < end; ++next) {
                const RecordingDrawer::Call &c = m_drawer.calls[next];
                // Begin and End are stepped over but still counted, because the signal positions
                // count them too.
                if (c.kind != RecordingDrawer::Kind::Draw)
                    continue;
                wchar_t colour[16];
                // Eight digits with leading zeros keep the alpha in front: a quarter alpha on
                // white is 40FFFFFF.
                std::swprintf(colour, 16, L"%08X", c.color);
                const auto label = labels.find(c.texture);
                // A texture without a label becomes "?", so an unexpected picture fails the
                // comparison with readable text.
                add((label != labels.end() ? label->second : L"?") + L"@" + colour);
            }
        };
        for (const auto &[at, what] : m_signals) {
            drawsUpTo(at);
            add(what);
        }
        // Draws made after the last signal would otherwise be lost from the text.
        drawsUpTo(m_drawer.calls.size());
        return out;
    }

    // Null matches no window, so without a veto the signal's answers stay as the window set them.
    GUIWindow *vetoSelf = nullptr;
    GUIWindow *vetoChildren = nullptr;

private:
    // The number of calls so far is the signal's place in the sequence.
    void note(const std::wstring &what) { m_signals.emplace_back(m_drawer.calls.size(), what); }

    const RecordingDrawer &m_drawer;
    // Positions never decrease as long as the drawer's calls are not cleared while the log lives;
    // text relies on that to merge in one pass.
    std::vector<std::pair<std::size_t, std::wstring>> m_signals;
};

class GUIDraw : public GUISystemFixture {
protected:
    // The base sets up first, then the recorder replaces the sprite. The textures stay empty,
    // since the tests compare their addresses and not their contents.
    void SetUp() override
    {
        GUISystemFixture::SetUp();
        GUISystem::setSprite(&drawer);
        for (int slot = 0; slot < GUI_TEX_COUNT; ++slot) {
            pictures[slot] = new Texture2D();
            // Cuts the first four characters of the key, so TEX_SHAPE is labelled SHAPE.
            labels[pictures[slot]] = std::wstring(guiTextureKey(static_cast<GUITextureSlot>(slot))).substr(4);
        }
    }
    // Gives back the references that new created. The drawer is a member and so still exists while
    // the base tears down.
    void TearDown() override
    {
        for (Texture2D *t : pictures)
            t->release();
        GUISystemFixture::TearDown();
    }

    RecordingDrawer drawer;
    // Holds one reference per slot until TearDown.
    Texture2D *pictures[GUI_TEX_COUNT] = {};
    std::map<const void *, std::wstring> labels;
};

} // namespace

// Every case gets a new pair of windows and a new log, so no setting carries over. The expected
// text fixes both which signals fire and where the draws fall between them.
TEST_F(GUIDraw, WindowsDrawTheirLayersAndSignalsAsTheyShould)
{
    // A at (0, 0) 100 x 100 holds B at (10, 10) 40 x 40; each shows its
    // normal picture unless a case says otherwise.
    struct Case {
        const char *what;
        // Runs after the tree was linked and laid out and the log connected. A case that moves a
        // rectangle must therefore call updateLayout itself.
        std::function<void(TestWindow &a, TestWindow &b, DrawLog &log, Texture2D **pictures)> setup;
        std::wstring expected;
    };
    const Case cases[] = {
        {"plain tree", [](TestWindow &, TestWindow &, DrawLog &, Texture2D **) {},
         L"before A, NORMAL@FFFFFFFF, self A 1, before B, NORMAL@FFFFFFFF, self B 1, after B 1, after A 1"},
        {"an invisible window draws nothing, signals nothing, visits no child",
         [](TestWindow &a, TestWindow &, DrawLog &, Texture2D **) { a.getOptions().VISIBLE = false; }, L""},
        {"an invisible child", [](TestWindow &, TestWindow &b, DrawLog &, Texture2D **) { b.getOptions().VISIBLE = false; },
         L"before A, NORMAL@FFFFFFFF, self A 1, after A 1"},
        {"a culled window says so and its children still draw",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **) {
             // A now spans -200 to -100 and is off the screen, while B lies at -200 + 300 = 100
             // and is visible. A culled window fires no before signal, but the other two still
             // come with 0.
             a.getRect().pos.X_OFF = -200;
             b.getRect().pos.X_OFF = 300;
             a.updateLayout();
         },
         L"self A 0, before B, NORMAL@FFFFFFFF, self B 1, after B 1, after A 0"},
        {"a window outside the screen is culled",
         [](TestWindow &, TestWindow &b, DrawLog &, Texture2D **) {
             b.getRect().pos.X_OFF = 2000;
             // Only B moved, so laying out B is enough; A still draws as usual.
             b.updateLayout();
         },
         L"before A, NORMAL@FFFFFFFF, self A 1, self B 0, after B 0, after A 1"},
        {"a veto on children hides the subtree, afterDraw still fires",
         [](TestWindow &a, TestWindow &, DrawLog &log, Texture2D **) { log.vetoChildren = &a; },
         L"before A, NORMAL@FFFFFFFF, self A 1, after A 1"},
        {"a veto on the own picture keeps the children",
         [](TestWindow &a, TestWindow &, DrawLog &log, Texture2D **) { log.vetoSelf = &a; },
         L"before A, self A 1, before B, NORMAL@FFFFFFFF, self B 1, after B 1, after A 1"},
        {"CROSSBLEND at 0.25: normal at 75 %, mark at 25 %",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             // Hiding B leaves A's layers alone in the expected text.
             b.getOptions().VISIBLE = false;
             a.getDrawOptions().CROSSBLEND = true;
             a.getDrawOptions().setMarkTexture(p[GUI_TEX_MARK]);
             // 0.75 x 255 = 191.25 gives BF for the normal picture, and 0.25 x 255 = 63.75 is
             // rounded to 64, which is 40, for the mark.
             a.setHighlight(0.25);
         },
         L"before A, NORMAL@BFFFFFFF, MARK@40FFFFFF, self A 1, after A 1"},
        {"without CROSSBLEND the normal picture stays at full alpha",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             b.getOptions().VISIBLE = false;
             a.getDrawOptions().setMarkTexture(p[GUI_TEX_MARK]);
             a.setHighlight(0.25);
         },
         L"before A, NORMAL@FFFFFFFF, MARK@40FFFFFF, self A 1, after A 1"},
        {"a level of 0 draws no mark",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             b.getOptions().VISIBLE = false;
             a.getDrawOptions().setMarkTexture(p[GUI_TEX_MARK]);
         },
         L"before A, NORMAL@FFFFFFFF, self A 1, after A 1"},
        {"ACTIVATE_PARENT takes the parent's level",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             // A has no mark texture, so its own picture is unchanged. B takes level 1.0 from A,
             // and with CROSSBLEND its normal picture would have alpha 0, so it is not drawn at
             // all.
             a.setHighlight(1.0);
             b.getOptions().ACTIVATE_PARENT = true;
             b.getDrawOptions().CROSSBLEND = true;
             b.getDrawOptions().setMarkTexture(p[GUI_TEX_MARK]);
         },
         L"before A, NORMAL@FFFFFFFF, self A 1, before B, MARK@FFFFFFFF, self B 1, after B 1, after A 1"},
        {"disabled without TEX_DISABLE: the normal picture, never the mark",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             b.getOptions().VISIBLE = false;
             // An enabled window with these settings would show the mark alone. Being disabled
             // overrides both the level and CROSSBLEND.
             a.getOptions().ENABLED = false;
             a.getDrawOptions().CROSSBLEND = true;
             a.getDrawOptions().setMarkTexture(p[GUI_TEX_MARK]);
             a.setHighlight(1.0);
         },
         L"before A, NORMAL@FFFFFFFF, self A 1, after A 1"},
        {"a child of a disabled parent draws disabled",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             // B stays enabled itself and only inherits the state. A has no disabled texture and
             // falls back to its normal picture.
             a.getOptions().ENABLED = false;
             b.getDrawOptions().setDisabledTexture(p[GUI_TEX_DISABLE]);
         },
         L"before A, NORMAL@FFFFFFFF, self A 1, before B, DISABLE@FFFFFFFF, self B 1, after B 1, after A 1"},
        {"ALPHA 0.5 inside ALPHA 0.5 draws a quarter",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **) {
             // The factors multiply down the tree: A gets 0.5, which is 80, and B gets 0.5 x 0.5 =
             // 0.25, which is 40.
             a.getDrawOptions().ALPHA = 0.5;
             b.getDrawOptions().ALPHA = 0.5;
         },
         L"before A, NORMAL@80FFFFFF, self A 1, before B, NORMAL@40FFFFFF, self B 1, after B 1, after A 1"},
        {"drawer colour times MODULATE_COLOR",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **) {
             b.getOptions().VISIBLE = false;
             // Channel by channel the product is red 0.5, green 0.5, blue 0 and alpha 0.5, written
             // alpha first as 80808000.
             a.getDrawer().color = D3DXCOLOR(1.0f, 0.5f, 1.0f, 1.0f);
             a.getDrawOptions().MODULATE_COLOR = D3DXCOLOR(0.5f, 1.0f, 0.0f, 0.5f);
         },
         L"before A, NORMAL@80808000, self A 1, after A 1"},
        {"layers in order foreground, state, background",
         [](TestWindow &a, TestWindow &b, DrawLog &, Texture2D **p) {
             b.getOptions().VISIBLE = false;
             // The background is set before the foreground, yet drawn last: the order of the
             // setters does not matter.
             a.getDrawOptions().setBackgroundTexture(p[GUI_TEX_BACKGROUND]);
             a.getDrawOptions().setForegroundTexture(p[GUI_TEX_FOREGROUND]);
         },
         L"before A, FOREGROUND@FFFFFFFF, NORMAL@FFFFFFFF, BACKGROUND@FFFFFFFF, self A 1, after A 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the log is made, because the log's positions count from the start of
        // this list.
        drawer.calls.clear();
        TestPtr a = makeTestWindow(L"A", 0, 0, 100, 100);
        TestPtr b = makeTestWindow(L"B", 10, 10, 40, 40);
        a->getDrawOptions().setNormalTexture(pictures[GUI_TEX_NORMAL]);
        b->getDrawOptions().setNormalTexture(pictures[GUI_TEX_NORMAL]);
        // The second argument is false because b keeps its own pointer here; elsewhere in these
        // tests true goes with a released one.
        a->addChild(b.get(), false, true);
        a->updateLayout();
        DrawLog log(drawer);
        log.watch(*a);
        log.watch(*b);
        c.setup(*a, *b, log, pictures);
        a->render(true);
        EXPECT_EQ(log.text(labels), c.expected);
        EXPECT_EQ(drawer.depth, 0) << "every Begin has its End";
    }
}

// The fractional rectangle shows which values are passed on as they are and which are cut to whole
// numbers.
TEST_F(GUIDraw, PicturesGoToTheRectangleWithTheirDrawTypesAndParts)
{
    WindowPtr w = makeWindow(L"W", 10.7f, 20.2f, 40.2f, 40.4f);
    GUIDrawOptions &o = w->getDrawOptions();
    o.setNormalTexture(pictures[GUI_TEX_NORMAL]);
    o.setBackgroundTexture(pictures[GUI_TEX_BACKGROUND]);
    // Applies to the normal picture; the background keeps its own type, which is checked further
    // down.
    o.setDrawType(SDP_REPEAT, SDP_CLAMP);
    o.setNormalPart(FRect(1.0f, 2.0f, 30.9f, 40.0f));
    w->getDrawer().rotation = 30.0f;
    w->getDrawer().rotationCentre = D3DXVECTOR2(0.25f, 0.75f);
    w->render(true);
    std::vector<RecordingDrawer::Call> draws = drawer.draws();
    ASSERT_EQ(draws.size(), 2u);
    // The normal picture comes before the background. This refers into draws and must not be used
    // once draws is assigned again below.
    const RecordingDrawer::Call &normal = draws[0];
    EXPECT_EQ(normal.xType, SDP_REPEAT);
    EXPECT_EQ(normal.yType, SDP_CLAMP);
    ASSERT_TRUE(normal.hasSource);
    EXPECT_EQ(normal.source.left, 1);
    // The right edge 30.9 is cut, not rounded to 31.
    EXPECT_EQ(normal.source.right, 30);
    EXPECT_EQ(normal.source.bottom, 40);
    EXPECT_FLOAT_EQ(normal.placement.position.x, 10.7f);
    EXPECT_FLOAT_EQ(normal.placement.size.y, 40.4f);
    EXPECT_EQ(normal.placement.rotation, 30.0f);
    EXPECT_EQ(normal.placement.rotationCentre, D3DXVECTOR2(0.25f, 0.75f));
    EXPECT_EQ(normal.placement.flags, SpriteDrawParams::CENTRE_RELATIVE);
    EXPECT_EQ(draws[1].xType, 4u) << "the background's own draw type";
    EXPECT_FALSE(draws[1].hasSource) << "no background part: the whole texture";

    // DRAW_USE_FRECT off: the rectangle cut to whole pixels.
    o.DRAW_USE_FRECT = false;
    // Without this the first render's draws would still be at the front of the list.
    drawer.calls.clear();
    w->render(true);
    draws = drawer.draws();
    ASSERT_FALSE(draws.empty());
    // 10.7 becomes 10, where rounding would give 11.
    EXPECT_EQ(draws[0].placement.position, D3DXVECTOR2(10.0f, 20.0f));
    EXPECT_EQ(draws[0].placement.size, D3DXVECTOR2(40.0f, 40.0f));
}

// Checks how the bits are handed out in wide and deep trees, and what happens once they run out
// after bit 7.
TEST_F(GUIDraw, ClippingWindowsGetTheirStencilBits)
{
    // Root R holds the clipping windows the case builds; each bit is read
    // after render.
    struct Case {
        const char *what;
        bool quality;
        int siblings; // clipping children of R
        int nested;   // clipping levels, each inside the previous
        // One entry per clipping window in the order of creation; -1 means that the window does
        // not clip.
        std::vector<int> bits;
    };
    const Case cases[] = {
        {"siblings with quality stencils", true, 3, 0, {1, 2, 3}},
        {"siblings without share a bit", false, 3, 0, {1, 1, 1}},
        {"nested: the parent's plus one", false, 0, 3, {1, 2, 3}},
        {"nested with quality stencils", true, 0, 3, {1, 2, 3}},
        {"the eighth nested level does not clip", false, 0, 9, {1, 2, 3, 4, 5, 6, 7, -1, -1}},
        {"the eighth clipping window of a tree does not clip", true, 9, 0, {1, 2, 3, 4, 5, 6, 7, -1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A system of its own: the report comes once while one lives.
        GUISystem::getInstance();
        GUISystem::destroyInstance();
        GUISystem::setSprite(&drawer);
        GUISystem::setUseQualityStencil(c.quality);
        DataWarningLog warnings;
        WindowPtr root = makeWindow(L"R", 0, 0, 400, 400);
        std::vector<GUIWindow *> clips;
        GUIWindow *parent = root.get();
        // One loop builds both shapes. Siblings leave parent at R; with nesting each window
        // becomes the next one's parent, so 0 and 3 give C0 in R, C1 in C0 and C2 in C1.
        for (int i = 0; i < c.siblings + c.nested; ++i) {
            WindowPtr w = makeWindow(L"C" + std::to_wstring(i), 1, 1, 300, 300);
            w->getOptions().DRAW_IN_CLIENT_ONLY = true;
            w->getDrawOptions().setNormalTexture(pictures[GUI_TEX_NORMAL]);
            // Stays valid after the release below, because the tree owns the window until root
            // goes.
            clips.push_back(w.get());
            // Taken before parent moves on; otherwise a nested window would be added to itself.
            GUIWindow *into = parent;
            if (i >= c.siblings)
                parent = w.get();
            into->addChild(w.release(), true, true);
        }
        root->updateLayout();
        root->render(true);
        // The second render shows that the bits do not creep upwards from frame to frame and that
        // the warning is not repeated.
        root->render(true);
        std::vector<int> bits;
        for (GUIWindow *w : clips)
            bits.push_back(w->getStencilRef());
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(root->getStencilRef(), -1);
        const bool overflow = c.bits.back() == -1;
        EXPECT_EQ(warnings.texts().size(), overflow ? 1u : 0u) << "reported once";
    }
    // The last case leaves quality stencils switched on, which would change the bits in later
    // tests.
    GUISystem::setUseQualityStencil(false);
}

// A flush is an End followed by a Begin. The outer pair plus six flushes makes seven of each: one
// for the clear, two for the shape, one for the root's test and two for the subtree.
TEST_F(GUIDraw, EachClippingWindowCostsTwoFlushesInEachPass)
{
    WindowPtr root = makeWindow(L"R", 0, 0, 400, 400);
    WindowPtr clip = makeWindow(L"C", 10, 10, 100, 100);
    clip->getOptions().DRAW_IN_CLIENT_ONLY = true;
    clip->getDrawOptions().setNormalTexture(pictures[GUI_TEX_NORMAL]);
    // The tree takes over the window below, so a plain pointer is kept for the final check.
    GUIWindow *c = clip.get();
    root->addChild(clip.release(), true, true);
    root->updateLayout();
    root->render(true);
    // Begin, root clear (End, Begin), shape (End, Begin ... End, Begin),
    // root test (End, Begin), subtree (End, Begin ... End, Begin), End.
    EXPECT_EQ(drawer.count(RecordingDrawer::Kind::Begin), 7);
    EXPECT_EQ(drawer.count(RecordingDrawer::Kind::End), 7);
    // A batch reopened by a flush must use the same flags as the first one.
    for (const RecordingDrawer::Call &call : drawer.calls) {
        if (call.kind == RecordingDrawer::Kind::Begin) {
            EXPECT_EQ(call.flags, 16u);
        }
    }
    // The shape is alone in its batch, and so is the clipped picture.
    using K = RecordingDrawer::Kind;
    std::vector<K> kinds;
    for (const RecordingDrawer::Call &call : drawer.calls)
        kinds.push_back(call.kind);
    // The draw at index 5 is the shape and the one at index 12 the clipped picture. Counts alone
    // would not show that both are enclosed by flushes.
    const std::vector<K> expected = {K::Begin, K::End, K::Begin, K::End, K::Begin, K::Draw, K::End, K::Begin,
                                     K::End,   K::Begin, K::End, K::Begin, K::Draw, K::End, K::Begin, K::End};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(c->getStencilRef(), 1);

    // Through the GUI system: one batch around every top-level tree.
    drawer.calls.clear();
    GUISystem &gui = GUISystem::getInstance();
    WindowPtr other = makeWindow(L"T", 0, 0, 10, 10);
    // The system takes over one reference while root keeps its own. The window T below needs no
    // extra one, since its pointer is released.
    root->addRef();
    gui.addWindow(root.get());
    gui.addWindow(other.release());
    gui.draw();
    EXPECT_EQ(drawer.calls.front().kind, K::Begin);
    EXPECT_EQ(drawer.calls.back().kind, K::End);
    EXPECT_EQ(drawer.depth, 0);
    // The first tree ends the batch 7 - 1 times; the second, which clips
    // nothing and so clears nothing, once for its root's test.
    EXPECT_EQ(drawer.count(K::End), 1 + 6 + 1);
}

// Calls the shape pass directly, without render, so the recorded draws are the shape alone.
TEST_F(GUIDraw, ShapeIsTheShapeTextureOrTheWholePicture)
{
    WindowPtr w = makeWindow(L"W", 0, 0, 50, 50);
    w->getOptions().DRAW_IN_CLIENT_ONLY = true;
    GUIDrawOptions &o = w->getDrawOptions();
    o.setNormalTexture(pictures[GUI_TEX_NORMAL]);
    o.setBackgroundTexture(pictures[GUI_TEX_BACKGROUND]);
    o.MODULATE_COLOR = D3DXCOLOR(1.0f, 0.0f, 0.0f, 0.5f);
    o.ALPHA = 0.5;
    w->getDrawer().color = D3DXCOLOR(0.0f, 1.0f, 1.0f, 1.0f); // not in the shape's colour
    int counter = 0;
    w->createStencilBuffer(counter, 0, FRect(0, 0, 1024, 768), false);
    std::vector<RecordingDrawer::Call> draws = drawer.draws();
    ASSERT_EQ(draws.size(), 2u) << "without TEX_SHAPE the drawer's whole picture";
    EXPECT_EQ(draws[0].texture, pictures[GUI_TEX_NORMAL]);
    EXPECT_EQ(draws[1].texture, pictures[GUI_TEX_BACKGROUND]);

    o.setShapeTexture(pictures[GUI_TEX_SHAPE]);
    o.shapeDrawTypeX = SDP_STRETCH;
    drawer.calls.clear();
    w->createStencilBuffer(counter, 0, FRect(0, 0, 1024, 768), false);
    draws = drawer.draws();
    // The shape texture replaces the whole picture, so the background is gone as well.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, pictures[GUI_TEX_SHAPE]);
    EXPECT_FALSE(draws[0].hasSource);
    EXPECT_EQ(draws[0].xType, SDP_STRETCH);
    // Alpha 0.25 gives 40 and red stays FF. Had the drawer's colour been multiplied in, its red of
    // 0 would have turned the shape black.
    EXPECT_EQ(draws[0].color, 0x40FF0000u) << "MODULATE_COLOR with alpha 0.5 x 0.5";
}
