/*
 * Checks how a window moves between animation goals, which can set its rectangle and its layer.
 * The blend tests start one with setAnimationGoal, feed elapsed seconds to update, and then read
 * the rectangle, the signals and the key chain. No clock runs here, so a position can be worked
 * out exactly: start plus way times rate times time passed. The remaining tests cover moveTo, the
 * state times and highlight that the same update call advances, and clones made during a blend.
 */
#include "engine/gui/GUIFixture.h"

#include <vector>

using namespace guitest;

namespace {

// A 50 x 50 window at (0, 0) with the goals "RIGHT" (100 px right, 20 %
// overshoot over 0.5 s), "POS_ONLY" (to (100, 0) at 10 x 10, position
// only) and "AWAY" (to (300, 300)).
WindowPtr windowWithGoals()
{
    WindowPtr w = makeWindow(L"W", 0, 0, 50, 50);
    w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"RIGHT\" UEBERSCHWING_PERC=\"20\" UEBERSCHWING_TIME=\"0.5\">"
                                 L"<GUIRECT><POS_TL X_OFF=\"100\"/><SIZE X_OFF=\"50\" Y_OFF=\"50\"/></GUIRECT>"
                                 L"</ANIMATION_GOAL>"));
    w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"POS_ONLY\" INTERPOLATE_GUIRECT_MODE=\"POS\">"
                                 L"<GUIRECT><POS_TL X_OFF=\"100\"/><SIZE X_OFF=\"10\" Y_OFF=\"10\"/></GUIRECT>"
                                 L"</ANIMATION_GOAL>"));
    w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"AWAY\">"
                                 L"<GUIRECT><POS_TL X_OFF=\"300\" Y_OFF=\"300\"/><SIZE X_OFF=\"50\" Y_OFF=\"50\"/>"
                                 L"</GUIRECT></ANIMATION_GOAL>"));
    return w;
}

// Counts the started and reached signals of one window and records the name of each goal reached.
// Build it before the blend it is to count, since earlier signals are missed.
struct GoalSignals {
    Listener started, reached;
    std::vector<std::wstring> reachedNames;

    explicit GoalSignals(GUIWindow &w)
    {
        w.signalGoalStarted.connect(&started, &Listener::onGoal);
        w.signalGoalReached.connect(&reached, &Listener::onGoal);
        // The lambda holds this, so the object must stay where it was built; a copy would still
        // write into the first one's list.
        reached.onGoalAction = [this](GUIWindow &, GUIAnimationsGoal &goal) { reachedNames.push_back(goal.NAME); };
    }
};

} // namespace

TEST_F(GUITest, OvershootRunsPastTheGoalAndBackWithOneReachedSignal)
{
    WindowPtr w = windowWithGoals();
    GoalSignals signals(*w);
    w->setAnimationGoal(L"RIGHT", 1.0, false);
    EXPECT_EQ(signals.started.calls, 1);
    // The keys are the start, the goal, the overshoot point and the goal again. The way takes 1 s
    // at rate 1 and the overshoot 0.5 s, split into 0.25 s out and 0.25 s back: 1.5 s in total.
    EXPECT_EQ(w->getGoalChain().keys.size(), 4u);
    EXPECT_FLOAT_EQ(w->getGoalChain().total, 1.5f);
    struct Step {
        double at;
        float left;
    };
    // Position and size travel 20 % further than the way (the size stays:
    // start and goal are both 50 wide).
    const Step steps[] = {{0.25, 25}, {0.5, 50}, {0.75, 75}, {1.0, 100}, {1.125, 110},
                          {1.25, 120}, {1.375, 110}, {1.5, 100}, {2.0, 100}};
    double now = 0;
    for (const Step &s : steps) {
        // The table holds absolute times but update takes the time passed, so the difference is
        // fed in. The last step, 2.0 - 1.5, runs after the chain has ended and must change
        // nothing.
        w->update(s.at - now);
        now = s.at;
        EXPECT_FLOAT_EQ(w->getScreenRect().left, s.left) << "at " << s.at << " s";
        EXPECT_FLOAT_EQ(w->getScreenRect().right - w->getScreenRect().left, 50.0f) << "at " << s.at << " s";
        // The window first touches 100 at 1.0 s, but it counts as arrived only when the swing back
        // ends at 1.5 s.
        EXPECT_EQ(signals.reached.calls, s.at >= 1.5 ? 1 : 0) << "at " << s.at << " s";
        EXPECT_EQ(w->isAnimating(), s.at < 1.5) << "at " << s.at << " s";
    }
    ASSERT_EQ(signals.reachedNames.size(), 1u);
    EXPECT_EQ(signals.reachedNames[0], L"RIGHT") << "the reached signal carries the state the last step made";
}

