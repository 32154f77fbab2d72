// The Direct3D pixel formats of textures: their numbers, their byte layouts
// in memory and the conversion of one pixel to and from four float channels.
//
// Layouts are Direct3D's: a pixel is a run of little-endian bytes, 16-bit
// words or floats, rows are packed (pitch = width x bytes per pixel), and the
// block-compressed DXT formats store 4 x 4 blocks of 8 (DXT1) or 16 bytes.
//
// decodePixel and encodePixel follow the texture's per-pixel access table:
// 8-bit channels read as byte / 255; writes clamp to [0, 1] and truncate
// after scaling, except A8R8G8B8 and X8R8G8B8, which round (c x 255 + 0.5),
// V16U16, which neither clamps nor offsets beyond its own rule, and the
// float formats, which store the values as they are. Formats outside the
// table give false. The half-float conversions truncate (see floatToHalf).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using D3DFORMAT = std::uint32_t;

inline constexpr D3DFORMAT makeFourCC(char a, char b, char c, char d)
{
    return static_cast<D3DFORMAT>(static_cast<unsigned char>(a)) |
           (static_cast<D3DFORMAT>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<D3DFORMAT>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<D3DFORMAT>(static_cast<unsigned char>(d)) << 24);
}

namespace format {
inline constexpr D3DFORMAT R8G8B8 = 20;
inline constexpr D3DFORMAT A8R8G8B8 = 21;
inline constexpr D3DFORMAT X8R8G8B8 = 22;
inline constexpr D3DFORMAT R5G6B5 = 23;
inline constexpr D3DFORMAT X1R5G5B5 = 24;
inline constexpr D3DFORMAT A1R5G5B5 = 25;
inline constexpr D3DFORMAT A4R4G4B4 = 26;
inline constexpr D3DFORMAT A8 = 28;
inline constexpr D3DFORMAT X4R4G4B4 = 30;
inline constexpr D3DFORMAT G16R16 = 34;
inline constexpr D3DFORMAT A2R10G10B10 = 35;
inline constexpr D3DFORMAT A16B16G16R16 = 36;
inline constexpr D3DFORMAT L8 = 50;
inline constexpr D3DFORMAT A8L8 = 51;
inline constexpr D3DFORMAT V16U16 = 64;
inline constexpr D3DFORMAT L16 = 81;
inline constexpr D3DFORMAT R16F = 111;
inline constexpr D3DFORMAT G16R16F = 112;
inline constexpr D3DFORMAT A16B16G16R16F = 113;
inline constexpr D3DFORMAT R32F = 114;
inline constexpr D3DFORMAT A32B32G32R32F = 116;
inline constexpr D3DFORMAT DXT1 = makeFourCC('D', 'X', 'T', '1');
inline constexpr D3DFORMAT DXT2 = makeFourCC('D', 'X', 'T', '2');
inline constexpr D3DFORMAT DXT3 = makeFourCC('D', 'X', 'T', '3');
inline constexpr D3DFORMAT DXT4 = makeFourCC('D', 'X', 'T', '4');
inline constexpr D3DFORMAT DXT5 = makeFourCC('D', 'X', 'T', '5');
} // namespace format

// A format a texture can be made in (the pixel-access formats, A1R5G5B5, A8,
// L8, A2R10G10B10 and DXT1 to DXT5).
bool isTextureFormat(D3DFORMAT format);
// One of the formats decodePixel and encodePixel accept.
bool isPixelAccessFormat(D3DFORMAT format);
bool isBlockCompressed(D3DFORMAT format);
// Formats without an alpha channel: their texels sample with alpha 1 whatever
// they hold (the X and RGB formats, L8 and L16).
bool samplesWithoutAlpha(D3DFORMAT format);
// Bytes of one pixel; 0 for block-compressed and unknown formats.
unsigned bytesPerPixel(D3DFORMAT format);
// Bytes of one row of pixels (of 4 x 4 blocks for DXT) and the number of such
// rows of a level of that size; 0 for an unknown format.
std::size_t rowPitch(D3DFORMAT format, std::uint32_t width);
std::uint32_t rowCount(D3DFORMAT format, std::uint32_t height);
// rowPitch x rowCount, or 0 when that exceeds what a size_t holds.
std::size_t levelBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height);

// One pixel at `pixel` in the format, as r, g, b, a.
bool decodePixel(D3DFORMAT format, const std::uint8_t *pixel, float rgba[4]);
bool encodePixel(D3DFORMAT format, std::uint8_t *pixel, const float rgba[4]);

// The same conversions for every storable format that is not block
// compressed (the access formats plus A1R5G5B5, A8, L8 and A2R10G10B10):
// whole images are converted with these.
bool decodeAnyPixel(D3DFORMAT format, const std::uint8_t *pixel, float rgba[4]);
bool encodeAnyPixel(D3DFORMAT format, std::uint8_t *pixel, const float rgba[4]);

// IEEE 754 binary16. halfToFloat is exact (subnormal halves included).
// floatToHalf keeps the sign and drops the 13 lowest mantissa bits
// (truncation); magnitudes below 2^-14 become subnormal halves (magnitude x
// 2^24, truncated), magnitudes above 65504 infinity, and NaN stays NaN.
std::uint16_t floatToHalf(float value);
float halfToFloat(std::uint16_t half);

} // namespace platform
