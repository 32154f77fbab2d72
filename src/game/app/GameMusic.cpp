// The music fades: each frame the crossfade variables follow their fades.
#include "game/app/SolitaireGame2.h"

#include "engine/sound/SoundVariable.h"

namespace Solitaire {

void SolitaireGame2::updateMusic(float &realDt)
{
    // A finished music file starts the next one when the screens' music
    // player plays files.
    if (music.crossfade) {
        for (int i = GameMusic::INGAME; i <= GameMusic::STANDARD; ++i) {
            music.fades[i].update(realDt);
            music.variables[i]->setValue(music.fades[i].value);
        }
    }
    music.fades[GameMusic::STORY].update(realDt);
    if (music.variables[GameMusic::STORY])
        music.variables[GameMusic::STORY]->setValue(music.fades[GameMusic::STORY].value);
}

} // namespace Solitaire
