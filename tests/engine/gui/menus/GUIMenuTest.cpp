/*
 * Checks how activating one GUI menu changes the others, which goals its linked windows are then
 * sent to, and how the menu history moves. Most tests take the menus that the fixture loads, call
 * activateMenu or stepHistory, and read the result back from the list of active menus, the goals
 * of the windows, the history and the recorded change signals. The last two tests parse small menu
 * sets of their own instead. Menus keep their state from step to step within a test, so several
 * tables depend on the order of their rows.
 */
#include "engine/gui/GUIMenuFixture.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// data/menus.mnu: FIRST and SECOND (MENU_ID 1) and OVERLAY (MENU_ID 0) start
// active; FIRST is the start menu and blends in at 0.5; the other menus
// carry one rule each; H_A to H_D serve the history.
class GUIMenuTest : public GUIMenuFixture {
protected:
    void SetUp() override
    {
        GUIMenuFixture::SetUp();
        loadMenuFile("menus.mnu");
        // Connected after the load, so nothing that loading signals can reach the log.
        menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
    }
    MenuChanges changes;
};

} // namespace

TEST_F(GUIMenuTest, LoadingStartsTheMenusTheFileMarksActive)
{
    EXPECT_EQ(activeMenus(), L"FIRST OVERLAY")
        << "activating FIRST deactivated SECOND through the default rule before SECOND's turn came";
    EXPECT_EQ(standing(L"W_SECOND"), L"AUS");
    EXPECT_EQ(standing(L"W_OVERLAY"), L"AN");
    ASSERT_NE(menus().getActiveMenu(), nullptr);
    EXPECT_EQ(menus().getActiveMenu()->getName(), L"FIRST");
    EXPECT_EQ(historyNames(), L"FIRST");
    EXPECT_EQ(menus().getHistoryIndex(), 0);

    // The start menu jumped to its deactivate goal and blends back in at 0.5.
    GUIWindow &first = window(L"W_FIRST");
    // A window stands at the goal it last reached and heads for the one it is moving to, so the
    // two differ during a blend. At 0.5 per second the way from AUS to AN takes the two updates of
    // one second below.
    EXPECT_EQ(standing(L"W_FIRST"), L"AUS");
    EXPECT_EQ(heading(L"W_FIRST"), L"AN");
    EXPECT_FLOAT_EQ(first.getBlendRate(), 0.5f);
    GUISystem::getInstance().update(1.0);
    EXPECT_TRUE(first.isAnimating()) << "half the blend after one second";
    GUISystem::getInstance().update(1.0);
    EXPECT_FALSE(first.isAnimating());
    EXPECT_EQ(standing(L"W_FIRST"), L"AN");
}

TEST_F(GUIMenuTest, RulesChooseWhichOtherMenusChange)
{
    struct Case {
        const wchar_t *activate;
        const wchar_t *activeAfter;
        const char *why;
    };
    // Each row starts from the state the row before it left: CLOSER finds FIRST, OVERLAY and GUARD
    // active and takes out OVERLAY alone. H_A has to come last, because its default rule closes
    // the menus the other rows look at.
    const Case cases[] = {
        {L"GUARD", L"FIRST OVERLAY GUARD", "IGNORE_STATE keeps FIRST although the default INVERT_STATE selects it"},
        {L"CLOSER", L"FIRST GUARD CLOSER", "INVERT_STATE naming the MENU_ID 0 menu closes it, and only it"},
        {L"H_A", L"H_A", "the default rule closes every menu with a MENU_ID"},
    };
    for (const Case &c : cases) {
        // A speed of 0 jumps, so the windows can be checked without an update in between.
        ASSERT_TRUE(menus().activateMenu(c.activate, 0.0)) << c.why;
        EXPECT_EQ(activeMenus(), c.activeAfter) << c.why;
    }
    EXPECT_EQ(standing(L"W_OVERLAY"), L"AUS");
    EXPECT_EQ(standing(L"W_GUARD"), L"AUS");
}

TEST_F(GUIMenuTest, AMenuWithoutIdSurvivesOtherMenus)
{
    // FIRST is activated last and is still listed before OVERLAY: the list does not follow the
    // order of activation.
    for (const wchar_t *name : {L"SECOND", L"GUARD", L"H_A", L"FIRST"})
        menus().activateMenu(name, 0.0);
    EXPECT_EQ(activeMenus(), L"FIRST OVERLAY");
    EXPECT_EQ(standing(L"W_OVERLAY"), L"AN");
}

