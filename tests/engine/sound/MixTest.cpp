// The mix without listening: registries of named objects, global sound
// variables with their fades, mixers applied to cues, and what the sound
// definition's MIXER and GLOBAL_VARIABLE children and volume attributes
// make of the sound system.
#include "SoundFixture.h"

#include "engine/sound/BaseManagerSharedPtr.h"

#include <cmath>

using namespace soundtest;
using Vel3DNew::IGlobalSoundVariable;
using Vel3DNew::SharedRef;

namespace {

SharedRef<IGlobalSoundVariable> variable(const wchar_t *name)
{
    auto v = SharedRef<IGlobalSoundVariable>::adopt(new IGlobalSoundVariable(nullptr));
    v->setName(name);
    return v;
}

// Each name is followed by a blank, so one comparison checks the names, their number and their
// order: two entries give "A B ".
std::string namesOf(const Vel3DNew::BaseManagerSharedPtr<IGlobalSoundVariable> &registry)
{
    std::string names;
    for (const IGlobalSoundVariable *v : registry.getAll())
        names += narrow(v->getName()) + " ";
    return names;
}

// Advances the variable by `seconds` in steps of 1/60 s.
void run(IGlobalSoundVariable &v, double seconds)
{
    // Rounding keeps the number of steps exact where the product is not: 0.45 s is 27 steps, even
    // if 0.45 * 60 comes out just below 27.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i)
        v.advance(1.0f / 60.0f);
}

// A curve from 0 at 0 to 1 at 100 (output = value / 100 within).
const wchar_t *kRamp = L"<CONTROLPOINT POSITION=\"0\" DATA=\"0\"/><CONTROLPOINT POSITION=\"100\" DATA=\"1\"/>";

// With the default points a variable at 50 puts out 0.5. An empty `points` makes a control without
// a curve. The texts go into the XML as they are, so tests can also pass words the reader does not
// know.
std::wstring control(const wchar_t *variable, const wchar_t *controls, const wchar_t *operation,
                     const std::wstring &points = kRamp)
{
    return std::wstring(L"<VARIABLES VARIABLE=\"") + variable + L"\" CONTROLS=\"" + controls + L"\" OPERATION=\"" +
           operation + L"\">" + points + L"</VARIABLES>";
}

// `attributes` is raw XML text, so the caller writes whole pairs such as MAX_VOLUME="1".
std::wstring mixer(const wchar_t *name, const std::wstring &controls, const wchar_t *attributes = L"")
{
    return std::wstring(L"<MIXER NAME=\"") + name + L"\" " + attributes + L">" + controls + L"</MIXER>";
}

// A cue of the fixture wave "level" mixed by the named mixers (names
// separated by blanks).
std::wstring mixedCue(const wchar_t *name, const std::wstring &mixers)
{
    // Each name ends up between bars inside its own quotes. A blank closes one name and opens the
    // next, so "First Second" becomes "|First|" "|Second|".
    std::wstring list = L"\"|";
    for (wchar_t c : mixers)
        list += c == L' ' ? std::wstring(L"|\" \"|") : std::wstring(1, c);
    list += L"|\"";
    return std::wstring(L"<CUE_ENTRY NAME=\"") + name +
           L"\"><WAVES_TO_PLAY><WAVE WAVE=\"level\" WAVEBANK=\"Test\"/></WAVES_TO_PLAY><MIXER> " + list +
           L" </MIXER></CUE_ENTRY>";
}

// The tests pass their variables in `rest`, so these are declared after the mixers and cues that
// depend on them.
std::wstring definition(const std::wstring &mixers, const std::wstring &cues, const std::wstring &rest = L"")
{
    return L"<SOUNDS>" + mixers + L"<WAVE_BANK NAME=\"Test\">" + fixtureWaves() + cues + L"</WAVE_BANK>" + rest +
           L"</SOUNDS>";
}

// Half, a quarter and twice: V50 = 50, V25 = 25, V200 = 200.
const wchar_t *kVariables = L"<GLOBAL_VARIABLE NAME=\"V50\" VAR_VALUE=\"50\"/>"
                            L"<GLOBAL_VARIABLE NAME=\"V25\" VAR_VALUE=\"25\"/>"
                            L"<GLOBAL_VARIABLE NAME=\"V200\" VAR_VALUE=\"200\"/>";

// A curve to 2 at 200, for outputs above 1.
const wchar_t *kRampTo2 = L"<CONTROLPOINT POSITION=\"0\" DATA=\"0\"/><CONTROLPOINT POSITION=\"200\" DATA=\"2\"/>";

// Per cue: the value is the length of the cue's name.
struct NameLengthVariable : Vel3DNew::ICueSoundVariable {
    // This is the name by which a mixer's control refers to the variable.
    NameLengthVariable() : ICueSoundVariable(L"PerCue") {}
    void setValue(Vel3DNew::ISoundCue &, const float &value) override { handed = value; }
    float getValue(const Vel3DNew::ISoundCue &cue) const override
    {
        // A cue named CUE has three letters and gives 30, which the default ramp turns into 0.3.
        return static_cast<float>(cue.getName().size()) * 10.0f;
    }
    float handed = 0.0f;
};

} // namespace

