// The device's state layer: the render states the device knows with their
// Direct3D defaults and what GL follows each, the defaults of the sampler
// states, the translation of every state to GL (applyStates: the only place
// that does it) and the state blocks. The other states are kept in
// DeviceStates.cpp.
#include "platform/gl/Direct3D.h"

#include "platform/gl/internal/MipChains.h"
#include "platform/gl/internal/StateGroups.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

using namespace internal;

namespace {

// Zero bits, so or-ing this group into m_dirty in setRenderState changes nothing: the value is
// kept and can be read back, but applyStates has no GL call to repeat for it.
constexpr unsigned kNoGroup = 0;

// One row of the table below. The table drives resetStates (defaults), setRenderState (which group
// becomes dirty) and Direct3DStateBlock::apply (which states a pixel block puts back), so a new
// state needs its row and, if GL follows it, a group that applyStates handles.
struct RenderStateInfo {
    D3DRENDERSTATETYPE state;
    DWORD defaultValue;
    unsigned group; // what GL follows it (kNoGroup: stored only)
    bool pixel;     // part of a D3DSBT_PIXELSTATE block
};

// Float states travel in a DWORD as the bits of the float, not as a converted number: 1.0f is
// stored as 0x3F800000, and stateToFloat is used on such values when they go to GL.
constexpr DWORD kOne = 0x3F800000u; // 1.0f
constexpr DWORD kSixtyFour = 0x42800000u; // 64.0f

// Every render state the device knows, with its Direct3D default (ZENABLE's
// depends on the automatic depth buffer and is set in resetStates).
constexpr RenderStateInfo kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE, kGroupDepth, true},
    {D3DRS_FILLMODE, D3DFILL_SOLID, kGroupFill, true},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, kNoGroup, true},
    {D3DRS_ZWRITEENABLE, 1, kGroupDepth, true},
    {D3DRS_ALPHATESTENABLE, 0, kNoGroup, true},
    {D3DRS_LASTPIXEL, 1, kNoGroup, true},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, kGroupBlend, true},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, kGroupBlend, true},
    {D3DRS_CULLMODE, D3DCULL_CCW, kGroupCull, false},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, kGroupDepth, true},
    {D3DRS_ALPHAREF, 0, kNoGroup, true},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, kNoGroup, true},
    {D3DRS_DITHERENABLE, 0, kNoGroup, true},
    {D3DRS_ALPHABLENDENABLE, 0, kGroupBlend, true},
    {D3DRS_FOGENABLE, 0, kNoGroup, false},
    {D3DRS_SPECULARENABLE, 0, kNoGroup, false},
    {D3DRS_FOGCOLOR, 0, kNoGroup, false},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE, kNoGroup, false},
    {D3DRS_FOGSTART, 0, kNoGroup, true},
    {D3DRS_FOGEND, kOne, kNoGroup, true},
    {D3DRS_FOGDENSITY, kOne, kNoGroup, true},
    {D3DRS_RANGEFOGENABLE, 0, kNoGroup, false},
    {D3DRS_STENCILENABLE, 0, kGroupStencil, true},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS, kGroupStencil, true},
    {D3DRS_STENCILREF, 0, kGroupStencil, true},
    {D3DRS_STENCILMASK, 0xFFFFFFFFu, kGroupStencil, true},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu, kGroupStencil, true},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu, kNoGroup, true},
    {D3DRS_WRAP0 + 0, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 1, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 2, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 3, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 4, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 5, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 6, 0, kNoGroup, true},
    {D3DRS_WRAP0 + 7, 0, kNoGroup, true},
    {D3DRS_CLIPPING, 1, kNoGroup, false},
    {D3DRS_LIGHTING, 1, kNoGroup, false},
    {D3DRS_AMBIENT, 0, kNoGroup, false},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE, kNoGroup, false},
    {D3DRS_COLORVERTEX, 1, kNoGroup, false},
    {D3DRS_LOCALVIEWER, 1, kNoGroup, false},
    {D3DRS_NORMALIZENORMALS, 0, kNoGroup, false},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, kNoGroup, false},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, kNoGroup, false},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL, kNoGroup, false},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL, kNoGroup, false},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE, kNoGroup, false},
    {D3DRS_CLIPPLANEENABLE, 0, kNoGroup, false},
    {D3DRS_POINTSIZE, kOne, kNoGroup, false},
    {D3DRS_POINTSIZE_MIN, kOne, kNoGroup, false},
    {D3DRS_POINTSPRITEENABLE, 0, kNoGroup, false},
    {D3DRS_POINTSCALEENABLE, 0, kNoGroup, false},
    {D3DRS_POINTSCALE_A, kOne, kNoGroup, false},
    {D3DRS_POINTSCALE_B, 0, kNoGroup, false},
    {D3DRS_POINTSCALE_C, 0, kNoGroup, false},
    {D3DRS_MULTISAMPLEANTIALIAS, 1, kGroupMultisample, false},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu, kNoGroup, false},
    {D3DRS_PATCHEDGESTYLE, 0, kNoGroup, false},
    {D3DRS_DEBUGMONITORTOKEN, 0, kNoGroup, false},
    {D3DRS_POINTSIZE_MAX, kSixtyFour, kNoGroup, false},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, 0, kNoGroup, false},
    {D3DRS_COLORWRITEENABLE, 0xF, kGroupColorMask, true},
    {D3DRS_TWEENFACTOR, 0, kNoGroup, false},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, kGroupBlend, true},
    {D3DRS_POSITIONDEGREE, 3, kNoGroup, false},
    {D3DRS_NORMALDEGREE, 1, kNoGroup, false},
    {D3DRS_SCISSORTESTENABLE, 0, kGroupScissor, true},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0, kGroupDepthBias, true},
    {D3DRS_ANTIALIASEDLINEENABLE, 0, kNoGroup, true},
    {D3DRS_MINTESSELLATIONLEVEL, kOne, kNoGroup, false},
    {D3DRS_MAXTESSELLATIONLEVEL, kOne, kNoGroup, false},
    {D3DRS_ADAPTIVETESS_X + 0, 0, kNoGroup, false},
    {D3DRS_ADAPTIVETESS_X + 1, 0, kNoGroup, false},
    {D3DRS_ADAPTIVETESS_X + 2, kOne, kNoGroup, false},
    {D3DRS_ADAPTIVETESS_X + 3, 0, kNoGroup, false},
    {D3DRS_ENABLEADAPTIVETESSELLATION, 0, kNoGroup, false},
    {D3DRS_TWOSIDEDSTENCILMODE, 0, kGroupStencil, true},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP, kGroupStencil, true},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS, kGroupStencil, true},
    {D3DRS_COLORWRITEENABLE1 + 0, 0xF, kNoGroup, true},
    {D3DRS_COLORWRITEENABLE1 + 1, 0xF, kNoGroup, true},
    {D3DRS_COLORWRITEENABLE1 + 2, 0xF, kNoGroup, true},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFFu, kGroupBlend, true},
    {D3DRS_SRGBWRITEENABLE, 0, kNoGroup, true},
    {D3DRS_DEPTHBIAS, 0, kGroupDepthBias, true},
    {D3DRS_WRAP8 + 0, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 1, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 2, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 3, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 4, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 5, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 6, 0, kNoGroup, true},
    {D3DRS_WRAP8 + 7, 0, kNoGroup, true},
    {D3DRS_SEPARATEALPHABLENDENABLE, 0, kGroupBlend, true},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE, kGroupBlend, true},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, kGroupBlend, true},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD, kGroupBlend, true},
};

