/*
 * Drives menu links from the XML text that defines them to the effects they have. A test builds a
 * small menu text, loads it into the menu manager, clicks a window or advances the manager's
 * clock, and compares what happened with what the text asks for. Effects are read from the log of
 * links that called the event ACTED, from the menu change signals and history, or from the goals
 * of the windows. The windows must exist before a load, and the load must come before the log is
 * connected. Tests that loop over a table destroy the manager before each case, while windows and
 * log live on and are reset by hand.
 */
#include "engine/gui/GUIMenuFixture.h"

#include "engine/gui/menus/GUIMenuLinkKinds.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Records which link called an event, in order.
struct ActionLog : sigslot::has_slots<> {
    // Link names in call order, one entry per call. The log belongs to the fixture and not to the
    // manager, so tests that load several times clear it themselves.
    std::vector<std::wstring> log;
    void onCalled(GUIMenuLinkN &link) { log.push_back(link.getName()); }
    // Must run after the menus are loaded, because the event is looked up by name in the current
    // manager instance. A failed assertion here leaves only this function; the test that called it
    // goes on with an unconnected log.
    void watch(const wchar_t *event)
    {
        GUIMenuEventN *found = GUIMenuManagerN::getInstance().findEvent(event);
        ASSERT_NE(found, nullptr);
        found->signalCalled.connect(this, &ActionLog::onCalled);
    }
};

// A sound service that hands out one counted object as every cue.
struct FakeSound : GUIMenuSoundService {
    struct Call {
        std::wstring bank, cue;
    };
    // Holds failed requests as well as successful ones, so a test can tell a link that never asked
    // from one that asked for an unknown cue.
    std::vector<Call> calls;
    NamedObject cue{std::wstring(L"cue")};
    NamedObject *playCue(const std::wstring &wavebank, const std::wstring &name) override
    {
        // Recorded before the lookup is decided, so a request that gets null still counts as a
        // call.
        calls.push_back({wavebank, name});
        if (wavebank != L"GUI" || name != L"Click")
            return nullptr;
        // Gives the caller a reference of its own to release. The member itself stays here, and
        // the sound test checks that its count is back at 1 afterwards.
        cue.addRef();
        return &cue;
    }
};

// Top-level windows BUTTON, OTHER and PANEL (goals AN and AUS) exist before
// the menu file loads, so the manager hears their clicks.
class GUIMenuLinkTest : public GUIMenuFixture {
protected:
    // The base fixture has to be set up first, since windows and goals are made with its helpers.
    // All three windows get the same two goals, so a test can blend whichever it likes.
    void SetUp() override
    {
        GUIMenuFixture::SetUp();
        float x = 0;
        for (const wchar_t *name : {L"BUTTON", L"OTHER", L"PANEL"}) {
            // The smart pointer gives up the window here, so it is not destroyed at the end of the
            // loop body and can stay registered with the GUI system.
            GUIWindow *w = makeWindow(name, x, 0, 50, 50).release();
            w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"AN\"/>"));
            w->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"AUS\"/>"));
            GUISystem::getInstance().addWindow(w);
            // A step of 100 against a size of 50 puts the windows at 0, 100 and 200, with a gap
            // between neighbours.
            x += 100;
        }
    }
    // Loads the menus and links and watches the event ACTED.
    void load(const std::wstring &menusAndLinks)
    {
        // ACTED is appended to every text, so links in any test can call it without declaring it,
        // and the watch that follows has an event to find.
        menus().load(parse(L"<M><GUIMENUS>" + menusAndLinks + L"<GUIEVENT NAME=\"ACTED\"/></GUIMENUS></M>"));
        actions.watch(L"ACTED");
    }
    // Sends the press and the release straight to the named window, both with a default mouse
    // state. The pair is needed because a click is made of both halves.
    static void click(const wchar_t *name)
    {
        MouseState mouse;
        window(name).leftButtonDown(mouse);
        window(name).leftButtonUp(mouse);
    }
    // Joins the names of the links in force with single spaces, in the order the manager returns
    // them. With no link in force the result is an empty string.
    static std::wstring linkOrder()
    {
        std::wstring out;
        for (const GUIMenuLinkN *link : menus().collectActiveLinks())
            out += (out.empty() ? L"" : L" ") + link->getName();
        return out;
    }
    ActionLog actions;
};

