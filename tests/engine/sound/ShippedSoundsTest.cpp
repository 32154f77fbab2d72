// The shipped sound data (gamedata/data/Sounds: sounds.snd and the effects
// soundgen synthesises): it loads without a warning, has a cue for every
// name the game plays, mixes every effect by the effects mixer, and every
// effect is heard without clipping.
#include "SoundFixture.h"

using namespace soundtest;

using ShippedSounds = ShippedSoundTest;

// Loading happened in the fixture's SetUp, which leaves the log lines in `warnings` and the parsed
// file in `definition`; this test compares that XML with what the sound system now holds.
TEST_F(ShippedSounds, EveryWaveLoadsAndEveryCueTheGamePlaysExists)
{
    // The message is evaluated when the check fails, so front() is not called on the empty vector
    // of a good run.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (const Vel3D::XMLNode *node : definition.getChildren()) {
        if (node->getName() != L"WAVE_BANK")
            continue;
        Vel3DNew::OALWavebank &b = bank(node->getAttribute(L"NAME")->getValue().c_str());
        // A wave left out of the store shows up as a count lower than the bank's WAVE_ENTRY nodes.
        EXPECT_EQ(b.getWaveStore().count(), node->countChildren(L"WAVE_ENTRY")) << narrow(b.getName());
    }
    ASSERT_NE(sound().getDefaultWavebank(), nullptr);
    // The game style's 34 default cues, the GUI's and the game's own.
    for (const wchar_t *name : {L"ERROR_MOVE",
                                L"MOVE_START",
                                L"MOVE",
                                L"WIN",
                                L"END",
                                L"UNDO",
                                L"TIPP",
                                L"MIX",
                                L"TO_ZIEL",
                                L"LOSE",
                                L"BRONZE",
                                L"SILBER",
                                L"GOLD",
                                L"PERFEKT",
                                L"COMBO_START",
                                L"COMBO_END",
                                L"COMBO",
                                L"BONI_SHUFFLE",
                                L"BONI_MAKE_VISIBLE",
                                L"BONI_REMOVE",
                                L"EXTRACARD",
                                L"UNLOCK",
                                L"UNLOCK1",
                                L"UNLOCK2",
                                L"UNLOCK3",
                                L"UNLOCK4",
                                L"WILDCARD_FOUND",
                                L"JOKER_FOUND",
                                L"KARTEN_FLY_START",
                                L"UNKEY",
                                L"UNKEY1",
                                L"UNKEY2",
                                L"UNKEY3",
                                L"UNKEY4",
                                L"KLICK",
                                L"KLICK2",
                                L"OverButton",
                                L"COUNT_POINTS",
                                L"BUY_JOKER",
                                L"BUY_WILDCARDS",
                                L"ACHIVEMENT_UNLOCKED",
                                L"GOD_0_READY",
                                L"GOD_1_READY",
                                L"GOD_2_READY",
                                L"GOD_3_READY"})
        EXPECT_NE(sound().getDefaultWavebank()->findPrefab(name), nullptr) << narrow(name);
    EXPECT_NE(bank(L"GUI").findPrefab(L"Click"), nullptr);
    const Vel3DNew::ISoundCuePrefab *move = sound().getDefaultWavebank()->findPrefab(L"MOVE");
    // The size is asserted first because the next line indexes group 0.
    ASSERT_EQ(move->getGroups().size(), 1u);
    EXPECT_EQ(move->getGroups()[0].size(), 3u) << "three slides to choose from";
}

