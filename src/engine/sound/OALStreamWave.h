// Streamed waves: an MP3 file decoded while it plays.
//
// A stream wave decodes its file (Mp3Decoder.h) from the beginning into two
// OpenAL buffers that take turns on its source: open fills and queues both
// with just over half a second each (a buffer that gets no sound is not
// queued), and update, once per wavebank update, unqueues every buffer the
// source has played, decodes the next piece, just over a second, into it
// and queues it again. The longer pieces let the program sleep up to a
// second between refills (secondsUntilDue: a refill is due when the queue
// holds less than kRefillMargin seconds beyond what the update takes).
// When a refill finds the end of the data the buffer stays out; when nothing
// is queued any more the wave has ended (signalStopped). Then the state poll
// of OALWave runs. A decoded piece is let go once OpenAL has its copy, so an
// open stream holds no sound of its own between refills.
//
// A source that ran dry while the file still had sound (both buffers played
// between two updates, as in a stall of the main loop) plays on after the
// refill: a short dropout rather than an early end. A paused stream's source
// plays no buffer, so nothing is refilled until it continues.
//
// The wave holds a counted reference to its file buffer through the
// decoder, so a cue kept past its wavebank still decodes valid bytes.
// Destruction deletes the source and both buffers. Repeating music is a cue
// with LOOP, which makes a new wave per pass; but when the pass that
// follows is this same wave again, the cue says so through the follow-on
// (setFollowOn): at the end of its data the stream then decodes its file
// once more from the start into the same source, so the repeat joins the
// end without a gap (a new wave could only start at the update after the
// old one ran dry). A file that gave no sound is not played again.
#pragma once

#include "engine/core/file/File.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALWave.h"
#include "engine/sound/SharedRef.h"
#include "engine/sound/SilentPieces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Vel3DNew {

class OALStreamWave : public OALWave {
public:
    OALStreamWave() = default;
    ~OALStreamWave() override;

    // Makes source and buffers and queues the first two pieces; false (with
    // nothing made) when the stream is open already or OpenAL refuses. True
    // also when neither buffer got sound. A silent stream (for the silent
    // output) queues silence of the file's length.
    bool open(const SharedRef<Vel3D::FileBuffer> &file, bool silent = false);
    // The next piece of sound into the buffer, just over 1 / `divisor` of
    // a second; false when there was none.
    bool decodeInto(unsigned buffer, unsigned divisor = 2);
    // Refill, then the state poll.
    void update() override;

    // Asked at the end of the data whether the file plays again at once
    // (the caller then counts that pass as begun); empty for never.
    void setFollowOn(std::function<bool()> followOn) { m_followOn = std::move(followOn); }
    // Times the file began again through the follow-on.
    std::uint64_t getRepeats() const { return m_repeats; }

    bool isOpen() const { return m_ready; }
    int getQueuedNow() const { return m_queuedNow; }
    std::uint64_t getQueuedSinceOpen() const { return m_queuedSinceOpen; }
    // The two stream buffers and whether each exists.
    const std::array<unsigned, 2> &getStreamBuffers() const { return m_streamBuffers; }
    bool hasStreamBuffer(int i) const { return m_hasStreamBuffer[static_cast<std::size_t>(i)]; }
    const Mp3Decoder *getDecoder() const { return m_decoder.get(); }
    // Decoded bytes the wave holds itself between refills (OpenAL's buffers
    // hold what plays).
    std::size_t getHeldPcmBytes() const { return m_pcm.bytes.capacity(); }

    // The sound a refill must still find queued when it comes, in seconds:
    // the program's sleep may end late by about that much.
    static constexpr double kRefillMargin = 0.2;

private:
    // Seconds until a refill is due, or the end of the sound when the file
    // has no more to give.
    double playingDue() const override;
    void refill();
    void deleteOutput();

    // The decoder at the end of its data, and a follow-on that plays the
    // file again: a new decoder from the file's start.
    bool repeat();

    std::unique_ptr<Mp3Decoder> m_decoder;
    SharedRef<Vel3D::FileBuffer> m_file;
    std::function<bool()> m_followOn;
    std::uint64_t m_repeats = 0;
    Mp3Decoder::Pcm m_pcm;
    SilentPieces m_silence;
    std::array<unsigned, 2> m_streamBuffers{};
    std::array<bool, 2> m_hasStreamBuffer{};
    // The seconds of sound each buffer holds while it is queued (0 off the
    // queue).
    std::array<double, 2> m_queuedSeconds{};
    std::uint64_t m_queuedSinceOpen = 0;
    int m_queuedNow = 0;
};

} // namespace Vel3DNew