// The table's entry of a state, by its number; null for an unknown one.
const RenderStateInfo *findRenderState(D3DRENDERSTATETYPE state)
{
    // Built once from the table, so a lookup is one array read instead of a search through the
    // rows. Numbers without a row stay null, which is how gaps in the numbering are told from
    // known states.
    struct Index {
        std::array<const RenderStateInfo *, kRenderStateLimit> byNumber{};
        Index()
        {
            // The write has no bounds check: each state in the table must be below
            // kRenderStateLimit. If a number stood in two rows, the later row would win here,
            // while resetStates would still walk both.
            for (const RenderStateInfo &info : kRenderStates)
                byNumber[info.state] = &info;
        }
    };
    // Made on the first call and shared by all devices; it holds pointers into the constant table,
    // so it never needs rebuilding.
    static const Index index;
    return state < kRenderStateLimit ? index.byNumber[state] : nullptr;
}

// Indexed by the D3DSAMP_* number, so the order of the rows is the meaning: D3DSAMP_ADDRESSU is 1
// and reads the second entry. resetStates copies the whole array into each sampler.
constexpr DWORD kSamplerDefaults[kSamplerStateLimit] = {
    0,                    // (no state 0)
    D3DTADDRESS_WRAP,     // ADDRESSU
    D3DTADDRESS_WRAP,     // ADDRESSV
    D3DTADDRESS_WRAP,     // ADDRESSW
    0,                    // BORDERCOLOR
    D3DTEXF_POINT,        // MAGFILTER
    D3DTEXF_POINT,        // MINFILTER
    D3DTEXF_NONE,         // MIPFILTER
    0,                    // MIPMAPLODBIAS
    0,                    // MAXMIPLEVEL
    1,                    // MAXANISOTROPY
    0,                    // SRGBTEXTURE
    0,                    // ELEMENTINDEX
    0,                    // DMAPOFFSET
};

