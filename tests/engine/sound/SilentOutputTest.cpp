// The silent output (no sound device) spends as little as it can on what
// nobody hears: it holds no OpenAL context yet answers the sound system's
// calls as OpenAL does, its pieces of silence are short mono buffers as long
// as the decoded ones, and the update waits for its blocks. Also the storage
// the update's copies of its lists reuse.
#include "SoundFixture.h"

#include "engine/sound/ALCalls.h"
#include "engine/sound/PassCopy.h"
#include "engine/sound/SilentOutput.h"
#include "engine/sound/SilentPieces.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace soundtest;
using Vel3DNew::PassCopy;
using Vel3DNew::SilentPieces;

// A piece lasts frames * 8000 / rate samples, rarely a whole number. Summing many pieces shows
// that the fraction is carried on: 1152 frames at 44100 Hz are 208.98 samples, and dropping the
// fraction would lose almost one sample a piece.
TEST(SilentPieces, LastAsLongAsTheDecodedPiecesToWithinOneSample)
{
    struct Case {
        const char *what;
        std::size_t frames;
        unsigned rate;
        int pieces;
        std::size_t samples; // in all
    };
    // The totals are the exact sums rounded down, e.g. 24576 * 8000 / 48000 = 4096 samples, times
    // 40 = 163840. The two-frame case differs: 0.36 samples a piece would sum to 181, but each
    // piece is raised to one sample, which makes 500.
    const Case cases[] = {
        {"MP3 frames at 44100 Hz (26.12 ms each)", 1152, 44100, 1000, 208979}, // 208979.59
        {"half-second pieces at 48000 Hz", 24576, 48000, 40, 163840},
        {"MPEG-2 frames at 22050 Hz", 576, 22050, 999, 208770}, // 208770.6
        {"pieces shorter than a sample: never an empty buffer", 2, 44100, 500, 500},
        {"pieces at the silent rate itself", 400, 8000, 10, 4000},
    };
    for (const Case &c : cases) {
        // A new object for each case, so no fraction comes over from the case before.
        SilentPieces pieces;
        std::size_t total = 0;
        for (int i = 0; i < c.pieces; ++i)
            total += pieces.samplesFor(c.frames, c.rate);
        EXPECT_EQ(total, c.samples) << c.what;
    }
}

TEST(SilentPieces, ARateChangeOrANewStreamCarriesNothingOver)
{
    // One object serves all the steps, so their order matters: each result depends on the fraction
    // left by the calls before it.
    SilentPieces pieces;
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u); // 208.98...
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 209u); // the carried 0.98 makes one more
    EXPECT_EQ(pieces.samplesFor(1152, 48000), 192u) << "exact; nothing of the other rate's carry";
    // 208 and not 209 shows that the change of rate dropped the fraction; the 0.96 left over from
    // the first two calls would have lifted 208.98 past 209.
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u);
    // A fraction of 0.98 is pending here. Without the reset the next call would give 209.
    pieces.reset();
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u);
    EXPECT_EQ(pieces.samplesFor(100, 0), 1u) << "a piece without a rate";
}

// The use counts serve as the probe: an element counts 1 when just its list holds it and 2 while a
// pass holds a copy as well.
TEST(PassCopy, APassInsideAPassHasItsOwnListAndEveryPassLetsGoOfItsReferences)
{
    PassCopy<std::shared_ptr<int>> passes;
    const std::vector<std::shared_ptr<int>> outerList = {std::make_shared<int>(1), std::make_shared<int>(2)};
    const std::vector<std::shared_ptr<int>> innerList = {std::make_shared<int>(3)};
    {
        PassCopy<std::shared_ptr<int>>::Pass outer(passes, outerList);
        ASSERT_EQ(outer.items().size(), 2u);
        {
            // Taken while `outer` is alive, as when something called during a pass starts another
            // pass over the same PassCopy.
            const PassCopy<std::shared_ptr<int>>::Pass inner(passes, innerList);
            ASSERT_EQ(inner.items().size(), 1u);
            EXPECT_EQ(*inner.items()[0], 3);
            EXPECT_EQ(innerList[0].use_count(), 2);
        }
        EXPECT_EQ(innerList[0].use_count(), 1) << "the inner pass let go";
        // Read again after the inner pass has come and gone; sharing one storage would have left
        // the inner list's single element, or nothing, here.
        ASSERT_EQ(outer.items().size(), 2u) << "the outer copy is untouched";
        EXPECT_EQ(*outer.items()[0], 1);
        EXPECT_EQ(*outer.items()[1], 2);
        EXPECT_EQ(outerList[0].use_count(), 2);
    }
    EXPECT_EQ(outerList[0].use_count(), 1);
    // The next pass uses the kept storage again.
    const PassCopy<std::shared_ptr<int>>::Pass again(passes, innerList);
    // One item, not three: nothing of the earlier outer pass is left in front of the new copy.
    EXPECT_EQ(again.items().size(), 1u);
}

