// The shipped music: the bank "Soundbank_Music" of sounds.snd over the four
// loops soundgen encodes, its cues and variables, and how the game's
// variables make it heard on the loopback output.
#include "SoundFixture.h"

#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALStreamWave.h"

using namespace soundtest;

namespace {

// One row of expectations per track: the cue and stream wave looked up in the bank, the variable
// that turns it up, the mixer that must read that variable, and the file under data/Sounds.
struct Track {
    const wchar_t *cue;
    const wchar_t *variable;
    const wchar_t *mixer;
    const wchar_t *wave;
    const char *file;
    // The screens' tracks follow the standard music's switch; the story's
    // own does not (a story scene turns the standard music off).
    bool standard = true;
};

// The order counts: the cross-fade test creates its cues in this order and takes 0 as MENU, 1 as
// AUSWAHL and 2 as INGAME.
const Track kTracks[] = {
    {L"MENU", L"MenuMusikVolume", L"MenuMusic", L"menu", "music_menu.mp3"},
    {L"AUSWAHL", L"AuswahlMusikVolume", L"AuswahlMusic", L"selection", "music_selection.mp3"},
    {L"INGAME", L"IngameMusikVolume", L"IngameMusic", L"ingame", "music_ingame.mp3"},
    {L"STORY", L"StoryMusikVolume", L"StoryMusic", L"story", "music_story.mp3", false},
};

class ShippedMusic : public ShippedSoundTest {
protected:
    Vel3DNew::OALWavebank &music() { return bank(L"Soundbank_Music"); }
    void set(const wchar_t *variable, float value)
    {
        Vel3DNew::IGlobalSoundVariable *v = sound().getGlobalVariable(variable);
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on with the variable unchanged.
        ASSERT_NE(v, nullptr) << narrow(variable);
        v->setValue(value);
    }
    // The loudest sample of the next `count` blocks.
    float peakOf(int count)
    {
        float peak = 0.0f;
        for (int i = 0; i < count; ++i) {
            const Block &b = update();
            peak = std::max({peak, b.peak(0), b.peak(1)});
        }
        return peak;
    }
};

} // namespace

TEST_F(ShippedMusic, EveryTrackDecodesWholeAndItsCueAndVariablesExist)
{
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::uintmax_t bytes = 0;
    for (const Track &t : kTracks) {
        SCOPED_TRACE(t.file);
        const std::filesystem::path file = std::filesystem::path("data") / "Sounds" / t.file;
        bytes += std::filesystem::file_size(file);
        auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        const std::string content = testsupport::readBytes(file);
        buffer->bytes().assign(content.begin(), content.end());
        Vel3DNew::Mp3Decoder decoder(buffer);
        Vel3DNew::Mp3Decoder::Pcm pcm;
        std::vector<float> levels; // the peak of each piece
        std::size_t frames = 0;
        while (decoder.decode(pcm)) {
            EXPECT_EQ(pcm.channels, 2u);
            EXPECT_EQ(pcm.rate, 44100u);
            // Two channels of 16 bits make four bytes a frame, so frames / 44100 below is the
            // length in seconds.
            frames += pcm.bytes.size() / 4;
            int peak = 0;
            // Samples are stored low byte first. Each is widened to int before abs, so -32768
            // gives 32768 and a level of 1.0 instead of overflowing 16 bits.
            for (std::size_t i = 0; i + 1 < pcm.bytes.size(); i += 2)
                peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(pcm.bytes[i] |
                                                                                          pcm.bytes[i + 1] << 8))));
            levels.push_back(static_cast<float>(peak) / 32768.0f);
        }
        EXPECT_EQ(decoder.getErrorsSkipped(), 0u) << "every byte is a frame";
        EXPECT_TRUE(decoder.isGapless()) << "the encoder's delay and padding are cut away";
        const double seconds = static_cast<double>(frames) / 44100.0;
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 30.0);
        // Size over playing time gives the mean bit rate: 25 s at 96000 bits a second are 300000
        // bytes.
        EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(file)) * 8 / seconds, 96000.0, 2000.0);
        // A loop, not a piece with an end: sounding at its end and its start
        // as in between.
        ASSERT_GT(levels.size(), 4u);
        EXPECT_GT(levels.front(), 0.05f);
        EXPECT_GT(levels.back(), 0.05f);
        EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.3f);

        EXPECT_TRUE(music().hasStreamWave(t.wave));
        const Vel3DNew::ISoundCuePrefab *prefab = music().findPrefab(t.cue);
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(prefab->getLoop(), -1) << "repeats for ever";
        const std::vector<std::wstring> mixers =
            t.standard ? std::vector<std::wstring>{t.mixer, L"Music"} : std::vector<std::wstring>{t.mixer};
        EXPECT_EQ(prefab->getMixerNames(), mixers);
        EXPECT_TRUE(sound().getMixer(t.mixer)->reads(t.variable));
    }
    // Tighter than the 30 s limit on each track: 1310720 bytes at 96000 bits a second last about
    // 109 s, some 27 s a track, while four tracks of 30 s would need 1440000 bytes.
    EXPECT_LT(bytes, 1280u * 1024u);
    const Vel3DNew::ISoundMixer *all = sound().getMixer(L"Music");
    ASSERT_NE(all, nullptr);
    for (const wchar_t *name : {L"MusicVolume", L"STDMusikVolume", L"SOUND_FOCUS"})
        EXPECT_TRUE(all->reads(name)) << narrow(name);
    // The game's cross-fade needs the first four; all start silent.
    for (const wchar_t *name : {L"IngameMusikVolume", L"AuswahlMusikVolume", L"MenuMusikVolume", L"STDMusikVolume",
                                L"StoryMusikVolume", L"IN_INGAME"}) {
        ASSERT_NE(sound().getGlobalVariable(name), nullptr) << narrow(name);
        EXPECT_EQ(sound().getGlobalVariable(name)->getValue(), 0.0f) << narrow(name);
    }
}