// A global link named `name` on a click of BUTTON that calls ACTED.
std::wstring clickLink(const std::wstring &name, const std::wstring &attributes, const std::wstring &body = L"")
{
    // The attributes land inside the opening tag and the body after the two standard children, so
    // a caller can add a wait timer, a type or further child elements without rewriting the
    // trigger.
    return L"<GUIMENULINK NAME=\"" + name + L"\" " + attributes +
           L"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>" +
           body + L"</GUIMENULINK>";
}

// The percent sign marks where the link names go. The menu must list a global link by name for
// that link to be in force.
const wchar_t *kMainMenu = L"<GUIMENU NAME=\"MAIN\" MENU_ID=\"1\" ACTIVE=\"1\"><GUIMENULINKS> \"|%|\" </GUIMENULINKS>"
                           L"</GUIMENU>";

// MAIN, active, with the global links named.
std::wstring mainWith(const std::wstring &links)
{
    std::wstring menu = kMainMenu;
    // Replaces exactly the one placeholder character. If the template lost it, find would return
    // npos and replace would throw out_of_range. An empty argument leaves a list without names.
    menu.replace(menu.find(L'%'), 1, links);
    return menu;
}

} // namespace

// LOW is listed first but has priority 2 against 5, so HIGH must act first. With the break flag at
// 1 the click ends there; with 0 it goes on to LOW.
TEST_F(GUIMenuLinkTest, TheHighestPriorityActsFirstAndBreaks)
{
    struct Case {
        const wchar_t *breakOfHigh;
        std::vector<std::wstring> acted;
    };
    const Case cases[] = {
        {L"1", {L"HIGH"}},
        {L"0", {L"HIGH", L"LOW"}},
    };
    for (const Case &c : cases) {
        // Without a fresh manager the next load would meet the menus and links of the previous
        // case. The windows belong to the GUI system and remain.
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        load(mainWith(L"LOW HIGH") + clickLink(L"LOW", L"PRIORITY=\"2\"") +
             clickLink(L"HIGH", L"PRIORITY=\"5\" BREAK_AFTER_AKTION=\"" + std::wstring(c.breakOfHigh) + L"\""));
        click(L"BUTTON");
        EXPECT_EQ(actions.log, c.acted) << "BREAK_AFTER_AKTION " << testing::PrintToString(std::wstring(c.breakOfHigh));
        // The same expectation is used again on purpose: a click that matches no trigger must add
        // nothing to the log.
        click(L"OTHER");
        EXPECT_EQ(actions.log, c.acted) << "a click on a window no link names";
    }
}

// A priority of -1 wraps to the largest unsigned value and so beats 100. The three links without a
// priority tie and keep the order they were collected in: the active menu's own, its listed global
// ones, then those of the other menu. The name MISSING resolves to no link and is dropped.
TEST_F(GUIMenuLinkTest, PrioritiesCompareUnsignedAndEqualOnesKeepTheirOrder)
{
    load(L"<GUIMENU NAME=\"MAIN\" MENU_ID=\"1\" ACTIVE=\"1\"><GUIMENULINKS> \"|G_ZERO MISSING G_HUNDRED|\" "
         L"</GUIMENULINKS><GUIMENULINK NAME=\"OWN_ZERO\"/><GUIMENULINK NAME=\"OWN_MINUS\" PRIORITY=\"-1\"/></GUIMENU>"
         L"<GUIMENU NAME=\"SIDE\" MENU_ID=\"0\" ACTIVE=\"1\"><GUIMENULINK NAME=\"SIDE_ZERO\"/></GUIMENU>"
         L"<GUIMENULINK NAME=\"G_ZERO\"/><GUIMENULINK NAME=\"G_HUNDRED\" PRIORITY=\"100\"/>");
    // Makes MAIN the active menu, whose links are collected first. The expected order also relies
    // on SIDE, with MENU_ID 0, staying active beside it.
    menus().activateMenu(L"MAIN", 0.0);
    EXPECT_EQ(linkOrder(), L"OWN_MINUS G_HUNDRED OWN_ZERO G_ZERO SIDE_ZERO");
}

