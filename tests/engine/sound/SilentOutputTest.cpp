// The silent output (no sound device) spends as little as it can on what
// nobody hears: its pieces of silence are short mono buffers as long as the
// decoded ones, and the update waits for its blocks. Also the storage the
// update's copies of its lists reuse.
#include "SoundFixture.h"

#include "engine/sound/PassCopy.h"
#include "engine/sound/SilentPieces.h"

#include <memory>

using namespace soundtest;
using Vel3DNew::PassCopy;
using Vel3DNew::SilentPieces;

TEST(SilentPieces, LastAsLongAsTheDecodedPiecesToWithinOneSample)
{
    struct Case {
        const char *what;
        std::size_t frames;
        unsigned rate;
        int pieces;
        std::size_t samples; // in all
    };
    const Case cases[] = {
        {"MP3 frames at 44100 Hz (26.12 ms each)", 1152, 44100, 1000, 208979}, // 208979.59
        {"half-second pieces at 48000 Hz", 24576, 48000, 40, 163840},
        {"MPEG-2 frames at 22050 Hz", 576, 22050, 999, 208770}, // 208770.6
        {"pieces shorter than a sample: never an empty buffer", 2, 44100, 500, 500},
        {"pieces at the silent rate itself", 400, 8000, 10, 4000},
    };
    for (const Case &c : cases) {
        SilentPieces pieces;
        std::size_t total = 0;
        for (int i = 0; i < c.pieces; ++i)
            total += pieces.samplesFor(c.frames, c.rate);
        EXPECT_EQ(total, c.samples) << c.what;
    }
}

TEST(SilentPieces, ARateChangeOrANewStreamCarriesNothingOver)
{
    SilentPieces pieces;
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u); // 208.98...
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 209u); // the carried 0.98 makes one more
    EXPECT_EQ(pieces.samplesFor(1152, 48000), 192u) << "exact; nothing of the other rate's carry";
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u);
    pieces.reset();
    EXPECT_EQ(pieces.samplesFor(1152, 44100), 208u);
    EXPECT_EQ(pieces.samplesFor(100, 0), 1u) << "a piece without a rate";
}

TEST(PassCopy, APassInsideAPassHasItsOwnListAndEveryPassLetsGoOfItsReferences)
{
    PassCopy<std::shared_ptr<int>> passes;
    const std::vector<std::shared_ptr<int>> outerList = {std::make_shared<int>(1), std::make_shared<int>(2)};
    const std::vector<std::shared_ptr<int>> innerList = {std::make_shared<int>(3)};
    {
        PassCopy<std::shared_ptr<int>>::Pass outer(passes, outerList);
        ASSERT_EQ(outer.items().size(), 2u);
        {
            const PassCopy<std::shared_ptr<int>>::Pass inner(passes, innerList);
            ASSERT_EQ(inner.items().size(), 1u);
            EXPECT_EQ(*inner.items()[0], 3);
            EXPECT_EQ(innerList[0].use_count(), 2);
        }
        EXPECT_EQ(innerList[0].use_count(), 1) << "the inner pass let go";
        ASSERT_EQ(outer.items().size(), 2u) << "the outer copy is untouched";
        EXPECT_EQ(*outer.items()[0], 1);
        EXPECT_EQ(*outer.items()[1], 2);
        EXPECT_EQ(outerList[0].use_count(), 2);
    }
    EXPECT_EQ(outerList[0].use_count(), 1);
    // The next pass uses the kept storage again.
    const PassCopy<std::shared_ptr<int>>::Pass again(passes, innerList);
    EXPECT_EQ(again.items().size(), 1u);
}

namespace {

class SilentOutput : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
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
    for (int i = 0; i < 30; ++i)
        sound().update();
    // Half a second of updates, up to a block of which may be held.
    const float block = static_cast<float>(Vel3DNew::OALSound::kSilentBlockSeconds);
    EXPECT_LE(v->getValue(), 50.0f + 1e-3f);
    EXPECT_GE(v->getValue(), 50.0f - 100.0f * block - 1e-3f);
    EXPECT_GT(blocks.size(), 0u);
    for (int i = 0; i < 36; ++i)
        sound().update();
    EXPECT_FLOAT_EQ(v->getValue(), 100.0f) << "the held time counts: the fade ends after a second";
}
