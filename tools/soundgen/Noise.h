// A noise source of our own (xorshift32), so no library's generator decides
// the samples soundgen writes.
#pragma once

#include <cstdint>

namespace soundgen {

class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // -1 .. 1
    float sample() { return static_cast<float>(next() >> 8) / 8388608.0f - 1.0f; }
    // 0 .. 1
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t m_state;
};

} // namespace soundgen