// MAIN is not marked ACTIVE, so before the activation only SIDE contributes. Afterwards OWN_HIGH
// stays behind OWN_LOW in spite of its priority 9, because this path returns the menu's own links
// as they were declared.
TEST_F(GUIMenuLinkTest, OnlyTheActiveMenusLinksWhenItSaysSo)
{
    load(L"<GUIMENU NAME=\"MAIN\" MENU_ID=\"1\" USE_ONLY_THIS_LINKS=\"1\"><GUIMENULINK NAME=\"OWN_LOW\"/>"
         L"<GUIMENULINK NAME=\"OWN_HIGH\" PRIORITY=\"9\"/></GUIMENU>"
         L"<GUIMENU NAME=\"SIDE\" ACTIVE=\"1\"><GUIMENULINK NAME=\"SIDE_LINK\"/></GUIMENU>");
    EXPECT_EQ(linkOrder(), L"SIDE_LINK") << "without an active menu every active menu's links";
    menus().activateMenu(L"MAIN", 0.0);
    EXPECT_EQ(linkOrder(), L"OWN_LOW OWN_HIGH") << "unsorted, the other active menu left out";
}

// Three triggers meet a limit of two timers, so the third queues nothing. The delay of 1.0 is
// reached by two updates of 0.5, a sum that is exact in floating point.
TEST_F(GUIMenuLinkTest, WaitingActionsRunLaterAndTheLimitDropsTheRest)
{
    load(mainWith(L"WAITING") + L"<GUIMENU NAME=\"REST\" MENU_ID=\"2\"/>" +
         clickLink(L"WAITING", L"WAITTIMER=\"1.0\" MAX_PARALLEL=\"2\""));
    GUIMenuLinkN *link = menus().findLink(L"WAITING");
    ASSERT_NE(link, nullptr);
    click(L"BUTTON");
    click(L"BUTTON");
    // Triggered directly to see the return value, which a click would hide. True tells the caller
    // to break, even though no timer was added.
    EXPECT_TRUE(link->trigger()) << "a dropped trigger still answers the break flag";
    EXPECT_EQ(link->getPendingTimers().size(), 2u);
    menus().update(0.5);
    EXPECT_TRUE(actions.log.empty());
    menus().update(0.5);
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"WAITING", L"WAITING"}));
    EXPECT_TRUE(link->getPendingTimers().empty());

    click(L"BUTTON");
    // Takes MAIN, the menu that lists the link, out of force while a timer is pending. The update
    // of 5.0 is far beyond the delay of 1.0, so a timer that still counted would have run.
    menus().activateMenu(L"REST", 0.0);
    menus().update(5.0);
    EXPECT_EQ(link->getPendingTimers().size(), 1u) << "a link out of force keeps its timer frozen";
}

// A limit of 0 refuses even the first timer, and the action is not run at once instead. The update
// of 1.0 is well past the delay of 0.1, so a queued timer would show in the log.
TEST_F(GUIMenuLinkTest, ZeroParallelTimersQueueNothing)
{
    load(mainWith(L"NEVER") + clickLink(L"NEVER", L"WAITTIMER=\"0.1\" MAX_PARALLEL=\"0\""));
    click(L"BUTTON");
    menus().update(1.0);
    EXPECT_TRUE(actions.log.empty());
}

// The quoted groups form one list: A, NOWHERE, B. Walking it backwards activates B, passes over
// the unknown name and ends on A, so the first name written is the one left active.
TEST_F(GUIMenuLinkTest, ActivateMenusGoesFromTheLastNameToTheFirst)
{
    load(mainWith(L"GO") + L"<GUIMENU NAME=\"A\" MENU_ID=\"2\"/><GUIMENU NAME=\"B\" MENU_ID=\"2\"/>" +
         clickLink(L"GO", L"", L"<ACTIVATE_MENUS> \"|A NOWHERE|\" \"|B|\" </ACTIVATE_MENUS>"));
    // Puts MAIN into the history as its first entry; the observer is connected only afterwards, so
    // this change is not in its log.
    menus().activateMenu(L"MAIN", 0.0);
    MenuChanges changes;
    menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
    click(L"BUTTON");
    EXPECT_EQ(menus().getActiveMenu()->getName(), L"A");
    EXPECT_EQ(historyNames(), L"MAIN B A");
    EXPECT_EQ(activeMenus(), L"A");
    // An entry reads as the new menu, then the one it replaced.
    EXPECT_EQ(changes.log, (std::vector<std::wstring>{L"B<MAIN", L"A<B"}));
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"GO"})) << "then the events";
}

