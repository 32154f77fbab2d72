// Half floats (IEEE 754 binary16) of the 16-bit float pixel formats.
// floatToHalf keeps the sign, truncates the mantissa to 10 bits, makes
// magnitudes below 2^-14 subnormal (truncated) and above 65504 infinite, and
// keeps NaN; halfToFloat is exact.
#pragma once

#include "platform/base/PixelFormat.h"

#include <cstdint>

namespace Vel3D {

inline std::uint16_t floatToHalf(float value) { return platform::floatToHalf(value); }
inline float halfToFloat(std::uint16_t half) { return platform::halfToFloat(half); }

} // namespace Vel3D
