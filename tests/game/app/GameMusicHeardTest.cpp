// The screens' music as the player hears it: the game on the sound
// system's loopback output, every rendered block kept. With the shipped
// sounds the change from the menus into a game cross-fades the two tracks
// within a second and a story's pause lets the music fall silent and come
// back from the track's start; with music files a paused file goes on from
// where it stopped.
#include "game/app/ScreenFixture.h"

#include "engine/sound/MediaPlayer.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"
#include "engine/gui/widgets/GUISlider.h"
#include "game/presentation/VelGlobals.h"
#include "game/progress/story/PlayNamedSound.h"
#include "game/progress/story/StoryManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace gamemusicheardtest {

namespace {

constexpr const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
    <GUIMENU NAME="LEVELAUSWAHLMENU" MENU_ID="1"/><GUIMENU NAME="INGAMEMENU" MENU_ID="1"/>
    <GUIMENU NAME="PROFILMENU" MENU_ID="1"/></GUIMENUS></GUIMENUFILE>)";

// Interleaved stereo frames of one rendered block.
struct Block {
    std::vector<float> frames;
    float peak() const
    {
        float p = 0.0f;
        for (float f : frames)
            p = std::max(p, std::fabs(f));
        return p;
    }
};

class HeardMusic : public gametest::ScreenGame {
protected:
    void prepareDisplay() override
    {
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        sound.useLoopbackOutput(true);
        sound.setCaptureHook([this](const float *frames, std::size_t count) {
            blocks.push_back(Block{std::vector<float>(frames, frames + 2 * count)});
        });
    }
    void SetUp() override
    {
        ScreenGame::SetUp();
        settings = new Solitaire::VelGlobals();
        engine->setUserGlobals(settings);
    }
    bool heard() const { return engine->getSound() && engine->getSound()->isLoopback(); }

    // The shipped sounds: the bank, its mixers and variables, the tracks.
    void shippedSounds()
    {
        const std::filesystem::path from = testsupport::sourceDir() / "gamedata/data/Sounds";
        std::filesystem::create_directories(dir.path() / "data/Sounds");
        for (const auto &entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), dir.path() / "data/Sounds" / entry.path().filename());
    }

    // One frame of 50 ms: the clock, the sound output's block, the game.
    const Block &frame()
    {
        clock.advance(50);
        engine->getTimer().update();
        engine->getSound()->update();
        game->update();
        return blocks.back();
    }

    Solitaire::VelGlobals *settings = nullptr;
    std::vector<Block> blocks;
};

TEST_F(HeardMusic, FromTheMenusIntoAGameTheTracksCrossFadeWithinASecond)
{
    shippedSounds();
    game = std::make_unique<Solitaire::SolitaireGame2>();
    if (!heard())
        GTEST_SKIP() << "no loopback output";
    const Solitaire::GameMusic &music = game->getMusic();
    ASSERT_TRUE(music.crossfade);
    ASSERT_TRUE(music.menuCue && music.ingameCue && music.selectionCue);
    menus().load(gametest::parse(kMenus));
    open(L"HAUPTMENU");
    for (int i = 0; i < 30; ++i)
        frame();
    const float full = music.menuCue->getGain();
    ASSERT_GT(full, 0.0f);
    EXPECT_EQ(music.ingameCue->getGain(), 0.0f);
    EXPECT_GT(frame().peak(), 0.02f) << "the menu's track heard";

    // Into a game: the game's track begins anew (a game asks for that) and
    // swells block by block while the menu's, the same cue, dies away; both
    // are heard all the while.
    const Vel3DNew::ISoundCue *menuCue = music.menuCue, *selectionCue = music.selectionCue;
    open(L"INGAMEMENU");
    EXPECT_EQ(music.menuCue, menuCue) << "the menu's track plays on";
    EXPECT_EQ(music.selectionCue, selectionCue);
    Vel3DNew::ISoundCue *ingameCue = music.ingameCue;
    float lastMenu = full, lastIngame = 0.0f;
    for (int i = 0; i < 19; ++i) {
        const Block &block = frame();
        EXPECT_GT(block.peak(), 0.0f) << "block " << i;
        EXPECT_LT(music.menuCue->getGain(), lastMenu) << "block " << i;
        EXPECT_GT(music.ingameCue->getGain(), lastIngame) << "block " << i;
        lastMenu = music.menuCue->getGain();
        lastIngame = music.ingameCue->getGain();
    }
    frame();
    EXPECT_EQ(music.menuCue->getGain(), 0.0f) << "within one second";
    EXPECT_FLOAT_EQ(music.ingameCue->getGain(), full);
    EXPECT_EQ(music.selectionCue->getGain(), 0.0f);
    EXPECT_GT(frame().peak(), 0.02f) << "the game's track heard";

    // Back to a menu that asks for no restart: the same three cues fade.
    open(L"PROFILMENU");
    EXPECT_EQ(music.menuCue, menuCue) << "no cue made anew without a restart";
    EXPECT_EQ(music.ingameCue, ingameCue);
    EXPECT_EQ(music.selectionCue, selectionCue);
    for (int i = 0; i < 21; ++i)
        frame();
    EXPECT_FLOAT_EQ(music.menuCue->getGain(), full);
    EXPECT_EQ(music.ingameCue->getGain(), 0.0f);
    open(L"INGAMEMENU");
    for (int i = 0; i < 21; ++i)
        frame();
    ingameCue = music.ingameCue;

    // A story scene pauses the music: it falls silent; resumed, the game's
    // track rises again, begun anew.
    Solitaire::StoryManager::getInstance().standardMusicPaused.emit();
    for (int i = 0; i < 21; ++i)
        frame();
    EXPECT_EQ(frame().peak(), 0.0f) << "silent while paused";
    Solitaire::StoryManager::getInstance().standardMusicResumed.emit();
    ASSERT_NE(music.ingameCue, nullptr);
    EXPECT_NE(music.ingameCue, ingameCue) << "the track starts again";
    for (int i = 0; i < 21; ++i)
        frame();
    EXPECT_FLOAT_EQ(music.ingameCue->getGain(), full);
    EXPECT_GT(frame().peak(), 0.02f) << "heard again";
}

