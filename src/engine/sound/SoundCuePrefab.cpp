#include "engine/sound/SoundCuePrefab.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundLog.h"

namespace Vel3DNew {

namespace {

std::wstring textOf(const Vel3D::XMLNode &node, const wchar_t *key)
{
    const Vel3D::XMLAttribute *a = node.getAttribute(key);
    return a ? a->getValue() : std::wstring();
}

} // namespace

void ISoundCueWaveListToPlayEntry::load(const Vel3D::XMLNode &node)
{
    m_wave = textOf(node, L"WAVE");
}

void OALSoundCueWaveListToPlayEntry::load(const Vel3D::XMLNode &node)
{
    ISoundCueWaveListToPlayEntry::load(node);
    m_wavebank = textOf(node, L"WAVEBANK");
}

bool ISoundCueWaveListToPlay::next(WaveListEntryRef &entry)
{
    if (m_entries.empty() || (m_index >= m_entries.size() && !m_repeat))
        return false;
    entry = m_entries[m_index % m_entries.size()];
    ++m_index;
    return true;
}

ISoundCuePrefab::ISoundCuePrefab(ISound &sound, const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"LOOP"))
        m_loop = a->getInt();
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"NEW_WAVE_EVERY_LOOP"))
        m_newWaveEveryLoop = a->getBool();
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"WAVES_TO_PLAY")
            continue;
        Group group;
        for (const Vel3D::XMLNode *wave : child->getChildren())
            if (wave->getName() == L"WAVE")
                if (WaveListEntryRef entry = sound.createWaveListEntry(*wave))
                    group.push_back(std::move(entry));
        m_groups.push_back(std::move(group));
    }
    if (const Vel3D::XMLNode *mixers = node.getChild(L"MIXER"))
        for (const Vel3D::XMLProperty *value : mixers->getValues())
            m_mixerNames.push_back(value->getValue());
    // The mixers learn which prefabs use them; a name without mixer stays
    // in the list and finds nothing.
    for (const std::wstring &mixerName : m_mixerNames) {
        if (ISoundMixer *mixer = sound.getMixer(mixerName))
            mixer->addPrefabName(getName());
        else
            logSoundWarning(L"Sound definition: cue \"" + getName() + L"\" names the mixer \"" + mixerName +
                            L"\", which is not declared");
    }
}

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
            while (m_newWaveEveryLoop && count >= 2 && i == lastDrawn[g])
                i = Vel3D::runtimeRand() % count;
            lastDrawn[g] = i;
            entries.push_back(group[static_cast<std::size_t>(i)]);
        }
    return std::make_unique<ISoundCueWaveListToPlay>(std::move(entries), m_loop == -1);
}

} // namespace Vel3DNew
