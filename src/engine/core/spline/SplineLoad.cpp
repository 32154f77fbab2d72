// Reading splines and their control points from property elements.
#include "engine/core/text/NumberText.h"
#include "engine/core/spline/Spline.h"
#include "engine/core/spline/SplineAse.h"
#include "engine/core/text/TextConvert.h"
#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vel3D {

namespace {

// Calls back for the direct children of that name, in the order of the child list. That order
// gives control points and interpolation groups their numbers.
template <class Each>
void forEachChild(const XMLNode &node, const wchar_t *name, Each each)
{
    for (const XMLNode *child : node.getChildren())
        if (child && child->getName() == name)
            each(*child);
}

// An absent attribute leaves its axis as it was, so a POSITION with only Y moves a point in y
// alone.
void readXYZ(const XMLNode &node, D3DXVECTOR3 &v)
{
    checkNames(node, {L"X", L"Y", L"Z"}, {});
    readFloat(node, L"X", v.x);
    readFloat(node, L"Y", v.y);
    readFloat(node, L"Z", v.z);
}

struct ComponentName {
    const wchar_t *name;
    std::int32_t bits;
};

// Bit i stands for component i, and a name without axis joins its three bits: DIR is 0x8 | 0x10 |
// 0x20 = 0x38.
constexpr ComponentName kComponentNames[] = {
    {L"POS_X", 0x1},       {L"POS_Y", 0x2},       {L"POS_Z", 0x4},         {L"POS", 0x7},
    {L"DIR_X", 0x8},       {L"DIR_Y", 0x10},      {L"DIR_Z", 0x20},        {L"DIR", 0x38},
    {L"NORM_X", 0x40},     {L"NORM_Y", 0x80},     {L"NORM_Z", 0x100},      {L"NORM", 0x1C0},
    {L"BINORM_X", 0x200},  {L"BINORM_Y", 0x400},  {L"BINORM_Z", 0x800},    {L"BINORM", 0xE00},
    {L"USERDATA_X", 0x1000}, {L"USERDATA_Y", 0x2000}, {L"USERDATA_Z", 0x4000}, {L"USERDATA", 0x7000},
};

// The codes go through SplineControlPoint::functionFor, so a new entry needs a case there too.
// Without it the group would get a null function, which ends the group list.
constexpr std::pair<const wchar_t *, std::int32_t> kInterpolationNames[] = {
    {L"NONE", SplineControlPoint::INTERPOLATION_NONE},
    {L"LINEAR", SplineControlPoint::INTERPOLATION_LINEAR},
    {L"LINEAR+", SplineControlPoint::INTERPOLATION_LINEAR_PLUS},
    {L"CATMULL", SplineControlPoint::INTERPOLATION_CATMULL},
    {L"CATMULL+", SplineControlPoint::INTERPOLATION_CATMULL_PLUS},
};

void loadGroup(SplineControlPoint &p, std::size_t g, const XMLNode &element)
{
    checkNames(element, {L"TYPE", L"PARAM"}, {});
    // Preset so that an element without TYPE counts as a known LINEAR and gives no warning.
    std::wstring typeName = L"LINEAR";
    readText(element, L"TYPE", typeName);
    // Set before the lookup so that an unknown name still leaves a usable function in the group.
    p.interpolationFunction[g] = splineInterpolateLinear;
    bool knownType = false;
    for (const auto &[name, code] : kInterpolationNames) {
        if (typeName == name) {
            p.interpolationType[g] = code;
            p.interpolationFunction[g] = SplineControlPoint::functionFor(code);
            knownType = true;
        }
    }
    if (!knownType)
        warnAt(element,
               L"TYPE: \"" + typeName + L"\" is no interpolation; read as LINEAR");
    readFloat(element, L"PARAM", p.interpolationParam[g]);
    std::int32_t mask = 0;
    for (const XMLProperty *value : element.getValues()) {
        const auto *c = std::find_if(std::begin(kComponentNames), std::end(kComponentNames),
                                     [value](const ComponentName &n) { return value->getValue() == n.name; });
        if (c != std::end(kComponentNames))
            mask |= c->bits;
        else
            warnAt(element, L"\"" + value->getValue() + L"\" is no component; skipped");
    }
    // Replaces the old mask and adds nothing to it: the values POS and DIR_X give 0x7 | 0x8 = 0xF,
    // and an element without values gives 0.
    p.componentMask[g] = mask;
}

// Up to three blank-separated floats into `out`; the rest stay.
void readFloats(const XMLNode &node, const wchar_t *key, std::array<float, 3> &out)
{
    std::vector<float> values;
    // The vector argument selects the other overload, so this does not call itself. When it fails,
    // the caller's defaults stay.
    if (!readFloats(node, key, values))
        return;
    for (std::size_t i = 0; i < values.size() && i < out.size(); ++i)
        out[i] = values[i];
}

// The flags and groups of `groups`, the means of a and b, the default
// direction.
SplineControlPoint mean(const SplineControlPoint &a, const SplineControlPoint &b, const SplineControlPoint &groups)
{
    SplineControlPoint p = groups;
    p.position = (a.position + b.position) * 0.5f;
    p.direction = D3DXVECTOR3(0, 0, 1);
    // Averaged normals are not brought back to unit length: two perpendicular unit vectors give
    // one about 0.71 long.
    p.normal = (a.normal + b.normal) * 0.5f;
    p.binormal = (a.binormal + b.binormal) * 0.5f;
    p.userData = (a.userData + b.userData) * 0.5f;
    return p;
}

} // namespace

