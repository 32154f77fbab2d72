// The frame digest: what a frame's draws were made of, so that a frame
// equal to the picture on screen need not be drawn again.
#include "platform/gl/Direct3D.h"

#include "platform/gl/internal/StateGroups.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>


namespace platform {

namespace {

std::uint64_t g_textureContentVersion = 1;
// Each texture's stamp, by GL name: the count of named changes when its
// pixels last changed (0: never told).
std::vector<std::uint64_t> g_textureStamps;
std::uint64_t g_lastTextureStamp = 0;
// Names past this are not stamped: their changes count as unknown ones.
constexpr unsigned kMostStampedNames = 1u << 20;

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

// Marks the draws of the two runs that are alike in both, in order, as many
// as can be; false when the runs are too long to pair up.
template <class Draw>
bool matchAlike(const Draw *now, std::size_t a, const Draw *shown, std::size_t b, std::vector<bool> &matchedNow,
                std::vector<bool> &matchedShown)
{
    if (a == 0 || b == 0)
        return true;
    // The longest run of alike draws common to both, in order (a table of
    // a x b lengths). Frames whose differing middles are too long for that
    // are compared draw by draw at the same places, as long as they make
    // as many draws.
    constexpr std::size_t kMostCells = std::size_t(1) << 16;
    if (a * b > kMostCells) {
        if (a != b)
            return false;
        for (std::size_t i = 0; i < a; ++i)
            matchedNow[i] = matchedShown[i] = now[i].digest == shown[i].digest;
        return true;
    }
    // lengths[i][j]: the longest common run of now[i..] and shown[j..].
    std::vector<std::uint16_t> lengths((a + 1) * (b + 1), 0);
    const auto at = [b](std::size_t i, std::size_t j) { return i * (b + 1) + j; };
    for (std::size_t i = a; i-- > 0;)
        for (std::size_t j = b; j-- > 0;)
            lengths[at(i, j)] = now[i].digest == shown[j].digest
                                    ? static_cast<std::uint16_t>(lengths[at(i + 1, j + 1)] + 1)
                                    : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
    std::size_t i = 0, j = 0;
    while (i < a && j < b) {
        if (now[i].digest == shown[j].digest) {
            matchedNow[i++] = true;
            matchedShown[j++] = true;
        } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return true;
}

RECT unite(const RECT &p, const RECT &q)
{
    return RECT{std::min(p.left, q.left), std::min(p.top, q.top), std::max(p.right, q.right),
                std::max(p.bottom, q.bottom)};
}

std::int64_t pixelCount(const RECT &r)
{
    return static_cast<std::int64_t>(r.right - r.left) * static_cast<std::int64_t>(r.bottom - r.top);
}

} // namespace

std::uint64_t textureContentVersion() { return g_textureContentVersion; }

void noteTextureContentChanged() { ++g_textureContentVersion; }

void noteTextureContentChanged(unsigned name)
{
    if (name == 0 || name >= kMostStampedNames) {
        noteTextureContentChanged();
        return;
    }
    if (name >= g_textureStamps.size())
        g_textureStamps.resize(name + 1, 0);
    g_textureStamps[name] = ++g_lastTextureStamp;
}

std::uint64_t textureContentStamp(unsigned name)
{
    return name < g_textureStamps.size() ? g_textureStamps[name] : 0;
}

bool pixelsReached(const float bounds[4], RECT &reach)
{
    constexpr float kFar = 1.0e6f;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(bounds[i]) < kFar))
            return false;
    const auto below = [](float v) { return static_cast<std::int32_t>(std::floor(v)) - 1; };
    const auto above = [](float v) { return static_cast<std::int32_t>(std::ceil(v)) + 1; };
    reach = RECT{below(bounds[0]), below(bounds[1]), above(bounds[2]), above(bounds[3])};
    return true;
}

void Direct3DDevice::beginFrameDigest(bool dry)
{
    ++m_frameSerial;
    m_digestOpen = true;
    m_digestDry = dry;
    m_digestCertain = true;
    m_accountedDraws = 0;
    m_frameDraws.clear();
    m_frameInPlace = false;
    m_digest = kOffsetBasis;
    const std::uint64_t size[2] = {static_cast<std::uint64_t>(backBufferWidth()),
                                   static_cast<std::uint64_t>(backBufferHeight())};
    digestBytes(size, sizeof size);
}

