/*
 * Loads checkboxes from GUI file text and tests the window each one builds out of a button and a
 * label. The tests follow one path: a helper writes the markup, the fixture loads it into the
 * GUISystem, and the parts are then read, clicked or cloned. They cover the split of the area,
 * what the parts take over from the checkbox, the state shown after loading, grouping by button
 * names, the routing of presses, and copies and templates. Tests with several loads destroy the
 * GUISystem between them, which ends the windows loaded before, so each round fetches its pointers
 * anew.
 */
#include "engine/gui/GUIWidgetFixture.h"

#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"

#include <string>

using namespace guitest;

namespace {

// A checkbox "CB" of 200 x 100 pixels at the origin with the given
// CHECKBOX_PARAMS attributes and children.
std::wstring checkboxFile(const std::wstring &attributes, const std::wstring &children)
{
    // The fixed size keeps the expected numbers easy to check: a share of 0.2 is 40 pixels of the
    // width or 20 of the height. The tooltip is there so that a test can compare the parts'
    // tooltip with the checkbox's own.
    return LR"(<GUI><WINDOW NAME="CB" TYPE="CHECKBOX"><WINDOW_PARAMS><GUIRECT><POS_TL/>
        <SIZE X_OFF="200" Y_OFF="100"/></GUIRECT><TOOLTIP NAME="TIP" TEXT="tip"/></WINDOW_PARAMS>
        <CHECKBOX_PARAMS )" +
           attributes + L">" + children + L"</CHECKBOX_PARAMS></WINDOW></GUI>";
}

const wchar_t *kBothParts = L"<CHECKBOX_BUTTON_PARAMS/><LABEL_PARAMS TEXT=\"caption\"/>";

// All three slots append to one string, so a comparison also checks the order in which the signals
// arrive, not just that they came.
struct CheckboxLog : sigslot::has_slots<> {
    std::wstring log;
    // The sign is read from the button inside the slot, so it shows that the new state is already
    // set when the signal is sent.
    void onChanged(GUICheckboxButton &b) { log += b.getName() + (b.isChecked() ? L"+ " : L"- "); }
    void onDown(GUIWindow &w, const bool &) { log += w.getName() + L" down "; }
    void onClick(GUIWindow &w) { log += w.getName() + L" click "; }
};

} // namespace

TEST_F(WidgetTest, CheckboxPlacesItsBoxAndCaption)
{
    // Box and label are given as left, top, right, bottom on the screen, which equals the place
    // inside the checkbox because that sits at the origin.
    struct Case {
        const wchar_t *attributes;
        const wchar_t *boxChildren;
        FRect box, label;
    };
    // Without attributes the box takes a quarter of the width on the left, 50 of 200 pixels. An
    // OFF of "3 2" moves the shared edge by 1.5 pixels: from 40 to 41.5 on the left, from 160 to
    // 158.5 on the right. CENTER gives both parts the full area, but the keyword is
    // case-sensitive, so "center" falls back to the left. LABEL_LOC places the label on its own:
    // with TOP it starts at 20 although the box stands on the right.
    const Case cases[] = {
        {L"CHECKBOX_LOC=\"RIGHT\" CHECKBOX_SIZE=\"0.2\"", L"", FRect(160, 0, 200, 100), FRect(0, 0, 160, 100)},
        {L"", L"", FRect(0, 0, 50, 100), FRect(50, 0, 200, 100)},
        {L"CHECKBOX_SIZE=\"0.2\"", L"<CHECKBOX_SIZE OFF=\"3 2\"/>", FRect(0, 0, 41.5f, 100),
         FRect(41.5f, 0, 200, 100)},
        {L"CHECKBOX_LOC=\"RIGHT\" CHECKBOX_SIZE=\"0.2\"", L"<CHECKBOX_SIZE OFF=\"3 2\"/>",
         FRect(158.5f, 0, 200, 100), FRect(0, 0, 158.5f, 100)},
        {L"CHECKBOX_SIZE=\"0.2\"", L"<CHECKBOX_SIZE REL=\"1 10\"/>", FRect(0, 0, 20, 100), FRect(20, 0, 200, 100)},
        {L"CHECKBOX_LOC=\"TOP\" CHECKBOX_SIZE=\"0.2\"", L"", FRect(0, 0, 200, 20), FRect(0, 20, 200, 100)},
        {L"CHECKBOX_LOC=\"BOTTOM\" CHECKBOX_SIZE=\"0.2\"", L"", FRect(0, 80, 200, 100), FRect(0, 0, 200, 80)},
        {L"CHECKBOX_LOC=\"CENTER\"", L"", FRect(0, 0, 200, 100), FRect(0, 0, 200, 100)},
        {L"CHECKBOX_LOC=\"center\" CHECKBOX_SIZE=\"0.2\"", L"", FRect(0, 0, 40, 100), FRect(40, 0, 200, 100)},
        {L"CHECKBOX_LOC=\"RIGHT\" LABEL_LOC=\"TOP\" CHECKBOX_SIZE=\"0.2\"", L"", FRect(160, 0, 200, 100),
         FRect(0, 20, 200, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attributes, c.attributes + std::wcslen(c.attributes)) + " / " +
                     std::string(c.boxChildren, c.boxChildren + std::wcslen(c.boxChildren)));
        // The name CB is used again in every round, so the previous checkbox has to be gone before
        // the next one is looked up.
        GUISystem::destroyInstance();
        auto *checkbox = load<GUICheckbox>(checkboxFile(c.attributes, L"<CHECKBOX_BUTTON_PARAMS>" +
                                                                          std::wstring(c.boxChildren) +
                                                                          L"</CHECKBOX_BUTTON_PARAMS><LABEL_PARAMS/>"),
                                           L"CB");
        ASSERT_NE(checkbox, nullptr);
        EXPECT_EQ(checkbox->getButton()->getScreenRect(), c.box);
        EXPECT_EQ(checkbox->getLabel()->getScreenRect(), c.label);
    }
}

