/*
 * Runs a Direct3D 9 style device over an OpenGL 3.3 core context: it builds the back buffer,
 * clears it, reads it back, and makes textures and debug events. create and reset share
 * createBackBuffer, which without multisampling only notes the depth format; whole depth and
 * stencil clears are then remembered as pending until makeBackBufferDepth or makeBackBufferStencil
 * gives the planes memory. Code that changes GL state behind the device's state groups reports it
 * with markGlTouched, and code that binds another framebuffer goes back to the render target.
 * Textures and state blocks hold a pointer to the device, which its destructor clears.
 */
#include "platform/gl/Direct3D.h"

#include "platform/base/Utf.h"
#include "platform/gl/internal/ProgramCache.h"
#include "platform/gl/internal/QuadProgram.h"
#include "platform/gl/internal/StateGroups.h"
#include "platform/gl/internal/TextureCreation.h"
#include "platform/window/GlContext.h"
#include "platform/window/Window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace platform {

using namespace internal;

namespace {

// Returns the slot by reference, so create and the destructor assign through it while the D3DPERF
// functions read it. It holds one device: a later create replaces the earlier one, and the
// destructor empties the slot only when it still holds that very device.
Direct3DDevice *&currentDevice()
{
    static Direct3DDevice *device = nullptr;
    return device;
}

constexpr std::uint32_t kMaxBackBufferSide = 16384;

// Both sides must lie in 1 to 16384. create and reset ask this before they build or destroy
// anything, so a refused size costs no GL object.
bool validSize(const D3DPRESENT_PARAMETERS &p)
{
    return p.BackBufferWidth > 0 && p.BackBufferHeight > 0 && p.BackBufferWidth <= kMaxBackBufferSide &&
           p.BackBufferHeight <= kMaxBackBufferSide;
}

GLenum colourStorage(D3DFORMAT format)
{
    // GL_RGB565 is a sized format only from GL 4.1 or with the ES2 extension, hence the fallback
    // to GL_RGB5. Formats without a case become GL_RGBA8, which is also the one result that
    // clearPictureTexturePart accepts.
    switch (format) {
    case D3DFMT_R5G6B5:
        return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility") ? GL_RGB565 : GL_RGB5;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return GL_RGB5_A1;
    case D3DFMT_A2R10G10B10: return GL_RGB10_A2;
    default: return GL_RGBA8;
    }
}

// 0 without an automatic depth buffer.
GLenum depthStorage(const D3DPRESENT_PARAMETERS &p, bool &stencil)
{
    stencil = false;
    if (!p.EnableAutoDepthStencil)
        return 0;
    // D32 gets 24 bits like D24X8. A format without a case takes the default with stencil, so
    // `stencil` is true exactly when the result is GL_DEPTH24_STENCIL8; stencilAloneWorks can
    // therefore keep its answer across resets.
    switch (p.AutoDepthStencilFormat) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8:
    case D3DFMT_D32: return GL_DEPTH_COMPONENT24;
    default: stencil = true; return GL_DEPTH24_STENCIL8;
    }
}

// Samples of a multisample type and quality (0: none).
int sampleCount(std::uint32_t type, std::uint32_t quality)
{
    if (type == D3DMULTISAMPLE_NONE)
        return 0;
    // For the nonmaskable type the quality picks the count: 0 gives 2, 1 gives 4, 2 gives 8 and 3
    // gives 16 samples. A higher quality gives 0, so no multisampling. For the other types the
    // type's number is itself the count, up to 16.
    if (type == D3DMULTISAMPLE_NONMASKABLE)
        return quality < 4 ? 2 << quality : 0;
    return type <= 16 ? static_cast<int>(type) : 0;
}

