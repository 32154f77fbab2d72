#include "engine/sound/SoundMixer.h"

#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/SoundLog.h"

#include <algorithm>

namespace Vel3DNew {

namespace {

void warnNotUnderstood(const std::wstring &mixer, const std::wstring &variable, const wchar_t *key,
                       const std::wstring &text, const std::wstring &readAs)
{
    logSoundWarning(L"Sound definition: MIXER \"" + mixer + L"\", control of \"" + variable + L"\": " + key + L" \"" +
                    text + L"\" is not understood; read as " + readAs);
}

} // namespace

void SoundMixerVariable::load(const Vel3D::XMLNode &node, const std::wstring &mixer)
{
    curve.load(node);
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"VARIABLE"))
        variable = a->getValue();
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"CONTROLS")) {
        control = parseControls(a->getValue());
        if (!isUnderstood(MixerControlNames(), a->getValue()))
            warnNotUnderstood(mixer, variable, L"CONTROLS", a->getValue(), MixerControlNames().nameOf(control));
    }
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"OPERATION")) {
        operation = parseOperation(a->getValue());
        if (!isUnderstood(MixerOperationNames(), a->getValue()))
            warnNotUnderstood(mixer, variable, L"OPERATION", a->getValue(), MixerOperationNames().nameOf(operation));
    }
}

void SoundMixerVariable::combine(float input, float &volume, float &pitch) const
{
    float output = 0.0f;
    if (!curve.evaluate(input, output))
        return;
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
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"VARIABLES") {
            m_controls.emplace_back();
            m_controls.back().load(*child, getName());
        }
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"MIN_VOLUME"))
        minVolume = a->getFloat();
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"MAX_VOLUME"))
        maxVolume = a->getFloat();
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"MIN_PITCH"))
        minPitch = a->getFloat();
    if (const Vel3D::XMLAttribute *a = node.getAttribute(L"MAX_PITCH"))
        maxPitch = a->getFloat();
}

bool ISoundMixer::inputOf(const SoundMixerVariable &control, const ISoundCue &cue, float &input) const
{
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
    volume = std::min(std::max(volume, minVolume), maxVolume);
    pitch = std::min(std::max(pitch, minPitch), maxPitch);
}

bool ISoundMixer::reads(const std::wstring &variable) const
{
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](const SoundMixerVariable &c) { return c.variable == variable; });
}

} // namespace Vel3DNew
