// Flight paths read from FLY_SPLINE elements and the process-wide list.
#include "game/presentation/style/FlySpline.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

using Solitaire::FlySpline;

namespace {

Vel3D::XMLNode node(const std::wstring &text)
{
    Vel3D::XMLNode n;
    EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT));
    return n;
}

} // namespace

TEST(FlySpline, SegmentsAndTheirKeys)
{
    const FlySpline fly(node(
        L"<FLY_SPLINE NAME=\"F\" USE_MODULO=\"1\" START_AT_PARAM_LAST=\"2\">"
        L"<KARTEN_FLY_SPLINE WAIT_TIMER_MAX=\"1.5\" CONSTANT_END_TIME=\"0.5\" ALONG_SPEED=\"0.8\" TO_SPEED=\"3\" "
        L"PARAMS=\"USE_ROT MULT_SCALE use_pos OTHER\"><CONTROL_POINT X=\"0.5\" Y=\"1\" ROT=\"90\"/>"
        L"<CONTROL_POINT SCALE=\"2\"/></KARTEN_FLY_SPLINE><KARTEN_FLY_SPLINE/></FLY_SPLINE>"));
    EXPECT_EQ(fly.getName(), L"F");
    EXPECT_TRUE(fly.useModulo);
    EXPECT_FLOAT_EQ(fly.startAtParamLast, 2.0f);
    ASSERT_EQ(fly.segments.size(), 2u);
    const FlySpline::Segment &s = fly.segments[0];
    EXPECT_FLOAT_EQ(s.waitTimerMax, 1.5f);
    EXPECT_TRUE(s.constantEndTime) << "0.5 counts as set";
    EXPECT_FLOAT_EQ(s.alongSpeed, 0.8f);
    EXPECT_FLOAT_EQ(s.toSpeed, 3.0f);
    EXPECT_EQ(s.params, FlySpline::USE_ROT | FlySpline::MULT_SCALE) << "names match exactly; others are ignored";
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_FLOAT_EQ(s.points[0].rotation, 90.0f);
    EXPECT_FLOAT_EQ(s.points[0].scale, 0.0f) << "a missing value is 0";
    EXPECT_FLOAT_EQ(s.points[1].scale, 2.0f);
    const FlySpline::Segment &plain = fly.segments[1];
    EXPECT_EQ(plain.params, FlySpline::USE_POS);
    EXPECT_FLOAT_EQ(plain.alongSpeed, 1.0f);
    EXPECT_FALSE(plain.constantEndTime);
    EXPECT_TRUE(plain.points.empty());
}

TEST(FlySpline, TheListAppendsAndFindsTheFirstOfAName)
{
    FlySpline::resetList();
    const Vel3D::XMLNode root = node(L"<FLY_SPLINES><FLY_SPLINE NAME=\"A\"/><OTHER/><FLY_SPLINE NAME=\"B\"/>"
                                     L"</FLY_SPLINES>");
    FlySpline::loadList(root);
    FlySpline::loadList(root);
    ASSERT_EQ(FlySpline::getList().size(), 4u) << "loading twice gives two entries of each name";
    EXPECT_EQ(FlySpline::find(L"B"), FlySpline::getList()[1]);
    EXPECT_EQ(FlySpline::find(L"C"), nullptr);
    EXPECT_TRUE(FlySpline::find(L"A")->segments.empty()) << "a flight without paths has no segments";
    FlySpline::resetList();
    EXPECT_TRUE(FlySpline::getList().empty());
}

TEST(FlySpline, UnknownKeysAreNamedInTheLog)
{
    Vel3D::DataWarningLog log;
    const FlySpline fly(node(L"<FLY_SPLINE NAME=\"F\" SPEED=\"2\"><KARTEN_FLY_SPLINE ALONG_SPEED=\"x\"/></FLY_SPLINE>"));
    EXPECT_EQ(fly.segments.size(), 1u);
    EXPECT_GE(log.warnings().size(), 2u);
}
