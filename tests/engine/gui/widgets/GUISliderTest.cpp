// Sliders: values held and rounded, the parts a node gives or the slider
// makes, scripted clicks and drags through the GUI system, copies, and
// templates.
#include "engine/gui/GUIWidgetInputFixture.h"

#include "engine/gui/widgets/GUISlider.h"

#include <sstream>
#include <string>

using namespace guitest;

namespace {

// A horizontal slider of 200 x 20 at (100, 100) that docks two 20-px step
// buttons and its track; the thumb is 20 px wide: the track runs from 120
// to 280, so the thumb moves over 140 px.
std::wstring sliderFile(const std::wstring &params, const std::wstring &thumbSize = L"X_OFF=\"20\" Y_REL=\"1\"")
{
    // Shared by both buttons: 20 px wide and as high as the slider. The step tests rely on these
    // 20 px for the places they click.
    const std::wstring button = L"<WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF=\"20\" Y_REL=\"1\"/></GUIRECT>"
                                L"</WINDOW_PARAMS>";
    // params takes attributes only, because the tag is closed right behind it. thumbSize is
    // likewise a set of attributes for the thumb's SIZE node, so a test can make the thumb
    // relative to the track.
    return L"<GUI><WINDOW NAME=\"S\" TYPE=\"SLIDER\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"100\" Y_OFF=\"100\"/>"
           L"<SIZE X_OFF=\"200\" Y_OFF=\"20\"/></GUIRECT><OPTIONS LAYOUTMANAGER=\"DEFAULT\"/></WINDOW_PARAMS>"
           L"<SLIDER_PARAMS " +
           params + L"><BUTTON_LEFT NAME=\"L\">" + button + L"</BUTTON_LEFT><BUTTON_RIGHT NAME=\"R\">" + button +
           L"</BUTTON_RIGHT><SLIDER_INNEN NAME=\"THUMB\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE " + thumbSize +
           L"/></GUIRECT></WINDOW_PARAMS></SLIDER_INNEN></SLIDER_PARAMS></WINDOW></GUI>";
}

struct ValueLog : sigslot::has_slots<> {
    std::ostringstream text;
    void watch(GUISlider &slider) { slider.signalValueChanged.connect(this, &ValueLog::changed); }
    // The stream prints a float without trailing zeros, so 6.0f becomes "6 " and the expected
    // texts stay short.
    void changed(GUISlider &, const float &value) { text << value << ' '; }
    std::string take()
    {
        std::string s = text.str();
        // str("") empties the buffer, so the next take() holds only values reported after this
        // one.
        text.str("");
        return s;
    }
};

std::wstring childNames(const GUIWindow &w)
{
    // Keeps the order of the child list, so the comparisons check the sequence of the parts as
    // well as their presence. A space follows the last name too.
    std::wstring out;
    for (const GUIWindow *child : w.getChildList())
        out += child->getName() + L" ";
    return out;
}

class GUISliderTest : public GUIWidgetTest {};

} // namespace