// A link's conditions are asked for directly, without a click. Masks are compared bit by bit with
// the active menu's id 1: mask 3 shares a bit with it and mask 2 does not. For lists one match is
// enough, and an unknown menu or window simply does not match.
TEST_F(GUIMenuLinkTest, ConditionsOnMenusAndHoveredWindows)
{
    struct Case {
        const wchar_t *conditions;
        bool passes;
    };
    // MAIN (MENU_ID 1) is active, SIDE (MENU_ID 2) not; PANEL is hovered.
    const Case cases[] = {
        {L"", true},
        {L"<CAN_TRIGGER_IF_ACTIVE> \"|MAIN NOWHERE|\" </CAN_TRIGGER_IF_ACTIVE>", true},
        {L"<CAN_TRIGGER_IF_ACTIVE> \"|SIDE|\" </CAN_TRIGGER_IF_ACTIVE>", false},
        {L"<CANT_TRIGGER_IF_ACTIVE> \"|MAIN|\" </CANT_TRIGGER_IF_ACTIVE>", false},
        {L"<CANT_TRIGGER_IF_ACTIVE ID_MASK=\"2\"/>", true},
        {L"<CANT_TRIGGER_IF_ACTIVE ID_MASK=\"3\"/>", false},
        {L"<CAN_TRIGGER_IF_ACTIVE ID_MASK=\"1\"/>", true},
        {L"<CAN_TRIGGER_IF_ACTIVE ID_MASK=\"2\"/>", false},
        {L"<MOUSE_OVER> \"|OTHER|\" </MOUSE_OVER>", false},
        {L"<MOUSE_OVER> \"|NOWHERE|\" </MOUSE_OVER>", false},
        {L"<MOUSE_OVER> \"|NOWHERE OTHER PANEL|\" </MOUSE_OVER>", true},
    };
    for (const Case &c : cases) {
        GUIMenuManagerN::destroyInstance();
        load(mainWith(L"") + L"<GUIMENU NAME=\"SIDE\" MENU_ID=\"2\"/>" +
             L"<GUIMENULINK NAME=\"L\">" + c.conditions + L"</GUIMENULINK>");
        window(L"PANEL").setHover(true);
        GUIMenuLinkN *link = menus().findLink(L"L");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->canTrigger(), c.passes) << testing::PrintToString(std::wstring(c.conditions));
        // The window outlives the case, so the hover state is taken back before the manager is
        // rebuilt.
        window(L"PANEL").setHover(false);
    }
}

// The goal in the attribute and those in the text form one cycle, here AN and AUS. Starting from
// AN, three clicks must give AUS, AN and AUS, which shows the wrap after the last goal.
TEST_F(GUIMenuLinkTest, ToggledBlendsCycleThroughTheirGoals)
{
    load(mainWith(L"FLIP") +
         L"<GUIMENULINK NAME=\"FLIP\" TYPE=\"BLENDGOAL\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK>"
         L"<BLENDGOAL GUIWINDOW=\"PANEL\" BLENDGOAL=\"AN\" TOGGLE=\"1\"> \"|AUS|\" </BLENDGOAL>"
         L"<BLENDGOAL GUIWINDOW=\"OTHER\"/>"
         L"<BLENDGOAL GUIWINDOW=\"BUTTON\" BLENDGOAL=\"AUS\" SPEED=\"2\"/></GUIMENULINK>");
    // Gives the toggle a known starting point, since the next goal is chosen relative to the
    // current one.
    window(L"PANEL").jumpToGoal(L"AN");
    const wchar_t *expected[] = {L"AUS", L"AN", L"AUS"};
    for (const wchar_t *goal : expected) {
        click(L"BUTTON");
        EXPECT_EQ(window(L"PANEL").getStateGoal().NAME, goal) << "speed 0 jumps";
    }
    EXPECT_EQ(window(L"OTHER").getStateGoal().NAME, L"") << "an entry without goals is skipped";
    // This entry has a speed of 2, so unlike PANEL the window is still on its way to the goal, as
    // no time has passed.
    EXPECT_TRUE(window(L"BUTTON").isAnimating());
    EXPECT_FLOAT_EQ(window(L"BUTTON").getBlendRate(), 2.0f);
}

