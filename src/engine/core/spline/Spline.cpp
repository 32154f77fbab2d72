/*
 * Evaluates and measures a curve through control points, with parameters that count those points:
 * 1.5 lies halfway between the second and the third. Distances along the curve are sums of
 * straight lines between neighbouring control points, not lengths of the interpolated curve.
 * update() derives the extension points, running lengths, directions and frames from the control
 * points, so call it after changing the points, the loop setting or the averaging setting.
 * Evaluation looks points up by index and may reach into the extension lists, the search from
 * distance to parameter uses the running lengths, and the nearest-point search samples the
 * evaluation.
 */
#include "engine/core/spline/Spline.h"

#include "engine/core/property/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vel3D {

namespace {

float distanceBetween(const SplineControlPoint &a, const SplineControlPoint &b)
{
    const D3DXVECTOR3 d = b.position - a.position;
    return D3DXVec3Length(&d);
}

// Takes the point by value, so the result keeps everything but the position; extension points thus
// inherit the interpolation settings of the end they continue.
SplineControlPoint movedBy(SplineControlPoint p, const D3DXVECTOR3 &offset)
{
    p.position += offset;
    return p;
}

// Squared distance in the x/z plane.
float squaredXZ(float x0, float z0, float x1, float z1) { return (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0); }

} // namespace

Spline::Spline() { update(); }

// Copies the derived lists as they stand instead of calling update(), so a copy made between an
// edit and the next update is just as out of date as its source.
Spline::Spline(const Spline &other)
    : NamedObject(other), controlPoints(other.controlPoints), prefixPoints(other.prefixPoints),
      suffixPoints(other.suffixPoints), length(other.length), segmentEnds(other.segmentEnds),
      orderedEnds(other.orderedEnds), loop(other.loop),
      averageDirections(other.averageDirections), reloadable(other.reloadable),
      source(other.source)
{
}

Spline::~Spline() = default;

Spline &Spline::operator=(const Spline &other)
{
    if (this != &other) {
        NamedObject::operator=(other);
        controlPoints = other.controlPoints;
        prefixPoints = other.prefixPoints;
        suffixPoints = other.suffixPoints;
        length = other.length;
        segmentEnds = other.segmentEnds;
        orderedEnds = other.orderedEnds;
        loop = other.loop;
        averageDirections = other.averageDirections;
        reloadable = other.reloadable;
        source = other.source;
    }
    return *this;
}

// Index -1 is the last prefix point and index n the first suffix point; indices further out clamp
// to the outermost one. With two prefix points, -1 gives entry 1, while -2 and -5 both give entry
// 0. The pointer refers into the member vectors, so do not keep it across an edit or update().
const SplineControlPoint *Spline::getExtendedPoint(int index) const
{
    const int n = static_cast<int>(controlPoints.size());
    if (n == 0)
        return nullptr;
    if (n == 1)
        return &controlPoints[0];
    // Before the first update after an edit the extension lists may be empty:
    // the nearest control point stands in for them.
    if (index < 0) {
        const int k = static_cast<int>(prefixPoints.size());
        if (k == 0)
            return &controlPoints.front();
        return index < -k ? &prefixPoints.front() : &prefixPoints[static_cast<std::size_t>(index + k)];
    }
    if (index < n)
        return &controlPoints[static_cast<std::size_t>(index)];
    const int k = static_cast<int>(suffixPoints.size());
    if (k == 0)
        return &controlPoints.back();
    return index >= n + k ? &suffixPoints.back() : &suffixPoints[static_cast<std::size_t>(index - n)];
}

