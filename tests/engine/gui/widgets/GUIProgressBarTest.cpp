// Progress bars: what value changes report and keep, the shown fraction
// with granularity, the fill window per fill type, copies and templates,
// and the fill drawn cut to the shown share.
#include "engine/gui/GUIFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "platform/base/Image.h"
#include "support/RecordingSprite.h"
#include "support/TestSupport.h"

#include <sstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

using BarPtr = std::unique_ptr<GUIProgressBar, Release>;

// A bar of 200 x 20 at (100, 50) read through the window factory.
BarPtr makeBar(const std::wstring &params, const std::wstring &extra = L"", const std::wstring &looks = L"")
{
    // params become attributes of PROGRESSBAR_PARAMS, extra its child elements, and looks further
    // elements of WINDOW_PARAMS such as DRAWOPTIONS.
    GUIWindow *window = GUISystem::getInstance().createGuiWindow(parse(
        L"<WINDOW NAME=\"BAR\" TYPE=\"PROGRESSBAR\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"100\" Y_OFF=\"50\"/>"
        L"<SIZE X_OFF=\"200\" Y_OFF=\"20\"/></GUIRECT>" +
        looks + L"</WINDOW_PARAMS><PROGRESSBAR_PARAMS " + params + L">" + extra + L"</PROGRESSBAR_PARAMS></WINDOW>"));
    auto *bar = dynamic_cast<GUIProgressBar *>(window);
    EXPECT_NE(bar, nullptr) << "the factory makes a progress bar";
    // A bar made this way has no parent to lay it out, so the screen rectangles the tests read
    // depend on this call.
    bar->updateLayout();
    // The pointer takes over the factory's reference and releases it at the end of the scope.
    return BarPtr(bar);
}

// The bar's signals as text: "p<fraction>" and "finished".
struct BarLog : sigslot::has_slots<> {
    std::ostringstream text;
    // Both signals write into one stream, so the log also proves their order.
    void watch(GUIProgressBar &bar)
    {
        bar.signalProgressChanged.connect(this, &BarLog::progress);
        bar.signalFinished.connect(this, &BarLog::finished);
    }
    // Default stream formatting prints 1.0 as "1" and 1.5 as "1.5". The blank after each message
    // is part of the expected strings.
    void progress(GUIProgressBar &, const float &f) { text << "p" << f << ' '; }
    void finished(GUIProgressBar &) { text << "finished "; }
    // Returns what was logged since the last call and empties the stream, so each step is compared
    // with its own messages alone.
    std::string take()
    {
        std::string s = text.str();
        text.str("");
        return s;
    }
};

class GUIProgressBarTest : public GUISystemFixture {};

// Records the texture and texels of every sprite.
struct TexelSprite : graphicstest::RecordingSprite {
    // The source rectangle is stored by value, since the pointer passed to the draw call need not
    // outlive it. A null source is stored as an empty rectangle.
    struct Texels {
        Texture2D *texture;
        RECT source;
        D3DCOLOR color;
    };
    // Position, scaling and rotation arguments are ignored: the tests using this sprite judge
    // which texels are taken and in what colour, not where they land.
    bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *, const D3DXVECTOR2 *,
                       const float *, const D3DXVECTOR2 *, D3DCOLOR color) override
    {
        texels.push_back({texture, source ? *source : RECT(), color});
        return true;
    }
    std::vector<Texels> texels;
};

// Gives a rectangle the same "left,top,right,bottom" form as the expected texts in the test table.
std::string str(const RECT &r)
{
    std::ostringstream out;
    out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return out.str();
}

} // namespace

