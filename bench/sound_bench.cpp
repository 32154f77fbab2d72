// The sound system on its loopback output with the shipped sound data: cues
// started per second, one update with many live cues, with and without
// the rendering that a real device does on its own thread, a variable
// change reaching many live cues through their mixers, and the mixers'
// curves. MP3: decoding speed as a multiple of real time, one refill of a
// stream buffer, one update with the three music tracks playing.
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/OALStreamWave.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct BenchHost : Vel3DNew::SoundHost {
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return step; }
    sigslot::signal1<const bool &> activity;
    double step = 1.0 / 60.0;
};

// The sound system with gamedata's sounds.snd (and, when given, the children
// of an extra <SOUNDS> text) on the loopback output.
Vel3DNew::OALSound &shippedSound(BenchHost &host, const std::wstring &extra = {})
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::gamedataDir());
    Vel3D::ArchiveManager::resetInstance();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(&host);
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    sound.useLoopbackOutput(true);
    sound.init(Vel3DNew::SoundInitParams());
    Vel3D::XMLNode root;
    Vel3D::parseXMLNode(root, L"data\\Sounds\\sounds.snd");
    if (!extra.empty()) {
        Vel3D::XMLNode more;
        Vel3D::parseXMLNode(more, extra, Vel3D::XML_SOURCE_TEXT);
        for (const Vel3D::XMLNode *child : more.getChildren())
            root.addChild(new Vel3D::XMLNode(*child));
    }
    sound.loadDefinition(root);
    std::filesystem::current_path(previous);
    return sound;
}

// Gives the cues back and closes the sound system.
void releaseAll(const std::vector<Vel3DNew::ISoundCue *> &cues)
{
    for (Vel3DNew::ISoundCue *cue : cues)
        cue->release();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(nullptr);
}