// The frames of the blocks from the first sound on, as one stream.
std::vector<float> soundFrom(const std::vector<Block> &blocks)
{
    std::vector<float> out;
    for (const Block &b : blocks)
        out.insert(out.end(), b.frames.begin(), b.frames.end());
    const auto first = std::find_if(out.begin(), out.end(), [](float f) { return f != 0.0f; });
    out.erase(out.begin(), first - (first - out.begin()) % 2);
    return out;
}

// The mean squared difference of the first `frames` frames of `part` and
// those of `stream` from frame `at`.
double differenceAt(const std::vector<float> &stream, const std::vector<float> &part, std::size_t at,
                    std::size_t frames)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        const double d = stream[2 * at + i] - part[i];
        sum += d * d;
    }
    return sum / static_cast<double>(2 * frames);
}

TEST_F(HeardMusic, APausedMusicFileGoesOnFromWhereItStopped)
{
    // One music file and no crossfade variables: the file plays alone.
    std::filesystem::create_directories(dir.path() / "musik");
    std::filesystem::copy_file(testsupport::sourceDir() / "gamedata/data/Sounds/music_menu.mp3",
                               dir.path() / "musik/musik_1.mp3");
    game = std::make_unique<Solitaire::SolitaireGame2>();
    if (!heard())
        GTEST_SKIP() << "no loopback output";
    ASSERT_FALSE(game->getMusic().crossfade);
    ASSERT_NE(settings->getMusicPlayer(), nullptr);
    Solitaire::StoryManager &story = Solitaire::StoryManager::getInstance();

    // Heard for a second, paused half a second, then on for a second.
    blocks.clear();
    for (int i = 0; i < 20; ++i)
        frame();
    const std::vector<Block> before = blocks;
    story.standardMusicPaused.emit();
    blocks.clear();
    for (int i = 0; i < 10; ++i)
        frame();
    for (const Block &b : blocks)
        EXPECT_EQ(b.peak(), 0.0f) << "silent while paused";
    story.standardMusicResumed.emit();
    blocks.clear();
    for (int i = 0; i < 20; ++i)
        frame();
    const std::vector<Block> after = blocks;

    // The same file heard without a pause, from its start.
    game.reset();
    blocks.clear();
    game = std::make_unique<Solitaire::SolitaireGame2>();
    for (int i = 0; i < 40; ++i)
        frame();
    const std::vector<float> whole = soundFrom(blocks);
    const std::vector<float> first = soundFrom(before), then = soundFrom(after);
    ASSERT_GT(first.size(), 2u * 40000u);
    ASSERT_GT(then.size(), 2u * 8192u);
    ASSERT_GT(whole.size(), first.size() + 2u * 8192u);

    // Where the resumed sound fits the unpaused play best, near the frame
    // the pause came at.
    const std::size_t played = first.size() / 2, frames = 8192;
    std::size_t best = 0;
    double bestError = std::numeric_limits<double>::max();
    for (std::size_t at = played - 256; at <= played + 256; ++at)
        if (const double error = differenceAt(whole, then, at, frames); error < bestError) {
            best = at;
            bestError = error;
        }
    EXPECT_NEAR(static_cast<double>(best), static_cast<double>(played), 64.0)
        << "resumed at frame " << best << " of the unpaused play, paused after " << played;
    EXPECT_LT(bestError, 1e-5);
    EXPECT_GT(differenceAt(whole, then, 0, frames), 100.0 * bestError + 1e-4) << "not from the file's start";
}

