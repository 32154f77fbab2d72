/*
 * Blends two animation goals, A and B, over a window's state at chosen values of t and checks
 * whose setting comes out. Numbers are interpolated, while switches, names and textures change
 * over at fixed points that differ from field to field, so the tables place values of t on both
 * sides of them. The INTERPOLATE flags decide which goals take part at all; where neither does,
 * the window's live values remain. A last test covers windows that lose their final reference
 * inside one of their own signals.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/graphics/textures/Texture2D.h"

#include <string>

using namespace guitest;

namespace {

// The inputs of one blend. Here a and b are the two goals, c is the state's goal record, and the
// live fields are the window's current values.
struct Goals {
    GUIAnimationsGoal a, b, c;
    GUIRect liveRect;
    GUIOptions liveOptions;
    GUIDrawOptions liveDraw;

    // Built anew at each call, so changes to the live fields between two blends take effect.
    GUIWindowState live() const { return {liveRect, liveOptions, liveDraw}; }
    GUIAnimationsGoal at(float t) const { return GUIAnimationsGoal::blend(a, b, c, live(), t); }
};

// A and B differ in every switch the blend mixes; C (the state) carries the
// layout settings.
Goals switchGoals()
{
    Goals g;
    g.a.NAME = L"A";
    g.b.NAME = L"B";
    // The speeds differ so that the direction of the blend can be seen: it runs from 4 down to 2,
    // from B's to A's.
    g.a.SPEED = 2.0;
    g.b.SPEED = 4.0;
    g.a.INTERPOLATE_GUIRECT_MODE = GUI_GOAL_RECT_POS;
    g.b.INTERPOLATE_GUIRECT_MODE = GUI_GOAL_RECT_SIZE;
    g.a.INTERPOLATE_TEXTURES[0] = GUI_TEXBLEND_START_GOAL;
    g.b.INTERPOLATE_TEXTURES[0] = GUI_TEXBLEND_START_STATIC;
    g.a.options.VISIBLE = true;
    g.b.options.VISIBLE = false;
    g.a.options.USE_TEXTURE_CHECK = false;
    g.b.options.USE_TEXTURE_CHECK = true;
    g.a.options.DRAW_SUBWINDOWS = true;
    g.b.options.DRAW_SUBWINDOWS = false;
    // On in both goals and off in the state, so a result of true cannot have come from the state.
    g.a.options.MOUSE_MOVE = true;
    g.b.options.MOUSE_MOVE = true;
    g.a.options.ENABLED = false;
    g.b.options.ENABLED = true;
    g.a.options.INPUT_IGNORE = 1;
    g.b.options.INPUT_IGNORE = 2;
    g.a.options.TEXTURE_CHECK_VALUE = 10;
    g.b.options.TEXTURE_CHECK_VALUE = 20;
    // A and B leave the layout settings alone. With FILL as its parameter, the state's DEFAULT
    // manager appears as a GUILayoutFILL in the result.
    g.c.options.LAYOUT_PARAM = L"FILL";
    g.c.options.setLayoutManager(L"DEFAULT");
    g.c.options.MOUSE_MOVE = false;
    return g;
}

} // namespace

TEST(GUIGoalBlend, SwitchesOfBothGoals)
{
    const Goals g = switchGoals();
    struct Row {
        float t;
        const wchar_t *name;
        std::int32_t mask, textureMode;
        double speed;
        bool visible, textureCheck, subwindows, mouseMove, enabled;
        std::int32_t inputIgnore, checkValue;
    };
    // The change-over points differ. At 0.5 the name, the mask and the texture mode are still A's,
    // while ENABLED and INPUT_IGNORE are already B's. TEXTURE_CHECK_VALUE follows at 0.6, which is
    // why both 0.59 and 0.6 are listed.
    const Row rows[] = {
        // t = 0: every option switch is A's.
        {0.0f, L"A", 1, 1, 4.0, true, false, true, true, false, 1, 10},
        {0.3f, L"A", 1, 1, 3.4, true, true, false, true, false, 1, 10},
        {0.5f, L"A", 1, 1, 3.0, true, true, false, true, true, 2, 10},
        {0.55f, L"B", 2, 3, 2.9, true, true, false, true, true, 2, 10},
        {0.59f, L"B", 2, 3, 2.82, true, true, false, true, true, 2, 10},
        {0.6f, L"B", 2, 3, 2.8, true, true, false, true, true, 2, 20},
        {0.7f, L"B", 2, 3, 2.6, true, true, false, true, true, 2, 20},
        // t = 1: every option switch is B's.
        {1.0f, L"B", 2, 3, 2.0, false, true, false, true, true, 2, 20},
    };
    for (const Row &r : rows) {
        const GUIAnimationsGoal out = g.at(r.t);
        SCOPED_TRACE(testing::Message() << "t = " << r.t);
        EXPECT_EQ(out.NAME, r.name);
        EXPECT_EQ(out.INTERPOLATE_GUIRECT_MODE, r.mask);
        EXPECT_EQ(out.INTERPOLATE_TEXTURES[0], r.textureMode);
        // At t = 0.3 this is 4 - 2 x 0.3 = 3.4.
        EXPECT_NEAR(out.SPEED, r.speed, 1e-6) << "from B's at t = 0 to A's at t = 1";
        EXPECT_EQ(out.options.VISIBLE, r.visible) << "on while either is on";
        // Off in A and on in B, so it is on as soon as t leaves 0. VISIBLE is the mirror image and
        // goes off only at 1.
        EXPECT_EQ(out.options.USE_TEXTURE_CHECK, r.textureCheck);
        EXPECT_EQ(out.options.DRAW_SUBWINDOWS, r.subwindows) << "on only while both are on";
        EXPECT_EQ(out.options.MOUSE_MOVE, r.mouseMove);
        EXPECT_EQ(out.options.ENABLED, r.enabled) << "A's below t = 0.5";
        EXPECT_EQ(out.options.INPUT_IGNORE, r.inputIgnore);
        EXPECT_EQ(out.options.TEXTURE_CHECK_VALUE, r.checkValue) << "A's below t = 0.6";
        EXPECT_EQ(out.options.LAYOUT_PARAM, L"FILL") << "the layout settings stay the state's";
        EXPECT_NE(dynamic_cast<GUILayoutFILL *>(out.options.getLayoutManager()), nullptr);
    }
}

// When just one goal takes part in a group, its record is used whole at any t, with no
// interpolation towards the other.
TEST(GUIGoalBlend, OneSidedSwitchesTakeThatGoalsRecord)
{
    Goals g = switchGoals();
    // Live offsets of 7 and 70 occur in neither goal, so they can be recognised in the result.
    g.liveRect = GUIRect(GUICoord(D3DXVECTOR2(0, 0), D3DXVECTOR2(7, 7), D3DXVECTOR2(0, 0)),
                         GUICoord(D3DXVECTOR2(0, 0), D3DXVECTOR2(70, 70), D3DXVECTOR2(0, 0)));
    g.a.rect.pos.X_OFF = 100;
    g.a.rect.size.X_OFF = 1000;
    g.b.rect.pos.X_OFF = 200;
    g.b.rect.size.X_OFF = 2000;
    g.b.rect.anchor = POS_CC;
    // Leaves B alone for the rectangles, nobody for the draw options and, with the line for B's
    // options below, A alone for the options.
    g.a.INTERPOLATE_GUIRECTS = false;
    g.a.INTERPOLATE_DRAWOPTIONS = false;
    g.b.INTERPOLATE_DRAWOPTIONS = false;
    g.liveDraw.ALPHA = 0.125;
    g.b.INTERPOLATE_OPTIONS = false;
    // Differs from the state's FILL, to show that a goal which blends options alone brings its
    // layout settings along.
    g.a.options.LAYOUT_PARAM = L"LEFT";

    for (const float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        const GUIAnimationsGoal out = g.at(t);
        // The flag comes from the goal at the other end: at 0.3 it is B's true, at 0.7 A's false.
        EXPECT_EQ(out.INTERPOLATE_GUIRECTS, t < 0.5f) << "B's at t = 0, A's at t = 1";
        EXPECT_EQ(out.rect.pos.X_OFF, 7.0f) << "only B blends rectangles: the live position stays (B's mask is SIZE)";
        // Already 2000 at t = 0, since there is no second rectangle to blend from.
        EXPECT_EQ(out.rect.size.X_OFF, 2000.0f) << "and the size is B's";
        EXPECT_EQ(out.rect.anchor, POS_CC);
        EXPECT_DOUBLE_EQ(out.drawOptions.ALPHA, 0.125) << "neither blends draw options: the live ones";
        EXPECT_EQ(out.options.LAYOUT_PARAM, L"LEFT") << "only A blends options: A's";
        EXPECT_EQ(out.options.INPUT_IGNORE, 1);
    }

    // From here on both goals blend rectangles.
    g.a.INTERPOLATE_GUIRECTS = true;
    g.a.rect.anchor = POS_BR;
    // Now B's mask covers both parts. A's is still the position alone, yet the size blends as
    // well: 1000 + 1000 x 0.25 = 1250.
    g.b.INTERPOLATE_GUIRECT_MODE = GUI_GOAL_RECT_POS | GUI_GOAL_RECT_SIZE;
    const GUIAnimationsGoal early = g.at(0.25f);
    EXPECT_EQ(early.rect.pos.X_OFF, 125.0f) << "both blend: A + (B - A) t";
    EXPECT_EQ(early.rect.size.X_OFF, 1250.0f);
    EXPECT_EQ(early.rect.anchor, POS_BR) << "the anchor is A's below t = 0.5";
    // 0.5 itself already belongs to B.
    EXPECT_EQ(g.at(0.5f).rect.anchor, POS_CC);
}

// Alpha and colour are blended as fractions, while the layer number is cut to a whole number.
TEST(GUIGoalBlend, DrawOptionsMixValuesAndLayers)
{
    Goals g = switchGoals();
    g.a.drawOptions.ALPHA = 0.0;
    g.b.drawOptions.ALPHA = 1.0;
    g.a.drawOptions.MODULATE_COLOR = D3DXCOLOR(0, 1, 0, 1);
    g.b.drawOptions.MODULATE_COLOR = D3DXCOLOR(1, 0, 0, 0);
    g.c.drawOptions.useBackgroundPart = true;
    g.c.drawOptions.backgroundPart = FRect(1, 2, 3, 4);
    struct Row {
        std::int32_t a, b;
        float t;
        std::int32_t expected;
    };
    // The result is cut, not rounded: 5 to 1 at 0.1 is 4.6 and gives 4. The layers are mixed as
    // unsigned numbers, so -1 counts as 4294967295; half of that, cut, is 2147483647, and the full
    // value reads as -1 again.
    const Row layers[] = {
        {5, 1, 0.1f, 4}, {5, 1, 0.3f, 3}, {5, 1, 0.8f, 1}, {1, 5, 0.3f, 2}, {-1, 0, 0.5f, 2147483647},
        {0, -1, 1.0f, -1},
    };
    for (const Row &r : layers) {
        g.a.drawOptions.EBENE = r.a;
        g.b.drawOptions.EBENE = r.b;
        const GUIAnimationsGoal out = g.at(r.t);
        EXPECT_EQ(out.drawOptions.EBENE, r.expected) << r.a << " -> " << r.b << " at " << r.t;
    }
    // Alpha and colour do not depend on the layers left over from the loop. Green falls from 1 to
    // 0 and red rises, so at 0.25 they are 0.75 and 0.25.
    const GUIAnimationsGoal out = g.at(0.25f);
    EXPECT_DOUBLE_EQ(out.drawOptions.ALPHA, 0.25);
    EXPECT_FLOAT_EQ(out.drawOptions.MODULATE_COLOR.r, 0.25f);
    EXPECT_FLOAT_EQ(out.drawOptions.MODULATE_COLOR.g, 0.75f);
    EXPECT_FLOAT_EQ(out.drawOptions.MODULATE_COLOR.a, 0.75f);
    EXPECT_EQ(out.drawOptions.backgroundPart, FRect(1, 2, 3, 4)) << "the background part stays the state's";
}

// Tries each mode in each of the two texture groups, before and after the middle of the blend.
TEST(GUIGoalBlend, TextureModesPickWhosePicturesShow)
{
    // Each record marks its pictures' draw settings: A 2, B 8, the state 32;
    // and holds pictures of its own.
    Texture2D pictures[3];
    // Declared after the pictures, so the records that point to them are destroyed first.
    Goals g;
    const std::pair<GUIDrawOptions *, std::uint32_t> marks[] = {
        {&g.a.drawOptions, 2}, {&g.b.drawOptions, 8}, {&g.c.drawOptions, 32}};
    // Turns a mark back into its owner's picture: 2 is the first, 8 the second and 32 the third.
    const auto pictureOf = [&](std::uint32_t mark) { return &pictures[mark == 2 ? 0 : mark == 8 ? 1 : 2]; };
    for (const auto &[options, mark] : marks) {
        // This slot belongs to the first texture group, the foreground to the second.
        options->setTexture(GUI_TEX_PRESS_MARK, pictureOf(mark));
        options->setTexture(GUI_TEX_FOREGROUND, pictureOf(mark));
        options->drawTypeX = mark;
        options->shapeDrawTypeY = mark;
        // A bool cannot carry the mark, so it is on in B alone and tells whether B's settings were
        // used.
        options->CROSSBLEND = mark == 8;
        options->backDrawTypeX = mark;
        options->foreDrawTypeY = mark;
    }
    struct Row {
        GUITextureBlendMode mode;
        // The marks expected at t = 0.4 and t = 0.6.
        std::uint32_t at04, at06;
    };
    // START stands for A, GOAL for B and STATIC for the state; the first word of a pair holds
    // before the middle and the second after it.
    const Row rows[] = {
        {GUI_TEXBLEND_STATIC, 32, 32},
        {GUI_TEXBLEND_START_GOAL, 2, 8},
        {GUI_TEXBLEND_STATIC_GOAL, 32, 8},
        {GUI_TEXBLEND_START_STATIC, 2, 32},
    };
    for (const Row &r : rows) {
        for (const int group : {0, 1}) {
            // Only the group under test gets the mode. The other stays STATIC and must show the
            // state's 32, so a mix-up of the groups is noticed.
            g.a.INTERPOLATE_TEXTURES[0] = group == 0 ? r.mode : GUI_TEXBLEND_STATIC;
            g.a.INTERPOLATE_TEXTURES[1] = group == 1 ? r.mode : GUI_TEXBLEND_STATIC;
            // B asks for something else in both groups. If its modes were read, the untested group
            // would show 2 or 8 instead of 32.
            g.b.INTERPOLATE_TEXTURES[0] = g.b.INTERPOLATE_TEXTURES[1] = GUI_TEXBLEND_START_GOAL;
            for (const float t : {0.4f, 0.6f}) {
                const std::uint32_t expected = t < 0.5f ? r.at04 : r.at06;
                const GUIAnimationsGoal out = g.at(t);
                SCOPED_TRACE(testing::Message() << "mode " << r.mode << ", group " << group + 1 << ", t " << t);
                const GUIDrawOptions &d = out.drawOptions;
                EXPECT_EQ(d.drawTypeX, group == 0 ? expected : 32u) << "the modes are A's";
                EXPECT_EQ(d.shapeDrawTypeY, group == 0 ? expected : 32u);
                EXPECT_EQ(d.CROSSBLEND, group == 0 && expected == 8u);
                EXPECT_EQ(d.backDrawTypeX, group == 1 ? expected : 32u);
                EXPECT_EQ(d.foreDrawTypeY, group == 1 ? expected : 32u);
                EXPECT_EQ(d.getTexture(GUI_TEX_PRESS_MARK), pictureOf(group == 0 ? expected : 32u));
                EXPECT_EQ(d.getTexture(GUI_TEX_FOREGROUND), pictureOf(group == 1 ? expected : 32u));
            }
        }
    }
}

// In each block a listener gives up the last reference while the window is still sending the
// signal. The window has to survive until its own call is done, and a parent's loop over its
// children has to cope with the removal.
TEST_F(GUITest, ListenersMayDropTheLastReferenceInsideTheWindowsSignals)
{
    // Shared by the three blocks, so its count goes from 1 to 3. It is declared outside them and
    // outlives the windows.
    Listener gone;
    {
        SCOPED_TRACE("inside signalGoalReached");
        // A plain pointer, because the listener releases the reference that new created; an owning
        // pointer would release it a second time.
        GUIWindow *w = new GUIWindow(L"W");
        w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"AWAY\"><GUIRECT><POS_TL X_OFF=\"300\"/></GUIRECT>"
                                     L"</ANIMATION_GOAL>"));
        w->signalDestroyed.connect(&gone, &Listener::onDestroyed);
        Listener reached;
        w->signalGoalReached.connect(&reached, &Listener::onGoal);
        reached.onGoalAction = [](GUIWindow &window, GUIAnimationsGoal &) { window.release(); };
        w->setAnimationGoal(L"AWAY", 4.0, false);
        // A single update reaches the goal and so fires the signal. Afterwards w points to a
        // destroyed window and must not be used.
        w->update(1.0);
        EXPECT_EQ(gone.calls, 1) << "gone once the update was done";
    }
    {
        SCOPED_TRACE("inside signalRectChanged, while the parent lays its children out");
        WindowPtr parent = makeWindow(L"P", 0, 0, 100, 100);
        GUIWindow *first = new GUIWindow(L"A");
        GUIWindow *second = new GUIWindow(L"B");
        // Hands the reference over to the parent, which makes removeChild drop the last one.
        parent->addChild(first, true, true);
        parent->addChild(second, true, true);
        first->signalDestroyed.connect(&gone, &Listener::onDestroyed);
        Listener changed;
        first->signalRectChanged.connect(&changed, &Listener::onWindow);
        changed.onWindowAction = [&](GUIWindow &window) { parent->removeChild(&window); };
        // Moving the parent shifts the children's screen rectangles, which makes the first child
        // send its signal in the middle of the layout.
        parent->getRect().pos.X_OFF = 10;
        parent->updateLayout();
        EXPECT_EQ(gone.calls, 2);
        ASSERT_EQ(parent->getChildList().size(), 1u);
        // B has offset 0 in a parent now at 10. A loop that lost its place when A was removed
        // would leave B at 0.
        EXPECT_EQ(parent->getChildList()[0]->getScreenRect().left, 10.0f) << "the sibling was still laid out";
    }
    {
        SCOPED_TRACE("inside signalAnimated, while the parent updates its children");
        WindowPtr parent = makeWindow(L"P");
        GUIWindow *child = new GUIWindow(L"C");
        child->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"UP\"><DRAWOPTIONS EBENE=\"10\"/></ANIMATION_GOAL>"));
        parent->addChild(child, true, true);
        child->signalDestroyed.connect(&gone, &Listener::onDestroyed);
        Listener animated;
        child->signalAnimated.connect(&animated, &Listener::onPlain);
        // Runs while the parent is going through its children, and destroys the one being updated.
        animated.onPlainAction = [&] { parent->removeChild(child); };
        child->setAnimationGoal(L"UP", 1.0, false);
        // Half a second leaves the goal unfinished, so the removal happens in the middle of the
        // animation.
        parent->update(0.5);
        EXPECT_EQ(gone.calls, 3);
        EXPECT_TRUE(parent->getChildList().empty());
    }
}
