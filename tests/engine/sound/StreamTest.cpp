// Streamed MP3 waves heard on the loopback output: refills across the two
// buffers, the end, pause, repetition, a stall of the main loop and damaged
// files.
#include "SoundFixture.h"

#include "engine/sound/ALCalls.h"
#include "engine/sound/OALStreamWave.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>
#include <set>

using namespace soundtest;

namespace {

// A bank "S" streaming the MP3 fixtures, with a cue per wave: name in
// capitals, LOOP as given.
std::wstring streamBank(const std::vector<std::pair<std::wstring, std::wstring>> &waves, int loop = 1)
{
    std::wstring text = L"<SOUNDS><WAVE_BANK NAME=\"S\">";
    for (const auto &[name, file] : waves)
        text += L"<STREAM_WAVE_ENTRY NAME=\"" + name + L"\" FILENAME=\"data\\Sounds\\" + file + L"\"/>";
    for (const auto &[name, file] : waves) {
        std::wstring upper = name;
        for (wchar_t &c : upper)
            c = static_cast<wchar_t>(std::towupper(c));
        text += L"<CUE_ENTRY NAME=\"" + upper + L"\" LOOP=\"" + std::to_wstring(loop) + L"\"><WAVES_TO_PLAY><WAVE WAVE=\"" +
                name + L"\" WAVEBANK=\"S\"/></WAVES_TO_PLAY></CUE_ENTRY>";
    }
    return text + L"</WAVE_BANK></SOUNDS>";
}

// Counts a playable's stopped signals.
struct StopCounter : sigslot::has_slots<> {
    void stopped(Vel3DNew::ISoundPlayAble &, Vel3DNew::ISoundPlayableType) { ++count; }
    int count = 0;
};

class Streams : public LoopbackTest {
protected:
    // Updates until the cue has stopped (at most `limit` seconds); the
    // seconds rendered until then.
    double playOut(Vel3DNew::ISoundCue &cue, double limit = 10.0)
    {
        double rendered = 0.0;
        while (!cue.isStopped() && rendered < limit) {
            update();
            rendered += host.step;
        }
        return rendered;
    }
    // Updates until the cue has stopped (at most 5 s); the waves it played.
    std::set<const Vel3DNew::IWave *> playOutWaves(Vel3DNew::ISoundCue &cue)
    {
        std::set<const Vel3DNew::IWave *> waves{cue.getCurrentWave().get()};
        for (double rendered = 0.0; !cue.isStopped() && rendered < 5.0; rendered += host.step) {
            update();
            if (cue.getCurrentWave())
                waves.insert(cue.getCurrentWave().get());
        }
        return waves;
    }
    // The blocks from `first` on that carry sound.
    std::size_t soundingBlocks(std::size_t first = 0) const
    {
        std::size_t n = 0;
        for (std::size_t i = first; i < blocks.size(); ++i)
            n += blocks[i].silent() ? 0 : 1;
        return n;
    }
    Vel3DNew::OALStreamWave *streamOf(Vel3DNew::ISoundCue &cue)
    {
        return dynamic_cast<Vel3DNew::OALStreamWave *>(cue.getCurrentWave().get());
    }
};

} // namespace

