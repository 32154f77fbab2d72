// The per-frame walk: a hidden subtree at rest is passed by until
// something in it moves again, and the time it missed reaches its flags.
#include "engine/gui/GUIFixture.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"

#include <functional>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// A screen (hidden) with a panel and a button in it; the button has a goal
// that moves it. Two animations of four frames at 10 frames per second are
// listed: ONE plays once, LOOP plays round.
class GUIWalkTest : public GUITest {
protected:
    // The window tree and the GUI system are made anew each time, so no resting state or missed
    // time carries over between tests. One test also calls this itself to reset between its cases.
    void SetUp() override
    {
        GUITest::SetUp();
        GUISystem::destroyInstance();
        const std::wstring frames = L"<FRAME FRAME_SIZE=\"1 1\"/><FRAME FRAME_SIZE=\"1 1\"/>"
                                    L"<FRAME FRAME_SIZE=\"1 1\"/><FRAME FRAME_SIZE=\"1 1\"/>";
        for (const wchar_t *head : {L"<ANIMATION_2D NAME=\"ONE\" ANIMSPEED=\"10\" PLAY_TYPE=\"ONCE\" PLAY=\"1\">",
                                    L"<ANIMATION_2D NAME=\"LOOP\" ANIMSPEED=\"10\" PLAY=\"1\">"}) {
            Texture2DAnimation *animation = createAnimation(parse(head + frames + L"</ANIMATION_2D>"));
            TextureManager::getInstance().addAnimation(animation);
            // The manager keeps its own reference, so the one from creating the animation is given
            // back here.
            animation->release();
        }
        screen = makeWindow(L"SCREEN", 0, 0, 400, 300);
        panel = makeWindow(L"PANEL", 10, 10, 200, 100);
        button = makeWindow(L"BUTTON", 5, 5, 50, 20);
        button->addAnimationGoal(goalFrom(LR"(<ANIMATION_GOAL NAME="AWAY" SPEED="1">
            <GUIRECT><POS_TL X_OFF="105" Y_OFF="5"/><SIZE X_OFF="50" Y_OFF="20"/></GUIRECT></ANIMATION_GOAL>)"));
        screen->addChild(panel.get(), false, true);
        panel->addChild(button.get(), false, true);
        screen->getOptions().VISIBLE = false;
    }
    void TearDown() override
    {
        // Windows go first, from the innermost outwards, then the animations they may show, then
        // the GUI system and last the base fixture.
        button.reset();
        panel.reset();
        screen.reset();
        TextureManager::getInstance().releaseAnimations();
        GUISystem::destroyInstance();
        GUITest::TearDown();
    }
    // Walks the screen `count` times by `step`.
    void walk(int count = 1, double step = 0.25)
    {
        for (int i = 0; i < count; ++i)
            screen->walkUpdate(step);
    }

    WindowPtr screen, panel, button;
};

} // namespace

TEST_F(GUIWalkTest, AHiddenScreenAtRestIsPassedByUntilSomethingInItMoves)
{
    walk();
    EXPECT_TRUE(screen->isUpdateSkipped()) << "nothing in it moves";

    // The button travels from 5 to 105. One walk of 0.25 brings it to 5 + 0.25 * 100 = 30, and
    // three more finish the way.
    button->setAnimationGoal(L"AWAY", 1.0, false);
    EXPECT_FALSE(screen->isUpdateSkipped()) << "a blend started inside wakes the screen";
    walk();
    EXPECT_FLOAT_EQ(button->getRect().pos.X_OFF, 30.0f) << "a quarter of the way";
    EXPECT_FALSE(screen->isUpdateSkipped()) << "still blending";
    walk(3);
    EXPECT_FLOAT_EQ(button->getRect().pos.X_OFF, 105.0f);
    // The blend ends within the walk before; one more walk passes before the screen is expected to
    // rest again.
    walk();
    EXPECT_TRUE(screen->isUpdateSkipped()) << "at rest again once the blend ended";

    // No walk lies between these checks: the answer follows the current visibility, and hiding the
    // screen again brings back the rest it had found.
    screen->getOptions().VISIBLE = true;
    EXPECT_FALSE(screen->isUpdateSkipped()) << "a shown screen is always walked";
    screen->getOptions().VISIBLE = false;
    panel->getOptions().VISIBLE = false;
    EXPECT_TRUE(screen->isUpdateSkipped());
    EXPECT_TRUE(panel->isUpdateSkipped()) << "a hidden window inside is passed by as well";
}