void storage(GLenum format, int samples, int width, int height)
{
    // Acts on whatever renderbuffer is bound, so the caller binds its own first.
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

// For clear: the colour of part of a picture texture of the given size
// (`area`, or the rectangles inside it) written into the texture directly.
// A clear inside a scissor is a drawn quad for a driver without a GPU, and
// its first one costs a shader build. False where that is not done: the
// whole picture (the driver's own clear is the fastest), a format of other
// than eight bits a channel (the call rounds those otherwise than the
// driver's clear) or a driver without the call; the caller clears then.
bool clearPictureTexturePart(unsigned texture, GLenum format, int width, int height, D3DCOLOR color,
                             const RECT &area, DWORD count, const RECT *rects)
{
    // Asked once, on the first call, and kept for the whole run; epoxy needs a current context to
    // answer.
    static const bool texturesClear = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
    if (!texturesClear || !texture || format != GL_RGBA8)
        return false;
    const RECT whole{0, 0, width, height};
    // Cuts two rectangles with each other and with the picture. Rectangles that do not meet come
    // out with right <= left or bottom <= top, which the users of the result must test for.
    const auto inside = [&whole](const RECT &a, const RECT &b) {
        return RECT{std::max({whole.left, a.left, b.left}), std::max({whole.top, a.top, b.top}),
                    std::min({whole.right, a.right, b.right}), std::min({whole.bottom, a.bottom, b.bottom})};
    };
    // Only a clear without rectangles is tested for covering everything. A rectangle as large as
    // the picture is still written through the texture.
    if (count == 0) {
        const RECT c = inside(area, whole);
        if (c.left == whole.left && c.top == whole.top && c.right == whole.right && c.bottom == whole.bottom)
            return false;
    }
    // A D3DCOLOR is 0xAARRGGBB, while the call takes bytes in the order R, G, B, A: 0x80FF4000
    // becomes FF, 40, 00, 80.
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                                  static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 24)};
    const auto fill = [&](const RECT &r) {
        const RECT c = inside(area, r);
        // GL raises an error for a region that reaches outside the texture, so the cut rectangle
        // is used and an empty one skipped. The top goes in as y unchanged because rows are stored
        // top-down.
        if (c.right > c.left && c.bottom > c.top)
            glClearTexSubImage(texture, 0, c.left, c.top, 0, c.right - c.left, c.bottom - c.top, 1, GL_RGBA,
                               GL_UNSIGNED_BYTE, rgba);
    };
    if (count == 0)
        fill(area);
    else
        for (DWORD i = 0; i < count; ++i)
            fill(rects[i]);
    return true;
}

} // namespace

DeviceTexture::~DeviceTexture()
{
    // The device clears this pointer when it goes first; it has then dealt with the GL name as
    // well, and nothing is left to do.
    if (!m_device)
        return;
    m_device->m_textures.erase(this);
    const bool current = m_device->makeCurrent();
    // Forgotten even when the context cannot be made current. GL may give a deleted name out
    // again, so a remembered binding of the old texture could be taken for the new one.
    m_device->forgetTexture(m_name);
    if (current)
        glDeleteTextures(1, &m_name);
}

