// Copies between render targets (StretchRect) and reading a target in its
// own precision (see platform/gl/Direct3D.h).
#include "platform/gl/Direct3DSurface.h"

#include "platform/gl/internal/QuadDraw.h"
#include "platform/gl/internal/QuadProgram.h"
#include "platform/gl/internal/StateGroups.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace platform {

using namespace internal;

namespace {

// The area (null: the whole surface) when it is non-empty and inside it.
bool areaOf(const Direct3DSurface &surface, const RECT *area, RECT &out)
{
    out = area ? *area
               : RECT{0, 0, static_cast<std::int32_t>(surface.width()), static_cast<std::int32_t>(surface.height())};
    // Right and bottom are exclusive and may equal the size. An area that sticks out is refused,
    // not clipped.
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
           out.right <= static_cast<std::int32_t>(surface.width()) &&
           out.bottom <= static_cast<std::int32_t>(surface.height());
}

} // namespace

bool Direct3DDevice::stretchRect(Direct3DSurface *source, const RECT *sourceArea, Direct3DSurface *destination,
                                 const RECT *destinationArea, DWORD filter)
{
    // The filter may be none, point or linear, whose values are 0 to 2. Both surfaces must belong
    // to this device, since their GL names mean nothing in another.
    if (!source || !destination || source == destination || source->device() != this ||
        destination->device() != this || filter > D3DTEXF_LINEAR || !makeCurrent())
        return false;
    RECT from, to;
    if (!areaOf(*source, sourceArea, from) || !areaOf(*destination, destinationArea, to))
        return false;
    // The GL texture of a render-target texture's surface; 0 for the back
    // buffer; false for any other surface.
    auto targetOf = [this](Direct3DSurface &surface, unsigned &texture) {
        // The back buffer leaves texture at 0, which the code below uses to tell it from a
        // render-target texture.
        texture = 0;
        if (surface.kind() == Direct3DSurface::Kind::BackBuffer)
            return true;
        Direct3DTexture *t = surface.texture();
        if (surface.kind() != Direct3DSurface::Kind::TextureLevel || !(t->usage() & D3DUSAGE_RENDERTARGET))
            return false;
        texture = t->glNameFor(*this);
        return texture != 0;
    };
    unsigned sourceTexture = 0, destinationTexture = 0;
    if (!targetOf(*source, sourceTexture) || !targetOf(*destination, destinationTexture))
        return false;
    // Two surface objects can belong to one texture. Reading a texture while drawing to it is
    // undefined in GL, so this is refused as well.
    if (source->texture() && destination->texture() && sourceTexture == destinationTexture)
        return false;

    // The copy adds nothing to the open digest, which therefore can't vouch for the pixels any
    // more.
    if (m_digestOpen)
        m_digestCertain = false;
    // The destination is marked as changed before any GL work, so even a copy that fails counts as
    // a write.
    if (destinationTexture)
        noteTextureContentChanged();
    else
        m_backBufferWritten = true;
    // Takes away an error left by earlier calls, so that it is not blamed on this copy.
    glGetError();
    unsigned drawFrameBuffer = m_frameBuffer;
    if (destinationTexture) {
        if (!m_blitFrameBuffer)
            glGenFramebuffers(1, &m_blitFrameBuffer);
        // Destination textures share one frame buffer, created at first use, and each copy
        // attaches its own texture. The back buffer is written through m_frameBuffer instead.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blitFrameBuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, destinationTexture, 0);
        drawFrameBuffer = m_blitFrameBuffer;
    }
    // A texture source is drawn as a quad if possible. copyByDrawing returns false only when there
    // is no quad program, before it changes any bindings, and the blit below then takes over.
    if (sourceTexture &&
        copyByDrawing(sourceTexture, source->width(), source->height(), from, drawFrameBuffer, destination->width(),
                      destination->height(), to, filter == D3DTEXF_LINEAR)) {
        const bool ok = glGetError() == GL_NO_ERROR;
        bindRenderTarget();
        return ok;
    }
    unsigned readFrameBuffer = sourceTexture ? 0 : resolvedFrameBuffer();
    if (sourceTexture) {
        if (!m_readFrameBuffer)
            glGenFramebuffers(1, &m_readFrameBuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFrameBuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sourceTexture, 0);
        readFrameBuffer = m_readFrameBuffer;
    }
    // Both bindings are set together here, whatever the steps above left bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFrameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFrameBuffer);
    // The scissor test would cut the copy; the colour mask does not touch it.
    glDisable(GL_SCISSOR_TEST);
    // Tells the state tracking that GL no longer matches it, so the scissor state is sent again
    // before the next draw.
    markGlTouched(kGroupScissor);
    // Rows are stored top row first in every target, so areas map unchanged.
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    const bool ok = glGetError() == GL_NO_ERROR;
    // bindRenderTarget puts the device's own target back, whether or not the blit worked.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    bindRenderTarget();
    return ok;
}

