/*
 * Exercises Spline on small point sets whose lengths, frames and interpolated points can be worked
 * out by hand. Control points are edited directly, and update() then brings the length, directions
 * and frames in line with them before the queries run. Parameters count points, so 1.5 is halfway
 * from point 1 to point 2, while distances run along the segments. Interpolation functions and
 * masks take effect in getPoint without another update. The distance lookup is also compared with
 * walkedParam, a plain walk over the segments.
 */
#include "engine/core/spline/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

using Vel3D::Spline;
using Vel3D::SplineControlPoint;

namespace {

// Both flags are set before update(), which uses them when it derives the directions and the
// extension points. The spline is returned by value, so the derived data has to survive a copy or
// move.
Spline makeSpline(std::initializer_list<D3DXVECTOR3> positions, bool looped = false, bool average = true)
{
    Spline s;
    s.setLooped(looped);
    s.setAverageDirections(average);
    for (const D3DXVECTOR3 &p : positions) {
        SplineControlPoint cp;
        cp.position = p;
        s.getControlPoints().push_back(cp);
    }
    s.update();
    return s;
}

// The tolerance is absolute and applies to each axis. A NaN in the actual value fails as well,
// since no comparison with NaN holds.
void expectNearPoint(const D3DXVECTOR3 &actual, const D3DXVECTOR3 &expected, const std::string &what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

bool finite(const SplineControlPoint &p)
{
    for (int c = 0; c < SplineControlPoint::kComponents; ++c)
        if (!std::isfinite(p.component(c)))
            return false;
    return true;
}

// Counts emissions of signalChanged. As a has_slots object it disconnects itself when destroyed,
// so a counter declared after its spline leaves no dangling connection behind.
class ChangeCounter : public sigslot::has_slots<> {
public:
    int count = 0;
    void onChanged(Spline *) { ++count; }
};

const float kSqrt2 = std::sqrt(2.0f);

} // namespace

TEST(Spline, OpenSplineOfThreePoints)
{
    // Two segments of length 1, so parameter and distance agree between 0 and 2. At 2.5 the point
    // lies halfway from (1, 0, 1) to the extrapolated (1, 0, 2).
    const Spline s = makeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    EXPECT_FLOAT_EQ(s.getLength(), 2.0f);
    expectNearPoint(s.getPoint(0.5f).position, {0.5f, 0, 0}, "getPoint(0.5)");
    expectNearPoint(s.getPoint(1.5f).position, {1, 0, 0.5f}, "getPoint(1.5)");
    expectNearPoint(s.getPoint(2.5f).position, {1, 0, 1.5f}, "getPoint(2.5) reaches the extrapolated suffix");
    expectNearPoint(s.getPoint(-0.5f).position, {-0.5f, 0, 0}, "(-1, 0) uses point 0 with a negative fraction");
    EXPECT_FLOAT_EQ(s.getDistanceAtParam(1.5f), 1.5f);
    EXPECT_FLOAT_EQ(s.getDistanceAtParam(0.25f), 0.25f);
    // Parameters beyond the last point are clamped: 7 gives the full length, 2.
    EXPECT_FLOAT_EQ(s.getDistanceAtParam(7.0f), 2.0f);

    struct Case {
        float distance, param;
    };
    // On an open spline distances are clamped to 0 and the length before the lookup: 5 ends at
    // parameter 2, the last point, and -1 at 0.
    const Case cases[] = {{1.5f, 1.5f}, {5.0f, 2.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(s.getParamAtDistance(c.distance), c.param) << "distance " << c.distance;
}

TEST(Spline, LoopedSplineWrapsDistances)
{
    const Spline s = makeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true);
    // Two sides of length 1 plus the closing segment from (1, 0, 1) back to the origin, which is
    // the root of 2 long.
    const float length = 2.0f + kSqrt2;
    EXPECT_FLOAT_EQ(s.getLength(), length);
    struct Case {
        const char *name;
        float distance, param;
    };
    // Whole multiples of the length map to 3, the end of the loop, and not to 0. A negative
    // distance runs backwards: 0.5 - length is the same place as 0.5. The parameter -1 marks the
    // case where the float is too coarse to predict a place, so only the range 0 to 3 is checked.
    const Case cases[] = {
        {"one lap on", length + 0.5f, 0.5f},
        {"two laps on", 2 * length + 0.5f, 0.5f},
        {"the whole loop", length, 3.0f},
        {"two whole loops", 2 * length, 3.0f},
        {"one lap back", 0.5f - length, 0.5f},
        {"on the closing segment", 2.0f + kSqrt2 / 2, 2.5f},
        {"far away", 1e30f, -1.0f},
    };
    for (const Case &c : cases) {
        const float p = s.getParamAtDistance(c.distance);
        if (c.param < 0)
            EXPECT_TRUE(p >= 0.0f && p <= 3.0f) << c.name << " ends, within the loop: " << p;
        else
            EXPECT_NEAR(p, c.param, 1e-4f) << c.name;
    }
    // The loop's extension points are copies of its own points.
    expectNearPoint(s.getExtendedPoint(-1)->position, {1, 0, 1}, "prefix");
    expectNearPoint(s.getExtendedPoint(3)->position, {0, 0, 0}, "suffix");
    expectNearPoint(s.getPoint(2.5f).position, {0.5f, 0, 0.5f}, "closing segment");
}

// The parameter of a distance as a walk over the segments finds it: the
// spline's table of segment ends must give the same float, bit for bit.
float walkedParam(const Spline &s, float distance)
{
    const auto &p = s.getControlPoints();
    const std::size_t n = p.size();
    const float length = s.getLength();
    // NaN is the one value unequal to itself; it is treated as distance 0.
    float d = distance == distance ? distance : 0.0f;
    if (s.isLooped()) {
        // Without a positive, finite length there is nothing to wrap by: fmod with a divisor of 0
        // gives NaN.
        if (!(length > 0.0f) || !std::isfinite(length))
            return 0.0f;
        // A distance equal to the length is left alone, so it stays at the end of the loop.
        if (d < 0.0f || d > length) {
            // fmod keeps the sign of its first argument, so a negative remainder is lifted by one
            // length. A remainder of 0 from a positive distance means whole laps, and it becomes
            // the end: 2 * length turns into length, parameter n.
            d = std::fmod(d, length);
            if (d < 0.0f)
                d += length;
            else if (d == 0.0f && distance > 0.0f)
                d = length;
        }
    } else {
        d = d < 0.0f ? 0.0f : d > length ? length : d;
    }
    // A loop has one more segment than an open spline, from the last point to point 0, which p[i %
    // n] reaches. The test for 0 keeps the unsigned n - 1 from wrapping round.
    const std::size_t segments = s.isLooped() ? n : (n == 0 ? 0 : n - 1);
    float sum = 0.0f;
    for (std::size_t i = 1; i <= segments && n >= 2; ++i) {
        const D3DXVECTOR3 step = p[i % n].position - p[i - 1].position;
        const float segment = D3DXVec3Length(&step);
        // With <= a distance exactly on a joint belongs to the earlier segment: for a first
        // segment of length 1, distance 1 gives 0 + 1/1 = 1. A segment of length 0 yields fraction
        // 0 instead of 0/0.
        if (d <= sum + segment)
            return static_cast<float>(i - 1) + (segment > 0.0f ? (d - sum) / segment : 0.0f);
        // Summing in float, segment by segment from the start, matters for the bitwise comparison:
        // another order or precision could round differently.
        sum += segment;
    }
    // Reached when no segment took the distance, for instance because rounding left the sum just
    // below it; the answer is then the last parameter.
    return s.isLooped() ? static_cast<float>(n) : n < 2 ? 0.0f : static_cast<float>(n - 1);
}

TEST(Spline, DistanceLookupMatchesAWalkOverTheSegments)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        Spline spline;
    };
    // Built by hand because makeSpline takes only a fixed list. The 65 points give 64 segments of
    // uneven length.
    Spline wave;
    for (int i = 0; i <= 64; ++i) {
        SplineControlPoint cp;
        cp.position = D3DXVECTOR3(static_cast<float>(i) * 3.7f, std::sin(static_cast<float>(i) * 0.7f) * 40.0f, 0);
        wave.getControlPoints().push_back(cp);
    }
    // Must run before the spline is copied into the cases, which are queried without an update of
    // their own.
    wave.update();
    // The odd cases strain a table of segment ends: segments of length 0 repeat an end, and a
    // point at infinity makes later sums infinite or NaN. The huge coordinates do the same by
    // overflow, as 3e38 - (-3e38) does not fit a float.
    const Case cases[] = {
        {"a wave of 64 segments", wave},
        {"looped", makeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 3, 1}}, true)},
        {"segments of length 0", makeSpline({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 5, 0}})},
        {"a point at infinity", makeSpline({{0, 0, 0}, {1, 0, 0}, {inf, 0, 0}, {3, 0, 0}, {4, 0, 0}})},
        {"a looped point at infinity", makeSpline({{0, 0, 0}, {1, 0, 0}, {1, inf, 0}, {0, 1, 0}}, true)},
        {"huge coordinates", makeSpline({{-3e38f, 0, 0}, {3e38f, 0, 0}, {3e38f, 3e38f, 0}})},
    };
    for (const Case &c : cases) {
        const Spline &s = c.spline;
        std::vector<float> distances = {-1.0f, 0.0f, 1e-7f, std::nanf(""), inf, -inf, s.getLength(),
                                        s.getLength() * 2.0f, 1e30f};
        // Dividing by 397 while counting to 400 lets the last samples run slightly past the
        // length, so clamping and wrapping are covered too.
        for (int i = 0; i <= 400; ++i)
            distances.push_back(s.getLength() * static_cast<float>(i) / 397.0f);
        // Exactly at the end of each segment and just before and after it.
        float sum = 0.0f;
        const auto &p = s.getControlPoints();
        for (std::size_t i = 1; i < p.size(); ++i) {
            const D3DXVECTOR3 step = p[i].position - p[i - 1].position;
            sum += D3DXVec3Length(&step);
            // nextafter gives the neighbouring floats, where a lookup that treats the joint
            // differently from the walk would pick the other segment.
            distances.insert(distances.end(), {sum, std::nextafter(sum, -inf), std::nextafter(sum, inf)});
        }
        for (float d : distances) {
            const float expected = walkedParam(s, d), actual = s.getParamAtDistance(d);
            // Equality is exact, with NaN accepted only on both sides. NaN does occur: with a
            // point at infinity, distance inf gives (inf - 1) / inf.
            EXPECT_TRUE(expected == actual || (expected != expected && actual != actual))
                << c.name << " at distance " << d << ": " << actual << " where a walk gives " << expected;
        }
    }
    // Points moved without an update are still walked as they stand now.
    Spline edited = makeSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // No update follows, so data from the last one describes three points while four are stored.
    edited.getControlPoints().push_back(SplineControlPoint());
    edited.getControlPoints().back().position = D3DXVECTOR3(2, 4, 0);
    EXPECT_EQ(edited.getParamAtDistance(1.5f), walkedParam(edited, 1.5f));
    // Copy constructor and assignment are separate paths, and both must carry over what the lookup
    // needs, since neither spline is updated here.
    Spline copy(wave), assigned;
    assigned = wave;
    for (float d : {0.0f, 17.3f, 120.0f, wave.getLength()}) {
        EXPECT_EQ(copy.getParamAtDistance(d), wave.getParamAtDistance(d)) << "copy at " << d;
        EXPECT_EQ(assigned.getParamAtDistance(d), wave.getParamAtDistance(d)) << "assigned at " << d;
    }
}

