#include "engine/gui/GUIWidgetFixture.h"

#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "support/RecordingSprite.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Records the textures drawn through DrawTextureParams with their colours.
class PictureRecorder : public graphicstest::RecordingSprite {
public:
    struct Picture {
        std::wstring texture;
        D3DCOLOR color;
    };
    bool DrawTextureParams(Texture2D *texture, const RECT *, const SpriteDrawParams &, std::uint32_t, std::uint32_t,
                           D3DCOLOR color) override
    {
        pictures.push_back({texture ? texture->getName() : L"", color});
        return true;
    }
    // The alpha byte each texture was last drawn with (-1: not drawn).
    int alphaOf(const std::wstring &texture) const
    {
        int alpha = -1;
        for (const Picture &p : pictures)
            if (p.texture == texture)
                alpha = static_cast<int>(p.color >> 24);
        return alpha;
    }
    std::vector<Picture> pictures;
};

class CheckboxButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (const wchar_t *name : {L"NORMAL", L"PRESS", L"MARK", L"PRESS_MARK", L"BACK", L"FORE"}) {
            auto *texture = new Texture2D();
            texture->setName(name);
            ASSERT_TRUE(D3DInterface::getInstance().getTextureManager()->add(texture, true));
        }
        GUISystem::setSprite(&recorder);
    }
    void TearDown() override
    {
        GUISystem::setSprite(nullptr);
        WidgetTest::TearDown();
    }
    // Checkbox buttons of 50 x 50 pixels side by side from x = 0 inside a
    // top-level window "ROOT" that fills the screen, each given as
    // "NAME|params attributes|group names".
    static void loadButtons(const std::vector<std::wstring> &buttons)
    {
        std::wstring file = LR"(<GUI><WINDOW NAME="ROOT"><WINDOW_PARAMS><GUIRECT><POS_TL/>
            <SIZE X_REL="1" Y_REL="1"/></GUIRECT></WINDOW_PARAMS>)";
        int x = 0;
        for (const std::wstring &button : buttons) {
            const std::size_t bar = button.find(L'|');
            const std::size_t bar2 = button.find(L'|', bar + 1);
            file += L"<WINDOW NAME=\"" + button.substr(0, bar) + LR"(" TYPE="CHECKBOX_BUTTON"><WINDOW_PARAMS>
                <GUIRECT><POS_TL X_OFF=")" + std::to_wstring(x) +
                    LR"("/><SIZE X_OFF="50" Y_OFF="50"/></GUIRECT><DRAWOPTIONS TEX_NORMAL="NORMAL" TEX_PRESS="PRESS"
                TEX_MARK="MARK" TEX_PRESS_MARK="PRESS_MARK" TEX_BACKGROUND="BACK" TEX_FOREGROUND="FORE"/>
                </WINDOW_PARAMS><CHECKBOX_BUTTON_PARAMS )" +
                    button.substr(bar + 1, bar2 - bar - 1) + L"><GROUP_NAMES>" + button.substr(bar2 + 1) +
                    L"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></WINDOW>";
            x += 60;
        }
        gui().loadGuiFile(parse(file + L"</WINDOW></GUI>"));
    }
    // Takes the button out of ROOT, which lets go of it.
    static void destroy(GUIWindow *w) { w->getParent()->GUIWindow::removeChild(w); }
    static GUICheckboxButton *box(const wchar_t *name) { return find<GUICheckboxButton>(name); }
    // The checked states of the buttons as a text of 0 and 1.
    static std::wstring states(std::initializer_list<const wchar_t *> names)
    {
        std::wstring out;
        for (const wchar_t *name : names)
            out += box(name)->isChecked() ? L'1' : L'0';
        return out;
    }
    void clickOn(int index) { click(static_cast<float>(index * 60 + 25), 25); }

    PictureRecorder recorder;
};

struct CheckLog : sigslot::has_slots<> {
    std::wstring log;
    void onChanged(GUICheckboxButton &b) { log += b.getName() + (b.isChecked() ? L"+ " : L"- "); }
    void onDown(GUIWindow &, const bool &) { log += L"down "; }
    void onClick(GUIWindow &w) { log += w.getName() + L" click "; }
};

} // namespace