TEST(SoundRegistry, KeysFollowRenamesAndRefuseTakenNames)
{
    Vel3DNew::BaseManagerSharedPtrMember<IGlobalSoundVariable> registry;
    // `otherA` is a second object with the same name as `a`, used to tell the registry's checks by
    // name from its checks by object.
    SharedRef<IGlobalSoundVariable> b = variable(L"B"), a = variable(L"A"), otherA = variable(L"A");
    EXPECT_TRUE(registry.add(b));
    EXPECT_TRUE(registry.add(a));
    EXPECT_FALSE(registry.add(otherA)) << "a taken name";
    EXPECT_FALSE(registry.add(SharedRef<IGlobalSoundVariable>()));
    // B was added first, yet A is listed first: the order is that of the names, not that of
    // adding.
    EXPECT_EQ(namesOf(registry), "A B ");

    // The rename is made on the variable and not through the registry, which has to notice it by
    // itself.
    b->setName(L"C");
    EXPECT_EQ(namesOf(registry), "A C ") << "the entry moved";
    EXPECT_EQ(registry.find(L"C"), b);
    EXPECT_FALSE(registry.find(L"B"));
    // From here until the name is given back, the object is called C but is still filed under A.
    a->setName(L"C");
    EXPECT_EQ(registry.find(L"A"), a) << "the new name is taken: the entry stays";
    EXPECT_EQ(registry.find(L"C"), b);
    // Name and key agree again, which the removals below start from.
    a->setName(L"A");

    // Removal goes by the object and not by its name, so a stranger with the same name cannot
    // remove the entry.
    EXPECT_FALSE(registry.removeObject(otherA)) << "another object of that name";
    EXPECT_EQ(registry.find(L"A"), a);
    EXPECT_TRUE(registry.removeObject(a));
    EXPECT_FALSE(registry.remove(L"A"));
    // If the registry still followed the object, this rename could bring it back under its new
    // name.
    a->setName(L"D");
    EXPECT_FALSE(registry.find(L"D")) << "a removed object is no longer followed";

    // The count is taken while the registry still holds its reference, so clearing must lower it
    // by exactly one.
    const int before = b->getRefCount();
    registry.clear();
    EXPECT_EQ(b->getRefCount(), before - 1) << "the registry's reference is released";
    // Renaming after clear() must not bring the entry back either.
    b->setName(L"E");
    EXPECT_TRUE(registry.empty());
}