TEST_F(GUIMenuTest, IgnoreFlagsBelongToTheWindowsFound)
{
    // The flags run parallel to the linked windows, index by index. One of the names GAPPY gives
    // finds no window, so W_G3, named third, sits at index 1 of the lists. Its true flag makes the
    // activation pass it by, and it stays at AUS while W_G1 goes to AN.
    const GUIMenuN &gappy = menu(L"GAPPY");
    ASSERT_EQ(gappy.getLinkedWindows().size(), 2u);
    EXPECT_EQ(gappy.getLinkedWindows()[1]->getName(), L"W_G3");
    EXPECT_EQ(gappy.getIgnoreOnActivate(), (std::vector<bool>{false, true}));
    EXPECT_EQ(gappy.getIgnoreOnDeactivate(), (std::vector<bool>{false, false}));
    menus().activateMenu(L"GAPPY", 0.0);
    EXPECT_EQ(standing(L"W_G1"), L"AN");
    EXPECT_EQ(standing(L"W_G3"), L"AUS") << "the second flag belongs to the third name, the second found";
}

TEST_F(GUIMenuTest, GoalOverridesChangeTheNextActivationOfAnotherMenu)
{
    // The override is kept in TARGET and outlasts the activation of SETTER: it acts when TARGET is
    // next activated and holds until RESETTER takes it away. So SETTER has to come before
    // RESETTER, and the first row gives the goals without an override.
    struct Step {
        const wchar_t *activate;
        const wchar_t *t1, *t2;
    };
    // After each step TARGET is activated and its windows checked.
    const Step steps[] = {
        {nullptr, L"AN", L"AN"},
        {L"SETTER", L"GROSS", L"AN"},
        {L"RESETTER", L"AN", L"AN"},
    };
    for (const Step &s : steps) {
        if (s.activate)
            menus().activateMenu(s.activate, 0.0);
        menus().activateMenu(L"TARGET", 0.0);
        const std::wstring after = s.activate ? s.activate : L"(none)";
        EXPECT_EQ(standing(L"W_T1"), s.t1) << "after " << testing::PrintToString(after);
        EXPECT_EQ(standing(L"W_T2"), s.t2) << "a window without the override's goal takes the menu's own";
        EXPECT_EQ(menu(L"TARGET").getActivateGoal(), s.activate && std::wstring(s.activate) == L"SETTER"
                                                         ? L"GROSS"
                                                         : L"AN");
    }
}

TEST_F(GUIMenuTest, ActivatingTheActiveMenuAgainResendsGoalsAndSignals)
{
    menus().activateMenu(L"H_A", 1.0);
    GUISystem::getInstance().update(1.0);
    ASSERT_EQ(standing(L"W_A"), L"AN");
    // Puts the window out of step with its menu, which stays active. Without this the window would
    // already stand at AN and a goal sent again would not show.
    window(L"W_A").jumpToGoal(L"AUS");
    changes.log.clear();

    EXPECT_TRUE(menus().activateMenu(L"H_A", 1.0));
    EXPECT_EQ(heading(L"W_A"), L"AN");
    EXPECT_TRUE(window(L"W_A").isAnimating());
    // H_A is already the current history entry, so it is not appended a second time. The signal is
    // sent all the same, with H_A as both the new and the old menu.
    EXPECT_EQ(historyNames(), L"FIRST H_A");
    EXPECT_EQ(changes.log, (std::vector<std::wstring>{L"H_A<H_A"}));
    EXPECT_FALSE(menus().activateMenu(L"NO_SUCH_MENU", 0.0));
    EXPECT_EQ(menus().getActiveMenu()->getName(), L"H_A");
    EXPECT_EQ(changes.log.size(), 1u) << "an unknown name changes nothing";
}

