// The device's present: the finished back buffer drawn into the window,
// scaled with its aspect kept and black bars around it.
#include "platform/gl/Direct3D.h"

#include "platform/gl/internal/QuadDraw.h"
#include "platform/gl/internal/QuadProgram.h"
#include "platform/gl/internal/StateGroups.h"
#include "platform/window/GlContext.h"
#include "platform/window/Window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace platform {

namespace internal {

void drawOneQuad(const QuadProgram &quad, unsigned vertexArray, unsigned buffer, const void *vertices,
                 std::size_t bytes, std::uint32_t width, std::uint32_t height, int pictureUnit)
{
    glUseProgram(quad.program);
    glUniform4f(quad.viewport, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(quad.alphaFunc, 8);
    glUniform1i(quad.picture, pictureUnit);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUniform1i(quad.picture, 0);
    glUseProgram(0);
}

} // namespace internal

using namespace internal;

namespace {

// Whether the bound framebuffer, a window's own, has an alpha plane.
bool windowFramebufferHasAlpha()
{
    GLint bits = 8;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
    return bits != 0;
}

// The pixels of a frame clip inside a back buffer of that size.
std::uint64_t pixelsOfClipInside(const RECT &clip, int width, int height)
{
    const std::int64_t w = std::min<std::int64_t>(clip.right, width) - std::max<std::int64_t>(clip.left, 0);
    const std::int64_t h = std::min<std::int64_t>(clip.bottom, height) - std::max<std::int64_t>(clip.top, 0);
    return w > 0 && h > 0 ? static_cast<std::uint64_t>(w * h) : 0;
}

} // namespace

bool Direct3DDevice::createQuadDrawing()
{
    m_quadTried = true;
    QuadProgram quad = buildQuadProgram();
    if (!quad.program)
        return false;
    m_quad = std::make_unique<QuadProgram>(quad);
    createQuadVertexArray(m_composeVertexArray, m_composeBuffer);
    return true;
}

void Direct3DDevice::destroyQuadDrawing()
{
    if (m_quad)
        deleteQuadProgram(*m_quad);
    m_quad.reset();
    m_quadTried = false;
    glDeleteVertexArrays(1, &m_composeVertexArray);
    glDeleteBuffers(1, &m_composeBuffer);
    m_composeVertexArray = m_composeBuffer = 0;
    if (m_copySamplers[0])
        glDeleteSamplers(static_cast<GLsizei>(m_copySamplers.size()), m_copySamplers.data());
    m_copySamplers = {};
}

const QuadProgram *Direct3DDevice::quadProgram()
{
    // Built when first drawn with, not with the device: the driver's first
    // compile is the slowest, and the start has a picture to show first.
    if (!m_quadTried)
        createQuadDrawing();
    return m_quad.get();
}

bool Direct3DDevice::present()
{
    if (m_inScene || !alive())
        return false;
    // A dry frame presents nothing; its digest stays open for endFrameDigest.
    if (m_digestOpen && m_digestDry)
        return false;
    if (m_eventDepth > 0) {
        if (!m_warnedOpenEvents)
            std::fprintf(stderr, "device: %d performance event(s) left open at present; closed\n", m_eventDepth);
        m_warnedOpenEvents = true;
        while (m_eventDepth > 0)
            endEvent();
    }
    // A frame drawn in place changed only inside its clip; where the window
    // still shows the frame before it (same size, nothing asked to repaint
    // it since), only that part is sent.
    const bool inPlace = m_digestOpen && m_frameInPlace && m_frameClipped;
    if (inPlace && m_morePasses)
        return endFramePass();
    record(TraceKind::Present, 0, 0, 0);
    if (m_presentHook)
        m_presentHook();
    int w = 0, h = 0;
    getDrawableSize(m_window, w, h);
    const bool windowKept =
        w == m_shownWindowWidth && h == m_shownWindowHeight && windowRepaintRequests() == m_shownRepaints;
    // The clips of the frame's earlier passes, then its own.
    const auto areasShown = [&] {
        for (const RECT &clip : m_passClips)
            if (!presentArea(clip, w, h))
                return false;
        return presentArea(m_frameClip, w, h);
    };
    if (inPlace && windowKept && areasShown()) {
        ++m_presentsOfArea;
    } else {
        compose(0, w, h, true);
        swapGlWindow(m_window);
        m_shownWindowWidth = w;
        m_shownWindowHeight = h;
    }
    bindRenderTarget();
    if (!m_storageAhead.empty() && makeCurrent())
        dropTextureStorageMadeAhead(true);
    ++m_presents;
    ++m_frameSerial;
    // The picture now shown: described by the frame's digest when one was
    // open and every draw of it was accounted for.
    m_shownValid = m_digestOpen && m_digestCertain;
    m_shownDigest = m_digest;
    m_shownDraws.swap(m_frameDraws);
    m_frameDraws.clear();
    if (m_digestOpen && m_frameInPlace) {
        ++m_presentsInPlace;
        const int bw = backBufferWidth(), bh = backBufferHeight();
        m_pixelsInPlace += pixelsOfClipInside(m_frameClip, bw, bh);
        for (const RECT &clip : m_passClips)
            m_pixelsInPlace += pixelsOfClipInside(clip, bw, bh);
    }
    m_passClips.clear();
    m_digestOpen = false;
    m_shownTextures = textureContentVersion();
    m_shownRepaints = windowRepaintRequests();
    m_backBufferWritten = false;
    return true;
}

bool Direct3DDevice::presentArea(const RECT &clip, int width, int height)
{
    const int bw = backBufferWidth(), bh = backBufferHeight();
    if (bw <= 0 || bh <= 0 || width <= 0 || height <= 0 || !quadProgram())
        return false;
    // The clip's window pixels, with the margin a scaled picture's filter
    // reaches (a texel is up to `scale` pixels wide, and each pixel blends
    // the two texels around its centre).
    const RECT r = fitPicture(bw, bh, width, height);
    const double sx = static_cast<double>(r.right - r.left) / bw, sy = static_cast<double>(r.bottom - r.top) / bh;
    const int margin = 1 + static_cast<int>(std::ceil(std::max(sx, sy)));
    const RECT area{std::max(r.left, static_cast<std::int32_t>(std::floor(r.left + clip.left * sx)) - margin),
                    std::max(r.top, static_cast<std::int32_t>(std::floor(r.top + clip.top * sy)) - margin),
                    std::min(r.right, static_cast<std::int32_t>(std::ceil(r.left + clip.right * sx)) + margin),
                    std::min(r.bottom, static_cast<std::int32_t>(std::ceil(r.top + clip.bottom * sy)) + margin)};
    if (area.right <= area.left || area.bottom <= area.top)
        return false;
    compose(0, width, height, true, &area);
    // The window's rows run bottom-up.
    return copyGlWindowArea(m_window, area.left, height - area.bottom, area.right - area.left,
                            area.bottom - area.top);
}

void Direct3DDevice::compose(unsigned target, int width, int height, bool flipRows, const RECT *area)
{
    const QuadProgram *program = width > 0 && height > 0 ? quadProgram() : nullptr;
    if (area && !program)
        return;
    const unsigned source = resolvedFrameBuffer();
    const int bw = backBufferWidth(), bh = backBufferHeight();
    const RECT r = fitPicture(bw, bh, width, height);
    const bool oneToOne = r.right - r.left == bw && r.bottom - r.top == bh;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // An area alone is drawn inside its scissor. It lies inside the
    // picture, whose quad below writes every pixel of it but the alpha: a
    // window without alpha needs no clear there (a clear inside a scissor
    // is a quad of its own for a driver without a GPU, whose first one
    // costs a shader build).
    const bool clear = !area || target != 0 || windowFramebufferHasAlpha();
    if (area) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(area->left, flipRows ? height - area->bottom : area->top, area->right - area->left,
                  area->bottom - area->top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (clear) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (program) {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, width, height);
        bindForUpload(m_pictureTexture);
        const GLint filter = oneToOne ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // The quad program places target pixels of GL rows: a window's rows
        // run bottom-up (flipRows), a framebuffer object's top-down. The
        // picture's rows are stored top row first.
        auto y = [&](int py) { return static_cast<float>(flipRows ? height - py : py); };
        const float left = static_cast<float>(r.left), right = static_cast<float>(r.right);
        constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
        const D3DXSpriteBatch::Vertex quad[4] = {{left, y(r.top), 0.0f, 0.0f, kWhite},
                                                 {right, y(r.top), 1.0f, 0.0f, kWhite},
                                                 {left, y(r.bottom), 0.0f, 1.0f, kWhite},
                                                 {right, y(r.bottom), 1.0f, 1.0f, kWhite}};
        // X8R8G8B8 has no alpha: the target keeps the cleared 1.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        useClipDistances(0);
        drawOneQuad(*program, m_composeVertexArray, m_composeBuffer, quad, sizeof quad,
                    static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                    static_cast<int>(kSamplerCount));
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        const GLenum filter = oneToOne ? GL_NEAREST : GL_LINEAR;
        if (flipRows)
            glBlitFramebuffer(0, 0, bw, bh, r.left, height - r.top, r.right, height - r.bottom, GL_COLOR_BUFFER_BIT,
                              filter);
        else
            glBlitFramebuffer(0, 0, bw, bh, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT, filter);
    }
    glDisable(GL_SCISSOR_TEST);
    // Every state the drawing touched is sent again before the next draw.
    markGlTouched(kGroupAll);
    bindRenderTarget();
}

} // namespace platform