// fadeTo takes the target, the rate and the delay in seconds. The rate is the part of the way
// covered in a second, so a fade lasts 1 / rate seconds. advance() returns whether there was still
// something to evaluate.
TEST(SoundVariable, FadesHoldsAndJumps)
{
    auto v = SharedRef<IGlobalSoundVariable>::adopt(new IGlobalSoundVariable(nullptr));
    EXPECT_EQ(v->getName(), L"GlobalVar");
    EXPECT_EQ(v->getValue(), 0.0f);

    // Rate 0.5: two seconds from 0 to 100.
    v->fadeTo(100.0f, 0.5f, 0.0f);
    // Starting a fade changes nothing yet; the value moves only when time is advanced.
    EXPECT_EQ(v->getValue(), 0.0f);
    run(*v, 1.0);
    EXPECT_NEAR(v->getValue(), 50.0f, 0.01f);
    run(*v, 1.0);
    EXPECT_NEAR(v->getValue(), 100.0f, 0.01f);
    v->advance(1.0f / 60.0f); // what float steps leave over
    EXPECT_EQ(v->getValue(), 100.0f);
    EXPECT_FALSE(v->advance(1.0f / 60.0f)) << "the fade is over";

    // A delay of a second holds the old value first.
    v->fadeTo(0.0f, 2.0f, 1.0f);
    run(*v, 1.0);
    EXPECT_NEAR(v->getValue(), 100.0f, 0.01f);
    // 15 steps at rate 2 cover half of the way from 100 to 0.
    run(*v, 0.25);
    EXPECT_NEAR(v->getValue(), 50.0f, 0.5f);
    // With the 0.25 s before, this makes 0.55 s, past the 0.5 s the fade takes, so the value must
    // land on the target and not overshoot it.
    run(*v, 0.3);
    EXPECT_EQ(v->getValue(), 0.0f) << "exactly the target at the end";

    // Rate 0 after a delay jumps when the delay is over.
    v->fadeTo(30.0f, 0.0f, 0.5f);
    // 27 steps are 0.45 s, still inside the delay of 0.5 s; the six steps further down pass it.
    run(*v, 0.45);
    EXPECT_EQ(v->getValue(), 0.0f);
    run(*v, 0.1);
    EXPECT_EQ(v->getValue(), 30.0f);

    // A jump is the value at once and is evaluated once more by the next step.
    EXPECT_EQ(v->setValue(70.0f), 0);
    EXPECT_EQ(v->getValue(), 70.0f);
    // The jump counts as a change for one more step, which gives those who depend on the variable
    // one further evaluation.
    EXPECT_TRUE(v->advance(1.0f / 60.0f));
    EXPECT_FALSE(v->advance(1.0f / 60.0f));
    EXPECT_EQ(v->getValue(), 70.0f);

    // A fade starts from where a running one is.
    v->fadeTo(0.0f, 1.0f, 0.0f);
    // Half of the way from 70 to 0 leaves 35, and the fade that replaces this one must start there
    // and not at 70 or 0.
    run(*v, 0.5);
    v->fadeTo(100.0f, 1.0f, 0.0f);
    EXPECT_NEAR(v->getValue(), 35.0f, 0.01f);
}