bool Direct3DDevice::endFrameDigest()
{
    if (!m_digestOpen)
        return false;
    const bool dry = m_digestDry;
    m_digestOpen = false;
    m_digestDry = false;
    m_dryComparable = false;
    if (!dry) {
        // A drawing frame ended without its present: what is on screen is
        // not what the digest describes.
        m_shownValid = false;
        return false;
    }
    m_dryComparable = m_digestCertain && m_shownValid && g_textureContentVersion == m_shownTextures &&
                      windowRepaintRequests() == m_shownRepaints && !m_backBufferWritten &&
                      m_level == CooperativeLevel::Ok;
    return m_dryComparable && m_digest == m_shownDigest;
}

bool Direct3DDevice::changedRects(std::vector<RECT> &rects) const
{
    rects.clear();
    if (!m_dryComparable)
        return false;
    const std::vector<DigestedDraw> &now = m_frameDraws, &shown = m_shownDraws;
    for (const std::vector<DigestedDraw> *draws : {&now, &shown})
        for (const DigestedDraw &draw : *draws)
            if (!draw.intoBackBuffer)
                return false;
    // The draws both frames make alike, in the same order, leave their
    // pixels as they are wherever no other draw of either frame reaches.
    // The rest (draws that changed, and draws that came or went, as a
    // sparkle's quads do) must each know the pixels it reaches: those hold
    // every pixel that can differ.
    std::size_t head = 0;
    while (head < now.size() && head < shown.size() && now[head].digest == shown[head].digest)
        ++head;
    std::size_t tail = 0;
    while (tail < now.size() - head && tail < shown.size() - head &&
           now[now.size() - 1 - tail].digest == shown[shown.size() - 1 - tail].digest)
        ++tail;
    const std::size_t a = now.size() - head - tail, b = shown.size() - head - tail;
    // The same draws in a frame of another digest (another size): all of it.
    if (a == 0 && b == 0)
        return false;
    std::vector<bool> matchedNow(a, false), matchedShown(b, false);
    if (!matchAlike(now.data() + head, a, shown.data() + head, b, matchedNow, matchedShown))
        return false;
    const auto add = [&rects, this](const DigestedDraw &draw) {
        if (!draw.bounded)
            return false;
        const RECT &r = draw.bounds;
        const RECT inside{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, backBufferWidth()),
                          std::min(r.bottom, backBufferHeight())};
        if (inside.right > inside.left && inside.bottom > inside.top)
            rects.push_back(inside);
        return true;
    };
    for (std::size_t i = 0; i < a; ++i)
        if (!matchedNow[i] && !add(now[head + i]))
            return false;
    for (std::size_t i = 0; i < b; ++i)
        if (!matchedShown[i] && !add(shown[head + i]))
            return false;
    return !rects.empty();
}

bool Direct3DDevice::changedArea(RECT &area) const
{
    std::vector<RECT> rects;
    if (!changedRects(rects))
        return false;
    area = rects.front();
    for (const RECT &r : rects)
        area = unite(area, r);
    return true;
}