bool Direct3DDevice::copyByDrawing(unsigned sourceTexture, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                                   const RECT &from, unsigned frameBuffer, std::uint32_t width, std::uint32_t height,
                                   const RECT &to, bool linear)
{
    const QuadProgram *program = quadProgram();
    if (!program)
        return false;
    // The samplers are made once, at the first copy; a non-zero first name shows they exist. Index
    // 0 is nearest, the others linear. Clamping keeps linear filtering from wrapping round to the
    // opposite edge.
    if (!m_copySamplers[0]) {
        glGenSamplers(static_cast<GLsizei>(m_copySamplers.size()), m_copySamplers.data());
        for (std::size_t i = 0; i < m_copySamplers.size(); ++i) {
            const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
            glSamplerParameteri(m_copySamplers[i], GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(m_copySamplers[i], GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(m_copySamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(m_copySamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    // The device's current states must not affect a copy: blending, tests, culling or a colour
    // mask would change or drop pixels.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The viewport covers the whole destination, not just the area, so the quad's corners can be
    // given directly in destination pixels.
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    useClipDistances(0);
    bindForUpload(sourceTexture);
    // A bound sampler object overrides the texture's own filter and wrapping, so the texture's
    // settings need not be changed. The unit has to be the one passed to drawOneQuad below.
    glBindSampler(kSamplerCount, m_copySamplers[linear ? 1 : 0]);
    // Pixel rows are GL rows in every target and texture (top row first),
    // so both areas map unchanged.
    const auto sw = static_cast<float>(sourceWidth), sh = static_cast<float>(sourceHeight);
    // An area from 64 to 128 in a source 256 wide gives 0.25 to 0.5. Sizes can't be 0, because
    // stretchRect has already checked that the area is non-empty and inside.
    const float u0 = static_cast<float>(from.left) / sw, u1 = static_cast<float>(from.right) / sw;
    const float v0 = static_cast<float>(from.top) / sh, v1 = static_cast<float>(from.bottom) / sh;
    const auto left = static_cast<float>(to.left), right = static_cast<float>(to.right);
    const auto top = static_cast<float>(to.top), bottom = static_cast<float>(to.bottom);
    // The fragment shader multiplies the texture by the vertex colour, so white leaves the copied
    // pixels unchanged.
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    const D3DXSpriteBatch::Vertex quad[4] = {{left, top, u0, v0, kWhite},
                                             {right, top, u1, v0, kWhite},
                                             {left, bottom, u0, v1, kWhite},
                                             {right, bottom, u1, v1, kWhite}};
    drawOneQuad(*program, m_composeVertexArray, m_composeBuffer, quad, sizeof quad, width, height,
                static_cast<int>(kSamplerCount));
    // Left bound, the sampler would go on overriding the settings of whatever texture uses this
    // unit next.
    glBindSampler(kSamplerCount, 0);
    // Every state the drawing touched is sent again before the next draw.
    markGlTouched(kGroupAll);
    return true;
}

bool Direct3DDevice::readRenderTarget(Direct3DSurface *renderTarget, std::vector<float> &rgba)
{
    // Cleared first, so a failed read leaves the vector empty instead of holding an earlier
    // picture.
    rgba.clear();
    if (!renderTarget || renderTarget->device() != this || !alive() || !makeCurrent())
        return false;
    const int w = static_cast<int>(renderTarget->width()), h = static_cast<int>(renderTarget->height());
    unsigned frameBuffer = 0;
    if (renderTarget->kind() == Direct3DSurface::Kind::BackBuffer) {
        frameBuffer = resolvedFrameBuffer();
    } else {
        // The owner texture and glImageTarget are used here so that the attachment names the right
        // image, such as one face of a cube texture.
        Direct3DBaseTexture *texture = renderTarget->ownerTexture();
        if (!texture || !(texture->usage() & D3DUSAGE_RENDERTARGET) || !texture->glNameFor(*this))
            return false;
        if (!m_readFrameBuffer)
            glGenFramebuffers(1, &m_readFrameBuffer);
        frameBuffer = m_readFrameBuffer;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, renderTarget->glImageTarget(),
                               texture->glNameFor(*this), 0);
    }
    // Four floats a pixel in the order red, green, blue, alpha: 800 by 600 needs 1,920,000 floats.
    // Floats keep values that 8 bits a channel would round.
    std::vector<float> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glGetError();
    // Bound again for both cases, as the back buffer's branch above only fetched the name.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    // A pixel is 16 bytes here, so an alignment of 4 adds no padding between rows and the vector's
    // size is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, pixels.data());
    const bool ok = glGetError() == GL_NO_ERROR;
    // Restores the device's target before the result is looked at, so a failed read does not leave
    // the wrong frame buffer bound.
    bindRenderTarget();
    if (!ok)
        return false;
    rgba = std::move(pixels);
    return true;
}

} // namespace platform
