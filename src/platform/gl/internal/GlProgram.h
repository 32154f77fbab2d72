// GL programs of the platform layer: two shaders compiled and linked.
#pragma once

#include <epoxy/gl.h>

#include <cstdio>

namespace platform::internal {

// The shader, or 0 (and the compiler's log on stderr, under `what`).
inline GLuint compileShader(GLenum kind, const char *source, const char *what)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s shader: %s\n", what, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The linked program of a vertex and a fragment shader, or 0.
inline GLuint buildProgram(const char *vertexSource, const char *fragmentSource, const char *what)
{
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, what);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

} // namespace platform::internal