TEST_F(GUITest, TheRateIsSpeedTimesTheGoalsSpeed)
{
    WindowPtr w = windowWithGoals();
    // This changes the window's own goal, so the blend started next sees it. A rate of 2 x 2 = 4
    // covers 300 x 4 x 0.125 = 150 in the first step.
    w->getAnimationGoal(L"AWAY").SPEED = 2.0;
    w->setAnimationGoal(L"AWAY", 2.0, false);
    EXPECT_FLOAT_EQ(w->getBlendRate(), 4.0f);
    w->update(0.125);
    EXPECT_FLOAT_EQ(w->getScreenRect().left, 150.0f) << "half-way after 1 / (2 x 2) / 2 s";
    w->update(0.125);
    EXPECT_FLOAT_EQ(w->getScreenRect().left, 300.0f);
    EXPECT_FALSE(w->isAnimating());
}

TEST_F(GUITest, StartingABlendFollowsTheGoalRules)
{
    {
        SCOPED_TRACE("an unknown name blends back to the default goal");
        WindowPtr w = windowWithGoals();
        w->jumpToGoal(L"AWAY");
        EXPECT_EQ(w->getScreenRect(), FRect(300, 300, 350, 350));
        // The unknown name makes the default goal the target, so 0.5 s at rate 1 leaves half of
        // the 300. The name must not be entered as a new goal on the way.
        w->setAnimationGoal(L"NO_SUCH_GOAL", 1.0, false);
        w->update(0.5);
        EXPECT_EQ(w->getScreenRect(), FRect(150, 150, 200, 200));
        w->update(0.5);
        EXPECT_EQ(w->getScreenRect(), FRect(0, 0, 50, 50));
        EXPECT_FALSE(w->hasAnimationGoal(L"NO_SUCH_GOAL"));
        EXPECT_TRUE(w->hasAnimationGoal(L"AWAY"));
    }
    {
        SCOPED_TRACE("the goal already approached does nothing without force");
        WindowPtr w = windowWithGoals();
        GoalSignals signals(*w);
        w->setAnimationGoal(L"AWAY", 1.0, false);
        w->update(0.5);
        // Ignored, since AWAY is already the target, so the next check sees 300 x 0.75 = 225. A
        // restart from 150 would give 150 + 150 x 0.25 = 187.5.
        w->setAnimationGoal(L"AWAY", 1.0, false);
        EXPECT_EQ(signals.started.calls, 1);
        w->update(0.25);
        EXPECT_FLOAT_EQ(w->getScreenRect().left, 225.0f) << "the blend went on undisturbed";
        // Force starts a fresh 1 s blend at the present 225. Half of the 75 still to go is 37.5,
        // which gives 262.5.
        w->setAnimationGoal(L"AWAY", 1.0, true);
        EXPECT_EQ(signals.started.calls, 2);
        w->update(0.5);
        EXPECT_FLOAT_EQ(w->getScreenRect().left, 262.5f) << "forced: restarted from where it was";
        w->update(1.0);
        w->setAnimationGoal(L"AWAY", 1.0, false);
        EXPECT_EQ(signals.started.calls, 2) << "still heading for it after arriving";
    }
    {
        SCOPED_TRACE("a rate of 0 jumps, with started and reached at once");
        WindowPtr w = windowWithGoals();
        GoalSignals signals(*w);
        // At a rate of 0 a blend would never end, so it stands for a jump. Both signals are out
        // when the call returns, without an update.
        w->setAnimationGoal(L"AWAY", 0.0, false);
        EXPECT_EQ(signals.started.calls, 1);
        EXPECT_EQ(signals.reached.calls, 1);
        EXPECT_EQ(w->getScreenRect(), FRect(300, 300, 350, 350));
        EXPECT_FALSE(w->isAnimating());
        w->getAnimationGoal(L"RIGHT").SPEED = 0.0;
        w->setAnimationGoal(L"RIGHT", 1.0, false);
        EXPECT_EQ(signals.reached.calls, 2) << "a goal SPEED of 0 jumps as well";
        EXPECT_FLOAT_EQ(w->getScreenRect().left, 100.0f);
    }
}

TEST_F(GUITest, APositionOnlyGoalKeepsTheLiveSize)
{
    WindowPtr w = windowWithGoals();
    // The goal's own rectangle is 10 x 10, but its mode takes the position only, so the width
    // stays 50: 50 to 100 half-way, 100 to 150 at the end. The jump below has to respect the mode
    // as well.
    w->setAnimationGoal(L"POS_ONLY", 1.0, false);
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(50, 0, 100, 50));
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(100, 0, 150, 50));
    w->jumpToGoal(L"POS_ONLY");
    EXPECT_EQ(w->getScreenRect(), FRect(100, 0, 150, 50));
}

