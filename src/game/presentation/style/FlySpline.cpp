/*
 * Reads named flight descriptions for cards from XML into one program-wide list and turns them
 * into launches. loadList fills the list and find searches it; planFlight gives each card its
 * path, wait and speed, and buildPathSpline makes the curve of one path. The list holds one
 * reference per entry until resetList or program end, and nothing here locks it.
 */
#include "game/presentation/style/FlySpline.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "game/presentation/style/SolitaireCamera.h"

#include <algorithm>
#include <memory>

namespace Solitaire {

namespace {

struct ListHolder {
    std::vector<FlySpline *> entries;
    ~ListHolder()
    {
        for (FlySpline *entry : entries)
            entry->release();
    }
};

ListHolder &holder()
{
    static ListHolder list;
    return list;
}

// Unknown words are passed over without a warning; the flags are joined by OR, so order and
// repetition do not matter.
std::uint32_t paramsOf(const std::vector<std::wstring> &words)
{
    std::uint32_t flags = 0;
    for (const std::wstring &word : words) {
        if (word == L"USE_POS")
            flags |= FlySpline::USE_POS;
        else if (word == L"USE_ROT")
            flags |= FlySpline::USE_ROT;
        else if (word == L"USE_SCALE")
            flags |= FlySpline::USE_SCALE;
        else if (word == L"ADD_ROT")
            flags |= FlySpline::ADD_ROT;
        else if (word == L"MULT_SCALE")
            flags |= FlySpline::MULT_SCALE;
    }
    return flags;
}

} // namespace

FlySpline::FlySpline(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    Vel3D::checkNames(node, {L"NAME", L"USE_MODULO", L"START_AT_PARAM_LAST"}, {L"KARTEN_FLY_SPLINE"});
    Vel3D::readBool(node, L"USE_MODULO", useModulo);
    Vel3D::readFloat(node, L"START_AT_PARAM_LAST", startAtParamLast);
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"KARTEN_FLY_SPLINE")
            continue;
        Vel3D::checkNames(*child, {L"WAIT_TIMER_MAX", L"CONSTANT_END_TIME", L"TO_SPEED", L"ALONG_SPEED", L"PARAMS"},
                          {L"CONTROL_POINT"});
        Segment segment;
        Vel3D::readFloat(*child, L"WAIT_TIMER_MAX", segment.waitTimerMax);
        float constant = 0.0f;
        if (Vel3D::readFloat(*child, L"CONSTANT_END_TIME", constant))
            segment.constantEndTime = constant != 0.0f;
        Vel3D::readFloat(*child, L"ALONG_SPEED", segment.alongSpeed);
        Vel3D::readFloat(*child, L"TO_SPEED", segment.toSpeed);
        std::vector<std::wstring> words;
        if (Vel3D::readWords(*child, L"PARAMS", words))
            segment.params = paramsOf(words);
        for (const Vel3D::XMLNode *point : child->getChildren()) {
            if (point->getName() != L"CONTROL_POINT")
                continue;
            Vel3D::checkNames(*point, {L"X", L"Y", L"ROT", L"SCALE"}, {});
            ControlPoint p;
            Vel3D::readFloat(*point, L"X", p.x);
            Vel3D::readFloat(*point, L"Y", p.y);
            Vel3D::readFloat(*point, L"ROT", p.rotation);
            Vel3D::readFloat(*point, L"SCALE", p.scale);
            segment.points.push_back(p);
        }
        segments.push_back(std::move(segment));
    }
}