// May run several times on one point: buildFrom applies DEFAULT, then CONTROLPOINT, then any
// PARAM_GROUP that lists the point, and a later element overrides only what it names.
void SplineControlPoint::load(const XMLNode &element)
{
    // PARAM_GROUP elements carry CONTROL_POINTS as well.
    checkNames(element, {L"CONTROL_POINTS"}, {L"POSITION", L"USERDATA", L"FLAG", L"INTERPOL_TYPE"});
    if (const XMLNode *p = element.getChild(L"POSITION"))
        readXYZ(*p, position);
    if (const XMLNode *u = element.getChild(L"USERDATA"))
        readXYZ(*u, userData);
    if (const XMLNode *f = element.getChild(L"FLAG"))
        flags.load(*f);
    // Counting restarts with each element, so a PARAM_GROUP with one INTERPOL_TYPE replaces group
    // 0 and keeps the groups after it. Children beyond the fifteenth are ignored.
    std::size_t group = 0;
    forEachChild(element, L"INTERPOL_TYPE", [&](const XMLNode &child) {
        if (group < static_cast<std::size_t>(kGroups))
            loadGroup(*this, group++, child);
    });
}

// The outermost level: it alone copies the element and starts the allowance that all nested
// splines then draw from.
Spline::Spline(const XMLNode &element)
    : NamedObject(element), reloadable(true), source(std::make_shared<const XMLNode>(element))
{
    PointAllowance allowance;
    buildFrom(element, 0, allowance);
}

// Leaves reloadable false and source null. A deep copy at every level would copy the inner
// elements again and again.
Spline::Spline(const XMLNode &element, int depth, PointAllowance &allowance) : NamedObject(element)
{
    buildFrom(element, depth, allowance);
}

std::size_t Spline::PointAllowance::take(std::size_t wanted, const XMLNode &element)
{
    // With 10 points left and 16 wanted this grants 10 and warns; later requests get 0 without
    // another warning.
    const std::size_t granted = std::min(wanted, left);
    left -= granted;
    if (granted < wanted && !reported) {
        reported = true;
        warnAt(element, L"the spline holds more than " + unsignedToText(static_cast<std::uint32_t>(kMaxPoints)) +
                            L" points with its nested splines; the rest are left out");
    }
    return granted;
}

