// A curve through a list of control points (see SplineControlPoint.h).
//
// Evaluated at a parameter u: the integer part selects the control point that
// starts the segment, the fraction runs to the next point. With n points u
// runs over [0, n - 1], or [0, n) when looped (the last segment closes the
// loop). Extension points before the first and after the last point (k = 3
// per side when looped, else 2) let the interpolation look beyond the ends.
//
// Owners edit the points through getControlPoints and then call update, which
// rebuilds the extension points, the length and the frames and emits
// signalChanged so that users re-sample. Lengths and distances run along the
// straight segments between points, not along the curve.
//
// A spline read from a property element keeps a deep copy of it, so that
// reload can rebuild it (the console command "SPL_reload", SplineManager.h);
// copies of the spline share that copy.
// The element gives the points directly (CONTROLPOINT children, each after
// the DEFAULT child), from an ASE shape export (CREATE_FROM_ASE, SplineAse.h)
// or as the average of two nested splines (AVERAGE); PARAM_GROUP children
// change listed points afterwards.
//
// No operation fails: missing keys keep their defaults, damaged values read
// as their leading number or 0, out-of-range indices are ignored, and
// averages nest at most kMaxNesting deep. The points an element gives stop at
// kMaxPoints for the element's whole tree: the points of nested splines, of
// every average and of ASE imports all count against that one limit, so the
// work of reading an element grows with its text, whatever its shape. What
// is not understood is reported as a data warning (unknown keys,
// interpolation types and components, numbers with other text, indices with
// no point, an ASE file that cannot be read). An empty spline evaluates to
// the default control point and has length 0.
//
// Evaluation allocates nothing and is reentrant. update keeps the distance
// from the first point to the end of every segment, so that a distance finds
// its segment by a binary search (points edited without a following update
// are walked one segment after another). A copy has its own unconnected
// signalChanged.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/spline/SplineControlPoint.h"
#include "signals/sigslot.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vel3D {

class XMLNode;

class Spline : public NamedObject {
public:
    // The most points one element tree gives, nested splines and averages
    // together: far more than any path of the game needs, few enough that a
    // damaged file costs no more than milliseconds and a few megabytes.
    static constexpr std::size_t kMaxPoints = 16384;
    // How deep averages of averages may nest in one element.
    static constexpr int kMaxNesting = 16;

    sigslot::signal1<Spline *> signalChanged;

    // No points, not looped, averaged directions, not reloadable.
    Spline();
    // Reads the element (NAME, points, LOOP, AVERAGE, ...) and runs update.
    explicit Spline(const XMLNode &element);
    Spline(const Spline &other);
    Spline &operator=(const Spline &other);
    ~Spline() override;

    // The curve at parameter u (a default point when there are no points).
    SplineControlPoint getPoint(float u) const;
    float getLength() const { return length; }
    // Distance along the straight segments up to parameter u.
    float getDistanceAtParam(float u) const;
    // The parameter at a distance; open splines clamp to [0, length], looped
    // ones wrap (a looped spline of length 0 gives 0).
    float getParamAtDistance(float distance) const;
    // The nearest point of the curve to (px, pz) in the x/z plane, sampled by
    // chords every `step` of the parameter up to n. False without points or
    // with a step that is not above 0.
    bool findNearestPointXZ(float px, float pz, float &parameter, float &distance, float step) const;

    std::vector<SplineControlPoint> &getControlPoints() { return controlPoints; }
    const std::vector<SplineControlPoint> &getControlPoints() const { return controlPoints; }
    // Control point, prefix or suffix point by index (-k .. n + k - 1; beyond
    // that the outermost extension point); null without points.
    const SplineControlPoint *getExtendedPoint(int index) const;

    // Rebuilds extension points, length, directions and frames; emits
    // signalChanged when there are at least two points.
    void update();
    // Rebuilds the spline from the element it was read from (nothing for a
    // spline that was not read from one) and runs update.
    void reload();
    bool isReloadable() const { return reloadable; }

    bool isLooped() const { return loop; }
    void setLooped(bool looped) { loop = looped; }
    bool getAverageDirections() const { return averageDirections; }
    void setAverageDirections(bool on) { averageDirections = on; }
    const std::vector<SplineControlPoint> &getPrefixPoints() const { return prefixPoints; }
    const std::vector<SplineControlPoint> &getSuffixPoints() const { return suffixPoints; }

protected:
    std::vector<SplineControlPoint> controlPoints;
    std::vector<SplineControlPoint> prefixPoints;
    std::vector<SplineControlPoint> suffixPoints;
    float length = 0.0f;
    // Distance from the first point to the end of each segment (the closing
    // one last when looped), summed in the order of the segments; empty
    // until update has seen two points.
    std::vector<float> segmentEnds;
    // How many leading entries of segmentEnds are numbers (a point at
    // infinity makes the rest NaN).
    std::size_t orderedEnds = 0;
    bool loop = false;
    bool averageDirections = true;
    bool reloadable = false;
    // Deep copy of the element the spline was read from (null otherwise),
    // never changed, so that copies share it.
    std::shared_ptr<const XMLNode> source;

private:
    // The points an element tree may still give, shared by all its levels.
    struct PointAllowance {
        std::size_t left = kMaxPoints;
        bool reported = false;
        // Up to `wanted` of the points left; reports the first cut.
        std::size_t take(std::size_t wanted, const XMLNode &element);
    };

    // A nested spline of an average: built with the tree's allowance and
    // keeping no copy of its element.
    Spline(const XMLNode &element, int depth, PointAllowance &allowance);
    void buildFrom(const XMLNode &element, int depth, PointAllowance &allowance);
    // Fills the points from an AVERAGE element; true when it named both
    // splines (then the element's own points are not read).
    bool buildAverage(const XMLNode &average, int depth, PointAllowance &allowance);

    void buildExtensionPoints();
    void computeLength();
    void computeDirections();
    // The parameter of a distance already brought into [0, length], found by
    // walking the segments (points edited without an update).
    float walkToDistance(float dist) const;
};

} // namespace Vel3D
