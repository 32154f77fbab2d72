// Drawing with shader programs: vertex layouts of the flexible vertex
// formats, draws from memory, the uniform block of device states and the
// device's share of the effect framework's programs.
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"

#include "platform/gl/internal/ProgramCache.h"
#include "platform/gl/internal/VertexFeed.h"

#include <epoxy/gl.h>

#include <cstring>

namespace platform {

// Turns flexible vertex formats into attribute layouts, feeds them to GL and readies the device
// for shader draws. setFVF stores the layout that the draws hand to feedAttributes, once
// prepareDraw has sent the states, refreshed the uniform block and bound the program. The device
// remembers the uniform block, clip mask and white colour input last sent, so unchanged values are
// not sent again. Those records hold only while other code leaves the same GL state alone.
// releaseDrawObjects drops the GL objects and forgets their names.
bool vertexLayoutOf(DWORD fvf, VertexLayout &layout)
{
    layout = VertexLayout{};
    // The upper 16 bits are accepted whole: they hold a two-bit size code for each of eight
    // texture coordinate sets.
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    if (fvf & ~known)
        return false;
    unsigned positionFloats = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: positionFloats = 3; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: positionFloats = 4; break;
    default: return false;
    }
    std::uint32_t offset = 0;
    // Location -1 stands for a component that is not fed to the shaders: it gets no attribute, but
    // its bytes still move the offset so that what follows is found.
    auto add = [&](int location, unsigned components, bool colour) {
        if (location >= 0)
            layout.attributes.push_back(VertexAttribute{location, components, colour, offset});
        offset += colour ? 4 : 4 * components;
    };
    // The calls below follow the order of the components in memory; swapping two would shift the
    // offsets. Position XYZ, normal, diffuse and one two-float set lie at 0, 12, 24 and 28, for a
    // size of 36.
    add(kLocationPosition, positionFloats, false);
    if (fvf & D3DFVF_NORMAL)
        add(kLocationNormal, 3, false);
    if (fvf & D3DFVF_PSIZE)
        add(-1, 1, false);
    if (fvf & D3DFVF_DIFFUSE)
        add(kLocationColor, 4, true);
    if (fvf & D3DFVF_SPECULAR)
        add(-1, 4, true);
    const unsigned sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    // Indexed by the size code, which is not the float count: 0 means two floats, 1 three, 2 four
    // and 3 one. The code of set 1 sits in bits 18 and 19.
    static const unsigned kSizes[4] = {2, 3, 4, 1};
    for (unsigned set = 0; set < sets; ++set)
        add(set < 3 ? kLocationTexCoord0 + static_cast<int>(set) : -1, kSizes[(fvf >> (16 + 2 * set)) & 3], false);
    layout.size = offset;
    return true;
}

