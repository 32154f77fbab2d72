// Sound variables: the named numbers the mixers read.
//
// A global sound variable (GLOBAL_VARIABLE of the sound definition) holds
// one value for the whole program on a key-frame timeline: setValue jumps,
// fadeTo holds the value for a delay and then moves it linearly to a target
// at a rate (per second: 0.5 takes two seconds). The sound system advances
// every timeline by the real-time step of each update, so fades go on while
// the game clock stands. Whenever the value changes, the sound system
// re-applies the mixers that read the variable to every live cue that uses
// them; a jump is re-applied once more in the next update.
//
// A cue sound variable holds its value per cue (ISoundCue::setVariable);
// the sound system keeps a registry of them that the shipped data leaves
// empty.
//
// Variables are counted named objects kept by the sound system's
// registries; the owner pointer is plain (the system outlives them).
#pragma once

#include "engine/core/math/MultiInterpolation.h"
#include "engine/core/object/NamedObject.h"

#include <cstdint>

namespace Vel3DNew {

class ISound;
class ISoundCue;

class IGlobalSoundVariable : public Vel3D::NamedObject {
public:
    // Returned by setValue when onValueChanged refuses the value.
    static constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

    // Named "GlobalVar", value 0; owner may be null (then no mixer hears it).
    explicit IGlobalSoundVariable(ISound *owner);

    // Writes NAME.
    void save(Vel3D::XMLNode &node) override;
    // NAME, and VAR_VALUE (set at once) when present.
    void load(const Vel3D::XMLNode &node) override;
    // Told every new value; true when it is taken.
    virtual bool onValueChanged(float value);

    // Holds the value for `delay` seconds, then moves to `target` over
    // 1 / rate seconds (at once for rate 0); with rate and delay both 0 the
    // value is the target at once. The mixers hear an immediate change at
    // once. The result is onValueChanged's.
    bool fadeTo(const float &target, const float &rate, const float &delay);
    // fadeTo(value, 0, 0): 0, or kFail when the value was refused.
    std::int32_t setValue(const float &value);
    float getValue() const { return m_timeline.segment.value; }

    // Advances the fade by `step` seconds (times the timeline's speed); true
    // when the value was evaluated anew (every step of a fade, and the first
    // one after a jump).
    bool advance(float step);

    const Vel3D::MultiInterpolation<float, float> &getTimeline() const { return m_timeline; }
    ISound *getOwner() const { return m_owner; }

private:
    Vel3D::MultiInterpolation<float, float> m_timeline;
    ISound *m_owner;
};

class ICueSoundVariable : public Vel3D::NamedObject {
public:
    ICueSoundVariable() = default;
    explicit ICueSoundVariable(const std::wstring &name) : Vel3D::NamedObject(name) {}

    // The value a cue handed over (ISoundCue::setVariable).
    virtual void setValue(ISoundCue &cue, const float &value) = 0;
    // The value for a cue, read by the mixers.
    virtual float getValue(const ISoundCue &cue) const = 0;
};

} // namespace Vel3DNew
