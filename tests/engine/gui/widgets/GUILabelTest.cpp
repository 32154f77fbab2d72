/*
 * Exercises GUILabel through GUI files written as XML text, checking both the label's state and
 * the draw calls it produces. A test usually loads fonts, builds the XML with labelFile(), loads
 * it and fetches the label by name, then calls drawSelf() and reads the recorded text draws back
 * through takeDraws(). Measuring calls land in the same record as real draws, so shown() filters
 * them out before texts, rectangles and colours are compared. Expected rectangles rest on the
 * fixed 200 x 40 place that labelFile() gives the label.
 */
#include "engine/gui/GUIWidgetFixture.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

using platform::DT_CALCRECT;

// A GUI file with one label of 200 x 40 pixels at (100, 100), inside a
// parent of the same place, with the label's LABEL_PARAMS attributes and
// children.
std::wstring labelFile(const std::wstring &attributes, const std::wstring &children = L"",
                       const std::wstring &parentOptions = L"")
{
    // The label has an empty POS_TL and a relative size of 1 by 1, so it fills its parent and ends
    // up at (100, 100) to (300, 140), the rectangle the draw tests expect. parentOptions lands
    // inside the parent's WINDOW_PARAMS, while attributes and children belong to the label's
    // LABEL_PARAMS.
    return LR"(<GUI><WINDOW NAME="P"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="100" Y_OFF="100"/>
        <SIZE X_OFF="200" Y_OFF="40"/></GUIRECT>)" +
           parentOptions + LR"(</WINDOW_PARAMS>
        <WINDOW NAME="L" TYPE="LABEL"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT>
        </WINDOW_PARAMS><LABEL_PARAMS )" +
           attributes + L">" + children + L"</LABEL_PARAMS></WINDOW></WINDOW></GUI>";
}

// The texts drawn (measurements left out).
std::vector<TextDraw> shown(const std::vector<TextDraw> &all)
{
    std::vector<TextDraw> out;
    for (const TextDraw &d : all)
        if (!(d.format & DT_CALCRECT))
            out.push_back(d);
    return out;
}

// Counts emissions of a label's text signal. The has_slots base disconnects on destruction, so a
// Counter may go out of scope before the label it listens to.
struct Counter : sigslot::has_slots<> {
    int calls = 0;
    void onText(GUILabel &) { ++calls; }
};

} // namespace

// Walks a table of LABEL_PARAMS spellings and checks what the label makes of them before anything
// is drawn.
TEST_F(WidgetTest, LabelParamsSetStylesFlagsAndTexts)
{
    loadFonts();
    struct Case {
        const wchar_t *attributes;
        const wchar_t *children;
        // Expected style names per state. A lone FONT_STYLENAME serves the mark and disabled
        // states too, until one of them gets its own attribute, as the second row does for mark.
        const wchar_t *normal, *mark, *disabled;
        // The DT_ bits as a number: 21 is 16 + 4 + 1 (word break, vertically centred, centred),
        // the value without FLAGS; 10 is 8 + 2 (bottom, right); 257 is 256 + 1 (no clipping,
        // centred).
        std::uint32_t flags;
        const wchar_t *text;
    };
    // Any given FLAGS replace the default 21 instead of adding to it, so LEFT alone yields 0. The
    // unknown word SIDEWAYS adds no bit, and a FLAGS child overrides the attribute: CENTER gives
    // way to RIGHT and BOTTOM, 10. In the last row TEXT_ID wins over TEXT, which is no fallback
    // for an id without a text.
    const Case cases[] = {
        {L"FONT_STYLENAME=\"glow\"", L"", L"glow", L"glow", L"glow", 21, L""},
        {L"FONT_STYLENAME=\"glow\" FONT_STYLENAME_MARK=\"grey\"", L"", L"glow", L"grey", L"glow", 21, L""},
        {L"FLAGS=\"RIGHT BOTTOM\"", L"", L"default", L"default", L"default", 10, L""},
        {L"FLAGS=\"LEFT\"", L"", L"default", L"default", L"default", 0, L""},
        {L"FLAGS=\"CENTER NOCLIP SIDEWAYS\"", L"", L"default", L"default", L"default", 257, L""},
        {L"FLAGS=\"CENTER\"", L"<FLAGS>\"|RIGHT|\" \"|BOTTOM|\"</FLAGS>", L"default", L"default", L"default", 10,
         L""},
        {L"", L"<FLAGS>\"|LEFT|\"</FLAGS>", L"default", L"default", L"default", 0, L""},
        {L"TEXT=\"one\"", L"", L"default", L"default", L"default", 21, L"one"},
        {L"TEXT_ID=\"NONE\" TEXT=\"both\"", L"", L"default", L"default", L"default", 21, L""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attributes, c.attributes + std::wcslen(c.attributes)));
        // Each row loads windows with the same names P and L, so the previous row's GUI system has
        // to go first. The fonts were loaded once before the loop and are still found afterwards.
        GUISystem::destroyInstance();
        auto *label = load<GUILabel>(labelFile(c.attributes, c.children), L"L");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getStyleName(GUI_STYLE_NORMAL), c.normal);
        EXPECT_EQ(label->getStyleName(GUI_STYLE_MARK), c.mark);
        EXPECT_EQ(label->getStyleName(GUI_STYLE_DISABLED), c.disabled);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(label->isStyleFound(i)) << i;
        EXPECT_EQ(label->getFormat(), c.flags);
        EXPECT_EQ(label->getText(), c.text);
        EXPECT_TRUE(label->getOptions().ACTIVATE_PARENT);
        EXPECT_NE(label->getFont(), nullptr);
    }
}

