// Cues as the game drives them: wave lists drawn from the runtime-style
// generator, the pause count, the signals, and cues held past their end.
// The fixture waves a, b and c (400 frames of 0.5, 0.25 and 0.125) each end
// inside one 800-frame block, so a cue moves on by one wave per update.
#include "SoundFixture.h"

#include "engine/core/math/Random.h"

#include <map>

using namespace soundtest;

namespace {

std::wstring definition(const std::wstring &cues)
{
    return L"<SOUNDS><WAVE_BANK NAME=\"Test\">" + fixtureWaves() + cues + L"</WAVE_BANK></SOUNDS>";
}

// A cue of one group of alternatives from the Test bank.
std::wstring cueEntry(const std::wstring &name, const std::wstring &attributes,
                      std::initializer_list<const wchar_t *> waves, const wchar_t *bank = L"Test")
{
    // A null bank leaves the WAVEBANK attribute out altogether, which is not the same as naming a
    // bank that does not exist. The waves share one WAVES_TO_PLAY, so each pass draws one of them.
    std::wstring text = L"<CUE_ENTRY NAME=\"" + name + L"\" " + attributes + L"><WAVES_TO_PLAY>";
    for (const wchar_t *w : waves)
        text += std::wstring(L"<WAVE WAVE=\"") + w + L"\"" +
                (bank ? std::wstring(L" WAVEBANK=\"") + bank + L"\"" : L"") + L"/>";
    return text + L"</WAVES_TO_PLAY></CUE_ENTRY>";
}

// Gives "-" when the cue has no current wave, so a comparison fails readably instead of following
// a null pointer.
std::string currentWave(const Vel3DNew::ISoundCue &cue)
{
    return cue.getCurrentWave() ? narrow(cue.getCurrentWave()->getName()) : "-";
}

// What a block of one fixture wave sounds like at the listener.
std::string heardWave(const Block &block)
{
    // Scales the peak back to the wave's own level and accepts one percent either way: wave b
    // peaks near 0.149 in the block, and 0.149 / 0.59566 is about 0.25. A silent block gives 0 and
    // matches no wave, so silence can be told apart afterwards; anything else becomes "?".
    const float level = block.peak(0) / 0.59566f;
    for (auto [name, l] : {std::pair{"a", 0.5f}, {"b", 0.25f}, {"c", 0.125f}})
        if (std::fabs(level - l) < l * 0.01f)
            return name;
    return block.silent() ? "silence" : "?";
}

} // namespace

TEST_F(LoopbackTest, LoopZeroEndsAtCreationAndIsDroppedAtTheNextUpdate)
{
    ASSERT_TRUE(load(definition(cueEntry(L"NONE", L"LOOP=\"0\"", {L"a"}))));
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"NONE", true);
    ASSERT_NE(cue, nullptr) << "still returned";
    EXPECT_TRUE(cue->isStopped());
    EXPECT_FALSE(cue->isStarted());
    // Ending does not take a cue out of the live list by itself; the next update does that.
    EXPECT_EQ(bank(L"Test").getLiveCues().size(), 1u);
    EXPECT_TRUE(update().silent());
    EXPECT_TRUE(bank(L"Test").getLiveCues().empty());
    cue->release();
}

TEST_F(LoopbackTest, RepeatingCuePlaysItsDrawsOverAndOver)
{
    ASSERT_TRUE(load(definition(cueEntry(L"FOREVER", L"LOOP=\"-1\"", {L"a", L"b", L"c"}))));
    // The seed has to be set before createCue, since the whole list is drawn while the cue is
    // created.
    Vel3D::runtimeSrand(7);
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"FOREVER", true);
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->getWaveList().size(), 256u);
    EXPECT_TRUE(cue->getWaveList().repeats());

    // The same draws, straight from the generator.
    Vel3D::runtimeSrand(7);
    // Reseeding here cannot disturb the cue, whose 256 draws are already made. Each draw modulo 3
    // picks a, b or c.
    std::vector<std::string> drawn;
    for (int i = 0; i < 256; ++i)
        drawn.push_back(std::string(1, static_cast<char>('a' + Vel3D::runtimeRand() % 3)));

    std::vector<std::string> played, heard;
    for (int i = 0; i < 512; ++i) {
        // Read before the update, because the update renders this wave and then moves the cue on
        // to the next.
        played.push_back(currentWave(*cue));
        heard.push_back(heardWave(update()));
    }
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 256), drawn);
    EXPECT_EQ(std::vector<std::string>(played.begin() + 256, played.end()), drawn) << "the list starts over";
    EXPECT_EQ(heard, played) << "each update renders the wave it started with";
    EXPECT_FALSE(cue->isStopped()) << "never finishes on its own";
    // A repeating cue does not end by itself, and release only gives up the test's reference, so
    // it is stopped first.
    cue->stop();
    cue->release();
}

