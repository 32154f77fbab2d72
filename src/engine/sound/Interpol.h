// Curves of the sound mixers: a sound variable's value in, a volume or
// pitch factor out.
//
// A curve (the VARIABLES node of a mixer, with its CONTROLPOINT children)
// holds control points in file order, each a DATA (the output) at a
// POSITION on the variable's axis, and evaluates the segment that starts at
// it as a step (NONE), a straight line (LINEAR, LINEAR_PLUS) or a uniform
// Catmull-Rom spline (CATMULL, CATMULL_PLUS). recompute, run after loading,
// gives the curve its extension points: mirrored continuations of DATA
// before the first and after the last point, or the other end's points when
// the curve loops; and its length, summed from POSITION (or from DATA
// differences without CALC_LENGTH_BY_POSITION), with the closing segment
// when it loops.
//
// Evaluating a value v: getParameter(v) measures v from the curve's start
// (whatever the first POSITION) and turns it into a parameter t, segment
// index plus fraction; below the start it is the start and past the length
// the end, unless the curve loops, when v wraps around the length. The
// point at index t truncated (getPoint) then evaluates at t.
//
// Nothing fails and nothing hangs: a curve without points has no output, a
// looping curve whose length is not above 0 (or not finite) is taken as a
// non-looping one, the wrap is a remainder so huge values and tiny lengths
// cost nothing, and a value that is not a number (or is infinite on a
// looping curve) reads as the curve's start.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/sound/SoundEnums.h"

#include <vector>

namespace Vel3DNew {

class Interpol;
struct InterpolPoint;

// Writes the point at parameter t of the curve into `out` and returns it.
using InterpolEvalFunction = InterpolPoint &(*)(InterpolPoint &out, float t, const Interpol &curve);

struct InterpolPoint {
    float DATA = 0.0f;
    float POSITION = 0.0f;
    InterpolType type = LINEAR;
    InterpolEvalFunction eval = nullptr;

    // DATA 0, POSITION 0, linear.
    InterpolPoint();
    InterpolPoint(float data, float position, InterpolType type);
    void setType(InterpolType t);
};

class Interpol : public Vel3D::NamedObject {
public:
    Interpol() = default;
    Interpol(const Interpol &other) = default;
    Interpol &operator=(const Interpol &other) = default;

    // NAME, LOOP and CALC_LENGTH_BY_POSITION when present; the points are
    // replaced by the CONTROLPOINT children (DATA, POSITION, INTERPOL_TYPE);
    // then recompute.
    void load(const Vel3D::XMLNode &node) override;

    // Builds the extension points and the length from the control points.
    void recompute();

    // The parameter of a variable value: segment index plus fraction.
    float getParameter(float value) const;
    // The point of an index: null without points, the extension points
    // beyond the ends, the nearest extension point far outside.
    const InterpolPoint *getPoint(int index) const;
    // The output at a variable value: false (and `data` unchanged) for a
    // curve without points.
    bool evaluate(float value, float &data) const;

    static InterpolPoint &evalStep(InterpolPoint &out, float t, const Interpol &curve);
    static InterpolPoint &evalLinear(InterpolPoint &out, float t, const Interpol &curve);
    static InterpolPoint &evalCatmullRom(InterpolPoint &out, float t, const Interpol &curve);

    // t truncated toward 0, limited far beyond every index a curve can
    // have (so that huge parameters stay defined).
    static int indexOf(float t);

    std::vector<InterpolPoint> &points() { return m_points; }
    const std::vector<InterpolPoint> &getPoints() const { return m_points; }
    const std::vector<InterpolPoint> &getPointsBefore() const { return m_before; }
    const std::vector<InterpolPoint> &getPointsAfter() const { return m_after; }
    float getLength() const { return m_length; }
    bool getLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    bool getCalcLengthByPosition() const { return m_calcLengthByPosition; }
    void setCalcLengthByPosition(bool byPosition) { m_calcLengthByPosition = byPosition; }

private:
    // The size of segment i (from point i - 1 to point i; i = c closes the
    // loop back to point 0).
    float segmentSize(std::size_t i) const;

    std::vector<InterpolPoint> m_points;
    std::vector<InterpolPoint> m_before;
    std::vector<InterpolPoint> m_after;
    float m_length = 0.0f;
    bool m_loop = false;
    bool m_calcLengthByPosition = true;
};

} // namespace Vel3DNew
