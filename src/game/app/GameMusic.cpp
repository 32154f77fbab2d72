// The music fades: each frame the crossfade variables follow their fades.
#include "game/app/SolitaireGame2.h"

#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"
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

void SolitaireGame2::playMusic(bool restart)
{
    // The screens' crossfade: the track of the open screen's kind swells
    // over a second and the others die away (restart: that track begins
    // again). Music files played one after another join with the player
    // of the settings object.
    if (!music.crossfade)
        return;
    const float standard = music.enabled ? 100.0f : 0.0f;
    music.fades[GameMusic::STANDARD].set(music.fades[GameMusic::STANDARD].value, standard, 0.0);
    music.fades[GameMusic::STANDARD].running = true;
    Vel3DNew::OALWavebank *bank = engine->getSound() ? engine->getSound()->getWavebank(L"Soundbank_Music") : nullptr;
    if (restart && bank && music.kind >= 0 && music.kind <= 2) {
        static constexpr const wchar_t *kCues[] = {L"MENU", L"AUSWAHL", L"INGAME"};
        Vel3DNew::ISoundCue **cue[] = {&music.menuCue, &music.selectionCue, &music.ingameCue};
        if (*cue[music.kind]) {
            (*cue[music.kind])->stop();
            (*cue[music.kind])->release();
        }
        *cue[music.kind] = bank->createCue(kCues[music.kind], true);
    }
    const std::pair<int, int> kinds[] = {{GameMusic::INGAME, 2}, {GameMusic::SELECTION, 1}, {GameMusic::MENU, 0}};
    for (const auto &[fade, kind] : kinds) {
        music.fades[fade].set(music.fades[fade].value, music.kind == kind ? 100.0f : 0.0f, 0.0);
        music.fades[fade].running = true;
    }
}

} // namespace Solitaire
