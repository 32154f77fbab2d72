// Encodes 16-bit PCM as MP3 through libmp3lame, for the music and the test
// fixtures soundgen writes. Only the generator links the encoder; the game
// decodes.
//
// The stream is MPEG layer III at a constant bit rate with neither an ID3
// tag nor LAME's information frame, so every frame is sound and the same
// samples give the same bytes on every build.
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
};

// The MP3 bytes of interleaved samples; empty when the encoder refuses the
// settings.
std::string mp3(const Mp3Settings &settings, const std::vector<std::int16_t> &samples);

} // namespace soundgen