// Used for both the depth and the stencil test. D3DCMP_ALWAYS and any number outside the
// enumeration take the default and let everything pass.
GLenum compareFunction(DWORD cmp)
{
    switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// D3DBLEND_ONE and unknown numbers become GL_ONE. The BOTH* factors must not arrive here, as they
// stand for a pair; blendPair takes them out first when they are the source.
GLenum blendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// A source and destination factor pair; the BOTH* source factors set both.
void blendPair(DWORD source, DWORD dest, GLenum &src, GLenum &dst)
{
    // The destination passed in is ignored for the two BOTH* sources. With D3DBLEND_BOTHSRCALPHA
    // and a destination of D3DBLEND_ZERO, the result is still source alpha and one minus source
    // alpha.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        src = GL_SRC_ALPHA;
        dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        src = GL_ONE_MINUS_SRC_ALPHA;
        dst = GL_SRC_ALPHA;
    } else {
        src = blendFactor(source);
        dst = blendFactor(dest);
    }
}

// D3DBLENDOP_SUBTRACT is source minus destination and D3DBLENDOP_REVSUBTRACT destination minus
// source, the same sense as GL's two functions, so the operands need no swap. Unknown numbers add.
GLenum blendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The plain names cross over: GL_INCR stops at the maximum and so serves INCRSAT, while Direct3D's
// INCR wraps and needs GL_INCR_WRAP. For an 8-bit value of 255, INCRSAT leaves 255 and INCR gives
// 0. D3DSTENCILOP_KEEP and unknown numbers keep the value.
GLenum stencilOperation(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

void setEnabled(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// D3DTADDRESS_WRAP and unknown numbers repeat. The mirror-once check is made at the first use of
// that mode and remembered, so a GL context must be current by then.
GLint addressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: {
        // Mirrored once, then clamped; where GL lacks it, mirrored repeat.
        static const bool has =
            epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
        return has ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    }
    default: return GL_REPEAT;
    }
}

// Asks GL once, at the first call, and keeps the answer for the rest of the process. The first
// call therefore needs a current context; later ones cost nothing.
bool hasAnisotropy()
{
    static const bool has = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    return has;
}

