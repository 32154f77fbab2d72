/*
 * Streams one decoded MP3 file through a small ring of OpenAL buffers. open checks the file, makes
 * the source and buffers and queues the first pieces; after that update moves played buffers back
 * to m_free and fill decodes into them and queues them again. run, pause and stop only steer the
 * source and the state, so the queue keeps the playing position. OpenAL keeps an error until it is
 * read, so calls are followed by getError to keep an old error from being blamed on a later call.
 */
#include "engine/sound/MediaPlayer.h"

#include "engine/sound/ALCalls.h"
#include "engine/sound/OALSound.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace al = Vel3DNew::al;

MediaPlayer::~MediaPlayer()
{
    close();
}

// Also cleans up after a partly failed open, and a second call finds nothing left to delete. The
// source goes before the buffers because OpenAL refuses to delete a buffer that is still queued on
// a source.
void MediaPlayer::deleteOutput()
{
    if (m_sound)
        m_sound->detachPlayer(*this);
    m_sound = nullptr;
    if (m_hasSource) {
        al::deleteSources(1, &m_source);
        al::getError();
        m_hasSource = false;
    }
    for (std::size_t i = 0; i < m_madeBuffers; ++i) {
        al::deleteBuffers(1, &m_buffers[i]);
        al::getError();
    }
    m_madeBuffers = 0;
    m_free.clear();
    m_queued = 0;
    m_decoder.reset();
}

std::int32_t MediaPlayer::open(const std::wstring &path)
{
    // Closing first means that each early return below leaves the player closed.
    close();
    if (path.size() > kMaxPath)
        return E_PATH_TOO_LONG;
    Vel3D::File file;
    if (!file.open(path))
        return E_FILE_NOT_FOUND;
    auto bytes = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    if (!file.readInto(*bytes))
        return E_FILE_NOT_FOUND;
    if (!Vel3DNew::Mp3Decoder::hasFrame(bytes))
        return E_FAIL;
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    if (!sound.hasOutput())
        return E_FAIL;

    al::getError();
    al::genSources(1, &m_source);
    m_hasSource = al::getError() == AL_NO_ERROR;
    bool ok = m_hasSource;
    // m_madeBuffers counts only buffers that were really made, so deleteOutput frees exactly those
    // if a later one fails.
    for (; ok && m_madeBuffers < kBuffers; ++m_madeBuffers) {
        al::genBuffers(1, &m_buffers[m_madeBuffers]);
        ok = al::getError() == AL_NO_ERROR;
        if (!ok)
            break;
        m_free.push_back(m_buffers[m_madeBuffers]);
    }
    if (!ok) {
        deleteOutput();
        return E_FAIL;
    }
    m_decoder = std::make_unique<Vel3DNew::Mp3Decoder>(bytes);
    // Must precede fill, which asks the decoder whether to queue silence or samples.
    m_decoder->setSilent(sound.isSilent());
    m_silence.reset();
    m_sound = &sound;
    sound.attachPlayer(*this);
    fill();
    // m_volume outlives close, so a new source takes over the volume set for the previous file.
    applyVolume();
    m_name = path;
    m_state = STOPPED;
    return S_OK;
}

void MediaPlayer::fill()
{
    // At 44100 Hz stereo a piece ends once it exceeds 44100 bytes: ten frames of 4608 bytes, about
    // 0.26 s. Four buffers thus hold about a second, and updates further apart than that let the
    // source run dry.
    while (!m_free.empty() && m_decoder->decode(m_pcm, kShareOfSecond)) {
        const unsigned buffer = m_free.back();
        if (m_decoder->isSilent())
            m_silence.fill(buffer, m_pcm.bytes.size() / (2u * std::max(1u, m_pcm.channels)), m_pcm.rate);
        else
            al::bufferData(buffer, m_pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_pcm.bytes.data(),
                         static_cast<ALsizei>(m_pcm.bytes.size()), static_cast<ALsizei>(m_pcm.rate));
        al::getError();
        al::sourceQueueBuffers(m_source, 1, &buffer);
        // A piece the queue refuses (its format differs from the queued
        // ones') is lost; the next refill goes on after it.
        if (al::getError() != AL_NO_ERROR)
            break;
        // Taken off the free list only after the queue accepted it, so a refused buffer stays
        // available.
        m_free.pop_back();
        ++m_queued;
    }
}

void MediaPlayer::update()
{
    if (m_state == CLOSED || !m_hasSource)
        return;
    ALint processed = 0;
    al::getSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    al::getError();
    // Played buffers must leave before a restart, because playing a stopped source begins at the
    // front of its queue and would repeat them.
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        al::sourceUnqueueBuffers(m_source, 1, &buffer);
        if (al::getError() != AL_NO_ERROR)
            break;
        --m_queued;
        m_free.push_back(buffer);
    }
    fill();
    // Ran dry with sound left: it plays on.
    if (m_state == RUNNING && m_queued > 0) {
        ALint state = AL_STOPPED;
        al::getSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED)
            al::sourcePlay(m_source);
        al::getError();
    }
}

std::int32_t MediaPlayer::run()
{
    // A running player is refused too: OpenAL would start a playing source over from the front of
    // its queue.
    if (m_state != STOPPED && m_state != PAUSED)
        return E_RUN_STATE;
    al::sourcePlay(m_source);
    al::getError();
    m_state = RUNNING;
    return S_OK;
}

std::int32_t MediaPlayer::pause()
{
    if (m_state != RUNNING && m_state != STOPPED)
        return E_PAUSE_STATE;
    al::sourcePause(m_source);
    al::getError();
    m_state = PAUSED;
    return S_OK;
}

// Pauses the source because a real OpenAL stop would mark the whole queue as played, and update
// would then drop sound not yet heard.
std::int32_t MediaPlayer::stop()
{
    if (m_state != RUNNING && m_state != PAUSED)
        return E_STOP_STATE;
    // The position stays: a later run continues from here.
    al::sourcePause(m_source);
    al::getError();
    m_state = STOPPED;
    return S_OK;
}

void MediaPlayer::applyVolume()
{
    if (!m_hasSource)
        return;
    // -2000 gives 10^-1 = 0.1; the lowest volume gives exactly 0, not the 0.00001 of the formula.
    const float gain = m_volume <= kSilence ? 0.0f : static_cast<float>(std::pow(10.0, m_volume / 2000.0));
    al::sourcef(m_source, AL_GAIN, gain);
    al::getError();
}

std::int32_t MediaPlayer::setVolume(long volume)
{
    if (m_state == CLOSED)
        return E_VOLUME_STATE;
    m_volume = std::clamp(volume, kSilence, 0L);
    applyVolume();
    return S_OK;
}

// A stopped source alone may just have run dry, so the decoder must be at its end as well. The
// state stays RUNNING until stop or close is called.
bool MediaPlayer::isFinished()
{
    if (m_state != RUNNING || !m_decoder || !m_decoder->atEnd())
        return false;
    // If the query fails this value stands, and the sound counts as still playing.
    ALint state = AL_PLAYING;
    al::getSourcei(m_source, AL_SOURCE_STATE, &state);
    al::getError();
    return state == AL_STOPPED;
}

std::int32_t MediaPlayer::close()
{
    deleteOutput();
    m_name.clear();
    m_state = CLOSED;
    return S_OK;
}

} // namespace Solitaire
