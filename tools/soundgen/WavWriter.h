// Writes RIFF WAVE images of 16-bit PCM (and, for test fixtures, any chunk
// layout). The game only reads WAV files; this writer serves the sound
// generator and the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

// One chunk of a RIFF WAVE image: a four-character identifier and content.
struct Chunk {
    std::string id;
    std::string bytes;
    // The size written in the header; the content's size when negative.
    std::int64_t statedSize = -1;
};

// "RIFF", size, "WAVE" and the chunks in order (each with its pad byte when
// its content is odd).
std::string riffImage(const std::vector<Chunk> &chunks);

// A "fmt " chunk of plain PCM (16 bytes).
Chunk pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1);
// A "fmt " chunk of the extensible format (40 bytes, PCM sub-format).
Chunk extensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t mask);

// 16-bit samples, interleaved when there are several channels.
std::string pcm16(const std::vector<std::int16_t> &samples);

// A whole 16-bit PCM file.
std::string wav16(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t> &samples);

// Floats in -1..1 to 16-bit samples (rounded, clamped).
std::vector<std::int16_t> toPcm16(const std::vector<float> &samples);

// Writes the bytes to the file, creating its folder; false on failure.
bool writeFile(const std::filesystem::path &file, const std::string &bytes);

} // namespace soundgen