// Checks the wiring by name first, from global variables to mixer to cue prefabs, then plays one
// cue to see its gain follow those variables.
TEST_F(ShippedSounds, EveryEffectIsMixedByTheEffectsVolumeAndTheFocus)
{
    // The variables the game and the sound system set, with their names.
    EXPECT_EQ(sound().getFocusVariableName(), L"SOUND_FOCUS");
    EXPECT_EQ(sound().getSoundVolumeVariableName(), L"SoundVolume");
    EXPECT_EQ(sound().getMusicVolumeVariableName(), L"MusicVolume");
    for (const wchar_t *name : {L"SOUND_FOCUS", L"SoundVolume", L"MusicVolume"})
        EXPECT_NE(sound().getGlobalVariable(name), nullptr) << narrow(name);
    EXPECT_EQ(sound().getGlobalVariable(L"SOUND_FOCUS")->getValue(), 100.0f) << "the test host is active";
    EXPECT_EQ(sound().getGlobalVariable(L"SoundVolume")->getValue(), sound().getSoundVolume());

    const Vel3DNew::ISoundMixer *effects = sound().getMixer(L"Effects");
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->reads(L"SoundVolume"));
    EXPECT_TRUE(effects->reads(L"SOUND_FOCUS"));
    // Compared as a whole list, so a prefab with a second mixer fails as well as one with none.
    const std::vector<std::wstring> named{L"Effects"};
    for (const auto &[bankName, b] : sound().getWavebanks()) {
        if (bankName == L"Soundbank_Music")
            continue;
        if (const Vel3DNew::ISoundCuePrefab *tmpl = b->getTemplate()) {
            EXPECT_EQ(tmpl->getMixerNames(), named) << "the template of " << narrow(bankName);
        }
        for (const auto &[name, prefab] : b->getPrefabs()) {
            EXPECT_EQ(prefab->getMixerNames(), named) << narrow(name);
            // The link has to hold from both ends: the prefab names the mixer, and the mixer knows
            // the prefab.
            EXPECT_TRUE(effects->hasPrefab(prefab->getName())) << narrow(name);
        }
    }

    // Focus 0 silences an effect; the focus back brings the curve's level.
    sound().setSoundVolume(100.0f);
    Vel3DNew::ISoundCue *cue = sound().getDefaultWavebank()->playCue(L"MIX");
    // Full volume and full focus give a gain of 1, the level the later steps are measured against.
    EXPECT_FLOAT_EQ(cue->getGain(), 1.0f);
    // The signal is emitted directly while host.active stays true, so the change has to arrive
    // through the signal. No update runs between these steps: the playing cue's gain must follow
    // at once.
    host.activity(false);
    EXPECT_FLOAT_EQ(cue->getGain(), 0.0f);
    host.activity(true);
    sound().setSoundVolume(50.0f);
    // Half the volume gives a quarter of the gain, (50 / 100) squared; a straight line would give
    // 0.5.
    EXPECT_FLOAT_EQ(cue->getGain(), 0.25f);
    sound().setSoundVolume(0.0f);
    EXPECT_FLOAT_EQ(cue->getGain(), 0.0f);
    cue->release();
}

// Looks at the stored samples first, then plays the cues, because a good wave alone does not prove
// that its cue is heard.
TEST_F(ShippedSounds, EveryEffectIsHeardAndNoneClips)
{
    const Vel3DNew::OALWavebank &effects = *sound().getDefaultWavebank();
    const Vel3DNew::CWaves &store = effects.getWaveStore();
    int stereo = 0;
    for (int id = 0; id < static_cast<int>(store.count()); ++id) {
        SCOPED_TRACE(id);
        Vel3DNew::WaveFormatBlock format;
        // 0 means success. Asserted because the checks below read the filled block.
        ASSERT_EQ(store.getFormatBlock(id, format), 0);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.samplesPerSecond, format.channels == 2 ? 44100u : 22050u);
        stereo += format.channels == 2 ? 1 : 0;
        std::uint32_t size = 0;
        const std::uint8_t *data = nullptr;
        store.getSize(id, size);
        store.getData(id, data);
        int peak = 0;
        // Joins two bytes, low one first, into a signed sample: 0x00, 0x40 gives 0x4000 = 16384.
        // Widening to int before abs keeps -32768 in range, and i + 1 < size leaves out an odd
        // last byte.
        for (std::uint32_t i = 0; i + 1 < size; i += 2)
            peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(data[i] | data[i + 1] << 8))));
        // Near -6 dBFS: well above silence, well below the top.
        EXPECT_GT(peak, 14000);
        // Against full scale 32768 the two bounds are about -7.4 dB and -4.3 dB, so a peak of
        // 16384 (half scale) passes.
        EXPECT_LT(peak, 20000);
    }
    EXPECT_EQ(stereo, 1);

    // Every cue of the bank sounds in its first block.
    for (const auto &[name, prefab] : effects.getPrefabs()) {
        Vel3DNew::ISoundCue *cue = sound().getDefaultWavebank()->playCue(name);
        ASSERT_NE(cue, nullptr);
        // update() returns the block just rendered, 1/60 s long, so a cue with a longer silent
        // lead-in fails.
        EXPECT_FALSE(update().silent()) << narrow(name);
        cue->stop();
        cue->release();
        // Renders a block after the stop, so that the sound of this cue is not taken for that of
        // the next one.
        update();
    }
}