bool DeviceTexture::update(const std::uint32_t *argb)
{
    if (!argb || !m_device || !m_device->makeCurrent())
        return false;
    m_device->bindForUpload(m_name);
    noteTextureContentChanged(m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // `argb` must hold width * height pixels without gaps between rows. BGRA with the reversed
    // packed type reads each 32-bit word as 0xAARRGGBB on either byte order.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    return glGetError() == GL_NO_ERROR;
}

std::unique_ptr<Direct3DDevice> Direct3DDevice::create(HWND window, const D3DPRESENT_PARAMETERS &params)
{
    if (!isWindow(window) || !validSize(params))
        return nullptr;
    std::string error;
    GlContext context = createGlContext(window, error);
    if (!context) {
        std::fprintf(stderr, "device: no OpenGL 3.3 core context: %s\n", error.c_str());
        return nullptr;
    }
    // From here on an early return destroys the half-made device, and its destructor deletes the
    // context once m_context is set.
    std::unique_ptr<Direct3DDevice> device(new Direct3DDevice());
    device->m_window = window;
    device->m_context = context;
    device->m_params = params;
    setGlSwapInterval(params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    // epoxy reports the version as major * 10 + minor, so 33 is 3.3; the division and remainder in
    // the message take it apart again.
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "device: OpenGL %d.%d lacks what the device needs\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        return nullptr;
    }
    glGenSamplers(static_cast<GLsizei>(kSamplerCount), device->m_samplerObjects.data());
    // GL's debug groups (one around every window and sprite batch, each
    // frame) cost more than a standing frame's draws: only a context made
    // for a GL debugger gets them.
    GLint contextFlags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &contextFlags);
    if ((contextFlags & GL_CONTEXT_FLAG_DEBUG_BIT) &&
        (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")))
        glGetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &device->m_debugGroupLimit);
    // createBackBuffer reads its size and formats from m_params, set above. reset keeps the same
    // order: states, back buffer, render targets.
    device->resetStates();
    if (!device->createBackBuffer()) {
        std::fprintf(stderr, "device: no back buffer of %u x %u\n", params.BackBufferWidth, params.BackBufferHeight);
        return nullptr;
    }
    device->resetRenderTargets();
    internal::makeStorageForPicturesDecodedAhead(*device);
    setWindowPicture(window, device->backBufferWidth(), device->backBufferHeight());
    std::fprintf(stderr, "device: %s, %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    // Done last, so a create that fails leaves an earlier device as the current one.
    currentDevice() = device.get();
    return device;
}

Direct3DDevice::~Direct3DDevice()
{
    if (currentDevice() == this)
        currentDevice() = nullptr;
    // State blocks may outlive the device, so they lose their pointer to it before anything else
    // is torn down.
    for (Direct3DStateBlock *block : m_blocks)
        block->m_device = nullptr;
    finishGlWarmUp();
    if (!m_context)
        return;
    // Without its window the context cannot be made current; its objects
    // then go with the context.
    const bool current = makeCurrent();
    releaseDrawObjects(current);
    dropTextureStorageMadeAhead(current);
    // Textures belong to their callers and may live on. With name and device cleared, update
    // returns false and the texture's destructor does nothing, so no name is deleted twice.
    for (DeviceTexture *texture : m_textures) {
        if (current)
            glDeleteTextures(1, &texture->m_name);
        texture->m_name = 0;
        texture->m_device = nullptr;
    }
    if (current) {
        glDeleteSamplers(static_cast<GLsizei>(kSamplerCount), m_samplerObjects.data());
        destroyQuadDrawing();
        destroyBackBuffer();
        setWindowPicture(m_window, 0, 0);
    }
    deleteGlContext(m_context);
}

void Direct3DDevice::makeTextureStorageAhead(unsigned internalFormat, unsigned format, unsigned type, int width,
                                             int height)
{
    if (width <= 0 || height <= 0 || !makeCurrent())
        return;
    // Earlier errors are read off a bounded number of times (a lost context
    // may go on reporting one).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    bindForUpload(name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
    // The loop above has read off older errors, so an error here is taken as the allocation's own.
    // The attempt is then dropped quietly: storage made ahead is only a saving, and
    // takeTextureStorageMadeAhead answers 0 for it.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return;
    }
    m_storageAhead.push_back(StorageAhead{name, internalFormat, width, height});
}

unsigned Direct3DDevice::takeTextureStorageMadeAhead(unsigned internalFormat, int width, int height)
{
    // Format, width and height must all match exactly. Several entries may be alike; the first one
    // made is handed out, one for each call.
    auto it = std::find_if(m_storageAhead.begin(), m_storageAhead.end(), [&](const StorageAhead &ahead) {
        return ahead.internalFormat == internalFormat && ahead.width == width && ahead.height == height;
    });
    if (it == m_storageAhead.end())
        return 0;
    const unsigned name = it->name;
    // Once the entry is gone the name belongs to the caller, and dropTextureStorageMadeAhead will
    // no longer delete it.
    m_storageAhead.erase(it);
    return name;
}

void Direct3DDevice::dropTextureStorageMadeAhead(bool current)
{
    for (const StorageAhead &ahead : m_storageAhead) {
        forgetTexture(ahead.name);
        if (current)
            glDeleteTextures(1, &ahead.name);
    }
    m_storageAhead.clear();
}

void Direct3DDevice::releaseShaderCompiler()
{
    // The warm-up is finished before the compiler is released. The release is only a hint to GL,
    // which brings the compiler back at the next compile.
    finishGlWarmUp();
    if (makeCurrent() && (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")))
        glReleaseShaderCompiler();
}

bool Direct3DDevice::alive() const { return isWindow(m_window); }

CooperativeLevel Direct3DDevice::testCooperativeLevel() const
{
    // A window that is gone outranks the stored level, which is what the last reset left.
    return alive() ? m_level : CooperativeLevel::DeviceLost;
}

bool Direct3DDevice::makeCurrent()
{
    return makeGlContextCurrent(m_window, m_context);
}

bool Direct3DDevice::createBackBuffer()
{
    const int w = backBufferWidth(), h = backBufferHeight();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A count above the driver's limit turns multisampling off altogether; it is not lowered to
    // the limit.
    int samples = sampleCount(m_params.MultiSampleType, m_params.MultiSampleQuality);
    if (samples > maxSamples)
        samples = 0;
    const GLenum colour = colourStorage(m_params.BackBufferFormat);
    bool stencil = false;
    const GLenum depth = depthStorage(m_params, stencil);
    // Runs at most twice. A try with samples that gives an incomplete framebuffer is destroyed and
    // repeated with 0 samples, and that second pass returns whatever its outcome.
    for (;;) {
        glGenFramebuffers(1, &m_frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        if (samples > 0) {
            glGenRenderbuffers(1, &m_colorBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
            storage(colour, samples, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
        } else {
            // Without samples the picture texture is itself the colour attachment, so drawing
            // lands in it directly. With samples the drawing goes to a renderbuffer, and the
            // texture sits behind the resolve framebuffer until resolvedFrameBuffer copies into
            // it.
            m_pictureTexture = createPictureTexture(colour, w, h);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pictureTexture, 0);
        }
        if (depth && samples > 0) {
            glGenRenderbuffers(1, &m_depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
            storage(depth, samples, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, m_depthBuffer);
        }
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && samples > 0) {
            m_pictureTexture = createPictureTexture(colour, w, h);
            glGenFramebuffers(1, &m_resolveFrameBuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFrameBuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pictureTexture, 0);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            // Checking the resolve framebuffer left it bound; the drawing framebuffer must be
            // bound again for what follows.
            glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        }
        if (complete || samples == 0) {
            m_samples = samples;
            // Without samples the depth-stencil buffer waits for its first use.
            m_depthStorage = samples > 0 ? 0 : depth;
            m_autoDepthStorage = depth;
            m_depthHasStencil = stencil;
            m_depthClearPending = m_stencilClearPending = false;
            // Takes off an error that the attempts may have raised, so that a later glGetError
            // check does not count it as its own.
            glGetError();
            return complete;
        }
        // The driver refuses this many samples for the formats: without.
        destroyBackBuffer();
        samples = 0;
    }
}

// Makes the one-level texture that holds the picture. It gets storage but no contents, so its
// pixels are undefined until the first clear or draw, and it stays bound on the upload unit.
unsigned Direct3DDevice::createPictureTexture(unsigned storage, int width, int height)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    noteTextureContentChanged();
    bindForUpload(name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

void Direct3DDevice::destroyBackBuffer()
{
    // Works on a half-built back buffer and can be repeated: GL ignores the name 0 in deletes, and
    // every name is set to 0 afterwards. Framebuffer 0 stays bound, hence the dirty target flag
    // below.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_frameBuffer);
    glDeleteRenderbuffers(1, &m_colorBuffer);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    glDeleteRenderbuffers(1, &m_stencilBuffer);
    glDeleteRenderbuffers(1, &m_targetDepthBuffer);
    glDeleteFramebuffers(1, &m_resolveFrameBuffer);
    glDeleteTextures(1, &m_pictureTexture);
    m_frameBuffer = m_colorBuffer = m_depthBuffer = m_stencilBuffer = m_targetDepthBuffer = m_resolveFrameBuffer = 0;
    m_pictureTexture = 0;
    m_samples = 0;
    m_depthStorage = m_autoDepthStorage = 0;
    m_targetDirty = true;
    m_depthClearPending = m_stencilClearPending = false;
}

void Direct3DDevice::makeBackBufferDepth(unsigned planes)
{
    // A nonzero m_depthStorage means that the depth-stencil buffer is still to be made. `planes`
    // are those about to be used; a use of colour alone leaves the buffer unmade. The back
    // buffer's framebuffer must be bound, since the new buffer is attached to GL_FRAMEBUFFER.
    if (!m_depthStorage || !(planes & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)))
        return;
    // While only stencil is wanted, an 8-bit stencil buffer serves in place of the 32-bit whole
    // one. If it cannot be made, the whole buffer is made below.
    if (!(planes & GL_DEPTH_BUFFER_BIT) && m_depthHasStencil && (m_stencilBuffer || makeBackBufferStencil()))
        return;
    const GLenum format = m_depthStorage;
    // Cleared only now, because stencilAloneWorks, reached through the condition above, still
    // reads the format from it. From here on this function returns at once until a new back buffer
    // is made.
    m_depthStorage = 0;
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    storage(format, 0, backBufferWidth(), backBufferHeight());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_depthHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, m_depthBuffer);
    // The scissor would cut both the copy and the clear below, and the stencil mask would hold
    // back bits of the clear. The groups are marked so that their real values are sent again.
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    markGlTouched(kGroupDepth | kGroupStencil | kGroupScissor);
    if (m_stencilBuffer) {
        // The stencil drawn so far moves into the whole buffer.
        GLuint from = 0;
        glGenFramebuffers(1, &from);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencilBuffer);
        // This framebuffer has no colour attachment, so its read buffer must be none for it to be
        // complete.
        glReadBuffer(GL_NONE);
        const int w = backBufferWidth(), h = backBufferHeight();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameBuffer);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glDeleteFramebuffers(1, &from);
        glDeleteRenderbuffers(1, &m_stencilBuffer);
        m_stencilBuffer = 0;
    }
    // A pending stencil clear cannot wipe the stencil just copied: makeBackBufferStencil carries
    // out the pending clear when it makes its buffer, and deferBackBufferDepthClear records none
    // while that buffer exists.
    const GLbitfield waiting = (m_depthClearPending ? GL_DEPTH_BUFFER_BIT : 0u) |
                               (m_stencilClearPending && m_depthHasStencil ? GL_STENCIL_BUFFER_BIT : 0u);
    m_depthClearPending = m_stencilClearPending = false;
    if (!waiting)
        return;
    glDepthMask(GL_TRUE);
    glClearDepth(m_pendingDepth);
    glClearStencil(static_cast<GLint>(m_pendingStencil & 0xFFu));
    glClear(waiting);
}

bool Direct3DDevice::makeBackBufferStencil()
{
    if (!stencilAloneWorks())
        return false;
    glGenRenderbuffers(1, &m_stencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_stencilBuffer);
    storage(GL_STENCIL_INDEX8, 0, backBufferWidth(), backBufferHeight());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Undoes the attachment, so that the caller can attach the whole buffer instead, and
        // remembers the refusal so that it is not tried again.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &m_stencilBuffer);
        m_stencilBuffer = 0;
        m_stencilAlone = StencilAlone::Refused;
        return false;
    }
    // Only the stencil's pending clear is carried out. A pending depth clear goes on waiting,
    // since there is still no depth plane to write.
    if (m_stencilClearPending) {
        m_stencilClearPending = false;
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(m_pendingStencil & 0xFFu));
        glClear(GL_STENCIL_BUFFER_BIT);
        markGlTouched(kGroupStencil | kGroupScissor);
    }
    return true;
}