TEST(Spline, ExtendedPointIndices)
{
    const Spline s = makeSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    struct Case {
        int index;
        float x;
    };
    // Three points have two extrapolated neighbours on either side, at indices -2, -1, 3 and 4.
    // Indices further out stop at the outermost one: -9 gives x = -2 and 99 gives x = 4.
    const Case cases[] = {{-9, -2}, {-3, -2}, {-2, -2}, {-1, -1}, {0, 0}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {99, 4}};
    for (const Case &c : cases) {
        const SplineControlPoint *p = s.getExtendedPoint(c.index);
        ASSERT_NE(p, nullptr) << "index " << c.index;
        EXPECT_EQ(p->position.x, c.x) << "index " << c.index;
    }

    // A single point has no direction to extrapolate along, so every index tried gives the point
    // itself; with no points the result is null.
    const Spline one = makeSpline({{7, 0, 0}});
    for (int i : {-5, 0, 5})
        EXPECT_EQ(one.getExtendedPoint(i)->position.x, 7.0f) << "single point, index " << i;
    EXPECT_EQ(Spline().getExtendedPoint(0), nullptr);
}

TEST(Spline, EmptyAndSinglePointSplines)
{
    Spline empty;
    ChangeCounter counter;
    empty.signalChanged.connect(&counter, &ChangeCounter::onChanged);
    empty.update();
    EXPECT_EQ(counter.count, 0) << "no signal with fewer than two points";
    // Without points getPoint returns a default control point, which has direction +z and user
    // data of all ones.
    const SplineControlPoint def = empty.getPoint(0.7f);
    EXPECT_EQ(def.direction, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(def.userData, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(empty.getLength(), 0.0f);
    EXPECT_EQ(empty.getParamAtDistance(3.0f), 0.0f);
    EXPECT_EQ(empty.getDistanceAtParam(3.0f), 0.0f);
    float param = -1, dist = -1;
    // With no points there is nothing to find, which is reported by the return value.
    EXPECT_FALSE(empty.findNearestPointXZ(0, 0, param, dist, 0.1f));

    // An empty loop has length 0, so the lookup has to answer before wrapping by that length.
    empty.setLooped(true);
    EXPECT_EQ(empty.getParamAtDistance(3.0f), 0.0f);

    Spline single = makeSpline({{3, 4, 5}});
    expectNearPoint(single.getPoint(0.5f).position, {3, 4, 5}, "single point");
    EXPECT_EQ(single.getParamAtDistance(1.0f), 0.0f);

    // The same object is refilled, so the counter is still connected and the first update with two
    // points emits once.
    empty.getControlPoints() = single.getControlPoints();
    empty.getControlPoints().push_back(SplineControlPoint());
    empty.update();
    EXPECT_EQ(counter.count, 1);

    // Edited down to a single point, the spline has no length any more.
    ASSERT_GT(empty.getLength(), 0.0f);
    // An update with too few points must still reset the length; a stale one would make the
    // distance queries below answer for the old shape.
    empty.getControlPoints().resize(1);
    empty.update();
    EXPECT_EQ(empty.getLength(), 0.0f);
    EXPECT_EQ(empty.getParamAtDistance(1.0f), 0.0f);
    EXPECT_EQ(empty.getDistanceAtParam(0.5f), 0.0f);
}

TEST(Spline, FramesOfAStraightLine)
{
    for (bool average : {false, true}) {
        // The range -2 to 5 takes in two extension points at each end of the four. Averaging must
        // change nothing, as all directions are equal. The expected frame fits binormal =
        // direction x (0, 1, 0) and normal = binormal x direction.
        const Spline s = makeSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, average);
        for (int i = -2; i < 6; ++i) {
            const std::string what = "point " + std::to_string(i) + (average ? " averaged" : " plain");
            const SplineControlPoint *p = s.getExtendedPoint(i);
            expectNearPoint(p->position, {static_cast<float>(i), 0, 0}, what);
            expectNearPoint(p->direction, {1, 0, 0}, what);
            expectNearPoint(p->binormal, {0, 0, 1}, what);
            expectNearPoint(p->normal, {0, 1, 0}, what);
        }
    }
}

TEST(Spline, DirectionsAreAveragedFromTheirNeighbours)
{
    // A square, open: unsmoothed directions run (1,0,0), (0,0,1), (-1,0,0), (-1,0,0).
    const Spline plain = makeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, false, false);
    // The last point has no following segment of its own and takes the direction of the one before
    // it, (-1, 0, 0).
    expectNearPoint(plain.getExtendedPoint(1)->direction, {0, 0, 1}, "plain 1");
    expectNearPoint(plain.getExtendedPoint(3)->direction, {-1, 0, 0}, "plain 3");

    const Spline s = makeSpline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    struct Case {
        int index;
        D3DXVECTOR3 direction;
    };
    // Averages use the neighbours' unsmoothed directions and are not normalised. Point 2 shows it:
    // ((0, 0, 1) + (-1, 0, 0)) / 2 = (-0.5, 0, 0.5), whereas the smoothed (0, 0, 0) of point 1
    // would give (-0.5, 0, 0).
    const Case cases[] = {
        {-2, {1, 0, 0}},        // first prefix point keeps its own
        {-1, {1, 0, 0}},        // (prefix[0] + A[0]) / 2
        {0, {0.5f, 0, 0.5f}},   // (prefix[1] + A[1]) / 2
        {1, {0, 0, 0}},         // (A[0] + A[2]) / 2 cancels out
        {2, {-0.5f, 0, 0.5f}},  // (A[1] + A[3]) / 2
        {3, {-1, 0, 0}},        // (A[3] + C[0]) / 2
        {4, {-1, 0, 0}},        // (A[3] + C[1]) / 2
        {5, {-1, 0, 0}},        // last suffix point keeps its own
    };
    for (const Case &c : cases)
        expectNearPoint(s.getExtendedPoint(c.index)->direction, c.direction, "point " + std::to_string(c.index));

    // The frame of point 2 follows its averaged direction; the cancelled
    // direction of point 1 gives a zero frame, not NaN.
    const float h = 1.0f / kSqrt2;
    // The frame vectors have unit length although the averaged direction is shorter: (-0.5, 0,
    // -0.5) is scaled to (-h, 0, -h).
    expectNearPoint(s.getExtendedPoint(2)->binormal, {-h, 0, -h}, "binormal 2");
    expectNearPoint(s.getExtendedPoint(2)->normal, {0, 1, 0}, "normal 2");
    EXPECT_TRUE(finite(*s.getExtendedPoint(1)));
    expectNearPoint(s.getExtendedPoint(1)->normal, {0, 0, 0}, "zero frame");
}

