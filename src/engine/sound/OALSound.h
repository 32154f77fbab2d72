// The sound system behind one interface, over OpenAL.
//
// OALSound::getInstance builds the process-wide sound system on first use
// (the engine's constructor is the first caller); it never fails. The
// engine hands it a SoundHost (window activity, the clock's real-time step)
// as it does for the input interface. init opens the output, load reads the
// sound definition ("data\Sounds\sounds.snd": mixers, wavebanks, global
// sound variables) and update, once per engine update step, hands the
// listener to OpenAL, advances the variables' fades by the real-time step,
// updates every wavebank (streams refill there) and refills the open music
// file players. Everything that plays is a cue of a wavebank
// (OALWavebank.h) made by name; names the data lacks give null or empty
// results and log nothing.
//
// The mix: no cue plays at a fixed loudness. The mixers its prefab names
// (SoundMixer.h) derive a cue's gain and pitch offset from global sound
// variables (SoundVariable.h) when it is made, and again whenever a
// variable they read changes. The effects and music volumes are copied into
// the variables the definition names for them (SOUND_VOLUME_VARIABLE,
// MUSIC_VOLUME_VARIABLE), and window focus sets the focus variable
// (FOCUS_VARIABLE) to 100 or 0; what those do is the mixers' business.
//
// Output: init opens the default device. Instead of it the system can run
// on OpenAL Soft's loopback device (48000 Hz stereo float), which update
// renders itself at its start, step x 48000 frames, before the sources are
// polled; each rendered block goes to the capture hook. Tests use it to
// hear what played. When there is no output device the silent output
// stands in (one warning line, in the log and on stderr: the game runs
// silent; what OpenAL Soft and ALSA would write about the missing device is
// kept quiet unless ALSOFT_LOGLEVEL is set). init is false only when
// neither opens, and then leaves nothing open. The silent output holds no
// OpenAL context: its sources are bare timing (SilentOutput.h), so every
// wave starts, runs dry and ends as it would have been heard. It spends as
// little as it can on what nobody hears: time moves in blocks of at least
// 0.1 s (8000 frames a second reach the capture hook as silence), the rest
// of its update (fades, the ends of waves, refills) waits for those blocks,
// and streams and music files read only the headers of their MP3 frames
// (Mp3Decoder.h) and queue buffers only as long as each piece
// (SilentPieces.h).
//
// Destruction drops every wavebank and closes every open music file player
// while the context still exists, then closes context and device, then emits signalShutdown and frees mixers and
// variables.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/sound/BaseManagerSharedPtr.h"
#include "engine/sound/OALWavebank.h"
#include "engine/sound/PassCopy.h"
#include "engine/sound/Sound3DAttributes.h"
#include "engine/sound/SharedRef.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/SoundCuePrefab.h"
#include "engine/sound/SoundHost.h"
#include "engine/sound/SoundInitParams.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundVariable.h"
#include "signals/sigslot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {
class MediaPlayer;
}

namespace Vel3DNew {

class SilentOutput;

class ISound : public Vel3D::NamedObject {
public:
    ISound();
    ~ISound() override;

    // Emitted first when the sound system is destroyed.
    sigslot::signal0<> signalShutdown;

    virtual void update() = 0;
    virtual bool init(const SoundInitParams &settings) = 0;
    virtual WaveListEntryRef createWaveListEntry(const Vel3D::XMLNode &node);

    virtual void setListener(const Sound3DAttributes &attributes);
    virtual const Sound3DAttributes &getListener() const { return m_listener; }

    // A new playable of that name (started when `start` is 0 or more), empty
    // when no wavebank knows the name.
    virtual SharedRef<ISoundPlayAble> createCue(const std::wstring &name, float start) = 0;
    virtual SharedRef<ISoundPlayAble> createWave(const std::wstring &name, float start) = 0;
    // createCue, else createWave.
    virtual SharedRef<ISoundPlayAble> createSound(const std::wstring &name, float start);

    virtual void setSoundVolume(float volume) { m_soundVolume = volume; }
    virtual float getSoundVolume() const { return m_soundVolume; }
    virtual void setMusicVolume(float volume) { m_musicVolume = volume; }
    virtual float getMusicVolume() const { return m_musicVolume; }
    // Absolute: both volumes; relative: both move by the same amount so
    // that their mean becomes `volume`.
    virtual void setMasterVolume(float volume, bool absolute);
    // 1: the smaller volume, 2: the larger, otherwise their mean.
    virtual float getMasterVolume(int kind) const;

    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void onFocusChanged(const bool &active) = 0;
    virtual std::vector<ISoundCue *> getAllCues() const = 0;

    // A global variable's value changed: the mixers that read it are applied
    // again (OALSound); nothing here.
    virtual void onVariableChanged(const std::wstring &name);

