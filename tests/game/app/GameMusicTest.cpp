// The music without the crossfade variables: one thing at a time, the
// music files of "musik\" one after another, else the bank's track of the
// open screen's kind; the story pauses and resumes what plays.
#include "game/app/ScreenFixture.h"

#include "engine/sound/MediaPlayer.h"
#include "engine/sound/SoundCue.h"
#include "game/presentation/VelGlobals.h"
#include "game/progress/story/StoryManager.h"
#include "platform/window/Window.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

class SingleMusic : public gametest::ScreenGame {
protected:
    // A bank with the three kinds' tracks and no crossfade variables.
    void SetUp() override
    {
        ScreenGame::SetUp();
        std::filesystem::create_directories(dir.path() / "data/Sounds");
        std::string file = "<SOUNDS><WAVE_BANK NAME=\"Soundbank_Music\">";
        for (const auto &[cue, wave] : {std::pair{"MENU", "menu"}, {"AUSWAHL", "selection"}, {"INGAME", "ingame"}}) {
            copyTrack(wave, dir.path() / "data/Sounds" / (std::string("music_") + wave + ".mp3"));
            file.append("<STREAM_WAVE_ENTRY NAME=\"").append(wave).append("\" FILENAME=\"data\\Sounds\\music_")
                .append(wave).append(".mp3\"/><CUE_ENTRY NAME=\"").append(cue)
                .append("\" LOOP=\"-1\"><WAVES_TO_PLAY><WAVE WAVE=\"").append(wave)
                .append("\" WAVEBANK=\"Soundbank_Music\"/></WAVES_TO_PLAY></CUE_ENTRY>");
        }
        dir.write("data/Sounds/sounds.snd", file + "</WAVE_BANK></SOUNDS>\n");
        settings = new Solitaire::VelGlobals();
        engine->setUserGlobals(settings);
    }
    static void copyTrack(const char *wave, const std::filesystem::path &to)
    {
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(testsupport::sourceDir() / "gamedata/data/Sounds" /
                                       (std::string("music_") + wave + ".mp3"),
                                   to);
    }
    // Three music files (the second damaged when asked).
    void musicFiles(bool damagedSecond)
    {
        copyTrack("menu", dir.path() / "musik/musik_1.mp3");
        if (damagedSecond)
            dir.write("musik/musik_2.mp3", "ID3 not a frame of sound");
        else
            copyTrack("selection", dir.path() / "musik/musik_2.mp3");
        copyTrack("ingame", dir.path() / "musik/musik_3.mp3");
    }
    Solitaire::MediaPlayer *player() const { return settings->getMusicPlayer(); }
    // The file the music player plays, by its name's end.
    std::string playing() const
    {
        if (!player() || player()->getState() != Solitaire::MediaPlayer::RUNNING)
            return "-";
        const std::wstring &name = player()->getName();
        return std::filesystem::path(name).filename().string();
    }

    Solitaire::VelGlobals *settings = nullptr;
};

// The files play in turn, every call moving on and coming round after the
// last; the story's pause holds the file where it is and its resume plays
// it on.
TEST_F(SingleMusic, TheMusicFilesPlayInTurn)
{
    if (!engine->getSound())
        GTEST_SKIP() << "no sound output";
    musicFiles(false);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    ASSERT_FALSE(game->getMusic().crossfade);
    std::vector<std::string> order{playing()};
    for (int i = 0; i < 3; ++i) {
        game->playMusic(i % 2 == 0);
        order.push_back(playing());
    }
    EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 3).size(), 3u) << "three files in turn";
    EXPECT_EQ(order[3], order[0]) << "then the first again";
    EXPECT_EQ(game->getMusic().musicCue, nullptr) << "the bank's track only without files";

    Solitaire::MediaPlayer *same = player();
    Solitaire::StoryManager::getInstance().standardMusicPaused.emit();
    EXPECT_EQ(player(), same);
    EXPECT_EQ(same->getState(), Solitaire::MediaPlayer::PAUSED);
    Solitaire::StoryManager::getInstance().standardMusicResumed.emit();
    EXPECT_EQ(player(), same) << "the same file plays on";
    EXPECT_EQ(same->getState(), Solitaire::MediaPlayer::RUNNING);

    game->stopMusic();
    EXPECT_EQ(player(), nullptr);
}

