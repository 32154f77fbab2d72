/*
 * Builds splines from XML text and checks the points, flags, names and lengths that result. Most
 * tests go through parse() and splineFrom(), with point() and line() writing the markup, so the
 * expected positions follow from their arguments. A control point starts from the element's
 * default, takes its own keys and is then changed by parameter groups; an average or an ASE file
 * can supply the points instead. Further tests cover the limits on nesting and point count,
 * rebuilding from the kept element, and the reports collected by a DataWarningLog.
 */
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/spline/Spline.h"
#include "engine/core/spline/SplineManager.h"
#include "engine/core/property/XMLNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using Vel3D::Spline;
using Vel3D::SplineControlPoint;
using Vel3D::XMLNode;

namespace {

XMLNode parse(const std::wstring &text)
{
    XMLNode node;
    // An ASSERT would not compile here, since it returns without a value. A broken fixture is
    // therefore reported and the test goes on with the node as it is.
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT)) << "fixture does not parse";
    return node;
}

std::unique_ptr<Spline> splineFrom(const std::wstring &text) { return std::make_unique<Spline>(parse(text)); }

std::wstring point(float x, float y, float z)
{
    // std::to_wstring writes six decimals, so 1 becomes 1.000000 and anything finer is rounded
    // off.
    return L"<CONTROLPOINT><POSITION X=\"" + std::to_wstring(x) + L"\" Y=\"" + std::to_wstring(y) + L"\" Z=\"" +
           std::to_wstring(z) + L"\"/></CONTROLPOINT>";
}

// A spline element of n points along x, moved by z.
std::wstring line(const std::wstring &tag, int n, float z = 0.0f, const std::wstring &attributes = L"")
{
    // The attributes are joined straight to the tag name and so must begin with a space, as in L"
    // LOOP=\"1\"".
    std::wstring text = L"<" + tag + attributes + L">";
    for (int i = 0; i < n; ++i)
        text += point(static_cast<float>(i), 0, z);
    return text + L"</" + tag + L">";
}

void expectVec(const D3DXVECTOR3 &actual, const D3DXVECTOR3 &expected, const std::string &what)
{
    // An absolute tolerance, because many expected components are 0, where a comparison by
    // relative precision leaves almost no room.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

} // namespace

TEST(SplineLoad, ControlPointKeysOverwriteOnlyWhatTheyName)
{
    SplineControlPoint p;
    // These values are set beforehand to show what loading leaves alone: y and z of the position,
    // flag 5 and the function of the fourth group are not named in the element.
    p.position = D3DXVECTOR3(7, 8, 9);
    p.flags.set(5, true);
    p.interpolationFunction[3] = Vel3D::splineInterpolateCatmull;
    p.load(parse(LR"(<CONTROLPOINT>
        <POSITION X="1.5"/>
        <USERDATA Y="-2" Z="x"/>
        <FLAG><SET>"|0|" "|3|" "|35|"</SET><UNSET>"|3|"</UNSET></FLAG>
        <INTERPOL_TYPE TYPE="CATMULL" PARAM="0.5">"|POS|" "|DIR_X|" "|pos|" "|BINORM|"</INTERPOL_TYPE>
        <INTERPOL_TYPE>"|USERDATA_Z|"</INTERPOL_TYPE>
        <INTERPOL_TYPE TYPE="SPLINE" PARAM="2"/>
    </CONTROLPOINT>)"));

    expectVec(p.position, {1.5f, 8, 9}, "position");
    // X is not named and keeps the 1 that a new point starts with.
    expectVec(p.userData, {1, -2, 0}, "user data; unreadable numbers read as 0");
    EXPECT_EQ(p.flags.bits(), (1u << 0) | (1u << 5)) << "35 is bit 3, cleared again by UNSET";

    struct Group {
        Vel3D::SplineInterpolationFunction function;
        std::int32_t type, mask;
        float param;
    };
    // A name without an axis sets three mask bits, POS 0x7 and BINORM 0xE00; one with an axis sets
    // a single bit, DIR_X 0x8 and USERDATA_Z 0x4000. The first group thus comes to 0xE0F, and the
    // lowercase "pos" adds no bit of its own. The second group has neither TYPE nor PARAM and gets
    // linear with 0.
    const Group groups[] = {
        {Vel3D::splineInterpolateCatmull, SplineControlPoint::INTERPOLATION_CATMULL, 0x7 | 0x8 | 0xE00, 0.5f},
        {Vel3D::splineInterpolateLinear, SplineControlPoint::INTERPOLATION_LINEAR, 0x4000, 0.0f},
        {Vel3D::splineInterpolateLinear, 0, 0, 2.0f}, // unknown TYPE: linear, code kept
        {Vel3D::splineInterpolateCatmull, 0, 0, 0.0f}, // no fourth element: kept
    };
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        EXPECT_EQ(p.interpolationFunction[g], groups[g].function) << "group " << g;
        EXPECT_EQ(p.interpolationType[g], groups[g].type) << "group " << g;
        EXPECT_EQ(p.componentMask[g], groups[g].mask) << "group " << g;
        EXPECT_EQ(p.interpolationParam[g], groups[g].param) << "group " << g;
    }

    std::wstring many = L"<CONTROLPOINT>";
    // Twenty groups are offered. Index 14 is the last that may be filled, so the other five have
    // to be ignored.
    for (int i = 0; i < 20; ++i)
        many += L"<INTERPOL_TYPE TYPE=\"NONE\">\"|POS|\"</INTERPOL_TYPE>";
    SplineControlPoint q;
    q.load(parse(many + L"</CONTROLPOINT>"));
    EXPECT_EQ(q.componentMask[14], 0x7) << "fifteen groups at most";
}

