/*
 * Draws textured, tinted quads in render-target pixels, gathering them so that consecutive quads
 * with one texture share a single GL draw. The draw overloads reduce their input to four corners
 * and a GL texture name, and queue turns these into vertices; a change of texture, or end, sends
 * the waiting ones through flush. Quads are accepted only between begin and end, which also save,
 * set and restore the device's states as the flags ask. The shader program belongs to the device
 * and is shared, while each batch owns its vertex array and buffer. These are created at the first
 * begin and again after a lost device.
 */
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"
#include "platform/gl/internal/GlProgram.h"
#include "platform/gl/internal/QuadProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform {

namespace {

constexpr DWORD kTriangleList = 4; // D3DPT_TRIANGLELIST

// In a viewport at 0, 0 of 800 by 600, pixel x 0 maps to -1, 400 to 0 and 800 to 1. Y is not
// flipped, because row 0 is the top row in the stored image.
const char *const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 color;
uniform vec4 viewport; // x, y, width, height in render-target pixels
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    // Render-target pixels, top-left origin, are stored top-down in GL rows,
    // so pixel row y is GL row y; a vertex at pixel x lies on pixel edge x.
    vec2 ndc = (position - viewport.xy) / viewport.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc, 0.0, 1.0);
    vTexCoord = texCoord;
    vColor = color;
}
)";

// The core profile has no fixed alpha test, so it is done here. Alpha is first rounded to a whole
// number from 0 to 255, which makes the equal and not-equal cases exact: 0.5 becomes 128.
const char *const kFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D picture;
uniform int alphaFunc;    // D3DCMP_*, 8 (always) while the alpha test is off
uniform float alphaRef;   // 0 to 255
out vec4 fragColor;
bool alphaPasses(float a)
{
    if (alphaFunc == 1) return false;
    if (alphaFunc == 2) return a < alphaRef;
    if (alphaFunc == 3) return a == alphaRef;
    if (alphaFunc == 4) return a <= alphaRef;
    if (alphaFunc == 5) return a > alphaRef;
    if (alphaFunc == 6) return a != alphaRef;
    if (alphaFunc == 7) return a >= alphaRef;
    return true;
}
void main()
{
    fragColor = texture(picture, vTexCoord) * vColor;
    if (!alphaPasses(floor(fragColor.a * 255.0 + 0.5)))
        discard;
}
)";

} // namespace

namespace internal {

QuadProgram buildQuadProgram()
{
    QuadProgram quad;
    quad.program = buildProgram(kVertexShader, kFragmentShader, "sprite");
    // A failed build returns with program 0, which callers must test before using the uniform
    // locations.
    if (!quad.program)
        return quad;
    quad.viewport = glGetUniformLocation(quad.program, "viewport");
    quad.alphaFunc = glGetUniformLocation(quad.program, "alphaFunc");
    quad.alphaRef = glGetUniformLocation(quad.program, "alphaRef");
    quad.picture = glGetUniformLocation(quad.program, "picture");
    return quad;
}

void deleteQuadProgram(QuadProgram &quad)
{
    // GL ignores program 0, so a quad that was never built can be passed too. The reset keeps
    // stale uniform locations from being used afterwards.
    glDeleteProgram(quad.program);
    quad = QuadProgram();
}

// Describes Vertex to GL once, so that a draw only has to bind the array. The attribute numbers
// must match the locations in the vertex shader, and the offsets follow the struct.
void createQuadVertexArray(unsigned &vertexArray, unsigned &buffer)
{
    using Vertex = D3DXSpriteBatch::Vertex;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    // The buffer has to be bound before the pointers are set, because each glVertexAttribPointer
    // call records the array buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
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

} // namespace internal

std::unique_ptr<D3DXSpriteBatch> D3DXSpriteBatch::create(Direct3DDevice &device)
{
    // The device's quad program is taken at the first begin: the driver's
    // first compile waits until something is drawn.
    if (!device.makeCurrent())
        return nullptr;
    return std::unique_ptr<D3DXSpriteBatch>(new D3DXSpriteBatch(device));
}

// Closing the batch also takes it off the device's list, which would otherwise keep a dangling
// pointer. The device must outlive the batch, as it is used here.
D3DXSpriteBatch::~D3DXSpriteBatch() { onLostDevice(); }

// Keeps the flag and the device's list of open batches in step. The early return means that a
// batch is entered at most once.
void D3DXSpriteBatch::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    std::vector<D3DXSpriteBatch *> &batches = m_device.m_openSpriteBatches;
    if (open)
        batches.push_back(this);
    else
        batches.erase(std::remove(batches.begin(), batches.end(), this), batches.end());
}

// Draws the waiting quads now if they use the named texture. Quads with another texture stay
// queued, and the batch stays open either way.
void D3DXSpriteBatch::drawQueuedOf(unsigned name)
{
    if (m_texture == name && !m_vertices.empty())
        flush();
}