TEST_F(LoopbackTest, NegativeLoopOtherThanMinusOneEndsAfter256Passes)
{
    ASSERT_TRUE(load(definition(cueEntry(L"LONG", L"LOOP=\"-2\"", {L"a"}))));
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"LONG", true);
    ASSERT_NE(cue, nullptr);
    CueRecorder events(*cue);
    EXPECT_FALSE(cue->getWaveList().repeats());
    int sounding = 0;
    // The limit of 300 lies above the expected 256 blocks, so an extra pass would be counted, yet
    // a cue that never ended could not hang the test.
    for (int i = 0; i < 300 && !cue->isStopped(); ++i)
        sounding += update().silent() ? 0 : 1;
    EXPECT_EQ(sounding, 256);
    EXPECT_EQ(events.events, "stopped finished ");
    cue->release();
}

TEST_F(LoopbackTest, NewWaveEveryLoopNeverRepeatsAnAlternative)
{
    ASSERT_TRUE(load(definition(cueEntry(L"ALT", L"LOOP=\"5\" NEW_WAVE_EVERY_LOOP=\"1\"", {L"a", L"b"}))));
    Vel3D::runtimeSrand(1);
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"ALT", true);
    ASSERT_NE(cue, nullptr);
    std::vector<std::string> heard;
    for (int i = 0; i < 6; ++i)
        heard.push_back(heardWave(update()));
    // With two alternatives and no repeats the waves must take turns, so the seed settles only
    // which comes first. Five loops give five blocks, and the sixth is silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "a", "b", "a", "b", "silence"}));
    EXPECT_TRUE(cue->isStopped());
    cue->release();
}

TEST_F(LoopbackTest, PauseCountDecidesWhatIsHeard)
{
    ASSERT_TRUE(load(definition(cueEntry(L"LONG", L"LOOP=\"-1\"", {L"level"}))));

    // Relative pauses count; absolute ones set the count.
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"LONG", true);
    CueRecorder events(*cue);
    EXPECT_FALSE(update().silent());
    // With false as the second argument each call moves the count by one: 1, 2, then 1 and 0
    // below. With true the count is set outright, whatever it was.
    cue->setPaused(true, false);
    cue->setPaused(true, false);
    EXPECT_TRUE(update().silent());
    cue->setPaused(false, false);
    EXPECT_TRUE(update().silent()) << "one of two pauses lifted";
    cue->setPaused(false, false);
    EXPECT_FALSE(update().silent());
    cue->setPaused(true, true);
    cue->setPaused(false, true);
    EXPECT_FALSE(update().silent());
    // Signals follow the change between paused and not paused, not the calls: the second pause and
    // the first lift say nothing. The absolute pair is signalled although no update came between
    // the two calls.
    EXPECT_EQ(events.events, "paused resumed paused resumed ");

    // A paused cue that is stopped ends: left paused it would hold its
    // source in the live list for ever.
    cue->setPaused(true, true);
    // The stop takes effect at once despite the pause; leaving the live list still waits for the
    // update.
    EXPECT_TRUE(cue->stop());
    EXPECT_TRUE(cue->isStopped());
    update();
    EXPECT_TRUE(bank(L"Test").getLiveCues().empty());
    cue->setPaused(false, true);
    EXPECT_TRUE(update().silent()) << "an ended cue stays ended";
    // Lifting the pause after the end adds no "resumed".
    EXPECT_EQ(events.events, "paused resumed paused resumed paused stopped finished ");
    cue->release();

    // Continuing a new cue starts it.
    Vel3DNew::ISoundCue *fresh = bank(L"Test").createCue(L"LONG", false);
    // Created without starting, so the recorder is connected in time to catch "started"; lifting a
    // pause that was never set starts the cue and does not count as a resume.
    CueRecorder freshEvents(*fresh);
    EXPECT_TRUE(update().silent());
    fresh->setPaused(false, true);
    EXPECT_EQ(freshEvents.events, "started ");
    EXPECT_FALSE(update().silent());
    fresh->stop();
    fresh->release();
}