// Starts from the control point at the whole part of u and overwrites only the components selected
// by the masks. Where two groups select the same component, the later group wins. A spline without
// points gives a default point.
SplineControlPoint Spline::getPoint(float u) const
{
    int i = 0;
    float fraction = 0.0f;
    splineSplitParameter(u, i, fraction);
    const SplineControlPoint *p = getExtendedPoint(i);
    if (!p)
        return SplineControlPoint();
    SplineControlPoint result = *p;
    for (int g = 0; g < SplineControlPoint::kGroups; ++g) {
        const SplineInterpolationFunction fn = p->interpolationFunction[static_cast<std::size_t>(g)];
        // A missing function ends the search through the groups, whereas an empty mask below skips
        // just its own group.
        if (!fn)
            break;
        const std::int32_t mask = p->componentMask[static_cast<std::size_t>(g)];
        if (mask == 0)
            continue;
        const SplineControlPoint value = fn(*this, u, p->interpolationParam[static_cast<std::size_t>(g)]);
        for (int c = 0; c < SplineControlPoint::kComponents; ++c)
            if (mask & (1 << c))
                result.setComponent(c, value.component(c));
    }
    return result;
}

void Spline::update()
{
    prefixPoints.clear();
    suffixPoints.clear();
    segmentEnds.clear();
    orderedEnds = 0;
    length = 0.0f;
    // With fewer than two points the derived data stays empty, the length is zero and
    // signalChanged is not emitted.
    if (controlPoints.size() < 2)
        return;
    buildExtensionPoints();
    computeLength();
    computeDirections();
    signalChanged.emit(this);
}

// Needs at least two points. An open spline is continued in a straight line at both ends: points
// at x = 0 and 10 give prefixes at -20 and -10 and suffixes at 20 and 30. A loop repeats its own
// points instead, and the modulo lets two points fill three places.
void Spline::buildExtensionPoints()
{
    const std::size_t n = controlPoints.size();
    const auto &p = controlPoints;
    if (loop) {
        prefixPoints = {p[(2 * n - 3) % n], p[(2 * n - 2) % n], p[n - 1]};
        suffixPoints = {p[0], p[1 % n], p[2 % n]};
    } else {
        const D3DXVECTOR3 e = p[1].position - p[0].position;
        const D3DXVECTOR3 e2 = p[n - 1].position - p[n - 2].position;
        prefixPoints = {movedBy(p[0], e * -2.0f), movedBy(p[0], -e)};
        suffixPoints = {movedBy(p[n - 1], e2), movedBy(p[n - 1], e2 * 2.0f)};
    }
}

// Stores running totals: points at x = 0, 3 and 7 give ends 3 and 7, and a loop adds the way back
// for a third end of 14.
void Spline::computeLength()
{
    const std::size_t n = controlPoints.size();
    const std::size_t segments = loop ? n : n - 1;
    segmentEnds.resize(segments);
    orderedEnds = segments;
    float sum = 0.0f;
    for (std::size_t s = 1; s <= segments; ++s) {
        // The closing segment runs from the last point back to the first.
        sum += distanceBetween(controlPoints[s - 1], controlPoints[s % n]);
        segmentEnds[s - 1] = sum;
        // A NaN sum stays NaN, so this marks the first such entry. The ends before it never
        // decrease, which the binary search in getParamAtDistance relies on.
        if (sum != sum && orderedEnds == segments)
            orderedEnds = s - 1;
    }
    length = sum;
}