void Spline::reload()
{
    if (!reloadable || !source)
        return;
    // Builds a separate spline and takes over its data, so this object keeps its identity and its
    // signal connections. Edits made through getControlPoints are lost.
    Spline fresh(*source);
    controlPoints.swap(fresh.controlPoints);
    prefixPoints.swap(fresh.prefixPoints);
    suffixPoints.swap(fresh.suffixPoints);
    length = fresh.length;
    loop = fresh.loop;
    averageDirections = fresh.averageDirections;
    // Has to follow the loop and direction settings, because the extension points depend on them.
    // It also rebuilds the segment distances, which are not taken from the fresh spline, and emits
    // the signal of this object.
    update();
}

void Spline::buildFrom(const XMLNode &element, int depth, PointAllowance &allowance)
{
    if (const XMLNode *average = element.getChild(L"AVERAGE")) {
        if (buildAverage(*average, depth, allowance)) {
            update();
            return;
        }
    }
    controlPoints.clear();
    checkNames(element,
               {L"NAME", L"LOOP", L"AVERAGE", L"CREATE_FROM_ASE", L"ASE_FAKTOR", L"ASE_DISPLACE", L"USE_SHAPE",
                L"LOAD_INTERP_TOO"},
               {L"AVERAGE", L"DEFAULT", L"CONTROLPOINT", L"PARAM_GROUP"});
    // If an AVERAGE child was incomplete, buildAverage has already set both switches from its
    // nested settings. Those values stand unless the keys here replace them.
    readBool(element, L"LOOP", loop);
    // The key AVERAGE switches averaged directions; the child element AVERAGE, handled above,
    // builds the points from two splines.
    readBool(element, L"AVERAGE", averageDirections);

    // The starting value of each CONTROLPOINT and of each vertex appended from an ASE file.
    SplineControlPoint base;
    if (const XMLNode *def = element.getChild(L"DEFAULT"))
        base.load(*def);
    // Taken before the reserve, so the allowance also bounds the memory. The first children in
    // order get the room, and the others are not loaded.
    std::size_t room = allowance.take(element.countChildren(L"CONTROLPOINT"), element);
    controlPoints.reserve(room);
    forEachChild(element, L"CONTROLPOINT", [&](const XMLNode &child) {
        if (room == 0)
            return;
        --room;
        SplineControlPoint p = base;
        p.load(child);
        controlPoints.push_back(p);
    });

    if (std::wstring ase; readText(element, L"CREATE_FROM_ASE", ase) && checkDataName(element, L"CREATE_FROM_ASE", ase)) {
        AseShapeImport options;
        readFloats(element, L"ASE_FAKTOR", options.factor);
        readFloats(element, L"ASE_DISPLACE", options.displace);
        if (std::wstring shape; readText(element, L"USE_SHAPE", shape))
            options.shape = shape;
        readBool(element, L"LOAD_INTERP_TOO", options.interpolationVerticesToo);
        // What the CONTROLPOINT children left over. If there were any points, the import updates
        // them and appends none, so the subtraction below takes 0.
        options.maxNewPoints = allowance.left;
        const std::size_t before = controlPoints.size();
        if (!importAseShapeFile(ase, options, base, controlPoints))
            warnAt(element,
                   L"CREATE_FROM_ASE: " + ase + L" cannot be read");
        // Charges only the appended points: 100 left and 40 new ones leave 60. The min keeps the
        // unsigned value from wrapping.
        allowance.left -= std::min(allowance.left, controlPoints.size() - before);
    }

    // Runs after both point sources, because the indices refer to the finished list, including
    // points from an ASE file.
    forEachChild(element, L"PARAM_GROUP", [&](const XMLNode &group) {
        std::vector<std::int32_t> indices;
        if (!readInts(group, L"CONTROL_POINTS", indices))
            return;
        for (const std::int32_t i : indices) {
            if (i >= 0 && static_cast<std::size_t>(i) < controlPoints.size())
                controlPoints[static_cast<std::size_t>(i)].load(group);
            else
                warnAt(group,
                       L"CONTROL_POINTS: no control point " + intToText(i));
        }
    });
    update();
}

