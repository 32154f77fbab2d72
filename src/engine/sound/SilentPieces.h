// What the silent output (the game without a sound device) queues in place
// of a decoded piece: a buffer of one channel at a low rate, as long as the
// piece. The silent output keeps only its length (SilentOutput.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vel3DNew {

class SilentPieces {
public:
    static constexpr unsigned kRate = 8000;

    // The samples at kRate as long as `frames` at `rate`, at least one. What
    // falls short of a whole sample carries into the next piece of the same
    // rate, so a stream of many pieces lasts as long as the decoded one to
    // within a sample.
    std::size_t samplesFor(std::size_t frames, unsigned rate);
    // Gives the output's `buffer` that length (16-bit mono at kRate; no
    // sample data).
    void fill(unsigned buffer, std::size_t frames, unsigned rate);
    // A new stream: nothing carries over.
    void reset();

private:
    // Frames x kRate of the pieces so far that made no whole sample yet.
    std::uint64_t m_carry = 0;
    unsigned m_carryRate = 0;
};

} // namespace Vel3DNew