TEST_F(GUITest, ALayerBlendPassesEveryLayerAndTheParentResorts)
{
    WindowPtr parent = makeWindow(L"P", 0, 0, 200, 200);
    WindowPtr other = makeWindow(L"O");
    other->getDrawOptions().EBENE = 3;
    WindowPtr w = windowWithGoals();
    w->getDrawOptions().EBENE = 5;
    w->storeDefaultGoal();
    w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"LOW\" INTERPOLATE_GUIRECTS=\"0\"><DRAWOPTIONS EBENE=\"1\"/>"
                                 L"</ANIMATION_GOAL>"));
    parent->addChild(w.get(), false, true);
    parent->addChild(other.get(), false, true);
    // The child list runs from low layer to high, so 3 comes before 5. The checks on front() below
    // rely on this start.
    ASSERT_EQ(parent->getChildList().front(), other.get());

    Listener animated;
    w->signalAnimated.connect(&animated, &Listener::onPlain);
    std::vector<std::int32_t> layers{w->getDrawOptions().EBENE};
    std::vector<bool> inFront;
    w->setAnimationGoal(L"LOW", 1.0, false);
    // The layer falls by 4 in 1 s, so by 0.4 per step, and no step can skip a whole layer. The
    // order is read right after update, which shows that the parent sorted within it. At layer 3
    // both are level and w stays second; at 2 it comes first.
    for (int i = 0; i < 10; ++i) {
        w->update(0.1);
        if (w->getDrawOptions().EBENE != layers.back()) {
            layers.push_back(w->getDrawOptions().EBENE);
            inFront.push_back(parent->getChildList().front() == w.get());
        }
    }
    EXPECT_EQ(layers, (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(inFront, (std::vector<bool>{false, false, true, true})) << "below layer 3 it sorts before the other";
    EXPECT_EQ(animated.calls, 4) << "one announcement per layer change";
    EXPECT_EQ(w->getScreenRect(), FRect(0, 0, 50, 50)) << "a goal that does not blend rectangles keeps the place";

    parent->removeChild(w.get());
    w->jumpToGoal(L"");
    EXPECT_EQ(animated.calls, 4) << "a jump announces no layer change";
}

TEST_F(GUITest, JumpsAndRetargetsLeaveTheRateAndNeedNoSteps)
{
    WindowPtr w = windowWithGoals();
    w->setAnimationGoal(L"AWAY", 2.0, false);
    w->update(0.25);
    w->jumpToGoal(L"RIGHT");
    EXPECT_FALSE(w->isAnimating());
    EXPECT_FLOAT_EQ(w->getBlendRate(), 2.0f) << "a jump leaves the rate";
    GUIAnimationsGoal current;
    EXPECT_EQ(w->getCurrentGoal(current).NAME, L"RIGHT") << "after a jump the state goal is the current one";
    EXPECT_EQ(w->getStateGoal().NAME, L"RIGHT");

    w->setAnimationGoal(L"AWAY", 1.0, false);
    w->update(0.5);
    // The empty name means the default goal. Retargeting keeps the clock of the running blend, so
    // the 0.5 s left is enough to arrive; a restart would need a full second.
    w->retargetAnimation(w->getAnimationGoal(L""));
    EXPECT_EQ(w->getCurrentGoal(current).NAME, L"");
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(0, 0, 50, 50)) << "the blend ends in the new goal without restarting";

    w->setAnimationGoal(L"RIGHT", 1.0, false);
    w->update(0.5);
    GUIAnimationsGoal away = w->getAnimationGoal(L"AWAY");
    away.UEBERSCHWING_PERC = 50;
    w->retargetAnimation(away);
    const auto keys = w->getGoalChain().getKeys();
    // The chain was built for RIGHT, whose overshoot gave it four keys. Retargeting changes where
    // the keys lead but keeps their durations: 1 s for the way and 0.25 s, half of RIGHT's 0.5 s,
    // for the swing out.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].value.rect.pos.X_OFF, 300.0f);
    EXPECT_EQ(keys[3].value.rect.pos.X_OFF, 300.0f);
    EXPECT_EQ(keys[2].value.rect.pos.X_OFF, 450.0f) << "a new overshoot from the chain's start: 0 + 1.5 x 300";
    EXPECT_EQ(keys[0].duration, 1.0f);
    EXPECT_EQ(keys[1].duration, 0.25f);
}

