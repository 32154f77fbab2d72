// The music file player: its states and result codes, the volume scale,
// the files it opens and refuses, and what it plays on the loopback output.
#include "SoundFixture.h"

#include "engine/core/file/File.h"
#include "engine/sound/ALCalls.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/SilentPieces.h"

#include "GOBWriter.h"

#include <AL/al.h>

using namespace soundtest;
using Solitaire::MediaPlayer;

namespace {

// The result is a relative path, so it finds a fixture only while the working directory is the one
// that holds data\Sounds.
std::wstring fixture(const wchar_t *name)
{
    return std::wstring(L"data\\Sounds\\") + name;
}

// The player is a member of the fixture, so each test begins with a new, closed one, and it is
// destroyed only after TearDown has run.
class Player : public LoopbackTest {
protected:
    // Updates `seconds` long; the seconds of blocks that carried sound.
    double heard(double seconds)
    {
        int sounding = 0;
        // Adding 0.5 rounds to the nearest block count. Without it a quotient that comes out just
        // under a whole number would lose a block.
        for (int i = 0; i < static_cast<int>(seconds / kBlock + 0.5); ++i)
            sounding += update().silent() ? 0 : 1;
        // The result is a whole number of blocks, so a stretch with no sound gives exactly 0.0 and
        // can be compared with EXPECT_EQ.
        return sounding * kBlock;
    }
    float gainOf(const MediaPlayer &player)
    {
        // OpenAL gains are not negative, so a -1 that comes back means the query wrote nothing.
        float gain = -1.0f;
        Vel3DNew::al::getSourcef(player.getSource(), AL_GAIN, &gain);
        return gain;
    }

    MediaPlayer player;
};

} // namespace

