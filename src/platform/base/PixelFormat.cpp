/*
 * Converts single pixels between their stored bytes and four float channels in the order red,
 * green, blue, alpha, and computes the byte sizes of rows and whole levels. decodePixel and
 * encodePixel handle one set of formats; decodeAnyPixel and encodeAnyPixel handle four more
 * themselves and pass the rest on to them. The predicates and bytesPerPixel repeat these sets by
 * hand, so a new format has to be entered in each place that applies. Block-compressed formats are
 * only measured here, not decoded. The functions share no state and check no pointers: the caller
 * provides enough bytes for the format.
 */
#include "platform/base/PixelFormat.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// A channel in [0, 1] scaled to 0..max and truncated; NaN counts as 0.
std::uint32_t quantize(float c, std::uint32_t max)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return max;
    // Truncation makes the top step reachable only at 1: with max 31, 0.5 gives 15 and 0.99 gives
    // 30.
    return static_cast<std::uint32_t>(c * static_cast<float>(max));
}

// The A8R8G8B8 rule: 255 at 1 or more, 0 at 0 or less, else c x 255 + 0.5.
std::uint8_t roundedByte(float c)
{
    if (c >= 1.0f)
        return 255;
    if (!(c > 0.0f))
        return 0;
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

std::uint16_t word(const std::uint8_t *p, int i)
{
    // Put together byte by byte, low byte first, so the pixel needs no alignment and the result
    // does not depend on the machine's byte order.
    return static_cast<std::uint16_t>(p[i * 2] | (p[i * 2 + 1] << 8));
}

void putWord(std::uint8_t *p, int i, std::uint32_t w)
{
    p[i * 2] = static_cast<std::uint8_t>(w);
    p[i * 2 + 1] = static_cast<std::uint8_t>(w >> 8);
}

std::uint32_t dword(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void putDword(std::uint8_t *p, std::uint32_t d)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(d >> (8 * i));
}

float floatAt(const std::uint8_t *p, int i)
{
    // memcpy allows an unaligned address. Unlike the integer helpers it takes the bytes in the
    // machine's own order.
    float f;
    std::memcpy(&f, p + i * 4, 4);
    return f;
}

void putFloat(std::uint8_t *p, int i, float f) { std::memcpy(p + i * 4, &f, 4); }

float ratio(std::uint32_t value, std::uint32_t max) { return static_cast<float>(value) / static_cast<float>(max); }

// (c - 0.5) x 65535 truncated toward zero and then kept in 16 bits.
std::uint16_t signedWord(float c)
{
    const float v = (c - 0.5f) * 65535.0f;
    // Only NaN differs from itself. It must be caught here, as the clamp below would let it
    // through to the integer conversion.
    if (!(v == v))
        return 0;
    // Converting a float outside the range of the integer type is undefined, so the value is
    // clamped to 32 bits first. The cut to 16 bits afterwards wraps rather than clamps: 1 gives
    // 32767, but 2 gives 98302, whose low word is 32766.
    constexpr float lo = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr float hi = 2147483520.0f; // the largest float below 2^31
    const std::int32_t i = static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(i));
}

} // namespace

// Lists exactly the formats that decodePixel and encodePixel handle; the two switches and this one
// must stay in step.
bool isPixelAccessFormat(D3DFORMAT f)
{
    using namespace format;
    switch (f) {
    case R8G8B8: case A8R8G8B8: case X8R8G8B8: case R5G6B5: case X1R5G5B5: case A4R4G4B4: case X4R4G4B4:
    case G16R16: case A16B16G16R16: case A8L8: case V16U16: case L16: case R16F: case G16R16F:
    case A16B16G16R16F: case R32F: case A32B32G32R32F:
        return true;
    default: return false;
    }
}

bool isBlockCompressed(D3DFORMAT f)
{
    return f == format::DXT1 || f == format::DXT2 || f == format::DXT3 || f == format::DXT4 || f == format::DXT5;
}

bool samplesWithoutAlpha(D3DFORMAT f)
{
    using namespace format;
    return f == X8R8G8B8 || f == R8G8B8 || f == R5G6B5 || f == X1R5G5B5 || f == X4R4G4B4 || f == L8 || f == L16;
}

// Adds to the pixel access formats the block-compressed ones and the four that only decodeAnyPixel
// and encodeAnyPixel handle.
bool isTextureFormat(D3DFORMAT f)
{
    return isPixelAccessFormat(f) || isBlockCompressed(f) || f == format::A1R5G5B5 || f == format::A8 ||
           f == format::L8 || f == format::A2R10G10B10;
}

