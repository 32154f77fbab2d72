/*
 * Collects textured quads as triangles and draws them in as few calls as the order of textures
 * allows. begin opens the batch, draw turns each sprite into six vertices through queue, and end
 * sends what is left. A change of texture forces a flush in between, so sprites keep their drawing
 * order. onResetDevice builds the shader program and buffers and onLostDevice frees them; a
 * nonzero m_program marks them as present.
 */
#include "platform/Direct3D.h"
#include "platform/Direct3DTexture.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>

namespace platform {

namespace {

// Maps pixels to -1..1 without flipping y: on a back buffer 480 high, y = 0 gives -1, which is GL
// row 0, and y = 240 gives 0.
const char *const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 color;
uniform vec2 backBufferSize;
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    // Back-buffer pixels, top-left origin, are stored top-down in GL rows.
    vec2 ndc = position / backBufferSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, 0.0, 1.0);
    vTexCoord = texCoord;
    vColor = color;
}
)";

const char *const kFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D picture;
out vec4 fragColor;
void main()
{
    fragColor = texture(picture, vTexCoord) * vColor;
}
)";

// Returns 0 after printing the log when compilation fails; the caller must delete a nonzero
// result.
GLuint compile(GLenum kind, const char *source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "sprite shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<D3DXSpriteBatch> D3DXSpriteBatch::create(Direct3DDevice &device)
{
    std::unique_ptr<D3DXSpriteBatch> batch(new D3DXSpriteBatch(device));
    // Reuses the reset path to build the GL objects; m_program still being 0 afterwards is the
    // sign of failure.
    batch->onResetDevice();
    if (!batch->m_program)
        return nullptr;
    return batch;
}

D3DXSpriteBatch::~D3DXSpriteBatch() { onLostDevice(); }

// Drops an open batch along with its queued sprites. The names are zeroed even if the context
// cannot be made current, so that onResetDevice will build new ones.
void D3DXSpriteBatch::onLostDevice()
{
    m_open = false;
    m_vertices.clear();
    if (!m_program)
        return;
    if (m_device.makeCurrent()) {
        glDeleteProgram(m_program);
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteVertexArrays(1, &m_vertexArray);
    }
    m_program = m_vertexBuffer = m_vertexArray = 0;
}

void D3DXSpriteBatch::onResetDevice()
{
    if (m_program || !m_device.makeCurrent())
        return;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        // One of the two may have compiled; deleting the other's 0 is ignored.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return;
    }
    // Stored only after a successful link, so the other methods never see a half-built program.
    m_program = program;
    m_sizeUniform = glGetUniformLocation(program, "backBufferSize");
    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void *>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void *>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // A8R8G8B8 in memory is B, G, R, A: GL_BGRA reads it as a colour.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void *>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

bool D3DXSpriteBatch::begin(DWORD flags)
{
    if (!m_program || m_open)
        return false;
    m_open = true;
    m_flags = flags;
    m_texture = 0;
    m_vertices.clear();
    return true;
}

bool D3DXSpriteBatch::draw(const DeviceTexture &texture, const RECT *source, const Corners &c, D3DCOLOR color)
{
    if (!texture.isValid())
        return false;
    return queue(texture.glName(), texture.width(), texture.height(), source, c, color);
}

bool D3DXSpriteBatch::draw(Direct3DTexture &texture, const RECT *source, const Corners &c, D3DCOLOR color)
{
    if (!m_open)
        return false;
    const unsigned name = texture.glNameFor(m_device);
    if (!name)
        return false;
    return queue(name, static_cast<int>(texture.width()), static_cast<int>(texture.height()), source, c, color);
}

bool D3DXSpriteBatch::queue(unsigned name, int width, int height, const RECT *source, const Corners &c,
                            D3DCOLOR color)
{
    if (!m_open)
        return false;
    // One draw call samples one texture, so the sprites queued with the previous one must go out
    // first.
    if (m_texture != name && !m_vertices.empty())
        flush();
    m_texture = name;
    RECT r{0, 0, width, height};
    if (source)
        r = *source;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Source pixels become 0..1 coordinates: on a texture 256 wide, left 64 and right 128 give
    // 0.25 and 0.5.
    const float u0 = r.left / w, u1 = r.right / w, v0 = r.top / h, v1 = r.bottom / h;
    // The corners come in the order top left, top right, bottom left, bottom right.
    const Vertex tl{c.x[0], c.y[0], u0, v0, color}, tr{c.x[1], c.y[1], u1, v0, color},
        bl{c.x[2], c.y[2], u0, v1, color}, br{c.x[3], c.y[3], u1, v1, color};
    // Two triangles share the edge from top right to bottom left.
    m_vertices.insert(m_vertices.end(), {tl, tr, bl, tr, br, bl});
    return true;
}

bool D3DXSpriteBatch::flush()
{
    // Queued sprites are discarded when they cannot be drawn, so they do not turn up in a later
    // batch.
    if (m_vertices.empty() || !m_program || !m_device.alive()) {
        m_vertices.clear();
        return false;
    }
    const D3DPRESENT_PARAMETERS &p = m_device.presentParams();
    glUseProgram(m_program);
    glUniform2f(m_sizeUniform, static_cast<float>(p.BackBufferWidth), static_cast<float>(p.BackBufferHeight));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    if (m_flags & D3DXSPRITE_ALPHABLEND) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Fresh storage for each flush lets the driver keep the old data for draws still under way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    glBindVertexArray(0);
    m_vertices.clear();
    return true;
}

bool D3DXSpriteBatch::end()
{
    if (!m_open)
        return false;
    // The result is ignored: an empty batch also returns false here, yet ends normally.
    flush();
    m_open = false;
    return true;
}

} // namespace platform
