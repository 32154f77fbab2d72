// The sound system's mix: mixers and global sound variables read from the
// sound definition, the volumes and focus set into their variables, and the
// mixers applied to live cues.
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

#include <algorithm>
#include <unordered_set>

namespace Vel3DNew {

// A repeated name overwrites the earlier map entry, so the last MIXER declared wins;
// loadGlobalVariables keeps the first one instead. Live cues are not recomputed here.
void OALSound::loadMixers(const Vel3D::XMLNode &root)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"MIXER")
            continue;
        auto mixer = SharedRef<ISoundMixer>::adopt(new ISoundMixer(this, *child));
        const std::wstring name = mixer->getName();
        if (m_mixers.count(name))
            Vel3D::warnAt(*child, L"a MIXER of this name is declared already; this one replaces it");
        m_mixers[name] = std::move(mixer);
    }
}

void OALSound::loadGlobalVariables(const Vel3D::XMLNode &root)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"GLOBAL_VARIABLE")
            continue;
        auto variable = SharedRef<IGlobalSoundVariable>::adopt(new IGlobalSoundVariable(this));
        variable->load(*child);
        if (!m_globalVariables.add(variable))
            Vel3D::warnAt(*child, L"a GLOBAL_VARIABLE of this name is declared already; this one is discarded");
    }
}

IGlobalSoundVariable *OALSound::getGlobalVariable(const std::wstring &name) const
{
    return m_globalVariables.get(name);
}

// The base class takes the volume first, and the variable follows if one is registered under the
// configured name. Without such a variable no mixer is told of the change here.
void OALSound::setSoundVolume(float volume)
{
    ISound::setSoundVolume(volume);
    if (IGlobalSoundVariable *variable = getGlobalVariable(m_soundVolumeVariable))
        variable->fadeTo(volume, 0.0f, 0.0f);
}

void OALSound::setMusicVolume(float volume)
{
    ISound::setMusicVolume(volume);
    if (IGlobalSoundVariable *variable = getGlobalVariable(m_musicVolumeVariable))
        variable->fadeTo(volume, 0.0f, 0.0f);
}

void OALSound::onFocusChanged(const bool &active)
{
    if (IGlobalSoundVariable *variable = getGlobalVariable(m_focusVariable))
        variable->fadeTo(active ? 100.0f : 0.0f, 0.0f, 0.0f);
}

// Starts from gain 1 and pitch offset 0 on every call, so repeated calls never pile up on the
// cue's earlier result. The mixers run in the order the prefab names them, and a name without a
// mixer is skipped.
void OALSound::applyMixers(ISoundCue &cue)
{
    float volume = 1.0f, pitch = 0.0f;
    for (const std::wstring &name : cue.getPrefab().getMixerNames())
        if (const ISoundMixer *mixer = getMixer(name))
            mixer->apply(cue, volume, pitch);
    cue.setGainAndPitch(volume, pitch);
}

// Collects the affected cues first and applies afterwards: applyMixers runs all mixers of a cue
// anyway, so a cue matched by two mixers that read this variable needs just one pass. The set
// drops the duplicates while the vector keeps the order in which cues were found.
void OALSound::onVariableChanged(const std::wstring &name)
{
    std::vector<ISoundCue *> cues;
    std::unordered_set<ISoundCue *> taken;
    std::vector<ISoundCue *> live;
    for (const auto &[mixerName, mixer] : m_mixers) {
        if (!mixer->reads(name))
            continue;
        // Fetched only once some mixer reads the variable, then reused for the mixers after it.
        if (live.empty())
            live = getAllCues();
        for (ISoundCue *cue : live)
            if (mixer->hasPrefab(cue->getPrefab().getName()) && taken.insert(cue).second)
                cues.push_back(cue);
    }
    for (ISoundCue *cue : cues)
        applyMixers(*cue);
}

void OALSound::updateVariables(float step)
{
    // Nearly always no variable fades.
    if (!m_globalVariables.anyOf([](const IGlobalSoundVariable &v) { return v.getTimeline().running; }))
        return;
    // A copy: a variable's slots may change the registry.
    for (const SharedRef<IGlobalSoundVariable> &variable : m_globalVariables.getAllShared())
        if (variable->advance(step)) {
            // Cues are recomputed before the variable's slots run, so a slot finds the mix already
            // at the new value.
            onVariableChanged(variable->getName());
            variable->onValueChanged(variable->getValue());
        }
}

} // namespace Vel3DNew