// Works in two passes: the first sets up each path's counters and the flight time, the second
// hands out the cards. Returning early without segments also guards the divisions by paths.
FlySpline::FlightPlan FlySpline::planFlight(int cardCount) const
{
    FlightPlan plan;
    if (segments.empty())
        return plan;
    const int paths = static_cast<int>(segments.size());
    struct Count {
        float launched = 0.0f, share = 0.0f, start = 0.0f;
    };
    std::vector<Count> counts(segments.size());
    float t = 0.0f;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &s = segments[i];
        // A speed of 0 or below would never arrive: it counts as 1.
        const float along = s.alongSpeed > 0.0f ? s.alongSpeed : 1.0f;
        // The extra half card keeps the last wait below waitTimerMax: 52 cards on 4 paths give a
        // share of 13.5, so the thirteenth card of a path waits 12 / 13.5, about 0.89, of it.
        counts[i] = {0.0f, static_cast<float>(cardCount) / static_cast<float>(paths) + 0.5f, t};
        // Without useModulo this is how long a path holds back the next: speed 2 and wait 0.5 give
        // 1 when startAtParamLast is 1, and 0.5 when it is 0.5. With a constant end time the wait
        // is part of the flight and adds nothing.
        const float d = (1.0f / along + (s.constantEndTime ? 0.0f : s.waitTimerMax)) * startAtParamLast;
        t = useModulo ? std::max(t, d) : t + d;
    }
    if (useModulo)
        t /= static_cast<float>(paths);
    plan.flightTime = t;
    for (int k = 0; k < cardCount; ++k) {
        // With useModulo the cards are dealt to the paths in turn; otherwise in runs, so of 52
        // cards on 4 paths cards 0 to 12 take path 0. The product is formed in 64 bits so that it
        // cannot overflow.
        const int path = useModulo ? k % paths
                                   : std::min(paths - 1, static_cast<int>(static_cast<long long>(paths) * k / cardCount));
        const Segment &s = segments[static_cast<std::size_t>(path)];
        Count &count = counts[static_cast<std::size_t>(path)];
        const float along = s.alongSpeed > 0.0f ? s.alongSpeed : 1.0f;
        Launch launch;
        launch.path = path;
        launch.wait = count.launched / count.share * s.waitTimerMax;
        launch.speed = along;
        if (s.constantEndTime) {
            // Every card of the path arrives when the first does; a wait that
            // leaves no time keeps the path's speed.
            const float left = 1.0f / along - launch.wait;
            // At speed 0.5 a flight takes 2; a card that waits 0.5 has 1.5 left and flies at about
            // 0.667. The limit also keeps out a zero or negative time.
            if (left > 1e-4f)
                launch.speed = 1.0f / left;
        }
        // Added only now, because the time left above is counted from the path's own start.
        if (!useModulo)
            launch.wait += count.start;
        count.launched += 1.0f;
        plan.launches.push_back(launch);
    }
    // Whole division: 52 cards give 7 cues, from 0 to 6/7 of t, and fewer than 7 cards give none.
    const int cues = cardCount / 7;
    for (int i = 0; i < cues; ++i)
        plan.cueTimes.push_back(static_cast<float>(i) / static_cast<float>(cues) * t);
    return plan;
}

// The new spline is handed to the caller and not kept here. Without a camera the points'
// coordinates are used unchanged.
Vel3D::Spline *FlySpline::buildPathSpline(const Segment &path, const SolitaireCamera *camera)
{
    auto *spline = new Vel3D::Spline();
    for (const ControlPoint &p : path.points) {
        Vel3D::SplineControlPoint point;
        const D3DXVECTOR2 at = camera ? camera->normalizedToTable(D3DXVECTOR2(p.x, p.y)) : D3DXVECTOR2(p.x, p.y);
        point.position = D3DXVECTOR3(at.x, at.y, 0.0f);
        // Rotation travels in x and scale in y, so whoever follows the spline has to read them in
        // that order.
        point.userData = D3DXVECTOR3(p.rotation, p.scale, 0.0f);
        point.interpolationType.fill(Vel3D::SplineControlPoint::INTERPOLATION_NONE);
        point.interpolationFunction.fill(nullptr);
        point.componentMask.fill(0);
        point.interpolationType[0] = Vel3D::SplineControlPoint::INTERPOLATION_CATMULL;
        point.interpolationFunction[0] =
            Vel3D::SplineControlPoint::functionFor(Vel3D::SplineControlPoint::INTERPOLATION_CATMULL);
        point.componentMask[0] = 0x7007; // position and user values
        spline->getControlPoints().push_back(point);
    }
    spline->update();
    return spline;
}

const std::vector<FlySpline *> &FlySpline::getList() { return holder().entries; }

// The first entry of that name wins. No reference is added here, so the pointer alone does not
// keep the entry alive past resetList.
FlySpline *FlySpline::find(const std::wstring &name)
{
    for (FlySpline *entry : holder().entries)
        if (entry->getName() == name)
            return entry;
    return nullptr;
}

void FlySpline::loadList(const Vel3D::XMLNode &root)
{
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"FLY_SPLINE")
            holder().entries.push_back(new FlySpline(*child));
}

void FlySpline::resetList()
{
    for (FlySpline *entry : holder().entries)
        entry->release();
    // Without this the holder's destructor would release the same entries again at exit.
    holder().entries.clear();
}

} // namespace Solitaire
