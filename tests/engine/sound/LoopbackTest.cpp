// What the sound system plays, heard sample by sample on the loopback
// output with a 1/60 s step (800 frames a block).
#include "SoundFixture.h"

using namespace soundtest;

namespace {

// OpenAL Soft's stereo panning of a mono source at the listener: each side
// gets this share of the source's level (measured, OpenAL Soft 1.19).
constexpr float kCentreShare = 0.59566f;

// The fixture level.wav: 4400 frames of 0.5 at 48000 Hz.
constexpr float kLevel = 0.5f;
constexpr std::size_t kLevelFrames = 4400;

const wchar_t *kBank = LR"(<SOUNDS><WAVE_BANK NAME="Test">%WAVES%
    <CUE_ENTRY NAME="LEVEL"><WAVES_TO_PLAY><WAVE WAVE="level" WAVEBANK="Test"/></WAVES_TO_PLAY></CUE_ENTRY>
</WAVE_BANK></SOUNDS>)";

std::wstring bankText()
{
    std::wstring text = kBank;
    text.replace(text.find(L"%WAVES%"), 7, fixtureWaves());
    return text;
}

} // namespace

TEST_F(LoopbackTest, CueStartsInTheNextBlockAndEndsInTheUpdateThatRendersItsEnd)
{
    ASSERT_TRUE(load(bankText()));
    Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"LEVEL", true);
    ASSERT_NE(cue, nullptr);
    CueRecorder events(*cue);

    const Block &first = update();
    EXPECT_LT(first.firstSound(), 64u) << "the cue starts at the head of the block it was created before";
    EXPECT_NEAR(first.peak(0, 64), kLevel * kCentreShare, kLevel * kCentreShare * 0.01f);
    EXPECT_EQ(first.peak(0, 64), first.peak(1, 64)) << "at the listener: both sides alike";

    std::size_t rendered = first.size();
    int updates = 1;
    while (!cue->isStopped() && updates < 20) {
        EXPECT_EQ(events.events, "") << "still playing after " << rendered << " frames";
        EXPECT_EQ(bank(L"Test").getLiveCues().size(), 1u);
        update();
        rendered += blocks.back().size();
        ++updates;
    }
    EXPECT_GE(rendered, kLevelFrames);
    EXPECT_LT(rendered - blocks.back().size(), kLevelFrames) << "found stopped in the update that rendered its end";
    EXPECT_EQ(events.events, "stopped finished ");
    EXPECT_TRUE(bank(L"Test").getLiveCues().empty()) << "left the live list in that update";
    EXPECT_TRUE(bank(L"Test").getLiveWaves().empty());
    EXPECT_TRUE(update().silent());
    EXPECT_EQ(events.events, "stopped finished ") << "each once";
    cue->release();
}

TEST_F(LoopbackTest, WaveGainScalesTheRenderedLevel)
{
    ASSERT_TRUE(load(bankText()));
    // Half gain, and a gain below 0, which OpenAL refuses: it must reach the
    // source as 0, not leave the earlier gain on.
    Vel3DNew::SharedRef<Vel3DNew::ISoundPlayAble> made = sound().createWave(L"level", -1.0f);
    auto *wave = dynamic_cast<Vel3DNew::IWave *>(made.get());
    ASSERT_NE(wave, nullptr);
    wave->setGain(0.5f);
    ASSERT_TRUE(wave->play());
    const float expected = kLevel * kCentreShare * 0.5f;
    EXPECT_NEAR(update().peak(0, 64), expected, expected * 0.01f);
    wave->setGain(-1.0f);
    update();
    EXPECT_EQ(update().peak(0), 0.0f);
}

TEST_F(LoopbackTest, PositionsAreHeardOnTheEnginesSides)
{
    ASSERT_TRUE(load(bankText()));
    // Listener: eye, point looked at, up (the default: at the origin,
    // looking along +z).
    const Vel3DNew::Sound3DAttributes standard;
    Vel3DNew::Sound3DAttributes westward = standard, moved = standard;
    westward.at = D3DXVECTOR3(-1, 0, 0);
    moved.position = D3DXVECTOR3(5, 0, 0);
    moved.at = D3DXVECTOR3(5, 0, 1);
    struct Case {
        const Vel3DNew::Sound3DAttributes &listener;
        D3DXVECTOR3 position;
        const char *heard;
    } cases[] = {
        {standard, {5, 0, 0}, "right"}, {standard, {-5, 0, 0}, "left"}, {standard, {0, 0, 0}, "both"},
        {standard, {0, 0, 5}, "both"},  // ahead
        {westward, {0, 0, 5}, "right"}, // looking along -x, +z is on the right
        {westward, {0, 0, -5}, "left"}, {moved, {5, 0, 0}, "both"},     {moved, {0, 0, 0}, "left"},
    };
    for (const Case &c : cases) {
        sound().setListener(c.listener);
        EXPECT_EQ(sound().getListener(), c.listener);
        update(); // the listener reaches OpenAL after the update's block
        Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"LEVEL", false);
        ASSERT_NE(cue, nullptr);
        cue->setPosition(c.position);
        cue->play();
        const Block &b = update();
        const float left = b.peak(0, 64), right = b.peak(1, 64);
        const std::string heard = std::fabs(left - right) <= 1e-4f * (left + right) ? "both"
                                  : right > left                                    ? "right"
                                                                                    : "left";
        EXPECT_EQ(heard, c.heard) << "at (" << c.position.x << ", " << c.position.y << ", " << c.position.z
                                  << "): left " << left << ", right " << right;
        EXPECT_GT(left + right, 0.0f);
        cue->stop();
        cue->release();
        update();
    }
}