TEST(SplineLoad, ElementWithDefaultPointsAndParamGroups)
{
    const auto s = splineFrom(LR"(<SPLINE NAME="Road" LOOP="1" AVERAGE="0">
        <DEFAULT><USERDATA X="4"/></DEFAULT>
        <CONTROLPOINT><POSITION X="0"/></CONTROLPOINT>
        <CONTROLPOINT><POSITION X="1"/><USERDATA X="5"/></CONTROLPOINT>
        <CONTROLPOINT><POSITION X="1" Z="1"/></CONTROLPOINT>
        <PARAM_GROUP CONTROL_POINTS="0 2 9 -1 x"><USERDATA Y="3"/></PARAM_GROUP>
    </SPLINE>)");
    EXPECT_EQ(s->getName(), L"Road");
    EXPECT_TRUE(s->isLooped());
    EXPECT_FALSE(s->getAverageDirections());
    EXPECT_TRUE(s->isReloadable());
    const auto &pts = s->getControlPoints();
    ASSERT_EQ(pts.size(), 3u);
    // User data starts as (1, 1, 1), DEFAULT makes it (4, 1, 1), and the group sets Y on points 0
    // and 2, giving (4, 3, 1). The entries 9 and -1 name no point and change nothing.
    expectVec(pts[0].userData, {4, 3, 1}, "default, then param group (and \"x\" reads as index 0)");
    expectVec(pts[1].userData, {5, 1, 1}, "own key over the default");
    expectVec(pts[2].userData, {4, 3, 1}, "param group");
    // The points (0, 0, 0), (1, 0, 0) and (1, 0, 1) form a triangle. LOOP adds the closing side,
    // so the length is 1 + 1 plus the diagonal back to the start.
    EXPECT_FLOAT_EQ(s->getLength(), 2.0f + std::sqrt(2.0f));
    expectVec(s->getPoint(0.5f).position, {0.5f, 0, 0}, "evaluated");

    const auto unnamed = splineFrom(L"<SPLINE/>");
    // Compared with the spline's own ID, since an unnamed spline takes that number as its name.
    EXPECT_EQ(unnamed->getName(), std::to_wstring(unnamed->getID()));
    EXPECT_TRUE(unnamed->getControlPoints().empty());
}