    using MixerMap = std::map<std::wstring, SharedRef<ISoundMixer>>;
    const MixerMap &getMixers() const { return m_mixers; }
    ISoundMixer *getMixer(const std::wstring &name) const;
    BaseManagerSharedPtrMember<IGlobalSoundVariable> &getGlobalVariables() { return m_globalVariables; }
    const BaseManagerSharedPtrMember<IGlobalSoundVariable> &getGlobalVariables() const { return m_globalVariables; }
    BaseManagerSharedPtrMember<ICueSoundVariable> &getCueVariables() { return m_cueVariables; }
    const BaseManagerSharedPtrMember<ICueSoundVariable> &getCueVariables() const { return m_cueVariables; }

protected:
    Sound3DAttributes m_listener;
    BaseManagerSharedPtrMember<IGlobalSoundVariable> m_globalVariables;
    BaseManagerSharedPtrMember<ICueSoundVariable> m_cueVariables;
    MixerMap m_mixers;
    float m_musicVolume = 50.0f;
    float m_soundVolume = 50.0f;
};

class OALSound : public ISound {
public:
    static constexpr int kLoopbackRate = 48000;
    // The silent fallback's rate, and the shortest block it renders: nobody
    // hears whether one of its sounds starts or ends a block late, and every
    // block wakes the whole of OpenAL's mixer.
    static constexpr int kSilentRate = 8000;
    static constexpr double kSilentBlockSeconds = 0.1;
    // Interleaved stereo float frames of one rendered loopback block.
    using CaptureHook = std::function<void(const float *frames, std::size_t count)>;

    static OALSound &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    // The host in use from the next init on (not owned; null for none: then
    // the window counts as active and the real-time step as 0).
    static void setHost(SoundHost *host);
    static SoundHost *getHost();

    ~OALSound() override;
    OALSound(const OALSound &) = delete;
    OALSound &operator=(const OALSound &) = delete;

    bool init(const SoundInitParams &settings) override;
    // Begins opening the default device on a thread of its own, so that the
    // program goes on (to its first picture) while OpenAL finds its driver;
    // true when the output is opening or open, false when it does not open
    // this way (the loopback output, a simulated missing device): init opens
    // it then. The first use that needs the output (the definition, update,
    // hasContext, an init) waits for the thread and completes the init, with
    // the silent fallback when no device opened.
    bool openInBackground();
    // Reads the sound definition; false (nothing read) before a successful
    // init.
    bool loadDefinition(const Vel3D::XMLNode &root);
    void load(const Vel3D::XMLNode &root) override { loadDefinition(root); }
    // Drops what loadDefinition read (every wavebank with its cues and
    // waves, the default, the mixers, the global variables and their
    // names); the volumes and the output stay, for tools and tests that load
    // another definition.
    void unload();
    void update() override;
    // Seconds until update is next due: at once while the output is still
    // opening or a variable fades (every update moves it), else when a
    // playing wave ends or a stream needs its refill (OALWave.h), or a
    // music file player its (a quarter of a second while one runs), less
    // the time the silent output holds back for its next block. Infinity
    // while nothing plays. The program's main loop may sleep that long.
    double secondsUntilUpdateDue() const;
    // An entry with its wavebank (WAVE and WAVEBANK).
    WaveListEntryRef createWaveListEntry(const Vel3D::XMLNode &node) override;

    void setListener(const Sound3DAttributes &attributes) override;
    // The listener as handed to OpenAL (at and up are directions).
    const Sound3DAttributes &getOpenALListener() const { return m_alListener; }
    // The 3D state new cues start from.
    const Sound3DAttributes &getDefaultCueState() const { return m_defaultCueState; }

    SharedRef<ISoundPlayAble> createCue(const std::wstring &name, float start) override;
    SharedRef<ISoundPlayAble> createWave(const std::wstring &name, float start) override;

    // Store the volume and set its variable at once, when there is one.
    void setSoundVolume(float volume) override;
    void setMusicVolume(float volume) override;

    void pauseAll() override;
    void resumeAll() override;
    // The focus variable becomes 100 (active) or 0 at once, when there is one.
    void onFocusChanged(const bool &active) override;
    std::vector<ISoundCue *> getAllCues() const override;

    OALWavebank *getWavebank(const std::wstring &name) const;
    OALWavebank *getDefaultWavebank() const { return m_defaultWavebank.get(); }
    OALWavebank *findWavebank(const std::wstring &name) const { return getWavebank(name); }
    const std::map<std::wstring, SharedRef<OALWavebank>> &getWavebanks() const { return m_wavebanks; }
    // The global sound variable of that name, or null.
    IGlobalSoundVariable *getGlobalVariable(const std::wstring &name) const;

