/*
 * Builds RIFF/WAVE images in memory and writes byte strings to disk. Format and data chunks are
 * made as plain bytes, and riffImage joins them behind the header. Numbers pass through put16 and
 * put32, which emit the low byte first whatever the host's byte order.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {

namespace {

void put16(std::string &out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::string riffImage(const std::vector<Chunk> &chunks)
{
    std::string body = "WAVE";
    for (const Chunk &c : chunks) {
        body += c.id.substr(0, 4);
        // A negative statedSize means the real length; any other value is written as given, even
        // if it disagrees with the bytes.
        put32(body, static_cast<std::uint32_t>(c.statedSize < 0 ? c.bytes.size() : c.statedSize));
        body += c.bytes;
        // Chunks start on even offsets. The pad byte counts in the RIFF size but not in the
        // chunk's own: 3 bytes state 3 and occupy 4.
        if (c.bytes.size() % 2)
            body.push_back('\0');
    }
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

Chunk pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag)
{
    Chunk c{"fmt ", {}};
    // Bits round up to whole bytes: 12-bit stereo takes 2 bytes a sample, so 4 a frame.
    const std::uint32_t block = channels * ((bits + 7u) / 8u);
    put16(c.bytes, tag);
    put16(c.bytes, channels);
    put32(c.bytes, rate);
    put32(c.bytes, rate * block);
    put16(c.bytes, block);
    put16(c.bytes, bits);
    return c;
}

Chunk extensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t mask)
{
    Chunk c = pcmFormat(channels, rate, bits, 0xFFFE);
    // Length of the extension that follows: 2 bytes of valid bits, 4 of mask and 16 of GUID.
    put16(c.bytes, 22);
    put16(c.bytes, bits);
    put32(c.bytes, mask);
    // KSDATAFORMAT_SUBTYPE_PCM
    static const unsigned char pcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                              0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    c.bytes.append(reinterpret_cast<const char *>(pcmGuid), 16);
    return c;
}

std::string pcm16(const std::vector<std::int16_t> &samples)
{
    std::string out;
    out.reserve(samples.size() * 2);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::string wav16(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t> &samples)
{
    return riffImage({pcmFormat(channels, rate, 16), Chunk{"data", pcm16(samples)}});
}

std::vector<std::int16_t> toPcm16(const std::vector<float> &samples)
{
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // Clamping first keeps the cast in range. The scale is symmetric: -1 gives -32767, and 0.4
        // gives 13107.
        const float v = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        return static_cast<std::int16_t>(v);
    });
    return out;
}

bool writeFile(const std::filesystem::path &file, const std::string &bytes)
{
    // A directory error is not reported here; the open then fails and the function returns false.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace soundgen
