/*
 * Turns 15-bit draws into an unbiased index by drawing again in the uneven tail of the range.
 */
#include "game/cardtable/model/RuntimeShuffle.h"

#include "engine/core/math/Random.h"

namespace Solitaire {

std::uint32_t runtimeUniformIndex(std::uint32_t n)
{
    if (n <= 1)
        return 0;
    const std::uint64_t count = n;
    for (;;) {
        std::uint64_t v = static_cast<std::uint64_t>(Vel3D::runtimeRand());
        std::uint64_t mask = 32767;
        while (count - 1 > mask) {
            v = v * 32768 + static_cast<std::uint64_t>(Vel3D::runtimeRand());
            mask = mask * 32768 + 32767;
        }
        // For count 10 and mask 32767, values from 32760 up are drawn again.
        if (v / count < mask / count || mask % count == count - 1)
            return static_cast<std::uint32_t>(v % count);
    }
}

} // namespace Solitaire