// From C the undo steps to SKIP, finds it in the skip list and steps once more to A. Both steps
// send their own signal, so observers see the skipped menu pass by.
TEST_F(GUIMenuLinkTest, UndoSkipsMenusWithOneSignalPerStep)
{
    load(L"<GUIMENU NAME=\"A\" MENU_ID=\"1\"/><GUIMENU NAME=\"SKIP\" MENU_ID=\"1\"/>"
         L"<GUIMENU NAME=\"C\" MENU_ID=\"1\"><GUIMENULINKS> \"|BACK|\" </GUIMENULINKS></GUIMENU>"
         L"<GUIMENULINK NAME=\"BACK\" TYPE=\"UNDO\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK>"
         L"<SKIP_MENUES> \"|SKIP|\" </SKIP_MENUES><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
         L"<ACTIVATE_MENUS> \"|C|\" </ACTIVATE_MENUS></GUIMENULINK>");
    // The order builds the history A, SKIP, C. C must come last because it alone lists BACK, and
    // the click is heard only while C is active.
    for (const wchar_t *name : {L"A", L"SKIP", L"C"})
        menus().activateMenu(name, 0.0);
    MenuChanges changes;
    menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
    click(L"BUTTON");
    EXPECT_EQ(menus().getActiveMenu()->getName(), L"A");
    EXPECT_EQ(menus().getHistoryIndex(), 0);
    EXPECT_EQ(changes.log, (std::vector<std::wstring>{L"SKIP<C", L"A<SKIP"}));
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"BACK"})) << "events are called, menus to activate are not";
}

TEST_F(GUIMenuLinkTest, UndoSkippingEndsAtTheEdgeOfTheHistoryAndForStepZero)
{
    struct Case {
        const wchar_t *undos;
        const wchar_t *active;
        std::size_t signals;
    };
    // History SKIP, SKIP2, X with X active; both SKIP menus are skipped.
    const Case cases[] = {
        {L"-1", L"SKIP", 2},   // back to SKIP2, skipped to SKIP, then the oldest entry
        {L"0", L"X", 1},       // no direction: the step re-activates X only
        {L"1", L"X", 1},       // already the newest
    };
    for (const Case &c : cases) {
        // The history lives in the manager, so each case has to start from a new one to get the
        // same three entries.
        GUIMenuManagerN::destroyInstance();
        load(L"<GUIMENU NAME=\"SKIP\" MENU_ID=\"1\"/><GUIMENU NAME=\"SKIP2\" MENU_ID=\"1\"/>"
             L"<GUIMENU NAME=\"X\" MENU_ID=\"1\"><GUIMENULINKS> \"|BACK|\" </GUIMENULINKS></GUIMENU>"
             L"<GUIMENULINK NAME=\"BACK\" TYPE=\"UNDO\" UNDOS=\"" + std::wstring(c.undos) +
             L"\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK>"
             L"<SKIP_MENUES> \"|SKIP SKIP2 X|\" </SKIP_MENUES></GUIMENULINK>");
        for (const wchar_t *name : {L"SKIP", L"SKIP2", L"X"})
            menus().activateMenu(name, 0.0);
        MenuChanges changes;
        menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
        click(L"BUTTON");
        EXPECT_EQ(menus().getActiveMenu()->getName(), c.active) << "UNDOS " << testing::PrintToString(c.undos);
        // Counting signals separates the last two cases from an undo that does nothing: X stays
        // active in both, yet it is activated again once.
        EXPECT_EQ(changes.log.size(), c.signals) << "UNDOS " << testing::PrintToString(c.undos);
    }
}

