// The device's present: the finished back buffer drawn into the window,
// scaled with its aspect kept and black bars around it.
#include "platform/Direct3D.h"

#include "platform/Window.h"
#include "platform/internal/GlProgram.h"
#include "platform/internal/StateGroups.h"
#include "platform/internal/VideoState.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace platform {

using namespace internal;

namespace {

// The picture's rectangle comes in -1..1 (left, top, right, bottom); four
// vertices of a strip, without a vertex buffer.
const char *const kComposeVertexShader = R"(#version 330 core
uniform vec4 rect;
out vec2 texCoord;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    texCoord = corner; // the back buffer's rows are stored top row first
    gl_Position = vec4(mix(rect.xy, rect.zw, corner), 0.0, 1.0);
}
)";

// The picture's alpha is replaced by 1, so whatever blending left in that channel does not reach
// the target.
const char *const kComposeFragmentShader = R"(#version 330 core
uniform sampler2D picture;
in vec2 texCoord;
out vec4 colour;
void main()
{
    colour = vec4(texture(picture, texCoord).rgb, 1.0); // X8R8G8B8: no alpha
}
)";

} // namespace

// On a failed build m_composeProgram keeps its value; while that is 0, compose copies with a
// framebuffer blit instead of drawing.
void Direct3DDevice::createComposeProgram()
{
    const GLuint program = buildProgram(kComposeVertexShader, kComposeFragmentShader, "present");
    if (!program)
        return;
    m_composeProgram = program;
    m_composeRectUniform = glGetUniformLocation(program, "rect");
    glUseProgram(program);
    // A sampler uniform holds a texture unit number and can only be set this way while its program
    // is in use. The picture must be bound on unit kSamplerCount when compose draws.
    glUniform1i(glGetUniformLocation(program, "picture"), static_cast<GLint>(kSamplerCount));
    glUseProgram(0);
    glGenVertexArrays(1, &m_composeVertexArray);
}

// Zeroing the names sends later compose calls down the blit path; deleting the name 0 is ignored
// by GL.
void Direct3DDevice::destroyComposeProgram()
{
    glDeleteProgram(m_composeProgram);
    glDeleteVertexArrays(1, &m_composeVertexArray);
    m_composeProgram = m_composeVertexArray = 0;
}

// Refused inside a scene or without a window. Open events are closed first, then the hook runs,
// and only then is the back buffer composed and swapped, so what the hook draws there is still
// part of this frame.
bool Direct3DDevice::present()
{
    if (m_inScene || !alive())
        return false;
    WindowRecord *win = findWindow(m_window);
    if (m_eventDepth > 0) {
        if (!m_warnedOpenEvents)
            std::fprintf(stderr, "device: %d performance event(s) left open at present; closed\n", m_eventDepth);
        // The message is printed for the first such frame only, but the events are closed every
        // time.
        m_warnedOpenEvents = true;
        while (m_eventDepth > 0)
            endEvent();
    }
    record(TraceKind::Present, 0, 0, 0);
    if (m_presentHook)
        m_presentHook();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win->sdl, &w, &h);
    compose(0, w, h, true);
    SDL_GL_SwapWindow(win->sdl);
    bindRenderTarget();
    ++m_presents;
    return true;
}

// Clears the whole target to black, then puts the picture into the rectangle from fitPicture, so
// the uncovered part forms the bars. Draws with the shader when there is one and the target has an
// area; otherwise blits from the source framebuffer.
void Direct3DDevice::compose(unsigned target, int width, int height, bool flipRows)
{
    const unsigned source = resolvedFrameBuffer();
    const int bw = backBufferWidth(), bh = backBufferHeight();
    const RECT r = fitPicture(bw, bh, width, height);
    // At equal size each source pixel meets one target pixel, so nearest filtering copies it
    // exactly; any scaling uses linear.
    const bool oneToOne = r.right - r.left == bw && r.bottom - r.top == bh;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_composeProgram && width > 0 && height > 0) {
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
        // Target pixels to -1..1; a window's rows run bottom-up (flipRows), a
        // framebuffer object's top-down.
        auto x = [&](int px) { return static_cast<float>(px) * 2.0f / static_cast<float>(width) - 1.0f; };
        // In a window 600 high, a top edge at 0 becomes row 600 and maps to 1.0, the upper edge;
        // without flipRows it stays row 0 and maps to -1.0.
        auto y = [&](int py) {
            const int row = flipRows ? height - py : py;
            return static_cast<float>(row) * 2.0f / static_cast<float>(height) - 1.0f;
        };
        glUseProgram(m_composeProgram);
        glUniform4f(m_composeRectUniform, x(r.left), y(r.top), x(r.right), y(r.bottom));
        glBindVertexArray(m_composeVertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glUseProgram(0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        const GLenum filter = oneToOne ? GL_NEAREST : GL_LINEAR;
        // Giving the destination's top and bottom in reversed order makes the blit mirror the
        // rows, matching what y does for the shader path.
        if (flipRows)
            glBlitFramebuffer(0, 0, bw, bh, r.left, height - r.top, r.right, height - r.bottom, GL_COLOR_BUFFER_BIT,
                              filter);
        else
            glBlitFramebuffer(0, 0, bw, bh, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT, filter);
    }
    // Every state the drawing touched is sent again before the next draw.
    markGlTouched(kGroupAll);
    bindRenderTarget();
}

} // namespace platform