TEST(Spline, DegenerateSplinesStayFinite)
{
    struct Case {
        const char *name;
        Spline spline;
    };
    // Equal points give directions of length 0, and a vertical line runs parallel to the up axis,
    // so its cross product vanishes. Both would become NaN if a zero vector were divided by its
    // length.
    const Case cases[] = {
        {"looped, two points", makeSpline({{0, 0, 0}, {2, 0, 0}}, true)},
        {"looped, length 0", makeSpline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, true)},
        {"equal consecutive points", makeSpline({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}})},
        {"vertical", makeSpline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}})},
    };
    for (const Case &c : cases) {
        const Spline &s = c.spline;
        // Steps of 0.25 are exact in binary, so the loop really reaches 6, and it passes both ends
        // of each spline.
        for (float u = -2.0f; u <= 6.0f; u += 0.25f)
            EXPECT_TRUE(finite(s.getPoint(u))) << c.name << " at " << u;
        for (float d : {-5.0f, 0.0f, 0.3f, 1e6f})
            EXPECT_TRUE(std::isfinite(s.getParamAtDistance(d))) << c.name << " distance " << d;
        EXPECT_TRUE(std::isfinite(s.getDistanceAtParam(1.5f))) << c.name;
        for (int i = -4; i < 8; ++i)
            EXPECT_TRUE(finite(*s.getExtendedPoint(i))) << c.name << " point " << i;
    }
    // Index 1 is the looped spline of length 0, so the order of the cases matters here.
    EXPECT_EQ(cases[1].spline.getParamAtDistance(5.0f), 0.0f) << "a looped spline of length 0 returns at once";
    EXPECT_TRUE(finite(makeSpline({{0, 0, 0}, {1, 0, 0}}).getPoint(std::nanf(""))));
}