TEST_F(GUIMenuLinkTest, UndoSkippingEndsWhenTheMenusItPassesActivateOthers)
{
    // History A, S1, C with C active. Stepping back activates S1, whose
    // on-activate link activates S2 (skipped as well), which makes S2 the
    // newest entry again: a walk of single steps would bounce between them
    // without end. It takes at most as many steps as the history held.
    load(L"<GUIMENU NAME=\"A\" MENU_ID=\"1\"/><GUIMENU NAME=\"S2\" MENU_ID=\"1\"/>"
         L"<GUIMENU NAME=\"S1\" MENU_ID=\"1\" ON_ACTIVATE_LINK=\"HOP\"/>"
         L"<GUIMENU NAME=\"C\" MENU_ID=\"1\"><GUIMENULINKS> \"|BACK|\" </GUIMENULINKS></GUIMENU>"
         L"<GUIMENULINK NAME=\"HOP\"><ACTIVATE_MENUS> \"|S2|\" </ACTIVATE_MENUS></GUIMENULINK>"
         L"<GUIMENULINK NAME=\"BACK\" TYPE=\"UNDO\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK>"
         L"<SKIP_MENUES> \"|S1 S2|\" </SKIP_MENUES><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK>");
    for (const wchar_t *name : {L"A", L"S1", L"C"})
        menus().activateMenu(name, 0.0);
    ASSERT_EQ(menus().getActiveMenu()->getName(), L"C");
    MenuChanges changes;
    menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
    click(L"BUTTON");
    // A handful of steps, each activating S1 and then S2, and no more.
    EXPECT_LE(changes.log.size(), 2u * 4u + 2u);
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"BACK"})) << "the walk ended and the link's events ran";
}

// The click triggers the sub-links before the group's own events, so NOW is logged ahead of GROUP.
// LATER keeps its delay of 1 and does not hold up the others.
TEST_F(GUIMenuLinkTest, ACombinationTriggersItsSubLinksWithTheirOwnTimers)
{
    load(mainWith(L"GROUP") +
         L"<GUIMENULINK NAME=\"GROUP\" TYPE=\"COMBINATION\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" "
         L"</TRIGGER_WINDOW_LCLICK><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
         L"<GUIMENULINK NAME=\"NOW\"><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK>"
         L"<GUIMENULINK NAME=\"LATER\" WAITTIMER=\"1\"><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK>"
         L"<GUIMENULINK NAME=\"FLIP\" TYPE=\"BLENDGOAL\"><BLENDGOAL GUIWINDOW=\"PANEL\" BLENDGOAL=\"AUS\"/>"
         L"</GUIMENULINK></GUIMENULINK>");
    click(L"BUTTON");
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"NOW", L"GROUP"}));
    EXPECT_EQ(window(L"PANEL").getStateGoal().NAME, L"AUS");
    // MAIN lists only GROUP, so this also shows that an update reaches the timers of links nested
    // inside a listed one.
    menus().update(1.0);
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"NOW", L"GROUP", L"LATER"}));
    EXPECT_EQ(menus().findLink(L"NOW"), nullptr) << "sub-links are not global links";
}

// COUNT has the higher priority and does not break, so it logs once per level before SELF clicks
// again. With three repeats the count is still one per level: once the limit is hit, the remaining
// repeats on the way out are not routed. A repeat count of 0 or -4 makes no click, leaving only
// the real one.
TEST_F(GUIMenuLinkTest, ALinkThatClicksItsOwnTriggerEnds)
{
    struct Case {
        const wchar_t *times;
        std::size_t levels;
    };
    // COUNT acts on every level of the nesting, SELF clicks BUTTON again;
    // the nesting ends after its limit whatever the repeat count.
    const Case cases[] = {{L"1", GUI_MENU_MAX_NESTING}, {L"3", GUI_MENU_MAX_NESTING}, {L"-4", 1}, {L"0", 1}};
    for (const Case &c : cases) {
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        load(mainWith(L"SELF COUNT") +
             L"<GUIMENULINK NAME=\"SELF\" TYPE=\"CREATE_CLICK\" N_TIMES=\"" + std::wstring(c.times) +
             L"\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK><CREATE_LCLICK> \"|NOWHERE BUTTON|\" "
             L"</CREATE_LCLICK></GUIMENULINK>" +
             clickLink(L"COUNT", L"PRIORITY=\"1\" BREAK_AFTER_AKTION=\"0\""));
        click(L"BUTTON");
        EXPECT_EQ(actions.log.size(), c.levels) << "N_TIMES " << testing::PrintToString(std::wstring(c.times));
        EXPECT_FALSE(menus().isRoutingOverflowed()) << "the next outermost event routes again";
    }
}

