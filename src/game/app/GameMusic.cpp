// The screens' music. With the crossfade variables, three tracks play all
// the time and their fades let only the open screen's kind be heard. Else
// one thing plays at a time: the "musik\*.mp3" files one after another,
// each call moving on to the next, or without files the bank's track of
// the kind. Each frame the fades follow and a finished file gives way to
// the next.
#include "game/app/SolitaireGame2.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/File.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/SoundVariable.h"
#include "game/presentation/VelGlobals.h"

#include <memory>
#include <vector>

namespace Solitaire {

namespace {

constexpr const wchar_t *kKindCues[] = {L"MENU", L"AUSWAHL", L"INGAME"};

Vel3DNew::OALWavebank *musicBank(Vel3D::Vel3DEngine &engine)
{
    return engine.getSound() ? engine.getSound()->getWavebank(L"Soundbank_Music") : nullptr;
}

} // namespace

void SolitaireGame2::closeMusicPlayer()
{
    if (!settings)
        return;
    MediaPlayer *&player = settings->getMusicPlayer();
    if (!player)
        return;
    player->stop();
    player->close();
    delete player;
    player = nullptr;
}

bool SolitaireGame2::playNextMusicFile()
{
    std::vector<std::wstring> files;
    Vel3D::findFiles(L"musik\\*.mp3", files, Vel3D::ArchiveManager::getInstance().getOrder(L"DEFAULT"));
    if (files.empty() || !settings)
        return false;
    // A file that cannot be opened is passed over, at most once round the
    // list; the position stays where the next call goes on.
    for (std::size_t tried = 0; tried < files.size(); ++tried) {
        const std::wstring &file = files[music.playlistIndex % files.size()];
        ++music.playlistIndex;
        auto player = std::make_unique<MediaPlayer>();
        if (player->open(file) != MediaPlayer::S_OK) {
            Vel3D::VelLogger_buff::getInstance().log(0, Vel3D::VelLogger_buff::Warning,
                                                     L"music: cannot play " + file + L"; the next file is tried");
            continue;
        }
        // The player's first block already has the player's music volume.
        settings->getMusicPlayer() = player.release();
        settings->applyVolumes();
        settings->getMusicPlayer()->run();
        return true;
    }
    return false;
}

void SolitaireGame2::updateMusic(float &realDt)
{
    // A finished music file starts the next one.
    if (settings && settings->getMusicPlayer() && settings->getMusicPlayer()->isFinished())
        playMusic(true);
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
    if (!music.crossfade) {
        // One thing at a time: the next music file, else the bank's track
        // of the kind (the menus' for any kind but selection and game).
        if (music.musicCue) {
            music.musicCue->stop();
            music.musicCue->release();
            music.musicCue = nullptr;
        }
        closeMusicPlayer();
        if (!music.enabled || playNextMusicFile())
            return;
        if (Vel3DNew::OALWavebank *bank = musicBank(*engine))
            music.musicCue = bank->createCue(kKindCues[music.kind == 1 || music.kind == 2 ? music.kind : 0], true);
        return;
    }
    // The screens' crossfade: the track of the open screen's kind swells
    // over a second and the others die away (restart: that track begins
    // again).
    const float standard = music.enabled ? 100.0f : 0.0f;
    music.fades[GameMusic::STANDARD].set(music.fades[GameMusic::STANDARD].value, standard, 0.0);
    music.fades[GameMusic::STANDARD].running = true;
    Vel3DNew::OALWavebank *bank = musicBank(*engine);
    if (restart && bank && music.kind >= 0 && music.kind <= 2) {
        Vel3DNew::ISoundCue **cue[] = {&music.menuCue, &music.selectionCue, &music.ingameCue};
        if (*cue[music.kind]) {
            (*cue[music.kind])->stop();
            (*cue[music.kind])->release();
        }
        *cue[music.kind] = bank->createCue(kKindCues[music.kind], true);
    }
    const std::pair<int, int> kinds[] = {{GameMusic::INGAME, 2}, {GameMusic::SELECTION, 1}, {GameMusic::MENU, 0}};
    for (const auto &[fade, kind] : kinds) {
        music.fades[fade].set(music.fades[fade].value, music.kind == kind ? 100.0f : 0.0f, 0.0);
        music.fades[fade].running = true;
    }
}

} // namespace Solitaire
