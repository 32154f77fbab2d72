// Surfaces and the device's render target and depth-stencil surface (see
// platform/gl/Direct3DSurface.h).
#include "platform/gl/Direct3DSurface.h"

#include "platform/base/PixelFormat.h"
#include "platform/gl/internal/MipChains.h"
#include "platform/gl/internal/StateGroups.h"

#include <epoxy/gl.h>

#include <cstring>

namespace platform {

using namespace internal;

namespace {

bool hasStencil(D3DFORMAT format) { return format == D3DFMT_D24S8; }

// A 0 means the format can't be a depth buffer, and createDepthStencilSurface refuses it. D24X8
// and D32 both get 24 bits, so a D32 surface has less precision than its format says.
GLenum depthStorageOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8:
    case D3DFMT_D32: return GL_DEPTH_COMPONENT24;
    default: return 0;
    }
}

// Reads a render-target texture's level 0 into `pixels` (its width x
// height, A8R8G8B8, top row first) through the device's read framebuffer
// (made here when it has none); a target without alpha reads opaque. The
// caller binds its render target again.
bool readTextureTarget(Direct3DDevice &device, Direct3DSurface &renderTarget, unsigned &readFrameBuffer,
                       std::uint8_t *pixels)
{
    Direct3DBaseTexture *texture = renderTarget.ownerTexture();
    // Surfaces without a texture, such as the depth kinds, and textures not made as render targets
    // fail here, before any GL binding has changed.
    if (!texture || !(texture->usage() & D3DUSAGE_RENDERTARGET) || !texture->glNameFor(device))
        return false;
    if (!readFrameBuffer)
        glGenFramebuffers(1, &readFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, readFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, renderTarget.glImageTarget(),
                           texture->glNameFor(device), 0);
    // Drops an error left by earlier calls, so that the check below judges this read. An
    // incomplete framebuffer also shows up there, because glReadPixels then raises an error.
    glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // This format and type give each pixel as one 32-bit 0xAARRGGBB number, which is A8R8G8B8 as
    // Direct3D keeps it, so no channel needs swapping. Row 0 of the GL image is the top row, so
    // the rows aren't turned over either.
    glReadPixels(0, 0, static_cast<GLsizei>(renderTarget.width()), static_cast<GLsizei>(renderTarget.height()),
                 GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    if (glGetError() != GL_NO_ERROR)
        return false;
    // The alpha byte is forced to 255: a pixel read as 0x00123456 becomes 0xFF123456. The copies
    // through memcpy let `pixels` have any alignment.
    if (texture->format() != D3DFMT_A8R8G8B8) {
        const std::size_t count = std::size_t(renderTarget.width()) * renderTarget.height();
        for (std::size_t i = 0; i < count; ++i) {
            // No alpha to read.
            std::uint32_t p = 0;
            std::memcpy(&p, pixels + 4 * i, 4);
            p |= 0xFF000000u;
            std::memcpy(pixels + 4 * i, &p, 4);
        }
    }
    return true;
}

} // namespace

// Registers with the device, so that the device can tell the surface when it goes away
// (onDeviceDestroyed). The renderbuffer, if there is one, is put in afterwards by
// createDepthStencilSurface.
Direct3DSurface::Direct3DSurface(Kind kind, Direct3DDevice *device, std::uint32_t width, std::uint32_t height,
                                 D3DFORMAT format)
    : m_kind(kind), m_device(device), m_width(width), m_height(height), m_format(format)
{
    if (m_device)
        m_device->addResource(this);
}

// A surface may outlive its device; then onDeviceDestroyed has already dealt with the renderbuffer
// and m_device is null. Otherwise the context has to be made current first, as GL deletes names in
// the current context.
Direct3DSurface::~Direct3DSurface()
{
    if (!m_device)
        return;
    m_device->removeResource(this);
    if (m_renderbuffer && m_device->makeCurrent())
        glDeleteRenderbuffers(1, &m_renderbuffer);
}

