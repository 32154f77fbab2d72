#include "engine/sound/Mp3Decoder.h"

#include <mad.h>

#include <algorithm>

namespace Vel3DNew {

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
    m_start = id3v2TagSize(data, size);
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

bool Mp3Decoder::moveToTail()
{
    if (m_onTail)
        return false;
    m_onTail = true;
    const mad_stream &stream = m_mad->stream;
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
        const int failed =
            m_silent ? mad_header_decode(&header, &m_mad->stream) : mad_frame_decode(&m_mad->frame, &m_mad->stream);
        if (failed != 0) {
            const mad_error error = m_mad->stream.error;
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
        const std::size_t at = out.bytes.size();
        unsigned channels = 0;
        if (m_silent) {
            channels = MAD_NCHANNELS(&header) == 2 ? 2 : 1;
            const std::size_t length = 32 * std::size_t(MAD_NSBSAMPLES(&header));
            out.bytes.resize(at + length * channels * 2, 0);
            out.rate = header.samplerate;
        } else {
            mad_synth_frame(&m_mad->synth, &m_mad->frame);
            const mad_pcm &pcm = m_mad->synth.pcm;
            channels = pcm.channels == 2 ? 2 : 1;
            out.bytes.resize(at + std::size_t(pcm.length) * channels * 2);
            std::uint8_t *p = out.bytes.data() + at;
            for (unsigned i = 0; i < pcm.length; ++i)
                for (unsigned c = 0; c < channels; ++c) {
                    const auto s = static_cast<std::uint16_t>(toSample(pcm.samples[c][i]));
                    *p++ = static_cast<std::uint8_t>(s & 0xFF);
                    *p++ = static_cast<std::uint8_t>(s >> 8);
                }
            out.rate = pcm.samplerate;
        }
        out.channels = channels;
        ++out.frames;
        ++m_framesDecoded;
        if (out.bytes.size() > std::uint64_t(channels) * out.rate * 2 / divisor)
            break;
    }
    return !out.bytes.empty();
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
        body = body << 7 | data[i];
    }
    const std::uint64_t whole = 10 + body + ((data[5] & 0x10) ? 10 : 0);
    return static_cast<std::size_t>(std::min<std::uint64_t>(whole, size));
}

bool Mp3Decoder::hasFrame(const SharedRef<Vel3D::FileBuffer> &file)
{
    Mp3Decoder decoder(file);
    Pcm pcm;
    // A share so small that the first frame exceeds it.
    return decoder.decode(pcm, 1u << 30);
}

} // namespace Vel3DNew
