// Wavebanks: named sets of sound files and cue prefabs (a WAVE_BANK of
// "data\Sounds\sounds.snd").
//
// load reads the bank's WAV files into its WAV store once, keeps MP3 files
// (a path containing ".mp3", or a STREAM_WAVE_ENTRY) whole for streaming,
// and reads its cue prefabs, with an automatic prefab per file when
// AUTO_CREATE_CUES and a DEFAULT_CUE template say so. What it does not
// understand of the definition is a data warning (DataWarning.h) at its
// element. A file that cannot be opened or that the WAV store refuses is
// skipped with one warning naming the file and the reason; cues that name
// it end when they reach it. A WAV whose sample format OpenAL cannot play,
// and an MP3 file in which not one frame decodes, are kept, with a warning
// of their own.
//
// The bank turns cue names into cues and wave names into waves and keeps
// every cue and wave it made in its live lists until the first update after
// they ended (each list entry holds a reference). createCue and playCue hand
// the caller a cue with one reference of its own, null for a name without
// prefab; lookups of unknown names log nothing. A stream name makes a new
// stream wave, which decodes its file from the beginning while it plays.
#pragma once

#include "engine/core/file/File.h"
#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALWave.h"
#include "engine/sound/PassCopy.h"
#include "engine/sound/SharedRef.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/SoundCuePrefab.h"
#include "engine/sound/Waves.h"

#include <map>
#include <string>
#include <vector>

namespace Vel3DNew {

class OALSound;

class OALWavebank : public Vel3D::NamedObject {
public:
    explicit OALWavebank(OALSound &owner);
    ~OALWavebank() override;

    // Reads a WAVE_BANK node.
    void load(const Vel3D::XMLNode &node) override;

    // A new cue from the prefab of that name, in the live list, mixed, and
    // started when `start` is 0 or more; false when there is no prefab.
    bool createCueFromPrefab(const std::wstring &name, float start, SharedRef<OALSoundCue> &cue);
    // The same for callers that hold plain pointers: one reference for the
    // caller (Vel3D::NamedObject::release gives it back), or null.
    ISoundCue *createCue(const std::wstring &name, const bool &start);
    // createCue that always starts the cue; the second argument is ignored.
    ISoundCue *playCue(const std::wstring &name, const bool &ignored = true);

    // A new wave of that name (static before stream), in the live list and
    // started when `start` is 0 or more; false when neither map has the name
    // or OpenAL refuses.
    bool createWave(const std::wstring &name, float start, SharedRef<OALWave> &wave);

    // Polls the live waves, moves on cues whose wave stopped unnoticed, and
    // drops every wave and cue that has ended. The step is not used.
    void update(float step);
    // Seconds until update is next due for one of the live waves
    // (OALWave::secondsUntilDue); infinity for none.
    double secondsUntilDue() const;

    const std::vector<SharedRef<OALWave>> &getLiveWaves() const { return m_liveWaves; }
    const std::vector<SharedRef<OALSoundCue>> &getLiveCues() const { return m_liveCues; }
    ISoundCuePrefab *findPrefab(const std::wstring &name) const;
    const std::map<std::wstring, SharedRef<ISoundCuePrefab>> &getPrefabs() const { return m_prefabs; }
    // The store id of a static wave, or -1.
    int findStaticWave(const std::wstring &name) const;
    bool hasStreamWave(const std::wstring &name) const { return m_streams.count(name) != 0; }
    const CWaves &getWaveStore() const { return m_store; }
    bool getAutoCreateCues() const { return m_autoCreateCues; }
    const ISoundCuePrefab *getTemplate() const { return m_template.get(); }

private:
    // An OpenAL stream over a whole MP3 file (OALStreamWave.h); false when
    // OpenAL refuses.
    bool createStreamWave(const SharedRef<Vel3D::FileBuffer> &file, SharedRef<OALWave> &wave);
    void loadWaveEntry(const Vel3D::XMLNode &node, bool stream);
    void addAutomaticPrefab(const std::wstring &wave);
    // A data warning at the entry: the file, and whether it was skipped or
    // kept without ever sounding.
    void warnSkipped(const Vel3D::XMLNode &node, const std::wstring &path, const std::wstring &reason,
                     bool skipped = true) const;

    OALSound &m_owner;
    bool m_autoCreateCues = false;
    SharedRef<ISoundCuePrefab> m_template;
    std::vector<SharedRef<OALWave>> m_liveWaves;
    std::vector<SharedRef<OALSoundCue>> m_liveCues;
    // What each update walks (a wave's or cue's slots may change the lists).
    PassCopy<SharedRef<OALWave>> m_wavePass;
    PassCopy<SharedRef<OALSoundCue>> m_cuePass;
    std::map<std::wstring, SharedRef<ISoundCuePrefab>> m_prefabs;
    CWaves m_store;
    std::map<std::wstring, int> m_statics;
    // The entries of streamed waves (FILENAME and GOBORDER): a wave streaming
    // one reads its file when it starts, so music not playing takes no memory.
    std::map<std::wstring, Vel3D::XMLNode> m_streams;
};

} // namespace Vel3DNew
