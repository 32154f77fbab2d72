// Waves: one sound file playing on one OpenAL source.
//
// IWave adds gain and pitch offset to the playable. OALWave plays a whole
// sound from one OpenAL buffer (a static wave): uploadStatic copies a wave
// of the WAV store into a buffer of its own and makes the source; without
// both the wave is not ready and its primitives do nothing. Sources keep
// OpenAL's defaults apart from buffer, gain, pitch, position and velocity;
// static waves never loop (repetition is the cue's business).
//
// update polls the source once per wavebank update: a source that ran out
// (or was stopped) ends the wave with signalStopped; a source paused or
// continued behind the wave's back is reported as paused or resumed.
// OpenAL errors after play, pause, stop, gain and pitch are read and
// dropped. Destruction deletes the source and the buffer.
#pragma once

#include "engine/sound/Sound3DAttributes.h"
#include "engine/sound/SoundPlayable.h"

#include <cstdint>

namespace Vel3DNew {

class CWaves;

class IWave : public ISoundPlayAble {
public:
    IWave() : ISoundPlayAble(SOUND_PLAYABLE_WAVE) {}

    // Stores the value and hands it to the output.
    virtual void setGain(float gain) = 0;
    // Pitch offset: 0 plays at the recorded speed, 1 at double speed.
    virtual void setPitch(float offset) = 0;
    float getGain() const { return m_gain; }
    float getPitch() const { return m_pitch; }

protected:
    float m_gain = 1.0f;
    float m_pitch = 0.0f;
};

// The bytes of sound held in OpenAL buffers by every wave of the process
// (decoded, as OpenAL keeps them).
std::int64_t decodedSoundBytes();

class OALWave : public IWave {
public:
    OALWave() = default;
    ~OALWave() override;

    // Builds buffer and source from the store's wave; false (with nothing
    // made) when the wave is ready already, the store lacks the wave or its
    // format, or OpenAL refuses.
    bool uploadStatic(int waveId, const CWaves &store);

    void doSetPaused(bool pause) override;
    bool doStop() override;
    bool doPlay() override;
    // A gain below 0 reaches OpenAL as 0 (which refuses negative gains).
    void setGain(float gain) override;
    void setPitch(float offset) override;

    // The state poll (see above).
    virtual void update();
    // Seconds until the wave next needs update: at once (0) when its
    // source's state changed behind its back, the end of its sound while it
    // plays (so that its cue moves on in time), and infinity while nothing
    // is to come (unstarted, paused or ended).
    double secondsUntilDue() const;

    bool isReady() const { return m_ready; }
    bool hasSource() const { return m_hasSource; }
    unsigned getSource() const { return m_source; }
    // Position and velocity of the 3D state on the source.
    void applyPosition(const Sound3DAttributes &state);

protected:
    // Seconds until a playing wave needs update (see above).
    virtual double playingDue() const;
    // The seconds the source still plays of its buffers, `queued` seconds
    // of sound from the first one on, at the source's pitch.
    double secondsLeftOf(double queued) const;

    unsigned m_source = 0;
    unsigned m_buffer = 0;
    bool m_hasSource = false;
    bool m_hasBuffer = false;
    bool m_ready = false;
    std::uint32_t m_bufferBytes = 0;
    // The seconds of sound in the static buffer.
    double m_seconds = 0.0;
};

} // namespace Vel3DNew
