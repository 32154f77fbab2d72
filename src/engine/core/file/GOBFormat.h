// The on-disk layout of a GOB archive, shared by the reader (GOBFile) and the
// packing tool.
//
//   offset 0   4 bytes   signature "GOB" and a zero byte
//   offset 4   4 bytes   unsigned record count, at least 1
//   offset 8   268 bytes per record:
//                4  offset of the member's first byte from the start of the file
//                4  size of the member in bytes
//              260  member name, Windows-1252, '\' separated, zero-terminated
//   elsewhere  the members' bytes, stored raw
//
// All numbers are little-endian. Offsets are limited to 2 GiB.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vel3D::gob {

inline constexpr unsigned char kSignature[4] = {'G', 'O', 'B', 0};
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kRecordSize = 268;
inline constexpr std::size_t kNameSize = 260;
inline constexpr std::uint32_t kMaxFileSize = 0x7FFFFFFFu;

inline std::uint32_t readLE32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void writeLE32(unsigned char *p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

} // namespace Vel3D::gob
