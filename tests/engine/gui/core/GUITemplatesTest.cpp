/*
 * Builds windows from small XML texts and checks what lands in them: live state, goals, children,
 * and the parts a named template window hands over under bit masks. Templates and windows are both
 * made through the GUISystem singleton, and a window finds its template there by name, so a pre
 * template has to be added before the window that refers to it is built. Pre templates act during
 * the build, post templates wait for applyPostTemplates. The later tests follow how a window's
 * default goal and state goal share one object and then part, how tooltips are copied, and where
 * nesting stops.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/gui/core/GUISystem.h"

#include <cwchar>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// The braces choose the vector's iterator constructor, because a pointer to a literal pointer does
// not convert to std::wstring. Each literal therefore becomes one string, in the order given.
std::vector<std::wstring> words(std::initializer_list<const wchar_t *> list) { return {list.begin(), list.end()}; }

// The GUI system starts empty for each test.
class GUITemplateTest : public GUISystemFixture {
protected:

    // The raw pointer from createGuiWindow goes straight into a WindowPtr, so a window built here
    // ends with the scope of the test that asked for it.
    WindowPtr build(const std::wstring &text) { return WindowPtr(GUISystem::getInstance().createGuiWindow(parse(text))); }
    // A template takes the same way through the builder as a normal window. release() then gives
    // up the handle without destroying the window, since the GUI system has to keep it for later
    // lookups by name.
    void addTemplate(const std::wstring &text) { GUISystem::getInstance().addTemplate(build(text).release()); }
};

// A template at (7, 8), 30 x 40, with blend times and two goals.
const wchar_t *kTemplate = LR"(<WINDOW NAME="T" IS_VORLAGE_FOR="%s">
  <WINDOW_PARAMS>
    <GUIRECT><POS_TL X_OFF="7" Y_OFF="8"/><SIZE X_OFF="30" Y_OFF="40"/></GUIRECT>
    <DRAWOPTIONS ALPHA="0.5" ACTIVE_BLEND="0.25" INACTIVE_BLEND="0.75"/>
    <OPTIONS MOUSE_MOVE="1"/>
    <ANIMATION_GOAL NAME="SHARED"><DRAWOPTIONS ALPHA="0.1"/></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="T_ONLY"/>
  </WINDOW_PARAMS>
</WINDOW>)";

// Fills in IS_VORLAGE_FOR by plain text replacement, not by formatting: the first "%s" is found
// and its two characters give way to the mask words. The text must contain the marker, as replace
// throws when find returns npos.
std::wstring templateFor(const std::wstring &mask)
{
    std::wstring text = kTemplate;
    text.replace(text.find(L"%s"), 2, mask);
    return text;
}

// Keeps list order and repeated names, because the tests below check both where a template's goals
// are inserted and whether equal names are merged.
std::vector<std::wstring> goalNames(const GUIWindow &w)
{
    std::vector<std::wstring> out;
    for (const auto &goal : w.getAnimationGoals())
        out.push_back(goal->NAME);
    return out;
}

} // namespace

// Words act from left to right on the mask gathered so far, so "ALL !TEXTURES" leaves out one bit
// while "!TEXTURES ALL" ends with all of them. The table also pins that "!ALL" clears nothing and
// that unknown or lower-case words are skipped.
TEST(GUITemplateMask, WordsApplyInOrder)
{
    struct Case {
        std::vector<std::wstring> words;
        // The part of the word list to read. A count of 99 runs past the end and just means the
        // rest of the list; a first index at or behind the end, such as 1 or 5 for a single word,
        // gives mask 0. With first 1 and count 1, "T OPTIONS COLORS" yields OPTIONS alone.
        std::size_t first, count;
        std::int32_t mask;
    };
    const Case cases[] = {
        {words({L"POSITION", L"SIZE"}), 0, 99, GUI_TEMPLATE_POSITION | GUI_TEMPLATE_SIZE},
        {words({L"ALL", L"!TEXTURES"}), 0, 99, ~GUI_TEMPLATE_TEXTURES},
        {words({L"!TEXTURES", L"ALL"}), 0, 99, GUI_TEMPLATE_ALL},
        {words({L"ALL", L"!ALL"}), 0, 99, GUI_TEMPLATE_ALL},
        {words({L"DRAWTYPES", L"unknown", L"times"}), 0, 99, GUI_TEMPLATE_DRAWTYPES},
        {words({L"T", L"OPTIONS", L"COLORS"}), 1, 1, GUI_TEMPLATE_OPTIONS},
        {words({L"T"}), 1, 99, 0},
        {words({L"T"}), 5, 99, 0},
    };
    for (const Case &c : cases) {
        // Joins the words only to label a failure. Narrowing them character by character below
        // works because the words are plain ASCII.
        std::wstring text;
        for (const auto &w : c.words)
            text += w + L" ";
        EXPECT_EQ(parseTemplateMask(c.words, c.first, c.count), c.mask) << std::string(text.begin(), text.end());
    }
    // SIZE is also a valid mask word, yet it is used up as the name, so only POSITION reaches the
    // mask.
    const GUITemplateRef reference = parseTemplateRef(words({L"SIZE", L"POSITION"}));
    EXPECT_EQ(reference.name, L"SIZE") << "the first word is always the name";
    EXPECT_EQ(reference.mask, GUI_TEMPLATE_POSITION);
}

TEST_F(GUITemplateTest, AWindowNodeSetsItsLiveStateGoalsAndChildren)
{
    WindowPtr w = build(LR"(<WINDOW NAME="W" VORLAGE_POST="P TIMES">
  <DRAWER TYPE="ROTATION"/>
  <WINDOW_PARAMS>
    <GUIRECT><POS_TL X_OFF="10" Y_OFF="20"/><SIZE X_OFF="100" Y_OFF="50"/></GUIRECT>
    <DRAWOPTIONS ALPHA="0.5"/>
    <MIN_SIZE X_OFF="60"/>
    <ANIMATION_GOAL NAME="AWAY"><DRAWOPTIONS ALPHA="0.25"/></ANIMATION_GOAL>
    <TOOLTIP NAME="TIP" TEXT="x"/>
    <GUI_MOVER TYPE="CATMULL"/>
  </WINDOW_PARAMS>
  <WINDOW NAME="A"/>
  <WINDOW TYPE="NO_SUCH_TYPE" NAME="B"><WINDOW NAME="B1"/></WINDOW>
</WINDOW>)");
    EXPECT_EQ(w->getName(), L"W");
    EXPECT_EQ(w->getUserId(), L"W") << "USER_ID defaults to the name";
    // Right and bottom follow from offset plus size: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_EQ(w->getScreenRect(), FRect(10, 20, 110, 70)) << "applied at once";
    EXPECT_DOUBLE_EQ(w->getDrawOptions().ALPHA, 0.5);
    EXPECT_EQ(w->getDefaultGoal().rect, w->getRect());
    EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ALPHA, 0.5);
    EXPECT_FLOAT_EQ(w->getMinSize().X_OFF, 60.0f);
    ASSERT_EQ(goalNames(*w), std::vector<std::wstring>{L"AWAY"});
    EXPECT_EQ(w->getAnimationGoals()[0]->rect, GUIRect()) << "named goals start from the defaults, not the window";
    ASSERT_EQ(w->getTooltips().size(), 1u);
    EXPECT_EQ(w->getTooltips()[0]->getOwner(), w.get());
    EXPECT_EQ(w->getMovers().size(), 1u);
    // No template called P exists here. The build stores the reference as read, split into the
    // name and the mask of the remaining words.
    EXPECT_EQ(w->getPostTemplate().name, L"P");
    EXPECT_EQ(w->getPostTemplate().mask, GUI_TEMPLATE_TIMES);
    // Without an IS_VORLAGE_FOR attribute a window may pass on everything when it is used as a
    // template.
    EXPECT_EQ(w->getTemplateMask(), GUI_TEMPLATE_ALL);
    // B1 is a child of B, so only A and B count at this level, while findChild below also reaches
    // the grandchild.
    ASSERT_EQ(w->getChildList().size(), 2u);
    EXPECT_EQ(w->findChild(L"B1")->getParent(), w->findChild(L"B")) << "an unknown TYPE is a plain window";
    // A has no GUIRECT of its own, which gives it zero size at the parent's top left corner (10,
    // 20).
    EXPECT_EQ(w->findChild(L"A")->getScreenRect(), FRect(10, 20, 10, 20)) << "children lie in the parent";
}

TEST_F(GUITemplateTest, AGoalNamedDefaultReplacesTheLiveStateAndStaysListed)
{
    WindowPtr w = build(LR"(<WINDOW NAME="W" USER_ID="U"><WINDOW_PARAMS ANIMATION_GOAL="LATER">
    <DRAWOPTIONS ALPHA="0.5"/>
    <ANIMATION_GOAL NAME="DEFAULT"><DRAWOPTIONS ALPHA="0.75"/></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="LATER"><GUIRECT><POS_TL X_OFF="3"/></GUIRECT></ANIMATION_GOAL>
  </WINDOW_PARAMS></WINDOW>)");
    EXPECT_EQ(w->getUserId(), L"U");
    EXPECT_EQ(goalNames(*w), (std::vector<std::wstring>{L"DEFAULT", L"LATER"}));
    EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ALPHA, 0.75);
    EXPECT_DOUBLE_EQ(w->getDrawOptions().ALPHA, 1.0) << "the jump to LATER took its draw options";
    EXPECT_EQ(w->getScreenRect().left, 3.0f) << "ANIMATION_GOAL on WINDOW_PARAMS jumps at the end";
}

// A part passes only if its bit is set both in the template's IS_VORLAGE_FOR and in the window's
// reference. A bare "T" has an empty mask and so takes nothing, and a name that is not registered
// leaves the window as its own node made it.
TEST_F(GUITemplateTest, TemplatesPassWhatBothMasksAllow)
{
    struct Case {
        const wchar_t *isTemplateFor;
        const wchar_t *reference;
        bool position, size, times, colors, options, goals;
    };
    const Case cases[] = {
        {L"ALL", L"T", false, false, false, false, false, false},
        {L"POSITION SIZE", L"T ALL", true, true, false, false, false, false},
        {L"ALL", L"T ALL !POSITION", false, true, true, true, true, true},
        {L"ALL", L"T COLORS OPTIONS", false, false, false, true, true, false},
        {L"ALL", L"NOT_THERE ALL", false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // Each round needs its own T. Dropping the singleton removes the template of the round
        // before, which would otherwise still be listed under the same name with another mask.
        GUISystem::destroyInstance();
        addTemplate(templateFor(c.isTemplateFor));
        WindowPtr w = build(std::wstring(LR"(<WINDOW NAME="W" VORLAGE_PRE=")") + c.reference +
                            LR"("><WINDOW_PARAMS><ANIMATION_GOAL NAME="SHARED"/></WINDOW_PARAMS></WINDOW>)");
        const std::string label = std::string("IS_VORLAGE_FOR ") +
                                  std::string(c.isTemplateFor, c.isTemplateFor + std::wcslen(c.isTemplateFor)) +
                                  ", reference " + std::string(c.reference, c.reference + std::wcslen(c.reference));
        EXPECT_EQ(w->getScreenRect().left, c.position ? 7.0f : 0.0f) << label;
        // The width is taken as a difference, so it tests the size bit alone, whatever the
        // position bit did to the left edge.
        EXPECT_EQ(w->getScreenRect().right - w->getScreenRect().left, c.size ? 30.0f : 0.0f) << label;
        EXPECT_DOUBLE_EQ(w->getDrawOptions().ACTIVE_BLEND, c.times ? 0.25 : 0.0) << label;
        EXPECT_DOUBLE_EQ(w->getDrawOptions().ALPHA, c.colors ? 0.5 : 1.0) << label;
        EXPECT_EQ(w->getOptions().MOUSE_MOVE, c.options) << label;
        // Goals are put in front of the window's own and are not merged by name, so SHARED appears
        // twice when the goals pass.
        EXPECT_EQ(goalNames(*w), c.goals ? (std::vector<std::wstring>{L"SHARED", L"T_ONLY", L"SHARED"})
                                         : std::vector<std::wstring>{L"SHARED"})
            << label;
        if (c.goals) {
            // The window's own SHARED sets no alpha and would answer with 1.0; 0.1 can only come
            // from the template.
            EXPECT_DOUBLE_EQ(w->getAnimationGoal(L"SHARED").drawOptions.ALPHA, 0.1)
                << "the template's goal comes first and wins a lookup";
        }
    }
}

TEST_F(GUITemplateTest, PostTemplatesSeeTheWholeTreeAndSetTimesBeforeGoals)
{
    addTemplate(templateFor(L"ALL"));
    // The marker is filled with TIMES first and with TIMES ANIMATION_GOALS later, so both rounds
    // differ only in whether goals are taken over.
    const wchar_t *window = LR"(<WINDOW NAME="W" VORLAGE_POST="T %s"><WINDOW_PARAMS>
      <ANIMATION_GOAL NAME="OWN"/></WINDOW_PARAMS>
      <WINDOW NAME="C" VORLAGE_POST="T POSITION"/></WINDOW>)";
    {
        std::wstring text = window;
        text.replace(text.find(L"%s"), 2, L"TIMES");
        WindowPtr w = build(text);
        EXPECT_DOUBLE_EQ(w->getAnimationGoal(L"OWN").drawOptions.ACTIVE_BLEND, 0.0) << "not before the post step";
        w->applyPostTemplates();
        // The reference names TIMES alone, so the template's goals stay out, but its blend times
        // are written into the goals the window already has.
        EXPECT_EQ(goalNames(*w), std::vector<std::wstring>{L"OWN"});
        EXPECT_DOUBLE_EQ(w->getAnimationGoal(L"OWN").drawOptions.INACTIVE_BLEND, 0.75);
        EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ACTIVE_BLEND, 0.25);
        EXPECT_DOUBLE_EQ(w->getDrawOptions().ACTIVE_BLEND, 0.25);
        // The post step moved C, and its screen rectangle is read after a new layout pass. W took
        // no position, so C's left edge is 0 + 7.
        w->updateLayout();
        EXPECT_EQ(w->findChild(L"C")->getScreenRect().left, 7.0f) << "children run their own post templates";
    }
    std::wstring text = window;
    text.replace(text.find(L"%s"), 2, L"TIMES ANIMATION_GOALS");
    WindowPtr w = build(text);
    w->applyPostTemplates();
    // Unlike a pre template, whose goals join the window's own, the post template replaces the
    // list and OWN is gone.
    EXPECT_EQ(goalNames(*w), (std::vector<std::wstring>{L"SHARED", L"T_ONLY"}));
    // T_ONLY sets no times itself. Were the times applied after the goals, this would read 0.25.
    EXPECT_DOUBLE_EQ(w->getAnimationGoal(L"T_ONLY").drawOptions.ACTIVE_BLEND, 0.0)
        << "the template's goals replaced the timed ones and keep their own times";
}

// A loaded window's state goal is its default goal until the two differ;
// each then changes alone, as two goals always did.
TEST_F(GUITemplateTest, TheStateGoalStartsAsTheDefaultGoalAndEachChangesAlone)
{
    addTemplate(templateFor(L"ALL"));
    // AWAY lies 200 to the right with half the alpha, so the middle of a blend is easy to tell:
    // left edge 110 and alpha 0.375.
    const wchar_t *text = LR"(<WINDOW NAME="W" VORLAGE_POST="T TIMES"><WINDOW_PARAMS>
      <GUIRECT><POS_TL X_OFF="10" Y_OFF="20"/><SIZE X_OFF="100" Y_OFF="50"/></GUIRECT>
      <DRAWOPTIONS ALPHA="0.5"/>
      <ANIMATION_GOAL NAME="AWAY"><GUIRECT><POS_TL X_OFF="210" Y_OFF="20"/><SIZE X_OFF="100" Y_OFF="50"/></GUIRECT>
        <DRAWOPTIONS ALPHA="0.25"/></ANIMATION_GOAL></WINDOW_PARAMS></WINDOW>)";
    const FRect loaded(10, 20, 110, 70);
    {
        SCOPED_TRACE("loaded: one goal, no copy");
        WindowPtr w = build(text);
        // Compares addresses, not values: both getters must return the same object until something
        // changes one of them.
        EXPECT_EQ(&w->getStateGoal(), &w->getDefaultGoal());
        EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ALPHA, 0.5);
    }
    {
        SCOPED_TRACE("a post template's times reach the default goal, not the state goal");
        WindowPtr w = build(text);
        w->applyPostTemplates();
        EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ACTIVE_BLEND, 0.25);
        EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ACTIVE_BLEND, 0.0);
        EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ALPHA, 0.5) << "the rest of the state goal stays";
    }
    {
        SCOPED_TRACE("the default goal changed through a lookup leaves the state goal");
        WindowPtr w = build(text);
        // A lookup that finds no goal of that name returns the default goal, and as a reference
        // that can be written to. Handing it out must therefore split it from the state goal
        // first, or this write would move both.
        w->getAnimationGoal(L"NO_SUCH_GOAL").rect.pos.X_OFF = 500;
        EXPECT_FLOAT_EQ(w->getDefaultGoal().rect.pos.X_OFF, 500.0f);
        EXPECT_FLOAT_EQ(w->getStateGoal().rect.pos.X_OFF, 10.0f);
        w->setAnimationGoal(L"AWAY", 1.0, false);
        w->update(0.5);
        // Half way from 10 to 210 is 110. A blend that started from the changed default goal would
        // stand at (500 + 210) / 2 = 355.
        EXPECT_EQ(w->getScreenRect(), FRect(110, 20, 210, 70)) << "the blend starts from the state goal";
    }
    {
        SCOPED_TRACE("blends and jumps change the state goal alone");
        WindowPtr w = build(text);
        w->setAnimationGoal(L"AWAY", 1.0, false);
        w->update(0.5);
        EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ALPHA, 0.375);
        EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ALPHA, 0.5);
        w->update(0.5);
        w->jumpToGoal(L"AWAY");
        EXPECT_EQ(w->getStateGoal().NAME, L"AWAY");
        EXPECT_EQ(w->getDefaultGoal().NAME, L"");
        // An unknown name means the default goal here as well, so this blends back to the loaded
        // state. The update of 1.0 covers the whole way.
        w->setAnimationGoal(L"NO_SUCH_GOAL", 1.0, false);
        w->update(1.0);
        EXPECT_EQ(w->getScreenRect(), loaded) << "back to the default goal as loaded";
        EXPECT_DOUBLE_EQ(w->getDrawOptions().ALPHA, 0.5);
    }
    {
        SCOPED_TRACE("storing the live records");
        WindowPtr w = build(text);
        w->getRect().pos.X_OFF = 40;
        w->getDrawOptions().ALPHA = 0.125;
        // Takes the edited live rectangle and draw options into the state goal only;
        // storeDefaultGoal further down is what makes them the default too.
        w->storeCurrentState();
        EXPECT_FLOAT_EQ(w->getStateGoal().rect.pos.X_OFF, 40.0f);
        EXPECT_DOUBLE_EQ(w->getStateGoal().drawOptions.ALPHA, 0.125);
        EXPECT_FLOAT_EQ(w->getDefaultGoal().rect.pos.X_OFF, 10.0f);
        EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ALPHA, 0.5);
        w->storeDefaultGoal();
        EXPECT_EQ(&w->getStateGoal(), &w->getDefaultGoal()) << "one goal again";
        EXPECT_FLOAT_EQ(w->getDefaultGoal().rect.pos.X_OFF, 40.0f);
    }
    {
        SCOPED_TRACE("a copy keeps the goals and changes them apart from its source");
        WindowPtr w = build(text);
        WindowPtr copy(w->clone());
        copy->getAnimationGoal(L"NO_SUCH_GOAL").drawOptions.ALPHA = 0.75;
        // With 0.0 as the second argument the goal is reached at once, so no update is needed
        // before the copy's state is read.
        copy->setAnimationGoal(L"AWAY", 0.0, false);
        EXPECT_DOUBLE_EQ(w->getDefaultGoal().drawOptions.ALPHA, 0.5);
        EXPECT_EQ(w->getStateGoal().NAME, L"");
        EXPECT_EQ(w->getScreenRect(), loaded);
        EXPECT_DOUBLE_EQ(copy->getStateGoal().drawOptions.ALPHA, 0.25);
        // Falls back to the copy's own default goal, whose alpha was set to 0.75 above, while the
        // source still has 0.5.
        copy->jumpToGoal(L"NO_SUCH_GOAL");
        EXPECT_DOUBLE_EQ(copy->getDrawOptions().ALPHA, 0.75);
    }
}

TEST_F(GUITemplateTest, ATemplateWithOptionsCopiesItsTooltipsToTheWindow)
{
    addTemplate(LR"(<WINDOW NAME="T"><WINDOW_PARAMS><TOOLTIP NAME="TIP" TEXT="x"/></WINDOW_PARAMS></WINDOW>)");
    WindowPtr w = build(LR"(<WINDOW NAME="W" VORLAGE_PRE="T OPTIONS"/>)");
    GUIWindow *source = GUISystem::getInstance().findTemplate(L"T");
    ASSERT_EQ(w->getTooltips().size(), 1u);
    // Different pointers show that the entry was duplicated rather than shared, which lets each
    // entry name its own window as owner.
    EXPECT_NE(w->getTooltips()[0], source->getTooltips()[0]);
    EXPECT_EQ(w->getTooltips()[0]->getOwner(), w.get());
    WindowPtr copy(w->clone());
    ASSERT_EQ(copy->getTooltips().size(), 1u);
    EXPECT_EQ(copy->getTooltips()[0]->getOwner(), copy.get()) << "a clone owns its tooltip entries";
}

TEST_F(GUITemplateTest, DeepNestingStopsAtTheLimit)
{
    std::wstring text;
    // Goes 40 levels past the limit, so the builder has to drop the inner nodes and still return
    // the outer windows.
    const int levels = GUI_MAX_WINDOW_DEPTH + 40;
    for (int i = 0; i < levels; ++i)
        text += L"<WINDOW>";
    for (int i = 0; i < levels; ++i)
        text += L"</WINDOW>";
    WindowPtr w = build(text);
    // Starts at 1 to count the outermost window, so the limit includes the root.
    int depth = 1;
    for (const GUIWindow *at = w.get(); !at->getChildList().empty(); at = at->getChildList().front())
        ++depth;
    EXPECT_EQ(depth, GUI_MAX_WINDOW_DEPTH);
}
