// probeTexture: one pixel drawn from a texture with nearest sampling into a
// framebuffer of its own and read back. Every GL binding it touches is put
// back afterwards.
#include "platform/gl/Direct3DTexture.h"
#include "platform/gl/internal/GlProgram.h"

#include <epoxy/gl.h>

#include <string>

namespace platform {

namespace {

// Sampler type and lookup follow the target, since GLSL has a separate sampler type for each kind
// of texture. The program is built anew on each call and belongs to the caller, who deletes it; 0
// means it did not compile or link.
GLuint probeProgram(GLenum target)
{
    const char *sampler = target == GL_TEXTURE_CUBE_MAP ? "samplerCube" : target == GL_TEXTURE_3D ? "sampler3D"
                                                                                                    : "sampler2D";
    // A 2D lookup takes two components, so the third coordinate is ignored there; a cube map reads
    // all three as a direction, a volume as a position.
    const char *lookup = target == GL_TEXTURE_2D ? "texture(picture, coordinates.xy)" : "texture(picture, coordinates)";
    // The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0, 1 and 2 give
    // (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole viewport.
    const std::string vs = "#version 330 core\n"
                           "void main() {\n"
                           "    vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);\n"
                           "    gl_Position = vec4(p, 0.0, 1.0);\n"
                           "}\n";
    const std::string fs = std::string("#version 330 core\n"
                                       "uniform ") +
                           sampler +
                           " picture;\n"
                           "uniform vec3 coordinates;\n"
                           "out vec4 fragColor;\n"
                           "void main() { fragColor = " +
                           lookup + "; }\n";
    return internal::buildProgram(vs.c_str(), fs.c_str(), "texture probe");
}

} // namespace

// All three coordinates are read whatever the kind of texture. On false, argb may or may not have
// been written, so the result has to be checked before the colour is used.
bool probeTexture(Direct3DDevice &device, Direct3DBaseTexture &texture, const float coordinates[3], D3DCOLOR &argb)
{
    const GLuint name = texture.glNameFor(device);
    if (!name || !device.makeCurrent())
        return false;
    const GLenum target = texture.glTarget();
    GLint program = 0, drawFramebuffer = 0, readFramebuffer = 0, vertexArray = 0, activeUnit = 0, bound = 0,
          sampler = 0, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST),
                    depth = glIsEnabled(GL_DEPTH_TEST), stencil = glIsEnabled(GL_STENCIL_TEST),
                    cull = glIsEnabled(GL_CULL_FACE);
    GLboolean colorMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    // Texture and sampler bindings belong to the active unit, so unit 0 is selected before they
    // are queried, and after the caller's unit was saved.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                  : target == GL_TEXTURE_3D     ? GL_TEXTURE_BINDING_3D
                                                : GL_TEXTURE_BINDING_2D,
                  &bound);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);

    bool ok = false;
    GLuint framebuffer = 0, colour = 0, vao = 0, nearest = 0;
    const GLuint probe = probeProgram(target);
    if (probe) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        // GL_FRAMEBUFFER binds both the draw and the read target, so glReadPixels below reads what
        // was drawn; this is why the two bindings were saved apart.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // A core profile refuses to draw without a vertex array bound, even when the shader reads
        // no attributes.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenSamplers(1, &nearest);
        glSamplerParameteri(nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearest, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        // A bound sampler object overrides the texture's own filter and wrap settings, so those
        // need no change. Without a mip filter only the base level is read.
        glBindSampler(0, nearest);
        glBindTexture(target, name);
        // The probe's vertex shader writes no gl_ClipDistance, and clipping against an enabled but
        // unwritten distance is undefined.
        device.useClipDistances(0);
        glUseProgram(probe);
        glUniform1i(glGetUniformLocation(probe, "picture"), 0);
        glUniform3f(glGetUniformLocation(probe, "coordinates"), coordinates[0], coordinates[1], coordinates[2]);
        // The renderbuffer is never cleared, so blending, a failed test or a masked channel would
        // let undefined contents into the result.
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, 1, 1);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glDrawArrays(GL_TRIANGLES, 0, 3);
            std::uint32_t pixel = 0;
            // This layout puts alpha in the top byte and blue in the lowest, as D3DCOLOR does:
            // opaque red reads as 0xFFFF0000.
            glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
            argb = pixel;
            ok = glGetError() == GL_NO_ERROR;
        }
    }

    // Reached also when the program could not be built, because unit 0 has been made active by
    // then.
    glUseProgram(static_cast<GLuint>(program));
    glBindSampler(0, static_cast<GLuint>(sampler));
    glBindTexture(target, static_cast<GLuint>(bound));
    // Comes after the sampler and texture are rebound, since glBindTexture acts on the active
    // unit, which must still be 0.
    glActiveTexture(static_cast<GLenum>(activeUnit));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_BLEND, blend);
    restore(GL_SCISSOR_TEST, scissor);
    restore(GL_DEPTH_TEST, depth);
    restore(GL_STENCIL_TEST, stencil);
    restore(GL_CULL_FACE, cull);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    // Deleted only once the caller's bindings are back, so none of these is still in use. Names
    // still 0 after a failed build are ignored by GL.
    glDeleteSamplers(1, &nearest);
    glDeleteVertexArrays(1, &vao);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(probe);
    return ok;
}

} // namespace platform
