/*
 * Runs a cue as a chain of waves drawn from its list. prepareNextWave lets go of the current wave,
 * has nextWave make another and connects its signals; doPlay starts it, and when it stops by
 * itself onWaveStopped calls moveOn, which repeats the step or ends the cue. A stream can instead
 * ask followOn to take the next entry and play on without a new wave. Signal handlers may release
 * the cue or its wave, so calls that lead to signals hold a reference meanwhile.
 */
#include "engine/sound/SoundCue.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALStreamWave.h"
#include "engine/sound/OALWavebank.h"

namespace Vel3DNew {

ISoundCue::ISoundCue(ISoundCuePrefab &prefab)
    : ISoundPlayAble(SOUND_PLAYABLE_CUE), m_waveList(prefab.createWaveList()), m_prefab(&prefab)
{}

// The derived part is gone here, so stop reaches this class's own doStop. Stopping comes before
// disconnecting.
ISoundCue::~ISoundCue()
{
    stop();
    disconnectWave();
}

void ISoundCue::setPosition(const D3DXVECTOR3 &position)
{
    m_position = position;
    applyPosition(position);
}

void ISoundCue::setGainAndPitch(float gain, float pitch)
{
    m_gain = gain;
    m_pitch = pitch;
    if (m_currentWave) {
        m_currentWave->setGain(gain);
        m_currentWave->setPitch(pitch);
    }
}

void ISoundCue::doSetPaused(bool pause)
{
    if (!m_currentWave)
        return;
    // The local reference keeps this wave alive through the call, even if a handler makes the cue
    // change or drop its current wave.
    SharedRef<IWave> wave = m_currentWave;
    m_pausing = true;
    wave->setPaused(pause, true);
    m_pausing = false;
}

bool ISoundCue::doStop()
{
    if (!m_currentWave)
        return false;
    SharedRef<IWave> wave = m_currentWave;
    // While this is set onWaveStopped ignores the wave, so stopping the cue does not start its
    // next wave.
    m_stopping = true;
    const bool stopped = wave->stop();
    m_stopping = false;
    return stopped;
}

bool ISoundCue::doPlay()
{
    if (!m_currentWave)
        return false;
    SharedRef<IWave> wave = m_currentWave;
    m_starting = true;
    if (wave->isPlaying() || !wave->doPlay()) {
        m_starting = false;
        return false;
    }
    // The wave's doPlay is called directly, so its pause count, started flag and started signal
    // are seen to here. m_starting stays set until after the signal, or onWaveStarted would
    // announce the cue a second time.
    wave->m_pauseCount = 0;
    wave->m_started = true;
    wave->signalStarted(*wave, wave->getType());
    m_starting = false;
    return true;
}

void ISoundCue::emitEnded()
{
    // A handler of either signal may release the last reference; the cue must outlive the second
    // signal.
    Vel3D::KeepAlive keep(*this);
    signalStopped(*this, getType());
    signalFinished(*this);
}

void ISoundCue::end()
{
    // The flags are set before the signals go out, so handlers already see an ended cue and
    // updateFromWavebank leaves it alone.
    m_stopped = true;
    m_started = false;
    m_pauseCount = 1;
    emitEnded();
}

void ISoundCue::connectWave()
{
    if (!m_currentWave)
        return;
    m_currentWave->signalPaused.connect(this, &ISoundCue::onWavePaused);
    m_currentWave->signalResumed.connect(this, &ISoundCue::onWaveResumed);
    m_currentWave->signalStarted.connect(this, &ISoundCue::onWaveStarted);
    m_currentWave->signalStopped.connect(this, &ISoundCue::onWaveStopped);
}

void ISoundCue::disconnectWave()
{
    if (!m_currentWave)
        return;
    m_currentWave->signalPaused.disconnect(this);
    m_currentWave->signalResumed.disconnect(this);
    m_currentWave->signalStarted.disconnect(this);
    m_currentWave->signalStopped.disconnect(this);
}

void ISoundCue::onWavePaused(ISoundPlayAble &, ISoundPlayableType)
{
    // A pause the cue asked for is ignored here; only one made on the wave itself passes on, and
    // only if the cue is not paused already.
    if (m_pausing || m_pauseCount > 0)
        return;
    m_pauseCount = 1;
    signalPaused(*this, getType());
}

void ISoundCue::onWaveResumed(ISoundPlayAble &, ISoundPlayableType)
{
    if (m_pausing || m_pauseCount <= 0)
        return;
    m_pauseCount = 0;
    signalResumed(*this, getType());
}

void ISoundCue::onWaveStarted(ISoundPlayAble &, ISoundPlayableType)
{
    if (m_starting)
        return;
    m_started = true;
    signalStarted(*this, getType());
}

void ISoundCue::onWaveStopped(ISoundPlayAble &, ISoundPlayableType)
{
    if (!m_stopping)
        moveOn();
}

void ISoundCue::moveOn()
{
    Vel3D::KeepAlive keep(*this);
    if (prepareNextWave())
        doPlay();
    else
        end();
}

OALSoundCue::OALSoundCue(OALSound &sound, OALWavebank &wavebank, ISoundCuePrefab &prefab)
    : ISoundCue(prefab), m_sound(&sound), m_wavebank(&wavebank), m_state(sound.getDefaultCueState())
{
    // The base constructor has made the wave list by now, so the first wave can be drawn. A cue
    // that gets none begins stopped.
    if (!prepareNextWave()) {
        m_stopped = true;
        signalStopped(*this, getType());
    }
}

OALSoundCue::~OALSoundCue()
{
    // The stream's callback holds a bare pointer to this cue, and the counted wave may live
    // longer, so the callback is taken back first.
    releaseFollowOn();
}

void OALSoundCue::releaseFollowOn()
{
    if (auto *stream = dynamic_cast<OALStreamWave *>(m_currentWave.get()))
        stream->setFollowOn({});
}

bool OALSoundCue::followOn(const std::wstring &wavebank, const std::wstring &wave)
{
    // The entry is only peeked at until it is known to match. For a list A, A, B the stream of A
    // takes the second A and is refused at B, which stays for nextWave.
    WaveListEntryRef entry;
    if (!m_sound || !m_waveList->peek(entry))
        return false;
    const auto *oal = dynamic_cast<const OALSoundCueWaveListToPlayEntry *>(entry.get());
    if (!oal || oal->getWavebank() != wavebank || oal->getWave() != wave || !m_sound->findWavebank(wavebank))
        return false;
    m_waveList->next(entry);
    return true;
}

bool OALSoundCue::prepareNextWave()
{
    // Both calls act on m_currentWave, so they must come before nextWave replaces it.
    releaseFollowOn();
    disconnectWave();
    if (!nextWave() || !m_currentWave)
        return false;
    m_currentWave->setGain(m_gain);
    m_currentWave->setPitch(m_pitch);
    connectWave();
    return true;
}

bool OALSoundCue::nextWave()
{
    // A repeating list whose entries name no wavebank would be searched for
    // ever: one full pass without a wavebank ends the cue.
    std::size_t skipped = 0;
    WaveListEntryRef entry;
    while (m_waveList->next(entry)) {
        const auto *oal = dynamic_cast<const OALSoundCueWaveListToPlayEntry *>(entry.get());
        OALWavebank *bank = oal && m_sound ? m_sound->findWavebank(oal->getWavebank()) : nullptr;
        if (!bank) {
            // A found wavebank leaves the loop at once, so this counts entries skipped in a row:
            // in a list of 3 the third skip ends the search.
            if (++skipped >= m_waveList->size())
                return false;
            continue;
        }
        SharedRef<OALWave> wave;
        bank->createWave(oal->getWave(), -1.0f, wave);
        // A wave that could not be made is stored as null and true is still returned;
        // prepareNextWave checks for it and the cue ends.
        m_currentWave = wave;
        if (wave)
            wave->applyPosition(m_state);
        if (auto *stream = dynamic_cast<OALStreamWave *>(wave.get()))
            stream->setFollowOn([this, wavebank = oal->getWavebank(), name = oal->getWave()] {
                return followOn(wavebank, name);
            });
        return true;
    }
    return false;
}

void OALSoundCue::applyPosition(const D3DXVECTOR3 &position)
{
    m_state.position = position;
    if (auto *wave = dynamic_cast<OALWave *>(m_currentWave.get()))
        wave->applyPosition(m_state);
}

void OALSoundCue::setVariable(const float &value, const std::wstring &name)
{
    if (!m_sound)
        return;
    if (ICueSoundVariable *variable = m_sound->getCueVariables().get(name))
        variable->setValue(*this, value);
}

void OALSoundCue::updateFromWavebank()
{
    // An ended cue has m_started cleared, so it is not moved on again at each update.
    if (m_started && m_currentWave && m_currentWave->isStopped())
        moveOn();
}

void OALSoundCue::detach()
{
    releaseFollowOn();
    // From here nextWave finds no wavebank, so the cue ends after its current wave, and
    // setVariable does nothing.
    m_sound = nullptr;
    m_wavebank = nullptr;
}

} // namespace Vel3DNew