bool Spline::buildAverage(const XMLNode &average, int depth, PointAllowance &allowance)
{
    // Nested deeper than allowed, the two splines count as missing.
    const bool nestable = depth < kMaxNesting;
    const XMLNode *first = nestable ? average.getChild(L"SPLINE1") : nullptr;
    const XMLNode *second = nestable ? average.getChild(L"SPLINE2") : nullptr;
    // A missing spline is replaced by an empty one, so the code below needs no null checks. The
    // first spline is built in full before the second and draws on the allowance first.
    const std::unique_ptr<Spline> s1(first ? new Spline(*first, depth + 1, allowance) : new Spline);
    const std::unique_ptr<Spline> s2(second ? new Spline(*second, depth + 1, allowance) : new Spline);
    const std::size_t c1 = s1->controlPoints.size();
    const std::size_t c2 = s2->controlPoints.size();

    checkNames(average, {L"NUMPTS", L"TAKE_FIRST_AS_DEFAULT", L"DIST_SCALE", L"SAVE_DIST"}, {L"SPLINE1", L"SPLINE2"});
    long long count = 0;
    // NUMPTS "1" takes the larger of the two point counts and "-1" the smaller. With another first
    // number the second is the count: "0 12" gives 12 points, and "0" alone gives none.
    if (std::vector<std::int32_t> numbers; readInts(average, L"NUMPTS", numbers)) {
        const std::int32_t mode = numbers.empty() ? 0 : numbers[0];
        if (mode == 1)
            count = static_cast<long long>(std::max(c1, c2));
        else if (mode == -1)
            count = static_cast<long long>(std::min(c1, c2));
        else
            count = numbers.size() > 1 ? numbers[1] : 0;
    }
    // Must come before the conversion to size_t, where a negative count would turn into a huge
    // one.
    count = std::clamp<long long>(count, 0, static_cast<long long>(kMaxPoints));
    // Without both splines the element's own points replace these, so they
    // are not worked out at all.
    if (!first || !second)
        count = 0;
    // A request for 0 leaves the allowance to the element's own points.
    count = static_cast<long long>(allowance.take(static_cast<std::size_t>(count), average));

    bool takeFirst = true;
    readBool(average, L"TAKE_FIRST_AS_DEFAULT", takeFirst);
    bool saveDistance = false;
    readBool(average, L"SAVE_DIST", saveDistance);
    float distanceScale = 1.0f;
    readFloat(average, L"DIST_SCALE", distanceScale);

    controlPoints.clear();
    controlPoints.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        const float step = static_cast<float>(i);
        const float n = static_cast<float>(count);
        // Spreads the samples evenly by parameter, with the end value c1 left out: c1 = 4 and
        // count = 8 give 0, 0.5 and so on up to 3.5. Both splines are sampled at the same share of
        // their point count, so those counts may differ.
        const SplineControlPoint a = s1->getPoint(static_cast<float>(c1) * step / n);
        const SplineControlPoint b = s2->getPoint(static_cast<float>(c2) * step / n);
        SplineControlPoint &p = controlPoints.emplace_back(mean(a, b, takeFirst ? a : b));
        // Replaces the averaged userData.x by half the gap between the two curves, which is the
        // distance from the new point to either of them. Positions 6 apart with a scale of 1 store
        // 3.
        if (saveDistance) {
            const D3DXVECTOR3 gap = a.position - b.position;
            p.userData.x = D3DXVec3Length(&gap) * 0.5f * distanceScale;
        }
    }
    const Spline &settings = takeFirst ? *s1 : *s2;
    loop = settings.loop;
    averageDirections = settings.averageDirections;
    // False sends buildFrom on to the element's own points.
    return first && second;
}

} // namespace Vel3D