TEST_F(WidgetTest, CheckboxBuildsItsParts)
{
    // The group names come as attribute values here, where other tests write quoted text. Both
    // names are kept in the list although no window carries them.
    auto *checkbox = load<GUICheckbox>(
        checkboxFile(L"", LR"(<CHECKBOX_BUTTON_PARAMS ENABLED="1" ONE_WAY_CLICK="-1" ENABLE_TIMER="0.5">
            <GROUP_NAMES A="OTHER_BUTTON" B="THIRD"/></CHECKBOX_BUTTON_PARAMS><LABEL_PARAMS TEXT="caption"/>)"),
        L"CB");
    ASSERT_NE(checkbox, nullptr);
    GUICheckboxButton *box = checkbox->getButton();
    GUILabel *label = checkbox->getLabel();
    EXPECT_EQ(box->getName(), L"CB_BUTTON");
    EXPECT_EQ(label->getName(), L"CB_LABEL");
    EXPECT_EQ(checkbox->findChild(L"CB_LABEL"), label);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->getOneWayClick(), -1);
    EXPECT_EQ(box->getCheckBlendTime(), 0.5);
    EXPECT_EQ(box->getGroupNames(), (std::vector<std::wstring>{L"OTHER_BUTTON", L"THIRD"}));
    EXPECT_EQ(label->getText(), L"caption");
    // With the label ignoring input, a press on the caption reaches the checkbox behind it, which
    // the press test relies on.
    EXPECT_EQ(label->getOptions().INPUT_IGNORE, GUI_INPUT_IGNORE_SELF);
    EXPECT_TRUE(box->getOptions().MOVE_PARENT);
    EXPECT_EQ(box->getFirstTooltip(), checkbox->getFirstTooltip());
    EXPECT_EQ(label->getFirstTooltip(), checkbox->getFirstTooltip());

    // The label first (the box drawn over it), and the box may come to front.
    ASSERT_EQ(checkbox->getChildList().size(), 2u);
    EXPECT_EQ(checkbox->getChildList()[0], label);
    EXPECT_EQ(checkbox->getChildList()[1], box);
    EXPECT_TRUE(box->getOptions().CAN_BRING_TO_FRONT);

    WindowPtr other = makeWindow(L"OTHER");
    // The two parts are fixed: a foreign child is refused, the label cannot be taken out, and
    // removing all children leaves both in place.
    EXPECT_FALSE(checkbox->addChild(other.get(), false, true));
    EXPECT_FALSE(checkbox->removeChild(label));
    checkbox->removeAllChildren();
    EXPECT_EQ(checkbox->getChildList().size(), 2u);
    checkbox->setUserId(L"user");
    EXPECT_EQ(box->getUserId(), L"user");
    EXPECT_EQ(label->getUserId(), L"user");
}