// At music volume 0 a new music file is silent from its first block; the
// volume raised, it is heard.
// The options' two volume sliders set what the player hears of the music
// and of the sounds.
TEST_F(HeardMusic, TheVolumeSlidersSetWhatIsHeard)
{
    shippedSounds();
    startWith(nullptr, LR"(<TEXTE DEF_LANGUAGE="ENG"/>)", LR"(<GUI><WINDOW NAME="SCREEN">
 <WINDOW NAME="SoundSlider" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 100" VALUE="100"/></WINDOW>
 <WINDOW NAME="MusicSlider" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 100" VALUE="100"/></WINDOW>
</WINDOW></GUI>)",
              kMenus);
    if (!heard())
        GTEST_SKIP() << "no loopback output";
    game->setupGui();
    auto *soundSlider = dynamic_cast<Vel3D::GUISlider *>(window(L"SoundSlider"));
    auto *musicSlider = dynamic_cast<Vel3D::GUISlider *>(window(L"MusicSlider"));
    ASSERT_TRUE(soundSlider && musicSlider);
    open(L"HAUPTMENU");
    // The loudest of the blocks of a second, after half a second to settle.
    const auto loudest = [this] {
        for (int i = 0; i < 10; ++i)
            frame();
        float peak = 0.0f;
        for (int i = 0; i < 20; ++i)
            peak = std::max(peak, frame().peak());
        return peak;
    };
    const float fullMusic = loudest();
    EXPECT_GT(fullMusic, 0.02f) << "the menu's track heard";
    musicSlider->setValue(30.0f);
    const float softMusic = loudest();
    EXPECT_GT(softMusic, 0.0f);
    EXPECT_LT(softMusic, fullMusic * 0.8f);
    musicSlider->setValue(0.0f);
    EXPECT_EQ(loudest(), 0.0f) << "the music slider at 0";

    // A sound, with the music silent.
    const auto soundPeak = [&] {
        Solitaire::playNamedSound(L"ACHIVEMENT_UNLOCKED", true);
        float peak = 0.0f;
        for (int i = 0; i < 20; ++i)
            peak = std::max(peak, frame().peak());
        return peak;
    };
    const float fullSound = soundPeak();
    EXPECT_GT(fullSound, 0.02f) << "the sound heard";
    soundSlider->setValue(0.0f);
    EXPECT_EQ(soundPeak(), 0.0f) << "the sound slider at 0";
}

TEST_F(HeardMusic, AMusicFileAtVolumeZeroIsSilentFromItsFirstBlock)
{
    std::filesystem::create_directories(dir.path() / "musik");
    std::filesystem::copy_file(testsupport::sourceDir() / "gamedata/data/Sounds/music_menu.mp3",
                               dir.path() / "musik/musik_1.mp3");
    settings->setMusicVolume(0.0f);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    if (!heard())
        GTEST_SKIP() << "no loopback output";
    ASSERT_NE(settings->getMusicPlayer(), nullptr);
    blocks.clear();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(frame().peak(), 0.0f) << "block " << i;
    settings->setMusicVolume(100.0f);
    float peak = 0.0f;
    for (int i = 0; i < 10; ++i)
        peak = std::max(peak, frame().peak());
    EXPECT_GT(peak, 0.02f);
}

// Two short music files (a second of a shipped track each): each one heard
// to its end gives way to the next, and after the last the first comes
// again.
TEST_F(HeardMusic, AFinishedMusicFileGivesWayToTheNext)
{
    std::filesystem::create_directories(dir.path() / "musik");
    const std::string track = testsupport::readBytes(testsupport::sourceDir() / "gamedata/data/Sounds/music_menu.mp3");
    ASSERT_GT(track.size(), 24000u);
    for (const char *name : {"musik/musik_1.mp3", "musik/musik_2.mp3"})
        dir.write(name, track.substr(0, 12000));
    game = std::make_unique<Solitaire::SolitaireGame2>();
    if (!heard())
        GTEST_SKIP() << "no loopback output";
    const auto playing = [this] {
        const Solitaire::MediaPlayer *player = settings->getMusicPlayer();
        if (!player)
            return std::string("-");
        const std::wstring &name = player->getName();
        const std::size_t slash = name.find_last_of(L"\\/");
        return std::string(name.begin() + static_cast<std::ptrdiff_t>(slash == std::wstring::npos ? 0 : slash + 1),
                           name.end());
    };
    std::vector<std::string> order{playing()};
    int heardBlocks = 0;
    for (int i = 0; i < 120 && order.size() < 4; ++i) {
        heardBlocks += frame().peak() > 0.02f ? 1 : 0;
        if (playing() != order.back())
            order.push_back(playing());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"musik_1.mp3", "musik_2.mp3", "musik_1.mp3", "musik_2.mp3"}));
    EXPECT_GT(heardBlocks, 20) << "the files are heard";
}

} // namespace

} // namespace gamemusicheardtest
