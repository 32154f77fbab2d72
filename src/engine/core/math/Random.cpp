/*
 * Two function-local static generators serve the whole process, and the range functions here draw
 * only from the KISS one. A range function turns one raw draw into a fraction from 0 to 1, both
 * ends included, and stretches it over the range. The integer versions share one helper that
 * differs only in the amount added before truncation.
 */
#include "engine/core/math/Random.h"

namespace Vel3D {

KissRandom &KissRandom::getInstance()
{
    static KissRandom instance;
    return instance;
}

void KissRandom::reset()
{
    m_x = 123456789u;
    m_y = 362436000u;
    m_z = 521288629u;
    m_c = 7654321u;
}

std::uint32_t KissRandom::next()
{
    m_x = 69069u * m_x + 12345u;
    // The xorshift part needs a nonzero m_y, since zero would stay zero; the start value is
    // nonzero and the three shifts keep it so.
    m_y ^= m_y << 13;
    m_y ^= m_y >> 17;
    m_y ^= m_y << 5;
    // The 64-bit constant forces a 64-bit product, whose low half becomes m_z and high half the
    // carry for the next draw.
    const std::uint64_t t = 698769069ull * m_z + m_c;
    m_z = static_cast<std::uint32_t>(t);
    m_c = static_cast<std::uint32_t>(t >> 32);
    return m_x + m_y + m_z;
}

RuntimeRandom &RuntimeRandom::getInstance()
{
    static RuntimeRandom instance;
    return instance;
}

namespace {

double unitDouble() { return KissRandom::getInstance().next() / KissRandom::divisor; }

// min + span * u with the span taken in single precision, kept inside
// [min, max - 1] also where float rounding would step past it.
unsigned scaledUInt(unsigned min, unsigned max, double add)
{
    // For min 2 and max 6 the span is 3: a fraction of 0.5 gives 3.5, cut to 3, or 4 when add is
    // 0.5.
    const float span = static_cast<float>(max) - 1.0f - static_cast<float>(min);
    const double value = static_cast<double>(min) + static_cast<double>(span) * unitDouble() + add;
    const double top = static_cast<double>(max - 1u);
    if (!(value >= static_cast<double>(min)))
        return min;
    if (value >= top)
        return max - 1u;
    return static_cast<unsigned>(value);
}

} // namespace

double randomDouble(const double &min, const double &max) { return min + unitDouble() * (max - min); }

float randomFloat(const float &min, const float &max)
{
    const float u = static_cast<float>(KissRandom::getInstance().next()) / static_cast<float>(KissRandom::divisor);
    return min + u * (max - min);
}

unsigned randomUInt(const unsigned &min, const unsigned &max)
{
    // Also keeps max - 1 in the helper from wrapping when max is 0.
    if (max <= min)
        return min;
    return scaledUInt(min, max, 0.0);
}

unsigned randomUIntRounded(const unsigned &min, const unsigned &max)
{
    if (max <= min)
        return min;
    return scaledUInt(min, max, 0.5);
}

void resetRandomGenerators()
{
    KissRandom::getInstance().reset();
    RuntimeRandom::getInstance().srand(1);
}

} // namespace Vel3D