void BM_CueStart(benchmark::State &state)
{
    BenchHost host;
    Vel3DNew::OALSound &sound = shippedSound(host);
    Vel3DNew::OALWavebank *bank = sound.getDefaultWavebank();
    constexpr int kBatch = 64;
    int inBatch = 0;
    for (auto _ : state) {
        Vel3DNew::ISoundCue *cue = bank->createCue(L"MOVE", true);
        cue->release();
        if (++inBatch == kBatch) {
            // A second of sound frees every source.
            state.PauseTiming();
            host.step = 1.0;
            sound.update();
            sound.update();
            host.step = 1.0 / 60.0;
            inBatch = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(nullptr);
}
BENCHMARK(BM_CueStart);

// range(0): live cues; range(1): 1 when the update renders its 1/60 s.
void BM_UpdateWithLiveCues(benchmark::State &state)
{
    BenchHost host;
    Vel3DNew::OALSound &sound = shippedSound(
        host, L"<SOUNDS><WAVE_BANK NAME=\"Bench\"><WAVE_ENTRY NAME=\"ping\" FILENAME=\"data\\Sounds\\ping.wav\"/>"
              L"<CUE_ENTRY NAME=\"RING\" LOOP=\"-1\"><WAVES_TO_PLAY><WAVE WAVE=\"ping\" WAVEBANK=\"Bench\"/>"
              L"</WAVES_TO_PLAY></CUE_ENTRY></WAVE_BANK></SOUNDS>");
    std::vector<Vel3DNew::ISoundCue *> cues;
    for (int i = 0; i < state.range(0); ++i)
        cues.push_back(sound.getWavebank(L"Bench")->createCue(L"RING", true));
    host.step = state.range(1) ? 1.0 / 60.0 : 0.0;
    for (auto _ : state)
        sound.update();
    state.counters["live"] = static_cast<double>(sound.getAllCues().size());
    releaseAll(cues);
}
BENCHMARK(BM_UpdateWithLiveCues)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

// One change of a variable that four mixers read, with 200 live cues, 50
// under each mixer (the two-control shape of the shipped effects mixer).
void BM_VariableChangeReachesLiveCues(benchmark::State &state)
{
    BenchHost host;
    std::wstring bank = L"<WAVE_BANK NAME=\"Bench\"><WAVE_ENTRY NAME=\"ping\" FILENAME=\"data\\Sounds\\ping.wav\"/>";
    std::wstring mixers;
    for (int m = 0; m < 4; ++m) {
        const std::wstring n = std::to_wstring(m);
        mixers += L"<MIXER NAME=\"Mix" + n + L"\"><VARIABLES VARIABLE=\"V\" OPERATION=\"MULTIPLY\">"
                  L"<CONTROLPOINT POSITION=\"0\" DATA=\"0\" INTERPOL_TYPE=\"CATMULL\"/>"
                  L"<CONTROLPOINT POSITION=\"50\" DATA=\"0.25\" INTERPOL_TYPE=\"CATMULL\"/>"
                  L"<CONTROLPOINT POSITION=\"100\" DATA=\"1\" INTERPOL_TYPE=\"CATMULL\"/></VARIABLES>"
                  L"<VARIABLES VARIABLE=\"SOUND_FOCUS\" OPERATION=\"MULTIPLY\">"
                  L"<CONTROLPOINT POSITION=\"0\" DATA=\"0\"/>"
                  L"<CONTROLPOINT POSITION=\"100\" DATA=\"1\"/></VARIABLES></MIXER>";
        bank += L"<CUE_ENTRY NAME=\"CUE" + n +
                L"\"><WAVES_TO_PLAY><WAVE WAVE=\"ping\" WAVEBANK=\"Bench\"/></WAVES_TO_PLAY><MIXER> \"|Mix" + n +
                L"|\" </MIXER></CUE_ENTRY>";
    }
    Vel3DNew::OALSound &sound = shippedSound(
        host, L"<SOUNDS>" + mixers + bank + L"</WAVE_BANK><GLOBAL_VARIABLE NAME=\"V\" VAR_VALUE=\"50\"/></SOUNDS>");
    std::vector<Vel3DNew::ISoundCue *> cues;
    for (int i = 0; i < 200; ++i)
        cues.push_back(sound.getWavebank(L"Bench")->createCue(L"CUE" + std::to_wstring(i % 4), false));
    for (auto _ : state)
        sound.onVariableChanged(L"V");
    state.counters["live"] = static_cast<double>(sound.getAllCues().size());
    releaseAll(cues);
}
BENCHMARK(BM_VariableChangeReachesLiveCues)->Unit(benchmark::kMicrosecond);

// getParameter and the evaluation of a curve of range(0) points (Catmull-Rom,
// POSITION 0, 10, 20, ...) at values spread over its length.
void BM_CurveEvaluation(benchmark::State &state)
{
    Vel3DNew::Interpol curve;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        curve.points().emplace_back(static_cast<float>(i % 7) * 0.1f, static_cast<float>(i) * 10.0f,
                                    Vel3DNew::CATMULL);
    curve.recompute();
    const float length = curve.getLength();
    float value = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        float out = 0.0f;
        curve.evaluate(value, out);
        sum += out;
        value += length * 0.0137f;
        if (value > length)
            value -= length;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveEvaluation)->Arg(4)->Arg(64);

// A file of the sound fixtures in a file buffer.
Vel3DNew::SharedRef<Vel3D::FileBuffer> fixture(const char *name)
{
    std::ifstream in(testsupport::soundFixturesDir() / "data" / "Sounds" / name, std::ios::binary);
    auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
    buffer->bytes().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return buffer;
}

const char *const kMp3Files[] = {"bench_stereo128.mp3", "bench_mono22.mp3"};

// A whole file decoded in the stream's half-second pieces; "realtime" is
// seconds of sound decoded per second (range(0): 0 for 44.1 kHz stereo at
// 128 kbit/s, 1 for 22.05 kHz mono at 48 kbit/s).
void BM_Mp3Decode(benchmark::State &state)
{
    const auto file = fixture(kMp3Files[state.range(0)]);
    double seconds = 0.0;
    for (auto _ : state) {
        Vel3DNew::Mp3Decoder decoder(file);
        Vel3DNew::Mp3Decoder::Pcm pcm;
        while (decoder.decode(pcm))
            seconds += static_cast<double>(pcm.bytes.size()) / (2.0 * pcm.channels * pcm.rate);
    }
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp3Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One refill of a stream buffer: the next half second decoded and handed
// to OpenAL (44.1 kHz stereo at 128 kbit/s).
void BM_StreamRefill(benchmark::State &state)
{
    BenchHost host;
    shippedSound(host);
    const auto file = fixture(kMp3Files[0]);
    auto wave = Vel3DNew::SharedRef<Vel3DNew::OALStreamWave>::adopt(new Vel3DNew::OALStreamWave());
    wave->open(file);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    for (auto _ : state) {
        if (!wave->decodeInto(buffer)) {
            state.PauseTiming();
            wave = Vel3DNew::SharedRef<Vel3DNew::OALStreamWave>::adopt(new Vel3DNew::OALStreamWave());
            wave->open(file);
            state.ResumeTiming();
        }
    }
    alDeleteBuffers(1, &buffer);
    wave.reset();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(nullptr);
}
BENCHMARK(BM_StreamRefill)->Unit(benchmark::kMicrosecond);

// One update with the shipped music's three tracks playing and heard, as
// the game plays them (range(0): 1 when the update renders its 1/60 s, which
// a real device does on its own thread; the refills come with it).
void BM_UpdateWithTheMusic(benchmark::State &state)
{
    BenchHost host;
    Vel3DNew::OALSound &sound = shippedSound(host);
    std::vector<Vel3DNew::ISoundCue *> cues;
    for (const wchar_t *name : {L"MENU", L"AUSWAHL", L"INGAME"})
        cues.push_back(sound.getWavebank(L"Soundbank_Music")->createCue(name, true));
    for (const wchar_t *name : {L"MenuMusikVolume", L"AuswahlMusikVolume", L"IngameMusikVolume", L"STDMusikVolume"})
        sound.getGlobalVariable(name)->setValue(100.0f);
    host.step = state.range(0) ? 1.0 / 60.0 : 0.0;
    for (auto _ : state)
        sound.update();
    state.counters["live"] = static_cast<double>(sound.getAllCues().size());
    releaseAll(cues);
}
BENCHMARK(BM_UpdateWithTheMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