// Returns 0 for anything that cannot be drawn, which the draws treat as failure. The cap keeps the
// largest result, 3 * 2^24 = 50331648, within both 32 bits and GLsizei. Ten triangles take 30
// vertices as a list but 12 as a strip or fan.
std::uint32_t verticesFor(D3DPRIMITIVETYPE type, std::uint32_t primitives)
{
    if (primitives == 0 || primitives > (1u << 24))
        return 0;
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return 2 * primitives;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return 3 * primitives;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

namespace {

// The default serves triangle lists; the draws have already had unknown types refused by
// verticesFor.
GLenum primitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Sizes the array that feedAttributes indexes by location, so an attribute's location must stay
// below it.
constexpr int kLocationCount = 6;

} // namespace

unsigned internal::glPrimitiveMode(D3DPRIMITIVETYPE type) { return primitiveMode(type); }

// The caller must have bound the vertex array and the vertex buffer. Enabled flags persist in the
// reused vertex array, so locations absent from this layout are switched off, or they would go on
// reading through pointers of an earlier one.
void internal::feedAttributes(const VertexLayout &layout, std::uint32_t stride, std::uintptr_t baseOffset,
                              bool &colourIsWhite)
{
    bool fed[kLocationCount] = {};
    for (const VertexAttribute &a : layout.attributes) {
        const GLuint location = static_cast<GLuint>(a.location);
        glEnableVertexAttribArray(location);
        const void *offset = reinterpret_cast<const void *>(baseOffset + a.offset);
        if (a.colour) // A8R8G8B8 in memory is B, G, R, A
            glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), offset);
        else
            glVertexAttribPointer(location, static_cast<GLint>(a.components), GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(stride), offset);
        fed[a.location] = true;
    }
    for (int location = 0; location < kLocationCount; ++location) {
        if (fed[location])
            continue;
        glDisableVertexAttribArray(static_cast<GLuint>(location));
        // A vertex without a colour is white, as in Direct3D. The other
        // constants keep the (0, 0, 0, 1) a context starts with.
        if (location == kLocationColor && !colourIsWhite) {
            // Constant attribute values belong to the context, not to a vertex array, so one flag
            // covers both vertex arrays of the device.
            glVertexAttrib4f(static_cast<GLuint>(location), 1.0f, 1.0f, 1.0f, 1.0f);
            colourIsWhite = true;
        }
    }
}

bool Direct3DDevice::setFVF(DWORD fvf)
{
    VertexLayout layout;
    if (!vertexLayoutOf(fvf, layout))
        return false;
    m_fvf = fvf;
    m_layout = std::move(layout);
    return true;
}

internal::ProgramCache &Direct3DDevice::programCache()
{
    if (!m_programs)
        m_programs = std::make_unique<internal::ProgramCache>();
    return *m_programs;
}

// Asks without creating the cache, so counting has no side effect.
std::size_t Direct3DDevice::effectProgramCount() const { return m_programs ? m_programs->programs.size() : 0; }

bool Direct3DDevice::prepareDraw()
{
    if (!m_program || !alive())
        return false;
    applyStates();
    // fx_DeviceState (std140): vec4 fx_Viewport; vec2 fx_ViewportSize;
    // float fx_AlphaRef; int fx_AlphaFunc; vec4 fx_ClipPlanes[6];
    // int fx_ClipMask.
    const D3DVIEWPORT9 &v = m_state.viewport;
    const float floats[7] = {static_cast<float>(v.X),
                             static_cast<float>(v.Y),
                             static_cast<float>(v.Width),
                             static_cast<float>(v.Height),
                             static_cast<float>(renderTargetWidth()),
                             static_cast<float>(renderTargetHeight()),
                             static_cast<float>(m_state.render[D3DRS_ALPHAREF] & 0xFFu)};
    std::array<std::uint32_t, 36> block{};
    std::memcpy(block.data(), floats, sizeof floats);
    // Word 7 is an integer after seven floats. A disabled alpha test is sent as "always", so the
    // enable flag needs no field of its own.
    block[7] = m_state.render[D3DRS_ALPHATESTENABLE] ? m_state.render[D3DRS_ALPHAFUNC] : D3DCMP_ALWAYS;
    static_assert(sizeof m_state.clipPlanes == 24 * sizeof(float));
    // Six planes of four floats fill words 8 to 31; plane 2 starts at word 16. The mask follows in
    // word 32, and words 33 to 35 stay zero as padding to 144 bytes.
    std::memcpy(block.data() + 8, m_state.clipPlanes.data(), sizeof m_state.clipPlanes);
    // The planes switched on; GL's clip distances only for programs that
    // write them (some drivers clip by every distance written, so fxClip
    // also writes "keep" for the planes switched off).
    const std::uint32_t clipMask = m_state.render[D3DRS_CLIPPING] ? m_state.render[D3DRS_CLIPPLANEENABLE] & 0x3Fu : 0u;
    block[32] = clipMask;
    useClipDistances(m_programClips ? clipMask : 0u);
    if (!m_stateUniforms) {
        glGenBuffers(1, &m_stateUniforms);
        glBindBuffer(GL_UNIFORM_BUFFER, m_stateUniforms);
        glBufferData(GL_UNIFORM_BUFFER, sizeof block, nullptr, GL_DYNAMIC_DRAW);
        m_uniformsSent = false;
    }
    // The block is compared as raw words, so a draw with unchanged states skips the upload.
    if (!m_uniformsSent || block != m_sentUniforms) {
        glBindBuffer(GL_UNIFORM_BUFFER, m_stateUniforms);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, block.data());
        m_sentUniforms = block;
        m_uniformsSent = true;
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_stateUniforms);
    glUseProgram(m_program);
    return true;
}

