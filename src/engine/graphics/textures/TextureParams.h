// The parameters a texture is loaded or created with (the FILE_INFO node),
// its size limits (the QUALTIY node), and the process-wide quality settings.
//
// Both records are plain values that callers hand to the texture loads. The
// readers start from the defaults and take what the node names; a value
// they do not understand keeps its default and is logged with the node and
// key. The quality settings are switched off and nothing in the game
// switches them on; while any of their switches is on, loads from nodes
// scale pictures by TextureSizeLimits::apply.
#pragma once

#include "platform/gl/Direct3DTexture.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class XMLNode;

using platform::D3DCOLOR;
using platform::D3DFORMAT;
using platform::D3DPOOL;
using platform::D3DXIMAGE_INFO;
using platform::PALETTEENTRY;

struct TextureFileInfo {
    std::uint32_t MipLevels = 1;
    std::uint32_t Usage = 0;
    D3DFORMAT Format = 0; // D3DFMT_UNKNOWN
    D3DPOOL Pool = platform::D3DPOOL_MANAGED;
    std::uint32_t Filter = platform::D3DX_FILTER_NONE;
    std::uint32_t MipFilter = platform::D3DX_FILTER_NONE;
    D3DCOLOR ColorKey = 0;
    PALETTEENTRY *palette = nullptr;
    D3DXIMAGE_INFO sourceInfo;
    std::uint32_t Width = platform::D3DX_DEFAULT;
    std::uint32_t Height = platform::D3DX_DEFAULT;
    std::uint32_t Depth = platform::D3DX_DEFAULT;
    std::uint32_t Size = platform::D3DX_DEFAULT;

    // Replace the whole record by the defaults and the node's keys:
    // MipLevels, Usage (child node of flag names), Pool, MipFilter, Filter,
    // ColorKey, Format; load2D adds Width and Height, load3D Width, Height
    // and DEpth, loadCube Size.
    void load(const XMLNode &node);
    void load2D(const XMLNode &node);
    void load3D(const XMLNode &node);
    void loadCube(const XMLNode &node);
};

// The global quality settings (switched off unless a caller switches them on).
struct TextureQuality {
    std::uint32_t minimumSize = 0;
    bool minimumOn = false;
    std::uint32_t maximumSize = 0xFFFFFFFFu;
    bool maximumOn = false;
    float factor = 1.0f;
    bool factorOn = false;

    static TextureQuality &get();
    bool anyOn() const { return minimumOn || maximumOn || factorOn; }
};

struct TextureSizeLimits {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0xFFFFFFFFu;
    bool minimumOn = true;
    bool maximumOn = true;

    TextureSizeLimits() = default;
    TextureSizeLimits(const std::uint32_t &min, const std::uint32_t &max, const bool &minOn, const bool &maxOn)
        : minimum(min), maximum(max), minimumOn(minOn), maximumOn(maxOn)
    {
    }

    // MIN_SIZE and MAX_SIZE: the first word is the size (and switches it on),
    // a second word the switch. Starts from (0, 0xFFFFFFFF, on, on).
    void load(const XMLNode &node);
    // The limited sizes of a picture of width x height and the factors they
    // scale it by; a size never grows, and stays at least the minimum unless
    // the picture is smaller.
    void apply(float &scaleX, float &scaleY, std::uint32_t &width, std::uint32_t &height) const;
};

// The smallest power of two at or above the side (the device sides of
// textures with automatic mip maps and of cut parts).
std::uint32_t powerOfTwoAtLeast(std::uint32_t side);

// A warning of the texture loaders: at the node when there is one (its
// file, line and path), else naming the file.
void textureWarning(const XMLNode *node, const std::wstring &file, const std::wstring &what);

} // namespace Vel3D
