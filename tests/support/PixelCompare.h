// Colours read back from the device compared with a stated tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace testsupport {

// Read-back tolerance per 8-bit channel (linear filtering, blending).
inline constexpr int kColorTolerance = 2;

// Every channel of an A8R8G8B8 colour within the tolerance.
inline ::testing::AssertionResult nearColor(std::uint32_t actual, std::uint32_t expected,
                                            int tolerance = kColorTolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            std::ostringstream text;
            text << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x" << std::hex
                 << expected;
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
