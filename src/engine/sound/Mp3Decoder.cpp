/*
 * Decodes an MP3 held in memory into interleaved 16-bit PCM, piece by piece, with libmad. The
 * constructor steps over a leading ID3v2 tag and reads the encoder's delay and padding, from which
 * it sets how many samples to drop at the start (m_skip) and how many to keep in all (m_left).
 * Each decode call continues where the last one stopped and passes every frame through keepOf,
 * which uses up those two counters. When libmad runs out of input, moveToTail gives it the rest
 * once more with padding, and the next shortage is the end.
 */
#include "engine/sound/Mp3Decoder.h"

#include <mad.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Vel3DNew {

// Defined here so that only this file needs the libmad header.
struct Mp3Decoder::Mad {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
};

Mp3Decoder::Mp3Decoder(SharedRef<Vel3D::FileBuffer> file) : m_file(std::move(file)), m_mad(new Mad)
{
    mad_stream_init(&m_mad->stream);
    mad_synth_init(&m_mad->synth);
    mad_frame_init(&m_mad->frame);
    const std::uint8_t *data = m_file ? m_file->getData() : nullptr;
    const std::size_t size = data ? m_file->getSize() : 0;
    // The size is 0 when there is no data, so a null file skips both reads below and goes straight
    // to the tail.
    m_start = id3v2TagSize(data, size);
    if (m_start < size)
        m_gapless = readGaplessInfo(data + m_start, size - m_start);
    if (m_gapless.found) {
        m_skip = std::uint64_t(m_gapless.delay) + kSynthesisDelay;
        const std::uint64_t total = std::uint64_t(m_gapless.frames) * m_gapless.frameSamples;
        // The test keeps the unsigned subtraction below from wrapping. 100 frames of 1152 samples
        // with delay 576 and padding 1000 leave 115200 - 1576 = 113624 samples.
        m_limited = m_gapless.frames > 0 && total > std::uint64_t(m_gapless.delay) + m_gapless.padding;
        if (m_limited)
            m_left = total - m_gapless.delay - m_gapless.padding;
    }
    if (m_start < size)
        mad_stream_buffer(&m_mad->stream, data + m_start, size - m_start);
    else
        moveToTail();
}

Mp3Decoder::~Mp3Decoder()
{
    mad_synth_finish(&m_mad->synth);
    mad_frame_finish(&m_mad->frame);
    mad_stream_finish(&m_mad->stream);
}

// libmad decodes a frame only if MAD_BUFFER_GUARD bytes follow it, which the last frame of a file
// lacks. The undecoded rest is therefore copied and zeros are added; false means this was already
// done.
bool Mp3Decoder::moveToTail()
{
    if (m_onTail)
        return false;
    m_onTail = true;
    const mad_stream &stream = m_mad->stream;
    // Has to come before mad_stream_buffer, which overwrites both pointers.
    if (stream.next_frame && stream.bufend > stream.next_frame)
        m_tail.assign(stream.next_frame, stream.bufend);
    m_tail.resize(m_tail.size() + MAD_BUFFER_GUARD, 0);
    mad_stream_buffer(&m_mad->stream, m_tail.data(), m_tail.size());
    return true;
}

bool Mp3Decoder::decode(Pcm &out, unsigned divisor)
{
    out.bytes.clear();
    out.frames = 0;
    divisor = std::max(divisor, 1u);
    while (!m_ended) {
        mad_header &header = m_mad->frame.header;
        // Silent decoding reads headers only: it yields zeros of the right length and rate without
        // the cost of synthesis.
        const int failed =
            m_silent ? mad_header_decode(&header, &m_mad->stream) : mad_frame_decode(&m_mad->frame, &m_mad->stream);
        if (failed != 0) {
            const mad_error error = m_mad->stream.error;
            // Recoverable errors, such as lost sync or a bad checksum, cost one frame; the next
            // call looks for the following one.
            if (MAD_RECOVERABLE(error)) {
                // The guard behind the last frame is no frame either; that
                // is the end, not damage.
                const mad_stream &stream = m_mad->stream;
                if (!m_onTail || stream.this_frame < stream.bufend - MAD_BUFFER_GUARD)
                    ++m_errorsSkipped;
                continue;
            }
            if (error == MAD_ERROR_BUFLEN && moveToTail())
                continue;
            m_ended = true;
            break;
        }
        // The information frame is no sound.
        if (m_gapless.found && m_mad->stream.this_frame == m_file->getData() + m_start)
            continue;
        const std::size_t at = out.bytes.size();
        unsigned channels = 0;
        if (m_silent) {
            channels = MAD_NCHANNELS(&header) == 2 ? 2 : 1;
            std::size_t first = 0;
            // Layer III has 36 subband samples per frame in MPEG-1 and 18 in the lower rates, so a
            // frame is 1152 or 576 samples. keepOf is applied here too, so silence lasts as long
            // as the sound would.
            const std::size_t length = keepOf(32 * std::size_t(MAD_NSBSAMPLES(&header)), first);
            out.bytes.resize(at + length * channels * 2, 0);
            out.rate = header.samplerate;
        } else {
            mad_synth_frame(&m_mad->synth, &m_mad->frame);
            const mad_pcm &pcm = m_mad->synth.pcm;
            channels = pcm.channels == 2 ? 2 : 1;
            std::size_t first = 0;
            const std::size_t length = keepOf(pcm.length, first);
            out.bytes.resize(at + length * channels * 2);
            std::uint8_t *p = out.bytes.data() + at;
            for (std::size_t i = first; i < first + length; ++i)
                for (unsigned c = 0; c < channels; ++c) {
                    // Low byte first, with the channels interleaved.
                    const auto s = static_cast<std::uint16_t>(toSample(pcm.samples[c][i]));
                    *p++ = static_cast<std::uint8_t>(s & 0xFF);
                    *p++ = static_cast<std::uint8_t>(s >> 8);
                }
            out.rate = pcm.samplerate;
        }
        out.channels = channels;
        ++out.frames;
        ++m_framesDecoded;
        if (m_limited && m_left == 0) {
            m_ended = true; // what follows is the encoder's padding
            break;
        }
        // A frame that falls wholly within the skipped start adds no bytes, so the loop goes on to
        // the next one.
        if (out.bytes.size() > std::uint64_t(channels) * out.rate * 2 / divisor)
            break;
    }
    // A last short piece still gives true; the call after it gives false.
    return !out.bytes.empty();
}

