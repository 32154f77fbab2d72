// The device's sampler states, transforms, viewport, scissor rectangle and
// textures per sampler: kept here, sent to GL by applyStates (RenderStates.cpp).
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"

#include "platform/gl/internal/StateGroups.h"

namespace platform {

using namespace internal;

// Keeps sampler states, transforms, viewport, scissor rectangle, clip planes and texture bindings
// in memory and marks what GL must be told. Setters check their input first, so a refused call
// changes nothing. Sampler, viewport, scissor and texture changes set a dirty bit only when the
// value differs. Transforms and clip planes set none; prepareDraw copies the planes into its
// uniform block.
bool Direct3DDevice::setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kSamplerCount || type == 0 || type >= kSamplerStateLimit)
        return false;
    DWORD &stored = m_state.sampler[sampler][type];
    if (stored != value) {
        stored = value;
        // One bit per sampler: sampler 3 sets 0x8.
        m_dirtySamplers |= 1u << sampler;
        record(TraceKind::SamplerState, sampler, type, value);
    }
    return true;
}

bool Direct3DDevice::getSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD &value) const
{
    if (sampler >= kSamplerCount || type == 0 || type >= kSamplerStateLimit)
        return false;
    value = m_state.sampler[sampler][type];
    return true;
}

namespace {

// Null for a transform the device does not keep, which both callers turn into false.
D3DXMATRIX *transformSlot(DeviceStateValues &state, D3DTRANSFORMSTATETYPE transform)
{
    switch (transform) {
    case D3DTS_VIEW: return &state.view;
    case D3DTS_PROJECTION: return &state.projection;
    case D3DTS_WORLD: return &state.world;
    default: return nullptr;
    }
}

} // namespace

bool Direct3DDevice::setTransform(D3DTRANSFORMSTATETYPE transform, const D3DXMATRIX &matrix)
{
    D3DXMATRIX *slot = transformSlot(m_state, transform);
    if (!slot)
        return false;
    *slot = matrix;
    // Recorded even when the matrix is the same as before, unlike the other setters, which compare
    // first.
    record(TraceKind::Transform, transform, 0, 0);
    return true;
}

bool Direct3DDevice::getTransform(D3DTRANSFORMSTATETYPE transform, D3DXMATRIX &matrix) const
{
    // The cast only lets the const getter share the lookup; the result is read, not written.
    const D3DXMATRIX *slot = transformSlot(const_cast<DeviceStateValues &>(m_state), transform);
    if (!slot)
        return false;
    matrix = *slot;
    return true;
}

bool Direct3DDevice::setViewport(const D3DVIEWPORT9 &viewport)
{
    // The sums are made in 64 bits: X 0xFFFFFFFF with Width 2 would wrap to 1 in 32 bits and pass.
    // The limit is the current render target, not always the back buffer.
    if (viewport.Width == 0 || viewport.Height == 0 ||
        static_cast<std::uint64_t>(viewport.X) + viewport.Width > static_cast<std::uint64_t>(renderTargetWidth()) ||
        static_cast<std::uint64_t>(viewport.Y) + viewport.Height > static_cast<std::uint64_t>(renderTargetHeight()))
        return false;
    if (!(m_state.viewport == viewport)) {
        m_state.viewport = viewport;
        m_dirty |= kGroupViewport;
        record(TraceKind::Viewport, viewport.X, viewport.Height, viewport.Width);
    }
    return true;
}

bool Direct3DDevice::getViewport(D3DVIEWPORT9 &viewport) const
{
    viewport = m_state.viewport;
    return true;
}

bool Direct3DDevice::setScissorRect(const RECT &rect)
{
    // Only a reversed rectangle is refused; an empty one is kept, and the render target's size is
    // not checked.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return false;
    if (!(m_state.scissor == rect)) {
        m_state.scissor = rect;
        m_dirty |= kGroupScissor;
    }
    return true;
}

bool Direct3DDevice::getScissorRect(RECT &rect) const
{
    rect = m_state.scissor;
    return true;
}

bool Direct3DDevice::setClipPlane(DWORD index, const D3DXPLANE &plane)
{
    if (index >= m_state.clipPlanes.size())
        return false;
    m_state.clipPlanes[index] = plane;
    return true;
}

bool Direct3DDevice::getClipPlane(DWORD index, D3DXPLANE &plane) const
{
    if (index >= m_state.clipPlanes.size())
        return false;
    plane = m_state.clipPlanes[index];
    return true;
}

bool Direct3DDevice::setTexture(DWORD sampler, const DeviceTexture *texture)
{
    // GL names belong to one device's context, so a texture of another device is refused.
    if (texture && texture->m_device != this)
        return false;
    return bindTexture(sampler, texture ? texture->glName() : 0);
}

bool Direct3DDevice::setTexture(DWORD sampler, Direct3DBaseTexture *texture)
{
    if (!texture)
        return bindTexture(sampler, 0);
    const unsigned name = texture->glNameFor(*this);
    // Name 0 means the texture has nothing to bind here: the call fails and the sampler keeps its
    // earlier binding.
    return name != 0 && bindTexture(sampler, name, texture->glTarget());
}

bool Direct3DDevice::bindTexture(DWORD sampler, unsigned name, unsigned target)
{
    if (sampler >= kSamplerCount)
        return false;
    // The target is compared along with the name, so unbinding a cube texture also returns the
    // sampler to the 2D target.
    if (m_boundTextures[sampler] != name || m_boundTargets[sampler] != target) {
        m_boundTextures[sampler] = name;
        m_boundTargets[sampler] = target;
        m_dirtyTextures |= 1u << sampler;
        record(TraceKind::TextureBind, sampler, 0, name);
    }
    return true;
}

// Must run before the GL texture is deleted, since the batches still draw from it. The name is
// cleared because GL may hand it out again: a new texture with that name would look already bound,
// and bindTexture would skip it.
void Direct3DDevice::forgetTexture(unsigned name)
{
    // A flush leaves its batch open: the list does not change on the way.
    for (D3DXSpriteBatch *batch : m_openSpriteBatches)
        batch->drawQueuedOf(name);
    // GL unbinds a deleted texture from every unit of the current context.
    for (unsigned &bound : m_boundTextures)
        if (bound == name)
            bound = 0;
}

} // namespace platform