TEST_F(CheckboxButtonTest, PressesToggleOrCheckOneWay)
{
    struct Case {
        const wchar_t *params;
        const wchar_t *log; // after three clicks
    };
    const Case cases[] = {
        {L"", L"B+ B click B- B click B+ B click "},
        {L"ONE_WAY_CLICK=\"1\"", L"B+ B click B click B click "},
        {L"ONE_WAY_CLICK=\"-1\" ENABLED=\"1\"", L"B- B click B click B click "},
        {L"ONE_WAY_CLICK=\"-1\"", L"B click B click B click "},
        {L"ENABLED=\"1\" ONE_WAY_CLICK=\"5\"", L"B click B click B click "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.params, c.params + std::wcslen(c.params)));
        GUISystem::destroyInstance();
        loadButtons({std::wstring(L"B|") + c.params + L"|"});
        GUICheckboxButton *b = box(L"B");
        CheckLog log;
        b->signalCheckedChanged.connect(&log, &CheckLog::onChanged);
        b->signalLeftDown.connect(&log, &CheckLog::onDown);
        b->signalLeftClick.connect(&log, &CheckLog::onClick);
        for (int i = 0; i < 3; ++i)
            clickOn(0);
        EXPECT_EQ(log.log, c.log) << "no down signal; the release clicks";
    }

    // INPUT_IGNORE, any bit: a press does nothing at all.
    GUISystem::destroyInstance();
    loadButtons({L"B||"});
    GUICheckboxButton *b = box(L"B");
    b->getOptions().INPUT_IGNORE = GUI_INPUT_IGNORE_CHILDREN;
    CheckLog log;
    b->signalCheckedChanged.connect(&log, &CheckLog::onChanged);
    b->leftButtonDown(mouse);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(log.log, L"");
    EXPECT_FALSE(b->getButtonState().on);
}

TEST_F(CheckboxButtonTest, GroupsUncheckTheButtonsTheyName)
{
    // A radio group: each names the others.
    loadButtons({L"A||\"|B|\" \"|C|\"", L"B||\"|A|\" \"|C|\"", L"C||\"|A|\" \"|B|\""});
    EXPECT_EQ(box(L"A")->getGroup().size(), 2u);
    const std::pair<int, const wchar_t *> radio[] = {{0, L"100"}, {1, L"010"}, {2, L"001"}, {2, L"000"}, {0, L"100"}};
    for (const auto &[index, expected] : radio) {
        clickOn(index);
        EXPECT_EQ(states({L"A", L"B", L"C"}), expected) << "after a click on " << index;
    }

    // One-directional: A names B and C; B and C name nobody.
    GUISystem::destroyInstance();
    loadButtons({L"A||\"|B|\" \"|C|\" \"|NOBODY|\" \"|B|\"", L"B||", L"C||"});
    EXPECT_EQ(box(L"A")->getGroup().size(), 2u) << "unknown and repeated names are left out";
    CheckLog log;
    for (const wchar_t *name : {L"A", L"B", L"C"})
        box(name)->signalCheckedChanged.connect(&log, &CheckLog::onChanged);
    box(L"B")->setChecked(true);
    box(L"C")->setChecked(true);
    box(L"A")->setChecked(true);
    EXPECT_EQ(states({L"A", L"B", L"C"}), L"100");
    EXPECT_EQ(log.log, L"B+ C+ A+ B- C- ");
    box(L"B")->setChecked(true);
    EXPECT_EQ(states({L"A", L"B", L"C"}), L"110");

    // Running the post templates again joins nobody twice.
    box(L"A")->applyPostTemplates();
    EXPECT_EQ(box(L"A")->getGroup().size(), 2u);
}