TEST_F(WidgetTest, LabelDrawsInItsStyleColourAndRectangle)
{
    loadFonts();
    auto *label = load<GUILabel>(labelFile(L"TEXT=\"Hi\" FONT_STYLENAME=\"glow\" FONT_STYLENAME_DISABLED=\"grey\" "
                                           L"FLAGS=\"LEFT\"",
                                           L"<DRAWER COLOR=\"80FFFFFF\"/>"),
                                 L"L");
    ASSERT_NE(label, nullptr);
    label->drawSelf();
    std::vector<TextDraw> drawn = shown(takeDraws());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"Hi");
    // Offset 100 plus the size 200 x 40 gives the right edge 300 and the bottom 140.
    EXPECT_EQ(drawn[0].rect, (platform::RECT{100, 100, 300, 140}));
    EXPECT_EQ(drawn[0].format, 0u);
    // Red text at the drawer's half alpha.
    EXPECT_EQ(drawn[0].color, 0x80FF0000u);

    // The parent's alpha counts too; a disabled parent gives the disabled style.
    GUIWindow *parent = label->getParent();
    // Changed directly on the parent with no update in between: drawSelf() works out alpha and
    // style anew when it draws.
    parent->getDrawOptions().ALPHA = 0.5;
    parent->getOptions().ENABLED = false;
    label->drawSelf();
    drawn = shown(takeDraws());
    ASSERT_EQ(drawn.size(), 1u);
    // The alpha falls from 0x80 to 0x20, a quarter. The parent's ALPHA of 0.5 alone would leave
    // 0x40, so the switch to the disabled look matters to the number as well.
    EXPECT_EQ(drawn[0].color, 0x20808080u);
}

// Blends between the normal and the mark style while the mouse rests on the label. The blend times
// of 1 sit on the parent, because its highlight level is the one the label reads.
TEST_F(WidgetTest, LabelFollowsItsParentsHighlight)
{
    loadFonts();
    auto *label = load<GUILabel>(labelFile(L"TEXT=\"Hi\" FONT_STYLENAME_MARK=\"glow\"", L"",
                                           L"<DRAWOPTIONS ACTIVE_BLEND=\"1\" INACTIVE_BLEND=\"1\"/>"),
                                 L"L");
    ASSERT_NE(label, nullptr);
    // The mouse on the label hovers the parent (ACTIVATE_PARENT).
    moveTo(150, 120);
    EXPECT_EQ(gui().getHoverWindow(), label->getParent());
    struct Step {
        // Time added by this step, not the total: the three steps reach 0, 0.5 and 1 second of a
        // one-second blend. Halfway, green and blue are 255 x 0.5 = 127.5, which comes out as
        // 0x80.
        double seconds;
        platform::D3DCOLOR colour;
    };
    // White towards red, by the parent's level.
    for (const Step &step : {Step{0.0, 0xFFFFFFFFu}, Step{0.5, 0xFFFF8080u}, Step{0.5, 0xFFFF0000u}}) {
        gui().update(step.seconds);
        label->drawSelf();
        const std::vector<TextDraw> drawn = shown(takeDraws());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].color, step.colour) << "after " << step.seconds;
    }
    // Without ACTIVATE_PARENT the label's own (zero) level counts.
    label->getOptions().ACTIVATE_PARENT = false;
    // The parent is still fully highlighted here, so a return to plain white shows that its level
    // no longer counts.
    label->drawSelf();
    EXPECT_EQ(shown(takeDraws()).at(0).color, 0xFFFFFFFFu);
}

