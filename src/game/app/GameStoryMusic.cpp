// The story's music: its own cue heard through the story fade, and the
// standard music paused while a scene wants it quiet.
#include "game/app/SolitaireGame2.h"

#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/SoundCue.h"
#include "game/presentation/VelGlobals.h"

namespace Solitaire {

namespace {

// Takes the pointer by reference so the caller's field is null afterwards; a second call on the
// same field then does nothing.
void stopAndRelease(Vel3DNew::ISoundCue *&cue)
{
    if (!cue)
        return;
    cue->stop();
    cue->release();
    cue = nullptr;
}

// Starts from the present value, so a fade turned round midway does not jump: one at 40 sent to 0
// runs from 40.
void fadeTo(Vel3D::Interpolation<float, double> &fade, float target)
{
    fade.set(fade.value, target, 0.0);
    fade.running = true;
}

} // namespace

void SolitaireGame2::stopMusic()
{
    // With crossfade on, only the fade is started; the cue and the player stay open.
    if (music.crossfade) {
        fadeTo(music.fades[GameMusic::STANDARD], 0.0f);
        return;
    }
    stopAndRelease(music.musicCue);
    closeMusicPlayer();
}

void SolitaireGame2::onStoryMusicRequested(const std::wstring &cue)
{
    stopAndRelease(music.storyCue);
    if (Vel3DNew::OALWavebank *bank = engine->getSound() ? engine->getSound()->getWavebank(L"Soundbank_Music") : nullptr)
        music.storyCue = bank->createCue(cue, true);
    // Runs even when no sound or bank was found and storyCue stayed null.
    fadeTo(music.fades[GameMusic::STORY], 100.0f);
}

void SolitaireGame2::onStoryMusicStopped()
{
    // The cue ends at once, not with the fade; a request coming before the fade ends climbs from
    // the value reached.
    stopAndRelease(music.storyCue);
    fadeTo(music.fades[GameMusic::STORY], 0.0f);
}

void SolitaireGame2::onStoryPauseMusic()
{
    music.enabled = false;
    MediaPlayer *player = settings ? settings->getMusicPlayer() : nullptr;
    if (!music.crossfade && music.musicCue)
        music.musicCue->setPaused(true, true);
    else if (!music.crossfade && player)
        player->pause();
    else
        stopMusic();
}

void SolitaireGame2::onStoryResumeMusic()
{
    music.enabled = true;
    MediaPlayer *player = settings ? settings->getMusicPlayer() : nullptr;
    // Same tests in the same order as in onStoryPauseMusic, so whichever source was paused there
    // is the one resumed.
    if (!music.crossfade && music.musicCue)
        music.musicCue->setPaused(false, true);
    else if (!music.crossfade && player)
        player->run();
    else
        playMusic(true);
}

} // namespace Solitaire