    // The cue's gain and pitch offset from the mixers its prefab names, in
    // order, each continuing from the last one's result (gain 1 and pitch
    // offset 0 without mixers); handed to its current wave at once.
    void applyMixers(ISoundCue &cue);
    // Applies the mixers again to every live cue whose prefab names a mixer
    // that reads the variable (each cue once).
    void onVariableChanged(const std::wstring &name) override;
    // Advances every global variable's timeline by `step` seconds, in name
    // order; each variable evaluated anew reaches the mixers.
    void updateVariables(float step);

    const std::wstring &getFocusVariableName() const { return m_focusVariable; }
    const std::wstring &getSoundVolumeVariableName() const { return m_soundVolumeVariable; }
    const std::wstring &getMusicVolumeVariableName() const { return m_musicVolumeVariable; }

    // Music file players refilled by update while they are open
    // (MediaPlayer.h does both); destruction closes those still attached
    // before the output goes.
    void attachPlayer(Solitaire::MediaPlayer &player);
    void detachPlayer(Solitaire::MediaPlayer &player);

    // The output: the default device (the normal case) or the loopback
    // device rendered by update. Chosen before init.
    void useLoopbackOutput(bool loopback) { m_wantLoopback = loopback; }
    // The output is open: an OpenAL context, or the silent output.
    bool hasOutput() { return awaitOutput(); }
    bool hasContext() { return awaitOutput() && m_context; }
    bool isLoopback() const { return m_loopback; }
    // The output is the silent fallback: nothing is heard, and there is no
    // OpenAL context.
    bool isSilent() const { return m_silent != nullptr; }
    const SilentOutput *getSilentOutput() const { return m_silent.get(); }
    // Frames a second of the loopback or the silent output (0 without one).
    int getLoopbackRate() const { return m_loopback || m_silent ? m_loopbackRate : 0; }
    void setCaptureHook(CaptureHook hook) { m_captureHook = std::move(hook); }
    // Frames rendered on the loopback or the silent output since init.
    std::uint64_t getRenderedFrames() const { return m_renderedFrames; }
    // Seconds of sound the output has rendered: the loopback's frames, or
    // the device's own clock where OpenAL offers it; negative without
    // either (then only the wall clock tells the time).
    double getOutputSeconds() const;

    // For tests: make the next init find no default device and/or no
    // loopback device (which also keeps the silent output from standing in:
    // init fails without a default device).
    void simulateMissingOutput(bool defaultDevice, bool loopback)
    {
        m_missingDefault = defaultDevice;
        m_missingLoopback = loopback;
    }

private:
    OALSound();
    bool openDefaultDevice();
    // Completes an init begun by openInBackground (nothing without one);
    // true when the output is open.
    bool awaitOutput();
    bool openLoopbackDevice(int rate);
    bool openSilentOutput();
    void closeOutput();
    // Renders what is due; false when nothing was.
    bool renderLoopback(double seconds);
    void loadMixers(const Vel3D::XMLNode &root);
    void loadGlobalVariables(const Vel3D::XMLNode &root);

    void *m_device = nullptr;
    void *m_context = nullptr;
    // The device and context the opening thread made (both null when none
    // opened).
    std::future<std::pair<void *, void *>> m_opening;
    // Whether the thread's opening set OpenAL Soft's log level, to be unset
    // when it is done.
    bool m_setLogLevel = false;
    bool m_loopback = false;
    std::unique_ptr<SilentOutput> m_silent;
    int m_loopbackRate = kLoopbackRate;
    bool m_wantLoopback = false;
    bool m_missingDefault = false;
    bool m_missingLoopback = false;
    void *m_renderSamples = nullptr;
    double m_pendingFrames = 0.0;
    std::uint64_t m_renderedFrames = 0;
    // Seconds of updates since the silent output's last block.
    double m_heldStep = 0.0;
    std::vector<float> m_block;
    CaptureHook m_captureHook;

    Sound3DAttributes m_alListener;
    // What update last handed OpenAL for the listener (position, velocity,
    // at, up; converted) and on which context: a listener handed again
    // makes OpenAL work out every source's panning anew.
    std::array<float, 12> m_sentListener{};
    void *m_listenerContext = nullptr;
    Sound3DAttributes m_defaultCueState;
    std::map<std::wstring, SharedRef<OALWavebank>> m_wavebanks;
    PassCopy<SharedRef<OALWavebank>> m_bankPass;
    SharedRef<OALWavebank> m_defaultWavebank;
    std::vector<Solitaire::MediaPlayer *> m_players;
    std::wstring m_focusVariable = L"SOUND_FOCUS";
    std::wstring m_soundVolumeVariable = L"SOUND_VOLUME";
    std::wstring m_musicVolumeVariable = L"MUSIC_VOLUME";
};

} // namespace Vel3DNew