// Zero stands for a format without a whole number of bytes per pixel, such as the block-compressed
// ones, or an unknown one. rowPitch, rowCount and levelBytes pass an unknown format on as 0.
unsigned bytesPerPixel(D3DFORMAT f)
{
    using namespace format;
    switch (f) {
    case A8: case L8: return 1;
    case R5G6B5: case X1R5G5B5: case A1R5G5B5: case A4R4G4B4: case X4R4G4B4: case A8L8: case L16: case R16F:
        return 2;
    case R8G8B8: return 3;
    case A8R8G8B8: case X8R8G8B8: case G16R16: case A2R10G10B10: case V16U16: case G16R16F: case R32F: return 4;
    case A16B16G16R16: case A16B16G16R16F: return 8;
    case A32B32G32R32F: return 16;
    default: return 0;
    }
}

std::size_t rowPitch(D3DFORMAT f, std::uint32_t width)
{
    if (isBlockCompressed(f)) {
        // Blocks cover 4 x 4 pixels and a partial block is stored whole: width 5 takes 2 blocks,
        // 16 bytes in DXT1 and 32 in the others. Even width 0 counts as one block.
        const std::size_t blocks = (static_cast<std::size_t>(width) + 3) / 4;
        return (blocks == 0 ? 1 : blocks) * (f == format::DXT1 ? 8 : 16);
    }
    return static_cast<std::size_t>(width) * bytesPerPixel(f);
}

std::uint32_t rowCount(D3DFORMAT f, std::uint32_t height)
{
    if (isBlockCompressed(f)) {
        // Widened to 64 bits so that adding 3 cannot wrap for heights near the 32-bit limit.
        const std::uint32_t blocks = static_cast<std::uint32_t>((static_cast<std::uint64_t>(height) + 3) / 4);
        return blocks == 0 ? 1 : blocks;
    }
    return bytesPerPixel(f) ? height : 0;
}

std::size_t levelBytes(D3DFORMAT f, std::uint32_t width, std::uint32_t height)
{
    const std::size_t pitch = rowPitch(f, width);
    const std::size_t rows = rowCount(f, height);
    // The division tests for overflow without causing it. An overflowing size gives 0, the same
    // answer as an unknown format, so the caller must treat 0 as a failure.
    if (rows != 0 && pitch > std::numeric_limits<std::size_t>::max() / rows)
        return 0;
    return pitch * rows;
}

// Fills all four channels: a missing colour reads as 0 and a missing alpha as 1, while the
// single-channel formats here repeat their value in all four. An unhandled format gives false and
// leaves c untouched.
bool decodePixel(D3DFORMAT f, const std::uint8_t *p, float c[4])
{
    using namespace format;
    switch (f) {
    case R8G8B8:
        // Blue lies in the lowest byte, so the bytes are read backwards into red, green, blue.
        c[0] = ratio(p[2], 255), c[1] = ratio(p[1], 255), c[2] = ratio(p[0], 255), c[3] = 1.0f;
        return true;
    case A8R8G8B8:
    case X8R8G8B8:
        c[0] = ratio(p[2], 255), c[1] = ratio(p[1], 255), c[2] = ratio(p[0], 255);
        c[3] = f == A8R8G8B8 ? ratio(p[3], 255) : 1.0f;
        return true;
    case R5G6B5: {
        const std::uint32_t w = word(p, 0);
        // Red sits in the top 5 bits, green in the middle 6, blue in the low 5: 0xF800 gives 1, 0,
        // 0. Dividing by the largest field value makes a full field exactly 1.
        c[0] = ratio(w >> 11, 31), c[1] = ratio((w >> 5) & 63, 63), c[2] = ratio(w & 31, 31), c[3] = 1.0f;
        return true;
    }
    case X1R5G5B5: {
        const std::uint32_t w = word(p, 0);
        c[0] = ratio((w >> 10) & 31, 31), c[1] = ratio((w >> 5) & 31, 31), c[2] = ratio(w & 31, 31), c[3] = 1.0f;
        return true;
    }
    case A4R4G4B4:
    case X4R4G4B4:
        c[3] = f == A4R4G4B4 ? ratio(p[1] >> 4, 15) : 1.0f;
        c[0] = ratio(p[1] & 15, 15), c[1] = ratio(p[0] >> 4, 15), c[2] = ratio(p[0] & 15, 15);
        return true;
    case G16R16:
        c[0] = ratio(word(p, 0), 65535), c[1] = ratio(word(p, 1), 65535), c[2] = 0.0f, c[3] = 1.0f;
        return true;
    case A16B16G16R16:
        for (int i = 0; i < 4; ++i)
            c[i] = ratio(word(p, i), 65535);
        return true;
    case A8L8:
        c[0] = c[1] = c[2] = ratio(p[0], 255);
        c[3] = ratio(p[1], 255);
        return true;
    case V16U16:
        // The signed value is moved to be centred on 0.5, the reverse of signedWord: 0 reads as
        // 0.5 and 32767 as just under 1.
        c[0] = static_cast<float>(static_cast<std::int16_t>(word(p, 0))) / 65535.0f + 0.5f;
        c[1] = static_cast<float>(static_cast<std::int16_t>(word(p, 1))) / 65535.0f + 0.5f;
        c[2] = 0.0f, c[3] = 1.0f;
        return true;
    case L16: c[0] = c[1] = c[2] = c[3] = ratio(word(p, 0), 65535); return true;
    case R16F: c[0] = c[1] = c[2] = c[3] = halfToFloat(word(p, 0)); return true;
    case G16R16F:
        c[0] = halfToFloat(word(p, 0)), c[1] = halfToFloat(word(p, 1)), c[2] = 0.0f, c[3] = 1.0f;
        return true;
    case A16B16G16R16F:
        for (int i = 0; i < 4; ++i)
            c[i] = halfToFloat(word(p, i));
        return true;
    case R32F: c[0] = c[1] = c[2] = c[3] = floatAt(p, 0); return true;
    case A32B32G32R32F:
        for (int i = 0; i < 4; ++i)
            c[i] = floatAt(p, i);
        return true;
    default: return false;
    }
}

