// Cue prefabs: what a cue of a given name plays, and the list of waves each
// new cue draws from it.
//
// A prefab (CUE_ENTRY or DEFAULT_CUE of a wavebank) holds groups of
// alternative waves played in group order, a LOOP count of passes through
// the groups (at most 256; -1 repeats forever), the NEW_WAVE_EVERY_LOOP
// switch and the names of the mixers that set its cues' volume and pitch;
// while it is read it adds its name to each of those mixers (a name that
// no MIXER declares is a data warning and does nothing).
// Its entries are shared: the prefab's groups and every cue's wave list
// point at the same entry objects. Prefabs are counted named objects kept by
// their wavebank's prefab map.
//
// createWaveList draws one alternative per group and pass from the
// runtime-style generator (Vel3D::runtimeRand), so cue choices share the
// deal's sequence and repeat exactly after the same srand.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Vel3DNew {

class ISound;

// One WAVE of a group: the wave's name.
class ISoundCueWaveListToPlayEntry {
public:
    ISoundCueWaveListToPlayEntry() = default;
    explicit ISoundCueWaveListToPlayEntry(std::wstring wave) : m_wave(std::move(wave)) {}
    virtual ~ISoundCueWaveListToPlayEntry() = default;
    // Reads WAVE.
    virtual void load(const Vel3D::XMLNode &node);
    const std::wstring &getWave() const { return m_wave; }

private:
    std::wstring m_wave;
};

// The entry as the OpenAL sound system reads it: with the wavebank that
// holds the wave (WAVEBANK; empty names no wavebank, and the entry is
// skipped when played).
class OALSoundCueWaveListToPlayEntry : public ISoundCueWaveListToPlayEntry {
public:
    OALSoundCueWaveListToPlayEntry() = default;
    OALSoundCueWaveListToPlayEntry(std::wstring wave, std::wstring wavebank)
        : ISoundCueWaveListToPlayEntry(std::move(wave)), m_wavebank(std::move(wavebank))
    {}
    void load(const Vel3D::XMLNode &node) override;
    const std::wstring &getWavebank() const { return m_wavebank; }

private:
    std::wstring m_wavebank;
};

using WaveListEntryRef = std::shared_ptr<const ISoundCueWaveListToPlayEntry>;

// The waves a cue plays, in order; a repeating list starts over at its end.
class ISoundCueWaveListToPlay {
public:
    ISoundCueWaveListToPlay(std::vector<WaveListEntryRef> entries, bool repeat)
        : m_entries(std::move(entries)), m_repeat(repeat)
    {}
    virtual ~ISoundCueWaveListToPlay() = default;

    // The next entry; false at the end of a list that does not repeat, and
    // always for an empty list.
    virtual bool next(WaveListEntryRef &entry);
    // The entry next would give, without moving on.
    bool peek(WaveListEntryRef &entry) const;

    const std::vector<WaveListEntryRef> &getEntries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    bool repeats() const { return m_repeat; }
    std::uint64_t getIndex() const { return m_index; }

private:
    std::vector<WaveListEntryRef> m_entries;
    bool m_repeat;
    std::uint64_t m_index = 0;
};

class ISoundCuePrefab : public Vel3D::NamedObject {
public:
    static constexpr std::uint32_t kMaxPasses = 256;

    using Group = std::vector<WaveListEntryRef>;

    // Reads a CUE_ENTRY or DEFAULT_CUE node; the sound system makes the
    // entries of its WAVE children.
    ISoundCuePrefab(ISound &sound, const Vel3D::XMLNode &node);
    // The automatic prefab: the template with every entry of every group
    // replaced by `entry`.
    ISoundCuePrefab(const ISoundCuePrefab &tmpl, const WaveListEntryRef &entry);

    std::unique_ptr<ISoundCueWaveListToPlay> createWaveList() const;

    const std::vector<std::wstring> &getMixerNames() const { return m_mixerNames; }
    const std::vector<Group> &getGroups() const { return m_groups; }
    std::int32_t getLoop() const { return m_loop; }
    bool getNewWaveEveryLoop() const { return m_newWaveEveryLoop; }

private:
    std::vector<std::wstring> m_mixerNames;
    std::vector<Group> m_groups;
    std::int32_t m_loop = 1;
    bool m_newWaveEveryLoop = false;
};

} // namespace Vel3DNew