// The update of 2.0 would cover the delay of 0.5 four times. Only the timer that was pending at
// its start may run; the one queued by its own click stays for the next update, otherwise a single
// update could keep feeding itself.
TEST_F(GUIMenuLinkTest, AnActionThatRequeuesItsOwnTimerWaitsForTheNextUpdate)
{
    load(mainWith(L"AGAIN COUNT") +
         L"<GUIMENULINK NAME=\"AGAIN\" TYPE=\"CREATE_CLICK\" WAITTIMER=\"0.5\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" "
         L"</TRIGGER_WINDOW_LCLICK><CREATE_LCLICK> \"|BUTTON|\" </CREATE_LCLICK></GUIMENULINK>" +
         clickLink(L"COUNT", L"PRIORITY=\"1\" BREAK_AFTER_AKTION=\"0\""));
    click(L"BUTTON");
    EXPECT_EQ(actions.log.size(), 1u);
    menus().update(2.0);
    EXPECT_EQ(actions.log.size(), 2u) << "the click of the action queued a timer that waits";
    EXPECT_EQ(menus().findLink(L"AGAIN")->getPendingTimers().size(), 1u);
}

TEST_F(GUIMenuLinkTest, TimersQueuedByNestedClicksDoNotMultiplyFromUpdateToUpdate)
{
    // SELF clicks BUTTON twice, so one click nests as deep and as often as
    // the limits allow; every routing of a BUTTON click also queues a LATER
    // timer without bound, whose action clicks BUTTON again. Each update's
    // timer actions together stay within one event's allowance, so the
    // counted actions grow by at most that allowance per update.
    load(mainWith(L"SELF LATER COUNT") +
         L"<GUIMENULINK NAME=\"SELF\" TYPE=\"CREATE_CLICK\" N_TIMES=\"2\" BREAK_AFTER_AKTION=\"0\" PRIORITY=\"3\">"
         L"<TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK><CREATE_LCLICK> \"|BUTTON|\" </CREATE_LCLICK>"
         L"</GUIMENULINK><GUIMENULINK NAME=\"LATER\" TYPE=\"CREATE_CLICK\" WAITTIMER=\"0.1\" MAX_PARALLEL=\"-1\" "
         L"BREAK_AFTER_AKTION=\"0\" PRIORITY=\"2\"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK>"
         L"<CREATE_LCLICK> \"|BUTTON|\" </CREATE_LCLICK></GUIMENULINK>" +
         clickLink(L"COUNT", L"PRIORITY=\"1\" BREAK_AFTER_AKTION=\"0\""));
    click(L"BUTTON");
    const auto allowance = static_cast<std::size_t>(GUI_MENU_MAX_NESTED_EVENTS);
    // The extra one is the real click, which is routed in addition to the nested events it sets
    // off.
    ASSERT_LE(actions.log.size(), allowance + 1);
    for (int update = 0; update < 6; ++update) {
        const std::size_t before = actions.log.size();
        menus().update(1.0);
        // Asserts instead of merely expecting, so that a growing count ends the test at the first
        // bad update. The subtraction cannot wrap, because the log is not cleared in this loop.
        ASSERT_LE(actions.log.size() - before, allowance) << "update " << update;
        // MAX_PARALLEL is -1 here, so the link itself puts no bound on its queue; only the limit
        // on routed events keeps it small.
        ASSERT_LE(menus().findLink(L"LATER")->getPendingTimers().size(), 2 * allowance) << "update " << update;
    }
    EXPECT_FALSE(menus().isRoutingOverflowed()) << "the next outermost event routes again";
}

TEST_F(GUIMenuLinkTest, TheSoundLinkPlaysItsCueAndLetsItGo)
{
    FakeSound sound;
    setMenuSoundService(&sound);
    load(mainWith(L"CLICK MUTE") +
         clickLink(L"CLICK", L"TYPE=\"SOUND\" SOUNDBANK=\"GUI\" CUE=\"Click\" BREAK_AFTER_AKTION=\"0\"") +
         clickLink(L"MUTE", L"TYPE=\"SOUND\" SOUNDBANK=\"GUI\" CUE=\"Nothing\""));
    click(L"BUTTON");
    // The service is a local object, so the global pointer must be cleared before it goes out of
    // scope. This comes ahead of the assertions because a failed ASSERT returns at once and would
    // leave the pointer dangling.
    setMenuSoundService(nullptr);
    // CLICK does not break, so MUTE asks for its cue too. Checking the size first keeps the
    // indexing below within bounds.
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls[0].bank, L"GUI");
    EXPECT_EQ(sound.calls[0].cue, L"Click");
    EXPECT_EQ(sound.cue.getRefCount(), 1) << "the link released the cue it was given";
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"CLICK", L"MUTE"})) << "an unknown cue still runs the base action";
}