// The reverse of decodePixel, though not without loss. The 32-bit colour formats round and the
// other integer formats truncate, so 0.5 is stored as 128 in A8R8G8B8 but as 127 in R8G8B8. False
// leaves the bytes untouched.
bool encodePixel(D3DFORMAT f, std::uint8_t *p, const float c[4])
{
    using namespace format;
    switch (f) {
    case R8G8B8:
        p[2] = static_cast<std::uint8_t>(quantize(c[0], 255));
        p[1] = static_cast<std::uint8_t>(quantize(c[1], 255));
        p[0] = static_cast<std::uint8_t>(quantize(c[2], 255));
        return true;
    case A8R8G8B8:
    case X8R8G8B8:
        // X8R8G8B8 gets the alpha written into its spare byte as well; decodePixel ignores that
        // byte and reports 1.
        p[2] = roundedByte(c[0]), p[1] = roundedByte(c[1]), p[0] = roundedByte(c[2]), p[3] = roundedByte(c[3]);
        return true;
    case R5G6B5:
        putWord(p, 0, (quantize(c[0], 31) << 11) | (quantize(c[1], 63) << 5) | quantize(c[2], 31));
        return true;
    case X1R5G5B5:
        putWord(p, 0, (quantize(c[0], 31) << 10) | (quantize(c[1], 31) << 5) | quantize(c[2], 31));
        return true;
    case A4R4G4B4:
    case X4R4G4B4:
        p[1] = static_cast<std::uint8_t>((quantize(c[3], 15) << 4) | quantize(c[0], 15));
        p[0] = static_cast<std::uint8_t>((quantize(c[1], 15) << 4) | quantize(c[2], 15));
        return true;
    case G16R16:
        putWord(p, 0, quantize(c[0], 65535));
        putWord(p, 1, quantize(c[1], 65535));
        return true;
    case A16B16G16R16:
        for (int i = 0; i < 4; ++i)
            putWord(p, i, quantize(c[i], 65535));
        return true;
    case A8L8:
        // Grey is taken from red alone; green and blue are not mixed in. The same holds for the
        // other single-channel formats except A8, which stores alpha.
        p[0] = static_cast<std::uint8_t>(quantize(c[0], 255));
        p[1] = static_cast<std::uint8_t>(quantize(c[3], 255));
        return true;
    case V16U16:
        putWord(p, 0, signedWord(c[0]));
        putWord(p, 1, signedWord(c[1]));
        return true;
    case L16: putWord(p, 0, quantize(c[0], 65535)); return true;
    case R16F: putWord(p, 0, floatToHalf(c[0])); return true;
    case G16R16F:
        putWord(p, 0, floatToHalf(c[0]));
        putWord(p, 1, floatToHalf(c[1]));
        return true;
    case A16B16G16R16F:
        for (int i = 0; i < 4; ++i)
            putWord(p, i, floatToHalf(c[i]));
        return true;
    case R32F: putFloat(p, 0, c[0]); return true;
    case A32B32G32R32F:
        for (int i = 0; i < 4; ++i)
            putFloat(p, i, c[i]);
        return true;
    default: return false;
    }
}

