/*
 * Turns a sound variable's value into an output factor by evaluating a curve of control points.
 * load reads the points and ends in recompute, which derives the curve's length and the extra
 * points beyond both ends. evaluate maps the value to a segment parameter and calls the function
 * held by the point where that segment starts; that function fetches its neighbours through
 * getPoint, so it needs no end cases of its own. Length and extra points are cached, so recompute
 * must run again after points or flags are changed through the accessors.
 */
#include "engine/sound/Interpol.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "platform/base/D3DXMath.h"

#include <cmath>

namespace Vel3DNew {

namespace {

// A value outside the enumeration also falls to the straight line, so the result is never null.
InterpolEvalFunction evalFunctionOf(InterpolType type)
{
    switch (type) {
    case NONE:
        return &Interpol::evalStep;
    case CATMULL:
    case CATMULL_PLUS:
        return &Interpol::evalCatmullRom;
    case LINEAR:
    case LINEAR_PLUS:
    default:
        return &Interpol::evalLinear;
    }
}

InterpolPoint withData(InterpolPoint point, float data)
{
    point.DATA = data;
    return point;
}

// DATA goes into x and POSITION into y, so that one spline call interpolates both.
D3DXVECTOR2 pairOf(const InterpolPoint &p)
{
    return D3DXVECTOR2(p.DATA, p.POSITION);
}

} // namespace

InterpolPoint::InterpolPoint() : eval(evalFunctionOf(LINEAR)) {}

InterpolPoint::InterpolPoint(float data, float position, InterpolType t)
    : DATA(data), POSITION(position), type(t), eval(evalFunctionOf(t))
{}

// type and eval must change together: evaluation reads eval alone, so writing type directly leaves
// the curve's shape as it was.
void InterpolPoint::setType(InterpolType t)
{
    type = t;
    eval = evalFunctionOf(t);
}

void Interpol::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    m_points.clear();
    m_before.clear();
    m_after.clear();
    Vel3D::readBool(node, L"LOOP", m_loop);
    Vel3D::readBool(node, L"CALC_LENGTH_BY_POSITION", m_calcLengthByPosition);
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"CONTROLPOINT")
            continue;
        Vel3D::checkNames(*child, {L"DATA", L"POSITION", L"INTERPOL_TYPE"}, {});
        InterpolPoint point;
        Vel3D::readFloat(*child, L"DATA", point.DATA);
        Vel3D::readFloat(*child, L"POSITION", point.POSITION);
        std::wstring type;
        if (Vel3D::readText(*child, L"INTERPOL_TYPE", type)) {
            point.setType(parseInterpolType(type));
            if (!isUnderstood(InterpolTypeNames(), type))
                Vel3D::warnAt(*child, L"INTERPOL_TYPE \"" + type + L"\" is not understood; read as " +
                                          InterpolTypeNames().nameOf(point.type));
        }
        m_points.push_back(point);
    }
    recompute();
}

void Interpol::recompute()
{
    m_before.clear();
    m_after.clear();
    m_length = 0.0f;
    const std::size_t c = m_points.size();
    // One point makes no segment: the length stays 0 and getPoint gives that point for every
    // index, so the curve is constant.
    if (c < 2)
        return;
    const std::vector<InterpolPoint> &p = m_points;
    if (m_loop) {
        // Indices wrap so that short curves repeat: two points give p1, p0, p1 before and p0, p1,
        // p0 after. Three points are needed after the end because t can reach c on a loop, where
        // the spline reads index c + 2.
        m_before = {p[(2 * c - 3) % c], p[(2 * c - 2) % c], p[c - 1]};
        m_after = {p[0], p[1 % c], p[2 % c]};
    } else {
        const float d = p[1].DATA - p[0].DATA, e = p[c - 1].DATA - p[c - 2].DATA;
        // DATA goes on with the step of the end segment while POSITION stays at the end point's:
        // DATA 1, 3 gives -3, -1 before and 5, 7 after.
        m_before = {withData(p[0], p[0].DATA - 2.0f * d), withData(p[0], p[0].DATA - d)};
        m_after = {withData(p[c - 1], p[c - 1].DATA + e), withData(p[c - 1], p[c - 1].DATA + 2.0f * e)};
    }
    float length = 0.0f;
    for (std::size_t i = 1; i < c; ++i)
        length += segmentSize(i);
    if (m_loop)
        length += m_calcLengthByPosition ? std::fabs(p[c - 1].POSITION - p[0].POSITION) : p[c - 1].DATA - p[0].DATA;
    m_length = length;
}

float Interpol::segmentSize(std::size_t i) const
{
    const InterpolPoint &from = m_points[i - 1];
    // i must be at least 1; the remainder turns i = c into point 0.
    const InterpolPoint &to = m_points[i % m_points.size()];
    return m_calcLengthByPosition ? std::fabs(to.POSITION - from.POSITION) : to.DATA - from.DATA;
}