// Runs sequences of changes on one bar per case and compares, after each step, the messages, the
// kept value and the shown fraction.
TEST_F(GUIProgressBarTest, ValueChangesReportTheFractionAndFinishingThenKeepTheRange)
{
    struct Step {
        char op; // 'v' setValue, 'a' addValue, 'p' setProgress, 'm' setMaxValue
        float arg;
        // The messages carry the fraction before the value is limited: 150 of 100 reports p1.5,
        // while the bar keeps 100 and shows 1.
        const char *log;
        float value, shown;
    };
    struct Case {
        const char *what;
        const wchar_t *params;
        // The steps share one bar, so their order matters: with ONLY_1_FINISH_MSG the drop to 0 is
        // what allows "finished" to be sent again.
        std::vector<Step> steps;
    };
    // Granularity rounds to the nearest step and leaves the value alone: 0.6 / 0.25 = 2.4 gives 2
    // steps, 0.5, and 0.63 / 0.25 = 2.52 gives 3 steps, 0.75. Lowering the maximum to 0.5 under a
    // value of 1 shows 1 / 0.5 = 2. With a maximum of 0 or less the message is 0 or 1, the value
    // is kept at 0, and the bar then shows 1.
    const Case cases[] = {
        {"past the maximum", L"MAX_WERT=\"100\"", {{'v', 150, "p1.5 finished ", 100, 1}}},
        {"below 0", L"MAX_WERT=\"100\"", {{'v', -5, "p-0.05 ", 0, 0}}},
        {"one message per fill",
         L"MAX_WERT=\"10\" ONLY_1_FINISH_MSG=\"1\"",
         {{'v', 10, "p1 finished ", 10, 1},
          {'v', 10, "p1 ", 10, 1},
          {'a', 5, "p1.5 ", 10, 1},
          {'v', 0, "p0 ", 0, 0},
          {'p', 1, "p1 finished ", 10, 1}}},
        {"every full change reports without the switch",
         L"MAX_WERT=\"10\"",
         {{'v', 10, "p1 finished ", 10, 1}, {'a', 0, "p1 finished ", 10, 1}}},
        {"granularity rounds the shown fraction",
         L"GRANULARITAET=\"0.25\"",
         {{'v', 0.6f, "p0.5 ", 0.6f, 0.5f}, {'v', 0.63f, "p0.75 ", 0.63f, 0.75f}}},
        {"a smaller maximum keeps the value and reports nothing",
         L"AKT_WERT=\"1\"",
         {{'m', 0.5f, "", 1, 2}}},
        {"a maximum of 0 shows full or empty",
         L"MAX_WERT=\"0\"",
         {{'v', -1, "p0 ", 0, 1}, {'v', 5, "p1 finished ", 0, 1}, {'a', -3, "p0 ", 0, 1}}},
        {"a negative maximum likewise",
         L"MAX_WERT=\"-2\"",
         {{'v', -3, "p0 ", 0, 1}, {'v', 1, "p1 finished ", 0, 1}}},
    };
    for (const Case &c : cases) {
        BarPtr bar = makeBar(c.params);
        BarLog log;
        log.watch(*bar);
        for (const Step &s : c.steps) {
            switch (s.op) {
            case 'v': bar->setValue(s.arg); break;
            case 'a': bar->addValue(s.arg); break;
            case 'p': bar->setProgress(s.arg); break;
            default: bar->setMaxValue(s.arg); break;
            }
            // take() empties the log, so the messages of this step cannot leak into the next
            // comparison.
            EXPECT_EQ(log.take(), s.log) << c.what << ", " << s.op << " " << s.arg;
            EXPECT_FLOAT_EQ(bar->getValue(), s.value) << c.what << ", " << s.op << " " << s.arg;
            EXPECT_FLOAT_EQ(bar->getProgress(), s.shown) << c.what << ", " << s.op << " " << s.arg;
        }
    }
}

