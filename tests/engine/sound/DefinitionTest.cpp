// The sound definition file: wavebanks and their defaults, prefabs made by
// hand and automatically, the stream map, bad sound files, what the reader
// does not understand, and the sound system's start without an output
// device.
#include "SoundFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/sound/SoundLog.h"

#include <AL/alc.h>
#include <AL/efx.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace soundtest;

namespace {

// Builds one WAVE_ENTRY for a file under data\Sounds. The arguments go into the markup unescaped,
// so a quote or an ampersand in them would change or break the XML.
std::wstring wave(const wchar_t *name, const wchar_t *file)
{
    return std::wstring(L"<WAVE_ENTRY NAME=\"") + name + L"\" FILENAME=\"data\\Sounds\\" + file + L"\"/>";
}

// Builds a CUE_ENTRY with a single WAVES_TO_PLAY group of one wave. `bank` is the wavebank in
// which the wave is looked up, which need not be the one that holds the cue: the automatic prefab
// test puts a cue into Auto whose wave lies in Other.
std::wstring cue(const wchar_t *name, const wchar_t *waveName, const wchar_t *bank)
{
    return std::wstring(L"<CUE_ENTRY NAME=\"") + name + L"\"><WAVES_TO_PLAY><WAVE WAVE=\"" + waveName +
           L"\" WAVEBANK=\"" + bank + L"\"/></WAVES_TO_PLAY></CUE_ENTRY>";
}

// `attributes` is raw text placed inside the opening tag, so a caller passes complete NAME="value"
// pairs.
std::wstring bankOf(const wchar_t *name, const std::wstring &content, const wchar_t *attributes = L"")
{
    return std::wstring(L"<WAVE_BANK NAME=\"") + name + L"\" " + attributes + L">" + content + L"</WAVE_BANK>";
}

// Asks the sound system for a cue without saying which wavebank, then reads from the cue which one
// supplied it. The cast gives null both for an unknown name and for a playable that is no cue, so
// "none" covers both.
std::string bankOfCue(Vel3DNew::OALSound &sound, const wchar_t *name)
{
    Vel3DNew::SharedRef<Vel3DNew::ISoundPlayAble> made = sound.createCue(name, -1.0f);
    auto *cue = dynamic_cast<Vel3DNew::OALSoundCue *>(made.get());
    return cue ? narrow(cue->getWavebank()->getName()) : "none";
}

} // namespace

TEST_F(LoopbackTest, WavebanksOfOneNameAndTheDefault)
{
    // In the first case M comes first in the file and in the alphabet, yet Z plays the cue because
    // it is the named default. In the second the default falls to Y, the first bank of the file. Y
    // has no BOTH, so the search goes on, and A answers although C stands before it in the file:
    // the other banks are tried by name, not by file order.
    struct Case {
        const char *label;
        std::wstring root;
        const char *defaultBank; // "" for none
        const char *shared;      // the bank that plays the cue both banks have
    } cases[] = {
        {"default named",
         L"<SOUNDS DEFAULT_WAVEBANK=\"Z\">" + bankOf(L"M", cue(L"BOTH", L"a", L"M") + wave(L"a", L"a.wav")) +
             bankOf(L"Z", cue(L"BOTH", L"a", L"Z") + wave(L"a", L"a.wav")) + L"</SOUNDS>",
         "Z", "Z"},
        {"default names nothing",
         L"<SOUNDS DEFAULT_WAVEBANK=\"Nobody\">" + bankOf(L"Y", wave(L"a", L"a.wav")) +
             bankOf(L"C", cue(L"BOTH", L"a", L"C") + wave(L"a", L"a.wav")) +
             bankOf(L"A", cue(L"BOTH", L"a", L"A") + wave(L"a", L"a.wav")) + L"</SOUNDS>",
         "Y", "A"},
        {"no wavebank", L"<SOUNDS/>", "", "none"},
    };
    // Each case starts from a new sound system, so no wavebank of the previous case can answer.
    // The loopback output has to be chosen before init, which opens the output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Vel3DNew::OALSound::destroyInstance();
        sound().useLoopbackOutput(true);
        ASSERT_TRUE(sound().init(Vel3DNew::SoundInitParams()));
        ASSERT_TRUE(load(c.root));
        Vel3DNew::OALWavebank *def = sound().getDefaultWavebank();
        // A null default wavebank is turned into the empty text that the third case expects, so
        // one comparison serves all the cases.
        EXPECT_EQ(def ? narrow(def->getName()) : "", c.defaultBank);
        EXPECT_EQ(bankOfCue(sound(), L"BOTH"), c.shared);
    }
}