TEST_F(Player, OperationsInAStateTheyDoNotTakeChangeNothing)
{
    // One call, the code it must return and the state it must leave. The label names the operation
    // and the state it is called in.
    struct Step {
        const char *what;
        std::int32_t (*call)(MediaPlayer &);
        std::int32_t result;
        int state;
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Step.
    const auto run = [](MediaPlayer &p) { return p.run(); };
    const auto pause = [](MediaPlayer &p) { return p.pause(); };
    const auto stop = [](MediaPlayer &p) { return p.stop(); };
    const auto volume = [](MediaPlayer &p) { return p.setVolume(-100); };
    const auto open = [](MediaPlayer &p) { return p.open(fixture(L"half.mp3")); };
    const auto close = [](MediaPlayer &p) { return p.close(); };
    // The rows run in order on one player, so each starts in the state the row before it left;
    // moving or removing one changes what the later rows test. The rows show the states as 0
    // closed, 1 stopped, 2 paused and 3 running.
    const Step steps[] = {
        {"run new", run, MediaPlayer::E_RUN_STATE, 0},
        {"pause new", pause, MediaPlayer::E_PAUSE_STATE, 0},
        {"stop new", stop, MediaPlayer::E_STOP_STATE, 0},
        {"volume new", volume, MediaPlayer::E_VOLUME_STATE, 0},
        {"open", open, 0, 1},
        {"stop stopped", stop, MediaPlayer::E_STOP_STATE, 1},
        {"pause stopped", pause, 0, 2},
        {"pause paused", pause, MediaPlayer::E_PAUSE_STATE, 2},
        {"run paused", run, 0, 3},
        {"run running", run, MediaPlayer::E_RUN_STATE, 3},
        {"volume running", volume, 0, 3},
        {"pause running", pause, 0, 2},
        {"stop paused", stop, 0, 1},
        {"run stopped", run, 0, 3},
        {"stop running", stop, 0, 1},
        {"close", close, 0, 0},
        {"close closed", close, 0, 0},
        {"run closed", run, MediaPlayer::E_RUN_STATE, 0},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(s.call(player), s.result) << s.what;
        EXPECT_EQ(player.getState(), s.state) << s.what;
        // No block is rendered between the steps, so even a running player has not reached its end
        // here.
        EXPECT_FALSE(player.isFinished()) << s.what;
    }
    EXPECT_EQ(player.getName(), L"");
}

// The volume is in hundredths of a decibel and the gain is 10^(volume / 2000): -2000 gives 10^-1 =
// 0.1 and -600 gives 10^-0.3 = 0.501187. The bottom of the scale is a special case: -9999 still
// gives about 1e-5, but -10000 gives exactly 0.
TEST_F(Player, TheVolumeIsHeldToTheDecibelScaleAndReachesTheOutput)
{
    ASSERT_EQ(player.open(fixture(L"stereo.mp3")), 0);
    EXPECT_EQ(player.getVolume(), 0) << "full by default";
    EXPECT_FLOAT_EQ(gainOf(player), 1.0f);
    struct Case {
        // The volume asked for and the one getVolume then reports: 500 is held to 0 and -20000 to
        // -10000.
        long volume, held;
        float gain;
    } cases[] = {{500, 0, 1.0f}, {-2000, -2000, 0.1f}, {-600, -600, 0.501187f}, {-20000, -10000, 0.0f},
                 {-10000, -10000, 0.0f}, {-9999, -9999, 1.00115e-5f}, {0, 0, 1.0f}};
    // The last case sets the volume back to 0, which the listening part below needs for its
    // reference level.
    for (const Case &c : cases) {
        EXPECT_EQ(player.setVolume(c.volume), 0);
        EXPECT_EQ(player.getVolume(), c.held) << c.volume;
        // The tolerance is relative to the expected gain, so for an expected 0 it is 0 and the
        // gain must match exactly.
        EXPECT_NEAR(gainOf(player), c.gain, c.gain * 1e-4f) << c.volume;
    }

    // Heard: a tenth of the level at -20 dB, nothing at -100 dB.
    player.run();
    heard(0.2);
    // The peak is kept as a number because the blocks rendered later have other levels.
    const float full = blocks.back().peak(0);
    player.setVolume(-2000);
    // This block carries the move from the old gain to the new one, so it is not measured; the
    // next one holds the new level.
    update();
    EXPECT_NEAR(update().peak(0) / full, 0.1f, 0.01f);
    player.setVolume(-10000);
    // Again one block for the ramp, since a block that fades to nothing is not yet silent.
    update();
    EXPECT_TRUE(update().silent());
}

TEST_F(Player, OpenFailsWithItsCodeAndLeavesThePlayerClosed)
{
    // 12 characters of folder, 288 of name and 4 of extension make the 304 checked below.
    const std::wstring tooLong = L"data\\Sounds\\" + std::wstring(288, L'x') + L".mp3";
    ASSERT_EQ(tooLong.size(), 304u);
    struct Case {
        std::wstring path;
        std::int32_t result;
    } cases[] = {
        {tooLong, MediaPlayer::E_PATH_TOO_LONG},
        {fixture(L"missing.mp3"), MediaPlayer::E_FILE_NOT_FOUND},
        {fixture(L"level.wav"), MediaPlayer::E_FAIL},
        {fixture(L"empty.mp3"), MediaPlayer::E_FAIL},
        {fixture(L"random.mp3"), MediaPlayer::E_FAIL},
        {fixture(L"tag_past_end.mp3"), MediaPlayer::E_FAIL},
        {fixture(L"wave.mp3"), MediaPlayer::E_FAIL},
    };
    for (const Case &c : cases) {
        // A failed open also closes what was open.
        ASSERT_EQ(player.open(fixture(L"half.mp3")), 0);
        EXPECT_EQ(player.open(c.path), c.result) << narrow(c.path);
        EXPECT_EQ(player.getState(), 0);
        EXPECT_EQ(player.getName(), L"");
        // OpenAL gives no source the name 0, so 0 stands for having none after the failed open.
        EXPECT_EQ(player.getSource(), 0u);
    }

    // Without an output device there is nothing to play on.
    Vel3DNew::OALSound::destroyInstance();
    // The missing output has to be simulated before init, which is the call that then fails.
    Vel3DNew::OALSound::getInstance().simulateMissingOutput(true, true);
    EXPECT_FALSE(Vel3DNew::OALSound::getInstance().init(Vel3DNew::SoundInitParams()));
    // The same file opened in the loop above, so the failure comes from the output and not from
    // the file.
    EXPECT_EQ(player.open(fixture(L"half.mp3")), MediaPlayer::E_FAIL);
    EXPECT_EQ(player.getState(), 0);
}

TEST_F(Player, OpensPathsAsTheyAreFromLooseFilesAndTheArchive)
{
    // '%' means nothing to the player.
    EXPECT_EQ(player.open(fixture(L"half%s%n%25.mp3")), 0);
    // The name is the path exactly as given; used as a format string, it would have had its %s, %n
    // and %25 replaced.
    EXPECT_EQ(player.getName(), fixture(L"half%s%n%25.mp3"));
    EXPECT_EQ(player.open((fixtureDir() / "data" / "Sounds" / "half.mp3").wstring()), 0) << "an absolute path";

    // What the game's search for "musik\*.mp3" finds in the archive.
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(gobpack::writeArchive(dir.path() / "quarn.gob",
                                      {{"musik\\track.mp3", testsupport::readBytes(fixtureDir() / "data" / "Sounds" /
                                                                                   "half.mp3")}},
                                      &error))
        << error;
    // registerBaseArchive takes no path, so the working directory must be the archive's folder
    // before it is called.
    std::filesystem::current_path(dir.path());
    Vel3D::registerBaseArchive();
    std::vector<std::wstring> found;
    // The temporary folder has no loose musik folder, so the one match has to come from the
    // archive.
    ASSERT_EQ(Vel3D::findFiles(L"musik\\*.mp3", found, Vel3D::ArchiveManager::getInstance().getDefaultOrder()), 1u);
    EXPECT_EQ(player.open(found[0]), 0) << narrow(found[0]);
    EXPECT_EQ(player.run(), 0);
    // The limit lies a little under 0.3 s to leave room for a few silent blocks at the start.
    EXPECT_GT(heard(0.3), 0.25);
}

TEST_F(Player, PlaysToTheEndAndIsFinishedOnlyThenAndOnlyWhileRunning)
{
    ASSERT_EQ(player.open(fixture(L"half.mp3")), 0);
    EXPECT_EQ(heard(0.5), 0.0) << "not before run";
    ASSERT_EQ(player.run(), 0);
    double rendered = 0.0;
    // The limit of 2 s ends the loop if the player does not finish; the check on the upper bound
    // then fails instead of the test hanging.
    while (!player.isFinished() && rendered < 2.0) {
        update();
        rendered += kBlock;
    }
    // Half a second of tone and the encoder's delay and padding.
    EXPECT_GE(rendered, 0.5);
    // The file holds 0.5 s of tone, and 0.15 s is the room for the silence that encoding adds and
    // for noticing the end a block late.
    EXPECT_LT(rendered, 0.5 + 0.15);
    EXPECT_EQ(player.getState(), 3) << "the end changes no state";
    EXPECT_TRUE(update().silent());

    EXPECT_EQ(player.pause(), 0);
    EXPECT_FALSE(player.isFinished()) << "paused at the end";
    // Running again at the end plays nothing more, and after one update the player counts as
    // finished again.
    EXPECT_EQ(player.run(), 0);
    update();
    EXPECT_TRUE(player.isFinished());
}

TEST_F(Player, PauseStopAndRunContinueWhereTheSoundWasAndOpenStartsOver)
{
    ASSERT_EQ(player.open(fixture(L"stereo.mp3")), 0);
    player.run();
    // Only blocks with sound are added up, so the silent waits after pause and stop do not count.
    // If stop went back to the beginning, the total would come out about a second too long.
    double total = heard(0.5);
    player.pause();
    EXPECT_EQ(heard(0.5), 0.0);
    player.run();
    total += heard(0.5);
    player.stop();
    EXPECT_EQ(heard(0.5), 0.0);
    player.run();
    while (!player.isFinished() && total < 5.0)
        total += update().silent() ? 0.0 : kBlock;
    // The whole file once: two seconds and the encoder's padding.
    EXPECT_NEAR(total, 2.0 + 0.05, 0.06);

    ASSERT_EQ(player.open(fixture(L"stereo.mp3")), 0);
    player.run();
    // Three seconds are more than the file lasts, so the count ends with the file and can be
    // compared with the total of the interrupted run.
    EXPECT_NEAR(heard(3.0), total, 2 * kBlock) << "from the beginning again";
}

TEST_F(Player, ASourceThatRanDryPlaysOnAtTheNextRefill)
{
    ASSERT_EQ(player.open(fixture(L"stereo.mp3")), 0);
    player.run();
    heard(0.1);
    // Two seconds rendered in one update: the queue ran out.
    host.step = 2.0;
    update();
    // The step goes back to one block before anything is measured, because heard() counts each
    // update as kBlock.
    host.step = kBlock;
    // The source has run out of queued sound but the file has not, so an idle source alone must
    // not count as the end.
    EXPECT_FALSE(player.isFinished());
    EXPECT_FALSE(update().silent());
    EXPECT_GT(heard(2.0), 0.8) << "the rest of the file";
    EXPECT_TRUE(player.isFinished());
}

TEST_F(Player, TheSoundSystemClosesAnOpenPlayerBeforeItsOutputGoes)
{
    ASSERT_EQ(player.open(fixture(L"half.mp3")), 0);
    player.run();
    update();
    // The player is still running here, so the sound system itself has to close it.
    Vel3DNew::OALSound::destroyInstance();
    EXPECT_EQ(player.getState(), 0);
    EXPECT_EQ(player.close(), 0);
}

TEST_F(Player, OnTheSilentOutputItQueuesShortMonoSilenceAndEndsWhenTheFileWould)
{
    // A fatal assertion inside the helper returns only from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(useSilentOutput());
    ASSERT_EQ(player.open(fixture(L"stereo.mp3")), 0);
    // Its queue holds mono silence at the low rate.
    ASSERT_FALSE(player.getBuffers().empty());
    for (const unsigned buffer : player.getBuffers()) {
        ALint rate = 0, channels = 0;
        Vel3DNew::al::getBufferi(buffer, AL_FREQUENCY, &rate);
        Vel3DNew::al::getBufferi(buffer, AL_CHANNELS, &channels);
        EXPECT_EQ(rate, static_cast<ALint>(Vel3DNew::SilentPieces::kRate)) << buffer;
        EXPECT_EQ(channels, 1) << buffer;
    }
    ASSERT_EQ(player.run(), 0);
    double rendered = 0.0;
    while (!player.isFinished() && rendered < 5.0) {
        sound().update();
        rendered += kBlock;
    }
    // Two seconds and the encoder's padding, found up to a block late.
    EXPECT_GE(rendered, 2.0);
    // Above the 2 s of the file the limit adds 0.05 s of padding, one silent block, since the end
    // may fall inside it, and one update.
    EXPECT_LT(rendered, 2.0 + 0.05 + Vel3DNew::OALSound::kSilentBlockSeconds + kBlock);
    for (const Block &b : blocks)
        EXPECT_TRUE(b.silent());
}