TEST_F(LoopbackTest, PauseAllAndResumeAllReachCuesThroughTheirWaves)
{
    ASSERT_TRUE(load(definition(cueEntry(L"LONG", L"LOOP=\"-1\"", {L"level"}))));
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"LONG", true);
    CueRecorder events(*cue);
    // Nothing is called on the cue itself, yet its recorder must see one pause and one resume.
    sound().pauseAll();
    EXPECT_TRUE(update().silent());
    sound().resumeAll();
    EXPECT_FALSE(update().silent());
    EXPECT_EQ(events.events, "paused resumed ");
    EXPECT_EQ(sound().getAllCues(), (std::vector<Vel3DNew::ISoundCue *>{cue}));
    cue->stop();
    cue->release();
}

TEST_F(LoopbackTest, EntriesWithoutAWavebankAreSkipped)
{
    const std::wstring cues = L"<CUE_ENTRY NAME=\"SKIP\"><WAVES_TO_PLAY><WAVE WAVE=\"a\"/></WAVES_TO_PLAY>"
                              L"<WAVES_TO_PLAY><WAVE WAVE=\"b\" WAVEBANK=\"Test\"/></WAVES_TO_PLAY></CUE_ENTRY>" +
                              cueEntry(L"NONE", L"", {L"a", L"b"}, nullptr) +
                              cueEntry(L"NOWHERE", L"LOOP=\"-1\"", {L"a"}, L"Nowhere") +
                              cueEntry(L"MISSING", L"", {L"nosuchwave"});
    ASSERT_TRUE(load(definition(cues)));
    Vel3DNew::ISoundCue *skip = bank(L"Test").createCue(L"SKIP", true);
    // The first group's only entry names no wavebank, so the cue passes over that group without a
    // silent block and is heard with b in the very first update.
    EXPECT_EQ(heardWave(update()), "b");
    EXPECT_EQ(heardWave(update()), "silence");
    EXPECT_TRUE(skip->isStopped());
    skip->release();

    // No entry with a wavebank; a repeating list naming none (which would be
    // searched for ever); a wave the wavebank lacks: each ends at once.
    for (const wchar_t *name : {L"NONE", L"NOWHERE", L"MISSING"}) {
        // createCue still hands out a cue that has nothing to play, already stopped, so the caller
        // owes it a release like any other.
        Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(name, true);
        ASSERT_NE(cue, nullptr) << narrow(name);
        EXPECT_TRUE(cue->isStopped()) << narrow(name);
        EXPECT_TRUE(update().silent()) << narrow(name);
        cue->release();
    }
}

TEST_F(LoopbackTest, HeldCueStaysSafeAfterItEnded)
{
    ASSERT_TRUE(load(definition(cueEntry(L"A", L"", {L"a"}))));

    // Released long after it ended and left the live list.
    Vel3DNew::ISoundCue *kept = bank(L"Test").createCue(L"A", true);
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_TRUE(bank(L"Test").getLiveCues().empty());
    EXPECT_TRUE(kept->isStopped());
    // The current wave stays readable after the end, and the calls below must neither fail nor
    // bring the cue back; stop still returns true.
    EXPECT_EQ(currentWave(*kept), "a");
    kept->setPosition(D3DXVECTOR3(1, 2, 3));
    kept->setPaused(true, true);
    kept->setPaused(false, true);
    EXPECT_TRUE(kept->stop());
    kept->release();

    // Released from inside its own signalFinished.
    struct ReleaseOnFinish : sigslot::has_slots<> {
        // Gives up the test's only reference while the cue is still emitting the signal, so the
        // cue has to last until the emission is over.
        void finished(Vel3DNew::ISoundCue &cue)
        {
            cue.release();
            ++count;
        }
        int count = 0;
    } releaser;
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"A", true);
    // Connecting after the start is early enough, as the wave only plays out in the updates below.
    // From then on the test must not touch cue again, since the handler releases it.
    cue->signalFinished.connect(&releaser, &ReleaseOnFinish::finished);
    update();
    update();
    // The second update must not signal the end again, which would release the cue twice.
    EXPECT_EQ(releaser.count, 1);
    EXPECT_TRUE(bank(L"Test").getLiveCues().empty());
}