TEST(SplineLoad, NoneOverThePositionStandsStill)
{
    const auto s = splineFrom(LR"(<SPLINE>
        <CONTROLPOINT><POSITION X="0"/><INTERPOL_TYPE TYPE="NONE">"|POS|"</INTERPOL_TYPE></CONTROLPOINT>
        <CONTROLPOINT><POSITION X="4"/></CONTROLPOINT>
    </SPLINE>)");
    // The whole part of u picks the point and the fraction the way to the next. At 0.99 a linear
    // curve would be at 3.96, so 0 shows that the position holds until the next point is reached.
    for (float u : {0.0f, 0.5f, 0.99f})
        EXPECT_EQ(s->getPoint(u).position.x, 0.0f) << "u " << u;
    // Past the last point the curve goes on by the last step: 4 + 0.5 * (4 - 0) = 6.
    EXPECT_FLOAT_EQ(s->getPoint(1.5f).position.x, 6.0f) << "the next point interpolates again";
}

TEST(SplineLoad, AverageOfTwoSplines)
{
    struct Case {
        const wchar_t *numpts;
        std::size_t count;
    };
    // With lines of 4 and 6 points, 1 takes the larger count, -1 the smaller, and 0 takes the
    // second number. A first number of 5, no NUMPTS at all or a negative second number gives no
    // points.
    const Case cases[] = {{L" NUMPTS=\"1\"", 6}, {L" NUMPTS=\"-1\"", 4}, {L" NUMPTS=\"0 10\"", 10},
                          {L" NUMPTS=\"5\"", 0},  {L"", 0},                 {L" NUMPTS=\"0 -3\"", 0},
                          {L" NUMPTS=\"0 99999999\"", Spline::kMaxPoints - 10}}; // the limit counts the 4 + 6 as well
    for (const Case &c : cases) {
        // The element's own point at (9, 9, 9) appears in none of the counts. Once both splines
        // are present the average stands in for it, even where the result is 0 points.
        const auto s = splineFrom(L"<SPLINE><AVERAGE" + std::wstring(c.numpts) + L">" + line(L"SPLINE1", 4) +
                                  line(L"SPLINE2", 6) + L"</AVERAGE>" + point(9, 9, 9) + L"</SPLINE>");
        EXPECT_EQ(s->getControlPoints().size(), c.count) << "NUMPTS" << testing::PrintToString(std::wstring(c.numpts));
    }

    // Spline 1 along x, spline 2 the same points moved by 2 in z: the average
    // lies halfway, SAVE_DIST keeps half the gap times DIST_SCALE.
    const auto s = splineFrom(
        L"<SPLINE><AVERAGE NUMPTS=\"1\" SAVE_DIST=\"1\" DIST_SCALE=\"3\" TAKE_FIRST_AS_DEFAULT=\"0\">" +
        line(L"SPLINE1", 3) + line(L"SPLINE2", 3, 2.0f, L" LOOP=\"1\"") + L"</AVERAGE></SPLINE>");
    const auto &pts = s->getControlPoints();
    ASSERT_EQ(pts.size(), 3u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // (i, 0, 0) and (i, 0, 2) have the mean (i, 0, 1). Their gap is 2, so the user data holds
        // 1 * 3 = 3.
        expectVec(pts[i].position, {static_cast<float>(i), 0, 1}, "mean position " + std::to_string(i));
        EXPECT_FLOAT_EQ(pts[i].userData.x, 3.0f) << "half distance times scale";
    }
    EXPECT_TRUE(s->isLooped()) << "taken from the second spline";
}

TEST(SplineLoad, IncompleteOrDeeplyNestedAveragesEnd)
{
    const auto half = splineFrom(L"<SPLINE><AVERAGE NUMPTS=\"1\">" + line(L"SPLINE1", 4) + L"</AVERAGE>" +
                                 point(5, 0, 0) + point(6, 0, 0) + L"</SPLINE>");
    ASSERT_EQ(half->getControlPoints().size(), 2u) << "without SPLINE2 the element's own points count";
    EXPECT_EQ(half->getControlPoints()[0].position.x, 5.0f);

    // SPLINE1 holding an average holding a SPLINE1 ... hundreds deep: the
    // levels past the nesting limit count as missing splines, so the three
    // points at the bottom never come up (each level takes the larger count).
    constexpr int kDepth = 200;
    // All levels are opened first, then comes the 3-point line at the bottom, and each closing
    // step adds the SPLINE2 of its level before the end tags. The order matters, as the tags must
    // close from the inside out.
    std::wstring nested;
    for (int i = 0; i < kDepth; ++i)
        nested += L"<SPLINE1><AVERAGE NUMPTS=\"1\">";
    nested += line(L"SPLINE1", 3);
    for (int i = 0; i < kDepth; ++i)
        nested += line(L"SPLINE2", 2) + L"</AVERAGE></SPLINE1>";
    const auto deep = splineFrom(L"<SPLINE><AVERAGE NUMPTS=\"1\">" + nested + line(L"SPLINE2", 2) +
                                 L"</AVERAGE></SPLINE>");
    // Without a nesting limit the larger count would win at each of the levels, and the 3 from the
    // bottom would reach the top.
    EXPECT_EQ(deep->getControlPoints().size(), 2u);
}

