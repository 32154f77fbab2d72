// Primitive kinds and flexible vertex formats (FVF) with Direct3D's numbers,
// and the vertex layout a format describes.
//
// A layout lists the attributes of one vertex in memory order with their
// byte offsets. The effect framework's vertex stages read them by fixed
// names and locations (docs/effect-format.md): fx_Position 0, fx_Color 1,
// fx_TexCoord0 to fx_TexCoord2 2 to 4, fx_Normal 5. Parts of a format
// without a location (point size, specular colour, texture sets past 2) are
// skipped over. Colours are D3DCOLOR (bytes B, G, R, A), read as normalised
// floats (r, g, b, a).
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

namespace platform {

using D3DPRIMITIVETYPE = DWORD;
inline constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINELIST = 2;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINESTRIP = 3;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLEFAN = 6;

inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_XYZW = 0x4002;
inline constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_PSIZE = 0x020;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_TEX2 = 0x200;
inline constexpr DWORD D3DFVF_TEX3 = 0x300;
// Coordinates per texture set (two unless said otherwise).
inline constexpr DWORD D3DFVF_TEXCOORDSIZE1(unsigned set) { return 3u << (set * 2 + 16); }
inline constexpr DWORD D3DFVF_TEXCOORDSIZE2(unsigned /*set*/) { return 0; }
inline constexpr DWORD D3DFVF_TEXCOORDSIZE3(unsigned set) { return 1u << (set * 2 + 16); }
inline constexpr DWORD D3DFVF_TEXCOORDSIZE4(unsigned set) { return 2u << (set * 2 + 16); }

struct VertexAttribute {
    int location = -1;        // the shader input it feeds
    unsigned components = 0;  // floats, or 4 bytes of a colour
    bool colour = false;      // a D3DCOLOR
    std::uint32_t offset = 0; // bytes from the vertex's start
};

struct VertexLayout {
    std::vector<VertexAttribute> attributes; // only those with a location
    std::uint32_t size = 0;                  // bytes of one vertex
};

inline constexpr int kLocationPosition = 0;
inline constexpr int kLocationColor = 1;
inline constexpr int kLocationTexCoord0 = 2;
inline constexpr int kLocationNormal = 5;

// The layout of a format; false for a format without a position or with
// bits this device does not know.
bool vertexLayoutOf(DWORD fvf, VertexLayout &layout);

// Vertices that make `primitives` primitives of the kind (0 for an unknown
// kind).
std::uint32_t verticesFor(D3DPRIMITIVETYPE type, std::uint32_t primitives);

} // namespace platform