bool Direct3DDevice::changedAreas(std::vector<RECT> &areas) const
{
    if (!changedRects(areas))
        return false;
    // Two areas are drawn as one where the pixels between them cost less
    // than drawing the frame once more (about 128 x 128 pixels on a
    // software renderer); at most four passes.
    constexpr std::int64_t kPassPixels = 128 * 128;
    constexpr std::size_t kMostPasses = 4;
    const auto extra = [](const RECT &p, const RECT &q) {
        return pixelCount(unite(p, q)) - pixelCount(p) - pixelCount(q);
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < areas.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !joined; ++j)
                if (extra(areas[i], areas[j]) <= kPassPixels) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    while (areas.size() > kMostPasses) {
        std::size_t bestI = 0, bestJ = 1;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                if (extra(areas[i], areas[j]) < extra(areas[bestI], areas[bestJ])) {
                    bestI = i;
                    bestJ = j;
                }
        areas[bestI] = unite(areas[bestI], areas[bestJ]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
    return true;
}

bool Direct3DDevice::drawReachesPixels(const RECT *bounds) const
{
    if (m_digestOpen && m_digestDry)
        return false;
    if (!m_frameClipped || !bounds || !backBufferIsTarget())
        return true;
    const RECT &c = m_frameClip;
    return bounds->left < c.right && c.left < bounds->right && bounds->top < c.bottom && c.top < bounds->bottom;
}

void Direct3DDevice::setFrameClip(const RECT *clip, bool morePasses)
{
    m_frameClipped = clip != nullptr;
    m_morePasses = clip && morePasses;
    if (clip) {
        m_frameClip = *clip;
        m_frameInPlace = m_digestOpen && !m_digestDry;
    } else {
        m_passClips.clear();
    }
    markGlTouched(internal::kGroupScissor);
}

bool Direct3DDevice::endFramePass()
{
    // The window keeps the picture shown until the last pass presents; the
    // back buffer holds this pass's part of the new one.
    m_passClips.push_back(m_frameClip);
    m_morePasses = false;
    m_digestOpen = false;
    m_shownValid = false;
    ++m_frameSerial;
    return true;
}

std::uint64_t Direct3DDevice::startDrawDigest()
{
    const std::uint64_t frame = m_digest;
    m_digest = kOffsetBasis;
    return frame;
}

void Direct3DDevice::finishDrawDigest(std::uint64_t frame, const RECT *bounds)
{
    const std::uint64_t drawDigest = m_digest;
    m_digest = frame;
    digestBytes(&drawDigest, sizeof drawDigest);
    DigestedDraw draw;
    draw.digest = drawDigest;
    draw.bounded = bounds != nullptr;
    if (bounds)
        draw.bounds = *bounds;
    draw.intoBackBuffer = backBufferIsTarget();
    m_frameDraws.push_back(draw);
}

void Direct3DDevice::digestBytes(const void *bytes, std::size_t size)
{
    // Eight bytes a step (a frame feeds every draw's whole device state);
    // each step is a bijection of the running value, so a frame that
    // differs from the shown one in a single word always differs in the
    // digest, and the shift carries high-bit changes into the low bits
    // where the next multiplication spreads them.
    const auto *p = static_cast<const unsigned char *>(bytes);
    std::uint64_t h = m_digest;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * kPrime;
        h ^= h >> 32;
    }
    for (; i < size; ++i)
        h = (h ^ p[i]) * kPrime;
    m_digest = h;
}

void Direct3DDevice::digestTarget()
{
    const DeviceStateValues &s = m_state;
    const std::uint32_t viewport[4] = {s.viewport.X, s.viewport.Y, s.viewport.Width, s.viewport.Height};
    const float depths[2] = {s.viewport.MinZ, s.viewport.MaxZ};
    digestBytes(viewport, sizeof viewport);
    digestBytes(depths, sizeof depths);
    const std::int32_t scissor[5] = {s.scissor.left, s.scissor.top, s.scissor.right, s.scissor.bottom,
                                     static_cast<std::int32_t>(s.render[D3DRS_SCISSORTESTENABLE])};
    digestBytes(scissor, sizeof scissor);
    const std::uintptr_t targets[2] = {reinterpret_cast<std::uintptr_t>(m_renderTarget),
                                       reinterpret_cast<std::uintptr_t>(m_depthStencil)};
    digestBytes(targets, sizeof targets);
}

void Direct3DDevice::digestStates()
{
    const DeviceStateValues &s = m_state;
    digestTarget();
    digestBytes(s.render.data(), sizeof s.render);
    for (const auto &sampler : s.sampler)
        digestBytes(sampler.data(), sizeof sampler);
    digestBytes(&s.view, sizeof s.view);
    digestBytes(&s.projection, sizeof s.projection);
    digestBytes(&s.world, sizeof s.world);
    digestBytes(m_boundTextures.data(), sizeof m_boundTextures);
    // A texture's pixels are part of every draw that reads it.
    std::array<std::uint64_t, kSamplerCount> stamps{};
    for (std::size_t unit = 0; unit < kSamplerCount; ++unit)
        stamps[unit] = textureContentStamp(m_boundTextures[unit]);
    digestBytes(stamps.data(), sizeof stamps);
    digestBytes(m_boundTargets.data(), sizeof m_boundTargets);
    const std::uintptr_t program = m_program;
    digestBytes(&program, sizeof program);
    digestBytes(&m_fvf, sizeof m_fvf);
}

void Direct3DDevice::digestDraw(const void *bytes, std::size_t size, const RECT *bounds)
{
    if (!m_digestOpen)
        return;
    // The draw's own digest (so that a frame can be compared with the shown
    // one draw by draw), then the frame's from it.
    const std::uint64_t frame = startDrawDigest();
    digestStates();
    digestBytes(bytes, size);
    finishDrawDigest(frame, bounds);
    // The draw that follows is accounted for (a dry frame makes none, nor
    // does a frame drawn in place outside its clip).
    if (drawReachesPixels(bounds))
        ++m_accountedDraws;
}

void Direct3DDevice::notePixelWrite()
{
    if (m_digestOpen) {
        if (m_accountedDraws > 0)
            --m_accountedDraws;
        else
            m_digestCertain = false;
    }
    if (backBufferIsTarget())
        m_backBufferWritten = true;
    else
        noteTextureContentChanged();
}

} // namespace platform