// Checks where the fill window lies for each fill type, and that MODULATE expresses the share as
// alpha instead of size.
TEST_F(GUIProgressBarTest, TheFillWindowFollowsTheShownShareByFillType)
{
    struct Case {
        const wchar_t *type;
        FRect fill;
        double alpha;
    };
    // The bar covers (100, 50) to (300, 70); shown 0.3.
    const Case cases[] = {
        {L"LEFT_RIGHT", FRect(100, 50, 160, 70), 1.0}, {L"RIGHT_LEFT", FRect(240, 50, 300, 70), 1.0},
        {L"TOP_BOTTOM", FRect(100, 50, 300, 56), 1.0}, {L"BOTTOM_TOP", FRect(100, 64, 300, 70), 1.0},
        {L"MODULATE", FRect(100, 50, 300, 70), 0.3},    {L"ANIMATION", FRect(100, 50, 100, 50), 1.0},
        // Not a fill type: the default stays.
        {L"top_bottom", FRect(100, 50, 160, 70), 1.0},
    };
    for (const Case &c : cases) {
        BarPtr bar = makeBar(std::wstring(L"TYP=\"") + c.type + L"\" AKT_WERT=\"0.3\"");
        const FRect r = bar->getFillWindow()->getScreenRect();
        const std::string what(c.type, c.type + std::wcslen(c.type));
        // Compared with a tolerance because 0.3 has no exact binary form.
        EXPECT_NEAR(r.left, c.fill.left, 1e-3) << what;
        EXPECT_NEAR(r.top, c.fill.top, 1e-3) << what;
        EXPECT_NEAR(r.right, c.fill.right, 1e-3) << what;
        EXPECT_NEAR(r.bottom, c.fill.bottom, 1e-3) << what;
        EXPECT_NEAR(bar->getFillWindow()->getDrawOptions().ALPHA, c.alpha, 1e-6) << what;
    }
}

TEST_F(GUIProgressBarTest, AValuePastALoweredMaximumFillsTheWholeBar)
{
    BarPtr bar = makeBar(L"AKT_WERT=\"1\"");
    bar->setMaxValue(0.5f);
    EXPECT_FLOAT_EQ(bar->getProgress(), 2.0f);
    // A share of 2 taken literally would make the fill 400 pixels wide and end at x 500; it stops
    // at the bar's own edge instead.
    EXPECT_EQ(bar->getFillWindow()->getScreenRect(), FRect(100, 50, 300, 70));
}