// Needs both extension lists filled, since their first and last elements are used unchecked; hence
// update() builds them first.
void Spline::computeDirections()
{
    auto &A = controlPoints;
    auto &B = prefixPoints;
    auto &C = suffixPoints;
    const std::size_t n = A.size();
    const std::size_t k = B.size();

    // Unsmoothed: towards the following point of the same list; the lists
    // chain prefix -> control points -> suffix; the last suffix point repeats
    // the step that led to it.
    auto following = [](std::vector<SplineControlPoint> &list, const SplineControlPoint &next) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            list[i].direction = list[i + 1].position - list[i].position;
        list.back().direction = next.position - list.back().position;
    };
    following(B, A.front());
    following(A, C.front());
    for (std::size_t i = 0; i + 1 < C.size(); ++i)
        C[i].direction = C[i + 1].position - C[i].position;
    C.back().direction = C.back().position - C[C.size() - 2].position;

    if (averageDirections) {
        // The averages must read the unsmoothed directions. Without these copies, a point would
        // mix in the already averaged value of the one before it.
        std::vector<D3DXVECTOR3> a(n), b(k), c(C.size());
        for (std::size_t i = 0; i < n; ++i)
            a[i] = A[i].direction;
        for (std::size_t j = 0; j < k; ++j)
            b[j] = B[j].direction;
        for (std::size_t j = 0; j < C.size(); ++j)
            c[j] = C[j].direction;
        auto mean = [](const D3DXVECTOR3 &x, const D3DXVECTOR3 &y) { return (x + y) * 0.5f; };

        for (std::size_t i = 1; i + 1 < n; ++i)
            A[i].direction = mean(a[i - 1], a[i + 1]);
        // The middle extension points average control-point directions; a
        // looped spline of two points has no a[2] and wraps to a[0].
        for (std::size_t j = 1; j + 1 < k; ++j) {
            // Reached only on a loop, with j = 1, because an open spline has just two extension
            // points on either side.
            const D3DXVECTOR3 d = mean(a[(j - 1) % n], a[(j + 1) % n]);
            B[j].direction = d;
            C[j].direction = d;
        }
        B[k - 1].direction = mean(b[k - 2], a[0]);
        A[0].direction = mean(b[k - 1], a[1]);
        A[n - 1].direction = mean(a[n - 1], c[0]);
        C[0].direction = mean(a[n - 1], c[1]);
    }

    // Comes last so that normals and binormals follow the final, possibly averaged, directions.
    for (auto *list : {&B, &A, &C})
        for (SplineControlPoint &p : *list)
            splineFrameFromDirection(p.direction, p.normal, p.binormal);
}

// Adds up whole segments until the one holding u, then a share of that one. With points at x = 0,
// 3 and 7, u = 1.5 gives 3 + 0.5 * 4 = 5. The segments are measured from the current points, but
// the length returned past the end dates from the last update().
float Spline::getDistanceAtParam(float u) const
{
    const std::size_t n = controlPoints.size();
    if (n <= 1)
        return length;
    float sum = 0.0f;
    for (std::size_t i = 1; i < n; ++i) {
        const float segment = distanceBetween(controlPoints[i - 1], controlPoints[i]);
        if (static_cast<float>(i) > u)
            return sum + std::fmod(u, 1.0f) * segment;
        sum += segment;
    }
    return length;
}

// Inverse lookup on the running lengths. A NaN distance counts as 0; an open spline clamps the
// distance to its ends, a loop wraps it.
float Spline::getParamAtDistance(float distance) const
{
    const std::size_t n = controlPoints.size();
    float dist = distance == distance ? distance : 0.0f;
    if (loop) {
        // A closed curve without length has nowhere to wrap to.
        if (!(length > 0.0f) || !std::isfinite(length))
            return 0.0f;
        // With length 14, a distance of -2 becomes 12 and 28 becomes 14. A distance of exactly 14
        // is not wrapped, so it gives the end of the loop, not its start.
        if (dist < 0.0f || dist > length) {
            dist = std::fmod(dist, length);
            if (dist < 0.0f)
                dist += length;
            else if (dist == 0.0f && distance > 0.0f)
                dist = length; // a whole multiple stays at the end, as stepping back by lengths would
        }
    } else {
        dist = dist < 0.0f ? 0.0f : dist > length ? length : dist;
    }

    const std::size_t segments = loop ? n : (n == 0 ? 0 : n - 1);
    // The count check notices added or removed points and then measures afresh. A moved point
    // leaves the count unchanged, so update() must run before this search. An infinite distance on
    // a loop turns into NaN in fmod and also takes the walk.
    if (n < 2 || segmentEnds.size() != segments || dist != dist)
        return walkToDistance(dist);
    // The first segment whose end the distance does not pass; past a NaN
    // end no segment qualifies, as none would on a walk.
    const auto ordered = segmentEnds.begin() + static_cast<std::ptrdiff_t>(orderedEnds);
    // With ends 3 and 7, distance 5 finds the second segment: 1 + (5 - 3) / 4 = 1.5. Distance 3
    // stays in the first segment and gives exactly 1. A segment without length yields fraction 0
    // instead of a division by zero.
    const auto end = std::lower_bound(segmentEnds.begin(), ordered, dist);
    if (end == ordered)
        return static_cast<float>(loop ? n : n - 1);
    const auto s = static_cast<std::size_t>(end - segmentEnds.begin()) + 1;
    const float before = s > 1 ? segmentEnds[s - 2] : 0.0f;
    const float segment = distanceBetween(controlPoints[s - 1], controlPoints[s % n]);
    return static_cast<float>(s - 1) + (segment > 0.0f ? (dist - before) / segment : 0.0f);
}

