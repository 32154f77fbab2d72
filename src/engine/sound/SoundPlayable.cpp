/*
 * Keeps the play, pause and stop state and calls the subclass's output primitives when it changes.
 * Flags are set before the matching signal, so slots see the new state. Slots may also drop the
 * last reference, which is why each public operation holds a KeepAlive.
 */
#include "engine/sound/SoundPlayable.h"

#include "engine/core/object/KeepAlive.h"

namespace Vel3DNew {

bool ISoundPlayAble::play()
{
    Vel3D::KeepAlive keep(*this);
    if (isPlaying() || !doPlay())
        return false;
    m_pauseCount = 0;
    m_started = true;
    signalStarted(*this, m_type);
    return true;
}

bool ISoundPlayAble::stop()
{
    // A new playable has nothing to stop. A paused one ends like a playing
    // one: left paused, it would hold its output for ever.
    const bool paused = m_pauseCount > 0 && m_started && !m_stopped;
    if (m_pauseCount > 0 && !paused)
        return true;
    Vel3D::KeepAlive keep(*this);
    // When doStop fails, the flags stay as they were and the result tells whether it still plays.
    if (!m_stopped && m_started && doStop()) {
        m_stopped = true;
        m_started = false;
        emitEnded();
    }
    return !isPlaying();
}

void ISoundPlayAble::emitEnded()
{
    signalStopped(*this, m_type);
}

void ISoundPlayAble::setPaused(bool pause, bool absolute)
{
    Vel3D::KeepAlive keep(*this);
    const int old = m_pauseCount;
    // Only crossing between 0 and 1 acts. Two relative pauses need two resumes, and a resume at 0
    // gives -1, so the next pause reaches 0 and playing goes on.
    m_pauseCount = absolute ? (pause ? 1 : 0) : (pause ? old + 1 : old - 1);
    if (old <= 0 && m_pauseCount > 0) {
        if (m_started && !m_stopped) {
            doSetPaused(true);
            signalPaused(*this, m_type);
        }
    } else if (old > 0 && m_pauseCount <= 0 && !m_stopped) {
        if (!m_started) {
            doPlay();
            m_started = true;
            signalStarted(*this, m_type);
        } else {
            doSetPaused(false);
            signalResumed(*this, m_type);
        }
    }
}

} // namespace Vel3DNew