// A checkbox shows the state it is loaded in from its first frame and
// keeps it: one loaded unchecked never shows its tick on the way.
TEST_F(WidgetTest, CheckboxShowsItsLoadedStateAtOnce)
{
    struct Case {
        const wchar_t *params;
        double factor; // 0 the unchecked picture, 1 the checked one
    };
    const Case cases[] = {
        {L"ENABLE_TIMER=\"0.2\"", 0.0},
        {L"", 0.0},
        {L"ENABLED=\"0\" ENABLE_TIMER=\"3\"", 0.0},
        {L"ENABLED=\"1\" ENABLE_TIMER=\"0.2\"", 1.0},
        {L"ENABLED=\"1\"", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.params, c.params + std::wcslen(c.params)));
        GUISystem::destroyInstance();
        auto *checkbox = load<GUICheckbox>(
            checkboxFile(L"", L"<CHECKBOX_BUTTON_PARAMS " + std::wstring(c.params) + L"/><LABEL_PARAMS/>"), L"CB");
        ASSERT_NE(checkbox, nullptr);
        // A checked button loaded on its own starts its blend at 0, but inside a checkbox the
        // factor must be 1 before any update has run.
        EXPECT_DOUBLE_EQ(checkbox->getButton()->getCheckFactor(), c.factor) << "as loaded";
        // The step is half of the 0.2 second timer, so a blend still under way would show here as
        // a factor between 0 and 1.
        GUISystem::getInstance().update(0.1);
        EXPECT_DOUBLE_EQ(checkbox->getButton()->getCheckFactor(), c.factor) << "a step later";
    }
}

// Group names as the screen files write them, quoted values, one name
// each or several in one: the boxes join, so checking one unchecks the
// others, also those loaded after it.
TEST_F(WidgetTest, CheckboxGroupNamesAsValuesJoinTheBoxes)
{
    // A checkbox named A holds a button named A_BUTTON, so the groups must list the button names
    // and not those of the checkboxes.
    auto box = [](const wchar_t *name, const wchar_t *group, bool checked) {
        return std::wstring(LR"(<WINDOW NAME=")") + name + LR"(" TYPE="CHECKBOX"><CHECKBOX_PARAMS>
            <CHECKBOX_BUTTON_PARAMS ENABLED=")" + (checked ? L"1" : L"0") + LR"(" ENABLE_TIMER="0"><GROUP_NAMES>)" +
               group + L"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS><LABEL_PARAMS/></CHECKBOX_PARAMS></WINDOW>";
    };
    gui().loadGuiFile(parse(std::wstring(L"<GUI>") + box(L"A", LR"("|B_BUTTON|" "|C_BUTTON|")", true) +
                            box(L"B", LR"("|A_BUTTON C_BUTTON|")", false) +
                            box(L"C", LR"("|A_BUTTON|" "|B_BUTTON|")", false) + L"</GUI>"));
    GUICheckboxButton *a = find<GUICheckbox>(L"A")->getButton();
    GUICheckboxButton *b = find<GUICheckbox>(L"B")->getButton();
    GUICheckboxButton *c = find<GUICheckbox>(L"C")->getButton();
    EXPECT_EQ(b->getGroupNames(), (std::vector<std::wstring>{L"A_BUTTON", L"C_BUTTON"}));
    // Every check takes the mark from the button checked before it: A starts checked, B clears A,
    // C clears B, and A clears C.
    b->setChecked(true);
    EXPECT_FALSE(a->isChecked());
    c->setChecked(true);
    EXPECT_FALSE(b->isChecked());
    a->setChecked(true);
    EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(a->isChecked());
}