// The point limit holds for an element's whole tree: after two nested
// averages of 6000 points, each of two 2-point lines, the outer average gets
// what is left of the limit (reported once), not the whole limit again.
TEST(SplineLoad, ThePointLimitHoldsForTheWholeTree)
{
    const std::wstring nested =
        L"<AVERAGE NUMPTS=\"0 6000\">" + line(L"SPLINE1", 2) + line(L"SPLINE2", 2) + L"</AVERAGE>";
    Vel3D::DataWarningLog log;
    const auto s = splineFrom(L"<SPLINE><AVERAGE NUMPTS=\"0 99999\"><SPLINE1>" + nested + L"</SPLINE1><SPLINE2>" +
                              nested + L"</SPLINE2></AVERAGE></SPLINE>");
    // Each nested average uses 6000 points for its result and 2 + 2 for its lines, so both
    // together take 2 * 6004 = 12008 off the limit before the outer one is worked out. Its request
    // for 99999 is cut to the rest.
    EXPECT_EQ(s->getControlPoints().size(), Spline::kMaxPoints - 2 * (6000 + 4));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].what.find(std::to_wstring(Spline::kMaxPoints)), std::wstring::npos);
}

TEST(SplineLoad, PointsFromAnAseFile)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The ASE paths in the elements are relative, so the folder must be current before any spline
    // is built.
    std::filesystem::current_path(dir.path());
    Vel3D::ArchiveManager::resetInstance();
    dir.write("data/road.ase", "*SHAPEOBJECT {\n*NODE_NAME \"A\"\n*SHAPE_VERTEX_KNOT 0 1.0 2.0 3.0\n}\n"
                               "*SHAPEOBJECT {\n*NODE_NAME \"B\"\n*SHAPE_VERTEX_KNOT 0 10 20 30\n"
                               "*SHAPE_VERTEX_KNOT 1 11 21 31\n}\n");

    const auto s = splineFrom(LR"(<SPLINE CREATE_FROM_ASE="data\road.ase" ASE_FAKTOR="2 2" ASE_DISPLACE="0 0 5"
                                  USE_SHAPE="B"><DEFAULT><USERDATA X="8"/></DEFAULT></SPLINE>)");
    const auto &pts = s->getControlPoints();
    ASSERT_EQ(pts.size(), 2u);
    // The knot 10 20 30 of shape B gives x 10 * 2 = 20, y 20 * 2 = 40 and z 30 * 1 + 5 = 35.
    // Swapping y and z makes it (20, 35, 40).
    expectVec(pts[0].position, {20, 35, 40}, "scaled, third factor kept at 1, displaced");
    EXPECT_EQ(pts[1].userData.x, 8.0f) << "DEFAULT applies to ASE vertices";
    EXPECT_GT(s->getLength(), 0.0f);

    // Existing points are moved by index.
    const auto moved = splineFrom(LR"(<SPLINE CREATE_FROM_ASE="data\road.ase" USE_SHAPE="A">)" + point(0, 0, 0) +
                                  point(5, 5, 5) + L"</SPLINE>");
    // Shape A has one knot, with index 0. It moves the first point, and the count stays at the two
    // that the element lists.
    ASSERT_EQ(moved->getControlPoints().size(), 2u);
    expectVec(moved->getControlPoints()[0].position, {1, 3, 2}, "moved");

    const auto missing = splineFrom(LR"(<SPLINE CREATE_FROM_ASE="data\none.ase">)" + point(1, 1, 1) + L"</SPLINE>");
    EXPECT_EQ(missing->getControlPoints().size(), 1u) << "a missing file is skipped";

    Vel3D::ArchiveManager::resetInstance();
    std::filesystem::current_path(previous);
}

