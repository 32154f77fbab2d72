// The shuffle of the runtime-style generator, as the deal, the shuffles of
// the card table and the pair goals use it.
//
// A game number must always give the same deal, so everything here draws
// only from Vel3D::runtimeRand, in exactly the order documented at each
// function. Nothing here fails or throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Solitaire {

// A uniform index below n (n >= 1) from the runtime-style generator: draws
// of 15 bits shifted together until they cover n - 1, rejected and drawn
// again from the start when they would favour small indices.
std::uint32_t runtimeUniformIndex(std::uint32_t n);

// Shuffles with the runtime-style generator: for i from 2 to n, element
// i - 1 swaps with the element at runtimeUniformIndex(i).
template <class T>
void runtimeShuffle(std::vector<T> &list)
{
    for (std::size_t i = 2; i <= list.size(); ++i) {
        using std::swap;
        swap(list[i - 1], list[runtimeUniformIndex(static_cast<std::uint32_t>(i))]);
    }
}

} // namespace Solitaire