TEST_F(GUISliderTest, ValuesAreHeldToTheRangeAndRoundedReportingOnlyChanges)
{
    struct Step {
        // setValue uses arg alone, so arg2 is 0 in those rows.
        char op; // 'v' setValue, 'r' setRange (arg, arg2)
        float arg, arg2;
        const char *log;
        float value;
    };
    struct Case {
        const char *what;
        const wchar_t *params;
        float start;
        std::vector<Step> steps;
    };
    // Rounding goes to multiples of the granularity counted from 0, half a step upwards, and the
    // result is then held to the range. With 2, 5 becomes 6. With 4 in the range 1 to 10, 1.5
    // rounds to 0 and is lifted to 1, while 10 rounds to 12 and is cut to 10. A new range pulls
    // the value along and reports it: 0 becomes 10 in 10 to 20, then 5 in 0 to 5.
    const Case cases[] = {
        {"granularity 2", L"VALUE_RANGE=\"0 10\" GRANULARITAET=\"2\"", 0,
         {{'v', 5, 0, "6 ", 6}, {'v', 6, 0, "", 6}, {'v', 5.4f, 0, "", 6}, {'v', 99, 0, "10 ", 10}}},
        {"rounding never leaves the range", L"VALUE_RANGE=\"1 10\" GRANULARITAET=\"4\"", 1,
         {{'v', 3, 0, "4 ", 4}, {'v', 1.5f, 0, "1 ", 1}, {'v', 10, 0, "10 ", 10}}},
        {"a VALUE after the range", L"VALUE_RANGE=\"0 100\" VALUE=\"40\"", 40,
         {{'v', -3, 0, "0 ", 0}, {'r', 10, 20, "10 ", 10}, {'r', 0, 5, "5 ", 5}}},
        {"one number is the whole range", L"VALUE_RANGE=\"50\"", 50, {{'v', 70, 0, "", 50}, {'v', 0, 0, "", 50}}},
        {"defaults", L"", 5, {{'v', 12, 0, "10 ", 10}}},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        GUISlider &slider = load<GUISlider>(sliderFile(c.params), L"S");
        EXPECT_FLOAT_EQ(slider.getValue(), c.start) << c.what;
        ValueLog log;
        // Connected after loading, so the start value is checked through getValue and does not
        // show up in the log.
        log.watch(slider);
        for (const Step &s : c.steps) {
            if (s.op == 'v')
                slider.setValue(s.arg);
            else
                slider.setRange(s.arg, s.arg2);
            EXPECT_EQ(log.take(), s.log) << c.what << ", " << s.op << " " << s.arg;
            EXPECT_FLOAT_EQ(slider.getValue(), s.value) << c.what << ", " << s.op << " " << s.arg;
        }
    }
}

TEST_F(GUISliderTest, ClicksAndDragsThroughTheGUISystemSetTheValue)
{
    GUISlider &slider =
        load<GUISlider>(sliderFile(L"SHOW_BUTTONS=\"1\" VALUE_RANGE=\"0 100\" VALUE=\"100\" VALUE_CHANGE=\"10\" "
                                   L"GRANULARITAET=\"10\""),
                        L"S");
    ValueLog log;
    log.watch(slider);
    EXPECT_EQ(slider.getTrack()->getScreenRect(), FRect(120, 100, 280, 120)) << "docked between the buttons";
    // The track is 160 px long and the thumb 20, so 140 px stand for 100 units, 1.4 px each. The
    // value 100 puts the thumb's edge at 120 + 140 = 260.
    EXPECT_EQ(slider.getThumb()->getScreenRect(), FRect(260, 100, 280, 120)) << "at the far end";

    click(290, 110);
    EXPECT_EQ(log.take(), "") << "a step up at the maximum is silent";
    // One step down from 100 gives 90, and the thumb's edge goes to 120 + 126 = 246.
    click(110, 110);
    EXPECT_EQ(log.take(), "90 ");
    EXPECT_EQ(childNames(slider), L"L R _AUSSEN ") << "the order rule undoes bringing a button to front";
    EXPECT_EQ(slider.getThumb()->getScreenRect(), FRect(246, 100, 266, 120));

    // Grabbed 10 px right of its edge; dropped with the edge at 20 px.
    drag(256, 110, 150, 110);
    // The edge lands at 140, 20 px into the track: 20 / 140 x 100 = 14.3, which becomes 10. The
    // thumb then moves on to 120 + 14 = 134, away from where it was dropped.
    EXPECT_EQ(log.take(), "10 ") << "14.3 rounded to the granularity";
    EXPECT_EQ(slider.getThumb()->getScreenRect(), FRect(134, 100, 154, 120)) << "snapped to the value";

    // The mouse goes far past the right end and 190 px down. The value stops at the maximum, and
    // the thumb must not keep the offset across the track.
    drag(144, 110, 500, 300);
    EXPECT_EQ(log.take(), "100 ") << "past the end and sideways";
    EXPECT_EQ(slider.getThumb()->getScreenRect(), FRect(260, 100, 280, 120)) << "back on the track's end";
}

