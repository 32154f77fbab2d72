// Everything that plays: the common play, pause and stop state of waves and
// cues, with its four signals.
//
// A playable is new (pause count 1, not started), playing (count 0 or less,
// started, not stopped), paused (count above 0 while started) or ended
// (stopped). play starts a new or paused playable; setPaused moves the count
// absolutely (1 or 0) or by one; stop ends a playing or paused playable and
// leaves a new one alone. The signals are emitted synchronously with the
// playable and its type. Subclasses give the three primitives on their
// output: a wave on its OpenAL source, a cue on its current wave.
//
// Playables are counted named objects (SharedRef.h): whoever holds one holds
// a reference; the last release deletes it.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

namespace Vel3DNew {

enum ISoundPlayableType { SOUND_PLAYABLE_CUE = 0, SOUND_PLAYABLE_WAVE = 1 };

class ISoundCue;

class ISoundPlayAble : public Vel3D::NamedObject {
public:
    using Signal = sigslot::signal2<ISoundPlayAble &, ISoundPlayableType>;

    explicit ISoundPlayAble(ISoundPlayableType type) : m_type(type) {}
    ISoundPlayAble(const ISoundPlayAble &) = delete;
    ISoundPlayAble &operator=(const ISoundPlayAble &) = delete;

    Signal signalStarted;
    Signal signalStopped;
    Signal signalPaused;
    Signal signalResumed;

    virtual ISoundPlayableType getType() const { return m_type; }

    // True when the playable started now (false when it was playing already
    // or its output could not start).
    bool play();
    // Ends a playing or paused playable (signalStopped; a cue also emits
    // signalFinished). True when it is not playing afterwards.
    bool stop();
    // Absolute: paused (count 1) or continuing (count 0); otherwise the count
    // goes up or down by one. Reaching 0 from new starts the playable.
    void setPaused(bool pause, bool absolute);

    bool isStopped() const { return m_stopped; }
    bool isStarted() const { return m_started; }
    bool isPlaying() const { return m_pauseCount <= 0 && !m_stopped && m_started; }
    int getPauseCount() const { return m_pauseCount; }

    // The output primitives (callers use play, stop and setPaused).
    virtual void doSetPaused(bool pause) = 0;
    virtual bool doStop() = 0;
    virtual bool doPlay() = 0;

protected:
    // The playable ended: stopped, not started, signalStopped (and for a cue
    // signalFinished).
    virtual void emitEnded();

    int m_pauseCount = 1;
    bool m_stopped = false;
    bool m_started = false;

private:
    friend class ISoundCue;
    ISoundPlayableType m_type;
};

} // namespace Vel3DNew
