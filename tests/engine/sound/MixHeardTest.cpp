// The mix heard on the loopback output with the shipped mixers and
// variables: the effects volume through its curve, effects and another
// category side by side, window focus, and a one-second fade, block by
// block. The fixture long.wav is 1.5 s of a constant 0.5, so every rendered
// frame shows the gain.
#include "SoundFixture.h"

#include "support/TestSupport.h"

using namespace soundtest;

namespace {

// OpenAL Soft's share of a mono source at the listener on each side (see
// LoopbackTest.cpp) and the fixture's level.
constexpr float kFull = 0.59566f * 0.5f;
// A new source starts within the first frames of its block.
constexpr std::size_t kStart = 64;

// OpenAL Soft moves a playing source to a new gain over the whole next
// block it renders: the block ends at the new level, and the block after
// holds it.
float endLevel(const Block &block)
{
    return std::fabs(block.left(block.size() - 1));
}

class MixHeard : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        // The shipped mixers and variables, over a wavebank of the fixtures:
        // EFFECT is mixed like the game's effects, OTHER by a mixer of
        // another category that reads "MusicVolume" in a straight line.
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        Vel3D::XMLNode shipped;
        ASSERT_TRUE(Vel3D::parseXMLNode(shipped, L"data\\Sounds\\sounds.snd"));
        std::filesystem::current_path(fixtureDir());
        Vel3D::XMLNode root(L"SOUNDS");
        for (const Vel3D::XMLAttribute *a : shipped.getAttributes())
            if (a->getName() != L"DEFAULT_WAVEBANK")
                root.addAttribute(new Vel3D::XMLAttribute(*a));
        for (const Vel3D::XMLNode *child : shipped.getChildren())
            if (child->getName() != L"WAVE_BANK")
                root.addChild(new Vel3D::XMLNode(*child));
        Vel3D::XMLNode bank;
        ASSERT_TRUE(Vel3D::parseXMLNode(
            bank,
            L"<WAVE_BANK NAME=\"Test\">" + fixtureWaves() +
                LR"(<CUE_ENTRY NAME="EFFECT"><WAVES_TO_PLAY><WAVE WAVE="long" WAVEBANK="Test"/></WAVES_TO_PLAY>
                    <MIXER> "|Effects|" </MIXER></CUE_ENTRY>
                    <CUE_ENTRY NAME="OTHER"><WAVES_TO_PLAY><WAVE WAVE="long" WAVEBANK="Test"/></WAVES_TO_PLAY>
                    <MIXER> "|Other|" </MIXER></CUE_ENTRY></WAVE_BANK>)",
            Vel3D::XML_SOURCE_TEXT));
        root.addChild(new Vel3D::XMLNode(bank));
        Vel3D::XMLNode other;
        ASSERT_TRUE(Vel3D::parseXMLNode(other,
                                        LR"(<MIXER NAME="Other"><VARIABLES VARIABLE="MusicVolume" OPERATION="MULTIPLY">
                        <CONTROLPOINT POSITION="0" DATA="0"/><CONTROLPOINT POSITION="100" DATA="1"/></VARIABLES>
                        </MIXER>)",
                                        Vel3D::XML_SOURCE_TEXT));
        root.addChild(new Vel3D::XMLNode(other));
        ASSERT_TRUE(sound().loadDefinition(root));
        ASSERT_NE(effects(), nullptr);
        ASSERT_NE(sound().getGlobalVariable(L"SoundVolume"), nullptr);
    }

    Vel3DNew::ISoundMixer *effects() { return sound().getMixer(L"Effects"); }

    // The output of the effects mixer's curve for the effects volume.
    float curveGain(float soundVolume)
    {
        for (const Vel3DNew::SoundMixerVariable &control : effects()->getControls())
            if (control.variable == L"SoundVolume") {
                float gain = -1.0f;
                EXPECT_TRUE(control.curve.evaluate(soundVolume, gain));
                return gain;
            }
        ADD_FAILURE() << "the effects mixer does not read \"SoundVolume\"";
        return -1.0f;
    }

    Vel3DNew::ISoundCue *play(const wchar_t *name) { return bank(L"Test").createCue(name, true); }
};

} // namespace

