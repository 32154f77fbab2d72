/*
 * Plays a sound through an OpenAL source and turns changes of that source's state into signals. A
 * static wave gets its buffer and source from uploadStatic, while a stream makes its own source
 * and shares the rest. The play, stop and pause calls command the source without signalling;
 * update polls it later and reports a state that differs from what m_stopped and m_pauseCount
 * recorded. secondsUntilDue tells how long that poll can wait.
 */
#include "engine/sound/OALWave.h"

#include "engine/sound/ALCalls.h"
#include "engine/sound/Waves.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace Vel3DNew {

namespace {

int lookupEnum(const char *name)
{
    return al::getEnumValue(name);
}

// Sample bytes held by static buffers across all waves. What uploadStatic adds is taken off again
// by its failure path or by the destructor.
std::atomic<std::int64_t> g_bufferBytes{0};

} // namespace

std::int64_t decodedSoundBytes() { return g_bufferBytes.load(); }

// The source goes first, since OpenAL refuses to delete a buffer that is still attached to one.
OALWave::~OALWave()
{
    if (m_hasSource) {
        al::deleteSources(1, &m_source);
        al::getError();
    }
    if (m_hasBuffer) {
        al::deleteBuffers(1, &m_buffer);
        al::getError();
    }
    g_bufferBytes -= m_bufferBytes;
}

bool OALWave::uploadStatic(int waveId, const CWaves &store)
{
    if (m_ready)
        return false;
    std::uint32_t size = 0, frequency = 0;
    const std::uint8_t *data = nullptr;
    int format = 0;
    bool ok = store.getSize(waveId, size) == CWaves::WR_OK && store.getData(waveId, data) == CWaves::WR_OK &&
              store.getFrequency(waveId, frequency) == CWaves::WR_OK &&
              store.getFormat(waveId, lookupEnum, format) == CWaves::WR_OK;
    if (ok) {
        // Clears any older error, so that the check after genBuffers sees only its own.
        al::getError();
        al::genBuffers(1, &m_buffer);
        m_hasBuffer = al::getError() == AL_NO_ERROR;
        ok = m_hasBuffer;
    }
    if (ok) {
        al::bufferData(m_buffer, format, data, static_cast<ALsizei>(size), static_cast<ALsizei>(frequency));
        ok = al::getError() == AL_NO_ERROR;
        if (ok) {
            // The silent output keeps no samples.
            m_bufferBytes = al::silentOutput() ? 0 : size;
            g_bufferBytes += m_bufferBytes;
            ALint bits = 0, channels = 0;
            al::getBufferi(m_buffer, AL_BITS, &bits);
            al::getBufferi(m_buffer, AL_CHANNELS, &channels);
            al::getError();
            const double frameBytes = bits > 0 && channels > 0 ? bits / 8.0 * channels : 0.0;
            // Size over bytes per frame over rate: 176400 bytes of 16-bit stereo at 44100 Hz are 4
            // bytes a frame, so 1 second. Zero when OpenAL reports no bits or channels.
            m_seconds = frameBytes > 0.0 && frequency > 0 ? size / frameBytes / frequency : 0.0;
        }
    }
    if (ok) {
        al::genSources(1, &m_source);
        m_hasSource = al::getError() == AL_NO_ERROR;
        ok = m_hasSource;
    }
    if (ok) {
        al::sourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        ok = al::getError() == AL_NO_ERROR;
    }
    if (ok) {
        m_ready = true;
        return true;
    }
    if (m_hasSource) {
        al::deleteSources(1, &m_source);
        al::getError();
        m_hasSource = false;
    }
    if (m_hasBuffer) {
        al::deleteBuffers(1, &m_buffer);
        al::getError();
        m_hasBuffer = false;
    }
    g_bufferBytes -= m_bufferBytes;
    // Zeroed so that the destructor does not subtract the same bytes again.
    m_bufferBytes = 0;
    return false;
}

bool OALWave::doPlay()
{
    if (!m_hasSource)
        return false;
    al::sourcePlay(m_source);
    al::getError();
    m_stopped = false;
    m_started = true;
    return true;
}