bool Direct3DDevice::stencilAloneWorks()
{
    if (m_stencilAlone != StencilAlone::Untried)
        return m_stencilAlone == StencilAlone::Works;
    // Refused is set before the test, so whichever step fails, the answer is already right; only a
    // clean run at the end changes it to Works.
    m_stencilAlone = StencilAlone::Refused;
    // Both buffers must make complete framebuffers, and the driver must
    // take a copy from the stencil alone into the whole format: GL refuses
    // a copy between stencil formats it cannot convert with an error, and
    // checks that before it looks at the area. So an empty copy asks
    // without drawing: a drawn one makes a software driver build its copy
    // programs, megabytes of compiler code paged in, in every run that
    // makes the stencil buffer, while most never need the copy.
    glGetError();
    GLuint buffers[2] = {}, frames[2] = {};
    glGenRenderbuffers(2, buffers);
    glGenFramebuffers(2, frames);
    const GLenum formats[2] = {GL_STENCIL_INDEX8, m_depthStorage};
    const GLenum attachments[2] = {GL_STENCIL_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT};
    bool complete = true;
    for (int i = 0; i < 2; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, formats[i], 2, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, frames[i]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers[i]);
        // Neither framebuffer has a colour attachment, so their draw and read buffers are turned
        // off; otherwise they could count as incomplete for that reason alone.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (complete) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frames[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frames[1]);
        glBlitFramebuffer(0, 0, 0, 0, 0, 0, 0, 0, GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    }
    if (complete && glGetError() == GL_NO_ERROR)
        m_stencilAlone = StencilAlone::Works;
    // Callers go on attaching to GL_FRAMEBUFFER, so the back buffer's framebuffer has to be bound
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glDeleteFramebuffers(2, frames);
    glDeleteRenderbuffers(2, buffers);
    return m_stencilAlone == StencilAlone::Works;
}

