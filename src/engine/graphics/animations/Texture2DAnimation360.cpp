/*
 * Builds one frame list per angle and makes the list nearest to the requested angle the one that
 * plays. The base constructor reads the plain keys first; then readAngle cuts frames from shared
 * textures and readSeries loads numbered files, both collecting entries. setAngle picks an entry
 * and copies its frames over the base class's list, after which playing and drawing work as in the
 * base class. The counts of files tried and frames kept run across all series and entries of the
 * object, so large numbers in the data cannot make loading run on.
 */
#include "engine/graphics/animations/Texture2DAnimation360.h"

#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/animations/AnimationFrameRules.h"
#include "engine/graphics/animations/NumberedFileName.h"
#include "engine/graphics/textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

// An angle cut to an unsigned number for a file name (negative angles wrap
// around 2^32, as a cast of the integer would).
std::uint32_t angleNumber(float angle)
{
    // The limits lie inside the 64-bit range, which keeps the first cast defined. -10.5 is cut to
    // -10 and becomes 4294967286.
    const double clamped = std::clamp(static_cast<double>(angle), -4.0e18, 4.0e18);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(clamped));
}

// The grid of FRAME_PARAMS of angle entries: RECT_START's missing values
// are those of `defaults`.
struct AngleGrid {
    std::int32_t count = 1;
    std::int32_t columns = 1;
    bool reverse = false;
    bool hasRectStart = false;
    RECT first;
};

AngleGrid readAngleGrid(const XMLNode &params, const RECT &defaults)
{
    checkNames(params, {L"ANZ_FRAMES", L"SPALTEN", L"REVERSE", L"RECT_START"}, {});
    AngleGrid grid;
    readInt(params, L"ANZ_FRAMES", grid.count);
    readInt(params, L"SPALTEN", grid.columns);
    readBool(params, L"REVERSE", grid.reverse);
    std::vector<std::int32_t> start;
    grid.hasRectStart = readInts(params, L"RECT_START", start) && !start.empty();
    grid.first = defaults;
    // Values replace the edges in the order left, top, right, bottom. With RECT_START of 10 and
    // 20, left is 10, top is 20, and right and bottom stay those of the defaults.
    std::int32_t *edges[4] = {&grid.first.left, &grid.first.top, &grid.first.right, &grid.first.bottom};
    for (std::size_t i = 0; i < start.size() && i < 4; ++i)
        *edges[i] = start[i];
    return grid;
}

} // namespace

Texture2DAnimation360::Texture2DAnimation360(const XMLNode &node) : Texture2DAnimation(node)
{
    // ANGLE children come before LOAD_PARAMS wherever they stand in the node, so they win ties in
    // setAngle. The angle can be applied only once the entries exist, and DESIRED_SIZE is read
    // again because readAngle overwrites the size.
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"ANGLE")
            readAngle(*child);
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"LOAD_PARAMS")
            readSeries(*child);
    float angle = 0.0f;
    if (readFloat(node, L"ANGLE", angle))
        setAngle(angle);
    std::vector<float> desired;
    if (readFloats(node, L"DESIRED_SIZE", desired) && !desired.empty()) {
        D3DXVECTOR2 size = getDesiredSize();
        size.x = desired[0];
        if (desired.size() >= 2)
            size.y = desired[1];
        setDesiredSize(size);
    }
}

Texture2DAnimation360::Texture2DAnimation360(const Texture2DAnimation360 &other)
    : Texture2DAnimation(other), m_entries(other.m_entries), m_angle(other.m_angle)
{
    // m_current starts at -1 in the copy, so the entry is chosen anew. This also replaces the
    // frames that the base class copied or read again.
    setAngle(other.m_angle);
}

Texture2DAnimation360::~Texture2DAnimation360() = default;

Texture2DAnimation *Texture2DAnimation360::clone() { return new Texture2DAnimation360(*this); }

const Texture2DAnimation360::AngleEntry *Texture2DAnimation360::getCurrentEntry() const
{
    return m_current >= 0 ? &m_entries[static_cast<std::size_t>(m_current)] : nullptr;
}

bool Texture2DAnimation360::appendFrame(AngleEntry &entry, const AnimationFrame &frame)
{
    // Two limits apply, one for this entry and one for the sum over all entries; false tells a
    // caller that repeating the call is pointless.
    if (entry.frames.size() >= kMaxAnimationFrames || m_entryFrames >= kMaxAngleFrames)
        return false;
    entry.frames.push_back(frame);
    ++m_entryFrames;
    return true;
}

void Texture2DAnimation360::readAngle(const XMLNode &node)
{
    checkNames(node, {L"ANGLE"}, {L"FRAMES"});
    AngleEntry entry;
    readFloat(node, L"ANGLE", entry.angle);
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"FRAMES")
            continue;
        checkNames(*child, {L"TEXTUR"}, {L"FRAME_PARAMS"});
        std::wstring name;
        if (!readText(*child, L"TEXTUR", name)) {
            warnAt(*child, L"FRAMES without TEXTUR; no frames");
            continue;
        }
        Texture2D *texture = findSharedTexture(name);
        if (!texture) {
            warnAt(*child, L"no texture named \"" + name + L"\"; no frames");
            continue;
        }
        const XMLNode *params = child->getChild(L"FRAME_PARAMS");
        if (!params) {
            appendFrame(entry, animationFrameOf(texture, texture->getRect()));
            continue;
        }
        const AngleGrid grid = readAngleGrid(*params, texture->getRect());
        for (const RECT &rect : cutPlainFrameGrid(grid.first, grid.count, grid.columns, grid.reverse))
            appendFrame(entry, animationFrameOf(texture, rect));
    }
    if (!entry.frames.empty()) {
        // The size follows the first rectangle of this entry, so the last ANGLE child with frames
        // decides. The reference points into the entry and must be used before the entry is moved.
        const RECT &r = entry.frames.front().getTextureRect();
        setDesiredSize(D3DXVECTOR2(frameExtent(r.left, r.right), frameExtent(r.top, r.bottom)));
    }
    m_entries.push_back(std::move(entry));
}