TEST_F(MixHeard, EffectsFollowTheEffectsVolumeThroughTheEarCurve)
{
    EXPECT_EQ(sound().getSoundVolumeVariableName(), L"SoundVolume");
    EXPECT_EQ(sound().getMusicVolumeVariableName(), L"MusicVolume");
    const float half = curveGain(50.0f), full = curveGain(100.0f);
    EXPECT_FLOAT_EQ(full, 1.0f);
    EXPECT_FLOAT_EQ(curveGain(0.0f), 0.0f);
    EXPECT_LT(half, 0.4f) << "the middle well below half";
    EXPECT_GT(half, 0.1f);
    float previous = -1.0f;
    for (float v = 0.0f; v <= 100.0f; v += 5.0f) {
        const float g = curveGain(v);
        EXPECT_GT(g, previous) << "rises with the setting at " << v;
        previous = g;
    }

    sound().setSoundVolume(100.0f);
    Vel3DNew::ISoundCue *loud = play(L"EFFECT");
    const float atFull = update().peak(0, kStart);
    EXPECT_NEAR(atFull, kFull, kFull * 0.01f);
    loud->stop();
    loud->release();
    update();

    sound().setSoundVolume(50.0f);
    Vel3DNew::ISoundCue *soft = play(L"EFFECT");
    const float atHalf = update().peak(0, kStart);
    EXPECT_NEAR(atHalf / atFull, half, half * 0.01f) << "the level keeps the curve's ratio";

    // The setting moves a playing effect too.
    sound().setSoundVolume(100.0f);
    EXPECT_NEAR(endLevel(update()), atFull, atFull * 0.01f);
    EXPECT_NEAR(update().peak(0), atFull, atFull * 0.01f);
    soft->release();
}

TEST_F(MixHeard, EachCategoryKeepsItsOwnLevel)
{
    sound().setSoundVolume(50.0f);
    sound().setMusicVolume(100.0f);
    const float effectGain = curveGain(50.0f);
    Vel3DNew::ISoundCue *effect = play(L"EFFECT");
    Vel3DNew::ISoundCue *other = play(L"OTHER");
    // Two constant sources: the block's level is the sum of their gains.
    EXPECT_NEAR(update().peak(0, kStart), kFull * (effectGain + 1.0f), kFull * 0.01f);
    sound().setMusicVolume(0.0f);
    update();
    EXPECT_NEAR(update().peak(0), kFull * effectGain, kFull * 0.01f) << "the other category alone is off";
    sound().setMusicVolume(100.0f);
    sound().setSoundVolume(0.0f);
    update();
    EXPECT_NEAR(update().peak(0), kFull, kFull * 0.01f) << "the effects alone are off";
    effect->release();
    other->release();
}

TEST_F(MixHeard, WithoutFocusEverythingFallsSilentAndComesBack)
{
    sound().setSoundVolume(100.0f);
    Vel3DNew::ISoundCue *effect = play(L"EFFECT");
    EXPECT_NEAR(update().peak(0, kStart), kFull, kFull * 0.01f);
    host.activity(false);
    const Block &away = update();
    EXPECT_LT(endLevel(away), kFull * 0.01f) << "the next block ramps down to silence";
    EXPECT_TRUE(update().silent());
    EXPECT_TRUE(update().silent());
    EXPECT_FALSE(effect->isStopped()) << "silent, not stopped";
    host.activity(true);
    EXPECT_NEAR(endLevel(update()), kFull, kFull * 0.01f) << "and back up in the next block";
    EXPECT_NEAR(update().peak(0), kFull, kFull * 0.01f);
    effect->release();
}

TEST_F(MixHeard, AOneSecondFadeFallsBlockByBlockToSilence)
{
    sound().setSoundVolume(100.0f);
    Vel3DNew::ISoundCue *effect = play(L"EFFECT");
    EXPECT_NEAR(endLevel(update()), kFull, kFull * 0.01f);
    sound().getGlobalVariable(L"SoundVolume")->fadeTo(0.0f, 1.0f, 0.0f);
    std::vector<float> levels;
    for (int i = 0; i < 66; ++i)
        levels.push_back(endLevel(update()));
    // Each block ends quieter than the one before until the fade is over.
    int silentFrom = -1;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (levels[i] == 0.0f) {
            if (silentFrom < 0)
                silentFrom = static_cast<int>(i);
            continue;
        }
        EXPECT_EQ(silentFrom, -1) << "sound again in block " << i;
        EXPECT_LT(levels[i], levels[i - 1]) << "block " << i;
    }
    EXPECT_GT(levels[0], kFull * 0.9f) << "the fade starts from full";
    EXPECT_GE(silentFrom, 58) << "not before a second";
    EXPECT_LE(silentFrom, 62) << "silent when the second is over";
    // Halfway through the second: the curve at 50.
    EXPECT_NEAR(levels[30] / kFull, curveGain(50.0f), 0.03f);
    EXPECT_FALSE(effect->isStopped());
    effect->release();
}