TEST_F(GUIMenuTest, TheHistoryStepsBackAndIsCutByANewMenu)
{
    for (const wchar_t *name : {L"H_A", L"H_B", L"H_C"})
        menus().activateMenu(name, 0.0);
    changes.log.clear();
    struct Step {
        int step;           // a history step, or 0 to activate `name`
        const wchar_t *name;
        const wchar_t *active, *history;
        int index;
    };
    // The history begins as FIRST H_A H_B H_C at index 3. Stepping back to index 2 keeps H_C;
    // activating H_D from there drops what lies after index 2 and appends, which gives index 3
    // again. Steps past an end are held: +1 stays at 3, and -5 from 3 ends at 0.
    const Step steps[] = {
        {-1, nullptr, L"H_B", L"FIRST H_A H_B H_C", 2},
        {0, L"H_D", L"H_D", L"FIRST H_A H_B H_D", 3},
        {+1, nullptr, L"H_D", L"FIRST H_A H_B H_D", 3},
        {-5, nullptr, L"FIRST", L"FIRST H_A H_B H_D", 0},
    };
    for (const Step &s : steps) {
        if (s.step == 0) {
            menus().activateMenu(s.name, 0.0);
        } else {
            const GUIMenuN *stepped = menus().stepHistory(s.step, 0.0);
            EXPECT_EQ(stepped, menus().getActiveMenu());
        }
        EXPECT_EQ(menus().getActiveMenu()->getName(), s.active) << "step " << s.step;
        EXPECT_TRUE(menus().getActiveMenu()->isActive());
        EXPECT_EQ(historyNames(), s.history) << "step " << s.step;
        EXPECT_EQ(menus().getHistoryIndex(), s.index) << "step " << s.step;
    }
    // Each entry names the new menu, then the old one. The step that was held at the newest entry
    // still activates H_D again, hence H_D<H_D.
    EXPECT_EQ(changes.log, (std::vector<std::wstring>{L"H_B<H_C", L"H_D<H_B", L"H_D<H_D", L"FIRST<H_D"}));
    EXPECT_EQ(standing(L"W_D"), L"AUS") << "stepping back activated FIRST, whose rule closed H_D";

    // Offsets count from the current index, here 0, so 2 means the third entry.
    EXPECT_EQ(menus().peekHistory(-1)->getName(), L"FIRST") << "held at the oldest entry";
    EXPECT_EQ(menus().peekHistory(2)->getName(), L"H_B");
    EXPECT_EQ(menus().peekHistory(99)->getName(), L"H_D");
    EXPECT_EQ(menus().getHistoryIndex(), 0) << "peeking changes nothing";
}

TEST_F(GUIMenuTest, NegativeSpeedsMeanTheMenusOwnSpeed)
{
    struct Case {
        double speed;
        float rate;
    };
    // H_B's SPEED is the default 1.0; 0 stays 0 and jumps.
    const Case cases[] = {{-1.0, 1.0f}, {-0.01, 1.0f}, {2.0, 2.0f}, {0.0, 0.0f}};
    for (const Case &c : cases) {
        // Closes H_B with a jump, so that each row finds W_B at AUS with a way left to blend.
        menus().activateMenu(L"H_A", 0.0);
        menus().activateMenu(L"H_B", c.speed);
        EXPECT_EQ(window(L"W_B").isAnimating(), c.rate > 0.0f) << c.speed;
        if (c.rate > 0.0f) {
            EXPECT_FLOAT_EQ(window(L"W_B").getBlendRate(), c.rate) << c.speed;
        }
    }
}

// Uses the plain fixture, so menus.mnu is not loaded. ALONE is not marked active, which leaves the
// history empty at index -1; even a step of 0 then has no entry to activate.
TEST_F(GUIMenuFixture, AnEmptyHistoryStepsNowhere)
{
    menus().load(parse(L"<M><GUIMENUS><GUIMENU NAME=\"ALONE\" MENU_ID=\"1\"/></GUIMENUS></M>"));
    MenuChanges changes;
    menus().signalMenuChanged.connect(&changes, &MenuChanges::onChanged);
    EXPECT_EQ(menus().stepHistory(-1, 0.0), nullptr);
    EXPECT_EQ(menus().stepHistory(0, 0.0), nullptr);
    EXPECT_EQ(menus().peekHistory(0), nullptr);
    EXPECT_EQ(menus().getActiveMenu(), nullptr);
    EXPECT_EQ(menus().getHistoryIndex(), -1);
    EXPECT_TRUE(changes.log.empty());
    EXPECT_FALSE(menu(L"ALONE").isActive());
}

// Activating A activates B through SAME_STATE, and B names A in turn, so the activation has to
// stop by itself. B's own INVERT_STATE with a mask of 0 stands in for the default rule, which
// would close A because A has a MENU_ID.
TEST_F(GUIMenuFixture, RulesThatNameEachOtherEnd)
{
    menus().load(parse(LR"(<M><GUIMENUS>
        <GUIMENU NAME="A" MENU_ID="1"><SAME_STATE> "|B|" </SAME_STATE></GUIMENU>
        <GUIMENU NAME="B" MENU_ID="2"><SAME_STATE> "|A|" </SAME_STATE><INVERT_STATE ID_MASK="0"/></GUIMENU>
        <GUIMENU NAME="C" MENU_ID="0" ACTIVE="1"/>
      </GUIMENUS></M>)"));
    EXPECT_TRUE(menus().activateMenu(L"A", 0.0));
    EXPECT_TRUE(menu(L"A").isActive());
    EXPECT_TRUE(menu(L"B").isActive()) << "SAME_STATE names are taken although the default mask closes B first";
    EXPECT_TRUE(menu(L"C").isActive());
    // The busy state must be over once activateMenu has returned, also for the menu that was
    // reached a second time.
    EXPECT_FALSE(menu(L"A").isBusy());
}