// Each case loads its own definition, makes one cue and compares the gain and pitch its mixers
// leave. The mixing starts from a gain of 1 and a pitch offset of 0, so ADD of 0.25 gives 1.25,
// while DEFAULT of 0.5 gives 0.5 for the volume (1 x 0.5) and 0.5 for the pitch (0 + 0.5).
TEST_F(LoopbackTest, MixersCombineTheirControlsInOrderAndClamp)
{
    struct Case {
        const char *label;
        std::wstring mixers; // declared mixers
        // The names the cue lists, in the order they are applied. With First capping at 1 and
        // Second halving, "First Second" gives 1.5 -> 1 -> 0.5, and "Second First" gives 0.5 -> 1.
        const wchar_t *cueMixers;
        float gain, pitch;
    } cases[] = {
        {"DEFAULT multiplies a volume", mixer(L"M", control(L"V50", L"VOLUME", L"DEFAULT")), L"M", 0.5f, 0.0f},
        {"DEFAULT adds to a pitch", mixer(L"M", control(L"V50", L"PITCH", L"DEFAULT")), L"M", 1.0f, 0.5f},
        {"ADD", mixer(L"M", control(L"V25", L"VOLUME", L"ADD")), L"M", 1.25f, 0.0f},
        {"MULTIPLY", mixer(L"M", control(L"V25", L"VOLUME", L"MULTIPLY")), L"M", 0.25f, 0.0f},
        {"MINIMIZE, output smaller", mixer(L"M", control(L"V25", L"VOLUME", L"MINIMIZE")), L"M", 0.25f, 0.0f},
        {"MINIMIZE, target smaller", mixer(L"M", control(L"V200", L"VOLUME", L"MINIMIZE", kRampTo2)), L"M", 1.0f,
         0.0f},
        {"MAXIMIZE, target larger", mixer(L"M", control(L"V25", L"VOLUME", L"MAXIMIZE")), L"M", 1.0f, 0.0f},
        {"MAXIMIZE, output larger", mixer(L"M", control(L"V200", L"VOLUME", L"MAXIMIZE", kRampTo2)), L"M", 2.0f,
         0.0f},
        {"SET", mixer(L"M", control(L"V25", L"VOLUME", L"MULTIPLY") + control(L"V50", L"VOLUME", L"SET")), L"M",
         0.5f, 0.0f},
        {"controls in file order", mixer(L"M", control(L"V50", L"VOLUME", L"SET") + control(L"V25", L"VOLUME", L"ADD")),
         L"M", 0.75f, 0.0f},
        {"a control naming no variable is skipped",
         mixer(L"M", control(L"Nobody", L"VOLUME", L"SET") + control(L"V50", L"VOLUME", L"MULTIPLY")), L"M", 0.5f,
         0.0f},
        {"a control without points is skipped",
         mixer(L"M", control(L"V25", L"VOLUME", L"SET", L"") + control(L"V50", L"PITCH", L"ADD")), L"M", 1.0f, 0.5f},
        {"a mixer name without mixer is skipped", mixer(L"M", control(L"V50", L"VOLUME", L"MULTIPLY")),
         L"Nobody M", 0.5f, 0.0f},
        {"MAX_VOLUME caps", mixer(L"M", control(L"V50", L"VOLUME", L"ADD"), L"MAX_VOLUME=\"0.5\""), L"M", 0.5f, 0.0f},
        {"MIN_VOLUME above MAX_VOLUME gives the maximum",
         mixer(L"M", control(L"V50", L"VOLUME", L"MULTIPLY"), L"MIN_VOLUME=\"2\" MAX_VOLUME=\"1\""), L"M", 1.0f,
         0.0f},
        {"the pitch offset stays within -1 and 1 by default", mixer(L"M", control(L"V200", L"PITCH", L"ADD", kRampTo2)),
         L"M", 1.0f, 1.0f},
        {"MIN_PITCH", mixer(L"M", control(L"V50", L"PITCH", L"SET"), L"MIN_PITCH=\"0.75\""), L"M", 1.0f, 0.75f},
        // The second mixer starts from the first's clamped result: 1.5 -> 1, then x 0.5.
        {"two mixers chain",
         mixer(L"First", control(L"V50", L"VOLUME", L"ADD"), L"MAX_VOLUME=\"1\"") +
             mixer(L"Second", control(L"V50", L"VOLUME", L"MULTIPLY")),
         L"First Second", 0.5f, 0.0f},
        {"the same two the other way round",
         mixer(L"First", control(L"V50", L"VOLUME", L"ADD"), L"MAX_VOLUME=\"1\"") +
             mixer(L"Second", control(L"V50", L"VOLUME", L"MULTIPLY")),
         L"Second First", 1.0f, 0.0f},
        // A cue variable gives the value for the cue (here 10 per letter of its name).
        {"a cue variable", mixer(L"M", control(L"PerCue", L"VOLUME", L"SET")), L"M", 0.3f, 0.0f},
        // A later mixer of a name replaces the earlier.
        {"the later mixer of a name",
         mixer(L"M", control(L"V50", L"VOLUME", L"SET")) + mixer(L"M", control(L"V25", L"VOLUME", L"SET")), L"M",
         0.25f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The definition of the case before has to go first, since the cases use the same names
        // for mixers, variables and cues.
        sound().unload();
        ASSERT_TRUE(load(definition(c.mixers, mixedCue(L"CUE", c.cueMixers), kVariables)));
        auto perCue = SharedRef<NameLengthVariable>::adopt(new NameLengthVariable());
        // The variable must be there before the mixers run. Without it the control named PerCue
        // would be skipped like any other that names no variable, and the gain would be 1 instead
        // of 0.3.
        sound().getCueVariables().add(perCue);
        Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"CUE", false);
        ASSERT_NE(cue, nullptr);
        // The cue was already mixed when it was made. Mixing again must start afresh: building on
        // the earlier result would turn the 1.25 of the ADD case into 1.5.
        sound().applyMixers(*cue);
        EXPECT_FLOAT_EQ(cue->getGain(), c.gain);
        EXPECT_FLOAT_EQ(cue->getPitch(), c.pitch);
        ASSERT_TRUE(cue->getCurrentWave());
        EXPECT_FLOAT_EQ(cue->getCurrentWave()->getGain(), c.gain) << "the wave takes the cue's gain";
        EXPECT_FLOAT_EQ(cue->getCurrentWave()->getPitch(), c.pitch);
        cue->release();
        // Every case adds its own variable of the same name, so the registry is emptied for the
        // next one.
        sound().getCueVariables().clear();
    }
}