TEST_F(LoopbackTest, FirstWavebankKeepsItsCuesAgainstALaterOneOfItsName)
{
    // Both wavebanks are called B and differ only in their cue. If the second were merged into the
    // first, TWO would be found; if it replaced the first, ONE would be lost.
    ASSERT_TRUE(load(L"<SOUNDS>" + bankOf(L"B", cue(L"ONE", L"a", L"B") + wave(L"a", L"a.wav")) +
                     bankOf(L"B", cue(L"TWO", L"a", L"B") + wave(L"a", L"a.wav")) + L"</SOUNDS>"));
    EXPECT_EQ(bankOfCue(sound(), L"ONE"), "B");
    EXPECT_EQ(bankOfCue(sound(), L"TWO"), "none") << "the second wavebank is discarded";
    EXPECT_EQ(sound().getWavebanks().size(), 1u);
}

TEST_F(LoopbackTest, AutomaticPrefabsAndTheEntriesThatReplaceThem)
{
    // The two WAVE elements name neither wave nor bank. They are blanks to be filled in for each
    // automatic prefab, while the loop count and the mixer are carried over as they are.
    const std::wstring tmpl = L"<DEFAULT_CUE NAME=\"T\" LOOP=\"2\"><WAVES_TO_PLAY><WAVE/><WAVE/></WAVES_TO_PLAY>"
                              L"<MIXER> \"|Effects|\" </MIXER></DEFAULT_CUE>";
    // Auto has both the template and the attribute, and its b also has a CUE_ENTRY of its own.
    // NoTemplate has only the attribute and Off only the template, so neither may make a prefab.
    // Other stands after Auto, so the reference from b's entry to c points forward in the file.
    ASSERT_TRUE(load(L"<SOUNDS>" +
                     bankOf(L"Auto", tmpl + wave(L"a", L"a.wav") + wave(L"b", L"b.wav") + cue(L"b", L"c", L"Other"),
                            L"AUTO_CREATE_CUES=\"1\"") +
                     bankOf(L"NoTemplate", wave(L"a", L"a.wav"), L"AUTO_CREATE_CUES=\"1\"") +
                     bankOf(L"Off", tmpl + wave(L"a", L"a.wav")) + bankOf(L"Other", wave(L"c", L"c.wav")) +
                     L"</SOUNDS>"));
    const Vel3DNew::ISoundCuePrefab *automatic = bank(L"Auto").findPrefab(L"a");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->getLoop(), 2);
    EXPECT_EQ(automatic->getMixerNames(), (std::vector<std::wstring>{L"Effects"}));
    ASSERT_EQ(automatic->getGroups().size(), 1u);
    // Both blanks of the template must now name the wave the prefab was made for and the bank it
    // lies in.
    for (const Vel3DNew::WaveListEntryRef &entry : automatic->getGroups()[0]) {
        auto *oal = dynamic_cast<const Vel3DNew::OALSoundCueWaveListToPlayEntry *>(entry.get());
        ASSERT_NE(oal, nullptr);
        EXPECT_EQ(oal->getWave(), L"a");
        EXPECT_EQ(oal->getWavebank(), L"Auto");
    }
    EXPECT_EQ(bank(L"Auto").findPrefab(L"b")->getGroups()[0][0]->getWave(), L"c") << "the CUE_ENTRY replaced it";
    EXPECT_EQ(bank(L"NoTemplate").findPrefab(L"a"), nullptr) << "no DEFAULT_CUE: no automatic prefabs";
    EXPECT_EQ(bank(L"Off").findPrefab(L"a"), nullptr);

    // The automatic cue plays its one wave as often as the template says.
    Vel3DNew::ISoundCue *c = bank(L"Auto").createCue(L"a", true);
    // The second argument of createCue starts the cue at once, so the very next update already
    // holds its sound. Two blocks are heard and the third is silent, which also shows that the cue
    // does not go on for ever.
    EXPECT_EQ(c->getWaveList().size(), 2u);
    EXPECT_FALSE(update().silent());
    EXPECT_FALSE(update().silent());
    EXPECT_TRUE(update().silent());
    c->release();
}

