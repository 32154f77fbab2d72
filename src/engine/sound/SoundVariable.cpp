/*
 * Runs a global variable's value on a key-frame timeline. Loading and setValue both go through
 * fadeTo, which rebuilds the keys from the current value; advance then moves the position. A jump
 * tells the owner from fadeTo, while advance tells nobody and reports through its result.
 */
#include "engine/sound/SoundVariable.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

namespace Vel3DNew {

IGlobalSoundVariable::IGlobalSoundVariable(ISound *owner) : Vel3D::NamedObject(L"GlobalVar"), m_owner(owner)
{
    // advance does nothing on a timeline that is not running.
    m_timeline.running = true;
    m_timeline.speed = 1.0f;
}

void IGlobalSoundVariable::save(Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::save(node);
}

void IGlobalSoundVariable::load(const Vel3D::XMLNode &node)
{
    // The name has to be read first: fadeTo passes it to the owner when the value changes.
    Vel3D::NamedObject::load(node);
    Vel3D::checkNames(node, {L"NAME", L"VAR_VALUE"}, {});
    float value = 0.0f;
    if (Vel3D::readFloat(node, L"VAR_VALUE", value))
        fadeTo(value, 0.0f, 0.0f);
}

bool IGlobalSoundVariable::onValueChanged(float)
{
    return true;
}

bool IGlobalSoundVariable::fadeTo(const float &target, const float &rate, const float &delay)
{
    // Taken before the keys are cleared, as each new timeline starts from this value.
    const float old = getValue();
    // Copies: the arguments may be this variable's own value.
    const float to = target, speed = rate, wait = delay;
    m_timeline.keys.clear();
    if (speed == 0.0f && wait == 0.0f) {
        m_timeline.addKey(old, 0.0f, true);
        m_timeline.addKey(to, 1.0f, true);
        m_timeline.setPosition(1.0f);
    } else {
        m_timeline.addKey(old, 0.0f, true);
        if (wait != 0.0f)
            m_timeline.addKey(old, wait, true);
        // Rate 0.5 with delay 3 holds for 3 seconds and then moves for 1 / 0.5 = 2 seconds. Rate 0
        // makes the move instant after the delay and must not reach the division.
        m_timeline.addKey(to, speed != 0.0f ? 1.0f / speed : 0.0f, true);
        m_timeline.setPosition(0.0f);
    }
    const float now = getValue();
    // NaN differs from everything, itself included.
    if (now != old && m_owner)
        m_owner->onVariableChanged(getName());
    return onValueChanged(now);
}

std::int32_t IGlobalSoundVariable::setValue(const float &value)
{
    return fadeTo(value, 0.0f, 0.0f) ? 0 : kFail;
}

bool IGlobalSoundVariable::advance(float step)
{
    if (!m_timeline.running)
        return false;
    return m_timeline.advance(m_timeline.speed * step) != 0;
}

} // namespace Vel3DNew
