// The names and values of the Direct3D-9-shaped device state: render
// states, sampler states, transforms, the viewport and state-block types,
// with the numbers Direct3D gives them.
//
// Render-state and sampler-state values are 32-bit words; a state that holds
// a float (fog range, depth bias, point sizes, LOD bias) keeps its bits
// (floatToState / stateToFloat). Which states reach OpenGL and how is
// described in platform/gl/Direct3D.h; the translation lives in
// RenderStates.cpp.
#pragma once

#include "platform/base/D3DTypes.h"
#include "platform/base/D3DXMath.h"

#include <bit>
#include <cstdint>

namespace platform {

using D3DRENDERSTATETYPE = std::uint32_t;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7;
inline constexpr D3DRENDERSTATETYPE D3DRS_FILLMODE = 8;
inline constexpr D3DRENDERSTATETYPE D3DRS_SHADEMODE = 9;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZWRITEENABLE = 14;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHATESTENABLE = 15;
inline constexpr D3DRENDERSTATETYPE D3DRS_LASTPIXEL = 16;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRCBLEND = 19;
inline constexpr D3DRENDERSTATETYPE D3DRS_DESTBLEND = 20;
inline constexpr D3DRENDERSTATETYPE D3DRS_CULLMODE = 22;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZFUNC = 23;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAREF = 24;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAFUNC = 25;
inline constexpr D3DRENDERSTATETYPE D3DRS_DITHERENABLE = 26;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHABLENDENABLE = 27;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGENABLE = 28;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARENABLE = 29;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGCOLOR = 34;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGTABLEMODE = 35;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGSTART = 36;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGEND = 37;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGDENSITY = 38;
inline constexpr D3DRENDERSTATETYPE D3DRS_RANGEFOGENABLE = 48;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILENABLE = 52;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILFAIL = 53;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILZFAIL = 54;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILPASS = 55;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILFUNC = 56;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILREF = 57;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILMASK = 58;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILWRITEMASK = 59;
inline constexpr D3DRENDERSTATETYPE D3DRS_TEXTUREFACTOR = 60;
inline constexpr D3DRENDERSTATETYPE D3DRS_WRAP0 = 128; // WRAP1 to WRAP7 follow
inline constexpr D3DRENDERSTATETYPE D3DRS_CLIPPING = 136;
inline constexpr D3DRENDERSTATETYPE D3DRS_LIGHTING = 137;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENT = 139;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGVERTEXMODE = 140;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORVERTEX = 141;
inline constexpr D3DRENDERSTATETYPE D3DRS_LOCALVIEWER = 142;
inline constexpr D3DRENDERSTATETYPE D3DRS_NORMALIZENORMALS = 143;
inline constexpr D3DRENDERSTATETYPE D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENTMATERIALSOURCE = 147;
inline constexpr D3DRENDERSTATETYPE D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr D3DRENDERSTATETYPE D3DRS_VERTEXBLEND = 151;
inline constexpr D3DRENDERSTATETYPE D3DRS_CLIPPLANEENABLE = 152;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE = 154;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE_MIN = 155;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSPRITEENABLE = 156;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALEENABLE = 157;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_A = 158;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_B = 159;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSCALE_C = 160;
inline constexpr D3DRENDERSTATETYPE D3DRS_MULTISAMPLEANTIALIAS = 161;
inline constexpr D3DRENDERSTATETYPE D3DRS_MULTISAMPLEMASK = 162;
inline constexpr D3DRENDERSTATETYPE D3DRS_PATCHEDGESTYLE = 163;
inline constexpr D3DRENDERSTATETYPE D3DRS_DEBUGMONITORTOKEN = 165;
inline constexpr D3DRENDERSTATETYPE D3DRS_POINTSIZE_MAX = 166;
inline constexpr D3DRENDERSTATETYPE D3DRS_INDEXEDVERTEXBLENDENABLE = 167;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE = 168;
inline constexpr D3DRENDERSTATETYPE D3DRS_TWEENFACTOR = 170;
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDOP = 171;
inline constexpr D3DRENDERSTATETYPE D3DRS_POSITIONDEGREE = 172;
inline constexpr D3DRENDERSTATETYPE D3DRS_NORMALDEGREE = 173;
inline constexpr D3DRENDERSTATETYPE D3DRS_SCISSORTESTENABLE = 174;
inline constexpr D3DRENDERSTATETYPE D3DRS_SLOPESCALEDEPTHBIAS = 175;
inline constexpr D3DRENDERSTATETYPE D3DRS_ANTIALIASEDLINEENABLE = 176;
inline constexpr D3DRENDERSTATETYPE D3DRS_MINTESSELLATIONLEVEL = 178;
inline constexpr D3DRENDERSTATETYPE D3DRS_MAXTESSELLATIONLEVEL = 179;
inline constexpr D3DRENDERSTATETYPE D3DRS_ADAPTIVETESS_X = 180; // _Y, _Z, _W follow
inline constexpr D3DRENDERSTATETYPE D3DRS_ENABLEADAPTIVETESSELLATION = 184;
inline constexpr D3DRENDERSTATETYPE D3DRS_TWOSIDEDSTENCILMODE = 185;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILFAIL = 186;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILZFAIL = 187;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILPASS = 188;
inline constexpr D3DRENDERSTATETYPE D3DRS_CCW_STENCILFUNC = 189;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE1 = 190; // 2 and 3 follow
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDFACTOR = 193;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRGBWRITEENABLE = 194;
inline constexpr D3DRENDERSTATETYPE D3DRS_DEPTHBIAS = 195;
inline constexpr D3DRENDERSTATETYPE D3DRS_WRAP8 = 198; // WRAP9 to WRAP15 follow
inline constexpr D3DRENDERSTATETYPE D3DRS_SEPARATEALPHABLENDENABLE = 206;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRCBLENDALPHA = 207;
inline constexpr D3DRENDERSTATETYPE D3DRS_DESTBLENDALPHA = 208;
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDOPALPHA = 209;
// One past the highest render-state number.
inline constexpr D3DRENDERSTATETYPE kRenderStateLimit = 210;

// Values of the render states.
inline constexpr DWORD D3DZB_FALSE = 0, D3DZB_TRUE = 1;
inline constexpr DWORD D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3;
inline constexpr DWORD D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2;
inline constexpr DWORD D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3;
inline constexpr DWORD D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
                       D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8;
inline constexpr DWORD D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
                       D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7,
                       D3DBLEND_INVDESTALPHA = 8, D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10,
                       D3DBLEND_SRCALPHASAT = 11, D3DBLEND_BOTHSRCALPHA = 12, D3DBLEND_BOTHINVSRCALPHA = 13,
                       D3DBLEND_BLENDFACTOR = 14, D3DBLEND_INVBLENDFACTOR = 15;
inline constexpr DWORD D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3,
                       D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5;
inline constexpr DWORD D3DSTENCILOP_KEEP = 1, D3DSTENCILOP_ZERO = 2, D3DSTENCILOP_REPLACE = 3,
                       D3DSTENCILOP_INCRSAT = 4, D3DSTENCILOP_DECRSAT = 5, D3DSTENCILOP_INVERT = 6,
                       D3DSTENCILOP_INCR = 7, D3DSTENCILOP_DECR = 8;
inline constexpr DWORD D3DCOLORWRITEENABLE_RED = 1, D3DCOLORWRITEENABLE_GREEN = 2, D3DCOLORWRITEENABLE_BLUE = 4,
                       D3DCOLORWRITEENABLE_ALPHA = 8;
inline constexpr DWORD D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2;
inline constexpr DWORD D3DVBF_DISABLE = 0;
inline constexpr DWORD D3DFOG_NONE = 0;

using D3DSAMPLERSTATETYPE = std::uint32_t;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSU = 1;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSV = 2;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSW = 3;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_BORDERCOLOR = 4;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAGFILTER = 5;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MINFILTER = 6;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPFILTER = 7;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPMAPLODBIAS = 8;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXANISOTROPY = 10;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_SRGBTEXTURE = 11;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ELEMENTINDEX = 12;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_DMAPOFFSET = 13;
inline constexpr D3DSAMPLERSTATETYPE kSamplerStateLimit = 14;
// Samplers 0 to 15 (the pixel shader's).
inline constexpr unsigned kSamplerCount = 16;

inline constexpr DWORD D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4,
                       D3DTADDRESS_MIRRORONCE = 5;
inline constexpr DWORD D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3;

using D3DTRANSFORMSTATETYPE = std::uint32_t;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_VIEW = 2;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_PROJECTION = 3;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLD = 256;

// The area of the render target drawn to (pixels, top-left origin) and its
// depth range.
struct D3DVIEWPORT9 {
    DWORD X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0.0f, MaxZ = 1.0f;
    bool operator==(const D3DVIEWPORT9 &) const = default;
};

using D3DSTATEBLOCKTYPE = std::uint32_t;
inline constexpr D3DSTATEBLOCKTYPE D3DSBT_ALL = 1;
inline constexpr D3DSTATEBLOCKTYPE D3DSBT_PIXELSTATE = 2;
inline constexpr D3DSTATEBLOCKTYPE D3DSBT_VERTEXSTATE = 3;

inline DWORD floatToState(float value) { return std::bit_cast<DWORD>(value); }
inline float stateToFloat(DWORD value) { return std::bit_cast<float>(value); }

// One entry of the device's call trace (see Direct3DDevice::setTraceEnabled).
enum class TraceKind {
    RenderState,  // what: the state, value: the new value
    SamplerState, // what: the sampler, detail: the sampler state, value: the new value
    Transform,    // what: the transform
    Viewport,     // value: width, detail: height
    Clear,        // what: the D3DCLEAR flags, value: the colour
    Draw,         // what: the primitive kind (4 triangles), value: the number of primitives, detail: the
                  // first index of an indexed draw
    TextureBind,  // what: the sampler unit, value: the texture's GL name (0: none)
    CreateTexture, // a texture made on the device (Direct3DTexture.h): what: its width, detail: its
                   // height, value: its format; name: "2D", "CUBE" or "VOLUME"
    BufferLock,   // what: the lock flags, detail: the offset, value: the size in bytes
    BeginEvent,   // what: the colour; name: the event's name
    EndEvent,
    Marker,       // what: the colour; name: the marker's text
    Present,
};

} // namespace platform