// Clearing both members turns the later destructor into a no-op, so the renderbuffer isn't deleted
// twice and the dead device isn't called.
void Direct3DSurface::onDeviceDestroyed()
{
    if (m_renderbuffer && m_device && m_device->alive())
        glDeleteRenderbuffers(1, &m_renderbuffer);
    m_renderbuffer = 0;
    m_device = nullptr;
}

bool Direct3DSurface::GetDesc(D3DSURFACE_DESC *desc) const
{
    if (!desc)
        return false;
    // The surface's kind gives usage and pool unless a texture stands behind it; then the
    // texture's own values replace them, since a texture level need not be a render target or in
    // the default pool.
    const bool depth = m_kind == Kind::BackBufferDepth || m_kind == Kind::DepthStencil;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET,
                            D3DPOOL_DEFAULT, m_width, m_height};
    if (const Direct3DBaseTexture *texture = ownerTexture()) {
        desc->Usage = texture->usage();
        desc->Pool = texture->pool();
    }
    return true;
}

// Makes a new surface at each call, so two surfaces of the same level are different pointers. The
// result is null on failure, and the caller has to release what it gets.
bool Direct3DTexture::GetSurfaceLevel(std::uint32_t level, Direct3DSurface **surface)
{
    if (!surface)
        return false;
    *surface = nullptr;
    if (level != 0)
        return false;
    auto *made = new Direct3DSurface(Direct3DSurface::Kind::TextureLevel, device(), width(), height(), format());
    // The surface shares the texture, which keeps it alive while the surface is in use, for
    // instance as the render target.
    made->m_texture.share(this);
    *surface = made;
    return true;
}