TEST_F(GUITest, MoveToPlacesTheWindowOrTheAncestorItMoves)
{
    WindowPtr parent = makeWindow(L"P", 10, 10, 300, 300);
    WindowPtr child = makeWindow(L"C", 5, 5, 20, 20);
    parent->addChild(child.get(), false, true);
    Listener moved;
    parent->signalMoved.connect(&moved, &Listener::onWindow);
    child->signalMoved.connect(&moved, &Listener::onWindow);
    GUIWindow *movedWindow = nullptr;
    moved.onWindowAction = [&](GUIWindow &w) { movedWindow = &w; };

    // moveTo sets an absolute offset within the parent, so a relative part left standing would
    // shift the result. With it cleared, 10 + 40 and 10 + 50 give (50, 60).
    child->getRect().pos.X_REL = 0.5f;
    EXPECT_TRUE(child->moveTo(D3DXVECTOR2(40, 50)));
    EXPECT_EQ(child->getRect().pos.X_REL, 0.0f);
    EXPECT_EQ(child->getScreenRect(), FRect(50, 60, 70, 80));
    EXPECT_EQ(movedWindow, child.get());

    // With this option the point becomes the parent's new position, not the child's. The child
    // keeps its offset of (40, 50) and lands at (140, 250).
    child->getOptions().MOVE_PARENT = true;
    child->moveTo(D3DXVECTOR2(100, 200));
    EXPECT_EQ(movedWindow, parent.get());
    EXPECT_EQ(parent->getScreenRect(), FRect(100, 200, 400, 500));
    EXPECT_EQ(child->getScreenRect(), FRect(140, 250, 160, 270)) << "the child keeps its place in the parent";
}

TEST_F(GUITest, UpdateAdvancesStateTimesAndTheHighlight)
{
    WindowPtr w = makeWindow(L"W");
    w->getDrawOptions().ACTIVE_BLEND = 0.5;
    w->getDrawOptions().INACTIVE_BLEND = 0.0;
    w->update(0.25);
    EXPECT_DOUBLE_EQ(w->getFocusState().timeOff, 0.25);
    EXPECT_DOUBLE_EQ(w->getButtonState().timeOff, 0.25) << "before the first button event";
    EXPECT_DOUBLE_EQ(w->getHoverState().timeOff, 0.25);
    w->setHover(true);
    w->setFocus(true);
    // ACTIVE_BLEND is the time for a full rise: 0.125 / 0.5 = 0.25. Another 0.5 s would lead to
    // 1.25, so the value is capped. The on times start at the switch: 0.125 + 0.5 = 0.625.
    w->update(0.125);
    EXPECT_DOUBLE_EQ(w->getHighlight(), 0.25);
    w->update(0.5);
    EXPECT_DOUBLE_EQ(w->getHighlight(), 1.0) << "held at 1";
    EXPECT_DOUBLE_EQ(w->getHoverState().timeOn, 0.625);
    EXPECT_DOUBLE_EQ(w->getFocusState().timeOn, 0.625);
    w->setHover(false);
    w->update(0.01);
    EXPECT_DOUBLE_EQ(w->getHighlight(), 0.0) << "an INACTIVE_BLEND of 0 falls at once";

    WindowPtr child = makeWindow(L"C");
    w->addChild(child.get(), false, true);
    w->update(0.5);
    EXPECT_DOUBLE_EQ(child->getFocusState().timeOff, 0.5) << "children update after the window";
}

TEST_F(GUITest, ACopyTakesTheBlendUnderWayAndFinishesItOnItsOwn)
{
    // The chain comes with the first blend; a copy of a window that never
    // blended blends all the same, and a copy made halfway moves itself
    // only.
    WindowPtr w = windowWithGoals();
    // Cloned before the first blend, so this copy has no blend to take over and must be able to
    // start one later.
    WindowPtr neverBlended(w->clone());
    EXPECT_FALSE(neverBlended->isAnimating());
    w->setAnimationGoal(L"AWAY", 1.0, false);
    w->update(0.5);
    ASSERT_FLOAT_EQ(w->getScreenRect().left, 150.0f);
    WindowPtr copy(w->clone());
    // Connected after the cloning, each to its own window, so a step of the copy that reached the
    // source would show in the source's count.
    GoalSignals copySignals(*copy), sourceSignals(*w);
    EXPECT_TRUE(copy->isAnimating());
    copy->update(0.25);
    EXPECT_FLOAT_EQ(copy->getScreenRect().left, 225.0f);
    EXPECT_FLOAT_EQ(w->getScreenRect().left, 150.0f) << "the copy's steps leave the source where it was";
    copy->update(0.25);
    EXPECT_EQ(copy->getScreenRect(), FRect(300, 300, 350, 350));
    EXPECT_EQ(copySignals.reached.calls, 1);
    EXPECT_EQ(sourceSignals.reached.calls, 0);
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(300, 300, 350, 350));
    EXPECT_EQ(sourceSignals.reached.calls, 1);

    neverBlended->setAnimationGoal(L"AWAY", 2.0, false);
    EXPECT_FLOAT_EQ(neverBlended->getBlendRate(), 2.0f);
    neverBlended->update(0.5);
    EXPECT_EQ(neverBlended->getScreenRect(), FRect(300, 300, 350, 350));
    EXPECT_FALSE(neverBlended->isAnimating());
}