TEST(SplineLoad, ReloadRebuildsFromTheElement)
{
    // sigslot connects only to objects whose class derives from has_slots, and that base drops the
    // connections when the object is destroyed.
    class Counter : public sigslot::has_slots<> {
    public:
        int count = 0;
        void onChanged(Spline *) { ++count; }
    } counter;

    // The parsed node is a temporary that ends with this statement, so the reload below can work
    // only from what the spline has kept itself.
    auto *road = new Spline(parse(L"<SPLINE NAME=\"Road\">" + point(0, 0, 0) + point(2, 0, 0) + L"</SPLINE>"));
    road->signalChanged.connect(&counter, &Counter::onChanged);
    road->getControlPoints().push_back(SplineControlPoint());
    road->getControlPoints()[0].position.y = 7;
    // getControlPoints hands out the list itself, so the two edits above go by without a signal;
    // update sends the one that is counted.
    road->update();
    EXPECT_EQ(counter.count, 1);

    const Spline copy(*road);
    EXPECT_TRUE(copy.isReloadable()) << "a copy keeps its source";

    Vel3D::SplineManager manager;
    manager.addSpline(road);
    // The spline is looked up by its name through the command, and the answer comes back in
    // cmd.result. The test makes no direct call to reload here.
    Vel3D::TypedConsoleCommand cmd(L"SPL_reload Road");
    Vel3D::ConsoleCommandBus::getInstance().run(cmd);
    EXPECT_EQ(cmd.result, L"Spline reloaded!");
    EXPECT_EQ(counter.count, 2) << "users hear of the rebuilt points";
    // The point pushed on above and the height of 7 are both gone, since the list is read anew
    // instead of being merged. The length is worked out again as well.
    ASSERT_EQ(road->getControlPoints().size(), 2u);
    EXPECT_EQ(road->getControlPoints()[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(road->getLength(), 2.0f);

    Spline plain;
    plain.getControlPoints().resize(3);
    // Must leave the three points in place; clearing first and then finding no element would lose
    // them.
    plain.reload();
    EXPECT_EQ(plain.getControlPoints().size(), 3u) << "not read from an element: nothing to rebuild";
}

TEST(SplineLoad, ReportsWhatTheElementDoesNotKnow)
{
    XMLNode element;
    ASSERT_TRUE(Vel3D::parseXMLText(element,
                                    L"<SPLINE NAME=\"S\" LOOPS=\"1\">\n"
                                    L"<CONTROLPOINT><POSITION X=\"1\" W=\"2\"/>\n"
                                    L"<INTERPOL_TYPE TYPE=\"CUBIC\"> \"|POS|\" \"|ROT|\" </INTERPOL_TYPE></CONTROLPOINT>\n"
                                    L"<PARAM_GROUP CONTROL_POINTS=\"0 5\"/>\n"
                                    L"</SPLINE>",
                                    L"road.spl"));
    // Created after the parse and before the spline, so it collects just what the constructor
    // reports.
    Vel3D::DataWarningLog log;
    const Spline spline(element);
    // Reports follow the order of the element, and each carries the line of its own tag and the
    // path down from SPLINE, with the name in brackets. Of the list "0 5" only 5 is reported, as
    // the single point has index 0.
    EXPECT_EQ(log.texts(),
              (std::vector<std::wstring>{
                  L"road.spl:1: SPLINE[S]: unknown attribute LOOPS",
                  L"road.spl:2: SPLINE[S]/CONTROLPOINT/POSITION: unknown attribute W",
                  L"road.spl:3: SPLINE[S]/CONTROLPOINT/INTERPOL_TYPE: TYPE: \"CUBIC\" is no interpolation; read as LINEAR",
                  L"road.spl:3: SPLINE[S]/CONTROLPOINT/INTERPOL_TYPE: \"ROT\" is no component; skipped",
                  L"road.spl:4: SPLINE[S]/PARAM_GROUP: CONTROL_POINTS: no control point 5",
              }));
    // None of the reports costs the element its control point; the unknown parts alone are passed
    // over.
    EXPECT_EQ(spline.getControlPoints().size(), 1u);
}