TEST_F(GUISliderTest, ACopyIsWiredLikeTheOriginal)
{
    GUISlider &slider = load<GUISlider>(
        sliderFile(L"SHOW_BUTTONS=\"1\" SHOW_LABEL=\"1\" VALUE_RANGE=\"0 100\" VALUE=\"100\" VALUE_CHANGE=\"10\" "
                   L"GRANULARITAET=\"10\""),
        L"S");
    // The copy has to build its own connections between its parts. If they still led to the
    // original, the drag and click below would change the wrong slider.
    auto *copy = dynamic_cast<GUISlider *>(slider.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(childNames(*copy), L"L R _AUSSEN ");
    EXPECT_EQ(copy->getThumb()->getParent(), copy->getTrack());
    EXPECT_EQ(copy->getLabel()->getParent(), copy->getTrack());
    EXPECT_NE(copy->getThumb(), slider.getThumb());
    // Moved before it is added, so that it does not cover the original at y 100 and the mouse can
    // reach either one by itself.
    copy->getRect().pos.Y_OFF = 300;
    gui().addWindow(copy);
    copy->updateLayout();
    EXPECT_EQ(copy->getThumb()->getScreenRect(), FRect(260, 300, 280, 320));

    ValueLog original, copied;
    original.watch(slider);
    copied.watch(*copy);
    drag(270, 310, 160, 310);
    // Grabbed 10 px right of the edge and dropped at 160, the edge lands at 150: 30 / 140 x 100 =
    // 21.4, which becomes 20. The button click afterwards adds VALUE_CHANGE, 10.
    EXPECT_EQ(copied.take(), "20 ");
    EXPECT_EQ(original.take(), "");
    EXPECT_FLOAT_EQ(slider.getValue(), 100.0f);
    click(290, 310);
    EXPECT_EQ(copied.take(), "30 ") << "its step buttons work";
}

TEST_F(GUISliderTest, WithoutRoomOrRangeTheThumbStaysAtTheNearEdge)
{
    struct Case {
        const char *what;
        const wchar_t *params;
        const wchar_t *thumbSize;
        float value;
    };
    // Both rows remove one side of the ratio between pixels and units: the first has a range of 0,
    // the second a thumb travel of 160 - 160 = 0 px. A drag must then give the minimum, so 70
    // becomes 0 in the second row.
    const Case cases[] = {
        {"minimum equals maximum", L"VALUE_RANGE=\"50\"", L"X_OFF=\"20\" Y_REL=\"1\"", 50},
        {"thumb as long as the track", L"VALUE_RANGE=\"0 100\" VALUE=\"70\"", L"X_REL=\"1\" Y_REL=\"1\"", 0},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        GUISlider &slider = load<GUISlider>(sliderFile(c.params, c.thumbSize), L"S");
        // Read from the slider and not written as a number, because these rows do not ask for
        // SHOW_BUTTONS.
        const FRect track = slider.getTrack()->getScreenRect();
        EXPECT_EQ(slider.getThumb()->getScreenRect().left, track.left) << c.what;
        drag(track.left + 5, 110, track.left + 60, 110);
        EXPECT_FLOAT_EQ(slider.getValue(), c.value) << c.what;
        EXPECT_EQ(slider.getThumb()->getScreenRect().left, track.left) << c.what;
    }
}

TEST_F(GUISliderTest, PartsComeFromTheNodeOrAreMadeAndDockByDirection)
{
    struct Case {
        const wchar_t *params;
        const wchar_t *left, *right;
    };
    // Alternate mode has to stay the last row, as the check behind the loop uses the slider it
    // leaves loaded.
    const Case cases[] = {
        {L"SHOW_BUTTONS=\"1\"", L"LEFT", L"RIGHT"},
        {L"SHOW_BUTTONS=\"1\" HORIZONTAL=\"0\"", L"TOP", L"BOTTOM"},
        {L"SHOW_BUTTONS=\"1\" ALTERNATE_MODE=\"1\"", L"NULL", L"NULL"},
    };
    for (const Case &c : cases) {
        GUISystem::destroyInstance();
        GUISlider &slider = load<GUISlider>(sliderFile(c.params), L"S");
        EXPECT_EQ(slider.getLeftButton()->getOptions().LAYOUT_PARAM, c.left) << c.params;
        EXPECT_EQ(slider.getRightButton()->getOptions().LAYOUT_PARAM, c.right) << c.params;
        EXPECT_EQ(childNames(slider), L"L R _AUSSEN ") << c.params;
    }
    // Alternate mode fits the track between the buttons by their sizes,
    // along x only (this track has no height of its own).
    GUISlider &alternate = *dynamic_cast<GUISlider *>(gui().findWindow(L"S"));
    // The slider runs from 100 to 300, and 20 px of button at either end leave 120 to 280.
    EXPECT_EQ(alternate.getTrack()->getScreenRect(), FRect(120, 100, 280, 100));

    GUISystem::destroyInstance();
    // This node describes no parts, so the names below are the ones the slider gives itself. Only
    // the label's name is built from the window's own, and without SHOW_BUTTONS there is no button
    // to ask for.
    GUISlider &plain = load<GUISlider>(
        L"<GUI><WINDOW NAME=\"P\" TYPE=\"SLIDER\" USER_ID=\"OWN\"><SLIDER_PARAMS SHOW_LABEL=\"1\"/></WINDOW></GUI>", L"P");
    EXPECT_EQ(plain.getThumb()->getName(), L"_INNEN");
    EXPECT_EQ(plain.getTrack()->getName(), L"_AUSSEN");
    EXPECT_EQ(plain.getLabel()->getName(), L"P_LABEL");
    EXPECT_EQ(plain.getLeftButton(), nullptr);
    EXPECT_EQ(childNames(plain), L"_AUSSEN ");
    EXPECT_EQ(childNames(*plain.getTrack()), L"_INNEN P_LABEL ");
    // The id is passed on to the parts while the slider keeps the one from its node.
    plain.setUserId(L"NEW");
    EXPECT_EQ(plain.getUserId(), L"OWN");
    for (GUIWindow *part : {plain.getThumb(), plain.getTrack(), plain.getLabel()})
        EXPECT_EQ(part->getUserId(), L"NEW");
}

TEST_F(GUISliderTest, TemplatesPassNumbersByTextIdsAndRebuildByOptionsKeepingOtherChildren)
{
    gui().loadGuiFile(parse(LR"(<GUI><VORLAGEN>
      <WINDOW NAME="T" TYPE="SLIDER" IS_VORLAGE_FOR="ALL">
        <SLIDER_PARAMS SHOW_BUTTONS="0" HORIZONTAL="0" VALUE_RANGE="5 7" GRANULARITAET="1"/></WINDOW>
      </VORLAGEN></GUI>)"));
    GUISlider &slider = load<GUISlider>(sliderFile(L"SHOW_BUTTONS=\"1\" VALUE_RANGE=\"0 100\""), L"S");
    auto *extra = new GUIWindow(L"EXTRA");
    // The qualified call goes around the slider's own addChild, which turns foreign children away,
    // as the next line shows.
    slider.GUIWindow::addChild(extra, true, false);
    EXPECT_FALSE(slider.addChild(makeWindow(L"REFUSED").get(), false, true));
    // The order rule is applied in update, so the list is read after one; EXTRA then stands behind
    // the slider's own parts.
    slider.update(0.0);
    EXPECT_EQ(childNames(slider), L"L R _AUSSEN EXTRA ");

    GUIWindow *source = gui().findTemplate(L"T");
    // Switches direction and buttons and leaves the range of 0 to 100 alone. The track is put in
    // again behind EXTRA, and no update has run since to restore the order.
    slider.applyTemplate(source, GUI_TEMPLATE_OPTIONS);
    EXPECT_FLOAT_EQ(slider.getMaximum(), 100.0f) << "OPTIONS alone passes no numbers";
    EXPECT_FALSE(slider.isHorizontal());
    EXPECT_EQ(childNames(slider), L"EXTRA _AUSSEN ") << "the buttons leave, EXTRA stays once";
    EXPECT_EQ(slider.getLeftButton()->getRefCount(), 1) << "held by the slider alone";

    // The same template again with the other bit: now its range of 5 to 7 and its granularity
    // arrive.
    slider.applyTemplate(source, GUI_TEMPLATE_TEXTIDS);
    EXPECT_FLOAT_EQ(slider.getMinimum(), 5.0f);
    EXPECT_FLOAT_EQ(slider.getMaximum(), 7.0f);
    EXPECT_FLOAT_EQ(slider.getGranularity(), 1.0f);
}