TEST_F(Streams, AStreamIsHeardWithoutABreakUntilItsEndAndStopsOnce)
{
    ASSERT_TRUE(load(streamBank({{L"stereo", L"stereo.mp3"}})));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"STEREO", true);
    ASSERT_NE(cue, nullptr);
    Vel3DNew::OALStreamWave *stream = streamOf(*cue);
    ASSERT_NE(stream, nullptr) << "a stream name makes a stream wave";
    EXPECT_EQ(stream->getQueuedNow(), 2);
    EXPECT_EQ(stream->getHeldPcmBytes(), 0u) << "OpenAL holds the queued pieces; the wave keeps no copy";
    StopCounter waveStops, cueStops;
    stream->signalStopped.connect(&waveStops, &StopCounter::stopped);
    cue->signalStopped.connect(&cueStops, &StopCounter::stopped);

    // Past the first refill the wave still keeps none.
    double rendered = 0.0;
    for (; rendered < 0.8; rendered += host.step)
        update();
    EXPECT_GE(stream->getQueuedSinceOpen(), 3u);
    EXPECT_EQ(stream->getHeldPcmBytes(), 0u);
    rendered += playOut(*cue);
    // Two seconds of tone and the encoder's padding, found ended in the
    // update that rendered the end.
    EXPECT_GE(rendered, 2.0);
    EXPECT_LT(rendered, 2.0 + 0.55);
    EXPECT_EQ(waveStops.count, 1);
    EXPECT_EQ(cueStops.count, 1);
    EXPECT_GE(stream->getQueuedSinceOpen(), 4u) << "both buffers were refilled in turn";

    // Heard from the first block (which carries the encoder's delay of 25
    // ms, near silence, and then the tone), every block until the end.
    EXPECT_FALSE(blocks[0].silent());
    const std::size_t heard = static_cast<std::size_t>(2.0 / kBlock);
    for (std::size_t i = 1; i < heard; ++i)
        EXPECT_GT(std::min(blocks[i].peak(0), blocks[i].peak(1)), 0.01f) << "block " << i;
    EXPECT_TRUE(update().silent());
    EXPECT_EQ(waveStops.count, 1) << "no second end";

    // The low tone on the left, the high one on the right, as decoded.
    std::vector<float> left, right;
    for (std::size_t i = 10; i < 100; ++i)
        for (std::size_t f = 0; f < blocks[i].size(); ++f) {
            left.push_back(blocks[i].left(f));
            right.push_back(blocks[i].right(f));
        }
    EXPECT_NEAR(toneFrequency(left, 48000.0, 0.02f), 330.0, 3.3);
    EXPECT_NEAR(toneFrequency(right, 48000.0, 0.02f), 880.0, 8.8);
    cue->release();
}

TEST_F(Streams, AFileShorterThanOneBufferQueuesOneAndStopsAfterIt)
{
    ASSERT_TRUE(load(streamBank({{L"short", L"short.mp3"}})));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"SHORT", true);
    Vel3DNew::SharedRef<Vel3DNew::OALStreamWave> stream(streamOf(*cue));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->getQueuedNow(), 1) << "the second buffer got no sound";
    EXPECT_EQ(stream->getQueuedSinceOpen(), 1u);
    const double rendered = playOut(*cue);
    EXPECT_GE(rendered, 0.3);
    EXPECT_LT(rendered, 0.3 + 0.1);
    EXPECT_NEAR(static_cast<double>(soundingBlocks()) * kBlock, 0.3, 0.06);

    // Each buffer is deleted once when the wave goes, none is left behind.
    const unsigned buffers[] = {stream->getStreamBuffers()[0], stream->getStreamBuffers()[1]};
    EXPECT_NE(buffers[0], buffers[1]);
    cue->release();
    update();
    stream.reset();
    for (unsigned b : buffers)
        EXPECT_FALSE(alIsBuffer(b)) << b;
}

TEST_F(Streams, APausedStreamHoldsItsBuffersAndContinuesWhereItStopped)
{
    ASSERT_TRUE(load(streamBank({{L"stereo", L"stereo.mp3"}})));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"STEREO", true);
    Vel3DNew::OALStreamWave *stream = streamOf(*cue);
    for (int i = 0; i < 30; ++i)
        update();
    cue->setPaused(true, true);
    const std::uint64_t queued = stream->getQueuedSinceOpen();
    const std::size_t paused = blocks.size();
    for (int i = 0; i < 90; ++i)
        EXPECT_TRUE(update().silent());
    EXPECT_EQ(stream->getQueuedSinceOpen(), queued) << "no buffer processed or refilled while paused";
    EXPECT_EQ(stream->getQueuedNow(), 2);
    EXPECT_FALSE(cue->isStopped());

    cue->setPaused(false, true);
    playOut(*cue);
    // Half a second before the pause and the rest after it: two seconds
    // in all, nothing skipped and nothing repeated.
    EXPECT_NEAR(static_cast<double>(soundingBlocks(0)) * kBlock, 2.0, 0.06);
    EXPECT_EQ(soundingBlocks(paused), soundingBlocks(0) - 30);
    cue->release();
}