// Returns the planes whose clear needs no GL call now; the caller takes them out of its mask.
// Example: on an 800 x 600 back buffer a whole clear of depth to 1.0 is recorded. A later clear of
// a 100 x 100 part to 1.0 changes nothing and waits too, but one to 0.5 is left in the mask, so
// the buffer must be made, with the pending 1.0 written before the part is cleared.
unsigned Direct3DDevice::deferBackBufferDepthClear(unsigned mask, const RECT &area, bool inRects, float z,
                                                   DWORD stencil)
{
    // Only the low eight bits reach the buffer, so values are compared without the rest: 0x1FF
    // counts as 0xFF.
    const DWORD value = stencil & 0xFFu;
    // A clear given as rectangles never counts as whole, even if together they cover everything.
    const bool whole = !inRects && area.left <= 0 && area.top <= 0 && area.right >= backBufferWidth() &&
                       area.bottom >= backBufferHeight();
    unsigned waits = 0;
    if (mask & GL_DEPTH_BUFFER_BIT) {
        // Part of a plane that holds the cleared value everywhere already
        // keeps it; any other part needs the buffer.
        if (whole || (m_depthClearPending && m_pendingDepth == z))
            waits |= GL_DEPTH_BUFFER_BIT;
        if (whole) {
            m_depthClearPending = true;
            m_pendingDepth = z;
        }
    }
    // A stencil buffer made alone holds its plane already.
    if ((mask & GL_STENCIL_BUFFER_BIT) && !m_stencilBuffer) {
        if (whole || (m_stencilClearPending && m_pendingStencil == value))
            waits |= GL_STENCIL_BUFFER_BIT;
        if (whole) {
            m_stencilClearPending = true;
            m_pendingStencil = value;
        }
    }
    return waits;
}