// The window loses the focus or is minimised: the music file pauses and
// plays on when the window is active again. One the story holds paused
// waits for the story.
TEST_F(SingleMusic, AMusicFilePausesWhileTheWindowIsInactive)
{
    if (!engine->getSound())
        GTEST_SKIP() << "no sound output";
    musicFiles(false);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    ASSERT_TRUE(engine->startLoop());
    Solitaire::MediaPlayer *const file = player();
    ASSERT_NE(file, nullptr);
    Solitaire::StoryManager &story = Solitaire::StoryManager::getInstance();
    using State = Solitaire::MediaPlayer::State;
    enum Event { FOCUS_LOST, FOCUS_BACK, MINIMISED, RESTORED, STORY_PAUSE, STORY_RESUME };
    struct Step {
        const char *what;
        Event event;
        State expected;
    };
    const Step steps[] = {
        {"focus lost", FOCUS_LOST, State::PAUSED},
        {"focus back", FOCUS_BACK, State::RUNNING},
        {"minimised", MINIMISED, State::PAUSED},
        {"restored", RESTORED, State::RUNNING},
        {"the story pauses it", STORY_PAUSE, State::PAUSED},
        {"focus lost under the story", FOCUS_LOST, State::PAUSED},
        {"focus back under the story", FOCUS_BACK, State::PAUSED},
        {"the story ends", STORY_RESUME, State::RUNNING},
    };
    for (const Step &step : steps) {
        switch (step.event) {
        case FOCUS_LOST:
        case FOCUS_BACK:
            ASSERT_TRUE(platform::pushWindowFocus(engine->getWindow().getHandle(), step.event == FOCUS_BACK));
            passes(4);
            EXPECT_EQ(game->isAppActive(), step.event == FOCUS_BACK) << step.what;
            break;
        case MINIMISED:
        case RESTORED:
            ASSERT_TRUE(platform::pushWindowMinimised(engine->getWindow().getHandle(), step.event == MINIMISED));
            passes(4);
            EXPECT_EQ(game->isAppActive(), step.event == RESTORED) << step.what;
            break;
        case STORY_PAUSE: story.standardMusicPaused.emit(); break;
        case STORY_RESUME: story.standardMusicResumed.emit(); break;
        }
        ASSERT_EQ(player(), file) << step.what << ": the same file plays on";
        EXPECT_EQ(file->getState(), step.expected) << step.what;
    }
}

// A file that cannot be played is passed over; a new player is as loud as
// the music volume says from its first block.
TEST_F(SingleMusic, ADamagedFileIsPassedOverAndTheVolumeHoldsAtOnce)
{
    if (!engine->getSound())
        GTEST_SKIP() << "no sound output";
    musicFiles(true);
    settings->setMusicVolume(0.0f);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    std::vector<std::string> order{playing()};
    for (int i = 0; i < 3; ++i) {
        game->playMusic(true);
        order.push_back(playing());
        EXPECT_EQ(player()->getVolume(), Solitaire::MediaPlayer::kSilence) << "music volume 0";
    }
    for (const std::string &file : order)
        EXPECT_NE(file, "musik_2.mp3");
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 2u) << "the two good files take turns";
}

// Without music files each change of kind plays the bank's track of the new
// kind from its start; with the standard music off nothing plays.
TEST_F(SingleMusic, WithoutFilesTheBanksTrackOfTheKindPlays)
{
    game = std::make_unique<Solitaire::SolitaireGame2>();
    if (!engine->getSound() || !engine->getSound()->getWavebank(L"Soundbank_Music"))
        GTEST_SKIP() << "no sound output";
    const Solitaire::GameMusic &music = game->getMusic();
    ASSERT_NE(music.musicCue, nullptr);
    EXPECT_EQ(music.musicCue->getName(), L"MENU");
    EXPECT_EQ(player(), nullptr);
    menus().load(gametest::parse(LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
        <GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/><GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
        </GUIMENUS></GUIMENUFILE>)"));
    for (const auto &[menu, cue] : {std::pair{L"LEVELAUSWAHLMENU", L"AUSWAHL"}, {L"INGAMEMENU", L"INGAME"},
                                    {L"HAUPTMENU", L"MENU"}}) {
        open(menu);
        ASSERT_NE(music.musicCue, nullptr) << cue;
        EXPECT_EQ(music.musicCue->getName(), cue);
        EXPECT_TRUE(music.musicCue->isPlaying());
    }

    Solitaire::StoryManager::getInstance().standardMusicPaused.emit();
    ASSERT_NE(music.musicCue, nullptr);
    EXPECT_FALSE(music.musicCue->isPlaying()) << "paused";
    Solitaire::StoryManager::getInstance().standardMusicResumed.emit();
    EXPECT_TRUE(music.musicCue->isPlaying());
}

} // namespace
