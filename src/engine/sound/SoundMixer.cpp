/*
 * Computes a cue's volume and pitch offset from named variables. For each control, apply finds an
 * input, sends it through the control's curve and folds the output into one of the two running
 * values; the limits are applied once at the end. The loading half fills the controls and limits
 * from XML and warns about keywords it had to replace.
 */
#include "engine/sound/SoundMixer.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"

#include <algorithm>

namespace Vel3DNew {

namespace {

// A keyword of the enumeration, else a data warning saying what it was read
// as.
template <class T>
void readKeyword(const Vel3D::XMLNode &node, const wchar_t *key, const Vel3D::EnumNameTable &names,
                 T (*parse)(const std::wstring &), T &out)
{
    // Without the key, out keeps the value it had, so the member defaults stand.
    std::wstring text;
    if (!Vel3D::readText(node, key, text))
        return;
    out = parse(text);
    if (!isUnderstood(names, text))
        Vel3D::warnAt(node, std::wstring(key) + L" \"" + text + L"\" is not understood; read as " +
                                names.nameOf(out));
}

} // namespace

void SoundMixerVariable::load(const Vel3D::XMLNode &node)
{
    // The list also allows names not read in this function, because the same node is handed to
    // curve.load.
    Vel3D::checkNames(node,
                      {L"NAME", L"VARIABLE", L"CONTROLS", L"OPERATION", L"LOOP", L"CALC_LENGTH_BY_POSITION"},
                      {L"CONTROLPOINT"});
    curve.load(node);
    Vel3D::readText(node, L"VARIABLE", variable);
    readKeyword(node, L"CONTROLS", MixerControlNames(), parseControls, control);
    readKeyword(node, L"OPERATION", MixerOperationNames(), parseOperation, operation);
}

void SoundMixerVariable::combine(float input, float &volume, float &pitch) const
{
    float output = 0.0f;
    if (!curve.evaluate(input, output))
        return;
    // Volume and pitch share the switch through this reference. Only DEFAULT depends on the
    // target: output 0.5 turns volume 0.8 into 0.4, but pitch offset 0.1 into 0.6.
    float &target = control == PITCH ? pitch : volume;
    switch (operation) {
    case DEFAULT:
        target = control == PITCH ? target + output : target * output;
        break;
    case ADD:
        target += output;
        break;
    case MULTIPLY:
        target *= output;
        break;
    case MINIMIZE:
        target = output < target ? output : target;
        break;
    case MAXIMIZE:
        target = output > target ? output : target;
        break;
    case SET:
        target = output;
        break;
    }
}

ISoundMixer::ISoundMixer(ISound *owner, const Vel3D::XMLNode &node) : Vel3D::NamedObject(node), m_owner(owner)
{
    Vel3D::checkNames(node, {L"NAME", L"MIN_VOLUME", L"MAX_VOLUME", L"MIN_PITCH", L"MAX_PITCH"}, {L"VARIABLES"});
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"VARIABLES") {
            // Controls keep file order, and the order counts: from volume 1, adding 1 and then
            // multiplying by 0.5 gives 1, the other way round 1.5.
            m_controls.emplace_back();
            m_controls.back().load(*child);
        }
    Vel3D::readFloat(node, L"MIN_VOLUME", minVolume);
    Vel3D::readFloat(node, L"MAX_VOLUME", maxVolume);
    Vel3D::readFloat(node, L"MIN_PITCH", minPitch);
    Vel3D::readFloat(node, L"MAX_PITCH", maxPitch);
}

bool ISoundMixer::inputOf(const SoundMixerVariable &control, const ISoundCue &cue, float &input) const
{
    // Without an owner neither registry can be asked, and only the cue's own values are left. On
    // false, input is not written.
    if (m_owner)
        if (const IGlobalSoundVariable *global = m_owner->getGlobalVariables().get(control.variable)) {
            input = global->getValue();
            return true;
        }
    const std::map<std::wstring, float> &own = cue.getVariables();
    if (auto it = own.find(control.variable); it != own.end()) {
        input = it->second;
        return true;
    }
    if (m_owner)
        if (const ICueSoundVariable *perCue = m_owner->getCueVariables().get(control.variable)) {
            input = perCue->getValue(cue);
            return true;
        }
    return false;
}

void ISoundMixer::apply(const ISoundCue &cue, float &volume, float &pitch) const
{
    for (const SoundMixerVariable &control : m_controls) {
        float input = 0.0f;
        if (inputOf(control, cue, input))
            control.combine(input, volume, pitch);
    }
    // Values may leave the limits between controls; only the result is clamped. The maximum is
    // applied last, so with a minimum of 0.8 and a maximum of 0.5 the volume is 0.5.
    volume = std::min(std::max(volume, minVolume), maxVolume);
    pitch = std::min(std::max(pitch, minPitch), maxPitch);
}

bool ISoundMixer::reads(const std::wstring &variable) const
{
    // Matches the name alone, whether the value would come from a global variable or from the cue.
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](const SoundMixerVariable &c) { return c.variable == variable; });
}

} // namespace Vel3DNew