void Texture2DAnimation360::readSeries(const XMLNode &node)
{
    checkNames(node,
               {L"FILE", L"START_ANGLE", L"INC_ANGLE", L"ANZ_ANGLES", L"ANZ_FRAMES", L"CAN_SUSPEND", L"AUTO_SUSPEND"},
               {L"FRAME_PARAMS"});
    std::wstring pattern;
    float start = 0.0f, step = 10.0f;
    std::int32_t angles = 36, files = 10;
    readText(node, L"FILE", pattern);
    readFloat(node, L"START_ANGLE", start);
    readFloat(node, L"INC_ANGLE", step);
    readInt(node, L"ANZ_ANGLES", angles, 0, static_cast<std::int32_t>(kMaxAngleEntries));
    readInt(node, L"ANZ_FRAMES", files, 0, static_cast<std::int32_t>(kMaxAngleFiles));
    bool canSuspend = true;
    const bool setsCanSuspend = readBool(node, L"CAN_SUSPEND", canSuspend);
    std::vector<std::int32_t> autoSuspend;
    const bool setsAutoSuspend = readInts(node, L"AUTO_SUSPEND", autoSuspend) && !autoSuspend.empty();
    const XMLNode *params = node.getChild(L"FRAME_PARAMS");
    const AngleGrid grid = params ? readAngleGrid(*params, RECT()) : AngleGrid();

    std::wstring name;
    // A trial with the numbers 0 and 0 rejects a bad pattern once, before the loops, instead of
    // for each file.
    if (!formatNumberedFileName(pattern, 0, 0, name)) {
        warnAt(node, L"FILE \"" + pattern + L"\" is not a name with two numbers (%d, %i or %u); no frames");
        return;
    }
    if (!checkDataName(node, L"FILE", name))
        return;
    // The file limit is shared by all series of the animation. With 100 files per angle, 40 angles
    // use 4000 tries, the next one gets the remaining 96, and the series ends there.
    for (std::int32_t a = 0; a < angles && m_filesTried < kMaxAngleFiles; ++a) {
        AngleEntry entry;
        // Computed from the index, so rounding errors do not add up, and not wrapped: start 350
        // and step 10 give 350, 360, 370. The file name uses the same number cut to a whole one,
        // so 22.5 looks for 22.
        entry.angle = static_cast<float>(a) * step + start;
        for (std::int32_t i = 0; i < files && m_filesTried < kMaxAngleFiles; ++i) {
            ++m_filesTried;
            formatNumberedFileName(pattern, angleNumber(entry.angle), static_cast<std::uint32_t>(i), name);
            if (!isSafeDataName(name))
                continue;
            Texture2D *texture = new Texture2D();
            if (texture->loadFromFile(name)) {
                if (setsCanSuspend)
                    texture->setCanSuspend(canSuspend);
                if (setsAutoSuspend)
                    texture->setAutoSuspend(autoSuspend[0] != 0,
                                            autoSuspend.size() >= 2 ? static_cast<unsigned>(autoSuspend[1]) : 5000u);
                if (grid.hasRectStart) {
                    for (const RECT &rect : cutPlainFrameGrid(grid.first, grid.count, grid.columns, grid.reverse))
                        appendFrame(entry, animationFrameOf(texture, rect));
                } else {
                    const AnimationFrame whole = animationFrameOf(texture, texture->getRect());
                    // Without RECT_START the whole picture is repeated: with a count of 3 and
                    // speed 20 it stays for 0.15 seconds. The count has no upper bound here, so
                    // the loop must end when the lists are full.
                    for (std::int32_t j = 0; j < grid.count; ++j)
                        if (!appendFrame(entry, whole))
                            break;
                }
            }
            // Gives up the loop's own reference. The frames hold theirs, so a texture that yielded
            // no frame goes away here.
            texture->release();
        }
        // Angles without a loaded picture are left out, so that setAngle cannot choose an empty
        // list from a series.
        if (!entry.frames.empty())
            m_entries.push_back(std::move(entry));
    }
}

void Texture2DAnimation360::setAngle(float angle)
{
    // The remainder by 360, taken once: adding 360 to a very large negative
    // angle until it is positive would never end.
    double a = std::isfinite(angle) ? std::fmod(static_cast<double>(angle), 360.0) : 0.0;
    if (a < 0.0)
        a += 360.0;
    // -30 becomes 330. A tiny negative angle such as -1e-10 gives just under 360 as a double but
    // rounds to 360.0f, which the next test turns into 0.
    m_angle = static_cast<float>(a);
    if (m_angle >= 360.0f)
        m_angle = 0.0f;
    if (m_entries.empty())
        return;
    std::size_t best = 0;
    // The difference does not wrap around: with entries at 0, 90, 180 and 270, an angle of 350
    // takes 270 (difference 80), not 0 (difference 350).
    float bestDifference = std::fabs(m_entries[0].angle - m_angle);
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        const float difference = std::fabs(m_entries[i].angle - m_angle);
        if (difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    m_current = static_cast<std::ptrdiff_t>(best);
    frames() = m_entries[best].frames;
}

} // namespace Vel3D