TEST_F(LoopbackTest, FilesWithMp3InTheirPathAreStreamed)
{
    // Three ways into the stream map: an extension in capitals, ".mp3" in the middle of a name
    // that ends in .wav, and a plain .wav under STREAM_WAVE_ENTRY. The two entries called "same"
    // are ordinary files and stay static.
    ASSERT_TRUE(load(L"<SOUNDS>" +
                     bankOf(L"S", wave(L"upper", L"music.MP3") + wave(L"double", L"odd.mp3.wav") +
                                      wave(L"same", L"a.wav") + wave(L"same", L"b.wav") +
                                      L"<STREAM_WAVE_ENTRY NAME=\"forced\" FILENAME=\"data\\Sounds\\a.wav\"/>" +
                                      cue(L"STREAM", L"upper", L"S")) +
                     L"</SOUNDS>"));
    Vel3DNew::OALWavebank &s = bank(L"S");
    for (const wchar_t *name : {L"upper", L"double", L"forced"}) {
        EXPECT_TRUE(s.hasStreamWave(name)) << narrow(name);
        // -1 means that the name has no static wave, so a streamed file is in one map only.
        EXPECT_EQ(s.findStaticWave(name), -1) << narrow(name);
    }
    // The index counts loaded files from 0: a.wav took 0 and b.wav 1, and the name now leads to 1.
    // The store's count of 2 also shows that the three streamed files put nothing into it.
    EXPECT_EQ(s.findStaticWave(L"same"), 1) << "the later file of a name";
    EXPECT_EQ(s.getWaveStore().count(), 2u) << "the earlier one's data stays";

    // A stream of a file without a frame plays nothing and ends at once.
    Vel3DNew::ISoundCue *streamed = s.createCue(L"STREAM", true);
    EXPECT_TRUE(update().silent());
    EXPECT_TRUE(streamed->isStopped());
    streamed->release();
}

TEST_F(LoopbackTest, AStreamedWaveReadsItsFileWhenItStarts)
{
    // The bank checks a streamed file when it loads and keeps none of it:
    // each wave streaming it reads the file as it is when the wave starts.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sol-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data" / "Sounds");
    // Without overwrite_existing the copy would throw if an earlier run had left its folder behind
    // under the same process number.
    std::filesystem::copy_file(fixtureDir() / "data" / "Sounds" / "half.mp3", folder / "data" / "Sounds" / "s.mp3",
                               std::filesystem::copy_options::overwrite_existing);
    // The definition names its files relative to the working directory, so the test moves into its
    // own folder, where it can delete the sound file without touching the fixtures.
    std::filesystem::current_path(folder);
    ASSERT_TRUE(load(L"<SOUNDS>" +
                     bankOf(L"S", L"<STREAM_WAVE_ENTRY NAME=\"s\" FILENAME=\"data\\Sounds\\s.mp3\"/>" +
                                      cue(L"MUSIC", L"s", L"S")) +
                     L"</SOUNDS>"));
    // Renders ten blocks and tells whether one of them had sound. update() stands to the left of
    // the || so that it runs in every round; the other way round, the first audible block would
    // end the rendering early.
    auto heard = [this] {
        bool any = false;
        for (int i = 0; i < 10; ++i)
            any = !update().silent() || any;
        return any;
    };
    Vel3DNew::ISoundCue *first = bank(L"S").createCue(L"MUSIC", true);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(heard()) << "read when it started";
    // The first cue must be silent before the second part, or its remaining sound would be taken
    // for the second cue's.
    first->stop();
    first->release();

    std::filesystem::remove(folder / "data" / "Sounds" / "s.mp3");
    Vel3DNew::ISoundCue *second = bank(L"S").createCue(L"MUSIC", true);
    // Once the file is gone, both no cue and a cue that stays silent are accepted; only sound
    // would be wrong, as it would mean that data was kept from the load.
    if (second) {
        EXPECT_FALSE(heard()) << "the file is gone: nothing to stream";
        second->release();
    }
    // The working directory goes back to the fixtures before the folder is deleted, since the
    // process would otherwise stand in a folder that no longer exists and later tests would not
    // find their files.
    std::filesystem::current_path(fixtureDir());
    std::filesystem::remove_all(folder);
}

