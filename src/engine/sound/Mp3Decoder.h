// The MP3 decoder: libmad over a whole MP3 file in memory, giving 16-bit
// PCM a piece at a time. Streamed waves (OALStreamWave.h) and the music file
// player (MediaPlayer.h) decode through it; it needs no OpenAL.
//
// The decoder holds a counted reference to the file buffer, so the bytes
// stay while it decodes whatever else lets go of them. It starts after a
// leading ID3v2 tag (skipped by the size its header states, at most the
// whole file) and decodes frame after frame: a recoverable stream error
// skips to the next frame, any other error ends the data, as does its end.
// libmad needs MAD_BUFFER_GUARD zero bytes behind the last frame to decode
// it; the decoder hands it the file's last bytes with those behind them.
//
// decode collects whole frames until their bytes exceed a share of a second
// of sound, as interleaved 16-bit little-endian samples (left then right),
// and says the channel count and sample rate of the last frame. Damaged data
// never reads outside the buffer and never loops: every error moves on or
// ends the data.
//
// A file that begins with an encoder's information frame ("Xing" or "Info",
// with LAME's tag behind it: how many samples the encoder put before and
// after the sound) gives exactly the encoded sound: the information frame
// gives nothing, and the encoder's and the synthesis filter's delay at the
// start and the padding at the end are cut away. Such a file played again
// from its start joins without a gap. Without one, every frame's samples
// are given as decoded.
//
// A silent decoder serves an output nobody hears (the game without a sound
// device): it reads only the frames' headers and gives silence of their
// length, format and rate, so a stream lasts as long as it would have. Only
// damaged data can differ: a frame whose header reads but whose body would
// not decode counts as silence instead of being skipped.
#pragma once

#include "engine/core/file/File.h"
#include "engine/sound/SharedRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vel3DNew {

class Mp3Decoder {
public:
    // What decode collected.
    struct Pcm {
        std::vector<std::uint8_t> bytes;
        // Of the last decoded frame; 2 and 22050 until a frame decoded.
        unsigned channels = 2;
        unsigned rate = 22050;
        unsigned frames = 0;
    };

    explicit Mp3Decoder(SharedRef<Vel3D::FileBuffer> file);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    // Replaces `out` with the next whole frames, until their bytes exceed
    // channels x rate x 2 / `divisor` (divisor 2: just over half a second);
    // false when nothing was decoded (the end of the data).
    bool decode(Pcm &out, unsigned divisor = 2);
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    // The data has ended: a decode found nothing more.
    bool atEnd() const { return m_ended; }
    std::uint64_t getFramesDecoded() const { return m_framesDecoded; }
    // Frames skipped for recoverable errors (bytes that are no frame count
    // once per place libmad lost its way).
    std::uint64_t getErrorsSkipped() const { return m_errorsSkipped; }
    // Where decoding began: the size of a leading ID3v2 tag, or 0.
    std::size_t getStart() const { return m_start; }
    // The file begins with an information frame that gives the encoder's
    // delay and padding (which are then cut away).
    bool isGapless() const { return m_gapless.found; }

    // What an information frame says: the sound's frames (0 when it does
    // not say), the samples an encoder put before and after the sound, and
    // the samples of a frame.
    struct GaplessInfo {
        bool found = false;
        std::uint32_t frames = 0;
        unsigned delay = 0;
        unsigned padding = 0;
        unsigned frameSamples = 0;
    };
    // Reads the information frame of a layer III frame at `data`; not found
    // when there is none, or it lacks the encoder's tag.
    static GaplessInfo readGaplessInfo(const std::uint8_t *data, std::size_t size);
    // The synthesis filter's delay, in samples, before the first sample
    // that was encoded.
    static constexpr unsigned kSynthesisDelay = 529;

    // libmad's fixed-point sample (28 fraction bits) as a 16-bit sample:
    // s + 4096, held to -2^28 .. 2^28 - 1, shifted right by 13 with sign.
    static std::int16_t toSample(std::int32_t s);
    // The bytes a leading ID3v2 tag takes (header, body and footer), held to
    // `size`; 0 when the data does not begin with a tag header.
    static std::size_t id3v2TagSize(const std::uint8_t *data, std::size_t size);
    // Whether at least one frame of the file decodes.
    static bool hasFrame(const SharedRef<Vel3D::FileBuffer> &file);

private:
    struct Mad;
    // The end of the file's bytes reached: libmad goes on over the tail
    // with the guard behind it; false when it is there already.
    bool moveToTail();
    // How many of a frame's `length` samples are sound, from `first` on
    // (the rest is the encoder's delay or padding); counts them off.
    std::size_t keepOf(std::size_t length, std::size_t &first);

    SharedRef<Vel3D::FileBuffer> m_file;
    std::unique_ptr<Mad> m_mad;
    std::vector<std::uint8_t> m_tail;
    std::size_t m_start = 0;
    GaplessInfo m_gapless;
    // Samples still to cut at the start, and still to give (when the
    // information frame says how many there are).
    std::uint64_t m_skip = 0;
    std::uint64_t m_left = 0;
    bool m_limited = false;
    bool m_onTail = false;
    bool m_ended = false;
    bool m_silent = false;
    std::uint64_t m_framesDecoded = 0;
    std::uint64_t m_errorsSkipped = 0;
};

} // namespace Vel3DNew
