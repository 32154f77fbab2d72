// The frame digest: what a frame's draws were made of, so that a frame
// equal to the picture on screen need not be drawn again.
#include "platform/gl/Direct3D.h"

#include "platform/window/Window.h"

#include <cstring>


namespace platform {

namespace {

std::uint64_t g_textureContentVersion = 1;

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

} // namespace

std::uint64_t textureContentVersion() { return g_textureContentVersion; }

void noteTextureContentChanged() { ++g_textureContentVersion; }

void Direct3DDevice::beginFrameDigest(bool dry)
{
    m_digestOpen = true;
    m_digestDry = dry;
    m_digestCertain = true;
    m_accountedDraws = 0;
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
    if (!dry) {
        // A drawing frame ended without its present: what is on screen is
        // not what the digest describes.
        m_shownValid = false;
        return false;
    }
    return m_digestCertain && m_shownValid && m_digest == m_shownDigest &&
           g_textureContentVersion == m_shownTextures && windowRepaintRequests() == m_shownRepaints &&
           !m_backBufferWritten && m_level == CooperativeLevel::Ok;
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
    digestBytes(m_boundTargets.data(), sizeof m_boundTargets);
    const std::uintptr_t program = m_program;
    digestBytes(&program, sizeof program);
    digestBytes(&m_fvf, sizeof m_fvf);
}

void Direct3DDevice::digestDraw(const void *bytes, std::size_t size)
{
    if (!m_digestOpen)
        return;
    digestStates();
    digestBytes(bytes, size);
    // The draw that follows is accounted for (a dry frame makes none).
    if (!m_digestDry)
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