TEST(Spline, InterpolationGroups)
{
    Spline s = makeSpline({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 5}});
    auto &pts = s.getControlPoints();
    // User data x equals the point's index, so linear interpolation must return the parameter
    // itself.
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i].userData = D3DXVECTOR3(static_cast<float>(i), 0, 0);

    // Group 0 Catmull-Rom over the position, group 1 linear over the user data.
    for (SplineControlPoint &p : pts) {
        // Mask bits select components: 0x7 is bits 0 to 2, the position, and 0x7000 is bits 12 to
        // 14, the user data.
        p.interpolationFunction[0] = Vel3D::splineInterpolateCatmull;
        p.componentMask[0] = 0x7;
        p.interpolationFunction[1] = Vel3D::splineInterpolateLinear;
        p.componentMask[1] = 0x7000;
    }
    s.update();
    expectNearPoint(s.getPoint(1.0f).position, {1, 2, 0}, "passes through point 1");
    expectNearPoint(s.getPoint(2.0f).position, {3, 2, 1}, "passes through point 2");
    // Catmull-Rom at fraction 0.5 weights the four points by -1, 9, 9 and -1 sixteenths. For x
    // that is (9 * 1 + 9 * 3 - 0 - 4) / 16 = 2, and the whole point is (2, 2.25, 0.25).
    const D3DXVECTOR3 mid = (pts[1].position * 9.0f + pts[2].position * 9.0f - pts[0].position - pts[3].position) / 16;
    expectNearPoint(s.getPoint(1.5f).position, mid, "Catmull-Rom midpoint");
    EXPECT_FLOAT_EQ(s.getPoint(1.5f).userData.x, 1.5f);
    expectNearPoint(s.getPoint(1.5f).direction, pts[1].direction, "direction not in any mask stays point 1's");

    // A group with a zero mask is skipped, a later group overwrites an earlier one.
    for (SplineControlPoint &p : pts) {
        // With its mask at 0, group 1 no longer touches the user data, which falls back to point
        // 1's value, 1. Group 2 is still reached and replaces the x of 2 from group 0 with point
        // 1's x, 1; y keeps 2.25.
        p.componentMask[1] = 0;
        p.interpolationFunction[2] = Vel3D::splineInterpolateNone;
        p.componentMask[2] = 0x1;
    }
    const SplineControlPoint q = s.getPoint(1.5f);
    EXPECT_FLOAT_EQ(q.userData.x, 1.0f);
    EXPECT_FLOAT_EQ(q.position.x, 1.0f) << "NONE over POS_X";
    EXPECT_FLOAT_EQ(q.position.y, mid.y);

    // A group list ends at the first group without function.
    for (SplineControlPoint &p : pts)
        p.interpolationFunction[1] = nullptr;
    // Group 2 still has its function and mask but lies behind the gap, so x is 2 again.
    EXPECT_FLOAT_EQ(s.getPoint(1.5f).position.x, mid.x);

    // NONE as the only group: the point stands still over its segment.
    for (SplineControlPoint &p : pts) {
        p.interpolationFunction[0] = Vel3D::SplineControlPoint::functionFor(SplineControlPoint::INTERPOLATION_NONE);
        p.componentMask[0] = 0x7;
    }
    expectNearPoint(s.getPoint(1.9f).position, {1, 2, 0}, "NONE");
}