void D3DXSpriteBatch::onLostDevice()
{
    setOpen(false);
    // Quads still waiting are dropped, not drawn.
    m_vertices.clear();
    if (!m_program)
        return;
    // The program is the device's; the vertex array and buffer are ours.
    if (m_device.makeCurrent()) {
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteVertexArrays(1, &m_vertexArray);
    }
    // A zero m_program also marks the vertex array and buffer as absent. The names are forgotten
    // even when the context could not be made current, and the next begin creates new ones.
    m_program = m_vertexBuffer = m_vertexArray = 0;
}

void D3DXSpriteBatch::onResetDevice()
{
    // Does nothing when the objects already exist, so begin and a device reset can both lead here.
    if (m_program || !m_device.makeCurrent())
        return;
    const internal::QuadProgram *quad = m_device.quadProgram();
    if (!quad)
        return;
    m_program = quad->program;
    m_viewportUniform = quad->viewport;
    m_alphaFuncUniform = quad->alphaFunc;
    m_alphaRefUniform = quad->alphaRef;
    internal::createQuadVertexArray(m_vertexArray, m_vertexBuffer);
}

bool D3DXSpriteBatch::begin(DWORD flags)
{
    if (m_open)
        return false;
    // Creates the GL objects if they are missing. Failure shows only as m_program still being 0,
    // hence the second test.
    if (!m_program)
        onResetDevice();
    if (!m_program)
        return false;
    setOpen(true);
    m_flags = flags;
    m_texture = 0;
    m_vertices.clear();
    // The states are captured before the ones below are changed, so that end can bring them back.
    // One state block is kept and captured again for later begins; a new one is made only when
    // there is none or it is no longer valid.
    if (!(flags & D3DXSPRITE_DONOTSAVESTATE)) {
        if (m_saved && m_saved->isValid())
            m_saved->capture();
        else
            m_saved = m_device.createStateBlock(D3DSBT_ALL);
    }
    if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
        // Blending and the alpha test go on and off together. With the test GREATER and the
        // reference 0, only fully transparent pixels are dropped; an alpha of 1 in 255 still
        // passes.
        const DWORD blend = (flags & D3DXSPRITE_ALPHABLEND) ? 1 : 0;
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_ALPHABLENDENABLE, blend},
            {D3DRS_ALPHATESTENABLE, blend},
            {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
            {D3DRS_ALPHAREF, 0},
            {D3DRS_BLENDOP, D3DBLENDOP_ADD},
            {D3DRS_CLIPPING, 1},
            {D3DRS_CLIPPLANEENABLE, 0},
            {D3DRS_COLORWRITEENABLE, 0xF},
            {D3DRS_CULLMODE, D3DCULL_NONE},
            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
            {D3DRS_FILLMODE, D3DFILL_SOLID},
            {D3DRS_FOGENABLE, 0},
            {D3DRS_LIGHTING, 0},
            {D3DRS_SEPARATEALPHABLENDENABLE, 0},
            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {D3DRS_SRGBWRITEENABLE, 0},
            {D3DRS_STENCILENABLE, 0},
            {D3DRS_ZENABLE, D3DZB_FALSE},
        };
        for (const auto &[state, value] : states)
            m_device.setRenderState(state, value);
        const std::pair<D3DSAMPLERSTATETYPE, DWORD> samplerStates[] = {
            {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
            {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
            {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MAXMIPLEVEL, 0},
            {D3DSAMP_MAXANISOTROPY, 1},            {D3DSAMP_MIPMAPLODBIAS, 0},
            {D3DSAMP_SRGBTEXTURE, 0},
        };
        // Only sampler 0 is set, the stage to which flush binds the texture.
        for (const auto &[type, value] : samplerStates)
            m_device.setSamplerState(0, type, value);
    }
    return true;
}

bool D3DXSpriteBatch::draw(const DeviceTexture &texture, const RECT *source, const Corners &c, D3DCOLOR color)
{
    // Whether the batch is open is checked in queue.
    if (!texture.isValid())
        return false;
    return queue(texture.glName(), texture.width(), texture.height(), source, c, color);
}

bool D3DXSpriteBatch::draw(Direct3DTexture &texture, const RECT *source, const Corners &c, D3DCOLOR color)
{
    // Checked before the name is asked for, so a closed batch does not touch the texture.
    if (!m_open)
        return false;
    const unsigned name = texture.glNameFor(m_device);
    if (!name)
        return false;
    return queue(name, static_cast<int>(texture.width()), static_cast<int>(texture.height()), source, c, color);
}

bool D3DXSpriteBatch::draw(Direct3DTexture &texture, const RECT *source, const D3DXVECTOR3 *centre,
                           const D3DXVECTOR3 *position, D3DCOLOR color)
{
    const RECT r = source ? *source
                          : RECT{0, 0, static_cast<std::int32_t>(texture.width()),
                                 static_cast<std::int32_t>(texture.height())};
    const float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
    const D3DXVECTOR3 c = centre ? *centre : D3DXVECTOR3();
    const D3DXVECTOR3 p = position ? *position : D3DXVECTOR3();
    // The corners run top left, top right, bottom left, bottom right, the order in which queue
    // reads them.
    const float xs[4] = {0.0f, w, 0.0f, w}, ys[4] = {0.0f, 0.0f, h, h};
    Corners corners{};
    for (int i = 0; i < 4; ++i) {
        // The centre is the point of the picture that lands on the position. With a 64 by 32
        // picture, centre 32, 16, position 100, 100 and an identity transform, the quad spans 68
        // to 132 across and 84 to 116 down.
        const D3DXVECTOR3 local(xs[i] - c.x + p.x, ys[i] - c.y + p.y, p.z - c.z);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &local, &m_transform);
        corners.x[i] = out.x;
        corners.y[i] = out.y;
    }
    return draw(texture, &r, corners, color);
}