float Interpol::getParameter(float value) const
{
    const std::size_t c = m_points.size();
    const float length = m_length;
    // A loop needs a length to wrap around.
    const bool loop = m_loop && std::isfinite(length) && length > 0.0f;
    float x = value;
    // Comparisons with NaN are false, so it would slip through the range tests below; fmod of an
    // infinite value would give NaN.
    if (std::isnan(value) || (loop && !std::isfinite(value))) {
        x = 0.0f;
    } else if (value < 0.0f) {
        // As adding the length until x >= 0.
        const float r = loop ? std::fmod(value, length) : 0.0f;
        // fmod keeps the sign of the value: with length 10, -3 stays -3 and becomes 7, while -10
        // leaves no remainder and reads as the start.
        x = r < 0.0f ? r + length : 0.0f;
    } else if (value > length) {
        // As subtracting the length until x <= length.
        if (loop) {
            const float r = std::fmod(value, length);
            // A whole multiple of the length lands on the end, not the start: with length 10, 23
            // gives 3 but 20 gives 10.
            x = r > 0.0f ? r : length;
        } else {
            x = length;
        }
    }
    const std::size_t segments = loop ? c : (c > 0 ? c - 1 : 0);
    float before = 0.0f;
    // Positions 10, 20, 40 give sizes 10 and 20; x = 15 passes the first segment and gives 1 + 5 /
    // 20 = 1.25. An x exactly on a joint belongs to the earlier segment, with fraction 1.
    for (std::size_t i = 1; i <= segments; ++i) {
        const float size = segmentSize(i);
        if (before + size >= x) {
            const float t = static_cast<float>(i - 1) + (size == 0.0f ? 0.0f : (x - before) / size);
            return std::isnan(t) ? static_cast<float>(i - 1) : t;
        }
        before += size;
    }
    // Index c is the first extension point, which on a loop is point 0 again.
    if (loop)
        return static_cast<float>(c);
    return c > 1 ? static_cast<float>(c - 1) : 0.0f;
}

// The pointer leads into one of the three vectors, so it lasts only until they are next changed.
const InterpolPoint *Interpol::getPoint(int index) const
{
    const int c = static_cast<int>(m_points.size());
    if (c == 0)
        return nullptr;
    if (c == 1)
        return &m_points[0];
    const int n = static_cast<int>(m_before.size());
    if (m_before.empty() || m_after.empty()) // not recomputed: the ends stand in
        return &m_points[static_cast<std::size_t>(index < 0 ? 0 : (index >= c ? c - 1 : index))];
    if (index < -n)
        return &m_before.front();
    if (index >= c + static_cast<int>(m_after.size()))
        return &m_after.back();
    // m_before ends next to point 0: -1 is its last element and -n its first.
    if (index < 0)
        return &m_before[static_cast<std::size_t>(index + n)];
    if (index > c - 1)
        return &m_after[static_cast<std::size_t>(index - c)];
    return &m_points[static_cast<std::size_t>(index)];
}

int Interpol::indexOf(float t)
{
    // Converting a float beyond the range of int is undefined; this limit also leaves room for the
    // a + 1 and a + 2 of the evaluators.
    constexpr float kLimit = 1.0e9f;
    if (std::isnan(t))
        return 0;
    return static_cast<int>(t < -kLimit ? -kLimit : (t > kLimit ? kLimit : t));
}

InterpolPoint &Interpol::evalStep(InterpolPoint &out, float t, const Interpol &curve)
{
    if (const InterpolPoint *p = curve.getPoint(indexOf(t)))
        out = *p;
    return out;
}

InterpolPoint &Interpol::evalLinear(InterpolPoint &out, float t, const Interpol &curve)
{
    const int a = indexOf(t);
    const float f = t - static_cast<float>(a);
    const InterpolPoint *p = curve.getPoint(a), *q = curve.getPoint(a + 1);
    if (!p)
        return out;
    // The copy brings type and eval from the segment's start; DATA and POSITION are then replaced.
    // DATA 2 and 6 at t = 1.25 give 2 + 4 * 0.25 = 3.
    out = *p;
    if (q) {
        out.DATA = p->DATA + (q->DATA - p->DATA) * f;
        out.POSITION = p->POSITION + (q->POSITION - p->POSITION) * f;
    }
    return out;
}

InterpolPoint &Interpol::evalCatmullRom(InterpolPoint &out, float t, const Interpol &curve)
{
    const int a = indexOf(t);
    const float f = t - static_cast<float>(a);
    const InterpolPoint *p0 = curve.getPoint(a - 1), *p1 = curve.getPoint(a), *p2 = curve.getPoint(a + 1),
                        *p3 = curve.getPoint(a + 2);
    if (!p1)
        return out;
    out = *p1;
    // The spline meets p1 at f = 0 and p2 at f = 1; p0 and p3 only shape its slope there.
    if (p0 && p2 && p3) {
        const D3DXVECTOR2 v0 = pairOf(*p0), v1 = pairOf(*p1), v2 = pairOf(*p2), v3 = pairOf(*p3);
        D3DXVECTOR2 v;
        D3DXVec2CatmullRom(&v, &v0, &v1, &v2, &v3, f);
        out.DATA = v.x;
        out.POSITION = v.y;
    }
    return out;
}

bool Interpol::evaluate(float value, float &data) const
{
    const float t = getParameter(value);
    const InterpolPoint *p = getPoint(indexOf(t));
    if (!p)
        return false;
    InterpolPoint out;
    // eval is a public field and can be null; such a point is evaluated as a straight line.
    data = (p->eval ? p->eval : &Interpol::evalLinear)(out, t, *this).DATA;
    return true;
}

} // namespace Vel3DNew