TEST_F(Streams, ALoopCuePlaysItsStreamAgainWithoutAGap)
{
    // Three passes of a file that joins its own start: one stream plays
    // them all, and from its first sample to its last the sound neither
    // drops out nor jumps at a seam (a new stream per pass would start an
    // update after the last one ran dry).
    ASSERT_TRUE(load(streamBank({{L"gapless", L"gapless.mp3"}}, 3)));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"GAPLESS", true);
    Vel3DNew::OALStreamWave *stream = streamOf(*cue);
    ASSERT_NE(stream, nullptr);
    StopCounter cueStops;
    cue->signalStopped.connect(&cueStops, &StopCounter::stopped);
    EXPECT_EQ(playOutWaves(*cue).size(), 1u);
    EXPECT_EQ(stream->getRepeats(), 2u);
    EXPECT_EQ(cueStops.count, 1);
    Vel3DNew::WaveListEntryRef next;
    EXPECT_FALSE(cue->getWaveList().peek(next)) << "every pass played";

    std::vector<float> left;
    for (const Block &b : blocks)
        for (std::size_t i = 0; i < b.size(); ++i)
            left.push_back(b.left(i));
    const auto loud = [](float v) { return std::fabs(v) > 0.01f; };
    const auto first = std::find_if(left.begin(), left.end(), loud);
    const auto last = std::find_if(left.rbegin(), left.rend(), loud).base();
    ASSERT_LT(first, last);
    EXPECT_NEAR(static_cast<double>(last - first) / 48000.0, 3 * 26400 / 44100.0, 0.005) << "three passes";
    std::size_t quiet = 0, longestQuiet = 0;
    float jump = 0.0f;
    for (auto it = first; it + 1 != last; ++it) {
        quiet = loud(*it) ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
        jump = std::max(jump, std::fabs(*(it + 1) - *it));
    }
    // A 441 Hz sine at half level near 0 for at most a sample or two, and
    // moving at most 0.03 a sample (0.06 with the coding's error on both).
    EXPECT_LE(longestQuiet, 2u);
    EXPECT_LT(jump, 0.1f);
    cue->release();

    // Another wave next (two alternatives, never the same twice in a row):
    // each pass is a stream of its own.
    sound().unload();
    ASSERT_TRUE(load(L"<SOUNDS><WAVE_BANK NAME=\"S\">"
                     L"<STREAM_WAVE_ENTRY NAME=\"short\" FILENAME=\"data\\Sounds\\short.mp3\"/>"
                     L"<STREAM_WAVE_ENTRY NAME=\"half\" FILENAME=\"data\\Sounds\\half.mp3\"/>"
                     L"<CUE_ENTRY NAME=\"TWO\" LOOP=\"2\" NEW_WAVE_EVERY_LOOP=\"1\"><WAVES_TO_PLAY>"
                     L"<WAVE WAVE=\"short\" WAVEBANK=\"S\"/><WAVE WAVE=\"half\" WAVEBANK=\"S\"/>"
                     L"</WAVES_TO_PLAY></CUE_ENTRY></WAVE_BANK></SOUNDS>"));
    blocks.clear();
    Vel3DNew::ISoundCue *two = bank(L"S").createCue(L"TWO", true);
    EXPECT_EQ(playOutWaves(*two).size(), 2u);
    EXPECT_NEAR(static_cast<double>(soundingBlocks()) * kBlock, 0.3 + 0.5, 0.1) << "each heard once";
    two->release();

    // Stopped, a cue that repeats for ever stays stopped: its ended stream
    // is not refilled into a second end that would move the cue on.
    sound().unload();
    ASSERT_TRUE(load(streamBank({{L"again", L"short.mp3"}}, -1)));
    Vel3DNew::ISoundCue *forever = bank(L"S").createCue(L"AGAIN", true);
    update();
    forever->stop();
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(update().silent()) << i;
    EXPECT_TRUE(forever->isStopped());
    forever->release();
}

