/*
 * Turns a cue's XML description into groups of alternative waves, then flattens them into the list
 * one cue plays. The node constructor has the sound system build the entries and registers the
 * prefab's name with its mixers. createWaveList is const and makes the random draws up front, so a
 * finished list only walks an index over shared entries.
 */
#include "engine/sound/SoundCuePrefab.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

namespace Vel3DNew {

void ISoundCueWaveListToPlayEntry::load(const Vel3D::XMLNode &node)
{
    Vel3D::readText(node, L"WAVE", m_wave);
}

void OALSoundCueWaveListToPlayEntry::load(const Vel3D::XMLNode &node)
{
    // The base load checks no names, so the full set, WAVEBANK included, is checked here.
    Vel3D::checkNames(node, {L"WAVE", L"WAVEBANK"}, {});
    ISoundCueWaveListToPlayEntry::load(node);
    Vel3D::readText(node, L"WAVEBANK", m_wavebank);
}

bool ISoundCueWaveListToPlay::next(WaveListEntryRef &entry)
{
    if (!peek(entry))
        return false;
    ++m_index;
    return true;
}

bool ISoundCueWaveListToPlay::peek(WaveListEntryRef &entry) const
{
    // The empty test also guards the modulo below against zero. A repeating list lets m_index grow
    // on: with 3 entries, index 7 gives entry 1.
    if (m_entries.empty() || (m_index >= m_entries.size() && !m_repeat))
        return false;
    entry = m_entries[m_index % m_entries.size()];
    return true;
}

ISoundCuePrefab::ISoundCuePrefab(ISound &sound, const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    Vel3D::checkNames(node, {L"NAME", L"LOOP", L"NEW_WAVE_EVERY_LOOP"}, {L"WAVES_TO_PLAY", L"MIXER"});
    Vel3D::readInt(node, L"LOOP", m_loop);
    Vel3D::readBool(node, L"NEW_WAVE_EVERY_LOOP", m_newWaveEveryLoop);
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"WAVES_TO_PLAY")
            continue;
        Vel3D::checkNames(*child, {}, {L"WAVE"});
        Group group;
        for (const Vel3D::XMLNode *wave : child->getChildren())
            if (wave->getName() == L"WAVE")
                if (WaveListEntryRef entry = sound.createWaveListEntry(*wave))
                    group.push_back(std::move(entry));
        // A group whose waves gave no entry is kept empty; createWaveList passes over it.
        m_groups.push_back(std::move(group));
    }
    const Vel3D::XMLNode *mixers = node.getChild(L"MIXER");
    if (mixers) {
        Vel3D::checkNames(*mixers, {}, {});
        for (const Vel3D::XMLProperty *value : mixers->getValues())
            m_mixerNames.push_back(value->getValue());
    }
    // The mixers learn which prefabs use them; a name without mixer stays
    // in the list and finds nothing.
    for (const std::wstring &mixerName : m_mixerNames) {
        // Names come only from the MIXER node, so mixers is not null inside this loop.
        if (ISoundMixer *mixer = sound.getMixer(mixerName))
            mixer->addPrefabName(getName());
        else
            Vel3D::warnAt(*mixers, L"no MIXER " + mixerName + L" is declared");
    }
}

// The copied groups hold their own pointers, so replacing them leaves the template's entries
// alone. Group sizes stay, and with them the number of draws per pass.
ISoundCuePrefab::ISoundCuePrefab(const ISoundCuePrefab &tmpl, const WaveListEntryRef &entry)
    : Vel3D::NamedObject(tmpl), m_mixerNames(tmpl.m_mixerNames), m_groups(tmpl.m_groups), m_loop(tmpl.m_loop),
      m_newWaveEveryLoop(tmpl.m_newWaveEveryLoop)
{
    for (Group &group : m_groups)
        for (WaveListEntryRef &e : group)
            e = entry;
}

std::unique_ptr<ISoundCueWaveListToPlay> ISoundCuePrefab::createWaveList() const
{
    // As unsigned, -1 becomes 4294967295 and is cut to 256 passes; a LOOP of 0 gives no passes and
    // an empty list.
    const std::uint32_t loop = static_cast<std::uint32_t>(m_loop);
    const std::uint32_t passes = loop <= kMaxPasses ? loop : kMaxPasses;
    std::vector<int> lastDrawn(m_groups.size(), -1);
    std::vector<WaveListEntryRef> entries;
    for (std::uint32_t pass = 0; pass < passes; ++pass)
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            const Group &group = m_groups[g];
            if (group.empty())
                continue;
            const int count = static_cast<int>(group.size());
            int i = Vel3D::runtimeRand() % count;
            // Redraws until the group's choice differs from its previous pass. A group of one
            // could never differ, hence count >= 2.
            while (m_newWaveEveryLoop && count >= 2 && i == lastDrawn[g])
                i = Vel3D::runtimeRand() % count;
            lastDrawn[g] = i;
            entries.push_back(group[static_cast<std::size_t>(i)]);
        }
    return std::make_unique<ISoundCueWaveListToPlay>(std::move(entries), m_loop == -1);
}

} // namespace Vel3DNew