// Works as GetSurfaceLevel does, for one of the faces 0 to 5; the face number is kept for
// glImageTarget.
bool Direct3DCubeTexture::GetCubeMapSurface(std::uint32_t face, std::uint32_t level, Direct3DSurface **surface)
{
    if (!surface)
        return false;
    *surface = nullptr;
    if (level != 0 || face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return false;
    auto *made = new Direct3DSurface(Direct3DSurface::Kind::CubeFace, device(), width(), height(), format());
    made->m_cube.share(this);
    made->m_face = face;
    *surface = made;
    return true;
}

// Null for the back buffer and the depth kinds. The render target code uses this to tell a texture
// target from the back buffer.
Direct3DBaseTexture *Direct3DSurface::ownerTexture() const
{
    if (m_texture)
        return m_texture.get();
    return m_cube.get();
}

unsigned Direct3DSurface::glImageTarget() const
{
    // GL numbers the cube face targets in a row and in Direct3D's order, so face 3, the negative Y
    // face, is GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3.
    return m_kind == Kind::CubeFace ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + m_face : GL_TEXTURE_2D;
}

bool getSurfaceLevel(Direct3DTexture &texture, std::uint32_t level, Direct3DSurface **surface)
{
    return texture.GetSurfaceLevel(level, surface);
}

// ---- the device's targets ----

namespace {

// Puts a counted reference into a slot. The new one is added before the old one is released: if
// both are the same surface and the slot has the last reference, the other order would destroy it
// in between.
void hold(Direct3DSurface *&slot, Direct3DSurface *surface)
{
    if (surface)
        surface->AddRef();
    if (slot)
        slot->Release();
    slot = surface;
}

} // namespace

int Direct3DDevice::renderTargetWidth() const
{
    return m_renderTarget ? static_cast<int>(m_renderTarget->width()) : backBufferWidth();
}

int Direct3DDevice::renderTargetHeight() const
{
    return m_renderTarget ? static_cast<int>(m_renderTarget->height()) : backBufferHeight();
}

// Makes the two back buffer surfaces once and afterwards updates them in place, so pointers the
// caller got earlier stay valid and show the new size. Their first reference belongs to the
// members; the slots filled below add their own.
void Direct3DDevice::resetRenderTargets()
{
    const std::uint32_t w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
    if (!m_backBufferSurface) {
        m_backBufferSurface = new Direct3DSurface(Direct3DSurface::Kind::BackBuffer, this, w, h, 0);
        m_backBufferDepthSurface = new Direct3DSurface(Direct3DSurface::Kind::BackBufferDepth, this, w, h, 0);
    }
    m_backBufferSurface->m_width = m_backBufferDepthSurface->m_width = w;
    m_backBufferSurface->m_height = m_backBufferDepthSurface->m_height = h;
    m_backBufferSurface->m_format = m_params.BackBufferFormat ? m_params.BackBufferFormat : D3DFMT_X8R8G8B8;
    m_backBufferDepthSurface->m_format = m_params.AutoDepthStencilFormat;
    hold(m_renderTarget, m_backBufferSurface);
    hold(m_depthStencil, m_params.EnableAutoDepthStencil ? m_backBufferDepthSurface : nullptr);
    m_targetDirty = true;
}

// `current` says whether the GL context can be used. Without it the names are just forgotten.
// Names that are 0 can be passed, as GL ignores them.
void Direct3DDevice::releaseRenderTargets(bool current)
{
    hold(m_renderTarget, nullptr);
    hold(m_depthStencil, nullptr);
    hold(m_backBufferSurface, nullptr);
    hold(m_backBufferDepthSurface, nullptr);
    if (current) {
        glDeleteFramebuffers(1, &m_targetFrameBuffer);
        glDeleteFramebuffers(1, &m_readFrameBuffer);
        glDeleteFramebuffers(1, &m_blitFrameBuffer);
    }
    m_targetFrameBuffer = m_readFrameBuffer = m_blitFrameBuffer = 0;
}

// No render target at all counts as the back buffer, the same choice bindRenderTarget makes.
bool Direct3DDevice::backBufferIsTarget() const { return !(m_renderTarget && m_renderTarget->ownerTexture()); }

// A texture drawn while the back buffer's depth surface is set gets a depth buffer of the back
// buffer's size (see bindRenderTarget). The texture must fit into it, because GL draws only where
// all attachments overlap: with an 800 x 600 back buffer, a 1024 x 512 texture is refused.
bool Direct3DDevice::drawsWithDeviceDepth(const Direct3DBaseTexture &texture) const
{
    return m_autoDepthStorage && m_depthStencil && m_depthStencil == m_backBufferDepthSurface &&
           static_cast<int>(texture.width()) <= backBufferWidth() &&
           static_cast<int>(texture.height()) <= backBufferHeight();
}

// Binds the framebuffer for the current target and repairs its attachments if the target or depth
// surface has changed. `planesUsed` has the GL buffer bits the coming draw needs; with 0, no depth
// buffer is made for it. A plain rebind with nothing dirty ends after glBindFramebuffer.
void Direct3DDevice::bindRenderTarget(unsigned planesUsed)
{
    Direct3DBaseTexture *texture = m_renderTarget ? m_renderTarget->ownerTexture() : nullptr;
    if (!texture) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        makeBackBufferDepth(planesUsed);
        return;
    }
    if (!m_targetFrameBuffer)
        glGenFramebuffers(1, &m_targetFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFrameBuffer);
    const bool deviceDepth = drawsWithDeviceDepth(*texture);
    bool fresh = false;
    if (deviceDepth && planesUsed != 0 && !m_targetDepthBuffer) {
        // Made at the back buffer's size, without samples, on first use.
        glGenRenderbuffers(1, &m_targetDepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_targetDepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, m_autoDepthStorage, backBufferWidth(), backBufferHeight());
        // Forces the attachment code below to run even for an unchanged target; otherwise the new
        // buffer would never be attached.
        m_targetDirty = fresh = true;
    }
    if (!m_targetDirty)
        return;
    m_targetDirty = false;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_renderTarget->glImageTarget(),
                           texture->glNameFor(*this), 0);
    // Clears both attachment points first. Going from a depth-stencil buffer to one with depth
    // alone would otherwise leave the old stencil attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (m_depthStencil && m_depthStencil->renderbuffer())
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  hasStencil(m_depthStencil->format()) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthStencil->renderbuffer());
    else if (deviceDepth && m_targetDepthBuffer)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_depthHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_targetDepthBuffer);
    if (!fresh)
        return;
    // A new buffer starts cleared, as the back buffer's does.
    glDisable(GL_SCISSOR_TEST);
    // The masks and the scissor test limit glClear too, so each is opened first; with depth writes
    // off, the new buffer would keep undefined content.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | (m_depthHasStencil ? GL_STENCIL_BUFFER_BIT : 0));
    // GL now differs from the stored state in these three groups. Marking them makes applyStates
    // send them again, which is why it reads its dirty bits after calling this method.
    markGlTouched(kGroupDepth | kGroupStencil | kGroupScissor);
}

