// The sound system on its loopback output with the shipped sound data: cues
// started per second, and one update with many live cues, with and without
// the rendering that a real device does on its own thread.
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

struct BenchHost : Vel3DNew::SoundHost {
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return step; }
    sigslot::signal1<const bool &> activity;
    double step = 1.0 / 60.0;
};

// The sound system with gamedata's sounds.snd (and, when given, one extra
// wavebank) on the loopback output.
Vel3DNew::OALSound &shippedSound(BenchHost &host, const std::wstring &extraBank = {})
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SOL_GAMEDATA);
    Vel3D::ArchiveManager::resetInstance();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(&host);
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    sound.useLoopbackOutput(true);
    sound.init(Vel3DNew::SoundInitParams());
    Vel3D::XMLNode root;
    Vel3D::parseXMLNode(root, L"data\\Sounds\\sounds.snd");
    if (!extraBank.empty()) {
        Vel3D::XMLNode extra;
        Vel3D::parseXMLNode(extra, extraBank, Vel3D::XML_SOURCE_TEXT);
        root.addChild(new Vel3D::XMLNode(extra));
    }
    sound.loadDefinition(root);
    std::filesystem::current_path(previous);
    return sound;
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
        host, L"<WAVE_BANK NAME=\"Bench\"><WAVE_ENTRY NAME=\"ping\" FILENAME=\"data\\Sounds\\ping.wav\"/>"
              L"<CUE_ENTRY NAME=\"RING\" LOOP=\"-1\"><WAVES_TO_PLAY><WAVE WAVE=\"ping\" WAVEBANK=\"Bench\"/>"
              L"</WAVES_TO_PLAY></CUE_ENTRY></WAVE_BANK>");
    std::vector<Vel3DNew::ISoundCue *> cues;
    for (int i = 0; i < state.range(0); ++i)
        cues.push_back(sound.getWavebank(L"Bench")->createCue(L"RING", true));
    host.step = state.range(1) ? 1.0 / 60.0 : 0.0;
    for (auto _ : state)
        sound.update();
    state.counters["live"] = static_cast<double>(sound.getAllCues().size());
    for (Vel3DNew::ISoundCue *cue : cues)
        cue->release();
    Vel3DNew::OALSound::destroyInstance();
    Vel3DNew::OALSound::setHost(nullptr);
}
BENCHMARK(BM_UpdateWithLiveCues)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

} // namespace
