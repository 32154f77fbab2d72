#include "engine/sound/OALStreamWave.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/sound/ALCalls.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Vel3DNew {

OALStreamWave::~OALStreamWave()
{
    deleteOutput();
}

void OALStreamWave::deleteOutput()
{
    if (m_hasSource) {
        al::deleteSources(1, &m_source);
        al::getError();
        m_hasSource = false;
    }
    for (std::size_t i = 0; i < 2; ++i)
        if (m_hasStreamBuffer[i]) {
            al::deleteBuffers(1, &m_streamBuffers[i]);
            al::getError();
            m_hasStreamBuffer[i] = false;
        }
    m_decoder.reset();
    m_file.reset();
    m_ready = false;
    m_queuedNow = 0;
    m_queuedSeconds = {};
}

bool OALStreamWave::open(const SharedRef<Vel3D::FileBuffer> &file, bool silent)
{
    if (m_ready)
        return false;
    m_file = file;
    m_decoder = std::make_unique<Mp3Decoder>(file);
    m_decoder->setSilent(silent);
    m_silence.reset();
    m_queuedSinceOpen = 0;
    m_queuedNow = 0;
    al::getError();
    al::genSources(1, &m_source);
    m_hasSource = al::getError() == AL_NO_ERROR;
    bool ok = m_hasSource;
    for (std::size_t i = 0; ok && i < 2; ++i) {
        al::genBuffers(1, &m_streamBuffers[i]);
        m_hasStreamBuffer[i] = al::getError() == AL_NO_ERROR;
        ok = m_hasStreamBuffer[i];
    }
    for (std::size_t i = 0; ok && i < 2; ++i) {
        if (!decodeInto(m_streamBuffers[i]))
            continue;
        al::sourceQueueBuffers(m_source, 1, &m_streamBuffers[i]);
        ++m_queuedNow;
        ok = al::getError() == AL_NO_ERROR;
        if (ok)
            ++m_queuedSinceOpen;
    }
    if (!ok) {
        deleteOutput();
        return false;
    }
    m_ready = true;
    return true;
}

bool OALStreamWave::repeat()
{
    if (!m_decoder || !m_decoder->atEnd() || m_decoder->getFramesDecoded() == 0 || !m_followOn || !m_followOn())
        return false;
    const bool silent = m_decoder->isSilent();
    m_decoder = std::make_unique<Mp3Decoder>(m_file);
    m_decoder->setSilent(silent);
    ++m_repeats;
    return true;
}

bool OALStreamWave::decodeInto(unsigned buffer, unsigned divisor)
{
    if (!m_decoder)
        return false;
    bool decoded = m_decoder->decode(m_pcm, divisor);
    // The end of the file within this piece: the start of the next pass
    // goes on behind it, so the queue holds no short piece at the seam.
    if (m_decoder->atEnd() && repeat()) {
        if (!decoded) {
            decoded = m_decoder->decode(m_pcm, divisor);
        } else {
            Mp3Decoder::Pcm more;
            if (m_decoder->decode(more, divisor) && more.channels == m_pcm.channels && more.rate == m_pcm.rate)
                m_pcm.bytes.insert(m_pcm.bytes.end(), more.bytes.begin(), more.bytes.end());
        }
    }
    if (!decoded)
        return false;
    const std::size_t slot = buffer == m_streamBuffers[1] ? 1 : 0;
    const std::size_t frames = m_pcm.bytes.size() / (2u * std::max(1u, m_pcm.channels));
    m_queuedSeconds[slot] = m_pcm.rate > 0 ? static_cast<double>(frames) / m_pcm.rate : 0.0;
    if (m_decoder->isSilent())
        m_silence.fill(buffer, frames, m_pcm.rate);
    else
        al::bufferData(buffer, m_pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_pcm.bytes.data(),
                     static_cast<ALsizei>(m_pcm.bytes.size()), static_cast<ALsizei>(m_pcm.rate));
    al::getError();
    // OpenAL keeps its own copy: the piece is not held until the next
    // refill (half a second of sound for every open stream, the music's
    // muted layers included).
    std::vector<std::uint8_t>().swap(m_pcm.bytes);
    return true;
}

void OALStreamWave::refill()
{
    ALint processed = 0;
    al::getSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    al::getError();
    bool refilled = false;
    for (; processed > 0; --processed) {
        // OpenAL unqueues the oldest buffer and names it here: that name is
        // the one refilled, whichever buffer the count expected.
        ALuint buffer = m_streamBuffers[m_queuedSinceOpen % 2];
        al::sourceUnqueueBuffers(m_source, 1, &buffer);
        if (al::getError() != AL_NO_ERROR)
            break; // nothing came off the queue; nothing to refill
        --m_queuedNow;
        m_queuedSeconds[buffer == m_streamBuffers[1] ? 1 : 0] = 0.0;
        if (decodeInto(buffer, 1)) {
            al::sourceQueueBuffers(m_source, 1, &buffer);
            ++m_queuedNow;
            al::getError();
            refilled = true;
        }
        ++m_queuedSinceOpen;
        if (m_queuedNow <= 0) {
            m_queuedNow = 0;
            m_stopped = true;
            m_pauseCount = 1;
            signalStopped(*this, getType());
            return;
        }
    }
    if (!refilled || !m_started)
        return;
    // The source ran dry before this refill: it plays on (or, when the wave
    // is paused, waits paused) instead of ending with sound left.
    ALint state = AL_STOPPED;
    al::getSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        al::sourcePlay(m_source);
        if (m_pauseCount > 0)
            al::sourcePause(m_source);
    }
    al::getError();
}

double OALStreamWave::playingDue() const
{
    if (!m_ready)
        return std::numeric_limits<double>::infinity();
    ALint processed = 0;
    al::getSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    al::getError();
    if (processed > 0)
        return 0.0;
    const double left = secondsLeftOf(m_queuedSeconds[0] + m_queuedSeconds[1]);
    // With nothing more to decode the queue plays out: its end is due.
    if (m_decoder && m_decoder->atEnd())
        return left;
    return std::max(0.0, left - kRefillMargin);
}

void OALStreamWave::update()
{
    Vel3D::KeepAlive keep(*this);
    // An ended stream is not refilled: its stop already said it ended.
    if (m_ready && m_hasSource && !m_stopped)
        refill();
    OALWave::update();
}

} // namespace Vel3DNew