bool Direct3DDevice::createDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                               Direct3DSurface **surface)
{
    if (!surface)
        return false;
    *surface = nullptr;
    const GLenum storage = depthStorageOf(format);
    // The checks run before makeCurrent, so bad arguments cost no context switch. From here on,
    // every failure leaves `*surface` null.
    if (!storage || width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        !makeCurrent())
        return false;
    GLuint name = 0;
    // Empties the error flag, so that a failure seen below comes from making this buffer, such as
    // too little memory; the name is then deleted again.
    glGetError();
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, storage, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &name);
        return false;
    }
    auto *made = new Direct3DSurface(Direct3DSurface::Kind::DepthStencil, this, width, height, format);
    made->m_renderbuffer = name;
    *surface = made;
    return true;
}

// Only index 0 has a target. The caller gets its own reference and must release it; other indices
// give null and false.
bool Direct3DDevice::getRenderTarget(DWORD index, Direct3DSurface **surface)
{
    if (!surface)
        return false;
    *surface = index == 0 ? m_renderTarget : nullptr;
    if (*surface)
        (*surface)->AddRef();
    return *surface != nullptr;
}

// Accepts the back buffer or a render-target texture's surface of this device; a refused surface
// leaves target, viewport and scissor as they were.
bool Direct3DDevice::setRenderTarget(DWORD index, Direct3DSurface *surface)
{
    if (index != 0 || !surface || surface->device() != this || !alive())
        return false;
    if (surface->kind() == Direct3DSurface::Kind::TextureLevel || surface->kind() == Direct3DSurface::Kind::CubeFace) {
        Direct3DBaseTexture *texture = surface->ownerTexture();
        if (!(texture->usage() & D3DUSAGE_RENDERTARGET) || !texture->glNameFor(*this))
            return false;
    } else if (surface->kind() != Direct3DSurface::Kind::BackBuffer) {
        return false;
    }
    if (surface != m_renderTarget) {
        // Drawing into a target with an automatic mip chain ends here (a
        // texture's level or a cube texture's face); the chain is rebuilt
        // when it is next read (MipChains.h).
        if (Direct3DBaseTexture *owner = m_renderTarget ? m_renderTarget->ownerTexture() : nullptr;
            owner && (owner->usage() & D3DUSAGE_AUTOGENMIPMAP))
            markMipChainStale(*owner, owner->glNameFor(*this));
        // Comes after the stale mark, because it may release the last reference to the old surface
        // and, with it, the texture that `owner` points to.
        hold(m_renderTarget, surface);
        m_targetDirty = true;
    }
    // Viewport and scissor go back to the whole target, as Direct3D does, even when the same
    // surface is set again. The scissor group must be marked in any case, since the frame clip
    // applies to the back buffer alone.
    const std::uint32_t w = surface->width(), h = surface->height();
    m_state.viewport = D3DVIEWPORT9{0, 0, w, h, 0.0f, 1.0f};
    m_state.scissor = RECT{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    m_dirty |= kGroupViewport | kGroupScissor;
    record(TraceKind::Viewport, 0, h, w);
    return true;
}

bool Direct3DDevice::getDepthStencilSurface(Direct3DSurface **surface)
{
    if (!surface)
        return false;
    *surface = m_depthStencil;
    if (*surface)
        (*surface)->AddRef();
    return *surface != nullptr;
}

// Null is allowed and means drawing without depth. No GL call is made here; m_targetDirty lets
// bindRenderTarget change the attachment at the next use.
bool Direct3DDevice::setDepthStencilSurface(Direct3DSurface *surface)
{
    if (surface && (surface->device() != this || (surface->kind() != Direct3DSurface::Kind::DepthStencil &&
                                                  surface->kind() != Direct3DSurface::Kind::BackBufferDepth)))
        return false;
    if (surface != m_depthStencil) {
        hold(m_depthStencil, surface);
        m_targetDirty = true;
    }
    return true;
}

bool Direct3DDevice::readRenderTarget(Direct3DSurface *renderTarget, Image &image)
{
    image = Image{};
    if (!renderTarget || renderTarget->device() != this || !alive())
        return false;
    if (renderTarget->kind() == Direct3DSurface::Kind::BackBuffer)
        return readBackBuffer(image);
    std::vector<std::uint32_t> pixels(std::size_t(renderTarget->width()) * renderTarget->height());
    const bool ok = readTextureTarget(*this, *renderTarget, m_readFrameBuffer,
                                      reinterpret_cast<std::uint8_t *>(pixels.data()));
    // Runs on failure as well, since the read may have left its own framebuffer bound. `image` is
    // filled after the check, so it stays empty when the read fails.
    bindRenderTarget();
    if (!ok)
        return false;
    image.width = static_cast<int>(renderTarget->width());
    image.height = static_cast<int>(renderTarget->height());
    image.pixels = std::move(pixels);
    return true;
}

// Copies a target into a system-memory texture of the same size. There are three ways: through
// floats for formats other than the two 8-bit ones, straight into the level for texture targets,
// and through an Image for the back buffer.
bool Direct3DDevice::getRenderTargetData(Direct3DSurface *renderTarget, Direct3DSurface *destination)
{
    if (!renderTarget || !destination || !destination->texture() ||
        destination->texture()->pool() != D3DPOOL_SYSTEMMEM || destination->width() != renderTarget->width() ||
        destination->height() != renderTarget->height())
        return false;
    Direct3DTexture &texture = *destination->texture();
    const D3DFORMAT format = texture.format();
    const unsigned bytes = bytesPerPixel(format);
    std::vector<std::uint8_t> &level = texture.levelData(0);
    const std::size_t count = std::size_t(destination->width()) * destination->height();
    // A level smaller than its full size would be written past its end: 256 x 256 pixels of 4
    // bytes need 262144 bytes.
    if (bytes == 0 || level.size() < count * bytes)
        return false;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
        // Read at the target's own precision: a 16-bit or float target keeps
        // every step (a depth target read as 8-bit colour would have 256).
        std::vector<float> rgba;
        if (!readRenderTarget(renderTarget, rgba) || rgba.size() < count * 4)
            return false;
        // Four floats in for each pixel, `bytes` bytes out. If a pixel can't be encoded the method
        // stops: the pixels before it are already in the level, but nothing is uploaded.
        for (std::size_t i = 0; i < count; ++i)
            if (!encodeAnyPixel(format, level.data() + bytes * i, rgba.data() + 4 * i))
                return false;
        texture.upload(0);
        return true;
    }
    // A texture target reads straight into the level: a page of a generated
    // font atlas is four megabytes.
    if (renderTarget->kind() != Direct3DSurface::Kind::BackBuffer) {
        if (renderTarget->device() != this || !alive())
            return false;
        const bool ok = readTextureTarget(*this, *renderTarget, m_readFrameBuffer, level.data());
        bindRenderTarget();
        if (!ok)
            return false;
    } else {
        Image image;
        if (!readRenderTarget(renderTarget, image))
            return false;
        // Both formats that reach this point have 4 bytes a pixel, the same as the Image, so one
        // copy moves the whole level.
        std::memcpy(level.data(), image.pixels.data(), count * 4);
    }
    texture.upload(0); // only when the texture has a GL copy too
    return true;
}

} // namespace platform
