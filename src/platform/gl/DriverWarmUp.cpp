/*
 * Proves that the current GL context can really render by drawing one blended, textured triangle
 * into a 4 by 4 off-screen target and reading its centre pixel back. The entry point builds the
 * program, hands it to drawWith and deletes it whatever the result; drawWith makes and deletes the
 * other GL objects itself. A context able to compile GLSL 3.30 must be current. Afterwards the
 * bindings used here are 0 rather than what the caller had, and viewport, clear colour and blend
 * function may have changed.
 */
#include "platform/gl/internal/DriverWarmUp.h"

#include "platform/gl/internal/GlProgram.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace platform::internal {

namespace {

constexpr int kTargetSide = 4;
// Opaque, so blending gives the texel itself: R, G, B, A in memory order.
constexpr std::uint8_t kTexel[4] = {0x40, 0x80, 0xC0, 0xFF};

// One triangle over the whole target: clip-space x, y and the picture's u, v.
constexpr float kCorners[12] = {-1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f, -1.0f, 3.0f, 0.0f, 2.0f};

// Returns true only when the centre pixel equals kTexel byte for byte. An incomplete framebuffer
// skips the draw, so pixel stays all zero, fails the comparison and gives false.
bool drawWith(GLuint program)
{
    GLuint target = 0, picture = 0, frameBuffer = 0, vertexArray = 0, buffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSide, kTargetSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexel);
    // The picture is a single texel, so linear filtering and the default repeat wrapping yield
    // kTexel at any u, v.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    std::uint8_t pixel[4] = {};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Stride 0 means tightly packed: the 12 floats are 3 vertices of 4, and the vertex shader
        // splits each into xy and zw.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glViewport(0, 0, kTargetSide, kTargetSide);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The read waits for the rasteriser, so the whole draw is done here.
        glReadPixels(kTargetSide / 2, kTargetSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glDisable(GL_BLEND);
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindVertexArray(0);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &picture);
    glDeleteTextures(1, &target);
    for (int i = 0; i < 4; ++i)
        if (pixel[i] != kTexel[i])
            return false;
    return true;
}

} // namespace

bool warmUpDriver()
{
    const GLuint program = buildProgram(
        "#version 330 core\nlayout(location = 0) in vec4 position;\nout vec2 uv;\n"
        "void main() { uv = position.zw; gl_Position = vec4(position.xy, 0.0, 1.0); }\n",
        "#version 330 core\nuniform sampler2D picture;\nin vec2 uv;\nout vec4 colour;\n"
        "void main() { colour = texture(picture, uv); }\n",
        "warm-up");
    if (!program)
        return false;
    const bool drawn = drawWith(program);
    glDeleteProgram(program);
    return drawn;
}

} // namespace platform::internal
