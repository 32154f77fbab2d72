/*
 * Starts a named cue of the default wavebank and either hands its reference to the caller or
 * releases it straight away.
 */
#include "game/progress/story/PlayNamedSound.h"

#include "engine/sound/OALSound.h"

namespace Solitaire {

Vel3DNew::ISoundCue *playNamedSound(const std::wstring &name, bool letGo)
{
    Vel3DNew::OALWavebank *bank = Vel3DNew::OALSound::getInstance().getDefaultWavebank();
    if (!bank)
        return nullptr;
    Vel3DNew::ISoundCue *cue = bank->createCue(name, true);
    if (cue && letGo)
        cue->release();
    return cue;
}

} // namespace Solitaire