TEST_F(GUIWalkTest, WhatKeepsAHiddenScreenWalked)
{
    struct Case {
        const char *what;
        // Runs after the windows were rebuilt. The lambdas reach button and panel through the
        // fixture, so they act on the new ones.
        std::function<void()> make;
        bool walked;
    };
    const std::vector<Case> cases = {
        {"a blend running", [&] { button->setAnimationGoal(L"AWAY", 0.01, false); }, true},
        {"a hovered window", [&] { button->setHover(true); }, true},
        {"a focused window", [&] { button->setFocus(true); }, true},
        {"a highlight fading out",
         [&] {
             // Makes the fade so long that the two walks of 0.25 cannot finish it, while the
             // update under the hover gives the highlight something to fade from.
             button->getDrawOptions().INACTIVE_BLEND = 100.0;
             button->setHover(true);
             button->update(1.0);
             button->setHover(false);
         },
         true},
        {"a child added that blends",
         [&] {
             // The blend is started before the window joins the tree, so addChild has to wake the
             // screen. The local handle ends with the lambda, and the panel's hold on the child
             // keeps it alive.
             WindowPtr late = makeWindow(L"LATE", 0, 0, 10, 10);
             late->addAnimationGoal(goalFrom(LR"(<ANIMATION_GOAL NAME="AWAY" SPEED="0.01">
                 <GUIRECT><POS_TL X_OFF="50"/><SIZE X_OFF="10" Y_OFF="10"/></GUIRECT></ANIMATION_GOAL>)"));
             late->setAnimationGoal(L"AWAY", 1.0, false);
             panel->addChild(late.get(), false, true);
         },
         true},
        {"a looping animation", [&] { button->getDrawOptions().loadTextures(parse(L"<DRAWOPTIONS ANI_NORMAL=\"LOOP\"/>")); },
         false},
        {"a window that was hovered and left",
         [&] {
             button->setHover(true);
             button->setHover(false);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh tree at rest. Calling the pair in this order keeps it
        // balanced with the calls the test framework makes around the whole test.
        TearDown();
        SetUp();
        walk();
        ASSERT_TRUE(screen->isUpdateSkipped());
        c.make();
        // Two walks give a screen that was merely woken the chance to settle again, so only
        // lasting movement counts as walked.
        walk(2);
        EXPECT_EQ(!screen->isUpdateSkipped(), c.walked);
    }
}

TEST_F(GUIWalkTest, AnAnimationPlayedOnceRunsToItsEndBeforeTheScreenRests)
{
    walk();
    button->getDrawOptions().loadTextures(parse(L"<DRAWOPTIONS ANI_NORMAL=\"ONE\"/>"));
    // The screen is at rest when the animation is put in place; this call wakes it so that the
    // walks reach the button.
    button->wakeUpdate();
    walk(); // frames 0 to 2.5
    EXPECT_FALSE(screen->isUpdateSkipped());
    // At 10 frames per second two walks make 5 frames, more than the four there are, so the
    // animation stops at index 3. The walk after it finds nothing left to play.
    walk(); // at the last frame
    walk();
    EXPECT_TRUE(screen->isUpdateSkipped());
    EXPECT_EQ(button->getDrawOptions().getNormalAnimation()->getFrameIndex(), 3);
}

TEST_F(GUIWalkTest, TimeMissedWhileHiddenReachesTheFlags)
{
    walk(1, 0.25);
    walk(2, 0.5); // passed by
    ASSERT_TRUE(screen->isUpdateSkipped());
    EXPECT_DOUBLE_EQ(button->getButtonState().timeOff, 0.25) << "kept back while passed by";

    screen->getOptions().VISIBLE = true;
    walk(1, 0.25);
    // 0.25 from the first walk, 2 * 0.5 missed while hidden, and 0.25 from this walk add up to
    // 1.5.
    EXPECT_DOUBLE_EQ(button->getButtonState().timeOff, 1.5);
    EXPECT_DOUBLE_EQ(panel->getFocusState().timeOff, 1.5);

    // Woken from inside: the times are made up before the flag changes.
    screen->getOptions().VISIBLE = false;
    walk(2, 0.5);
    ASSERT_TRUE(screen->isUpdateSkipped());
    WindowPtr late = makeWindow(L"LATE");
    // Adding a child wakes the button's ancestors, and the missed 1.0 is credited without another
    // walk: 1.5 + 1.0 = 2.5.
    button->addChild(late.get(), false, true);
    EXPECT_DOUBLE_EQ(button->getHoverState().timeOff, 2.5);
    // The missed time has already gone to the off side, so the on time holds just the one walk
    // after this call.
    button->setHover(true);
    walk(1, 0.25);
    EXPECT_DOUBLE_EQ(button->getHoverState().timeOn, 0.25) << "the hover counts from its start";
}

TEST_F(GUIWalkTest, AnAnimationIsSettledWhenPlayingOnChangesNothing)
{
    Texture2DAnimation *once = TextureManager::getInstance().findAnimation(L"ONE");
    Texture2DAnimation *loop = TextureManager::getInstance().findAnimation(L"LOOP");
    ASSERT_TRUE(once && loop);
    EXPECT_FALSE(once->isSettled()) << "at its start";
    // One second at 10 frames per second is more than the four frames, so the animation is held at
    // its last one.
    once->update(1.0);
    EXPECT_TRUE(once->isSettled()) << "at its last frame";
    // A negative speed plays backwards, so the last frame is no longer an end and there is
    // movement ahead again.
    once->setSpeed(-10.0f);
    EXPECT_FALSE(once->isSettled()) << "turned back";
    once->update(1.0);
    EXPECT_TRUE(once->isSettled()) << "back at its first frame";
    once->stop();
    EXPECT_TRUE(once->isSettled());
    loop->update(10.0);
    EXPECT_FALSE(loop->isSettled()) << "a loop never ends";
}