TEST_F(WidgetTest, CheckboxPressesGoToTheBox)
{
    for (const bool send : {true, false}) {
        SCOPED_TRACE(send ? "SEND_TO_BOX 1" : "SEND_TO_BOX 0");
        GUISystem::destroyInstance();
        auto *checkbox = load<GUICheckbox>(
            checkboxFile(send ? L"" : L"SEND_TO_BOX=\"0\"", kBothParts), L"CB");
        ASSERT_NE(checkbox, nullptr);
        CheckboxLog log;
        checkbox->getButton()->signalCheckedChanged.connect(&log, &CheckboxLog::onChanged);
        for (GUIWindow *w : {static_cast<GUIWindow *>(checkbox), static_cast<GUIWindow *>(checkbox->getButton())}) {
            w->signalLeftDown.connect(&log, &CheckboxLog::onDown);
            w->signalLeftClick.connect(&log, &CheckboxLog::onClick);
        }
        // On the caption (which ignores input): the checkbox is hit.
        click(120, 50);
        EXPECT_EQ(log.log, send ? L"CB_BUTTON+ CB click " : L"CB down CB click ");
        // On the box itself it toggles in either case.
        log.log.clear();
        click(20, 50);
        // The sign depends on the first click: if that was sent on, the box is already checked and
        // now goes off, otherwise this is its first change.
        EXPECT_EQ(log.log, send ? L"CB_BUTTON- CB_BUTTON click " : L"CB_BUTTON+ CB_BUTTON click ");
    }
}

TEST_F(WidgetTest, CheckboxCopiesAndTemplates)
{
    auto *checkbox = load<GUICheckbox>(checkboxFile(L"LABEL_FIRST=\"0\" SEND_TO_BOX=\"0\"", kBothParts), L"CB");
    ASSERT_NE(checkbox, nullptr);
    EXPECT_EQ(checkbox->getChildList()[0], checkbox->getButton()) << "without LABEL_FIRST the box first";
    EXPECT_FALSE(checkbox->getButton()->getOptions().CAN_BRING_TO_FRONT);

    WindowPtr copy(checkbox->clone());
    auto *c = dynamic_cast<GUICheckbox *>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildList().size(), 2u);
    // The clone does not keep the order of its source, which has the box first; callers should use
    // getLabel and getButton rather than an index.
    EXPECT_EQ(c->getChildList()[0], c->getLabel()) << "the label's clone first";
    EXPECT_EQ(c->getChildList()[1], c->getButton());
    EXPECT_NE(c->getLabel(), checkbox->getLabel());
    EXPECT_EQ(c->getLabel()->getText(), L"caption");
    EXPECT_FALSE(c->sendsToBox());

    // A checkbox template passes its parts' places, and SEND_TO_BOX with OPTIONS.
    GUISystem::destroyInstance();
    // T is a template for OPTIONS, so X takes its SEND_TO_BOX of 0. T2 is one for SIZE only, so Y
    // keeps the default of sending presses on even though it asks for ALL.
    gui().loadGuiFile(parse(LR"(<GUI><VORLAGEN>
        <WINDOW NAME="T" TYPE="CHECKBOX" IS_VORLAGE_FOR="OPTIONS"><CHECKBOX_PARAMS CHECKBOX_LOC="RIGHT"
          SEND_TO_BOX="0"><CHECKBOX_BUTTON_PARAMS/><LABEL_PARAMS/></CHECKBOX_PARAMS></WINDOW>
        <WINDOW NAME="T2" TYPE="CHECKBOX" IS_VORLAGE_FOR="SIZE"><CHECKBOX_PARAMS SEND_TO_BOX="0">
          <CHECKBOX_BUTTON_PARAMS/></CHECKBOX_PARAMS></WINDOW></VORLAGEN>
      <WINDOW NAME="X" TYPE="CHECKBOX" VORLAGE_POST="T ALL"/>
      <WINDOW NAME="Y" TYPE="CHECKBOX" VORLAGE_POST="T2 ALL"/>
    </GUI>)"));
    auto *x = find<GUICheckbox>(L"X");
    EXPECT_FALSE(x->sendsToBox());
    // On the right with the default share of a quarter, the box begins at 1 - 0.25 = 0.75 of the
    // width.
    EXPECT_EQ(x->getButton()->getRect().pos.X_REL, 0.75f);
    EXPECT_TRUE(find<GUICheckbox>(L"Y")->sendsToBox());
}