bool OALWave::doStop()
{
    if (!m_hasSource || m_stopped)
        return false;
    // m_stopped stays false here, so the next update finds the source stopped and signals the end.
    al::sourceStop(m_source);
    al::getError();
    return true;
}

void OALWave::doSetPaused(bool pause)
{
    if (!m_hasSource)
        return;
    if (pause)
        al::sourcePause(m_source);
    else
        al::sourcePlay(m_source);
    al::getError();
}

void OALWave::setGain(float gain)
{
    m_gain = gain;
    if (m_hasSource) {
        // OpenAL rejects a negative gain, so the source gets 0 while m_gain keeps the value asked
        // for.
        al::sourcef(m_source, AL_GAIN, gain > 0.0f ? gain : 0.0f);
        al::getError();
    }
}

void OALWave::setPitch(float offset)
{
    m_pitch = offset;
    if (m_hasSource) {
        // The offset is relative to normal speed: 0 plays unchanged, 0.5 plays at 1.5 times the
        // speed.
        al::sourcef(m_source, AL_PITCH, 1.0f + offset);
        al::getError();
    }
}

void OALWave::applyPosition(const Sound3DAttributes &state)
{
    if (!m_hasSource)
        return;
    const D3DXVECTOR3 p = toOpenAL(state.position), v = toOpenAL(state.velocity);
    al::source3f(m_source, AL_POSITION, p.x, p.y, p.z);
    al::source3f(m_source, AL_VELOCITY, v.x, v.y, v.z);
}

// Each signal is raised once per change, after the fields are set, so a handler sees the new
// state. A source that was never played is left alone rather than taken for an ended one.
void OALWave::update()
{
    if (m_hasSource) {
        ALint state = AL_STOPPED;
        al::getSourcei(m_source, AL_SOURCE_STATE, &state);
        al::getError();
        switch (state) {
        case AL_PAUSED:
            m_stopped = false;
            if (m_pauseCount <= 0) {
                m_pauseCount = 1;
                signalPaused(*this, getType());
            }
            return;
        case AL_PLAYING:
            m_stopped = false;
            if (m_pauseCount > 0) {
                m_pauseCount = 0;
                signalResumed(*this, getType());
            }
            return;
        case AL_INITIAL:
            return;
        default:
            break;
        }
    }
    if (!m_stopped) {
        m_stopped = true;
        m_pauseCount = 1;
        signalStopped(*this, getType());
    }
}

// Mirrors the cases of update: 0 where it would signal at once, infinity where polling alone would
// find nothing new. A change to one must be made in the other.
double OALWave::secondsUntilDue() const
{
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // What update would find and report.
    if (!m_hasSource)
        return m_stopped ? kNever : 0.0;
    ALint state = AL_STOPPED;
    al::getSourcei(m_source, AL_SOURCE_STATE, &state);
    al::getError();
    switch (state) {
    case AL_INITIAL:
        return kNever;
    case AL_PAUSED:
        return m_pauseCount <= 0 ? 0.0 : kNever;
    case AL_PLAYING:
        return m_pauseCount > 0 ? 0.0 : playingDue();
    default:
        return m_stopped ? kNever : 0.0;
    }
}

double OALWave::playingDue() const { return secondsLeftOf(m_seconds); }

// Sound left divided by playing speed: 2 s queued, 0.5 s played and pitch 1.5 leave 1 s. The lower
// bound on the speed also prevents a division by zero.
double OALWave::secondsLeftOf(double queued) const
{
    ALfloat played = 0.0f, pitch = 1.0f;
    al::getSourcef(m_source, AL_SEC_OFFSET, &played);
    al::getSourcef(m_source, AL_PITCH, &pitch);
    al::getError();
    // OpenAL holds the pitch to at least a small positive value.
    const double speed = std::max(static_cast<double>(pitch), 1e-3);
    return std::max(0.0, queued - static_cast<double>(played)) / speed;
}

} // namespace Vel3DNew