// The limit covers the whole event and not one link or one button. The right click case counts
// nothing, since COUNT listens to left clicks, but without a limit its loop would run over two
// thousand million times.
TEST_F(GUIMenuLinkTest, SimulatedClicksOfOneEventStopAtTheirLimit)
{
    struct Case {
        const wchar_t *how;
        const wchar_t *clicks;
        bool waits;
        std::size_t counted;
    };
    // BURST clicks OTHER N_TIMES, each left click counted by COUNT; the
    // burst comes from a click, or from a timer outside any routing. Each
    // simulated click and the routing of its click signal count against the
    // limit; right clicks count as well.
    const auto half = static_cast<std::size_t>(GUI_MENU_MAX_NESTED_EVENTS / 2);
    const Case cases[] = {
        {L"N_TIMES=\"5000\"", L"CREATE_LCLICK", false, half},
        {L"N_TIMES=\"5000\" WAITTIMER=\"0.5\"", L"CREATE_LCLICK", true, half},
        {L"N_TIMES=\"2147483647\"", L"CREATE_RCLICK", false, 0},
    };
    for (const Case &c : cases) {
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        load(mainWith(L"BURST COUNT") + L"<GUIMENULINK NAME=\"BURST\" TYPE=\"CREATE_CLICK\" " + c.how +
             L"><TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK><" + c.clicks + L"> \"|OTHER|\" </" +
             c.clicks + L"></GUIMENULINK><GUIMENULINK NAME=\"COUNT\"><TRIGGER_WINDOW_LCLICK> \"|OTHER|\" "
             L"</TRIGGER_WINDOW_LCLICK><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK>");
        click(L"BUTTON");
        // In this case the click only queued a timer; the burst runs inside the update and has to
        // obey the same limit there.
        if (c.waits)
            menus().update(1.0);
        EXPECT_EQ(actions.log.size(), c.counted) << testing::PrintToString(std::wstring(c.how));
        click(L"OTHER");
        EXPECT_EQ(actions.log.size(), c.counted + 1) << "the next outermost click routes again";
    }
}

// Left and right clicks are separate signals: two right clicks reach a right trigger twice and a
// left trigger not at all.
TEST_F(GUIMenuLinkTest, SimulatedClicksReachTheLinksOfTheirButton)
{
    struct Case {
        const wchar_t *create, *trigger;
        bool ignored;
        std::size_t counted;
    };
    // CLICKER clicks OTHER twice; HEARD counts the clicks OTHER gives.
    const Case cases[] = {
        {L"CREATE_LCLICK", L"TRIGGER_WINDOW_LCLICK", false, 2},
        {L"CREATE_RCLICK", L"TRIGGER_WINDOW_RCLICK", false, 2},
        {L"CREATE_RCLICK", L"TRIGGER_WINDOW_LCLICK", false, 0},
        {L"CREATE_RCLICK", L"TRIGGER_WINDOW_RCLICK", true, 0}, // a window that ignores its input makes no click
    };
    for (const Case &c : cases) {
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        // Set in every case, also to 0, because the window is kept between cases and would
        // otherwise carry over the value of the case before.
        window(L"OTHER").getOptions().INPUT_IGNORE = c.ignored ? GUI_INPUT_IGNORE_SELF : 0;
        load(mainWith(L"CLICKER HEARD") + L"<GUIMENULINK NAME=\"CLICKER\" TYPE=\"CREATE_CLICK\" N_TIMES=\"2\">"
             L"<TRIGGER_WINDOW_LCLICK> \"|BUTTON|\" </TRIGGER_WINDOW_LCLICK><" + c.create + L"> \"|OTHER|\" </" +
             c.create + L"></GUIMENULINK><GUIMENULINK NAME=\"HEARD\"><" + c.trigger + L"> \"|OTHER|\" </" + c.trigger +
             L"><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK>");
        click(L"BUTTON");
        EXPECT_EQ(actions.log.size(), c.counted)
            << testing::PrintToString(std::wstring(c.create)) << " heard by " << testing::PrintToString(std::wstring(c.trigger));
    }
    // The last case leaves the window ignoring its input, so the option is put back before the
    // test ends.
    window(L"OTHER").getOptions().INPUT_IGNORE = 0;
}
