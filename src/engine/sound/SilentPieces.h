// What the silent output (the game without a sound device) queues in place
// of a decoded piece: one channel at a low rate, as long as the piece.
// OpenAL's mixer reads every sample a source holds, heard or not; a second
// of 8000 Hz mono is an eleventh of one of 44100 Hz stereo.
#pragma once

#include <cstdint>
#include <vector>

namespace Vel3DNew {

class SilentPieces {
public:
    static constexpr unsigned kRate = 8000;

    // The samples at kRate as long as `frames` at `rate`, at least one. What
    // falls short of a whole sample carries into the next piece of the same
    // rate, so a stream of many pieces lasts as long as the decoded one to
    // within a sample.
    std::size_t samplesFor(std::size_t frames, unsigned rate);
    // Hands OpenAL's `buffer` that much silence (16-bit mono at kRate).
    void fill(unsigned buffer, std::size_t frames, unsigned rate);
    // A new stream: nothing carries over.
    void reset();

private:
    std::vector<std::int16_t> m_zeros;
    // Frames x kRate of the pieces so far that made no whole sample yet.
    std::uint64_t m_carry = 0;
    unsigned m_carryRate = 0;
};

} // namespace Vel3DNew
