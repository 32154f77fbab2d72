/*
 * Runs a Direct3D-style device on an OpenGL context: drawing goes to an offscreen framebuffer
 * whose rows are stored top-down, and present copies it to the window. create checks its input,
 * makes the context and builds the back buffer; reset rebuilds that buffer for new parameters.
 * While a scene is open, present is refused. The device does not own its textures but keeps their
 * addresses, so either side may be destroyed first. The window is looked up by handle when needed,
 * so its loss shows up as refused calls.
 */
#include "platform/Direct3D.h"

#include "platform/internal/VideoState.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace platform {

DeviceTexture::~DeviceTexture()
{
    if (!m_device)
        return;
    // Unregister even when the window is gone, or the device's destructor would later write to a
    // freed object.
    m_device->m_textures.erase(this);
    if (m_device->makeCurrent())
        glDeleteTextures(1, &m_name);
}

bool DeviceTexture::update(const std::uint32_t *argb)
{
    if (!argb || !m_device || !m_device->makeCurrent())
        return false;
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Reads width times height packed 0xAARRGGBB values; the _REV type puts blue in the low byte
    // of each value whatever the host's byte order.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    return glGetError() == GL_NO_ERROR;
}

std::unique_ptr<Direct3DDevice> Direct3DDevice::create(HWND window, const D3DPRESENT_PARAMETERS &params)
{
    internal::WindowRecord *record = internal::findWindow(window);
    if (!record || params.BackBufferWidth == 0 || params.BackBufferHeight == 0 ||
        params.BackBufferWidth > 16384 || params.BackBufferHeight > 16384)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(record->sdl);
    if (!context) {
        std::fprintf(stderr, "device: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    // Once it holds the context, the device also frees it: the failure return below cleans up
    // through the destructor.
    std::unique_ptr<Direct3DDevice> device(new Direct3DDevice());
    device->m_window = window;
    device->m_context = context;
    device->m_params = params;
    // Only IMMEDIATE turns vertical sync off; DEFAULT (0) and ONE both give interval 1. SDL has
    // just made the new context current, which this call needs.
    SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    if (epoxy_gl_version() < 33 || !device->createBackBuffer()) {
        std::fprintf(stderr, "device: OpenGL %d.%d lacks what the device needs\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        return nullptr;
    }
    std::fprintf(stderr, "device: %s, %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    return device;
}

Direct3DDevice::~Direct3DDevice()
{
    if (!m_context)
        return;
    // Without its window the context cannot be made current; its objects
    // then go with the context.
    const bool current = makeCurrent();
    // Walk a copy with the member already emptied, so a callback that changes the device's set
    // cannot upset the loop.
    const std::set<DeviceResource *> resources = m_resources;
    m_resources.clear();
    for (DeviceResource *resource : resources)
        resource->onDeviceDestroyed();
    for (DeviceTexture *texture : m_textures) {
        if (current)
            glDeleteTextures(1, &texture->m_name);
        // A texture that outlives the device is left with a null device, which makes its update
        // fail and its destructor return early.
        texture->m_name = 0;
        texture->m_device = nullptr;
    }
    if (current)
        destroyBackBuffer();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

bool Direct3DDevice::alive() const { return internal::findWindow(m_window) != nullptr; }

// A missing window counts as a lost device whatever m_level says; a successful reset sets m_level
// back to Ok.
CooperativeLevel Direct3DDevice::testCooperativeLevel() const
{
    return alive() ? m_level : CooperativeLevel::DeviceLost;
}

bool Direct3DDevice::makeCurrent()
{
    internal::WindowRecord *record = internal::findWindow(m_window);
    return record && SDL_GL_MakeCurrent(record->sdl, static_cast<SDL_GLContext>(m_context)) == 0;
}

// Leaves the new framebuffer bound and the viewport covering it. The names are kept even when the
// framebuffer is incomplete, so destroyBackBuffer can still free them. Both callers store the new
// parameters first.
bool Direct3DDevice::createBackBuffer()
{
    glGenFramebuffers(1, &m_frameBuffer);
    glGenRenderbuffers(1, &m_colorBuffer);
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, backBufferWidth(), backBufferHeight());
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, backBufferWidth(), backBufferHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, backBufferWidth(), backBufferHeight());
    return complete;
}

// GL ignores the name 0 in these deletes, so a second call does nothing.
void Direct3DDevice::destroyBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_frameBuffer);
    glDeleteRenderbuffers(1, &m_colorBuffer);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    m_frameBuffer = m_colorBuffer = m_depthBuffer = 0;
}

bool Direct3DDevice::reset(const D3DPRESENT_PARAMETERS &params)
{
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0 ||
        params.BackBufferWidth > 16384 || params.BackBufferHeight > 16384 || !makeCurrent())
        return false;
    // The checks come first so that refused parameters leave the old back buffer in place; past
    // this point it is gone, even if building the new one fails.
    destroyBackBuffer();
    m_params = params;
    SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // A scene left open is dropped, so the next beginScene is not refused.
    m_inScene = false;
    const bool ok = createBackBuffer();
    if (ok)
        m_level = CooperativeLevel::Ok;
    return ok;
}

bool Direct3DDevice::clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // Unpacks A8R8G8B8 to floats: 0xFF336699 gives red 51/255 = 0.2, green 0.4, blue 0.6 and
        // alpha 1.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        // glClear obeys the write masks, so a draw that had turned depth writes off would block
        // the clear. The stencil and colour masks are opened for the same reason.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask || !alive())
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    // The scissor rectangle limits glClear too and would leave part of the buffer uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(mask);
    return true;
}

bool Direct3DDevice::beginScene()
{
    if (m_inScene || !alive())
        return false;
    m_inScene = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glViewport(0, 0, backBufferWidth(), backBufferHeight());
    return true;
}

bool Direct3DDevice::endScene()
{
    if (!m_inScene)
        return false;
    m_inScene = false;
    return true;
}

bool Direct3DDevice::present()
{
    if (m_inScene || !alive())
        return false;
    if (m_presentHook)
        m_presentHook();
    // Looked up after the hook has run, so a window that went away during it ends the call here.
    internal::WindowRecord *record = internal::findWindow(m_window);
    if (!record)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(record->sdl, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Back buffer rows run top-down; the window's bottom-up, so flip on the way.
    glBlitFramebuffer(0, 0, backBufferWidth(), backBufferHeight(), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    SDL_GL_SwapWindow(record->sdl);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    ++m_presents;
    return true;
}

std::unique_ptr<DeviceTexture> Direct3DDevice::createTexture(int width, int height, const std::uint32_t *argb)
{
    if (width <= 0 || height <= 0 || !alive())
        return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize)
        return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this the
    // texture would be incomplete and not sample its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    std::unique_ptr<DeviceTexture> texture(new DeviceTexture(this, name, width, height));
    // The caller owns the texture; the device only notes its address, which the texture's
    // destructor takes out again.
    m_textures.insert(texture.get());
    return texture;
}

bool Direct3DDevice::readBackBufferPixel(int x, int y, D3DCOLOR &argb)
{
    if (x < 0 || y < 0 || x >= backBufferWidth() || y >= backBufferHeight() || !alive())
        return false;
    // Rows are stored top-down (the sprite projection flips y), so the
    // back-buffer row y is GL row y.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    std::uint32_t pixel = 0;
    glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    argb = pixel | 0xFF000000u; // the back buffer is X8R8G8B8: no alpha to read
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform
