// Encodes 16-bit PCM as MP3 through libmp3lame, for the music and the test
// fixtures soundgen writes. Only the generator links the encoder; the game
// decodes.
//
// The stream is MPEG layer III at a constant bit rate without an ID3 tag;
// the same samples give the same bytes on every build. By default every
// frame is sound. A gapless stream begins with LAME's information frame
// ("Info"), which holds no sound but says how many samples the encoder put
// before and after the given ones, so a decoder that reads it (Mp3Decoder)
// gives exactly the samples that went in: a loop then joins without a gap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Mp3Settings {
    unsigned channels = 2;
    unsigned rate = 44100;
    unsigned kbps = 96;
    // Left and right coded apart (else joint stereo).
    bool separateChannels = false;
    // With the information frame that makes the samples exact.
    bool gapless = false;
};

// The MP3 bytes of interleaved samples; empty when the encoder refuses the
// settings.
std::string mp3(const Mp3Settings &settings, const std::vector<std::int16_t> &samples);

} // namespace soundgen
