// The Direct3D-9-shaped value types of the platform layer: colours,
// rectangles, pixel formats, display modes and present parameters, with the
// numbers Direct3D gives them (configuration files store those numbers).
//
// Plain values without behaviour; see platform/gl/Direct3D.h for the device
// that uses them and platform/gl/D3DStates.h for the render-state names.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>

namespace platform {

using D3DCOLOR = std::uint32_t; // A8R8G8B8

inline constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// Pixel formats by their Direct3D numbers.
using D3DFORMAT = std::uint32_t;
inline constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
inline constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
inline constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
inline constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
inline constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
inline constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
inline constexpr D3DFORMAT D3DFMT_A2R10G10B10 = 35;
inline constexpr D3DFORMAT D3DFMT_D16 = 80;
inline constexpr D3DFORMAT D3DFMT_D24S8 = 75;
inline constexpr D3DFORMAT D3DFMT_D24X8 = 77;
inline constexpr D3DFORMAT D3DFMT_D32 = 71;

inline constexpr std::uint32_t D3DSWAPEFFECT_DISCARD = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Multisample types: 0 none, 1 "non-maskable" (the quality level picks the
// sample count: 2, 4, 8, 16), 2 to 16 that many samples.
inline constexpr std::uint32_t D3DMULTISAMPLE_NONE = 0;
inline constexpr std::uint32_t D3DMULTISAMPLE_NONMASKABLE = 1;

// Device creation: how vertices are processed (kept; GL does it on the card).
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

struct D3DDISPLAYMODE {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    bool operator==(const D3DDISPLAYMODE &) const = default;
};

// The present parameters the device is created and reset with; members the
// GL device does not use are kept for the configuration file.
struct D3DPRESENT_PARAMETERS {
    std::uint32_t BackBufferWidth = 0;
    std::uint32_t BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t BackBufferCount = 0;
    std::uint32_t MultiSampleType = 0;
    std::uint32_t MultiSampleQuality = 0;
    std::uint32_t SwapEffect = 0;
    HWND hDeviceWindow = nullptr;
    bool Windowed = false;
    bool EnableAutoDepthStencil = false;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t Flags = 0;
    std::uint32_t FullScreen_RefreshRateInHz = 0;
    std::uint32_t PresentationInterval = 0;
};

// What the adapter can do (the part of D3DCAPS9 the engine asks about).
struct D3DCAPS9 {
    DWORD DevCaps = 0;
    std::uint32_t MaxTextureWidth = 0;
    std::uint32_t MaxTextureHeight = 0;
    std::uint32_t MaxSamples = 0; // GL_MAX_SAMPLES
};

enum class CooperativeLevel { Ok, DeviceLost, DeviceNotReset };

} // namespace platform