bool D3DXSpriteBatch::queue(unsigned name, int width, int height, const RECT *source, const Corners &c,
                            D3DCOLOR color)
{
    if (!m_open)
        return false;
    // A batch holds one texture at a time, so the waiting quads are drawn before the name changes.
    // This also keeps quads in the order they were given.
    if (m_texture != name && !m_vertices.empty())
        flush();
    m_texture = name;
    RECT r{0, 0, width, height};
    if (source)
        r = *source;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Texture coordinates are fractions of the whole texture: a source from 16 to 32 in a width of
    // 64 gives 0.25 to 0.5.
    const float u0 = r.left / w, u1 = r.right / w, v0 = r.top / h, v1 = r.bottom / h;
    const Vertex tl{c.x[0], c.y[0], u0, v0, color}, tr{c.x[1], c.y[1], u1, v0, color},
        bl{c.x[2], c.y[2], u0, v1, color}, br{c.x[3], c.y[3], u1, v1, color};
    // Two triangles that share the edge from top right to bottom left, so six vertices for a quad.
    m_vertices.insert(m_vertices.end(), {tl, tr, bl, tr, br, bl});
    return true;
}

bool D3DXSpriteBatch::flush()
{
    // Without a program or a living device the quads can't be drawn later either, so they are
    // dropped. An empty queue returns false as well, which end ignores.
    if (m_vertices.empty() || !m_program || !m_device.alive()) {
        m_vertices.clear();
        return false;
    }
    m_device.bindTexture(0, m_texture);
    if (m_device.m_digestOpen) {
        // The program and texture with the vertices, and the pixels the
        // quads can reach.
        const unsigned drawnWith[2] = {m_program, m_texture};
        const auto *with = reinterpret_cast<const unsigned char *>(drawnWith);
        const auto *vertices = reinterpret_cast<const unsigned char *>(m_vertices.data());
        m_digestScratch.assign(with, with + sizeof drawnWith);
        m_digestScratch.insert(m_digestScratch.end(), vertices, vertices + m_vertices.size() * sizeof(Vertex));
        // Left, top, right and bottom start at the first vertex, not at 0, which would stretch the
        // area to the origin for quads lying away from it.
        float bounds[4] = {m_vertices[0].x, m_vertices[0].y, m_vertices[0].x, m_vertices[0].y};
        for (const Vertex &v : m_vertices) {
            bounds[0] = std::min(bounds[0], v.x);
            bounds[1] = std::min(bounds[1], v.y);
            bounds[2] = std::max(bounds[2], v.x);
            bounds[3] = std::max(bounds[3], v.y);
        }
        RECT reach{};
        // When pixelsReached gives no area, null is passed on to both calls below.
        const RECT *reached = pixelsReached(bounds, reach) ? &reach : nullptr;
        m_device.digestDraw(m_digestScratch.data(), m_digestScratch.size(), reached);
        if (!m_device.drawReachesPixels(reached)) {
            // The draw is skipped but counts as done: the quads are removed and the result is
            // true.
            m_vertices.clear();
            return true;
        }
    }
    // The device's states are sent to GL only now, so they are the ones in force at the flush and
    // not those at the time each quad was queued.
    m_device.applyStates();
    m_device.useClipDistances(0);
    const DeviceStateValues &state = m_device.stateValues();
    glUseProgram(m_program);
    const D3DVIEWPORT9 &v = state.viewport;
    glUniform4f(m_viewportUniform, static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                static_cast<float>(v.Height));
    const bool alphaTest = state.render[D3DRS_ALPHATESTENABLE] != 0;
    // With the test off the shader gets 8, for which alphaPasses lets each pixel through.
    glUniform1i(m_alphaFuncUniform, alphaTest ? static_cast<GLint>(state.render[D3DRS_ALPHAFUNC]) : 8);
    glUniform1f(m_alphaRefUniform, static_cast<float>(state.render[D3DRS_ALPHAREF] & 0xFFu));
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Gives the buffer new storage for each flush, so it always fits and GL need not wait for an
    // earlier draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    glBindVertexArray(0);
    // Counted in triangles: 3 quads are 18 vertices and 6 triangles.
    m_device.noteDraw(kTriangleList, static_cast<DWORD>(m_vertices.size() / 3));
    m_vertices.clear();
    return true;
}

bool D3DXSpriteBatch::end()
{
    if (!m_open)
        return false;
    // The remaining quads must be drawn while the batch's states are still set, so the saved
    // states are applied only afterwards.
    flush();
    setOpen(false);
    if (!(m_flags & D3DXSPRITE_DONOTSAVESTATE) && m_saved)
        m_saved->apply();
    return true;
}

} // namespace platform
