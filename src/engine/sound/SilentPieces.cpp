#include "engine/sound/SilentPieces.h"

#include "engine/sound/ALCalls.h"

namespace Vel3DNew {

std::size_t SilentPieces::samplesFor(std::size_t frames, unsigned rate)
{
    if (rate == 0)
        return 1;
    if (rate != m_carryRate) {
        m_carry = 0;
        m_carryRate = rate;
    }
    const std::uint64_t scaled = static_cast<std::uint64_t>(frames) * kRate + m_carry;
    const std::uint64_t samples = scaled / rate;
    if (samples == 0) {
        // Never an empty buffer: it would end the stream. The sample given
        // is owed by the next pieces.
        m_carry = 0;
        return 1;
    }
    m_carry = scaled % rate;
    return static_cast<std::size_t>(samples);
}

void SilentPieces::fill(unsigned buffer, std::size_t frames, unsigned rate)
{
    const std::size_t samples = samplesFor(frames, rate);
    al::bufferData(buffer, AL_FORMAT_MONO16, nullptr, static_cast<ALsizei>(samples * sizeof(std::int16_t)),
                   static_cast<ALsizei>(kRate));
}

void SilentPieces::reset()
{
    m_carry = 0;
    m_carryRate = 0;
}

} // namespace Vel3DNew
