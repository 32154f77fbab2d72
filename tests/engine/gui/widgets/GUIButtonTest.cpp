/*
 * Builds buttons from short GUI files, from a name and by cloning, and checks the label each one
 * carries: its place among the children, its margins, what a template hands it and its colour
 * under the mouse. buttonFile writes the file text and the fixture's load turns it into a button.
 * Tests that load more than once destroy the GUI system in between, so that the name N finds the
 * new button. The pixel positions used rest on the rectangle from (100, 100) to (300, 200) that
 * buttonFile gives the window.
 */
#include "engine/gui/GUIWidgetFixture.h"

#include "engine/gui/widgets/GUIButton.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// A button of 200 x 100 pixels at (100, 100) with the given attributes
// (after NAME="N" TYPE="BUTTON") and content after its WINDOW_PARAMS.
std::wstring buttonFile(const std::wstring &attributes, const std::wstring &content,
                        const std::wstring &templates = L"")
{
    // Templates are written ahead of the window that names them. The tooltip is there so that the
    // first test has something to compare between button and label.
    return L"<GUI><VORLAGEN>" + templates + L"</VORLAGEN><WINDOW NAME=\"N\" TYPE=\"BUTTON\" " + attributes +
           LR"(><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="100"/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT>
           <DRAWOPTIONS ACTIVE_BLEND="1"/><TOOLTIP NAME="TIP" TEXT="tip"/></WINDOW_PARAMS>)" +
           content + L"</WINDOW></GUI>";
}

// Allows for rounding in the computed parts, such as 1 - 2 * 0.1 against 0.8. The screen-relative
// parts must be exactly zero, whatever `expected` holds in them.
void expectNear(const GUICoord &actual, const GUICoord &expected)
{
    EXPECT_FLOAT_EQ(actual.X_REL, expected.X_REL);
    EXPECT_FLOAT_EQ(actual.Y_REL, expected.Y_REL);
    EXPECT_FLOAT_EQ(actual.X_OFF, expected.X_OFF);
    EXPECT_FLOAT_EQ(actual.Y_OFF, expected.Y_OFF);
    EXPECT_EQ(actual.X_REL_SCREEN, 0.0f);
    EXPECT_EQ(actual.Y_REL_SCREEN, 0.0f);
}

struct ClickLog : sigslot::has_slots<> {
    int clicks = 0;
    void onClick(GUIWindow &) { ++clicks; }
};

} // namespace

// The label's place depends on how the button was made: read from a file it follows the node's own
// children, while built from a name it is the only child.
TEST_F(WidgetTest, ButtonCarriesItsLabelAsFirstChild)
{
    auto *button = load<GUIButton>(buttonFile(L"", LR"(<WINDOW NAME="EXTRA"/>)"), L"N");
    ASSERT_NE(button, nullptr);
    GUILabel *label = button->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), L"N_LABEL");
    ASSERT_EQ(button->getChildList().size(), 2u);
    EXPECT_EQ(button->getChildList()[0]->getName(), L"EXTRA") << "the node's children come first";
    EXPECT_EQ(button->getChildList()[1], label);

    // The label covers the button, passes its input on and drags it.
    EXPECT_EQ(label->getScreenRect(), button->getScreenRect());
    EXPECT_TRUE(label->getOptions().ACTIVATE_PARENT);
    EXPECT_TRUE(label->getOptions().INPUT_TO_PARENT);
    EXPECT_TRUE(label->getOptions().MOVE_PARENT);
    EXPECT_EQ(label->getFirstTooltip(), button->getFirstTooltip()) << "the label shares the button's tooltip";

    WindowPtr other = makeWindow(L"OTHER");
    // The button takes no outside child and does not give up its label. A refused window must be
    // left without a parent, and removing all children takes EXTRA alone.
    EXPECT_FALSE(button->addChild(other.get(), false, true));
    EXPECT_FALSE(button->removeChild(label));
    EXPECT_EQ(other->getParent(), nullptr);
    button->removeAllChildren();
    ASSERT_EQ(button->getChildList().size(), 1u);
    EXPECT_EQ(button->getChildList()[0], label);

    // A click on the label is the button's click.
    ClickLog log;
    button->signalLeftClick.connect(&log, &ClickLog::onClick);
    // The point lies inside both rectangles, so the click has to pass through the label to be
    // counted.
    click(150, 150);
    EXPECT_EQ(log.clicks, 1);

    // A button built from a name: the label alone, first.
    WindowPtr plain(new GUIButton(L"P"));
    ASSERT_EQ(plain->getChildList().size(), 1u);
    EXPECT_EQ(plain->getChildList()[0]->getName(), L"P_LABEL");
    plain->setUserId(L"user");
    EXPECT_EQ(plain->getChildList()[0]->getUserId(), L"user");

    // A copy has a copy of the label, first.
    WindowPtr copy(button->clone());
    // EXTRA was removed above, so the copy has just the label, and it must be a new object.
    ASSERT_EQ(copy->getChildList().size(), 1u);
    EXPECT_NE(copy->getChildList()[0], label);
    EXPECT_EQ(copy->getChildList()[0], static_cast<GUIButton *>(copy.get())->getLabel());
}