// Changes GL only when the mask differs from the one last applied. Mask 5 switches distances 0 and
// 2 on and the other four off.
void Direct3DDevice::useClipDistances(std::uint32_t mask)
{
    mask &= 0x3Fu;
    if (mask == m_appliedClipMask)
        return;
    for (unsigned i = 0; i < 6; ++i)
        if (mask & (1u << i))
            glEnable(GL_CLIP_DISTANCE0 + i);
        else
            glDisable(GL_CLIP_DISTANCE0 + i);
    m_appliedClipMask = mask;
}

bool Direct3DDevice::drawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertices, UINT stride)
{
    const std::uint32_t count = verticesFor(type, primitiveCount);
    // prepareDraw stands last so that bad arguments are refused before any state is sent.
    if (count == 0 || !vertices || m_fvf == 0 || stride < m_layout.size || !prepareDraw())
        return false;
    if (!m_drawVertexArray) {
        glGenVertexArrays(1, &m_drawVertexArray);
        glGenBuffers(1, &m_drawBuffer);
    }
    glBindVertexArray(m_drawVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_drawBuffer);
    // Stops at the end of the last vertex's layout, so no bytes past it are read from the caller:
    // 3 vertices with stride 32 and layout 24 take 2 * 32 + 24 = 88 bytes.
    const std::size_t bytes = static_cast<std::size_t>(count - 1) * stride + m_layout.size;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
    internal::feedAttributes(m_layout, stride, 0, m_colourInputWhite);
    glDrawArrays(primitiveMode(type), 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    noteDraw(type, primitiveCount);
    return true;
}

void Direct3DDevice::simulateLostTextures()
{
    // Walks a copy, so the loop holds even if a resource leaves the set meanwhile. The cast below
    // passes over buffers, which are resources too.
    const std::set<DeviceResource *> resources = m_resources;
    for (DeviceResource *resource : resources) {
        auto *texture = dynamic_cast<Direct3DBaseTexture *>(resource);
        if (texture && texture->keepsPixels())
            texture->deleteDeviceObject();
    }
    m_level = CooperativeLevel::DeviceNotReset;
}

void Direct3DDevice::releaseDrawObjects(bool current)
{
    releaseRenderTargets(current);
    const std::set<DeviceResource *> resources = m_resources;
    // Emptied before the resources are told, so the device no longer lists objects that are
    // letting go of it.
    m_resources.clear();
    for (DeviceResource *resource : resources)
        resource->onDeviceDestroyed();
    if (m_programs)
        m_programs->clear(current);
    // Without a current context no GL call is made here and the names are just forgotten. GL
    // ignores name 0, so objects never created need no test.
    if (current) {
        glDeleteVertexArrays(1, &m_bufferVertexArray);
        glDeleteVertexArrays(1, &m_drawVertexArray);
        glDeleteBuffers(1, &m_drawBuffer);
        glDeleteBuffers(1, &m_stateUniforms);
    }
    // Zero makes the next use create each object again; for the uniform buffer that also forces a
    // fresh upload.
    m_drawVertexArray = m_drawBuffer = m_stateUniforms = m_bufferVertexArray = 0;
    m_program = 0;
    m_appliedClipMask = 0; // a new context starts with them off
}

} // namespace platform