// The fill window and the label are children the bar manages itself. They take over its user id
// and tooltips, cannot be removed from outside, and are made anew for a copy.
TEST_F(GUIProgressBarTest, PartsStayTheBarsOwnThroughChildChangesCopiesAndTemplates)
{
    GUISystem &gui = GUISystem::getInstance();
    gui.loadGuiFile(parse(LR"(<GUI><VORLAGEN>
      <WINDOW NAME="T" TYPE="PROGRESSBAR" IS_VORLAGE_FOR="OPTIONS">
        <PROGRESSBAR_PARAMS MAX_WERT="50" ONLY_1_FINISH_MSG="1" TYP="RIGHT_LEFT" GRANULARITAET="0.5"/></WINDOW>
      </VORLAGEN>
      <WINDOW NAME="B" TYPE="PROGRESSBAR" VORLAGE_PRE="T OPTIONS" USER_ID="U">
        <WINDOW_PARAMS><TOOLTIP NAME="TIP" TEXT="hello"/></WINDOW_PARAMS>
        <WINDOW NAME="EXTRA"/>
      </WINDOW></GUI>)"));
    auto *bar = dynamic_cast<GUIProgressBar *>(gui.findWindow(L"B"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getMaxValue(), 50.0f) << "the template's OPTIONS pass the numbers";
    EXPECT_TRUE(bar->getOnlyOneFinishMessage());
    EXPECT_EQ(bar->getFillType(), GUIProgressFill::RIGHT_LEFT);

    auto names = [](GUIWindow &w) {
        std::wstring out;
        for (GUIWindow *child : w.getChildList())
            out += child->getName() + L" ";
        return out;
    };
    // Part names derive from the bar's name. The fill comes first and the label last, with
    // children from the file in between.
    EXPECT_EQ(names(*bar), L"B_PROGRESS EXTRA B_LABEL ");
    for (GUIWindow *part : {bar->getFillWindow(), bar->getLabel()}) {
        EXPECT_EQ(part->getUserId(), L"U");
        ASSERT_EQ(part->getTooltips().size(), 1u);
        EXPECT_EQ(part->getTooltips().front(), bar->getTooltips().front()) << "the bar's own entry";
        EXPECT_EQ(part->getOptions().INPUT_IGNORE, GUI_INPUT_IGNORE_SELF);
    }
    WindowPtr stray = makeWindow(L"STRAY");
    // A refused child stays with its caller, so stray still releases it.
    EXPECT_FALSE(bar->addChild(stray.get(), false, true));
    EXPECT_FALSE(bar->removeChild(bar->getLabel()));
    GUIWindow *extra = bar->findChild(L"EXTRA");
    // The extra reference keeps the child alive past its removal. A count of 1 afterwards shows
    // that the bar gave up its own.
    extra->addRef();
    bar->removeAllChildren();
    EXPECT_EQ(names(*bar), L"B_PROGRESS B_LABEL ");
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(extra->getRefCount(), 1);
    extra->release();

    bar->setUserId(L"V");
    EXPECT_EQ(bar->getLabel()->getUserId(), L"V");
    // 30 of 50 is 0.6; with a granularity of 0.5 that is 1.2 steps, rounded to 1, so the bar shows
    // 0.5 while the value stays 30.
    bar->setValue(30.0f);
    BarPtr copy(dynamic_cast<GUIProgressBar *>(bar->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->getOnlyOneFinishMessage()) << "a copy starts with the switch off";
    EXPECT_FLOAT_EQ(copy->getValue(), 30.0f);
    EXPECT_FLOAT_EQ(copy->getProgress(), 0.5f);
    // EXTRA is absent because it was removed from the original above, before the clone was made.
    EXPECT_EQ(names(*copy), L"B_PROGRESS B_LABEL ");
    EXPECT_NE(copy->getFillWindow(), bar->getFillWindow());
    EXPECT_EQ(copy->getFillWindow()->getParent(), copy.get());
    EXPECT_EQ(copy->getLabel()->getUserId(), L"V");
    copy->updateLayout();
    // A right-to-left fill showing half of the bar begins at half of its width.
    EXPECT_NEAR(copy->getFillWindow()->getRect().pos.X_REL, 0.5f, 1e-6) << "right to left, half";
}

TEST_F(GUIProgressBarTest, AFillDrawsTheShownShareOfItsTexelsOrNothingUnderAnAnimation)
{
    testsupport::TempDir dir;
    platform::Image picture;
    picture.width = 64;
    picture.height = 32;
    // One colour is enough, because the checks read the source rectangles handed to the sprite and
    // not any pixels.
    picture.pixels.assign(64 * 32, 0xFF20C040u);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(platform::encodePng(picture, png));
    dir.write("fill.png", std::string(png.begin(), png.end()));
    addSearchFolder(dir.path().wstring());
    const std::wstring textures = L"<TEXTURES_2D_PROGRESS TEX_NORMAL=\"FILL\"><TEXTURE_2D_NODE>"
                                  L"<TEXTUR2D NAME=\"FILL\"><FILE FILENAME=\"fill.png\"/></TEXTUR2D>"
                                  L"</TEXTURE_2D_NODE></TEXTURES_2D_PROGRESS>";
    TexelSprite drawer;
    // The GUI draws through this local sprite from here on, so it has to be unset again before the
    // test ends.
    GUISystem::setSprite(&drawer);

    struct Case {
        const wchar_t *type;
        float value;
        const char *texels; // empty: nothing drawn through the drawer
    };
    // The cut length is a whole number of texels: 0.3 x 64 = 19.2 gives 19, and 0.3 x 32 = 9.6
    // gives 9. From the far side that means starting at 64 - 19 = 45 and 32 - 9 = 23. The MODULATE
    // row's empty text is not compared, since its branch below leaves the loop body first.
    const Case cases[] = {
        {L"LEFT_RIGHT", 0.5f, "0,0,32,32"},  {L"LEFT_RIGHT", 0.3f, "0,0,19,32"},
        {L"RIGHT_LEFT", 0.3f, "45,0,64,32"}, {L"TOP_BOTTOM", 0.3f, "0,0,64,9"},
        {L"BOTTOM_TOP", 0.3f, "0,23,64,32"}, {L"ANIMATION", 0.3f, ""},
        {L"MODULATE", 0.3f, ""},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.type, c.type + std::wcslen(c.type)) + " " + std::to_string(c.value);
        BarPtr bar = makeBar(std::wstring(L"CUT_TEXTURE=\"1\" TYP=\"") + c.type + L"\"", textures,
                             L"<DRAWOPTIONS ALPHA=\"0.5\"/>");
        bar->setValue(c.value);
        // The bar's own drawSelf() handles the fill, so the pass over the children has to skip it
        // or it would be drawn a second time. The label is still drawn as an ordinary child.
        EXPECT_FALSE(bar->acceptsChildDraw(0, bar->getFillWindow())) << what;
        EXPECT_TRUE(bar->acceptsChildDraw(1, bar->getLabel())) << what;
        drawer.texels.clear();
        bar->drawShape();
        EXPECT_TRUE(drawer.texels.empty()) << what << ": the shape pass draws no part";
        bar->drawSelf();
        if (std::wcscmp(c.type, L"MODULATE") == 0) {
            EXPECT_FALSE(drawer.texels.empty()) << what << ": the fill window draws itself, modulated";
            continue;
        }
        if (*c.texels == 0) {
            EXPECT_TRUE(drawer.texels.empty()) << what;
            continue;
        }
        // An assertion rather than an expectation, since the lines below read the first entry.
        ASSERT_EQ(drawer.texels.size(), 1u) << what;
        EXPECT_EQ(drawer.texels[0].texture, bar->getFillWindow()->getDrawOptions().getTexture(GUI_TEX_NORMAL));
        EXPECT_EQ(str(drawer.texels[0].source), c.texels) << what;
        // 0.5 x 0.5 = 0.25 of 255 is 63.75, which comes out as 0x40.
        EXPECT_EQ(drawer.texels[0].color, 0x40FFFFFFu) << what << ": alpha 0.5 of the fill in 0.5 of the bar";
    }
    // Uncut, the fill window draws itself, except under ANIMATION, where the
    // bar's own look is all there is.
    for (const wchar_t *type : {L"LEFT_RIGHT", L"ANIMATION"}) {
        BarPtr bar = makeBar(std::wstring(L"TYP=\"") + type + L"\"", textures);
        bar->setValue(0.3f);
        drawer.texels.clear();
        bar->drawSelf();
        // Both sides are truth values: the record must be empty exactly when the type is
        // ANIMATION.
        EXPECT_EQ(drawer.texels.empty(), std::wcscmp(type, L"ANIMATION") == 0)
            << std::string(type, type + std::wcslen(type));
    }
    BarPtr modulated = makeBar(L"CUT_TEXTURE=\"1\" TYP=\"MODULATE\"", textures, L"<DRAWOPTIONS ALPHA=\"0.5\"/>");
    // At full value the share does not reduce the alpha, so the 0.5 from DRAWOPTIONS is what
    // remains to be seen in the modulate colour.
    modulated->setValue(1.0f);
    modulated->drawSelf();
    EXPECT_FLOAT_EQ(modulated->getFillWindow()->getDrawOptions().MODULATE_COLOR.a, 0.5f)
        << "a modulated cut fill takes the colour and draws itself";
    // Drops the pointer to the local sprite before it is destroyed, so later tests do not draw
    // through it.
    GUISystem::setSprite(nullptr);
    clearSearchFolders();
}