TEST_F(LoopbackTest, SoundSystemCallsByName)
{
    ASSERT_TRUE(load(L"<SOUNDS>" + bankOf(L"T", wave(L"a", L"a.wav") + cue(L"CUE", L"a", L"T")) + L"</SOUNDS>"));
    // A name that is a wave but not a cue makes the wave.
    Vel3DNew::SharedRef<Vel3DNew::ISoundPlayAble> sound1 = sound().createSound(L"a", 0.0f);
    // This reference is held to the end of the test, so that the unload further down meets a wave
    // that someone still owns.
    ASSERT_TRUE(sound1);
    EXPECT_EQ(sound1->getType(), Vel3DNew::SOUND_PLAYABLE_WAVE);
    EXPECT_EQ(sound().createSound(L"CUE", 0.0f)->getType(), Vel3DNew::SOUND_PLAYABLE_CUE);
    EXPECT_FALSE(sound().createSound(L"cue", 0.0f)) << "names keep their case";

    // Unknown names give nothing and change nothing.
    const std::size_t live = bank(L"T").getLiveCues().size();
    EXPECT_EQ(bank(L"T").createCue(L"NOPE", true), nullptr);
    EXPECT_EQ(bank(L"T").playCue(L"NOPE"), nullptr);
    EXPECT_EQ(bank(L"T").getLiveCues().size(), live);
    EXPECT_EQ(sound().getWavebank(L"t"), nullptr);
    EXPECT_EQ(sound().getGlobalVariable(L"SOUND_FOCUS"), nullptr);

    // The master volume moves both volumes alike.
    sound().setMusicVolume(40.0f);
    sound().setSoundVolume(60.0f);
    // With false the distance between the two volumes is kept. Music at 40 and sound at 60 have
    // the mean 50; a master of 60 is 10 more, so they become 50 and 70. Index 1 reads the music, 2
    // the sound and 0 the mean of both, 60.
    sound().setMasterVolume(60.0f, false);
    EXPECT_FLOAT_EQ(sound().getMusicVolume(), 50.0f);
    EXPECT_FLOAT_EQ(sound().getSoundVolume(), 70.0f);
    EXPECT_FLOAT_EQ(sound().getMasterVolume(1), 50.0f);
    EXPECT_FLOAT_EQ(sound().getMasterVolume(2), 70.0f);
    EXPECT_FLOAT_EQ(sound().getMasterVolume(0), 60.0f);
    // With true both volumes are set to the value itself, and the distance of 20 between them is
    // gone.
    sound().setMasterVolume(30.0f, true);
    EXPECT_FLOAT_EQ(sound().getMusicVolume(), 30.0f);
    EXPECT_FLOAT_EQ(sound().getSoundVolume(), 30.0f);

    // Window focus reaches the sound system (and does nothing without mixers).
    host.activity(false);
    host.activity(true);

    // Another definition on the same output.
    sound().unload();
    EXPECT_EQ(sound().getDefaultWavebank(), nullptr);
    EXPECT_TRUE(sound1->isStopped()) << "its wavebank stopped it";
    ASSERT_TRUE(load(L"<SOUNDS>" + bankOf(L"U", wave(L"a", L"a.wav") + cue(L"CUE", L"a", L"U")) + L"</SOUNDS>"));
    EXPECT_EQ(bankOfCue(sound(), L"CUE"), "U");
}