TEST_F(WidgetTest, LabelCursorSitsAtItsPositionOrAfterTheText)
{
    loadFonts();
    auto *label = load<GUILabel>(labelFile(L"TEXT=\"abcdef\" FLAGS=\"LEFT\""), L"L");
    ASSERT_NE(label, nullptr);
    label->setCursorVisible(true);
    label->setCursorChar(L'|');

    // Inside the text the cursor character is inserted into the string, giving one draw of
    // "abc|def" rather than two.
    label->setCursorPosition(3);
    label->drawSelf();
    std::vector<TextDraw> drawn = shown(takeDraws());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"abc|def");

    // At the end or at -1 (beyond, compared unsigned): after the text's
    // measured right edge, bottoms aligned, without clipping.
    platform::RECT text{100, 100, 300, 140};
    // DT_CALCRECT draws nothing and writes the measured extent back into the rectangle, so text
    // and cursor change here. Both start from the label's own rectangle and use its font and
    // style, as the expected values need.
    fonts().drawTextWithFont(label->getFont(), L"abcdef", text, DT_CALCRECT, label->getStyle(0));
    platform::RECT cursor{100, 100, 300, 140};
    fonts().drawTextWithFont(label->getFont(), L"|", cursor, DT_CALCRECT, label->getStyle(0));
    // Empties the record, so the two measurements made by the test itself do not reach the checks
    // below.
    takeDraws();
    for (const std::int32_t position : {6, 7, -1}) {
        label->setCursorPosition(position);
        label->drawSelf();
        drawn = shown(takeDraws());
        ASSERT_EQ(drawn.size(), 2u) << position;
        EXPECT_EQ(drawn[0].text, L"abcdef");
        EXPECT_EQ(drawn[1].text, L"|");
        // The cursor box starts at the text's right edge and keeps its own measured width and
        // height. Its top is the text's bottom minus the cursor's height, which is what aligns the
        // two bottoms.
        EXPECT_EQ(drawn[1].rect, (platform::RECT{text.right, text.bottom - (cursor.bottom - cursor.top),
                                                 text.right + cursor.right - cursor.left, text.bottom}))
            << position;
        EXPECT_EQ(drawn[1].format, platform::DT_NOCLIP);
    }

    // An empty text: the cursor alone in the label's rectangle.
    label->setText(L"");
    label->drawSelf();
    drawn = shown(takeDraws());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"|");
    EXPECT_EQ(drawn[0].rect, (platform::RECT{100, 100, 300, 140}));
}

TEST_F(WidgetTest, LabelTextsEmitAndComeFromTheLanguage)
{
    LanguageManager languages;
    languages.load(parse(LR"(<TEXTE DEF_LANGUAGE="EN">
        <TEXT NAME="HELLO" LANG="EN">"|Hello|"</TEXT>
    </TEXTE>)"));
    // The GUI keeps a pointer to this local manager, so it must be cleared before the test
    // returns.
    setGUILanguageManager(&languages);
    loadFonts();
    auto *label = load<GUILabel>(labelFile(L"TEXT_ID=\"HELLO\""), L"L");
    ASSERT_NE(label, nullptr);
    // The "| and |" marks around the text in the language file are delimiters and do not appear in
    // the result.
    EXPECT_TRUE(label->usesTextId());
    EXPECT_EQ(label->getText(), L"Hello");
    label->drawSelf();
    EXPECT_EQ(shown(takeDraws()).at(0).text, L"Hello");

    Counter counter;
    label->signalTextChanged.connect(&counter, &Counter::onText);
    label->setText(L"same");
    label->setText(L"same");
    EXPECT_EQ(counter.calls, 2) << "setText emits also without a change";
    EXPECT_FALSE(label->usesTextId());
    // Switching to an id emits like setText() does, even though the id has no text, and it
    // replaces the text "same" instead of leaving it standing.
    label->setTextId(L"MISSING");
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(label->getText(), L"") << "an id the language lacks reads empty";
    label->drawSelf();
    EXPECT_TRUE(shown(takeDraws()).empty()) << "an empty text draws nothing";
    setGUILanguageManager(nullptr);
}

// Loads the label before any fonts exist. The label keeps the font and style names it was given,
// so a later draw finds them without the GUI file being loaded again.
TEST_F(WidgetTest, LabelFindsFontsAndStylesLoadedLater)
{
    auto *label = load<GUILabel>(labelFile(L"TEXT=\"late\" FONT_NAME=\"late\" FONT_STYLENAME=\"glow\""), L"L");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFont(), nullptr);
    EXPECT_FALSE(label->isStyleFound(GUI_STYLE_NORMAL));
    label->drawSelf();
    // Checked on the unfiltered record, so this also proves that no measurement was attempted
    // without a font.
    EXPECT_TRUE(takeDraws().empty()) << "no font, no text";

    loadFonts(LR"(<FONTS><FONTSTYLE NAME="glow" COLOR_VG="FFFF0000"/>
        <D3DXFONT NAME="late" HEIGHT="15" SCALE_WITH_SCREEN="0"/></FONTS>)");
    label->drawSelf();
    const std::vector<TextDraw> drawn = shown(takeDraws());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"late");
    EXPECT_EQ(drawn[0].color, 0xFFFF0000u);
    EXPECT_TRUE(label->isStyleFound(GUI_STYLE_NORMAL));
}