TEST_F(ShippedMusic, EachTrackIsHeardThroughItsScreenVariableAndTheStandardMusic)
{
    // Each pass ends with both variables back at 0, so the next track starts from silence and only
    // its own cue can be heard.
    for (const Track &t : kTracks) {
        if (!t.standard)
            continue;
        SCOPED_TRACE(narrow(t.cue));
        Vel3DNew::ISoundCue *cue = music().createCue(t.cue, true);
        ASSERT_NE(cue, nullptr);
        set(L"STDMusikVolume", 100.0f);
        EXPECT_EQ(peakOf(120), 0.0f) << "its screen's variable at 0";
        set(t.variable, 100.0f);
        EXPECT_GT(peakOf(60), 0.02f);
        set(L"STDMusikVolume", 0.0f);
        update(); // OpenAL fades a change of gain over the next block
        EXPECT_EQ(peakOf(30), 0.0f) << "the standard music at 0";
        set(t.variable, 0.0f);
        cue->stop();
        cue->release();
        update();
    }
}

TEST_F(ShippedMusic, TheStoryMusicIsHeardThroughItsOwnVariableWithTheStandardMusicOff)
{
    Vel3DNew::ISoundCue *menu = music().createCue(L"MENU", true);
    Vel3DNew::ISoundCue *story = music().createCue(L"STORY", true);
    ASSERT_NE(story, nullptr);
    set(L"MenuMusikVolume", 100.0f);
    set(L"STDMusikVolume", 0.0f); // a scene paused the standard music
    EXPECT_EQ(peakOf(60), 0.0f) << "the story's variable at 0";
    EXPECT_EQ(story->getGain(), 0.0f);
    set(L"StoryMusikVolume", 100.0f);
    EXPECT_GT(peakOf(60), 0.02f);
    // At 100 the story is as loud as a screen's track at its 100.
    set(L"STDMusikVolume", 100.0f);
    EXPECT_GT(story->getGain(), 0.0f);
    // No block runs between the change of STDMusikVolume and this line, so getGain() has to follow
    // a variable at once, without waiting for update().
    EXPECT_FLOAT_EQ(story->getGain(), menu->getGain());
    set(L"StoryMusikVolume", 50.0f);
    // Half the value does not give half the gain but the square root of a half, 0.7071, about 3 dB
    // down. The menu, still at 100, is the measure.
    EXPECT_NEAR(story->getGain(), 0.7071f * menu->getGain(), 1e-4f);
    story->stop();
    story->release();
    menu->release();
}

TEST_F(ShippedMusic, TheMenuMusicLoopsWithoutAGapAcrossItsSeams)
{
    // As the program plays it, for a little over two passes: every half
    // second at least -50 dBFS (RMS of both sides), and nowhere 5 ms
    // quieter than -66 dBFS; the seams fall at the file's length.
    Vel3DNew::ISoundCue *menu = music().createCue(L"MENU", true);
    ASSERT_NE(menu, nullptr);
    set(L"STDMusikVolume", 100.0f);
    set(L"MenuMusikVolume", 100.0f);
    const auto *stream = dynamic_cast<const Vel3DNew::OALStreamWave *>(menu->getCurrentWave().get());
    ASSERT_NE(stream, nullptr);
    std::vector<float> frames;
    // The samples are interleaved, so 2 * 48000 floats are one second. Both conditions must be
    // met, two repeats and 52 s of sound; the 80 s limit in the loop ends the test if the stream
    // does not repeat.
    while (stream->getRepeats() < 2 || frames.size() < 2 * 48000 * 52) {
        const Block &b = update();
        frames.insert(frames.end(), b.frames.begin(), b.frames.end());
        ASSERT_LT(frames.size(), 2u * 48000 * 80) << "two seams within 80 s";
    }
    EXPECT_EQ(menu->getCurrentWave().get(), stream) << "one stream plays every pass";
    const std::size_t count = frames.size() / 2;
    const std::size_t half = 48000 / 2;
    double quietest = 0.0;
    std::size_t quietestAt = 0;
    for (std::size_t start = 0; start + half <= count; start += half) {
        double sum = 0.0;
        for (std::size_t i = 2 * start; i < 2 * (start + half); ++i)
            sum += static_cast<double>(frames[i]) * frames[i];
        // The sum covers both sides, hence the division by 2 * half = 48000 samples. The lower
        // bound of 1e-20 turns a fully silent window into -200 dB, where log10(0) would give minus
        // infinity. A mean square of 1e-5 is the -50 dB limit.
        const double db = 10.0 * std::log10(std::max(sum / (2.0 * half), 1e-20));
        if (start == 0 || db < quietest) {
            quietest = db;
            quietestAt = start;
        }
    }
    EXPECT_GT(quietest, -50.0) << "the quietest half second starts at " << quietestAt / 48000.0 << " s";
    const float floor = std::pow(10.0f, -66.0f / 20.0f);
    std::size_t quiet = 0, longest = 0, longestEnd = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A frame is quiet only if both sides are below the floor, about 0.0005; one louder side
        // sets the run back to 0. A track that rests on the left while the right plays is
        // therefore no gap.
        quiet = std::max(std::fabs(frames[2 * i]), std::fabs(frames[2 * i + 1])) < floor ? quiet + 1 : 0;
        if (quiet > longest) {
            longest = quiet;
            longestEnd = i;
        }
    }
    // 48000 / 200 is 240 frames or 5 ms: a run of 239 passes, one of 240 fails.
    EXPECT_LT(longest, 48000u / 200) << "the longest quiet stretch ends at " << longestEnd / 48000.0 << " s";
    menu->release();
}