bool decodeAnyPixel(D3DFORMAT f, const std::uint8_t *p, float c[4])
{
    switch (f) {
    case format::A1R5G5B5: {
        const std::uint32_t w = word(p, 0);
        c[0] = ratio((w >> 10) & 31, 31), c[1] = ratio((w >> 5) & 31, 31), c[2] = ratio(w & 31, 31);
        // One bit of alpha: the top bit makes the pixel either opaque or fully clear.
        c[3] = (w & 0x8000) ? 1.0f : 0.0f;
        return true;
    }
    case format::A8: c[0] = c[1] = c[2] = 0.0f, c[3] = ratio(p[0], 255); return true;
    case format::L8: c[0] = c[1] = c[2] = ratio(p[0], 255), c[3] = 1.0f; return true;
    case format::A2R10G10B10: {
        const std::uint32_t d = dword(p);
        c[0] = ratio((d >> 20) & 1023, 1023), c[1] = ratio((d >> 10) & 1023, 1023), c[2] = ratio(d & 1023, 1023);
        // Two bits of alpha give the four steps 0, 1/3, 2/3 and 1.
        c[3] = ratio(d >> 30, 3);
        return true;
    }
    default: return decodePixel(f, p, c);
    }
}

bool encodeAnyPixel(D3DFORMAT f, std::uint8_t *p, const float c[4])
{
    switch (f) {
    case format::A1R5G5B5:
        // With a maximum of 1, truncation sets the alpha bit only for alpha of 1 or more; 0.99 is
        // stored as 0.
        putWord(p, 0, (quantize(c[3], 1) << 15) | (quantize(c[0], 31) << 10) | (quantize(c[1], 31) << 5) |
                          quantize(c[2], 31));
        return true;
    case format::A8: p[0] = roundedByte(c[3]); return true;
    case format::L8: p[0] = roundedByte(c[0]); return true;
    case format::A2R10G10B10:
        putDword(p, (quantize(c[3], 3) << 30) | (quantize(c[0], 1023) << 20) | (quantize(c[1], 1023) << 10) |
                        quantize(c[2], 1023));
        return true;
    default: return encodePixel(f, p, c);
    }
}

// Rebuilds the float's sign, exponent and mantissa in 16 bits and cuts off the surplus mantissa
// bits instead of rounding. For 1.0 the exponent field 127 becomes 15, which gives 0x3C00.
std::uint16_t floatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    const std::uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent == 0xFFu && mantissa != 0) {
        // The upper 10 mantissa bits of a NaN are kept. If they are all zero a bit is set, since a
        // zero mantissa under this exponent would mean infinity.
        const std::uint32_t kept = mantissa >> 13;
        return static_cast<std::uint16_t>(sign | 0x7C00u | (kept ? kept : 0x200u));
    }
    const float magnitude = std::fabs(value);
    // 65504 is the largest finite half; anything above it, infinity included, becomes infinity of
    // the same sign.
    if (magnitude > 65504.0f)
        return static_cast<std::uint16_t>(sign | 0x7C00u);
    // Subnormal halves count in steps of 2^-24, so multiplying by 2^24 yields the mantissa
    // directly: 2^-15 gives 512. Anything below one step becomes a signed zero.
    if (magnitude < 6.103515625e-05f) // 2^-14: subnormal halves
        return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(magnitude * 16777216.0f));
    // The exponent is at least 113 here, so the rebiased value is 1 or more and cannot run into
    // the sign bit.
    return static_cast<std::uint16_t>(sign | ((exponent - 127 + 15) << 10) | (mantissa >> 13));
}

// Exact for every finite half, as a float has room for each of them.
float halfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1Fu;
    const std::uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0) {
        const float v = static_cast<float>(mantissa) * 5.9604644775390625e-08f; // 2^-24
        return sign ? -v : v;
    }
    // Infinity keeps its zero mantissa and a NaN its payload, moved to the top of the wider field.
    if (exponent == 0x1F)
        return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    // Reverses the rebiasing of floatToHalf: 0x3C00 has exponent 15, which becomes 127 and gives
    // 1.0.
    return std::bit_cast<float>(sign | ((exponent - 15 + 127) << 23) | (mantissa << 13));
}

} // namespace platform
