// Mixers: a cue's volume and pitch offset from sound variables.
//
// A mixer (MIXER of the sound definition) holds controls (its VARIABLES
// children, in file order). Each control reads one variable through its
// curve (Interpol.h) and combines the curve's output with the volume or the
// pitch offset: DEFAULT multiplies a volume and adds to a pitch offset; ADD,
// MULTIPLY, MINIMIZE, MAXIMIZE and SET do what they say. A control reads the
// global variable of its name, else the cue's own value of that name, else
// the cue variable of that name; a control with no such variable, or whose
// curve has no points, is skipped. After all controls the mixer clamps the
// volume to MIN_VOLUME..MAX_VOLUME (unbounded by default) and the pitch
// offset to MIN_PITCH..MAX_PITCH (-1..1 by default); a minimum above the
// maximum gives the maximum.
//
// Cue prefabs name their mixers; each prefab adds its name to the set of
// every named mixer while it is read, so the sound system finds the live
// cues a changed variable reaches by prefab name. Mixers are counted named
// objects kept by the sound system's mixer map; the owner is plain.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/sound/Interpol.h"
#include "engine/sound/SoundEnums.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Vel3DNew {

class ISound;
class ISoundCue;

struct SoundMixerVariable {
    std::wstring variable;
    MixerControl control = VOLUME;
    MixerOperation operation = DEFAULT;
    Interpol curve;

    // The curve from the node, then CONTROLS, OPERATION and VARIABLE when
    // present; what it does not understand is a data warning.
    void load(const Vel3D::XMLNode &node);
    // Combines the curve's output at `input` with the target the control
    // acts on.
    void combine(float input, float &volume, float &pitch) const;
};

class ISoundMixer : public Vel3D::NamedObject {
public:
    // Reads a MIXER node (NAME, VARIABLES, the four limits).
    ISoundMixer(ISound *owner, const Vel3D::XMLNode &node);
    explicit ISoundMixer(ISound *owner) : m_owner(owner) {}

    // Runs every control on the cue's volume and pitch offset, then clamps.
    void apply(const ISoundCue &cue, float &volume, float &pitch) const;

    // Whether a control reads the variable of that name.
    bool reads(const std::wstring &variable) const;
    void addPrefabName(const std::wstring &prefab) { m_prefabNames.insert(prefab); }
    bool hasPrefab(const std::wstring &prefab) const { return m_prefabNames.count(prefab) != 0; }
    const std::set<std::wstring> &getPrefabNames() const { return m_prefabNames; }

    std::vector<SoundMixerVariable> &controls() { return m_controls; }
    const std::vector<SoundMixerVariable> &getControls() const { return m_controls; }

    float minVolume = std::numeric_limits<float>::lowest();
    float maxVolume = std::numeric_limits<float>::max();
    float minPitch = -1.0f;
    float maxPitch = 1.0f;

private:
    // The control's input for the cue; false when no variable has its name.
    bool inputOf(const SoundMixerVariable &control, const ISoundCue &cue, float &input) const;

    std::vector<SoundMixerVariable> m_controls;
    std::set<std::wstring> m_prefabNames;
    ISound *m_owner;
};

} // namespace Vel3DNew