TEST_F(LoopbackTest, MinimizeAndMaximizeKeepTheTargetWhenEqual)
{
    // Output -0 against a pitch offset of +0: equal, and the target stays.
    const std::wstring negativeZero = L"<CONTROLPOINT POSITION=\"0\" DATA=\"-0\" INTERPOL_TYPE=\"NONE\"/>";
    // Both operations are tried because each has a comparison of its own that could let an equal
    // output through.
    for (const wchar_t *operation : {L"MINIMIZE", L"MAXIMIZE"}) {
        sound().unload();
        ASSERT_TRUE(load(definition(mixer(L"M", control(L"V50", L"PITCH", operation, negativeZero)),
                                    mixedCue(L"CUE", L"M"), kVariables)));
        Vel3DNew::ISoundCue *cue = bank(L"Test").createCue(L"CUE", false);
        // -0 and +0 compare equal, so only the sign bit tells whether the target was kept or the
        // curve's output was taken.
        EXPECT_FALSE(std::signbit(cue->getPitch())) << narrow(operation);
        cue->release();
    }
}

// Two cues, each with a mixer reading another variable, show when a change is applied and to which
// cue. A jump to a new value is applied at once and again in the next update; setting the value it
// already has is applied in the next update only.
TEST_F(LoopbackTest, AChangedVariableReachesTheLiveCuesOfTheMixersThatReadIt)
{
    ASSERT_TRUE(load(definition(mixer(L"Focus", control(L"FOCUS", L"VOLUME", L"MULTIPLY")) +
                                    mixer(L"Other", control(L"V50", L"VOLUME", L"MULTIPLY")),
                                mixedCue(L"HEARS", L"Focus") + mixedCue(L"DEAF", L"Other"),
                                L"<GLOBAL_VARIABLE NAME=\"FOCUS\" VAR_VALUE=\"100\"/>" + std::wstring(kVariables))));
    // Unstarted, so they stay live.
    Vel3DNew::ISoundCue *hears = bank(L"Test").createCue(L"HEARS", false);
    Vel3DNew::ISoundCue *deaf = bank(L"Test").createCue(L"DEAF", false);
    EXPECT_FLOAT_EQ(hears->getGain(), 1.0f) << "mixed when made";
    EXPECT_FLOAT_EQ(deaf->getGain(), 0.5f);
    IGlobalSoundVariable *focus = sound().getGlobalVariable(L"FOCUS");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(sound().getGlobalVariable(L"focus"), nullptr) << "names keep their case";

    // A sentinel gain shows when the mixers run again.
    auto mark = [&] {
        // The ramps used here put out values from 0 to 1, so a gain of -7 can only mean that the
        // mixers have not run since.
        hears->setGainAndPitch(-7.0f, 0.0f);
        deaf->setGainAndPitch(-7.0f, 0.0f);
    };
    mark();
    focus->setValue(0.0f);
    EXPECT_FLOAT_EQ(hears->getGain(), 0.0f) << "re-applied at once";
    EXPECT_FLOAT_EQ(deaf->getGain(), -7.0f) << "its mixer does not read the variable";
    mark();
    // This is the one further evaluation that a jump leaves for the next step.
    update();
    EXPECT_FLOAT_EQ(hears->getGain(), 0.0f) << "and once more in the next update";
    mark();
    update();
    EXPECT_FLOAT_EQ(hears->getGain(), -7.0f) << "then no more";

    // `hears` still has the sentinel from the last mark(), so an immediate mixing would show.
    focus->setValue(0.0f);
    EXPECT_FLOAT_EQ(hears->getGain(), -7.0f) << "the value it has: not at once";
    update();
    EXPECT_FLOAT_EQ(hears->getGain(), 0.0f) << "only in the next update";

    // A fade reaches the cue in every update, with the real-time step.
    focus->fadeTo(100.0f, 2.0f, 0.0f);
    std::vector<float> gains;
    // Rate 2 takes half a second, which is 30 updates of 1/60 s; one more takes up what the float
    // steps leave over.
    for (int i = 0; i < 31; ++i) {
        update();
        gains.push_back(hears->getGain());
    }
    // Index 14 is the 15th update, 0.25 s into the fade: the variable is at 50 and the ramp gives
    // 0.5.
    EXPECT_NEAR(gains[14], 0.5f, 0.001f);
    for (std::size_t i = 1; i < gains.size(); ++i)
        EXPECT_GE(gains[i], gains[i - 1]);
    EXPECT_FLOAT_EQ(gains.back(), 1.0f);
    hears->release();
    deaf->release();
}