TEST(Spline, PlusGroupsTakeTheirDirectionFromAhead)
{
    Spline s = makeSpline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    struct Case {
        const char *name;
        SplineControlPoint::InterpolationType type;
        float param;
        D3DXVECTOR3 direction, binormal, normal;
    };
    // The expected direction is the position at the shifted parameter minus the current one, not
    // normalised. At 0.5 the position is x = 1: a shift of 0.25 gives 1.5 - 1 = 0.5, a shift of
    // -0.5 gives 0 - 1 = -1. The shift of 3 yields 2, the same as a shift of 1. No shift leaves a
    // zero direction and hence a zero frame.
    const Case cases[] = {
        {"linear+ ahead", SplineControlPoint::INTERPOLATION_LINEAR_PLUS, 0.25f, {0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"linear+ limited", SplineControlPoint::INTERPOLATION_LINEAR_PLUS, 3.0f, {2, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"catmull+ behind", SplineControlPoint::INTERPOLATION_CATMULL_PLUS, -0.5f, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"linear+ zero step", SplineControlPoint::INTERPOLATION_LINEAR_PLUS, 0.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        for (SplineControlPoint &p : s.getControlPoints()) {
            p.interpolationFunction[0] = SplineControlPoint::functionFor(c.type);
            p.interpolationParam[0] = c.param;
        }
        const SplineControlPoint p = s.getPoint(0.5f);
        expectNearPoint(p.position, {1, 0, 0}, c.name);
        expectNearPoint(p.direction, c.direction, c.name);
        expectNearPoint(p.binormal, c.binormal, c.name);
        expectNearPoint(p.normal, c.normal, c.name);
    }
    // A type number without a function gives null, the value that also ends a group list.
    EXPECT_EQ(SplineControlPoint::functionFor(9), nullptr);
}

TEST(Spline, FindNearestPointXZ)
{
    // All points lie at height 5, which must not enter the distances: only x and z count.
    const Spline s = makeSpline({{0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0}});
    struct Case {
        const char *name;
        float px, pz, step;
        float param, distance;
    };
    // The result is refined between samples: with step 0.5 the samples nearest 1.6 are 1.5 and 2,
    // yet 1.6 is found. The search runs to parameter n = 4, one past the last point. A step of 5
    // exceeds that range, and the call then reports parameter 0 with the fixed distance shown.
    const Case cases[] = {
        {"beside the middle", 1.5f, 1.0f, 0.25f, 1.5f, 1.0f},
        {"between samples", 1.6f, -2.0f, 0.5f, 1.6f, 2.0f},
        {"before the start", -3.0f, 0.0f, 0.5f, 0.0f, 3.0f},
        {"beyond the end reaches the extrapolated point n", 10.0f, 0.0f, 0.5f, 4.0f, 6.0f},
        {"a step above n", 1.0f, 0.0f, 5.0f, 0.0f, std::sqrt(2147483648.0f)},
    };
    for (const Case &c : cases) {
        float param = -1, dist = -1;
        ASSERT_TRUE(s.findNearestPointXZ(c.px, c.pz, param, dist, c.step)) << c.name;
        EXPECT_NEAR(param, c.param, 1e-4f) << c.name;
        EXPECT_NEAR(dist, c.distance, 1e-3f) << c.name;
    }
    // Preset values show that a refused step leaves param untouched. NaN has to be refused as well
    // as 0 and negative steps.
    float param = 7, dist = 7;
    for (float step : {0.0f, -0.5f, std::nanf("")})
        EXPECT_FALSE(s.findNearestPointXZ(0, 0, param, dist, step)) << "step " << step;
    EXPECT_EQ(param, 7.0f);
    // A uselessly fine step still ends.
    EXPECT_TRUE(s.findNearestPointXZ(1.5f, 1.0f, param, dist, 1e-12f));
    EXPECT_NEAR(param, 1.5f, 1e-3f);
}

TEST(Spline, CopiesHaveTheirOwnSignal)
{
    // Looped, so that the flag and the extension points of a loop are seen to be copied too.
    Spline source = makeSpline({{0, 0, 0}, {1, 0, 0}}, true);
    ChangeCounter counter;
    source.signalChanged.connect(&counter, &ChangeCounter::onChanged);

    Spline copy(source);
    EXPECT_TRUE(copy.isLooped());
    EXPECT_EQ(copy.getLength(), source.getLength());
    EXPECT_EQ(copy.getPrefixPoints().size(), 3u);
    // An update of the copy would raise the count if the connection had been copied with the
    // points.
    copy.update();
    EXPECT_EQ(counter.count, 0);

    Spline assigned;
    assigned = source;
    EXPECT_EQ(assigned.getControlPoints().size(), 2u);
    assigned.update();
    EXPECT_EQ(counter.count, 0);
    // The source keeps its own connection after being copied and assigned from.
    source.update();
    EXPECT_EQ(counter.count, 1);
}