TEST_F(LoopbackTest, BadSoundFilesAreNamedOnceAndTheirCuesEndSilent)
{
    // The order of the WAVE_ENTRY elements matters: the log lines are compared with it one by one
    // below. The cues stand between and after them and must add no lines of their own.
    const std::wstring content =
        wave(L"cut", L"truncated.wav") + wave(L"fmt50", L"fmt50.wav") + wave(L"float", L"float.wav") +
        wave(L"gone", L"missing.wav") + wave(L"deep", L"pcm24.wav") + cue(L"DEEP", L"deep", L"Bad") +
        wave(L"good", L"level.wav") + cue(L"CUT", L"cut", L"Bad") + cue(L"FMT50", L"fmt50", L"Bad") +
        cue(L"FLOAT", L"float", L"Bad") + cue(L"GONE", L"gone", L"Bad") + cue(L"GOOD", L"good", L"Bad");
    // The capture has to exist before the load, because the files are read and reported during it.
    LogCapture log;
    ASSERT_TRUE(load(L"<SOUNDS>" + bankOf(L"Bad", content) + L"</SOUNDS>"));
    const std::vector<std::string> lines = log.lines();
    // This must stop the test on failure, since the loop and the checks below index the lines
    // directly.
    ASSERT_EQ(lines.size(), 5u);
    const char *named[] = {"truncated.wav", "fmt50.wav", "float.wav", "missing.wav", "pcm24.wav"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(lines[i].find(named[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("WAVE_BANK[Bad]"), std::string::npos) << lines[i];
    }
    EXPECT_NE(lines[0].find("-2"), std::string::npos) << "the code and its meaning: " << lines[0];
    EXPECT_NE(lines[3].find("cannot be opened"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("cannot play"), std::string::npos) << "kept, but never heard: " << lines[4];
    EXPECT_GE(bank(L"Bad").findStaticWave(L"deep"), 0) << "the entry is kept";

    // A cue with an unplayable wave is still created, not refused. It is stopped before the first
    // update already, so a caller waiting for its end does not wait for ever.
    for (const wchar_t *name : {L"CUT", L"FMT50", L"FLOAT", L"GONE", L"DEEP"}) {
        Vel3DNew::ISoundCue *c = bank(L"Bad").createCue(name, true);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isStopped()) << narrow(name);
        EXPECT_TRUE(update().silent()) << narrow(name);
        c->release();
    }
    // The good wave lies in the same bank, behind all the bad ones: a file that fails must not
    // keep the later entries from loading.
    Vel3DNew::ISoundCue *good = bank(L"Bad").createCue(L"GOOD", true);
    EXPECT_FALSE(update().silent());
    good->release();
}

TEST(SoundOutput, FallsBackToTheSilentOutputAndFailsOnlyWithoutBoth)
{
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    Vel3D::XMLNode root(L"SOUNDS");
    // With neither an init nor an opening under way there is no output to load for, so the call is
    // refused. The same call succeeds below once an output exists.
    EXPECT_FALSE(sound.loadDefinition(root)) << "load before init";

    // The first flag takes away the default device, the second the silent output that would stand
    // in for it. With both gone init has to fail, and update must still be harmless to call.
    sound.simulateMissingOutput(true, true);
    EXPECT_FALSE(sound.init(Vel3DNew::SoundInitParams()));
    EXPECT_FALSE(sound.hasContext());
    EXPECT_FALSE(sound.isLoopback());
    sound.update();

    // No output device: the silent output stands in, with one log line and
    // no OpenAL context.
    sound.simulateMissingOutput(true, false);
    {
        LogCapture log;
        EXPECT_TRUE(sound.init(Vel3DNew::SoundInitParams()));
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
    }
    // The silent output counts as an output, so definitions load on it, but it has no OpenAL
    // context. Code that is about to call OpenAL has to ask hasContext, not hasOutput.
    EXPECT_TRUE(sound.isSilent());
    EXPECT_TRUE(sound.hasOutput());
    EXPECT_FALSE(sound.hasContext());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_TRUE(sound.loadDefinition(root));
    EXPECT_TRUE(sound.init(Vel3DNew::SoundInitParams())) << "a second init keeps the output";

    // sigslot connects only to members of classes derived from has_slots. The object is declared
    // before the sound system is destroyed and outlives it, so the signal sent during the shutdown
    // still finds its receiver.
    struct Shutdown : sigslot::has_slots<> {
        void heard() { ++count; }
        int count = 0;
    } shutdown;
    sound.signalShutdown.connect(&shutdown, &Shutdown::heard);
    Vel3DNew::OALSound::destroyInstance();
    EXPECT_EQ(shutdown.count, 1);
}

TEST(SoundOutput, TheDefaultDeviceOpensInTheBackgroundUntilItsFirstUse)
{
    // The program goes on while the device opens; whatever needs the output
    // first waits for it, and a sound system destroyed before that closes
    // what the thread opened.
    struct Case {
        const char *name;
        // startsThread is the expected answer of openInBackground: true only where the real
        // default device is wanted and present. In the other two cases the opening is left to
        // init.
        bool loopbackWanted, defaultMissing, startsThread;
    } cases[] = {{"the default device", false, false, true},
                 {"the loopback output opens at init", true, false, false},
                 {"a missing default device is found at init", false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        sound.useLoopbackOutput(c.loopbackWanted);
        sound.simulateMissingOutput(c.defaultMissing, false);
        EXPECT_EQ(sound.openInBackground(), c.startsThread);
        // Nothing was opened in these cases, so there is no device to wait for and the checks
        // below do not apply.
        if (!c.startsThread)
            continue;
        EXPECT_TRUE(sound.openInBackground()) << "one thread: the opening is under way";
        Vel3D::XMLNode root(L"SOUNDS");
        // No init has been called here. loadDefinition waits for the opening thread and takes over
        // its device, unlike the load before init in the test above, which had no opening to wait
        // for.
        EXPECT_TRUE(sound.loadDefinition(root)) << "the definition waits for the device";
        EXPECT_TRUE(sound.hasContext());
        EXPECT_FALSE(sound.isLoopback());
        EXPECT_NE(alcGetCurrentContext(), nullptr) << "current for the main thread's calls";
        EXPECT_TRUE(sound.init(Vel3DNew::SoundInitParams())) << "an init after it keeps the output";
    }
    // The first round destroys the sound system straight after the start, when the device may
    // still be opening: the next round's destroyInstance does it. The second round lets update
    // wait for the device first, and the call after the loop closes that one.
    for (const bool update : {false, true}) {
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        ASSERT_TRUE(sound.openInBackground());
        if (update) {
            sound.update();
            EXPECT_TRUE(sound.hasContext()) << "the first update waits for it";
        }
    }
    Vel3DNew::OALSound::destroyInstance();
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "closed with the sound system, opened or still opening";
}

TEST(SoundOutput, ContextsCarryNoAuxiliarySends)
{
    // Nothing makes effect slots; a send would only cost every voice its
    // buffers. Both outputs with a context: the default device (the null
    // driver in the tests) and the loopback one.
    for (bool loopback : {false, true}) {
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        sound.useLoopbackOutput(loopback);
        ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams()));
        // Makes sure that the output asked for is the one in use; otherwise both rounds could
        // measure the same device.
        EXPECT_EQ(sound.isLoopback(), loopback);
        ALCdevice *device = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_NE(device, nullptr);
        // Starts at a value that no correct answer has, so a query that writes nothing cannot pass
        // as 0 sends.
        ALCint sends = -1;
        alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
        EXPECT_EQ(sends, 0) << (sound.isLoopback() ? "loopback output" : "default output");
    }
    Vel3DNew::OALSound::destroyInstance();
}

TEST(SoundInitParams, TravelsFromTheFileToTheFile)
{
    // A missing attribute reads as true, 0 as false, and a number other than 0, such as 7, as
    // true.
    struct Case {
        const wchar_t *element;
        bool read;
    } cases[] = {{L"<SOUNDINITPARAMS/>", true},
                 {L"<SOUNDINITPARAMS INIT_3D=\"0\"/>", false},
                 {L"<SOUNDINITPARAMS INIT_3D=\"7\"/>", true}};
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, c.element, Vel3D::XML_SOURCE_TEXT));
        Vel3DNew::SoundInitParams params;
        EXPECT_TRUE(params.load(node));
        EXPECT_EQ(params.INIT_3D, c.read) << narrow(c.element);
        Vel3D::XMLNode written(L"SOUNDINITPARAMS");
        EXPECT_TRUE(params.save(written));
        Vel3DNew::SoundInitParams again;
        // The field starts as the opposite of what is expected, so a load that left it alone, or a
        // save that wrote the wrong value, would be noticed.
        again.INIT_3D = !c.read;
        again.load(written);
        EXPECT_EQ(again.INIT_3D, c.read) << narrow(c.element);
    }
}