unsigned Direct3DDevice::resolvedFrameBuffer()
{
    // Without samples the picture is already in m_frameBuffer's texture, so no copy is needed.
    if (!m_samples)
        return m_frameBuffer;
    const int w = backBufferWidth(), h = backBufferHeight();
    // The scissor applies to blits as well and would leave part of the picture stale.
    glDisable(GL_SCISSOR_TEST);
    markGlTouched(kGroupScissor);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFrameBuffer);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the render target bound, not the framebuffer returned; a caller that wants to read
    // binds the result itself.
    bindRenderTarget();
    return m_resolveFrameBuffer;
}

bool Direct3DDevice::reset(const D3DPRESENT_PARAMETERS &params)
{
    // A set number of resets is made to fail. They leave the back buffer alone but set the level
    // to DeviceNotReset, as a refused size does.
    if (m_failingResets > 0) {
        --m_failingResets;
        m_level = CooperativeLevel::DeviceNotReset;
        return false;
    }
    if (!validSize(params) || !makeCurrent()) {
        m_level = CooperativeLevel::DeviceNotReset;
        return false;
    }
    // The checks come first because the old picture is lost from here on. If the new back buffer
    // then fails, the new parameters stay and the level remains DeviceNotReset until a reset
    // succeeds. Textures in m_textures are not touched.
    destroyBackBuffer();
    m_shownValid = false;
    m_params = params;
    setGlSwapInterval(params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    m_inScene = false;
    resetStates();
    const bool ok = createBackBuffer();
    resetRenderTargets();
    m_level = ok ? CooperativeLevel::Ok : CooperativeLevel::DeviceNotReset;
    setWindowPicture(m_window, backBufferWidth(), backBufferHeight());
    return ok;
}

bool Direct3DDevice::clear(DWORD count, const RECT *rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask || !alive())
        return false;
    const D3DVIEWPORT9 &v = m_state.viewport;
    RECT area{static_cast<std::int32_t>(v.X), static_cast<std::int32_t>(v.Y),
              static_cast<std::int32_t>(v.X + v.Width), static_cast<std::int32_t>(v.Y + v.Height)};
    // Narrows the area step by step: the viewport, then the scissor if enabled, then the frame
    // clip for the back buffer. Areas that do not meet come out inverted, and later steps treat
    // that as empty.
    const auto cut = [&area](const RECT &s) {
        area = RECT{std::max(area.left, s.left), std::max(area.top, s.top), std::min(area.right, s.right),
                    std::min(area.bottom, s.bottom)};
    };
    if (m_state.render[D3DRS_SCISSORTESTENABLE])
        cut(m_state.scissor);
    if (m_digestOpen) {
        const std::uint64_t frame = startDrawDigest();
        const std::uint32_t what[4] = {flags, color, stencil, count};
        digestTarget();
        digestBytes(what, sizeof what);
        digestBytes(&z, sizeof z);
        for (DWORD i = 0; rects && i < count; ++i) {
            const std::int32_t r[4] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
            digestBytes(r, sizeof r);
        }
        // The area handed over is cut by viewport and scissor only; the frame clip is applied
        // further down. A dry run ends here, before the clear is traced or any GL clear is made.
        finishDrawDigest(frame, &area);
        if (m_digestDry)
            return true;
    }
    if (backBufferIsTarget()) {
        m_backBufferWritten = true;
        if (m_frameClipped)
            cut(m_frameClip);
    } else {
        // Another target than the back buffer is a texture that may be sampled later, so the
        // change in its contents is announced.
        noteTextureContentChanged();
    }
    record(TraceKind::Clear, flags, 0, color);
    constexpr GLbitfield kDepthPlanes = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if ((mask & kDepthPlanes) && m_depthStorage && backBufferIsTarget()) {
        if (!m_depthHasStencil)
            mask &= ~GL_STENCIL_BUFFER_BIT; // no stencil to clear
        // What can wait is removed from the mask. If nothing is left, the clear succeeds without a
        // GL clear, as does a stencil clear on a format without stencil.
        mask &= ~deferBackBufferDepthClear(mask, area, count != 0 && rects, z, stencil);
        if (!mask)
            return true;
    }
    // The colour alone of part of the back buffer's picture: written into
    // its texture.
    if (mask == GL_COLOR_BUFFER_BIT && backBufferIsTarget() && m_samples == 0 &&
        clearPictureTexturePart(m_pictureTexture, colourStorage(m_params.BackBufferFormat), backBufferWidth(),
                                backBufferHeight(), color, area, rects ? count : 0, rects))
        return true;
    // Asks only for the depth planes still in the mask, so a clear of colour alone does not ask
    // for a depth buffer.
    bindRenderTarget(mask & kDepthPlanes);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil & 0xFFu));
    // A clear writes whatever the masks say; they are sent again at the next draw.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    markGlTouched(kGroupColorMask | kGroupDepth | kGroupStencil | kGroupScissor);
    auto clearIn = [&](const RECT &r) {
        const RECT c{std::max(area.left, r.left), std::max(area.top, r.top), std::min(area.right, r.right),
                     std::min(area.bottom, r.bottom)};
        if (c.right <= c.left || c.bottom <= c.top)
            return;
        // glClear knows no rectangles, so each one is set as the scissor. Rows are top-down, so
        // the top serves as GL's y. With an area of 800 x 600, the rectangle 700, 500, 900, 700 is
        // cut to 700, 500, 800, 600 and gives glScissor(700, 500, 100, 100).
        glScissor(c.left, c.top, c.right - c.left, c.bottom - c.top);
        glClear(mask);
    };
    if (count == 0 || !rects)
        clearIn(area);
    else
        for (DWORD i = 0; i < count; ++i)
            clearIn(rects[i]);
    return true;
}

