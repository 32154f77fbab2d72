// Flight paths read from FLY_SPLINE elements and the process-wide list.
#include "game/presentation/style/FlySpline.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

using Solitaire::FlySpline;

namespace {

// Builds an element from text so that no file is needed. Text that does not parse fails the
// calling test but still returns a node.
Vel3D::XMLNode node(const std::wstring &text)
{
    Vel3D::XMLNode n;
    EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT));
    return n;
}

} // namespace

TEST(FlySpline, SegmentsAndTheirKeys)
{
    // The first segment sets its keys, the second has none and shows the defaults.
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
    // Had the lower-case use_pos matched, the USE_POS bit would be set as well. Its absence also
    // shows that a given PARAMS replaces the default instead of adding to it.
    EXPECT_EQ(s.params, FlySpline::USE_ROT | FlySpline::MULT_SCALE) << "names match exactly; others are ignored";
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_FLOAT_EQ(s.points[0].rotation, 90.0f);
    EXPECT_FLOAT_EQ(s.points[0].scale, 0.0f) << "a missing value is 0";
    EXPECT_FLOAT_EQ(s.points[1].scale, 2.0f);
    const FlySpline::Segment &plain = fly.segments[1];
    // Without PARAMS a segment uses the position, so the default is USE_POS and not an empty mask.
    EXPECT_EQ(plain.params, FlySpline::USE_POS);
    EXPECT_FLOAT_EQ(plain.alongSpeed, 1.0f);
    EXPECT_FALSE(plain.constantEndTime);
    EXPECT_TRUE(plain.points.empty());
}

TEST(FlySpline, TheListAppendsAndFindsTheFirstOfAName)
{
    // The list belongs to the process, so it is emptied first to make the counts below hold
    // whatever ran before.
    FlySpline::resetList();
    const Vel3D::XMLNode root = node(L"<FLY_SPLINES><FLY_SPLINE NAME=\"A\"/><OTHER/><FLY_SPLINE NAME=\"B\"/>"
                                     L"</FLY_SPLINES>");
    FlySpline::loadList(root);
    FlySpline::loadList(root);
    ASSERT_EQ(FlySpline::getList().size(), 4u) << "loading twice gives two entries of each name";
    // After two loads the order is A, B, A, B. The search must give index 1, not the later B at
    // index 3. The OTHER element leaves no entry.
    EXPECT_EQ(FlySpline::find(L"B"), FlySpline::getList()[1]);
    EXPECT_EQ(FlySpline::find(L"C"), nullptr);
    EXPECT_TRUE(FlySpline::find(L"A")->segments.empty()) << "a flight without paths has no segments";
    FlySpline::resetList();
    EXPECT_TRUE(FlySpline::getList().empty());
}

TEST(FlySpline, UnknownKeysAreNamedInTheLog)
{
    Vel3D::DataWarningLog log;
    // Two separate mistakes: SPEED is no key of the flight, and "x" is not a number for
    // ALONG_SPEED. Neither keeps the segment from being built.
    const FlySpline fly(node(L"<FLY_SPLINE NAME=\"F\" SPEED=\"2\"><KARTEN_FLY_SPLINE ALONG_SPEED=\"x\"/></FLY_SPLINE>"));
    EXPECT_EQ(fly.segments.size(), 1u);
    EXPECT_GE(log.warnings().size(), 2u);
}

namespace {

// Builds two paths with unlike times, so a mix-up shows in the sums: the first spreads its starts
// over 2 seconds and flies for 1 / 0.5 = 2, the second spreads them over 1 second and flies for 1.
FlySpline twoPaths(bool modulo, bool constantEnd)
{
    const std::wstring end = constantEnd ? L"1" : L"0";
    return FlySpline(node(L"<FLY_SPLINE USE_MODULO=\"" + std::wstring(modulo ? L"1" : L"0") +
                          L"\"><KARTEN_FLY_SPLINE WAIT_TIMER_MAX=\"2\" ALONG_SPEED=\"0.5\" CONSTANT_END_TIME=\"" + end +
                          L"\"/><KARTEN_FLY_SPLINE WAIT_TIMER_MAX=\"1\" ALONG_SPEED=\"1\" CONSTANT_END_TIME=\"" + end +
                          L"\"/></FLY_SPLINE>"));
}

} // namespace

