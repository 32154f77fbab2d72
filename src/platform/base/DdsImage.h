// DDS files: the DirectDraw surface container of 2D, cube and volume
// textures with their mip chains, and the DXT block codec (libsquish, opened
// when blocks are first decoded or written).
//
// readDds accepts the uncompressed formats A8R8G8B8, X8R8G8B8, R8G8B8,
// R5G6B5, A1R5G5B5, A4R4G4B4, L8 and A8L8 (recognised by their bit masks)
// and the FOURCC formats DXT1 to DXT5. It refuses files with a DX10 header,
// other formats, sides above 16 384, incomplete cube maps, a mip count
// longer than the chain, and files that hold fewer bytes than the surfaces
// they declare; a refusal is false and an empty image, never a read past the
// data. Surfaces keep the file's bytes in Direct3D's layout (packed rows,
// 4 x 4 blocks for DXT).
//
// writeDds writes the same container (tests and tools build DDS files with
// it). decodeBlocks and encodeBlocks convert between DXT blocks and
// A8R8G8B8 pixels; DXT2 and DXT4 hold premultiplied colour, which decoding
// divides out again.
#pragma once

#include "platform/base/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class DdsKind { Texture, Cube, Volume };

struct DdsImage {
    D3DFORMAT format = 0;
    DdsKind kind = DdsKind::Texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    // surfaces[face][level]: one face for 2D and volume textures, six for cube
    // maps (+X, -X, +Y, -Y, +Z, -Z). A volume level holds its slices one
    // after the other.
    std::vector<std::vector<std::vector<std::uint8_t>>> surfaces;
};

// True when the bytes start with the DDS magic "DDS ".
bool isDds(const void *bytes, std::size_t size);
// The header alone (no surfaces are read, but their size is checked).
bool readDdsHeader(const void *bytes, std::size_t size, DdsImage &info);
bool readDds(const void *bytes, std::size_t size, DdsImage &image);
// False for a format readDds would refuse or surfaces of the wrong size.
bool writeDds(const DdsImage &image, std::vector<std::uint8_t> &bytes);

// Width x height pixels (A8R8G8B8, rows top-down) from the blocks of a DXT
// level of that size; false for another format or too few bytes.
bool decodeBlocks(D3DFORMAT format, const std::uint8_t *blocks, std::size_t size, std::uint32_t width,
                  std::uint32_t height, std::uint32_t *argb);
// The reverse (DXT2 and DXT4 premultiply first).
bool encodeBlocks(D3DFORMAT format, const std::uint32_t *argb, std::uint32_t width, std::uint32_t height,
                  std::vector<std::uint8_t> &blocks);

// libsquish's two block calls, from a library file opened with dlopen and
// never closed. decodeBlocks and encodeBlocks open "libsquish.so.0" at their
// first call, so a program whose DXT textures go to the driver as they are
// maps neither the library nor the OpenMP runtime it links. A file that
// cannot be opened or lacks a call gives both calls null (the codec's calls
// then answer false); one line on stderr names the file either way.
struct SquishCalls {
    void (*decompress)(std::uint8_t *rgba, const void *block, int flags) = nullptr;
    void (*compressMasked)(const std::uint8_t *rgba, int mask, void *block, int flags, float *metric) = nullptr;
};
SquishCalls openSquish(const char *file);

} // namespace platform
