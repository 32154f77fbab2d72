// The two random generators of the program.
//
// The engine's generator is Marsaglia's KISS generator started from fixed
// values and never reseeded: the same sequence of draws gives the same values
// in every run. It serves everything random that must not depend on the game
// number (start rotations, layout jitter, chance reveals, joker luck).
//
// The runtime-style generator is the linear congruential generator of the C
// runtime: runtimeSrand sets the state, runtimeRand returns
// (state = state * 214013 + 2531011) >> 16 & 0x7FFF. Deals, shuffles,
// mini-game orders and cue choices use only this one, so a game number always
// gives the same deal. Never use std::rand or <random> for those.
//
// Both are process-wide and unsynchronised (one thread). Tests put them back
// to their start state with resetRandomGenerators().
#pragma once

#include <cstdint>

namespace Vel3D {

class KissRandom {
public:
    static KissRandom &getInstance();

    KissRandom() { reset(); }
    // Back to the fixed start values.
    void reset();
    // One raw 32-bit value.
    std::uint32_t next();

    static constexpr double divisor = 4294967295.0;

private:
    std::uint32_t m_x, m_y, m_z, m_c;
};

class RuntimeRandom {
public:
    static RuntimeRandom &getInstance();

    // The runtime starts as if seeded with 1.
    void srand(std::uint32_t seed) { m_state = seed; }
    // 0 .. 32767.
    int rand()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    std::uint32_t state() const { return m_state; }

private:
    std::uint32_t m_state = 1;
};

// Range functions of the engine's generator; each draws one raw value.
double randomDouble(const double &min, const double &max);  // [min, max]
float randomFloat(const float &min, const float &max);      // [min, max]
// [min, max - 1]; min >= max returns min without drawing.
unsigned randomUInt(const unsigned &min, const unsigned &max);
// As randomUInt, rounded instead of truncated (the ends with half weight).
unsigned randomUIntRounded(const unsigned &min, const unsigned &max);

// The runtime-style generator of the process.
inline void runtimeSrand(std::uint32_t seed) { RuntimeRandom::getInstance().srand(seed); }
inline int runtimeRand() { return RuntimeRandom::getInstance().rand(); }

// Both generators back to their start state (for tests).
void resetRandomGenerators();

} // namespace Vel3D
