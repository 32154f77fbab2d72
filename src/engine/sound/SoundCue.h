// Cues: what the game plays by name.
//
// A cue is made by its wavebank from a prefab (SoundCuePrefab.h). At
// construction it draws its wave list and prepares its first wave,
// unstarted; it then plays the list's waves one after the other, one live
// wave at a time, and ends (signalStopped, then signalFinished) when the
// list runs out or a wave cannot be made. Its play, pause and stop act on
// its current wave; the wave's own signals move the cue on, while three
// guard flags keep the cue's own calls on its wave from coming back to it.
//
// Lifetime: cues are counted. The wavebank's live list holds one until the
// first wavebank update after the cue ended; createCue and playCue hand the
// caller one more, so a caller may keep, query and release a cue after it
// ended, also from inside its signalFinished. A cue destroyed while playing
// stops first. Gain and pitch offset come from the mixers (through
// OALSound::applyMixers) and pass to every wave of the cue.
#pragma once

#include "engine/sound/OALWave.h"
#include "engine/sound/Sound3DAttributes.h"
#include "engine/sound/SharedRef.h"
#include "engine/sound/SoundCuePrefab.h"
#include "engine/sound/SoundPlayable.h"

#include <map>
#include <memory>
#include <string>

namespace Vel3DNew {

class OALSound;
class OALWavebank;

class ISoundCue : public ISoundPlayAble {
public:
    explicit ISoundCue(ISoundCuePrefab &prefab);
    ~ISoundCue() override;

    // The cue ended (after signalStopped), whatever ended it.
    sigslot::signal1<ISoundCue &> signalFinished;

    // Stores the position and hands it to the output (applyPosition).
    void setPosition(const D3DXVECTOR3 &position);
    const D3DXVECTOR3 &getPosition() const { return m_position; }

    virtual void setVariable(const float &value, const std::wstring &name) = 0;
    virtual void applyPosition(const D3DXVECTOR3 &position) = 0;
    virtual bool nextWave() { return false; }
    // Disconnects from the current wave and makes the next one current,
    // with the cue's gain and pitch; false when there is none.
    virtual bool prepareNextWave() { return false; }

    // The mixers' results, kept for every later wave and handed to the
    // current one at once.
    void setGainAndPitch(float gain, float pitch);
    float getGain() const { return m_gain; }
    float getPitch() const { return m_pitch; }

    const SharedRef<IWave> &getCurrentWave() const { return m_currentWave; }
    const ISoundCueWaveListToPlay &getWaveList() const { return *m_waveList; }
    const ISoundCuePrefab &getPrefab() const { return *m_prefab; }
    const std::map<std::wstring, float> &getVariables() const { return m_variables; }

    void doSetPaused(bool pause) override;
    bool doStop() override;
    bool doPlay() override;

protected:
    void emitEnded() override;
    // Ends the cue from a path other than stop (list ran out, wave missing).
    void end();
    // The next wave plays, or the cue ends.
    void moveOn();
    void connectWave();
    void disconnectWave();

    std::map<std::wstring, float> m_variables;
    D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
    std::unique_ptr<ISoundCueWaveListToPlay> m_waveList;
    SharedRef<IWave> m_currentWave;
    SharedRef<ISoundCuePrefab> m_prefab;
    bool m_stopping = false;
    bool m_pausing = false;
    bool m_starting = false;
    float m_gain = 1.0f;
    float m_pitch = 0.0f;

private:
    void onWavePaused(ISoundPlayAble &wave, ISoundPlayableType type);
    void onWaveResumed(ISoundPlayAble &wave, ISoundPlayableType type);
    void onWaveStarted(ISoundPlayAble &wave, ISoundPlayableType type);
    void onWaveStopped(ISoundPlayAble &wave, ISoundPlayableType type);
};

// A streamed wave whose next pass is the same wave of the same wavebank
// plays on without a new wave: the stream asks the cue at the end of its
// data (OALStreamWave::setFollowOn), and the cue counts the pass as begun.
class OALSoundCue : public ISoundCue {
public:
    OALSoundCue(OALSound &sound, OALWavebank &wavebank, ISoundCuePrefab &prefab);
    ~OALSoundCue() override;

    bool prepareNextWave() override;
    bool nextWave() override;
    void applyPosition(const D3DXVECTOR3 &position) override;
    // Hands the value to the sound system's cue variable of that name, when
    // there is one (the shipped data declares none).
    void setVariable(const float &value, const std::wstring &name) override;

    // The wavebank's update: a started cue whose wave stopped without
    // telling it moves on to its next wave, or ends.
    void updateFromWavebank();
    // The sound system is going: the cue no longer reaches it.
    void detach();

    const Sound3DAttributes &get3DState() const { return m_state; }
    OALWavebank *getWavebank() const { return m_wavebank; }

private:
    // The next entry names this wave of this wavebank: it is taken, and the
    // current stream plays its file again.
    bool followOn(const std::wstring &wavebank, const std::wstring &wave);
    void releaseFollowOn();

    OALSound *m_sound;
    OALWavebank *m_wavebank;
    Sound3DAttributes m_state;
};

} // namespace Vel3DNew