TEST_F(CheckboxButtonTest, ADestroyedMemberLeavesNothingBehind)
{
    // B goes: A, which names it, must not reach it when checked.
    loadButtons({L"A||\"|B|\" \"|C|\"", L"B||\"|A|\"", L"C||\"|A|\""});
    destroy(box(L"B"));
    EXPECT_EQ(gui().findWindow(L"B"), nullptr);
    EXPECT_EQ(box(L"A")->getGroup().size(), 1u);
    box(L"A")->setChecked(true);
    box(L"C")->setChecked(true);
    EXPECT_FALSE(box(L"A")->isChecked());

    // A goes while C names it: C's group empties.
    destroy(box(L"A"));
    EXPECT_TRUE(box(L"C")->getGroup().empty());
    box(L"C")->setChecked(false);
    box(L"C")->setChecked(true);

    // A listener destroys a member while the group is being unchecked.
    GUISystem::destroyInstance();
    loadButtons({L"A||\"|B|\" \"|C|\"", L"B||", L"C||"});
    box(L"B")->setChecked(true);
    box(L"C")->setChecked(true);
    struct Destroyer : sigslot::has_slots<> {
        GUIWindow *victim = nullptr;
        void onChanged(GUICheckboxButton &)
        {
            GUIWindow *gone = victim;
            victim = nullptr;
            if (gone)
                destroy(gone);
        }
    } destroyer;
    destroyer.victim = box(L"C");
    box(L"B")->signalCheckedChanged.connect(&destroyer, &Destroyer::onChanged);
    box(L"A")->setChecked(true);
    EXPECT_FALSE(box(L"B")->isChecked());
    EXPECT_EQ(gui().findWindow(L"C"), nullptr);
    EXPECT_EQ(box(L"A")->getGroup().size(), 1u);

    // A button inside another, each naming the other: the outer one leaves
    // the inner one's group before its children go.
    GUISystem::destroyInstance();
    gui().loadGuiFile(parse(LR"(<GUI><WINDOW NAME="OUTER" TYPE="CHECKBOX_BUTTON">
        <CHECKBOX_BUTTON_PARAMS><GROUP_NAMES>"|INNER|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS>
        <WINDOW NAME="INNER" TYPE="CHECKBOX_BUTTON">
          <CHECKBOX_BUTTON_PARAMS><GROUP_NAMES>"|OUTER|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></WINDOW>
      </WINDOW></GUI>)"));
    EXPECT_EQ(box(L"INNER")->getGroup().size(), 1u);
    EXPECT_EQ(box(L"INNER")->getParent(), box(L"OUTER"));
    GUISystem::destroyInstance();
}

TEST_F(CheckboxButtonTest, PicturesFadeWithTheCheckBlend)
{
    struct Step {
        double seconds;
        int press, normal; // alpha bytes of the checked and unchecked pictures
    };
    struct Case {
        const wchar_t *params;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Loaded checked: from the unchecked picture to the checked one in
        // 0.5 s; cross-faded without DRAW_ENABLED_FULL.
        {L"ENABLED=\"1\" ENABLE_TIMER=\"0.5\" DRAW_ENABLED_FULL=\"0\"",
         {{0.0, 0, 255}, {0.25, 128, 128}, {0.25, 255, 0}, {1.0, 255, 0}}},
        // With it the checked picture lies at full alpha under the fading
        // unchecked one as soon as the blend leaves the unchecked picture.
        {L"ENABLED=\"1\" ENABLE_TIMER=\"0.5\"", {{0.0, 0, 255}, {0.25, 255, 128}, {0.25, 255, 0}}},
        // Loaded unchecked: unchecked from the first frame, never a glimpse
        // of the checked picture (not even under the unchecked one).
        {L"ENABLE_TIMER=\"2\" DRAW_ENABLED_FULL=\"0\"", {{0.0, 0, 255}, {1.0, 0, 255}}},
        {L"ENABLE_TIMER=\"0.2\"", {{0.0, 0, 255}, {0.5, 0, 255}}},
        // No blend time: the state at once.
        {L"ENABLED=\"1\" ENABLE_TIMER=\"0\" DRAW_ENABLED_FULL=\"0\"", {{0.0, 255, 0}, {0.5, 255, 0}}},
        {L"ENABLE_TIMER=\"-1\" DRAW_ENABLED_FULL=\"0\"", {{0.0, 0, 255}, {0.5, 0, 255}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.params, c.params + std::wcslen(c.params)));
        GUISystem::destroyInstance();
        GUISystem::setSprite(&recorder); // a destroyed system goes back to the device's drawer
        loadButtons({std::wstring(L"B|") + c.params + L"|"});
        GUICheckboxButton *b = box(L"B");
        for (const Step &step : c.steps) {
            gui().update(step.seconds);
            recorder.pictures.clear();
            b->drawSelf();
            EXPECT_EQ(recorder.alphaOf(L"PRESS"), step.press) << "after " << step.seconds;
            EXPECT_EQ(recorder.alphaOf(L"NORMAL"), step.normal) << "after " << step.seconds;
        }
    }
}

TEST_F(CheckboxButtonTest, DrawsItsLayersInOrderWithTheHighlight)
{
    loadButtons({L"B|ENABLED=\"1\" ENABLE_TIMER=\"0\"|"});
    GUICheckboxButton *b = box(L"B");
    b->getDrawOptions().ACTIVE_BLEND = 1.0;
    b->getDrawOptions().ALPHA = 0.5;
    moveTo(25, 25);
    gui().update(0.5);
    b->drawSelf();
    std::wstring order;
    for (const auto &p : recorder.pictures)
        order += p.texture + L" ";
    EXPECT_EQ(order, L"FORE PRESS NORMAL PRESS_MARK MARK BACK ");
    EXPECT_EQ(recorder.alphaOf(L"FORE"), 128);
    EXPECT_EQ(recorder.alphaOf(L"PRESS"), 128);
    EXPECT_EQ(recorder.alphaOf(L"NORMAL"), 0);
    EXPECT_EQ(recorder.alphaOf(L"PRESS_MARK"), 64);
    EXPECT_EQ(recorder.alphaOf(L"MARK"), 0);
    EXPECT_EQ(recorder.alphaOf(L"BACK"), 128);
    for (const auto &p : recorder.pictures)
        EXPECT_EQ(p.color & 0xFFFFFFu, 0xFFFFFFu) << "white with alpha only";
}

TEST_F(CheckboxButtonTest, TemplatesAndCopiesPassSettingsButNoGroup)
{
    gui().loadGuiFile(parse(LR"(<GUI><VORLAGEN>
        <WINDOW NAME="T" TYPE="CHECKBOX_BUTTON" IS_VORLAGE_FOR="OPTIONS TIMES">
          <CHECKBOX_BUTTON_PARAMS ENABLED="1" ONE_WAY_CLICK="1" DRAW_ENABLED_FULL="0" ENABLE_TIMER="3"/></WINDOW>
      </VORLAGEN>
      <WINDOW NAME="X" TYPE="CHECKBOX_BUTTON" VORLAGE_PRE="T OPTIONS"/>
      <WINDOW NAME="Y" TYPE="CHECKBOX_BUTTON" VORLAGE_PRE="T TIMES">
        <CHECKBOX_BUTTON_PARAMS><GROUP_NAMES>"|X|"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS></WINDOW>
    </GUI>)"));
    GUICheckboxButton *x = box(L"X");
    EXPECT_TRUE(x->isChecked());
    EXPECT_EQ(x->getOneWayClick(), 1);
    EXPECT_FALSE(x->getDrawCheckedFull());
    EXPECT_EQ(x->getCheckBlendTime(), 1.0);
    EXPECT_EQ(x->getCheckBlend(), 0.0) << "loaded checked: the blend starts at 0";
    GUICheckboxButton *y = box(L"Y");
    EXPECT_FALSE(y->isChecked());
    EXPECT_EQ(y->getCheckBlendTime(), 3.0);
    EXPECT_EQ(y->getGroup().size(), 1u);

    WindowPtr copy(y->clone());
    auto *c = dynamic_cast<GUICheckboxButton *>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCheckBlendTime(), 3.0);
    EXPECT_TRUE(c->getGroupNames().empty());
    EXPECT_TRUE(c->getGroup().empty());
    WindowPtr other = makeWindow(L"O");
    EXPECT_FALSE(c->addChild(other.get(), false, true));
}