bool Direct3DDevice::beginScene()
{
    if (m_failingBeginScenes > 0) {
        --m_failingBeginScenes;
        return false;
    }
    // Scenes do not nest: a second begin before endScene is refused and leaves the open scene as
    // it is.
    if (m_inScene || !alive())
        return false;
    m_inScene = true;
    bindRenderTarget();
    return true;
}

bool Direct3DDevice::endScene()
{
    if (!m_inScene)
        return false;
    m_inScene = false;
    return true;
}

std::unique_ptr<DeviceTexture> Direct3DDevice::createTexture(int width, int height, const std::uint32_t *argb)
{
    if (width <= 0 || height <= 0 || !alive())
        return nullptr;
    // Sizes beyond the driver's limit are refused before a name is made. `argb` may be null: the
    // texture then has storage with undefined contents.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize)
        return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    noteTextureContentChanged(name);
    bindForUpload(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    // One level: complete whatever mip filter a sampler asks for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    std::unique_ptr<DeviceTexture> texture(new DeviceTexture(this, name, width, height));
    // The caller owns the texture; the device keeps a plain pointer, which the texture's
    // destructor takes out of the set again.
    m_textures.insert(texture.get());
    return texture;
}

void Direct3DDevice::bindForUpload(unsigned name)
{
    // Uploads use the unit after the last sampler unit, so they do not disturb the textures bound
    // for drawing. That unit stays active; code that binds to another one must select it first.
    glActiveTexture(GL_TEXTURE0 + kSamplerCount);
    glBindTexture(GL_TEXTURE_2D, name);
}

bool Direct3DDevice::readBackBufferPixel(int x, int y, D3DCOLOR &argb)
{
    if (x < 0 || y < 0 || x >= backBufferWidth() || y >= backBufferHeight() || !alive())
        return false;
    // Rows are stored top-down, so the back-buffer row y is GL row y.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFrameBuffer());
    std::uint32_t pixel = 0;
    glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    bindRenderTarget();
    argb = pixel | 0xFF000000u; // the back buffer is X8R8G8B8: no alpha to read
    return glGetError() == GL_NO_ERROR;
}

bool Direct3DDevice::readFrameBuffer(unsigned frameBuffer, int width, int height, Image &image)
{
    // Width and height must be positive, which the callers see to. Both factors are widened before
    // the product, so it is not computed in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    // Pixels are four bytes, so an alignment of 4 adds no padding between rows and the vector's
    // size fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    bindRenderTarget();
    if (glGetError() != GL_NO_ERROR)
        return false;
    for (std::uint32_t &p : pixels)
        p |= 0xFF000000u; // the back buffer is X8R8G8B8: no alpha to read
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}

bool Direct3DDevice::readBackBuffer(Image &image)
{
    // Emptied first, so a failed read leaves an empty image and not the previous one.
    image = Image{};
    return alive() && readFrameBuffer(resolvedFrameBuffer(), backBufferWidth(), backBufferHeight(), image);
}

bool Direct3DDevice::readPresentation(Image &image)
{
    image = Image{};
    int w = 0, h = 0;
    // Reads what the window would show, at the window's drawable size and not the back buffer's:
    // compose draws into a temporary framebuffer of that size, which is read and deleted again.
    if (!getDrawableSize(m_window, w, h))
        return false;
    if (w <= 0 || h <= 0 || w > static_cast<int>(kMaxBackBufferSide) || h > static_cast<int>(kMaxBackBufferSide))
        return false;
    GLuint frameBuffer = 0, colour = 0;
    glGenFramebuffers(1, &frameBuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    compose(frameBuffer, w, h, false);
    const bool read = readFrameBuffer(frameBuffer, w, h, image);
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteRenderbuffers(1, &colour);
    return read;
}

void Direct3DDevice::record(TraceKind kind, DWORD what, DWORD detail, DWORD value, const std::wstring &name)
{
    if (m_tracing)
        m_trace.push_back(TraceEntry{kind, what, detail, value, name});
}

void Direct3DDevice::noteDraw(DWORD primitiveKind, DWORD primitives, DWORD startIndex)
{
    notePixelWrite();
    // The entry's detail is the start index and its value the primitive count, the reverse of this
    // function's parameter order.
    record(TraceKind::Draw, primitiveKind, startIndex, primitives);
}

void Direct3DDevice::noteBufferLock(DWORD flags, DWORD offset, DWORD size)
{
    record(TraceKind::BufferLock, flags, offset, size);
}

int Direct3DDevice::beginEvent(D3DCOLOR color, const std::wstring &name)
{
    record(TraceKind::BeginEvent, color, 0, 0, name);
    // The default group counts as one level of GL's stack.
    if (m_eventDepth + 1 < m_debugGroupLimit && alive()) {
        const std::string text = utf16ToUtf8(name);
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, color, -1, text.c_str());
    }
    return ++m_eventDepth;
}

int Direct3DDevice::endEvent()
{
    if (m_eventDepth == 0)
        return -1;
    record(TraceKind::EndEvent, 0, 0, 0);
    // Lowered before the test, so the test sees the depth that beginEvent saw when it opened this
    // event, and only events that pushed a group pop one. The result is the number of events still
    // open, or -1 when none was.
    --m_eventDepth;
    if (m_eventDepth + 1 < m_debugGroupLimit && alive())
        glPopDebugGroup();
    return m_eventDepth;
}

void Direct3DDevice::setMarker(D3DCOLOR color, const std::wstring &name)
{
    record(TraceKind::Marker, color, 0, 0, name);
    // A limit above 0 also tells that the context was made for debugging. The length -1 means that
    // the text ends at its zero.
    if (m_debugGroupLimit > 0 && alive()) {
        const std::string text = utf16ToUtf8(name);
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, color,
                             GL_DEBUG_SEVERITY_NOTIFICATION, -1, text.c_str());
    }
}

Direct3DDevice *currentDirect3DDevice() { return currentDevice(); }

int D3DPERF_BeginEvent(D3DCOLOR color, const wchar_t *name)
{
    Direct3DDevice *device = currentDevice();
    if (!device)
        return -1;
    // Every window opens a few events each frame: their names pass through
    // one buffer, which stops growing, rather than a string made for each.
    thread_local std::wstring buffer;
    // assign keeps the buffer's capacity, so names no longer than earlier ones on this thread need
    // no allocation. A null name counts as empty.
    buffer.assign(name ? name : L"");
    return device->beginEvent(color, buffer);
}

int D3DPERF_EndEvent()
{
    Direct3DDevice *device = currentDevice();
    return device ? device->endEvent() : -1;
}

void D3DPERF_SetMarker(D3DCOLOR color, const wchar_t *name)
{
    // Without a device the marker is dropped silently; the event functions report that case with
    // -1.
    if (Direct3DDevice *device = currentDevice())
        device->setMarker(color, name ? name : L"");
}

} // namespace platform