TEST_F(Streams, OnTheSilentOutputAStreamEndsWhenItWouldHaveBeenHeardToTheEnd)
{
    // Without a sound device: the fallback renders at its low rate and the
    // stream reads only its frames' headers, yet ends as it does when heard.
    ASSERT_NO_FATAL_FAILURE(useSilentOutput());
    EXPECT_EQ(sound().getLoopbackRate(), Vel3DNew::OALSound::kSilentRate);
    ASSERT_TRUE(load(streamBank({{L"stereo", L"stereo.mp3"}})));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"STEREO", true);
    ASSERT_NE(cue, nullptr);
    Vel3DNew::OALStreamWave *stream = streamOf(*cue);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->getDecoder()->isSilent());
    EXPECT_EQ(stream->getHeldPcmBytes(), 0u) << "the silence's length was taken; no bytes stay";
    // What it queues is mono silence at the low rate (the mixer reads every
    // sample a source holds).
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(stream->hasStreamBuffer(i));
        ALint rate = 0, channels = 0;
        Vel3DNew::al::getBufferi(stream->getStreamBuffers()[static_cast<std::size_t>(i)], AL_FREQUENCY, &rate);
        Vel3DNew::al::getBufferi(stream->getStreamBuffers()[static_cast<std::size_t>(i)], AL_CHANNELS, &channels);
        EXPECT_EQ(rate, static_cast<ALint>(Vel3DNew::SilentPieces::kRate)) << i;
        EXPECT_EQ(channels, 1) << i;
    }
    StopCounter stops;
    cue->signalStopped.connect(&stops, &StopCounter::stopped);

    // It renders in blocks of 0.1 s (six updates), so the end may be found
    // that much later.
    double rendered = 0.0;
    while (!cue->isStopped() && rendered < 10.0) {
        sound().update();
        rendered += host.step;
    }
    EXPECT_GE(rendered, 2.0);
    const double block = Vel3DNew::OALSound::kSilentBlockSeconds;
    EXPECT_LT(rendered, 2.0 + 0.55 + block);
    EXPECT_EQ(stops.count, 1);
    EXPECT_GE(stream->getQueuedSinceOpen(), 4u);
    EXPECT_EQ(soundingBlocks(), 0u);
    for (const Block &b : blocks)
        EXPECT_GE(static_cast<double>(b.size()), block * Vel3DNew::OALSound::kSilentRate) << "a whole block";
    EXPECT_NEAR(static_cast<double>(sound().getRenderedFrames()), rendered * Vel3DNew::OALSound::kSilentRate,
                block * Vel3DNew::OALSound::kSilentRate);
    cue->release();

    // The loopback output asked for (the tests' ears) is not the silent one.
    Vel3DNew::OALSound::destroyInstance();
    sound().useLoopbackOutput(true);
    ASSERT_TRUE(sound().init(Vel3DNew::SoundInitParams()));
    EXPECT_FALSE(sound().isSilent());
    EXPECT_EQ(sound().getLoopbackRate(), Vel3DNew::OALSound::kLoopbackRate);
}

