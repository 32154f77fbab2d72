// File names of numbered picture series, such as "ang_%d_%d.png" filled with
// an angle and a file index.
//
// The pattern comes from a data file, so it is checked, not handed to a
// printf: it must hold exactly two integer conversions, each '%', an
// optional '0' flag, an optional width up to kMaxNumberWidth and one of d,
// i (the value as a signed 32-bit number) or u (unsigned); "%%" writes a
// percent sign. Anything else, a third or a
// missing conversion, gives false and no name. The name grows as needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Vel3D {

inline constexpr unsigned kMaxNumberWidth = 64;

bool formatNumberedFileName(std::wstring_view pattern, std::uint32_t first, std::uint32_t second,
                            std::wstring &out);

} // namespace Vel3D