TEST_F(LoopbackTest, WhatTheDefinitionDoesNotUnderstandIsReportedOnceAtItsPlace)
{
    // The log collects warnings while it exists, so it is made before the load.
    Vel3D::DataWarningLog log;
    ASSERT_TRUE(load(LR"(<SOUNDS DEFAULT_WAVEBANK="Nowhere" COLOR="red">
<MIXER NAME="M" MIN_VOLUME="abc" MAX_VOLUME="1e999">
<VARIABLES VARIABLE="V" CONTROLS="LOUDNESS" SPEED="2"><CONTROLPOINT DATA="0.5x" TYPE="1"/></VARIABLES>
</MIXER>
<WAVE_BANK NAME="B" AUTO_CREATE_CUES="yes">
<WAVE_ENTRY NAME="a" FILENAME="data\Sounds\a.wav" VOLUME="1"/>
<STREAM_WAVE_ENTRY NAME="s" FILENAME="data\Sounds\half.mp3"><LOOP/></STREAM_WAVE_ENTRY>
<CUE_ENTRY NAME="C" LOOP="2 times" RANDOM="1"><WAVES_TO_PLAY><WAVE WAVE="a" WAVEBANK="B" GAIN="2"/><SILENCE/></WAVES_TO_PLAY>
<MIXER> "|M|" </MIXER></CUE_ENTRY>
</WAVE_BANK>
<WAVE_BANK NAME="B"/>
<GLOBAL_VARIABLE NAME="V" VAR_VALUE="1" FADE="2"/>
<REVERB/>
</SOUNDS>)"));
    const std::vector<std::wstring> expected = {
        L"(text):1: SOUNDS: unknown attribute COLOR",
        L"(text):13: SOUNDS/REVERB: unknown element REVERB",
        L"(text):3: SOUNDS/MIXER[M]/VARIABLES: unknown attribute SPEED",
        L"(text):3: SOUNDS/MIXER[M]/VARIABLES/CONTROLPOINT: unknown attribute TYPE",
        L"(text):3: SOUNDS/MIXER[M]/VARIABLES/CONTROLPOINT: DATA: \"0.5x\" has other text after the number; read as "
        L"0.5",
        L"(text):3: SOUNDS/MIXER[M]/VARIABLES: CONTROLS \"LOUDNESS\" is not understood; read as VOLUME",
        L"(text):2: SOUNDS/MIXER[M]: MIN_VOLUME: \"abc\" is no number; read as 0",
        L"(text):2: SOUNDS/MIXER[M]: MAX_VOLUME: \"1e999\" is out of range; not read",
        L"(text):5: SOUNDS/WAVE_BANK[B]: AUTO_CREATE_CUES: \"yes\" is no number; read as 0",
        L"(text):6: SOUNDS/WAVE_BANK[B]/WAVE_ENTRY[a]: unknown attribute VOLUME",
        L"(text):7: SOUNDS/WAVE_BANK[B]/STREAM_WAVE_ENTRY[s]/LOOP: unknown element LOOP",
        L"(text):8: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[C]: unknown attribute RANDOM",
        L"(text):8: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[C]: LOOP: \"2 times\" is not a whole number; read as 2",
        L"(text):8: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[C]/WAVES_TO_PLAY/SILENCE: unknown element SILENCE",
        L"(text):8: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[C]/WAVES_TO_PLAY/WAVE: unknown attribute GAIN",
        L"(text):11: SOUNDS/WAVE_BANK[B]: a WAVE_BANK of this name is declared already; this one is discarded",
        L"(text):1: SOUNDS: DEFAULT_WAVEBANK: no wavebank Nowhere",
        L"(text):12: SOUNDS/GLOBAL_VARIABLE[V]: unknown attribute FADE",
    };
    EXPECT_EQ(log.texts(), expected);
    // What was understood stays.
    EXPECT_EQ(bank(L"B").findPrefab(L"C")->getLoop(), 2);
    // The default named Nowhere does not exist, so the first wavebank stands in. "abc" became 0,
    // while "1e999" was not read at all and leaves the maximum at the largest float.
    EXPECT_EQ(sound().getDefaultWavebank(), &bank(L"B"));
    EXPECT_EQ(sound().getMixer(L"M")->minVolume, 0.0f);
    EXPECT_EQ(sound().getMixer(L"M")->maxVolume, std::numeric_limits<float>::max());
}

TEST_F(LoopbackTest, CueEntriesThatPlayNothingAreNamedAtTheirWave)
{
    Vel3D::DataWarningLog log;
    // SELF names its own cue instead of a wave. LOST fails in three ways: a wave its bank lacks, a
    // bank the file lacks, and no bank at all. GOOD must give no warning although its second wave
    // is a streamed one in a bank declared later, so the references can only be judged once all
    // the banks are read.
    ASSERT_TRUE(load(LR"(<SOUNDS>
<WAVE_BANK NAME="B">
<WAVE_ENTRY NAME="a" FILENAME="data\Sounds\a.wav"/>
<CUE_ENTRY NAME="SELF"><WAVES_TO_PLAY><WAVE WAVE="SELF" WAVEBANK="B"/></WAVES_TO_PLAY></CUE_ENTRY>
<CUE_ENTRY NAME="LOST"><WAVES_TO_PLAY><WAVE WAVE="b" WAVEBANK="B"/><WAVE WAVE="a" WAVEBANK="X"/><WAVE WAVE="a"/></WAVES_TO_PLAY></CUE_ENTRY>
<CUE_ENTRY NAME="GOOD"><WAVES_TO_PLAY><WAVE WAVE="a" WAVEBANK="B"/><WAVE WAVE="c" WAVEBANK="C"/></WAVES_TO_PLAY></CUE_ENTRY>
</WAVE_BANK>
<WAVE_BANK NAME="C"><STREAM_WAVE_ENTRY NAME="c" FILENAME="data\Sounds\half.mp3"/></WAVE_BANK>
</SOUNDS>)"));
    // The number in brackets counts from 1 and appears where an entry has several WAVE elements;
    // SELF has one and is reported without it.
    const std::wstring lost = L"(text):5: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[LOST]/WAVES_TO_PLAY/WAVE";
    const std::vector<std::wstring> expected = {
        L"(text):4: SOUNDS/WAVE_BANK[B]/CUE_ENTRY[SELF]/WAVES_TO_PLAY/WAVE: WAVE \"SELF\" names the cue itself, which "
        L"is no wave: the cue plays nothing here",
        lost + L"[1]: WAVE \"b\" is no wave of wavebank \"B\": the cue plays nothing here",
        lost + L"[2]: WAVEBANK \"X\" is no wavebank of the file: the cue plays nothing here",
        lost + L"[3]: no WAVEBANK: the cue plays nothing here",
    };
    EXPECT_EQ(log.texts(), expected);
}
