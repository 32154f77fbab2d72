// A set of 32 flags in one word: bit n is flag n.
//
// Flag numbers are taken modulo 32 (flag 33 is flag 1). A plain value, copied
// freely. In property files a flag set is filled from the values of the child
// elements "SET" (bits set) and then "UNSET" (bits cleared); bits not named
// keep their state, so loading a second element adds to the first.
#pragma once

#include <cstdint>

namespace Vel3D {

class XMLNode;

class FlagSet {
public:
    FlagSet() = default;
    explicit FlagSet(std::uint32_t bits) : m_bits(bits) {}

    bool isSet(int n) const { return (m_bits >> (n & 31)) & 1u; }
    void set(int n, bool on)
    {
        const std::uint32_t bit = 1u << (n & 31);
        m_bits = on ? (m_bits | bit) : (m_bits & ~bit);
    }
    // With on, every bit of the mask is set; without, every bit clear in the
    // mask is cleared (the flags become flags AND mask).
    void merge(std::uint32_t mask, bool on) { m_bits = on ? (m_bits | mask) : (m_bits & mask); }

    // Sets the bits named by the values of the child "SET", then clears those
    // of "UNSET" (each value an integer taken modulo 32).
    void load(const XMLNode &element);

    std::uint32_t bits() const { return m_bits; }
    bool operator==(const FlagSet &) const = default;

private:
    std::uint32_t m_bits = 0;
};

} // namespace Vel3D