TEST_F(Streams, AStallThatDrainsBothBuffersLeavesTheStreamPlayingOn)
{
    ASSERT_TRUE(load(streamBank({{L"stereo", L"stereo.mp3"}})));
    Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"STEREO", true);
    for (int i = 0; i < 6; ++i)
        update();
    // Two seconds rendered in one update: both buffers (about a second)
    // played out and the source ran dry.
    host.step = 2.0;
    update();
    host.step = kBlock;
    EXPECT_FALSE(cue->isStopped()) << "the file still has sound";
    const std::size_t after = blocks.size();
    playOut(*cue);
    // What was left after the buffers ran dry: about a second.
    EXPECT_GT(soundingBlocks(after) * kBlock, 0.8);
    EXPECT_FALSE(blocks[after].silent()) << "it plays on at once";
    cue->release();
}

TEST_F(Streams, FilesWithoutAFrameAreNamedAtLoadAndEndSilent)
{
    LogCapture log;
    std::wstring waves;
    const wchar_t *files[] = {L"empty.mp3", L"random.mp3", L"tag_past_end.mp3", L"wave.mp3",
                              L"cut.mp3",   L"tagged.mp3"};
    for (const wchar_t *file : files)
        waves += L"<WAVE_ENTRY NAME=\"" + std::wstring(file) + L"\" FILENAME=\"data\\Sounds\\" + file + L"\"/>";
    std::wstring text = L"<SOUNDS><WAVE_BANK NAME=\"Bad\" AUTO_CREATE_CUES=\"1\"><DEFAULT_CUE><WAVES_TO_PLAY>"
                        L"<WAVE/></WAVES_TO_PLAY></DEFAULT_CUE>" +
                        waves + L"</WAVE_BANK></SOUNDS>";
    ASSERT_TRUE(load(text));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(lines[i].find(narrow(files[i])), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("no MP3 frame"), std::string::npos) << lines[i];
    }

    // Each is heard for as long as it decodes: the cut file its eleven
    // whole frames, the tagged one its tone, the rest not at all.
    Vel3DNew::Mp3Decoder plain(fixtureFile("mono440.mp3"));
    Vel3DNew::Mp3Decoder::Pcm pcm;
    while (plain.decode(pcm)) {
    }
    const double tone = static_cast<double>(plain.getFramesDecoded()) * 576 / 22050.0;
    const double seconds[] = {0.0, 0.0, 0.0, 0.0, 11 * 1152 / 44100.0, tone};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(narrow(files[i]));
        blocks.clear();
        Vel3DNew::ISoundCue *cue = bank(L"Bad").createCue(files[i], true);
        ASSERT_NE(cue, nullptr);
        playOut(*cue);
        EXPECT_TRUE(cue->isStopped());
        EXPECT_NEAR(static_cast<double>(soundingBlocks()) * kBlock, seconds[i], kBlock * 1.5);
        cue->release();
    }
}

TEST_F(Streams, UpdatedOnlyWhenDueAStreamSoundsAsUpdatedEveryFrame)
{
    // The ten-second chord played out twice: with an update every frame,
    // and with an update only when the sound system says one is due, as
    // the main loop sleeps behind a standing screen. Both give the same
    // samples; the second needs about one update a second.
    ASSERT_TRUE(load(streamBank({{L"chord", L"bench_stereo128.mp3"}})));
    const auto play = [this](bool whenDue, int &updates) {
        blocks.clear();
        updates = 0;
        std::vector<float> heard;
        Vel3DNew::ISoundCue *cue = bank(L"S").createCue(L"CHORD", true);
        if (!cue)
            return heard;
        for (double rendered = 0.0; !cue->isStopped() && rendered < 12.0; rendered += host.step) {
            host.step = kBlock;
            if (whenDue)
                host.step = std::min(std::max(sound().secondsUntilUpdateDue(), kBlock), 1.0);
            update();
            ++updates;
        }
        cue->release();
        for (const Block &block : blocks)
            heard.insert(heard.end(), block.frames.begin(), block.frames.end());
        return heard;
    };
    int everyFrame = 0, whenDue = 0;
    const std::vector<float> reference = play(false, everyFrame);
    const std::vector<float> heard = play(true, whenDue);
    ASSERT_GT(reference.size(), static_cast<std::size_t>(2 * 48000 * 10));
    ASSERT_GE(heard.size(), reference.size() - 2 * 48000 / 10) << "heard to the end";
    float most = 0.0f;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < reference.size() && i < heard.size(); ++i)
        if (std::fabs(reference[i] - heard[i]) > most) {
            most = std::fabs(reference[i] - heard[i]);
            worst = i;
        }
    EXPECT_LT(most, 1e-4f) << "first differs at " << worst / 2 / 48000.0 << " s";
    EXPECT_GT(everyFrame, 590);
    EXPECT_LE(whenDue, 16) << "refilled a second at a time";
}