TEST_F(LoopbackTest, TheDefinitionDeclaresVariablesAndNamesTheVolumeAndFocusVariables)
{
    // The window is made inactive before loading, so the focus variable has to start at 0 despite
    // its declared 100.
    host.active = false;
    // Both volumes are set while the variables they will drive do not exist yet, so loading has to
    // copy them in over the declared values.
    sound().setSoundVolume(80.0f);
    sound().setMusicVolume(30.0f);
    LogCapture log;
    ASSERT_TRUE(load(L"<SOUNDS FOCUS_VARIABLE=\"Focus\" SOUND_VOLUME_VARIABLE=\"Effects\" "
                     L"MUSIC_VOLUME_VARIABLE=\"Music\">"
                     L"<GLOBAL_VARIABLE VAR_VALUE=\"1\"/><GLOBAL_VARIABLE VAR_VALUE=\"2\"/>"
                     L"<GLOBAL_VARIABLE NAME=\"Focus\" VAR_VALUE=\"100\"/>"
                     L"<GLOBAL_VARIABLE NAME=\"Effects\" VAR_VALUE=\"5\"/><GLOBAL_VARIABLE NAME=\"Music\"/>"
                     L"<GLOBAL_VARIABLE NAME=\"Plain\" VAR_VALUE=\"-1e999\"/>"
                     L"<GLOBAL_VARIABLE NAME=\"Plain\" VAR_VALUE=\"9\"/></SOUNDS>"));
    const std::vector<std::string> lines = log.lines();
    // The second unnamed variable and the second Plain are discarded, and the first Plain has the
    // value that cannot be read.
    ASSERT_EQ(lines.size(), 3u) << "one line per discarded variable and one for the value out of range";
    // The variable has no name to be reported by, so the message gives its position, counted from
    // 1.
    EXPECT_NE(lines[0].find("GLOBAL_VARIABLE[2]: a GLOBAL_VARIABLE of this name"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("GLOBAL_VARIABLE[Plain]: VAR_VALUE: \"-1e999\" is out of range"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("GLOBAL_VARIABLE[Plain]: a GLOBAL_VARIABLE of this name"), std::string::npos) << lines[2];

    EXPECT_EQ(sound().getGlobalVariable(L"GlobalVar")->getValue(), 1.0f) << "two without NAME: the first stays";
    // The first Plain stays with its initial 0; neither an infinity nor the 9 of the discarded
    // second one gets in.
    EXPECT_EQ(sound().getGlobalVariable(L"Plain")->getValue(), 0.0f) << "a value out of range is not read";
    EXPECT_EQ(sound().getGlobalVariable(L"Effects")->getValue(), 80.0f) << "the effects volume copied in";
    EXPECT_EQ(sound().getGlobalVariable(L"Music")->getValue(), 30.0f);
    EXPECT_EQ(sound().getGlobalVariable(L"Focus")->getValue(), 0.0f) << "the window is not active";
    EXPECT_EQ(sound().getFocusVariableName(), L"Focus");

    // The volume setters and the window's activity move them at once.
    sound().setSoundVolume(12.0f);
    sound().setMasterVolume(40.0f, false);
    // The variables are compared with what the getters report, so the check does not depend on how
    // the master volume alters the two.
    EXPECT_EQ(sound().getGlobalVariable(L"Effects")->getValue(), sound().getSoundVolume());
    EXPECT_EQ(sound().getGlobalVariable(L"Music")->getValue(), sound().getMusicVolume());
    host.activity(true);
    EXPECT_EQ(sound().getGlobalVariable(L"Focus")->getValue(), 100.0f);
    host.activity(false);
    EXPECT_EQ(sound().getGlobalVariable(L"Focus")->getValue(), 0.0f);

    // Another definition starts without them.
    sound().unload();
    EXPECT_EQ(sound().getGlobalVariable(L"Effects"), nullptr);
    // Without a definition the name falls back to the default, not to the "Effects" that the last
    // one chose.
    EXPECT_EQ(sound().getSoundVolumeVariableName(), L"SOUND_VOLUME");
    host.activity(true);
}

// A word that is not understood costs one line in the log and is replaced by a default; the
// control that holds it is kept. The variable V is not declared, as only the reading of the texts
// is tested here.
TEST_F(LoopbackTest, UnderstoodAndMisunderstoodMixerTexts)
{
    LogCapture log;
    ASSERT_TRUE(load(definition(
        mixer(L"M", control(L"V", L"Pitch", L"multiply") + control(L"V", L"1", L"5") +
                        L"<VARIABLES VARIABLE=\"V\"><CONTROLPOINT INTERPOL_TYPE=\"SPLINE\"/></VARIABLES>"),
        mixedCue(L"CUE", L"M Missing"))));
    const std::vector<std::string> lines = log.lines();
    // One line each for "Pitch", "multiply", "SPLINE" and the undeclared mixer; the numbers "1"
    // and "5" are accepted without a message.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("CONTROLS \"Pitch\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("VOLUME"), std::string::npos) << "what it was read as: " << lines[0];
    EXPECT_NE(lines[1].find("OPERATION \"multiply\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("INTERPOL_TYPE \"SPLINE\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("CUE_ENTRY[CUE]/MIXER: no MIXER Missing is declared"), std::string::npos) << lines[3];

    const Vel3DNew::ISoundMixer *m = sound().getMixer(L"M");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getControls().size(), 3u);
    // The words are matched with their case, so "Pitch" is not PITCH and falls back to VOLUME, as
    // "multiply" falls back to DEFAULT.
    EXPECT_EQ(m->getControls()[0].control, Vel3DNew::VOLUME);
    EXPECT_EQ(m->getControls()[0].operation, Vel3DNew::DEFAULT);
    // Numbers are taken as the values of the enumerations: "1" is read as PITCH and "5" as SET.
    EXPECT_EQ(m->getControls()[1].control, Vel3DNew::PITCH);
    EXPECT_EQ(m->getControls()[1].operation, Vel3DNew::SET);
    EXPECT_EQ(m->getControls()[2].curve.getPoints()[0].type, Vel3DNew::NONE);
    // The mixer knows by name the cues that list it, and the undeclared mixer listed beside it
    // does not prevent that.
    EXPECT_EQ(m->getPrefabNames(), (std::set<std::wstring>{L"CUE"}));
}