TEST(FlySpline, PathsPlayOneAfterTheOther)
{
    const FlySpline::FlightPlan plan = twoPaths(false, false).planFlight(52);
    ASSERT_EQ(plan.launches.size(), 52u);
    // The cards are shared out in equal blocks, 26 to each path.
    for (int k = 0; k < 52; ++k)
        EXPECT_EQ(plan.launches[static_cast<std::size_t>(k)].path, k < 26 ? 0 : 1) << "card " << k;
    // A path takes its longest wait plus one flight: 4 seconds for the first and 2 for the second,
    // 6 in all.
    EXPECT_FLOAT_EQ(plan.flightTime, (2.0f + 2.0f) + (1.0f + 1.0f));
    EXPECT_FLOAT_EQ(plan.launches[0].wait, 0.0f);
    // The wait is the card's share of the path's 2 seconds, about 0.075 for the second card. The
    // divisor is half a card more than the 26 on the path.
    EXPECT_FLOAT_EQ(plan.launches[1].wait, 1.0f / 26.5f * 2.0f);
    EXPECT_FLOAT_EQ(plan.launches[26].wait, 4.0f) << "the second path starts when the first has finished";
    ASSERT_EQ(plan.cueTimes.size(), 7u);
    // The seven cues divide the 6 seconds evenly from 0, so the last falls at about 5.14 and not
    // at the end.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(plan.cueTimes[i], static_cast<float>(i) / 7.0f * plan.flightTime);
}

TEST(FlySpline, ModuloAlternatesAndConstantEndLandsTogether)
{
    const FlySpline::FlightPlan modulo = twoPaths(true, false).planFlight(6);
    // With modulo the cards are dealt to the paths in turn: 0, 1, 0, 1.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(modulo.launches[static_cast<std::size_t>(k)].path, k % 2);
    EXPECT_FLOAT_EQ(modulo.launches[0].wait, 0.0f);
    EXPECT_FLOAT_EQ(modulo.launches[1].wait, 0.0f) << "all paths start together";
    EXPECT_FLOAT_EQ(modulo.flightTime, 4.0f / 2.0f);

    const FlySpline::FlightPlan together = twoPaths(false, true).planFlight(4);
    for (const FlySpline::Launch &launch : together.launches) {
        // With a constant end the first path is over after one flight of 2 seconds, without its
        // waiting time on top, so the second starts at 2.
        const float start = launch.path == 0 ? 0.0f : 2.0f;
        // Waiting has to be made up by speed: a card of the first path that waits 0.8 seconds has
        // 1.2 left and flies at 1 / 1.2, about 0.83.
        EXPECT_NEAR(launch.wait - start + 1.0f / launch.speed, launch.path == 0 ? 2.0f : 1.0f, 1e-5)
            << "every card of a path lands when its first does";
    }

    // No paths or no cards gives an empty plan, not a division by zero.
    const FlySpline none(node(L"<FLY_SPLINE/>"));
    EXPECT_TRUE(none.planFlight(52).launches.empty());
    EXPECT_FLOAT_EQ(none.planFlight(52).flightTime, 0.0f);
    EXPECT_TRUE(twoPaths(false, false).planFlight(0).launches.empty());
}

TEST(FlySpline, SpeedsThatWouldNeverArriveAreMended)
{
    const FlySpline fly(node(L"<FLY_SPLINE><KARTEN_FLY_SPLINE ALONG_SPEED=\"0\" WAIT_TIMER_MAX=\"3\" "
                             L"CONSTANT_END_TIME=\"1\"/></FLY_SPLINE>"));
    const FlySpline::FlightPlan plan = fly.planFlight(3);
    EXPECT_FLOAT_EQ(plan.flightTime, 1.0f) << "ALONG_SPEED 0 counts as 1";
    for (const FlySpline::Launch &launch : plan.launches) {
        EXPECT_TRUE(std::isfinite(launch.speed));
        EXPECT_GT(launch.speed, 0.0f);
    }
    // The third card's wait would be 2 / 3.5 of 3 seconds, about 1.71, but the path lands after 1.
    // The time left is negative, so no speed can be worked out from it.
    EXPECT_FLOAT_EQ(plan.launches[2].speed, 1.0f) << "a wait past the arrival keeps the path's speed";
}
