// The render and sampler states a pass or a sampler block may set, by their
// effect names, and the names of their values.
#include "platform/fx/EffectText.h"
#include "platform/gl/internal/EffectInternal.h"

#include <charconv>
#include <cmath>

namespace platform::internal {

namespace {

using internal::equalsNoCase;

// Decides how value() reads a state's text. Number takes integers only and Float decimal numbers
// only; the other kinds take a name from their table or an integer.
enum class Values { Number, Bool, Float, ZBuffer, Fill, Shade, Blend, Cull, Compare, StencilOp, BlendOp, Fog,
                    MaterialSource, Address, Filter };

// Names are compared without regard to case, so a table needs one spelling of each.
struct NamedValue {
    const char *name;
    DWORD value;
};

const NamedValue kBool[] = {{"TRUE", 1}, {"FALSE", 0}};
// Differs from kBool by USEW, which is why ZEnable has a kind of its own.
const NamedValue kZBuffer[] = {{"TRUE", 1}, {"FALSE", 0}, {"USEW", 2}};
const NamedValue kFill[] = {{"POINT", D3DFILL_POINT}, {"WIREFRAME", D3DFILL_WIREFRAME}, {"SOLID", D3DFILL_SOLID}};
const NamedValue kShade[] = {{"FLAT", D3DSHADE_FLAT}, {"GOURAUD", D3DSHADE_GOURAUD}, {"PHONG", 3}};
// Shared by SrcBlend, DestBlend, SrcBlendAlpha and DestBlendAlpha; a name added here becomes valid
// for all four.
const NamedValue kBlend[] = {
    {"ZERO", D3DBLEND_ZERO},
    {"ONE", D3DBLEND_ONE},
    {"SRCCOLOR", D3DBLEND_SRCCOLOR},
    {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA},
    {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {"DESTALPHA", D3DBLEND_DESTALPHA},
    {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {"DESTCOLOR", D3DBLEND_DESTCOLOR},
    {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {"SRCALPHASAT", D3DBLEND_SRCALPHASAT},
    {"BOTHSRCALPHA", D3DBLEND_BOTHSRCALPHA},
    {"BOTHINVSRCALPHA", D3DBLEND_BOTHINVSRCALPHA},
    {"BLENDFACTOR", D3DBLEND_BLENDFACTOR},
    {"INVBLENDFACTOR", D3DBLEND_INVBLENDFACTOR},
};
const NamedValue kCull[] = {{"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
// Shared by the depth, alpha and both stencil comparisons. The entries run in the order of the
// D3DCMP constants, from 1 to 8.
const NamedValue kCompare[] = {
    {"NEVER", D3DCMP_NEVER},     {"LESS", D3DCMP_LESS},         {"EQUAL", D3DCMP_EQUAL},
    {"LESSEQUAL", D3DCMP_LESSEQUAL}, {"GREATER", D3DCMP_GREATER}, {"NOTEQUAL", D3DCMP_NOTEQUAL},
    {"GREATEREQUAL", D3DCMP_GREATEREQUAL}, {"ALWAYS", D3DCMP_ALWAYS},
};
// In Direct3D the SAT operations stop at the ends of the stencil range, while INCR and DECR wrap
// around.
const NamedValue kStencilOp[] = {
    {"KEEP", D3DSTENCILOP_KEEP},       {"ZERO", D3DSTENCILOP_ZERO},       {"REPLACE", D3DSTENCILOP_REPLACE},
    {"INCRSAT", D3DSTENCILOP_INCRSAT}, {"DECRSAT", D3DSTENCILOP_DECRSAT}, {"INVERT", D3DSTENCILOP_INVERT},
    {"INCR", D3DSTENCILOP_INCR},       {"DECR", D3DSTENCILOP_DECR},
};
const NamedValue kBlendOp[] = {{"ADD", D3DBLENDOP_ADD},
                               {"SUBTRACT", D3DBLENDOP_SUBTRACT},
                               {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
                               {"MIN", D3DBLENDOP_MIN},
                               {"MAX", D3DBLENDOP_MAX}};
// Serves both FogTableMode and FogVertexMode, and the numbers are those of Direct3D's fog modes.
const NamedValue kFog[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
const NamedValue kMaterialSource[] = {{"MATERIAL", D3DMCS_MATERIAL}, {"COLOR1", D3DMCS_COLOR1}, {"COLOR2", D3DMCS_COLOR2}};
const NamedValue kAddress[] = {{"WRAP", D3DTADDRESS_WRAP},
                               {"MIRROR", D3DTADDRESS_MIRROR},
                               {"CLAMP", D3DTADDRESS_CLAMP},
                               {"BORDER", D3DTADDRESS_BORDER},
                               {"MIRRORONCE", D3DTADDRESS_MIRRORONCE}};
// One table for the magnifying, minifying and mip filters, so a name is accepted for each of the
// three whether or not it makes sense there.
const NamedValue kFilter[] = {{"NONE", D3DTEXF_NONE},
                              {"POINT", D3DTEXF_POINT},
                              {"LINEAR", D3DTEXF_LINEAR},
                              {"ANISOTROPIC", D3DTEXF_ANISOTROPIC},
                              {"PYRAMIDALQUAD", 6},
                              {"GAUSSIANQUAD", 7}};

// A state number has meaning only together with its table: 8 is D3DRS_FILLMODE among the render
// states and D3DSAMP_MIPMAPLODBIAS among the sampler states.
struct StateName {
    const char *name;
    DWORD state;
    Values values;
};

// The kind in each row must fit how Direct3D reads the state's DWORD. Float states carry the bits
// of a float, so 1.0 is 0x3F800000 there, whereas the same text under Number would be refused and
// "1" would give the integer 1. Colours are Number and are written as packed ARGB, such as
// 0xFF808080. Rows with an added offset rely on consecutive state numbers: Wrap3 is D3DRS_WRAP0 +
// 3.
const StateName kRenderStateNames[] = {
    {"ZEnable", D3DRS_ZENABLE, Values::ZBuffer},
    {"FillMode", D3DRS_FILLMODE, Values::Fill},
    {"ShadeMode", D3DRS_SHADEMODE, Values::Shade},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, Values::Bool},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, Values::Bool},
    {"LastPixel", D3DRS_LASTPIXEL, Values::Bool},
    {"SrcBlend", D3DRS_SRCBLEND, Values::Blend},
    {"DestBlend", D3DRS_DESTBLEND, Values::Blend},
    {"CullMode", D3DRS_CULLMODE, Values::Cull},
    {"ZFunc", D3DRS_ZFUNC, Values::Compare},
    {"AlphaRef", D3DRS_ALPHAREF, Values::Number},
    {"AlphaFunc", D3DRS_ALPHAFUNC, Values::Compare},
    {"DitherEnable", D3DRS_DITHERENABLE, Values::Bool},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, Values::Bool},
    {"FogEnable", D3DRS_FOGENABLE, Values::Bool},
    {"SpecularEnable", D3DRS_SPECULARENABLE, Values::Bool},
    {"FogColor", D3DRS_FOGCOLOR, Values::Number},
    {"FogTableMode", D3DRS_FOGTABLEMODE, Values::Fog},
    {"FogStart", D3DRS_FOGSTART, Values::Float},
    {"FogEnd", D3DRS_FOGEND, Values::Float},
    {"FogDensity", D3DRS_FOGDENSITY, Values::Float},
    {"RangeFogEnable", D3DRS_RANGEFOGENABLE, Values::Bool},
    {"StencilEnable", D3DRS_STENCILENABLE, Values::Bool},
    {"StencilFail", D3DRS_STENCILFAIL, Values::StencilOp},
    {"StencilZFail", D3DRS_STENCILZFAIL, Values::StencilOp},
    {"StencilPass", D3DRS_STENCILPASS, Values::StencilOp},
    {"StencilFunc", D3DRS_STENCILFUNC, Values::Compare},
    {"StencilRef", D3DRS_STENCILREF, Values::Number},
    {"StencilMask", D3DRS_STENCILMASK, Values::Number},
    {"StencilWriteMask", D3DRS_STENCILWRITEMASK, Values::Number},
    {"TextureFactor", D3DRS_TEXTUREFACTOR, Values::Number},
    {"Clipping", D3DRS_CLIPPING, Values::Bool},
    {"Lighting", D3DRS_LIGHTING, Values::Bool},
    {"Ambient", D3DRS_AMBIENT, Values::Number},
    {"FogVertexMode", D3DRS_FOGVERTEXMODE, Values::Fog},
    {"ColorVertex", D3DRS_COLORVERTEX, Values::Bool},
    {"LocalViewer", D3DRS_LOCALVIEWER, Values::Bool},
    {"NormalizeNormals", D3DRS_NORMALIZENORMALS, Values::Bool},
    {"DiffuseMaterialSource", D3DRS_DIFFUSEMATERIALSOURCE, Values::MaterialSource},
    {"SpecularMaterialSource", D3DRS_SPECULARMATERIALSOURCE, Values::MaterialSource},
    {"AmbientMaterialSource", D3DRS_AMBIENTMATERIALSOURCE, Values::MaterialSource},
    {"EmissiveMaterialSource", D3DRS_EMISSIVEMATERIALSOURCE, Values::MaterialSource},
    {"VertexBlend", D3DRS_VERTEXBLEND, Values::Number},
    {"ClipPlaneEnable", D3DRS_CLIPPLANEENABLE, Values::Number},
    {"PointSize", D3DRS_POINTSIZE, Values::Float},
    {"PointSize_Min", D3DRS_POINTSIZE_MIN, Values::Float},
    {"PointSpriteEnable", D3DRS_POINTSPRITEENABLE, Values::Bool},
    {"PointScaleEnable", D3DRS_POINTSCALEENABLE, Values::Bool},
    {"PointScale_A", D3DRS_POINTSCALE_A, Values::Float},
    {"PointScale_B", D3DRS_POINTSCALE_B, Values::Float},
    {"PointScale_C", D3DRS_POINTSCALE_C, Values::Float},
    {"MultiSampleAntialias", D3DRS_MULTISAMPLEANTIALIAS, Values::Bool},
    {"MultiSampleMask", D3DRS_MULTISAMPLEMASK, Values::Number},
    {"PatchEdgeStyle", D3DRS_PATCHEDGESTYLE, Values::Number},
    {"PointSize_Max", D3DRS_POINTSIZE_MAX, Values::Float},
    {"IndexedVertexBlendEnable", D3DRS_INDEXEDVERTEXBLENDENABLE, Values::Bool},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, Values::Number},
    {"TweenFactor", D3DRS_TWEENFACTOR, Values::Float},
    {"BlendOp", D3DRS_BLENDOP, Values::BlendOp},
    {"PositionDegree", D3DRS_POSITIONDEGREE, Values::Number},
    {"NormalDegree", D3DRS_NORMALDEGREE, Values::Number},
    {"ScissorTestEnable", D3DRS_SCISSORTESTENABLE, Values::Bool},
    {"SlopeScaleDepthBias", D3DRS_SLOPESCALEDEPTHBIAS, Values::Float},
    {"AntialiasedLineEnable", D3DRS_ANTIALIASEDLINEENABLE, Values::Bool},
    {"MinTessellationLevel", D3DRS_MINTESSELLATIONLEVEL, Values::Float},
    {"MaxTessellationLevel", D3DRS_MAXTESSELLATIONLEVEL, Values::Float},
    {"AdaptiveTess_X", D3DRS_ADAPTIVETESS_X, Values::Float},
    {"AdaptiveTess_Y", D3DRS_ADAPTIVETESS_X + 1, Values::Float},
    {"AdaptiveTess_Z", D3DRS_ADAPTIVETESS_X + 2, Values::Float},
    {"AdaptiveTess_W", D3DRS_ADAPTIVETESS_X + 3, Values::Float},
    {"EnableAdaptiveTessellation", D3DRS_ENABLEADAPTIVETESSELLATION, Values::Bool},
    {"TwoSidedStencilMode", D3DRS_TWOSIDEDSTENCILMODE, Values::Bool},
    {"CCW_StencilFail", D3DRS_CCW_STENCILFAIL, Values::StencilOp},
    {"CCW_StencilZFail", D3DRS_CCW_STENCILZFAIL, Values::StencilOp},
    {"CCW_StencilPass", D3DRS_CCW_STENCILPASS, Values::StencilOp},
    {"CCW_StencilFunc", D3DRS_CCW_STENCILFUNC, Values::Compare},
    {"ColorWriteEnable1", D3DRS_COLORWRITEENABLE1, Values::Number},
    {"ColorWriteEnable2", D3DRS_COLORWRITEENABLE1 + 1, Values::Number},
    {"ColorWriteEnable3", D3DRS_COLORWRITEENABLE1 + 2, Values::Number},
    {"BlendFactor", D3DRS_BLENDFACTOR, Values::Number},
    {"SRGBWriteEnable", D3DRS_SRGBWRITEENABLE, Values::Bool},
    {"DepthBias", D3DRS_DEPTHBIAS, Values::Float},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, Values::Bool},
    {"SrcBlendAlpha", D3DRS_SRCBLENDALPHA, Values::Blend},
    {"DestBlendAlpha", D3DRS_DESTBLENDALPHA, Values::Blend},
    {"BlendOpAlpha", D3DRS_BLENDOPALPHA, Values::BlendOp},
    {"Wrap0", D3DRS_WRAP0, Values::Number},
    {"Wrap1", D3DRS_WRAP0 + 1, Values::Number},
    {"Wrap2", D3DRS_WRAP0 + 2, Values::Number},
    {"Wrap3", D3DRS_WRAP0 + 3, Values::Number},
    {"Wrap4", D3DRS_WRAP0 + 4, Values::Number},
    {"Wrap5", D3DRS_WRAP0 + 5, Values::Number},
    {"Wrap6", D3DRS_WRAP0 + 6, Values::Number},
    {"Wrap7", D3DRS_WRAP0 + 7, Values::Number},
};

// MipMapLodBias is the one Float here; MaxMipLevel and MaxAnisotropy are plain integers.
const StateName kSamplerStates[] = {
    {"AddressU", D3DSAMP_ADDRESSU, Values::Address},
    {"AddressV", D3DSAMP_ADDRESSV, Values::Address},
    {"AddressW", D3DSAMP_ADDRESSW, Values::Address},
    {"BorderColor", D3DSAMP_BORDERCOLOR, Values::Number},
    {"MagFilter", D3DSAMP_MAGFILTER, Values::Filter},
    {"MinFilter", D3DSAMP_MINFILTER, Values::Filter},
    {"MipFilter", D3DSAMP_MIPFILTER, Values::Filter},
    {"MipMapLodBias", D3DSAMP_MIPMAPLODBIAS, Values::Float},
    {"MaxMipLevel", D3DSAMP_MAXMIPLEVEL, Values::Number},
    {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, Values::Number},
    {"SRGBTexture", D3DSAMP_SRGBTEXTURE, Values::Bool},
};

// The table's size is deduced from the array, so rows can be added without a count to maintain. A
// miss leaves out untouched, which lets value() go on to try the text as an integer.
template <std::size_t N>
bool named(const NamedValue (&table)[N], const std::string &text, DWORD &out)
{
    for (const NamedValue &v : table) {
        if (equalsNoCase(text, v.name)) {
            out = v.value;
            return true;
        }
    }
    return false;
}

// An integer (decimal, 0x hexadecimal, optionally negative) as 32 bits.
bool integer(const std::string &text, DWORD &out)
{
    // The sign comes off before the 0x prefix, so "-0x10" is read as 16 and then negated to
    // 0xFFFFFFF0. A second sign fails, because from_chars accepts none for an unsigned type.
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // At least one character must follow the prefix; a bare "0x" stays decimal and fails at the x.
    // A leading zero alone does not mean octal: "010" is 10.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // 64 bits leave room to notice a number too large for a DWORD: 4294967296 is read in full and
    // then refused by the range test, and anything beyond 64 bits fails in from_chars.
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The parse has to reach the end of the text, so "12abc" and "5 " are refused rather than cut
    // short.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0xFFFFFFFFull)
        return false;
    // Negation wraps modulo 2^32, so "-1" gives 0xFFFFFFFF, a short way to write a mask with all
    // bits set.
    out = negative ? static_cast<DWORD>(0u - static_cast<DWORD>(v)) : static_cast<DWORD>(v);
    return true;
}

// Converts the text of one value to the DWORD for its state; out is written only on success. Names
// are tried before integers, and an integer passes as it stands, without being looked up among the
// table's values.
bool value(Values kind, const std::string &text, DWORD &out)
{
    switch (kind) {
    case Values::Float: {
        float f = 0;
        std::string_view s = text;
        // from_chars takes a minus but no plus, so the plus is removed by hand. A trailing f is
        // dropped as well, so "+1.5f" reads as 1.5.
        if (!s.empty() && s[0] == '+')
            s.remove_prefix(1);
        if (!s.empty() && (s.back() == 'f' || s.back() == 'F'))
            s.remove_suffix(1);
        // from_chars ignores the locale, so the decimal sign is a point everywhere. It also
        // understands "nan" and "infinity", which the isfinite test turns away.
        const auto r = std::from_chars(s.data(), s.data() + s.size(), f);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(f))
            return false;
        out = floatToState(f);
        return true;
    }
    case Values::Bool: return named(kBool, text, out) || integer(text, out);
    case Values::ZBuffer: return named(kZBuffer, text, out) || integer(text, out);
    case Values::Fill: return named(kFill, text, out) || integer(text, out);
    case Values::Shade: return named(kShade, text, out) || integer(text, out);
    case Values::Blend: return named(kBlend, text, out) || integer(text, out);
    case Values::Cull: return named(kCull, text, out) || integer(text, out);
    case Values::Compare: return named(kCompare, text, out) || integer(text, out);
    case Values::StencilOp: return named(kStencilOp, text, out) || integer(text, out);
    case Values::BlendOp: return named(kBlendOp, text, out) || integer(text, out);
    case Values::Fog: return named(kFog, text, out) || integer(text, out);
    case Values::MaterialSource: return named(kMaterialSource, text, out) || integer(text, out);
    case Values::Address: return named(kAddress, text, out) || integer(text, out);
    case Values::Filter: return named(kFilter, text, out) || integer(text, out);
    case Values::Number: return integer(text, out);
    }
    // Control arrives here only for a kind outside the enumeration. As the switch has no default
    // label, compilers can warn when a new kind lacks its case.
    return false;
}

// Finds the row by name, then lets the row's kind read the text. The parameter kind is merely the
// wording for the unknown-name message. The result in out may be used only when this returns true,
// since a refused value leaves out.state already set.
template <std::size_t N>
bool setting(const StateName (&table)[N], const char *kind, const std::string &name, const std::string &text,
             StateSetting &out, std::string &why)
{
    for (const StateName &s : table) {
        if (!equalsNoCase(name, s.name))
            continue;
        out.state = s.state;
        if (value(s.values, text, out.value))
            return true;
        // The first row with a matching name decides, so a bad value ends the search. The message
        // takes the table's spelling of the state: "cullmode" set to "LEFT" gives "'LEFT' is no
        // value of CullMode".
        why = "'" + text + "' is no value of " + s.name;
        return false;
    }
    why = std::string("unknown ") + kind + " '" + name + "'";
    return false;
}

} // namespace

// For example, "cullmode" with "ccw" gives state D3DRS_CULLMODE and value D3DCULL_CCW, which is 3.
// On failure the reason is in why; on success why is left as it was.
bool renderStateSetting(const std::string &name, const std::string &text, StateSetting &out, std::string &why)
{
    return setting(kRenderStateNames, "render state", name, text, out, why);
}

// Same rules as for render states, but over the sampler table, so "CullMode" in a sampler block is
// reported as an unknown sampler state.
bool samplerStateSetting(const std::string &name, const std::string &text, StateSetting &out, std::string &why)
{
    return setting(kSamplerStates, "sampler state", name, text, out, why);
}

} // namespace platform::internal