namespace {

class SilentOutput : public LoopbackTest {
protected:
    void SetUp() override
    {
        // The base sets the folder, the host and the random generators; useSilentOutput then
        // replaces the sound system it started.
        LoopbackTest::SetUp();
        // A failed ASSERT inside a called function leaves just that function, so the wrapper is
        // needed to end SetUp too.
        ASSERT_NO_FATAL_FAILURE(useSilentOutput());
    }
};

} // namespace

TEST_F(SilentOutput, AFadeTakesItsTimeThoughTheUpdateWaitsForTheBlocks)
{
    ASSERT_TRUE(load(L"<SOUNDS><GLOBAL_VARIABLE NAME=\"V\" VAR_VALUE=\"0\"/></SOUNDS>"));
    Vel3DNew::IGlobalSoundVariable *v = sound().getGlobalVariable(L"V");
    ASSERT_NE(v, nullptr);
    v->fadeTo(100.0f, 1.0f, 0.0f); // over one second
    // 30 steps of 1/60 s. The fixture's update() is avoided because it returns blocks.back(), and
    // an update that holds its time may have rendered no block yet.
    for (int i = 0; i < 30; ++i)
        sound().update();
    // Half a second of updates, up to a block of which may be held.
    const float block = static_cast<float>(Vel3DNew::OALSound::kSilentBlockSeconds);
    EXPECT_LE(v->getValue(), 50.0f + 1e-3f);
    // The fade climbs 100 a second, so a held time of up to one block leaves the value at most 100
    // * block short of 50.
    EXPECT_GE(v->getValue(), 50.0f - 100.0f * block - 1e-3f);
    EXPECT_GT(blocks.size(), 0u);
    // Together 66 updates, or 1.1 s: the extra 0.1 s gives time still held room to be played out.
    for (int i = 0; i < 36; ++i)
        sound().update();
    EXPECT_FLOAT_EQ(v->getValue(), 100.0f) << "the held time counts: the fade ends after a second";
}

namespace {

// OpenAL Soft's loopback device at the silent rate, rendered by hand: the
// reference the silent output answers like.
class ReferenceDevice {
public:
    // The loopback functions are an extension, so they are looked up by name. A failure leaves
    // null members, which isOpen() reports and the destructor skips.
    ReferenceDevice()
    {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = open ? open(nullptr) : nullptr;
        // Stereo float has to match the buffer render() hands over; the list ends with 0.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        m_context = m_device ? alcCreateContext(m_device, attributes) : nullptr;
        if (m_context)
            alcMakeContextCurrent(m_context);
    }
    // The order is fixed by OpenAL: a context is released as current before it is destroyed, and
    // destroyed before its device is closed.
    ~ReferenceDevice()
    {
        alcMakeContextCurrent(nullptr);
        if (m_context)
            alcDestroyContext(m_context);
        if (m_device)
            alcCloseDevice(m_device);
    }
    // A copy would destroy the same context and device a second time.
    ReferenceDevice(const ReferenceDevice &) = delete;
    ReferenceDevice &operator=(const ReferenceDevice &) = delete;

    bool isOpen() const { return m_context && m_render; }
    void render(int frames)
    {
        // Two floats a frame. The samples are thrown away; rendering is what moves the sources on.
        std::vector<float> block(static_cast<std::size_t>(frames) * 2);
        m_render(m_device, block.data(), frames);
    }