TEST_F(Streams, TheSoundSaysWhenItsUpdateIsNextDue)
{
    constexpr double kNever = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(load(L"<SOUNDS><GLOBAL_VARIABLE NAME=\"V\" VAR_VALUE=\"50\"/><WAVE_BANK NAME=\"W\">"
                     L"<WAVE_ENTRY NAME=\"long\" FILENAME=\"data\\Sounds\\long.wav\"/>"
                     L"<STREAM_WAVE_ENTRY NAME=\"stereo\" FILENAME=\"data\\Sounds\\stereo.mp3\"/>"
                     L"<CUE_ENTRY NAME=\"LONG\"><WAVES_TO_PLAY><WAVE WAVE=\"long\" WAVEBANK=\"W\"/></WAVES_TO_PLAY>"
                     L"</CUE_ENTRY><CUE_ENTRY NAME=\"STEREO\"><WAVES_TO_PLAY><WAVE WAVE=\"stereo\" WAVEBANK=\"W\"/>"
                     L"</WAVES_TO_PLAY></CUE_ENTRY></WAVE_BANK></SOUNDS>"));
    EXPECT_EQ(sound().secondsUntilUpdateDue(), kNever) << "nothing plays";

    // A wave of 1.5 s: its end, so that its cue moves on in time; nothing
    // while it is paused.
    Vel3DNew::ISoundCue *effect = bank(L"W").createCue(L"LONG", true);
    ASSERT_NE(effect, nullptr);
    host.step = 0.5;
    update();
    EXPECT_NEAR(sound().secondsUntilUpdateDue(), 1.0, 0.03);
    effect->setPaused(true, true);
    update();
    EXPECT_EQ(sound().secondsUntilUpdateDue(), kNever) << "paused";
    effect->stop();
    effect->release();
    update();

    // A stream: when the queue holds no more than the margin beyond the
    // piece that plays (two pieces of about half a second at the start),
    // then at once once a piece has played, until the update refills it.
    Vel3DNew::ISoundCue *music = bank(L"W").createCue(L"STEREO", true);
    ASSERT_NE(music, nullptr);
    const double margin = Vel3DNew::OALStreamWave::kRefillMargin;
    host.step = 0.1;
    update();
    const double due = sound().secondsUntilUpdateDue();
    EXPECT_GT(due, 1.0 - 0.1 - margin);
    EXPECT_LT(due, 1.1 - 0.1 - margin);
    auto *stream = dynamic_cast<Vel3DNew::OALStreamWave *>(music->getCurrentWave().get());
    ASSERT_NE(stream, nullptr);
    const std::uint64_t queued = stream->getQueuedSinceOpen();
    // The render of an update plays what it renders before the refill.
    host.step = 0.6;
    update();
    EXPECT_EQ(stream->getQueuedSinceOpen(), queued + 1) << "the played piece refilled";
    EXPECT_GT(sound().secondsUntilUpdateDue(), 0.5) << "a piece of a second queued behind the one playing";

    // A fading variable moves with every update.
    sound().getGlobalVariable(L"V")->fadeTo(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(sound().secondsUntilUpdateDue(), 0.0);
    music->stop();
    music->release();
}