TEST_F(WidgetTest, LabelTextRectMeasuresTheCurrentText)
{
    loadFonts();
    auto *label = load<GUILabel>(labelFile(L"TEXT=\"wide text\" FLAGS=\"LEFT\""), L"L");
    ASSERT_NE(label, nullptr);
    // Goes in as the label's rectangle and comes out as the measured one; getTextRect() has to
    // match it exactly.
    platform::RECT expected{100, 100, 300, 140};
    fonts().drawTextWithFont(label->getFont(), L"wide text", expected, DT_CALCRECT | platform::DT_NOCLIP,
                             label->getStyle(0));
    const platform::RECT measured = label->getTextRect();
    EXPECT_EQ(measured, expected);
    EXPECT_EQ(measured.left, 100);
    // A width above 20 pixels guards against both sides agreeing on an empty measurement.
    EXPECT_GT(measured.right, 120);
    // The longer text must give a wider rectangle at once, so a measurement kept from the previous
    // text would fail here.
    label->setText(L"wide text, wider");
    EXPECT_GT(label->getTextRect().right, measured.right);
}

TEST_F(WidgetTest, LabelTemplatesAndCopies)
{
    loadFonts();
    // The template's IS_VORLAGE_FOR limits what "ALL" can pass on. T offers texts and font styles,
    // so its RIGHT flag stays behind and A keeps 21; TO offers options, so B receives BOTTOM, 8.
    auto *label = load<GUILabel>(LR"(<GUI><VORLAGEN>
        <WINDOW NAME="T" TYPE="LABEL" IS_VORLAGE_FOR="TEXTIDS FONTSTYLES">
          <LABEL_PARAMS TEXT="from template" FONT_STYLENAME="glow" FLAGS="RIGHT"/></WINDOW>
        <WINDOW NAME="TO" TYPE="LABEL" IS_VORLAGE_FOR="OPTIONS"><LABEL_PARAMS FLAGS="BOTTOM"/></WINDOW>
      </VORLAGEN>
      <WINDOW NAME="A" TYPE="LABEL" VORLAGE_PRE="T ALL"/>
      <WINDOW NAME="B" TYPE="LABEL" VORLAGE_POST="TO ALL"/>
      <WINDOW NAME="C" TYPE="LABEL" VORLAGE_PRE="T ALL"><LABEL_PARAMS TEXT="own"/></WINDOW>
    </GUI>)",
                                 L"A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), L"from template");
    EXPECT_EQ(label->getStyleName(GUI_STYLE_MARK), L"glow");
    EXPECT_TRUE(label->isStyleFound(GUI_STYLE_MARK));
    EXPECT_EQ(label->getFormat(), 21u) << "flags are OPTIONS, not passed";
    EXPECT_EQ(find<GUILabel>(L"B")->getFormat(), 8u);
    EXPECT_EQ(find<GUILabel>(L"C")->getText(), L"own") << "LABEL_PARAMS come after the template";

    Counter counter;
    label->signalTextChanged.connect(&counter, &Counter::onText);
    // Taken before cloning, so the checks do not depend on how many other holders the font has. A
    // clone adds one reference and gives it back when it is destroyed.
    const int fontRefs = label->getFont()->getRefCount();
    WindowPtr copy(label->clone());
    auto *labelCopy = dynamic_cast<GUILabel *>(copy.get());
    ASSERT_NE(labelCopy, nullptr);
    EXPECT_EQ(labelCopy->getFont(), label->getFont());
    EXPECT_EQ(label->getFont()->getRefCount(), fontRefs + 1);
    EXPECT_EQ(labelCopy->getText(), L"from template");
    EXPECT_EQ(labelCopy->getStyleName(GUI_STYLE_NORMAL), L"glow");
    // This emits on the copy's own signal. The counter is connected to the original's, so it must
    // stay at 0.
    labelCopy->setText(L"copy");
    EXPECT_EQ(counter.calls, 0) << "a copy starts without receivers";
    copy.reset();
    EXPECT_EQ(label->getFont()->getRefCount(), fontRefs);
}