TEST_F(ShippedMusic, TheCrossFadeLowersOneTrackAndRaisesTheOtherBlockByBlock)
{
    // As the game plays them: all three tracks at once, the menu's heard.
    std::vector<Vel3DNew::ISoundCue *> cues;
    for (const Track &t : kTracks)
        cues.push_back(music().createCue(t.cue, true));
    Vel3DNew::ISoundCue &menu = *cues[0], &ingame = *cues[2];
    set(L"STDMusikVolume", 100.0f);
    set(L"MenuMusikVolume", 100.0f);
    // The peak is of no interest here; the call only lets 90 blocks pass before the gain at full
    // level is taken.
    peakOf(90);
    const float full = menu.getGain();
    EXPECT_GT(full, 0.0f);
    EXPECT_EQ(ingame.getGain(), 0.0f);

    // From the menu into a game: over one second.
    sound().getGlobalVariable(L"MenuMusikVolume")->fadeTo(0.0f, 1.0f, 0.0f);
    sound().getGlobalVariable(L"IngameMusikVolume")->fadeTo(100.0f, 1.0f, 0.0f);
    float lastMenu = full, lastIngame = 0.0f;
    for (int i = 0; i < 60; ++i) {
        const Block &b = update();
        EXPECT_FALSE(b.silent()) << "block " << i;
        // Both comparisons are strict, so a gain that stands still for even one block fails. The
        // fade must still be moving in the 60th block and be complete after the one update that
        // follows the loop.
        EXPECT_LT(menu.getGain(), lastMenu) << "block " << i;
        EXPECT_GT(ingame.getGain(), lastIngame) << "block " << i;
        lastMenu = menu.getGain();
        lastIngame = ingame.getGain();
    }
    update();
    EXPECT_EQ(menu.getGain(), 0.0f);
    // INGAME now stands where MENU stood, its variable at 100 under the same standard music, so
    // its gain must equal the one noted before the fade.
    EXPECT_FLOAT_EQ(ingame.getGain(), full);
    EXPECT_EQ(cues[1]->getGain(), 0.0f);
    EXPECT_GT(peakOf(30), 0.02f) << "the game's music heard";
    for (Vel3DNew::ISoundCue *cue : cues)
        cue->release();
}

TEST_F(ShippedMusic, TheMusicVolumeSilencesTheMusicAndTheFocusSilencesEverything)
{
    Vel3DNew::ISoundCue *menu = music().createCue(L"MENU", true);
    set(L"STDMusikVolume", 100.0f);
    set(L"MenuMusikVolume", 100.0f);
    sound().setMusicVolume(100.0f);
    sound().setSoundVolume(100.0f);
    EXPECT_GT(peakOf(60), 0.02f);

    // Music volume 0: the music is silent, an effect is heard.
    sound().setMusicVolume(0.0f);
    update();
    EXPECT_EQ(peakOf(10), 0.0f);
    Vel3DNew::ISoundCue *effect = sound().getDefaultWavebank()->playCue(L"MIX");
    EXPECT_GT(peakOf(10), 0.05f);
    // Without this wait the rest of the effect would be counted in the silence check below. It
    // relies on MIX ending by itself.
    while (!effect->isStopped())
        update();
    effect->release();
    EXPECT_EQ(peakOf(30), 0.0f) << "after the effect, silence again";

    // No focus: neither is heard.
    sound().setMusicVolume(100.0f);
    // The music volume is back at 100 and the sound volume was left there, so the silence that
    // follows can come only from the lost focus. The single update after the effect starts is left
    // out of the measurement.
    host.activity(false);
    effect = sound().getDefaultWavebank()->playCue(L"MIX");
    update();
    EXPECT_EQ(peakOf(30), 0.0f);
    host.activity(true);
    EXPECT_GT(peakOf(10), 0.02f);
    effect->release();
    menu->release();
}