// Linear counterpart of the search above that reads only the control points, so it works without
// current running lengths. A NaN distance matches no segment and ends at the last parameter.
float Spline::walkToDistance(float dist) const
{
    const std::size_t n = controlPoints.size();
    const std::size_t segments = loop ? n : (n == 0 ? 0 : n - 1);
    float sum = 0.0f;
    for (std::size_t s = 1; s <= segments && n >= 2; ++s) {
        const SplineControlPoint &from = controlPoints[s - 1];
        const SplineControlPoint &to = controlPoints[s % n];
        const float segment = distanceBetween(from, to);
        if (dist <= sum + segment)
            return static_cast<float>(s - 1) + (segment > 0.0f ? (dist - sum) / segment : 0.0f);
        sum += segment;
    }
    if (loop)
        return static_cast<float>(n);
    return n < 2 ? 0.0f : static_cast<float>(n - 1);
}

// Ignores height: chords between successive samples are compared with the point in the x/z plane.
// Parameters from 0 to n are searched, looped or not. When it returns false, for no points or a
// step that is zero, negative or NaN, both outputs are left untouched.
bool Spline::findNearestPointXZ(float px, float pz, float &parameter, float &distance, float step) const
{
    const std::size_t n = controlPoints.size();
    if (n == 0 || !(step > 0.0f))
        return false;
    // A step so fine that it would take more samples than this is coarsened,
    // so that a careless caller cannot stall the program.
    constexpr double kMaxSamples = 1 << 20;
    double du = step;
    if (static_cast<double>(n) / du > kMaxSamples)
        du = static_cast<double>(n) / kMaxSamples;

    SplineControlPoint prev = controlPoints[0];
    float best = 2147483648.0f;
    float bestParam = 0.0f;
    for (std::int64_t k = 1;; ++k) {
        // Multiplying the counter, rather than adding du repeatedly, keeps rounding errors from
        // building up over many samples.
        const double u = static_cast<double>(k) * du;
        if (u > static_cast<double>(n))
            break;
        const SplineControlPoint cur = getPoint(static_cast<float>(u));
        const float dx = cur.position.x - prev.position.x;
        const float dz = cur.position.z - prev.position.z;
        const float chord = dx * dx + dz * dz;
        // Position of the foot of the perpendicular along the chord, 0 at prev and 1 at cur.
        // Samples that coincide in x/z use 0 and so measure to prev.
        const float t = chord > 0.0f ? ((px - prev.position.x) * dx + (pz - prev.position.z) * dz) / chord : 0.0f;
        float candidate = 0.0f;
        float candidateParam = 0.0f;
        if (t < 0.0f) {
            candidate = squaredXZ(px, pz, prev.position.x, prev.position.z);
            candidateParam = static_cast<float>(u - du);
        } else if (t > 1.0f) {
            candidate = squaredXZ(px, pz, cur.position.x, cur.position.z);
            candidateParam = static_cast<float>(u);
        } else {
            candidate = squaredXZ(px, pz, prev.position.x + dx * t, prev.position.z + dz * t);
            // Steps back from u by the unused part of the chord: u = 0.5, du = 0.1 and t = 0.25
            // give 0.5 - 0.075 = 0.425.
            candidateParam = static_cast<float>(u - (1.0 - t) * du);
        }
        // The strict comparison keeps the lowest parameter among equally near places, and a NaN
        // candidate never replaces the best.
        if (candidate < best) {
            best = candidate;
            bestParam = candidateParam;
        }
        prev = cur;
    }
    parameter = bestParam;
    distance = std::sqrt(best);
    return true;
}

} // namespace Vel3D