TEST_F(WidgetTest, ButtonMarginsPlaceTheLabel)
{
    struct Case {
        const wchar_t *margins;
        GUICoord pos, size;
    };
    const auto coord = [](float xr, float yr, float xo, float yo) {
        return GUICoord(D3DXVECTOR2(xr, yr), D3DXVECTOR2(xo, yo), D3DXVECTOR2(0, 0));
    };
    // Margins are read as left, top, right, bottom. One value counts for all sides, and missing
    // right or bottom values repeat left or top. The position is left and top; the size loses both
    // sides. So "1 2 3" gives a width of -(1 + 3) = -4 and a height of -(2 + 2) = -4, and a fourth
    // value 4 makes the height -(2 + 4) = -6.
    const Case cases[] = {
        {L"REL=\"0.1\"", coord(0.1f, 0.1f, 0, 0), coord(0.8f, 0.8f, 0, 0)},
        {L"OFF=\"4 8\"", coord(0, 0, 4, 8), coord(1, 1, -8, -16)},
        {L"OFF=\"1 2 3\"", coord(0, 0, 1, 2), coord(1, 1, -4, -4)},
        {L"OFF=\"1 2 3 4\"", coord(0, 0, 1, 2), coord(1, 1, -4, -6)},
        {L"REL=\"0.25 0\" OFF=\"2\"", coord(0.25f, 0, 2, 2), coord(0.5f, 1, -4, -4)},
        {L"", coord(0, 0, 0, 0), coord(1, 1, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.margins, c.margins + std::wcslen(c.margins)));
        GUISystem::destroyInstance();
        auto *button = load<GUIButton>(
            buttonFile(L"", L"<BUTTON_PARAMS><RAND_SIZE " + std::wstring(c.margins) + L"/></BUTTON_PARAMS>"), L"N");
        ASSERT_NE(button, nullptr);
        const GUIRect &rect = button->getLabel()->getRect();
        expectNear(rect.pos, c.pos);
        expectNear(rect.size, c.size);
        // The default goal needs the same size, or a return to it would undo the margins.
        expectNear(button->getLabel()->getDefaultGoal().rect.size, c.size);
    }
    // In pixels: REL 0.1 of 200 x 100.
    GUISystem::destroyInstance();
    auto *button = load<GUIButton>(buttonFile(L"", L"<BUTTON_PARAMS><RAND_SIZE REL=\"0.1\"/></BUTTON_PARAMS>"), L"N");
    // The margin is 20 pixels across and 10 down: 100 + 20 = 120 and 300 - 20 = 280, 100 + 10 =
    // 110 and 200 - 10 = 190.
    EXPECT_EQ(button->getLabel()->getScreenRect(), FRect(120, 110, 280, 190));
}

TEST_F(WidgetTest, ButtonTemplatesPassTheirLabel)
{
    // The template's label sits in its right half; its text and styles are
    // passed with the words that name them.
    const std::wstring templates = LR"(<WINDOW NAME="T" TYPE="BUTTON" IS_VORLAGE_FOR="TEXTURES TEXTIDS">
        <BUTTON_PARAMS><RAND_SIZE REL="0.5 0 0 0"/><LABEL_PARAMS TEXT="from template"/></BUTTON_PARAMS></WINDOW>)";

    // Applied after the button is built, the template's rectangle stays: a left margin of 0.5 puts
    // the label at 0.5 with a width of 1 - 0.5.
    auto *post = load<GUIButton>(buttonFile(L"VORLAGE_POST=\"T TEXTURES\"", L"", templates), L"N");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->getLabel()->getRect().pos.X_REL, 0.5f) << "position and size always pass";
    EXPECT_EQ(post->getLabel()->getRect().size.X_REL, 0.5f);
    EXPECT_EQ(post->getLabel()->getText(), L"") << "TEXTIDS was not asked for";

    GUISystem::destroyInstance();
    // Applied before, the rectangle is overwritten by the button's own margins of zero, but the
    // text stays because the button sets none.
    auto *pre = load<GUIButton>(buttonFile(L"VORLAGE_PRE=\"T TEXTURES TEXTIDS\"", L"", templates), L"N");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->getLabel()->getRect().pos.X_REL, 0.0f) << "construction places the label again";
    EXPECT_EQ(pre->getLabel()->getRect().size.X_REL, 1.0f);
    EXPECT_EQ(pre->getLabel()->getText(), L"from template");
}

TEST_F(WidgetTest, ButtonLabelGlowsWithTheButton)
{
    loadFonts();
    auto *button = load<GUIButton>(
        buttonFile(L"", L"<BUTTON_PARAMS><LABEL_PARAMS TEXT=\"Go\" FONT_STYLENAME_MARK=\"glow\"/></BUTTON_PARAMS>"),
        L"N");
    ASSERT_NE(button, nullptr);
    moveTo(150, 150);
    // The label covers this point, yet the button is the hover window, and the label takes its
    // glow from there.
    EXPECT_EQ(gui().getHoverWindow(), button);
    // White turns to red over one second: green and blue go from FF through 80 at half way to 00.
    // The first colour is read before any update, so the glow has to start from plain white.
    const platform::D3DCOLOR expected[] = {0xFFFFFFFFu, 0xFFFF8080u, 0xFFFF0000u};
    for (const platform::D3DCOLOR colour : expected) {
        button->getLabel()->drawSelf();
        // Exactly one draw is expected in each round, so the draws of the round before must
        // already have been taken away.
        const std::vector<TextDraw> drawn = takeDraws();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, L"Go");
        EXPECT_EQ(drawn[0].color, colour);
        gui().update(0.5);
    }
}