// With m_skip 1500, a first frame of 1152 is dropped whole; the next loses 348, so first is 348
// and 804 samples remain. If m_left is 500, only 500 of them are kept and m_left becomes 0.
std::size_t Mp3Decoder::keepOf(std::size_t length, std::size_t &first)
{
    const auto cut = static_cast<std::size_t>(std::min<std::uint64_t>(m_skip, length));
    m_skip -= cut;
    first = cut;
    std::size_t keep = length - cut;
    if (m_limited) {
        keep = static_cast<std::size_t>(std::min<std::uint64_t>(keep, m_left));
        m_left -= keep;
    }
    return keep;
}

Mp3Decoder::GaplessInfo Mp3Decoder::readGaplessInfo(const std::uint8_t *data, std::size_t size)
{
    GaplessInfo info;
    // A layer III frame header: sync, a known version, no reserved rate.
    if (!data || size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return info;
    const unsigned version = (data[1] >> 3) & 3, layer = (data[1] >> 1) & 3;
    if (version == 1 || layer != 1 || (data[2] >> 4) == 15 || ((data[2] >> 2) & 3) == 3)
        return info;
    const bool mpeg1 = version == 3, mono = (data[3] >> 6) == 3;
    // The tag stands behind the side information (and the CRC).
    std::size_t at = 4 + ((data[1] & 1) ? 0 : 2) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    // at is compared first because size - at would wrap if at had passed the end.
    auto has = [&](std::size_t bytes) { return at <= size && size - at >= bytes; };
    auto big32 = [&](std::size_t from) {
        return std::uint32_t(data[from]) << 24 | std::uint32_t(data[from + 1]) << 16 |
               std::uint32_t(data[from + 2]) << 8 | data[from + 3];
    };
    if (!has(8) || (std::memcmp(data + at, "Xing", 4) != 0 && std::memcmp(data + at, "Info", 4) != 0))
        return info;
    const std::uint32_t flags = big32(at + 4);
    at += 8;
    // Stays 0 when the tag has no frame count; the constructor then trims the start but not the
    // end.
    std::uint32_t frames = 0;
    if (flags & 1) {
        if (!has(4))
            return info;
        frames = big32(at);
        at += 4;
    }
    // Steps over the optional byte count, seek table and quality fields. It may pass the end of
    // the data, which the next check catches.
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The encoder's tag: nine characters naming the encoder, then at 21
    // the delay and the padding, twelve bits each.
    if (!has(24) || !std::isalpha(data[at]))
        return info;
    info.found = true;
    info.frames = frames;
    // Bytes 24 05 76 (hex) split into 240 and 576, a delay of 576 and a padding of 1398 samples.
    info.delay = unsigned(data[at + 21]) << 4 | data[at + 22] >> 4;
    info.padding = unsigned(data[at + 22] & 0x0F) << 8 | data[at + 23];
    info.frameSamples = mpeg1 ? 1152 : 576;
    return info;
}

std::int16_t Mp3Decoder::toSample(std::int32_t s)
{
    constexpr std::int64_t low = -(std::int64_t(1) << 28), high = (std::int64_t(1) << 28) - 1;
    const std::int64_t rounded = std::clamp(std::int64_t(s) + 4096, low, high);
    return static_cast<std::int16_t>(rounded >> 13);
}

std::size_t Mp3Decoder::id3v2TagSize(const std::uint8_t *data, std::size_t size)
{
    // "ID3", a version whose bytes are not FF, flags, four size bytes of
    // seven bits each.
    if (!data || size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3' || data[3] == 0xFF ||
        data[4] == 0xFF)
        return 0;
    std::uint64_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (data[i] & 0x80)
            return 0;
        // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the whole tag is 267 bytes, or 277
        // with a footer.
        body = body << 7 | data[i];
    }
    const std::uint64_t whole = 10 + body + ((data[5] & 0x10) ? 10 : 0);
    // A tag that claims more than the file holds covers all of it, which leaves no frames to
    // decode.
    return static_cast<std::size_t>(std::min<std::uint64_t>(whole, size));
}

// Works on a decoder of its own, so a later decoder for the same file still starts at the
// beginning.
bool Mp3Decoder::hasFrame(const SharedRef<Vel3D::FileBuffer> &file)
{
    Mp3Decoder decoder(file);
    Pcm pcm;
    // A share so small that the first frame exceeds it.
    return decoder.decode(pcm, 1u << 30);
}

} // namespace Vel3DNew