    static constexpr int kRate = 8000;

private:
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    ALCdevice *m_device = nullptr;
    ALCcontext *m_context = nullptr;
};

namespace al = Vel3DNew::al;

// A script of the calls the sound system makes, on whichever output the
// calls reach, with `advance` playing that many frames at 8000 Hz; what it
// saw, one line a step.
std::vector<std::string> runScript(const std::function<void(int)> &advance)
{
    std::vector<std::string> seen;
    // The start values are ones a good answer would not give, so a query that writes nothing shows
    // up as "?" or -1.
    const auto state = [](ALuint source) {
        ALint state = 0, processed = -1, queued = -1;
        ALfloat offset = -1.0f;
        al::getSourcei(source, AL_SOURCE_STATE, &state);
        al::getSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        al::getSourcei(source, AL_BUFFERS_QUEUED, &queued);
        al::getSourcef(source, AL_SEC_OFFSET, &offset);
        const char *name = state == AL_INITIAL   ? "initial"
                           : state == AL_PLAYING ? "playing"
                           : state == AL_PAUSED  ? "paused"
                           : state == AL_STOPPED ? "stopped"
                                                 : "?";
        char text[96];
        // Three decimals compare the offsets to the millisecond and hide smaller rounding
        // differences.
        std::snprintf(text, sizeof text, "%s processed %d queued %d at %.3f", name, processed, queued,
                      static_cast<double>(offset));
        return std::string(text);
    };
    const auto step = [&](const std::string &what, ALuint source) {
        // getError also clears the error, so a step reports what went wrong since the step before.
        seen.push_back(what + ": " + state(source) + " error " + std::to_string(al::getError()));
    };
    // 16000 bytes, enough for the largest fill below, 8000 bytes.
    const std::vector<std::int16_t> zeros(8000);
    const auto fill = [&](ALuint buffer, ALenum format, int bytes, int rate) {
        al::bufferData(buffer, format, zeros.data(), bytes, rate);
        return al::getError();
    };

    al::getError();
    ALuint buffers[4] = {};
    al::genBuffers(4, buffers);
    // 0.25 s, 0.5 s and 0.125 s of mono, and 1/16 s of another format at
    // another rate.
    seen.push_back("fill " + std::to_string(fill(buffers[0], AL_FORMAT_MONO16, 4000, 8000)) + " " +
                   std::to_string(fill(buffers[1], AL_FORMAT_MONO16, 8000, 8000)) + " " +
                   std::to_string(fill(buffers[2], AL_FORMAT_MONO16, 2000, 8000)) + " " +
                   std::to_string(fill(buffers[3], AL_FORMAT_STEREO8, 2000, 16000)));
    // Three calls OpenAL refuses: 6 bytes are one and a half 4-byte frames, then format 0, then
    // rate 0.
    seen.push_back("half a frame " + std::to_string(fill(buffers[3], AL_FORMAT_STEREO16, 6, 8000)) +
                   ", no format " + std::to_string(fill(buffers[3], 0, 8, 8000)) + ", no rate " +
                   std::to_string(fill(buffers[3], AL_FORMAT_MONO16, 8, 0)));
    ALint channels = 0, bits = 0, rate = 0;
    al::getBufferi(buffers[3], AL_CHANNELS, &channels);
    al::getBufferi(buffers[3], AL_BITS, &bits);
    al::getBufferi(buffers[3], AL_FREQUENCY, &rate);
    // Reads back 2x8 at 16000 if the refused calls left the buffer as it was.
    seen.push_back("stereo8 kept " + std::to_string(channels) + "x" + std::to_string(bits) + " at " +
                   std::to_string(rate));

    ALuint sources[3] = {};
    al::genSources(3, sources);
    // One source for each way of use: a single buffer set by AL_BUFFER, a queue, and one that gets
    // no buffer at all.
    const ALuint fixed = sources[0], queue = sources[1], empty = sources[2];

    // A static buffer: played, paused, played on to its end.
    al::sourcei(fixed, AL_BUFFER, static_cast<ALint>(buffers[0]));
    step("static", fixed);
    al::sourcePlay(fixed);
    advance(800);
    step("0.1 s", fixed);
    al::sourcePause(fixed);
    // A paused source must keep its offset of 0.1 s through these 0.2 s.
    advance(1600);
    step("paused", fixed);
    // Refused while paused, so the source goes on with buffers[0]: 800 + 1000 frames stay below
    // its 2000.
    al::sourcei(fixed, AL_BUFFER, static_cast<ALint>(buffers[1]));
    step("a buffer for a paused source", fixed);
    al::sourcePlay(fixed);
    advance(1000);
    step("resumed", fixed);
    // Playing a playing source starts it from the beginning, so the 2100 frames that follow run
    // just past the 2000 of the buffer.
    al::sourcePlay(fixed);
    step("played again while playing", fixed);
    advance(2100);
    step("past its end", fixed);
    al::deleteBuffers(1, &buffers[0]);
    step("its buffer deleted while it holds it", fixed);
    al::sourceQueueBuffers(fixed, 1, &buffers[1]);
    step("a queue on a static source", fixed);
    al::sourcef(fixed, AL_PITCH, 2.0f);
    al::sourcePlay(fixed);
    // At pitch 2 these 800 frames use up 1600 of the 2000; the 300 after them use 600 more and
    // pass the end.
    advance(800);
    step("at double speed", fixed);
    advance(300);
    step("past its end at double speed", fixed);
    al::sourcef(fixed, AL_PITCH, -1.0f);
    step("a negative pitch", fixed);

    // A queue: buffers played, processed, unqueued, refilled after running dry.
    al::sourceQueueBuffers(queue, 2, &buffers[1]);
    step("queued", queue);
    al::sourceQueueBuffers(queue, 1, &buffers[3]);
    step("another format", queue);
    al::sourcePlay(queue);
    // Ends 400 frames into the second buffer, so one buffer is processed.
    advance(4400);
    step("0.55 s", queue);
    ALuint off[2] = {};
    // Asks for more than is processed; OpenAL then removes none, which the single unqueue below
    // relies on.
    al::sourceUnqueueBuffers(queue, 2, off);
    step("two unqueued of one processed", queue);
    al::sourceUnqueueBuffers(queue, 1, off);
    seen.push_back(std::string("unqueued the first ") + (off[0] == buffers[1] ? "yes" : "no"));
    step("one unqueued", queue);
    al::sourcePause(queue);
    // 600 frames are left, so a pause that let time pass would run the queue dry here.
    advance(4000);
    step("paused", queue);
    al::sourcePlay(queue);
    advance(800);
    step("ran dry", queue);
    al::sourceQueueBuffers(queue, 1, &buffers[1]);
    step("queued after running dry", queue);
    al::sourcePlay(queue);
    step("played again", queue);
    // The queue starts over at its front, buffers[2], and 600 frames stay within its 1000.
    advance(600);
    step("into the first", queue);
    al::sourceStop(queue);
    step("stopped", queue);
    // Both can go although neither was played through: stopping marks the whole queue as
    // processed.
    al::sourceUnqueueBuffers(queue, 2, off);
    step("both unqueued", queue);

    al::sourcePlay(empty);
    step("nothing to play", empty);
    al::sourcePause(empty);
    step("nothing to pause", empty);
    al::sourcePlay(12345);
    // Just the error is noted, since asking an unknown source for its state would raise errors of
    // its own.
    seen.push_back("no such source " + std::to_string(al::getError()));

    // Sources go first, because a buffer that a source still holds cannot be deleted.
    al::deleteSources(3, sources);
    al::deleteBuffers(4, buffers);
    seen.push_back("all deleted " + std::to_string(al::getError()));
    return seen;
}

} // namespace

// Runs one script on the real library and on the silent output and compares the lines, so the
// expected answers are OpenAL's own and not written down here.
TEST(SilentOutputCalls, AreAnsweredAsOpenALAnswersThem)
{
    std::vector<std::string> reference;
    {
        // The inner scope closes the device before the silent output takes over the calls.
        ReferenceDevice device;
        ASSERT_TRUE(device.isOpen());
        reference = runScript([&](int frames) { device.render(frames); });
    }
    Vel3DNew::SilentOutput silent;
    al::useSilentOutput(&silent);
    // The script counts frames and advance() takes seconds: 800 frames become 0.1.
    const std::vector<std::string> seen = runScript([&](int frames) { silent.advance(frames / 8000.0); });
    // Taken back before `silent` goes out of scope, so later calls do not reach a destroyed
    // object.
    al::useSilentOutput(nullptr);
    ASSERT_EQ(seen.size(), reference.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], reference[i]) << "step " << i;
    // Shows that the deletions at the script's end really removed everything, which an error code
    // of 0 alone would not.
    EXPECT_EQ(silent.sourceCount(), 0u);
    EXPECT_EQ(silent.bufferCount(), 0u);
}