// Writes all the settings of one unit into its GL sampler object, whichever of them changed. The
// dirty bits are kept per unit, not per setting, so applyStates can't tell which one it was.
void applySampler(GLuint sampler, const std::array<DWORD, kSamplerStateLimit> &s)
{
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(s[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, addressMode(s[D3DSAMP_ADDRESSW]));
    // The colour is packed as A8R8G8B8 while GL wants red, green, blue, alpha as floats:
    // 0xFF800000 becomes 128/255 (about 0.5), 0, 0, 1.
    const DWORD border = s[D3DSAMP_BORDERCOLOR];
    const GLfloat colour[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                               (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
    // The filter numbers rise from none through point and linear to anisotropic, so the comparison
    // counts D3DTEXF_ANISOTROPIC as linear too; the anisotropy itself is set further down.
    const bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    // GL packs Direct3D's MINFILTER and MIPFILTER into one value. With D3DTEXF_NONE as mip filter
    // the plain GL_LINEAR or GL_NEAREST stays, which reads the base level alone. A linear
    // MINFILTER with a point MIPFILTER gives GL_LINEAR_MIPMAP_NEAREST: smooth inside a level, no
    // blend between levels.
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, stateToFloat(s[D3DSAMP_MIPMAPLODBIAS]));
    // MAXMIPLEVEL names the largest level that may be used, and larger images have smaller
    // numbers, so it is a lower bound of GL's level of detail: 2 keeps levels 0 and 1 from being
    // read.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
    if (hasAnisotropy()) {
        // Either filter being anisotropic is enough, as GL has a single setting for both.
        // Otherwise 1 is written, which turns it off again on a sampler object that had it before.
        // A stored maximum of 0 is raised to 1 because GL rejects values below 1.
        const bool anisotropic =
            s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC;
        const float amount = anisotropic ? static_cast<float>(std::max<DWORD>(1, s[D3DSAMP_MAXANISOTROPY])) : 1.0f;
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
}

} // namespace

// Puts the stored state back to the defaults and marks everything dirty, without a GL call of its
// own: the next applyStates sends it. The values are written directly, not through setRenderState,
// so no trace records arise and m_params must already hold the new back buffer's settings.
void Direct3DDevice::resetStates()
{
    for (const RenderStateInfo &info : kRenderStates)
        m_state.render[info.state] = info.defaultValue;
    // Must follow the loop, which has just stored the table's fixed D3DZB_TRUE. Without an
    // automatic depth buffer the depth test starts off.
    m_state.render[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    for (auto &sampler : m_state.sampler)
        std::copy(std::begin(kSamplerDefaults), std::end(kSamplerDefaults), sampler.begin());
    m_state.view = m_state.projection = m_state.world = D3DXMATRIX();
    m_state.viewport = D3DVIEWPORT9{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    m_state.scissor = RECT{0, 0, backBufferWidth(), backBufferHeight()};
    m_boundTextures.fill(0);
    m_boundTargets.fill(GL_TEXTURE_2D);
    m_dirty = kGroupAll;
    // One bit for each sampler unit, all set: a count of 16 would give 0xFFFF. The formula needs
    // kSamplerCount to be below 32.
    m_dirtySamplers = m_dirtyTextures = (1u << kSamplerCount) - 1;
}

// Stores the value and marks its group; GL hears of it at the next applyStates, so several changes
// between two draws cost one set of GL calls. Returns false for a state without a row and leaves
// everything as it was. The value itself is not checked: the translation functions give unknown
// numbers a default.
bool Direct3DDevice::setRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    const RenderStateInfo *info = findRenderState(state);
    if (!info)
        return false;
    DWORD &stored = m_state.render[state];
    // Setting a value again neither dirties the group nor records a trace entry. This relies on
    // the stored value and GL agreeing; code that changes GL behind the state's back has to mark
    // the groups, as bindRenderTarget does with markGlTouched.
    if (stored != value) {
        stored = value;
        m_dirty |= info->group;
        record(TraceKind::RenderState, state, 0, value);
    }
    return true;
}

bool Direct3DDevice::getRenderState(D3DRENDERSTATETYPE state, DWORD &value) const
{
    // While the counter is above zero each read fails and uses one up: set to 2, the next two
    // calls return false and the third reads normally. The check comes before the lookup, so a
    // read of an unknown state uses one up as well. On failure `value` is left untouched.
    if (m_failingStateReads > 0) {
        --m_failingStateReads;
        return false;
    }
    if (!findRenderState(state))
        return false;
    value = m_state.render[state];
    return true;
}

// While on, applyStates ignores the dirty bits and sends every group, sampler and texture at each
// call. Switching in either direction also marks everything dirty, so that after switching off,
// the first call still sends the full state before the dirty bits are relied on again.
void Direct3DDevice::setReapplyAllStates(bool on)
{
    m_reapplyAll = on;
    m_appliedClipMask = ~0u; // unknown: set again at the next draw
    m_dirty = kGroupAll;
    m_dirtySamplers = m_dirtyTextures = (1u << kSamplerCount) - 1;
}

// Brings GL in line with the stored state. Each block below belongs to one group and sends all of
// that group's values, so it must read every state whose table row names the group; a state left
// out would be stored but never reach GL.
void Direct3DDevice::applyStates()
{
    const auto &rs = m_state.render;
    // First: making the back buffer's depth-stencil buffer touches states.
    bindRenderTarget((rs[D3DRS_ZENABLE] != 0 ? GL_DEPTH_BUFFER_BIT : 0u) |
                     (rs[D3DRS_STENCILENABLE] != 0 ? GL_STENCIL_BUFFER_BIT : 0u));
    // The bits are read after bindRenderTarget, which may have marked more, and cleared before the
    // work starts, so a mark made further down is kept for the next call instead of being wiped at
    // the end.
    const unsigned groups = m_reapplyAll ? kGroupAll : m_dirty;
    const std::uint32_t samplers = m_reapplyAll ? (1u << kSamplerCount) - 1 : m_dirtySamplers;
    const std::uint32_t textures = m_reapplyAll ? (1u << kSamplerCount) - 1 : m_dirtyTextures;
    m_dirty = 0;
    m_dirtySamplers = m_dirtyTextures = 0;

    if (groups & kGroupBlend) {
        // Factors, equation and constant colour are sent even with blending off. Enabling it later
        // dirties the same group, so they would be sent again then anyway.
        setEnabled(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
        GLenum src = GL_ONE, dst = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
        blendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        GLenum colourOp = blendEquation(rs[D3DRS_BLENDOP]), alphaOp = colourOp;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            blendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], srcAlpha, dstAlpha);
            alphaOp = blendEquation(rs[D3DRS_BLENDOPALPHA]);
        } else {
            // Without separate alpha blending, alpha follows the colour factors, including a pair
            // expanded from a BOTH* source; alphaOp already equals colourOp.
            srcAlpha = src;
            dstAlpha = dst;
        }
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        glBlendEquationSeparate(colourOp, alphaOp);
        // The blend factor is A8R8G8B8 as well: 0x80FF0000 gives red 1, green 0, blue 0 and alpha
        // 128/255.
        const DWORD f = rs[D3DRS_BLENDFACTOR];
        glBlendColor(((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                     ((f >> 24) & 0xFF) / 255.0f);
    }
    if (groups & kGroupColorMask) {
        // One bit for each channel: the default 0xF writes all four, and 0x7 writes red, green and
        // blue but leaves alpha alone.
        const DWORD m = rs[D3DRS_COLORWRITEENABLE];
        glColorMask((m & D3DCOLORWRITEENABLE_RED) != 0, (m & D3DCOLORWRITEENABLE_GREEN) != 0,
                    (m & D3DCOLORWRITEENABLE_BLUE) != 0, (m & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
    if (groups & kGroupDepth) {
        // Any value but D3DZB_FALSE switches the test on, so D3DZB_USEW behaves as D3DZB_TRUE.
        // With the test off GL writes no depth either, whatever the mask says.
        setEnabled(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != D3DZB_FALSE);
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        glDepthFunc(compareFunction(rs[D3DRS_ZFUNC]));
    }
    if (groups & kGroupStencil) {
        setEnabled(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0);
        // Direct3D masks the reference to the stencil's 8 bits; GL would
        // clamp it (0xFFFFFFFF, -1 to GL, would become 0).
        const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFFu);
        const GLuint mask = rs[D3DRS_STENCILMASK];
        // Direct3D's clockwise front is GL's front face (see Direct3D.h).
        glStencilFuncSeparate(GL_FRONT, compareFunction(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, stencilOperation(rs[D3DRS_STENCILFAIL]),
                            stencilOperation(rs[D3DRS_STENCILZFAIL]), stencilOperation(rs[D3DRS_STENCILPASS]));
        // With two-sided mode off, the back face gets the same function and operations as the
        // front. They must be sent then too, or the values of an earlier two-sided draw would stay
        // in GL. Reference, mask and write mask have no CCW_ counterpart and serve both faces.
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        glStencilFuncSeparate(GL_BACK, compareFunction(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref,
                              mask);
        glStencilOpSeparate(GL_BACK, stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            stencilOperation(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    }
    if (groups & kGroupCull) {
        glFrontFace(GL_CCW);
        // With clockwise as GL's front, D3DCULL_CW drops front faces and D3DCULL_CCW, the default,
        // drops back faces. D3DCULL_NONE disables culling, and the face set below then has no
        // effect.
        const DWORD cull = rs[D3DRS_CULLMODE];
        setEnabled(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    if (groups & kGroupFill) {
        const DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK,
                      fill == D3DFILL_POINT ? GL_POINT : (fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL));
    }
    if (groups & kGroupScissor) {
        const bool scissor = rs[D3DRS_SCISSORTESTENABLE] != 0;
        RECT r = m_state.scissor;
        // The frame clip holds draws into the back buffer inside it.
        const bool clipped = m_frameClipped && backBufferIsTarget();
        // With the scissor test on, both rectangles must hold, so their intersection is used; with
        // it off, the frame clip alone. A scissor of (0, 0, 100, 100) and a clip of (50, 20, 300,
        // 200) give (50, 20, 100, 100), sent as x 50, y 20, width 50, height 80.
        if (clipped)
            r = scissor ? RECT{std::max(r.left, m_frameClip.left), std::max(r.top, m_frameClip.top),
                               std::min(r.right, m_frameClip.right), std::min(r.bottom, m_frameClip.bottom)}
                        : m_frameClip;
        setEnabled(GL_SCISSOR_TEST, scissor || clipped);
        // Rectangles that don't overlap give right < left or bottom < top. GL refuses a negative
        // size and would keep the former rectangle, so the size is held at 0, which lets nothing
        // through.
        glScissor(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
    }
    if (groups & kGroupDepthBias) {
        const float bias = stateToFloat(rs[D3DRS_DEPTHBIAS]);
        const float slope = stateToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        const bool on = bias != 0.0f || slope != 0.0f;
        // GL has one switch for each polygon mode, so all three are set; otherwise the bias would
        // vanish when D3DRS_FILLMODE changes to wireframe or points.
        setEnabled(GL_POLYGON_OFFSET_FILL, on);
        setEnabled(GL_POLYGON_OFFSET_LINE, on);
        setEnabled(GL_POLYGON_OFFSET_POINT, on);
        // Direct3D's bias is in depth units of [0, 1]; GL's in steps of the
        // 24-bit depth buffer.
        glPolygonOffset(slope, bias * 16777215.0f);
    }
    if (groups & kGroupMultisample)
        setEnabled(GL_MULTISAMPLE, rs[D3DRS_MULTISAMPLEANTIALIAS] != 0);
    if (groups & kGroupViewport) {
        const D3DVIEWPORT9 &v = m_state.viewport;
        glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                   static_cast<GLsizei>(v.Height));
        // The viewport's depth range is sent together with its rectangle, so a change of MinZ or
        // MaxZ alone also needs kGroupViewport marked.
        glDepthRange(v.MinZ, v.MaxZ);
    }
    // Chains drawn since they were last read, for the samplers that read
    // them with a mip filter.
    if (anyStaleMipChain())
        for (unsigned unit = 0; unit < kSamplerCount; ++unit)
            if (m_boundTextures[unit] && m_state.sampler[unit][D3DSAMP_MIPFILTER] != D3DTEXF_NONE)
                rebuildStaleMipChain(m_boundTextures[unit]);
    // Sampler settings and textures have separate bits: changing a filter does not bind the
    // texture again, and changing a texture does not rewrite the sampler object.
    for (unsigned unit = 0; unit < kSamplerCount; ++unit) {
        if (samplers & (1u << unit)) {
            applySampler(m_samplerObjects[unit], m_state.sampler[unit]);
            // A bound sampler object takes the place of the sampling parameters in the texture
            // itself, so the same texture can be read differently on two units.
            glBindSampler(unit, m_samplerObjects[unit]);
        }
        if (textures & (1u << unit)) {
            glActiveTexture(GL_TEXTURE0 + unit);
            // A GL unit has a separate binding for each target. When a unit goes from a 2D to a
            // cube texture, the old target is emptied first, so that just one stays bound. A 0 in
            // m_appliedTargets means there is nothing to empty.
            if (m_appliedTargets[unit] != m_boundTargets[unit]) {
                if (m_appliedTargets[unit])
                    glBindTexture(m_appliedTargets[unit], 0);
                m_appliedTargets[unit] = m_boundTargets[unit];
            }
            // A unit without a texture has name 0 here, which unbinds whatever was there.
            glBindTexture(m_boundTargets[unit], m_boundTextures[unit]);
        }
    }
}

// Returns a block already filled with the current state, or null for a type other than these two.
// The caller owns it; the device keeps a bare pointer in m_blocks, which the block's destructor
// takes out again.
std::unique_ptr<Direct3DStateBlock> Direct3DDevice::createStateBlock(D3DSTATEBLOCKTYPE type)
{
    if (type != D3DSBT_ALL && type != D3DSBT_PIXELSTATE)
        return nullptr;
    std::unique_ptr<Direct3DStateBlock> block(new Direct3DStateBlock(this, type));
    block->capture();
    m_blocks.insert(block.get());
    return block;
}

// A null m_device means there is no device left to sign off from. Otherwise the pointer must leave
// m_blocks, or the device would keep one to a freed block.
Direct3DStateBlock::~Direct3DStateBlock()
{
    if (m_device)
        m_device->m_blocks.erase(this);
}

// Copies the whole state, whatever the type of the block; the type matters in apply. A new capture
// replaces the former one. Without a device it returns false and the old values stay.
bool Direct3DStateBlock::capture()
{
    if (!m_device)
        return false;
    m_values = m_device->m_state;
    return true;
}

// Goes through the device's setters instead of copying m_values back, so that the dirty bits and
// the trace follow: render states that already have the captured value cost nothing in GL.
bool Direct3DStateBlock::apply()
{
    if (!m_device)
        return false;
    Direct3DDevice &d = *m_device;
    for (const RenderStateInfo &info : kRenderStates)
        if (m_type == D3DSBT_ALL || info.pixel)
            d.setRenderState(info.state, m_values.render[info.state]);
    // Both block types restore the sampler states. Types start at 1 because Direct3D has no
    // sampler state 0.
    for (DWORD unit = 0; unit < kSamplerCount; ++unit)
        for (D3DSAMPLERSTATETYPE type = 1; type < kSamplerStateLimit; ++type)
            d.setSamplerState(unit, type, m_values.sampler[unit][type]);
    // Transforms, viewport, scissor and clip planes are no part of a pixel block; applying one
    // leaves them as they are.
    if (m_type == D3DSBT_ALL) {
        d.setTransform(D3DTS_VIEW, m_values.view);
        d.setTransform(D3DTS_PROJECTION, m_values.projection);
        d.setTransform(D3DTS_WORLD, m_values.world);
        // A viewport captured before a reset to a smaller back buffer no
        // longer fits; the one in force then stays.
        d.setViewport(m_values.viewport);
        d.setScissorRect(m_values.scissor);
        for (DWORD i = 0; i < m_values.clipPlanes.size(); ++i)
            d.setClipPlane(i, m_values.clipPlanes[i]);
    }
    return true;
}

} // namespace platform
