/*
 * Parses short XML snippets into GUI records and checks what ends up in their fields: rectangles,
 * draw options, switches, animation goals and tooltips. Several tests load a node over a record
 * with known or default values, so a field that the node leaves out must still hold its old value.
 * Table tests run rows of input and expected output through one loop and add the row's name to a
 * failure. The last test feeds faulty nodes to the readers and compares the warnings collected
 * meanwhile.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUIDrawOptions.h"
#include "engine/gui/core/GUILayoutManager.h"
#include "engine/gui/core/GUIOptions.h"
#include "engine/gui/core/GUIRect.h"
#include "engine/gui/core/GUITooltipParam.h"

#include <functional>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// Takes the terms in pairs, x before y: relative, offset, screen. The screen pair defaults to 0,
// so a four-number call has no screen term.
GUICoord coord(float xRel, float yRel, float xOff, float yOff, float xScreen = 0, float yScreen = 0)
{
    GUICoord c;
    c.X_REL = xRel;
    c.Y_REL = yRel;
    c.X_OFF = xOff;
    c.Y_OFF = yOff;
    c.X_REL_SCREEN = xScreen;
    c.Y_REL_SCREEN = yScreen;
    return c;
}

std::string describe(const GUICoord &c)
{
    return "rel " + std::to_string(c.X_REL) + "," + std::to_string(c.Y_REL) + " off " + std::to_string(c.X_OFF) +
           "," + std::to_string(c.Y_OFF) + " screen " + std::to_string(c.X_REL_SCREEN) + "," +
           std::to_string(c.Y_REL_SCREEN);
}

} // namespace

// Whatever corner or centre an entry names, pos is stored as the top-left corner and size as the
// extent. The arithmetic runs separately on the relative, offset and screen terms.
TEST(GUIRect, ReadsGUIRectNodes)
{
    // A rectangle that already has a place and a size of 50 x 30.
    const GUIRect before(coord(0, 0, 5, 6), coord(0, 0, 50, 30));
    struct Case {
        const char *name;
        const wchar_t *node;
        GUICoord pos, size;
        std::int32_t anchor;
    };
    // The first row centres a 200 x 100 size, so the stored offset is minus half of it: -100, -50.
    // Two corners subtract: -10 - 10 = -20, -20 - 20 = -40, and for the screen term 0.5 - 0.25 =
    // 0.25. A lone bottom-right corner steps back by the old size to -50, -30. A centre gives only
    // half the extent and is doubled: (100 - 80) * 2 = 40, (100 - 90) * 2 = 20. POS_BC is centred
    // in x alone: (60 - 10) * 2 = 100, but 70 - 10 = 60.
    const Case cases[] = {
        {"a centred position with a size", L"<GUIRECT><POS_CC X_REL=\"0.5\" Y_REL=\"0.5\"/><SIZE X_OFF=\"200\" Y_OFF=\"100\"/></GUIRECT>",
         coord(0.5f, 0.5f, -100, -50), coord(0, 0, 200, 100), POS_CC},
        {"two corners span the rectangle, term by term",
         L"<GUIRECT><POS_TL X_OFF=\"10\" Y_OFF=\"20\" X_REL_SCREEN=\"0.25\"/>"
         L"<POS_BR X_REL=\"1\" X_OFF=\"-10\" Y_REL=\"1\" Y_OFF=\"-20\" X_REL_SCREEN=\"0.5\"/></GUIRECT>",
         coord(0, 0, 10, 20, 0.25f), coord(1, 1, -20, -40, 0.25f), POS_BR},
        {"a lone bottom-right corner keeps the size", L"<GUIRECT><POS_BR X_REL=\"1\" Y_REL=\"1\"/></GUIRECT>",
         coord(1, 1, -50, -30), coord(0, 0, 50, 30), POS_BR},
        {"a first SIZE child changes only the anchor",
         L"<GUIRECT><SIZE X_OFF=\"99\" Y_OFF=\"99\"/><POS_CC X_REL=\"0.5\"/></GUIRECT>", before.pos, before.size,
         POS_CC},
        {"PARAMS between two positions takes no entry and leaves the anchor to the last position",
         L"<GUIRECT><POS_TL X_OFF=\"10\" Y_OFF=\"10\"/><PARAMS X_REL=\"2\"/><POS_BC X_OFF=\"60\" Y_OFF=\"70\"/></GUIRECT>",
         coord(0, 0, 10, 10), coord(0, 0, 100, 60), POS_BC},
        {"a centre towards a top corner doubles the distance",
         L"<GUIRECT><POS_CC X_OFF=\"100\" Y_OFF=\"100\"/><POS_TL X_OFF=\"80\" Y_OFF=\"90\"/></GUIRECT>",
         coord(0, 0, 80, 90), coord(0, 0, 40, 20), POS_TL},
        {"a third position entry is ignored",
         L"<GUIRECT><POS_TL X_OFF=\"1\"/><SIZE X_OFF=\"2\" Y_OFF=\"3\"/><POS_BR X_OFF=\"500\"/></GUIRECT>",
         coord(0, 0, 1, 0), coord(0, 0, 2, 3), POS_TL},
        {"a ratio reads as the first number divided by the second",
         L"<GUIRECT><POS_TL X_OFF=\"10 4\" Y_REL=\"1 3 99\"/></GUIRECT>", coord(0, 1.0f / 3.0f, 2.5f, 0),
         before.size, POS_TL},
        {"an empty node changes nothing", L"<GUIRECT/>", before.pos, before.size, POS_TL},
    };
    // The anchor comes from the last position entry that counts. A POS_BR after two entries is too
    // late, so POS_TL stays. After a leading SIZE, POS_CC still sets the anchor although its X_REL
    // of 0.5 is dropped.
    for (const Case &c : cases) {
        GUIRect rect = before;
        rect.load(parse(c.node));
        EXPECT_EQ(rect.pos, c.pos) << c.name << ": pos " << describe(rect.pos);
        EXPECT_EQ(rect.size, c.size) << c.name << ": size " << describe(rect.size);
        EXPECT_EQ(rect.anchor, c.anchor) << c.name;
    }
    // The keepAspect fields come from attributes of the node itself, while the PARAMS child fills
    // the separate params coordinate. Terms the child does not name come out as 0.
    GUIRect params;
    params.load(parse(L"<GUIRECT PARAMS_X=\"AS_VERH\" PARAMS_Y=\"as_verh\"><PARAMS X_REL=\"2\" Y_OFF=\"7\"/></GUIRECT>"));
    EXPECT_EQ(params.keepAspectX, 1);
    EXPECT_EQ(params.keepAspectY, 0) << "the word is compared exactly";
    EXPECT_EQ(params.params, coord(2, 0, 0, 7));
    EXPECT_EQ(params.anchor, POS_TL) << "PARAMS alone keeps the anchor";
}

TEST(GUIDrawOptions, ReadsValuesColoursAndDrawTypes)
{
    GUIDrawOptions options;
    options.load(parse(L"<DRAWOPTIONS ALPHA=\"0.5\" MODULATE_COLOR=\"80FF0000\" EBENE=\"-2\" ACTIVE_BLEND=\"0.25\" "
                       L"CROSSBLEND=\"1\" DRAW_USE_FRECT=\"0\">"
                       L"<DRAW_TYPE X=\"SDP_CLAMP ALIGN_BACK\" Y=\"REPEAT\"/><BACK_DRAW_TYPE Y=\"NO_SUCH\"/>"
                       L"<DRAW_TYPE X=\"SCALE\"/></DRAWOPTIONS>"));
    EXPECT_DOUBLE_EQ(options.ALPHA, 0.5);
    // The colour is eight hex digits with alpha first: alpha 80, red FF, green 00, blue 00. Hex 80
    // is 128, so alpha is 128 / 255, about 0.502 and not one half.
    EXPECT_FLOAT_EQ(options.MODULATE_COLOR.r, 1.0f);
    EXPECT_FLOAT_EQ(options.MODULATE_COLOR.g, 0.0f);
    EXPECT_FLOAT_EQ(options.MODULATE_COLOR.b, 0.0f);
    EXPECT_FLOAT_EQ(options.MODULATE_COLOR.a, 128.0f / 255.0f);
    EXPECT_EQ(options.EBENE, -2);
    EXPECT_DOUBLE_EQ(options.ACTIVE_BLEND, 0.25);
    EXPECT_DOUBLE_EQ(options.INACTIVE_BLEND, 0.0) << "absent keys keep their defaults";
    EXPECT_TRUE(options.CROSSBLEND);
    EXPECT_FALSE(options.DRAW_USE_FRECT);
    EXPECT_EQ(options.drawTypeX, 32u + 16u) << "names ORed; only the first DRAW_TYPE child counts";
    EXPECT_EQ(options.drawTypeY, 2u);
    EXPECT_EQ(options.backDrawTypeX, 4u) << "an attribute that is absent keeps the field";
    EXPECT_EQ(options.backDrawTypeY, 0u) << "an unknown name gives 0 and replaces the field";
    // No child of the node addresses these two groups, so 4 and 1 are the defaults of a new
    // GUIDrawOptions and must change along with them.
    EXPECT_EQ(options.foreDrawTypeX, 4u);
    EXPECT_EQ(options.shapeDrawTypeY, 1u);
}

TEST(GUIOptions, ReadsSwitchesEachByItsOwnKey)
{
    GUIOptions options;
    options.load(parse(L"<OPTIONS CAN_BRING_PARENT_TO_FRONT=\"1\" TEXTURE_CHECK_VALUE=\"300\" INPUT_IGNORE=\"3\" "
                       L"VISIBLE=\"0\" LAYOUT_PARAM=\"TOP\" LAYOUTMANAGER=\"DEFAULT_USEOFFEST\"/>"));
    EXPECT_TRUE(options.CAN_BRING_PARENT_TO_FRONT);
    EXPECT_TRUE(options.CAN_BRING_TO_FRONT) << "the similar key keeps its value";
    // 300 - 256 = 44, so the value wraps instead of stopping at 255.
    EXPECT_EQ(options.TEXTURE_CHECK_VALUE, 300 & 0xFF) << "kept in 8 bits";
    EXPECT_EQ(options.INPUT_IGNORE, 3);
    EXPECT_FALSE(options.VISIBLE);
    EXPECT_TRUE(options.ENABLED);
    EXPECT_EQ(options.LAYOUT_PARAM, L"TOP");
    EXPECT_NE(dynamic_cast<GUILayoutFILL_WOffset *>(options.getLayoutManager()), nullptr);

    // The flags say which cast must succeed. No row sets both, as neither manager class derives
    // from the other; casting a null manager gives null as well.
    struct Case {
        const wchar_t *name;
        bool fill, withOffset;
    };
    // Case and spelling must match exactly: DEFAULT_USEOFFEST selects a manager, DEFAULT_USEOFFSET
    // does not. The row order matters because one options object runs through all rows: the
    // lower-case name follows a row that installed a manager, so it also shows that an unknown
    // name removes the previous one.
    const Case managers[] = {
        {L"DEFAULT", true, false}, {L"DEFAULT_USEOFFEST", false, true}, {L"default", false, false},
        {L"DEFAULT_USEOFFSET", false, false}, {L"NULL", false, false},
    };
    for (const Case &c : managers) {
        options.setLayoutManager(c.name);
        EXPECT_EQ(dynamic_cast<GUILayoutFILL *>(options.getLayoutManager()) != nullptr, c.fill)
            << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(dynamic_cast<GUILayoutFILL_WOffset *>(options.getLayoutManager()) != nullptr, c.withOffset)
            << testing::PrintToString(std::wstring(c.name));
    }
}

// Copy construction and assignment must both give the target a manager of the same class at
// another address, since either object may be destroyed first.
TEST(GUIOptions, CopiesGetLayoutManagersOfTheirOwn)
{
    auto original = std::make_unique<GUIOptions>();
    original->setLayoutManager(L"DEFAULT");
    GUIOptions copy(*original);
    GUIOptions assigned;
    assigned = *original;
    ASSERT_NE(dynamic_cast<GUILayoutFILL *>(copy.getLayoutManager()), nullptr);
    EXPECT_NE(copy.getLayoutManager(), original->getLayoutManager());
    EXPECT_NE(assigned.getLayoutManager(), original->getLayoutManager());
    original.reset();
    // The cast reads the manager object itself, so it would touch freed memory if the copy still
    // pointed at the original's manager.
    ASSERT_NE(dynamic_cast<GUILayoutFILL *>(copy.getLayoutManager()), nullptr) << "survives the other's deletion";
    ASSERT_NE(dynamic_cast<GUILayoutFILL *>(assigned.getLayoutManager()), nullptr);

    GUIOptions withOffset;
    withOffset.setLayoutManager(L"DEFAULT_USEOFFEST");
    // The target already holds a GUILayoutFILL here, so the assignment has to replace a manager,
    // not just fill an empty slot.
    assigned = withOffset;
    EXPECT_NE(dynamic_cast<GUILayoutFILL_WOffset *>(assigned.getLayoutManager()), nullptr)
        << "the kind is kept, not merely a filling manager";
    assigned = GUIOptions();
    EXPECT_EQ(assigned.getLayoutManager(), nullptr);
}

// The goal starts from the base records passed in, and the node's children then overwrite parts of
// them. A null pointer is accepted for a record without a base.
TEST(GUIAnimationsGoal, ReadsSwitchesWordsAndRecordsOnTopOfGivenOnes)
{
    GUIRect rect(coord(0, 0, 5, 5), coord(0, 0, 40, 40));
    GUIOptions options;
    // The node has no child for the options, so the goal can only get this value from the object
    // passed in.
    options.MOUSE_MOVE = true;
    const GUIAnimationsGoal goal(
        parse(L"<ANIMATION_GOAL NAME=\"AN\" SPEED=\"2.5\" INTERPOLATE_GUIRECTS=\"0\" "
              L"INTERPOLATE_GUIRECT_MODE=\"ALL NONE SIZE\" INTERPOLATE_TEXTURES=\"START_GOAL STRANGE STATIC_GOAL\" "
              L"UEBERSCHWING_PERC=\"20\" UEBERSCHWING_TIME=\"0.5\">"
              L"<GUIRECT><POS_TL X_OFF=\"9\"/></GUIRECT><DRAWOPTIONS ALPHA=\"0.25\"/></ANIMATION_GOAL>"),
        &rect, nullptr, &options);
    EXPECT_EQ(goal.NAME, L"AN");
    EXPECT_DOUBLE_EQ(goal.SPEED, 2.5);
    EXPECT_FALSE(goal.INTERPOLATE_GUIRECTS);
    EXPECT_TRUE(goal.INTERPOLATE_DRAWOPTIONS);
    // Words take effect from left to right: ALL sets the full mask 7, NONE clears it, and SIZE
    // then sets its own bit, which alone remains.
    EXPECT_EQ(goal.INTERPOLATE_GUIRECT_MODE, GUI_GOAL_RECT_SIZE);
    // Words fill the two slots by position. STRANGE still uses up the second slot, so STATIC_GOAL
    // is third and does not move up.
    EXPECT_EQ(goal.INTERPOLATE_TEXTURES[0], GUI_TEXBLEND_START_GOAL);
    EXPECT_EQ(goal.INTERPOLATE_TEXTURES[1], GUI_TEXBLEND_STATIC) << "an unknown word leaves its mode; a third word counts not";
    EXPECT_FLOAT_EQ(goal.UEBERSCHWING_PERC, 20.0f);
    EXPECT_FLOAT_EQ(goal.UEBERSCHWING_TIME, 0.5f);
    EXPECT_EQ(goal.rect.pos.X_OFF, 9.0f) << "the GUIRECT child is read on top of the given rectangle";
    EXPECT_EQ(goal.rect.size, rect.size);
    EXPECT_TRUE(goal.options.MOUSE_MOVE);
    EXPECT_DOUBLE_EQ(goal.drawOptions.ALPHA, 0.25);

    const struct {
        const wchar_t *words;
        std::int32_t mask;
    } modes[] = {{L"POS", 1}, {L"POS PARAM", 5}, {L"ALL", 7}, {L"SIZE NONE", 0}, {L"pos", 0}, {L"", 0}};
    for (const auto &m : modes) {
        const GUIAnimationsGoal g(parse(std::wstring(L"<G INTERPOLATE_GUIRECT_MODE=\"") + m.words + L"\"/>"));
        EXPECT_EQ(g.INTERPOLATE_GUIRECT_MODE, m.mask) << testing::PrintToString(std::wstring(m.words));
    }
    // With no node to read, the mode is -1, distinct from the 0 that NONE leaves behind.
    const GUIAnimationsGoal plain;
    EXPECT_EQ(plain.INTERPOLATE_GUIRECT_MODE, -1);
    EXPECT_EQ(plain.UEBERSCHWING_PERC, 0.0f);
    EXPECT_EQ(plain.rect, GUIRect());
}

// The text comes either from an id or from a literal string, and usesTextId tells which. The id is
// kept even when the literal wins, so both can be present.
TEST(GUITooltipParam, ReadsTextSourceAndComparesEntries)
{
    GUITooltipParam both(parse(L"<TOOLTIP NAME=\"T\" TEXT_ID=\"TT_UNDO\" TEXT=\"literal\" TOOLTIP_ID=\"7\" "
                               L"ENABLED=\"0\" TIMER=\"1.5\"/>"));
    EXPECT_EQ(both.getName(), L"T");
    EXPECT_FALSE(both.usesTextId()) << "a node with both shows the literal text";
    EXPECT_EQ(both.getTextId(), L"TT_UNDO");
    EXPECT_EQ(both.getTooltipId(), 7);
    EXPECT_FALSE(both.isEnabled());
    EXPECT_DOUBLE_EQ(both.getTimer(), 1.5);
    std::wstring text;
    EXPECT_EQ(both.getText(text), L"literal");
    const GUITooltipParam defaults(parse(L"<TOOLTIP/>"));
    EXPECT_TRUE(defaults.usesTextId());
    EXPECT_DOUBLE_EQ(defaults.getTimer(), -1.0);

    struct Case {
        const char *name;
        const wchar_t *a, *b;
        bool same;
    };
    // Entries match when the tooltip id, the kind of source and the value in use agree; the name
    // plays no part. In the fourth row both carry X, but one as an id and one as a literal, so
    // they differ. In the fifth the ids X and Y are out of use and the equal literal decides.
    const Case cases[] = {
        {"same id and text id", L"<T TOOLTIP_ID=\"1\" TEXT_ID=\"X\"/>", L"<T NAME=\"other\" TOOLTIP_ID=\"1\" TEXT_ID=\"X\"/>", true},
        {"other text id", L"<T TOOLTIP_ID=\"1\" TEXT_ID=\"X\"/>", L"<T TOOLTIP_ID=\"1\" TEXT_ID=\"Y\"/>", false},
        {"other tooltip id", L"<T TOOLTIP_ID=\"1\" TEXT_ID=\"X\"/>", L"<T TOOLTIP_ID=\"2\" TEXT_ID=\"X\"/>", false},
        {"text id against literal text", L"<T TEXT_ID=\"X\"/>", L"<T TEXT=\"X\"/>", false},
        {"same literal text, text ids unused", L"<T TEXT_ID=\"X\" TEXT=\"a\"/>", L"<T TEXT_ID=\"Y\" TEXT=\"a\"/>", true},
        {"other literal text", L"<T TEXT=\"a\"/>", L"<T TEXT=\"b\"/>", false},
    };
    for (const Case &c : cases) {
        const GUITooltipParam a(parse(c.a));
        const GUITooltipParam b(parse(c.b));
        EXPECT_EQ(a.isSameAs(b), c.same) << c.name;
        EXPECT_EQ(b.isSameAs(a), c.same) << c.name;
    }
}

// Receivers of signalGetText get the owning window and may change the string before getText
// returns it. Copying carries the owner over but not the connections.
TEST_F(GUITest, TooltipTextReachesItsReceiversOnlyWithAnOwnerAndCopiesStartWithout)
{
    WindowPtr window = makeWindow(L"W");
    auto *entry = new GUITooltipParam(parse(L"<TOOLTIP NAME=\"TIP\" TEXT=\"Zug\"/>"));
    window->addTooltip(entry);
    Listener listener;
    // Remembers the window it was called for and appends to the string passed by reference, so the
    // change reaches the caller.
    struct Filler : sigslot::has_slots<> {
        GUIWindow *seen = nullptr;
        void fill(GUIWindow *w, GUITooltipParam *, std::wstring &text)
        {
            seen = w;
            text += L" 12";
        }
    } filler;
    entry->signalGetText.connect(&filler, &Filler::fill);
    std::wstring text;
    EXPECT_EQ(window->findTooltip(L"TIP")->getText(text), L"Zug 12");
    EXPECT_EQ(filler.seen, window.get());

    GUITooltipParam copy(*entry);
    filler.seen = nullptr;
    EXPECT_EQ(copy.getText(text), L"Zug") << "a copy's signal has no receivers";
    EXPECT_EQ(copy.getOwner(), window.get());
    EXPECT_NE(copy.getID(), entry->getID());
    copy.setText(L"Neu");
    EXPECT_FALSE(copy.usesTextId());
}

// Warnings are compared in number and order, so a row fails on an extra warning as well as on a
// missing one.
TEST_F(GUITest, ReadersReportWhatTheyDoNotUnderstandAndKeepGoing)
{
    struct Case {
        const char *name;
        std::function<void()> read;
        std::vector<std::wstring> expected; // parts of each warning, in order
    };
    // These helpers return closures, so parsing waits until a log exists to collect the warnings.
    // Only the pointer is captured, which stays valid because the rows pass string literals.
    const auto rect = [](const wchar_t *text) { return [text] { GUIRect r; r.load(parse(text)); }; };
    const auto options = [](const wchar_t *text) { return [text] { GUIOptions o; o.load(parse(text)); }; };
    const auto draw = [](const wchar_t *text) { return [text] { GUIDrawOptions d; d.load(parse(text)); }; };
    const auto goal = [](const wchar_t *text) { return [text] { GUIAnimationsGoal g(parse(text)); }; };
    const auto drawer = [](const wchar_t *text) { return [text] { createWindowDrawer(parse(text)); }; };
    const auto mover = [](const wchar_t *text) { return [text] { createWindowMover(parse(text)); }; };
    // An empty list demands silence. In the second row POS_XX is reported but still takes an
    // entry, which makes POS_BR the third. A key that belongs to another drawer kind counts as
    // unknown: COLOR_MIN is accepted for COLOR but not for ROTATION.
    const Case cases[] = {
        {"a well-formed rectangle says nothing",
         rect(L"<GUIRECT PARAMS_X=\"AS_VERH\"><POS_CC X_REL=\"1 2\"/><SIZE X_OFF=\"5\"/><PARAMS X_REL=\"2\"/></GUIRECT>"),
         {}},
        {"an unknown position name and a third entry",
         rect(L"<GUIRECT PARAMS_Z=\"1\"><POS_XX/><POS_TL/><POS_BR/></GUIRECT>"),
         {L"unknown attribute PARAMS_Z", L"not an anchor name", L"ignored"}},
        {"a coordinate with a unit and an unknown key", rect(L"<GUIRECT><POS_TL X_OFF=\"5px\" XOFF=\"1\"/></GUIRECT>"),
         {L"unknown attribute XOFF", L"\"5px\""}},
        {"an unknown layout manager", options(L"<OPTIONS LAYOUTMANAGER=\"FILL\" VISIBILE=\"0\"/>"),
         {L"unknown attribute VISIBILE", L"LAYOUTMANAGER \"FILL\""}},
        {"NULL names no manager on purpose", options(L"<OPTIONS LAYOUTMANAGER=\"NULL\"/>"), {}},
        {"a draw type and a colour it cannot read",
         draw(L"<DRAWOPTIONS MODULATE_COLOR=\"red\"><DRAW_TYPE X=\"SCALE STRECH\"/></DRAWOPTIONS>"),
         {L"MODULATE_COLOR", L"STRECH"}},
        {"goal words outside their lists",
         goal(L"<ANIMATION_GOAL INTERPOLATE_GUIRECT_MODE=\"POSITION\" INTERPOLATE_TEXTURES=\"GOAL\"/>"),
         {L"POSITION", L"GOAL"}},
        {"a drawer kind's keys on another kind", drawer(L"<DRAWER TYPE=\"ROTATION\" COLOR_MIN=\"FF000000\"/>"),
         {L"unknown attribute COLOR_MIN"}},
        {"an unknown drawer kind", drawer(L"<DRAWER TYPE=\"WOBBLE\" COLOR_MAX=\"1\"/>"),
         {L"WOBBLE", L"unknown attribute COLOR_MAX"}},
        {"a colour range with a word that is no colour", drawer(L"<DRAWER TYPE=\"COLOR\" COLOR_MIN=\"FF000000 pink\"/>"),
         {L"\"pink\""}},
        {"a mover key misspelt", mover(L"<GUI_MOVER WINKEL=\"3\" DISTANCE=\"4 5\"/>"), {L"unknown attribute WINKEL"}},
    };
    for (const Case &c : cases) {
        DataWarningLog log;
        c.read();
        const std::vector<std::wstring> texts = log.texts();
        // ASSERT, because the loop below indexes c.expected by the positions of texts and would
        // run past its end if there were more warnings than expected.
        ASSERT_EQ(texts.size(), c.expected.size()) << c.name << ": " << testing::PrintToString(texts);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_NE(texts[i].find(c.expected[i]), std::wstring::npos) << c.name << ": " << testing::PrintToString(texts[i]);
    }
}
